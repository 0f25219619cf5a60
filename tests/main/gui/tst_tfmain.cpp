/*
 * Checks the main window TfMain on a workspace served from the demo template, with the clock at 10
 * March 2017 so the window starts on 2017. init makes a fresh MainModel on the workspace's data
 * module and a fresh window for each test. cleanup tears them down, closes the year and deletes
 * db2017.mdb so no year file carries over. Most tests copy dbVelbrano.mdb to db2017.mdb before
 * showing the window, so the year opens without questions. The window's screen-opening callbacks
 * are replaced with flags, so a test sees which command ran without opening any screen.
 */
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "main/MainModel.h"
#include "main/gui/TfMain.h"
#include "ui/DBGrid.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

class TestTfMain : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // The model as the program makes it at start: the window opens the year itself.
    std::unique_ptr<MainModel> m_model;
    std::unique_ptr<TfMain> m_win;

    // A red year field marks a shown year that differs from the open one, as the spinning test
    // shows: 2018 is red, and back on 2017 it is not.
    bool isRed() const { return m_win->Edit1->palette().color(QPalette::Base) == QColor(Qt::red); }

    // Shows the window as the program does at start, on 2017.
    void start(ScriptedDialogs& d)
    {
        // Showing the window opens the year, so any question this raises must already be queued in
        // d before start is called.
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
        VERIFY_DIALOGS(d);
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_demo"));
        m_ws->setClock(QDateTime(QDate(2017, 3, 10), QTime(9, 0)));
    }
    void init()
    {
        // The connection is made before the model, which is built on the workspace's data module
        // rather than on the returned connection.
        m_ws->connect().Ente();
        m_model = std::make_unique<MainModel>(m_ws->dm());
        m_win = std::make_unique<TfMain>(*m_model);
    }
    void cleanup()
    {
        // The window holds a reference to the model, so it is destroyed first.
        m_win.reset();
        m_model.reset();
        m_ws->closeYear();
        // Without this, startWithoutTheYearAndCreationDeclined would find a file left by an
        // earlier test.
        QFile::remove("db2017.mdb");
    }
    void cleanupTestCase() { m_ws.reset(); }

    void startWithoutTheYearAndCreationDeclined()
    {
        ScriptedDialogs d;
        // With no year file, declining creation leads to an error message, leaves the title and
        // field on 2017, turns the group commands off and creates no file.
        d.expectMessage(Equals("Anno di elaborazione 2017 non ancora generato. Lo creo?"),
                        DialogResult::No)
            .expectMessage(Equals("Non è stato possibile aprire l'anno 2017."), MsgType::Error,
                           DialogResult::OK);
        start(d);
        QVERIFY(m_win->windowTitle().endsWith("Anno di elaborazione: 2017."));
        QCOMPARE(m_win->Edit1->text(), QString("2017"));
        QVERIFY(!isRed());
        QVERIFY(!m_win->BitBtn2->isEnabled());
        QVERIFY(!m_win->BitBtn4->isEnabled());
        QVERIFY(!m_win->BitBtn5->isEnabled());
        QVERIFY(!m_win->BitBtn6->isEnabled());
        QVERIFY(m_win->Button1->isEnabled()); // the accounting schema is there
        QVERIFY(!QFile::exists("db2017.mdb"));
    }

    void spinningTurnsTheYearRedAndStopsAtTheLimits()
    {
        // A copied year file opens silently, so only the spinner clicks below change the state.
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2017.mdb"));
        ScriptedDialogs d;
        start(d);
        QVERIFY(m_win->BitBtn2->isEnabled());
        QVERIFY(!m_win->BitBtn4->isEnabled()); // no group yet
        QTest::mouseClick(m_win->UpDown1->upButton(), Qt::LeftButton);
        QCOMPARE(m_win->Edit1->text(), QString("2018"));
        QVERIFY(isRed());
        QTest::mouseClick(m_win->UpDown1->downButton(), Qt::LeftButton);
        QCOMPARE(m_win->Edit1->text(), QString("2017"));
        QVERIFY(!isRed());
        // From 2017, twelve clicks reach 2005; the remaining eight are ignored, so 2005 is the
        // lower limit.
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(m_win->UpDown1->downButton(), Qt::LeftButton);
        QCOMPARE(m_win->Edit1->text(), QString("2005"));
        // Starting from 2099, the second click up still shows 2100, so 2100 is the upper limit.
        m_win->UpDown1->setPosition(2099);
        QTest::mouseClick(m_win->UpDown1->upButton(), Qt::LeftButton);
        QTest::mouseClick(m_win->UpDown1->upButton(), Qt::LeftButton);
        QCOMPARE(m_win->Edit1->text(), QString("2100"));
        // The field cannot be typed into, so the spinner is the only way to change the year.
        QVERIFY(m_win->Edit1->isReadOnly());
    }

    void confirmingAnotherYearOpensIt()
    {
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2017.mdb"));
        QFile::remove("db2018.mdb");
        ScriptedDialogs d;
        start(d);
        QTest::mouseClick(m_win->UpDown1->upButton(), Qt::LeftButton);
        // db2018.mdb was removed above, so confirming 2018 asks to create it; answering Yes opens
        // it as the model's year and clears the red field.
        d.expectMessage(Contains("2018 non ancora generato"), DialogResult::Yes);
        QTest::mouseClick(m_win->Button1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QCOMPARE(m_model->Anno, QString("2018"));
        QVERIFY(!isRed());
        QVERIFY(m_win->windowTitle().endsWith("2018."));
        QVERIFY(QFile::exists("db2018.mdb"));
        QFile::remove("db2018.mdb");
    }

    void toolsOpensOnlyWithTheExactCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("opens");
        // Only the exact, case-sensitive text opens the tools: capitals or a trailing blank are
        // refused, and cancelling refuses even the right text.
        QTest::newRow("exact") << "tulipano" << false << true;
        QTest::newRow("capitals") << "TULIPANO" << false << false;
        QTest::newRow("blank after") << "tulipano " << false << false;
        QTest::newRow("cancelled") << "tulipano" << true << false;
    }
    void toolsOpensOnlyWithTheExactCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(bool, opens);
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2017.mdb"));
        ScriptedDialogs d;
        start(d);
        bool opened = false;
        m_win->showTools = [&] { opened = true; };
        if (cancel)
            d.expectInputCancel(Equals("Manutenzione"));
        else
            d.expectInput(Equals("Manutenzione"), typed);
        QTest::mouseClick(m_win->BitBtn8, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QCOMPARE(opened, opens);
        // Whatever the outcome, the first prompt shown asks for the password and masks the typing.
        QCOMPARE(d.shown().first().text, QString("Password:"));
        QVERIFY(d.shown().first().masked);
    }

    void afterTheEditorTheSameGroupIsCurrentWithItsNewTotal()
    {
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2017.mdb"));
        ScriptedDialogs d;
        start(d);
        for (int g = 1; g <= 3; ++g)
            YearFiles::insertGroup(m_ws->dm().acAccess, g, QString("G%1").arg(g), "U");
        m_model->qGruppi.requery();
        // This stands in for the editor: it moves the model to group 3 and adds two lines behind
        // the model's back.
        m_win->showGestione = [&] {
            // The editor moves to group 3 and adds lines to it.
            QVERIFY(m_model->qGruppi.locate("Id", 3));
            YearFiles::insertLines(m_ws->dm().acAccess, 3, 2);
        };
        QTest::mouseClick(m_win->BitBtn2, Qt::LeftButton);
        // After the editor returns, the window rereads the groups, keeps group 3 current with a
        // total, and the grid row matches recNo - 1 because recNo counts from 1.
        QCOMPARE(m_model->qGruppi.fieldByName("Id").asInteger(), 3);
        QVERIFY(!m_model->qGruppi.fieldByName("Totale").isNull());
        QCOMPARE(m_win->DBGrid1->currentRow(), m_model->qGruppi.recNo() - 1);
        QCOMPARE(m_win->DBGrid2->cellText(0, 0).isEmpty(), false);
    }

    // At its design size the group grid shows its four columns whole: no column is cut, the
    // date and a large total are not elided, and no horizontal scroll bar appears, also when
    // the list is long enough to scroll.
    void groupColumnsFitTheGridAtDesignSize_data()
    {
        QTest::addColumn<int>("groups");
        // More than 30 groups overflow the visible rows, so 60 makes the grid scroll vertically
        // while 1 does not.
        QTest::newRow("one group") << 1;
        QTest::newRow("a list that scrolls") << 60;
    }
    void groupColumnsFitTheGridAtDesignSize()
    {
        QFETCH(int, groups);
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2017.mdb"));
        ScriptedDialogs d;
        start(d);
        for (int g = 1; g <= groups; ++g)
            YearFiles::insertGroup(m_ws->dm().acAccess, g,
                                   QString("Stipendi del personale %1").arg(g), "U");
        m_ws->dm().acAccess.execute("UPDATE Gruppi SET Data = '2017-01-31 00:00:00' WHERE Id = 1");
        m_ws->dm().acAccess.execute("INSERT INTO Dettagli (IdGruppo, Progr, Importo) "
                                    "VALUES (1, 1, 98765432109876)");
        m_model->rileggiGruppi();
        QApplication::processEvents();
        DBGrid* g = m_win->DBGrid1;
        // 451 is the grid's design width; the fit checks below hold only at that width.
        QCOMPARE(g->width(), 451);
        QVERIFY(m_model->qGruppi.locate("Id", 1));
        QCOMPARE(g->cellText(m_model->qGruppi.recNo() - 1, 2), QString("31/01/2017"));
        QCOMPARE(g->cellText(m_model->qGruppi.recNo() - 1, 3), QString("9.876.543.210,99"));
        QCOMPARE(g->verticalScrollBar()->maximum() > 0, groups > 30);
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
        // Column 0 is left out of the content-fit check, but all four widths together must still
        // fit inside the viewport.
        for (int c = 1; c < 4; ++c)
            QVERIFY2(g->fittingWidth(c) <= g->columnWidth(c), qPrintable(g->column(c).fieldName));
        int sum = 0;
        for (int c = 0; c < 4; ++c)
            sum += g->columnWidth(c);
        QVERIFY(sum <= g->viewport()->width());
    }

    void parametersTitleHasNoFullStop()
    {
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2017.mdb"));
        ScriptedDialogs d;
        start(d);
        // Pointing Host at the test server lets the parameters command connect, which
        // CorvalConnesso then confirms.
        m_ws->dm().Host = TestServer::serverText();
        bool shown = false;
        m_win->showParametri = [&] { shown = true; };
        QTest::mouseClick(m_win->BitBtn1, Qt::LeftButton);
        QVERIFY(shown);
        // After the parameters screen the title ends at the year with no final full stop.
        QVERIFY(m_win->windowTitle().endsWith("Anno di elaborazione: 2017"));
        QVERIFY(m_ws->dm().CorvalConnesso);
    }
};

QTEST_MAIN(TestTfMain)
#include "tst_tfmain.moc"
