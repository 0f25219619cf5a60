// The personnel update window fPelmar: its controls, the arrows of "Progressivo", the progress
// window of a long run, and the main window's Importa that opens it by the import type, runs it
// on the working year and comes back to the same group with the lists re-read.

#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "main/MainModel.h"
#include "main/gui/TfMain.h"
#include "payroll/gui/TfPelmar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace
{
QString fixture(const QString& name)
{
    return QStringLiteral(VELBRANO_SOURCE_DIR "/tests/payroll/fixtures/") + name;
}

} // namespace

class TestTfPelmar : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<TfMain> m_main;
    std::unique_ptr<TfPelmar> m_win;

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_empty"), {"payroll"});
        m_ws->setClock(QDateTime(QDate(2017, 3, 3), QTime(9, 0)));
        // Every year file of the case starts with the groups of the payroll categories.
        LocalConnection c("prepare");
        c.setDataSource(m_ws->filePath("dbVelbrano.mdb"));
        c.open();
        YearFiles::runScript(c, fixture("pelmar-groups.sql"));
    }
    void init()
    {
        TdTabelle& dm = m_ws->connect();
        QVERIFY(dm.ApriPelmar(TestServer::serverText()));
        m_ws->openYear("2016", true);
        m_main = std::make_unique<TfMain>(m_ws->main());
        m_win = std::make_unique<TfPelmar>(
            dm.acAccess, dm.acPel, [this] { return m_ws->main().Anno; }, m_main.get());
        m_main->showPelmar = [this] { m_win->ShowModal(); };
    }
    void cleanup()
    {
        m_win.reset();
        m_main.reset();
        m_ws->closeYear();
    }
    void cleanupTestCase() { m_ws.reset(); }

    // Caption, texts, hints and accessible names; the progressive has the focus when it opens.
    void controls()
    {
        QCOMPARE(m_win->windowTitle(), QString("fPelmar"));
        QCOMPARE(m_win->Label1->text(), QString("Progressivo"));
        QCOMPARE(m_win->Edit1->text(), QString("10"));
        QCOMPARE(m_win->Edit1->accessibleName(), QString("Progressivo"));
        QCOMPARE(m_win->BitBtn1->text(), QString("Elabora"));
        QCOMPARE(m_win->BitBtn1->toolTip(), QString("Avvia l'elaborazione"));
        QCOMPARE(m_win->BitBtn1->accessibleDescription(), QString("Avvia l'elaborazione"));
        QCOMPARE(m_win->BitBtn2->text(), QString("&Chiudi"));
        QCOMPARE(m_win->BitBtn2->accessibleName(), QString("Chiudi"));
        QVERIFY(!m_win->UpDown1Up->accessibleName().isEmpty());
        QVERIFY(!m_win->UpDown1Down->accessibleName().isEmpty());
        QWidget* focused = nullptr;
        QTimer::singleShot(0, m_win.get(), [&] {
            focused = m_win->focusWidget();
            QTest::mouseClick(m_win->BitBtn2, Qt::LeftButton);
        });
        m_win->ShowModal();
        QCOMPARE(focused, static_cast<QWidget*>(m_win->Edit1));
        QVERIFY(!m_win->isVisible());
    }

    // The arrows move the progressive by 10 from the number typed, between 0 and 1000.
    void arrows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("10 up") << "10" << true << "20";
        QTest::newRow("10 down") << "10" << false << "0";
        QTest::newRow("0 down") << "0" << false << "0";
        QTest::newRow("1000 up") << "1000" << true << "1000";
        QTest::newRow("15 up") << "15" << true << "25";
        QTest::newRow("1500 down") << "1500" << false << "1000";
        QTest::newRow("not a number up") << "x" << true << "10";
    }
    void arrows()
    {
        QFETCH(QString, typed);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        m_win->show();
        m_win->Edit1->setText(typed);
        QTest::mouseClick(up ? m_win->UpDown1Up : m_win->UpDown1Down, Qt::LeftButton);
        QCOMPARE(m_win->Edit1->text(), expected);
    }

    // Nothing for the first half second; then the step and "Riga N di M", until the run ends.
    void progressWindow()
    {
        const PelmarUpdate::Step& netto = PelmarUpdate::steps().at(4);
        {
            PelmarProgress quick(m_win.get());
            quick.update(netto, 5, 11, 1, 7);
            QVERIFY(!quick.dialog());
        }
        QPointer<QProgressDialog> shown;
        {
            PelmarProgress slow(m_win.get(), 50);
            QTest::qWait(80);
            slow.update(netto, 5, 11, 3, 7);
            QVERIFY(slow.dialog());
            shown = slow.dialog();
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->labelText(), QString("Passo 5 di 11: 4 - Netto\nRiga 3 di 7"));
            QCOMPARE(shown->value(), 3);
            QCOMPARE(shown->maximum(), 7);
            slow.update(PelmarUpdate::steps().at(2), 3, 11, 4, 4);
            QCOMPARE(shown->labelText(), QString("Passo 3 di 11: 3 - Irpef (spesa)\nRiga 4 di 4"));
        }
        QVERIFY(shown.isNull());
    }

    // Importa with the import type 1 runs the update on the working
    // year through the window and comes back to the group that was current, its total and its
    // lines re-read; with type 2 it opens the payroll-file import instead.
    void importa_data()
    {
        QTest::addColumn<QString>("parametri");
        QTest::addColumn<bool>("pelmar");
        QTest::newRow("type 1") << "INSERT INTO Parametri (TipoImport) VALUES (1)" << true;
        QTest::newRow("type 2")
            << "INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (2, 'paghe.txt')" << false;
    }
    void importa()
    {
        QFETCH(QString, parametri);
        QFETCH(bool, pelmar);
        if (!parametri.isEmpty())
            m_ws->dm().acAccess.execute(parametri);
        bool vendrel = false;
        m_main->showVendrel = [&] { vendrel = true; };
        QVERIFY(m_ws->main().qGruppi.locate("Id", 5));
        QCOMPARE(m_ws->main().qDettagli.recordCount(), 5);

        ScriptedDialogs d;
        bool progressGone = false;
        if (pelmar) {
            d.expectMessage(Contains("L'operazione è irreversibile, continuo?"), DialogResult::Yes)
                .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "Gennaio")
                .expectMessage(Contains("4 - Netto: 4 righe aggiornate"), DialogResult::OK);
            m_win->progressDelayMs = 0;
            QTimer::singleShot(0, m_win.get(), [this, &progressGone] {
                m_win->Edit1->setText("10");
                QTest::mouseClick(m_win->BitBtn1, Qt::LeftButton);
                // The progress window has gone once the run is over.
                progressGone = m_win->findChildren<QProgressDialog*>().isEmpty();
                QTest::mouseClick(m_win->BitBtn2, Qt::LeftButton);
            });
        }
        m_main->BitBtn7Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(vendrel, !pelmar);
        QCOMPARE(progressGone, pelmar);

        QCOMPARE(m_ws->main().qGruppi.fieldByName("Id").asInteger(), 5);
        const Currency total = m_ws->main().qGruppi.fieldByName("Totale").asCurrency();
        const QString descrizione = m_ws->main().qGruppi.fieldByName("Descrizione").asString();
        QVERIFY(m_ws->main().qDettagli.locate("Progr", 1));
        const Currency netto501 = m_ws->main().qDettagli.fieldByName("Importo").asCurrency();
        if (pelmar) {
            // 2000 + 2200 + 1800 for the employees of the run, the line of employee 999 empty,
            // the line without a creditor as it was.
            QCOMPARE(total, Currency::fromWhole(6000) + Currency::fromUnits(1));
            QCOMPARE(descrizione, QString("GENNAIO"));
            QCOMPARE(netto501, Currency::fromWhole(2000));
        } else {
            QCOMPARE(total, Currency::fromUnits(5));
            QCOMPARE(descrizione, QString("VECCHIA"));
            QCOMPARE(netto501, Currency::fromUnits(1));
        }
    }
};

QTEST_MAIN(TestTfPelmar)
#include "tst_tfpelmar.moc"
