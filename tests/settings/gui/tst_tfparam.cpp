/*
 * Drives the parameters window TfParam with real mouse and key events, over a ParamModel built on
 * a workspace whose data module runs on the test server with the year 2017 open. init starts the
 * workspace from a settings text and builds a fresh model and window for each test. cleanup tears
 * them down in reverse order and removes the settings file, or a folder left under its name. The
 * tests cover screen-reader names, the port field's filtering, the session status labels, the
 * import-type radio rule, the refusal of an unwritable settings file, and the main window's
 * Parametri command reopening the accounting session from what the dialog wrote.
 */
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "main/MainModel.h"
#include "main/gui/TfMain.h"
#include "settings/ParamModel.h"
#include "settings/gui/TfParam.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/DBRadioGroup.h"
#include "ui/TDBEditRev.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Pagina = ParamModel::Pagina;

class TestTfParam : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<ParamModel> m_param;
    std::unique_ptr<TfParam> m_win;

    // Reads the settings file from the working directory. Returns an empty array when the file is
    // missing or cannot be opened, as when a folder has taken its name.
    QByteArray settings() const
    {
        QFile f("velbrano.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QColor textColour(QLabel* l) const { return l->palette().color(QPalette::WindowText); }
    // Counts the Parametri rows in the year's local database that match a raw SQL condition;
    // `where` is pasted into the query unchanged.
    int rows(const QString& where)
    {
        return m_ws->dm().acAccess.scalar("SELECT COUNT(*) FROM Parametri WHERE " + where).toInt();
    }

    // A click on the item's indicator (the middle of a wide button is outside its text).
    static void clickItem(DBRadioGroup* radio, int index)
    {
        QRadioButton* b = radio->button(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }

    // Shows the window, waits until it is exposed, then checks the dialogs scripted on `d` against
    // what appeared while it opened.
    void show(ScriptedDialogs& d)
    {
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
        VERIFY_DIALOGS(d);
    }

private slots:
    // Built once for the whole test case on the "tpl_demo" server template, with a fixed clock so
    // the open year is always 2017.
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_demo"));
        m_ws->setClock(QDateTime(QDate(2017, 3, 10), QTime(9, 0)));
    }
    // Started as the program starts, on the test server, with the year 2017 open.
    void init()
    {
        const QByteArray server = TestServer::serverText().toLatin1();
        ScriptedDialogs d;
        // The settings text has the file's own layout: accounting server, personnel server, then
        // the schema, each line ended by CRLF. Both sessions therefore open on the test server.
        m_ws->start(server + "\r\n" + server + "\r\nCORVAL000000\r\n");
        m_ws->openYear("2017", true);
        VERIFY_DIALOGS(d);
        m_param = std::make_unique<ParamModel>(m_ws->dm());
        // The window is built over the model, so the model must outlive it; cleanup resets them in
        // that order.
        m_win = std::make_unique<TfParam>(*m_param);
    }
    void cleanup()
    {
        m_win.reset();
        m_param.reset();
        m_ws->closeYear();
        QFile::remove("velbrano.ini");
        // Removes a folder of the same name, which unwritableSettingsFileKeepsTheDialogOpen uses
        // to block the file.
        QDir().rmdir("velbrano.ini");
    }
    void cleanupTestCase() { m_ws.reset(); }

    void everyControlIsNamedForScreenReaders()
    {
        ScriptedDialogs d;
        show(d);
        // Checks only widgets a keyboard user can reach: those with a focus policy, visible inside
        // the window, and not Qt internals named "qt_".
        for (QWidget* w : m_win->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(m_win.get()) ||
                w->objectName().startsWith("qt_"))
                continue;
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QSpinBox*>(w->parentWidget()))
                continue; // the spin box's own edit: the spin box carries the name
            // On failure, reports the widget's class and object name.
            QVERIFY2(!w->accessibleName().isEmpty(),
                     qPrintable(w->metaObject()->className() + (" " + w->objectName())));
        }
        QCOMPARE(m_win->GridCorval->accessibleDescription(),
                 QString("Doppio click per aggangiare la connessione"));
        QCOMPARE(m_win->BtnCercaPelmar->accessibleDescription(), QString("Cerca computer in rete"));
        QCOMPARE(m_win->windowTitle(), QString("[frParam]"));
    }

    void portFieldTakesDigitsAndBackspaceOnly()
    {
        ScriptedDialogs d;
        show(d);
        m_win->EditPorta->setFocus();
        QCOMPARE(m_win->EditPorta->text(), QString::number(TestServer::port()));
        // Starts from a known value and puts the cursor at its end before typing.
        m_win->EditPorta->setValue(1521);
        QTest::keyClick(m_win->EditPorta, Qt::Key_End);
        for (const char* keys : {"a", "-", " ", ".", "+"})
            QTest::keyClicks(m_win->EditPorta, keys);
        // None of the letters or symbols typed were accepted, so the text is unchanged.
        QCOMPARE(m_win->EditPorta->text(), QString("1521"));
        QTest::keyClick(m_win->EditPorta, Qt::Key_Backspace);
        QTest::keyClicks(m_win->EditPorta, "2");
        // Backspace removes the last digit, and "2" then gives 1522.
        QCOMPARE(m_win->EditPorta->text(), QString("1522"));
        // Values above the maximum are clamped to 999999.
        m_win->EditPorta->setValue(1000000);
        QCOMPARE(m_win->EditPorta->text(), QString("999999")); // no thousands separator
    }

    void statusLabelsFollowTheSessions()
    {
        ScriptedDialogs d;
        show(d);
        QCOMPARE(m_win->LabelCorval->text(), QString(" CORVAL CONNESSA "));
        // Connected sessions are shown in green (0,128,0) and closed ones in dark red (128,0,0).
        // The accounting grid lists three registry rows.
        QCOMPARE(textColour(m_win->LabelCorval), QColor(0, 128, 0));
        QCOMPARE(m_win->LabelPelmar->text(), QString(" PELMAR CONNESSA "));
        QCOMPARE(m_win->GridCorval->model()->rowCount(), 3);
        // Connecting the first page on a host where nothing listens closes both sessions.
        m_win->EditHost->setFocus();
        m_win->EditHost->selectAll();
        QTest::keyClicks(m_win->EditHost, "127.0.0.9");
        QTest::mouseClick(m_win->BtnConnettiCorval, Qt::LeftButton);
        QCOMPARE(m_win->LabelCorval->text(), QString(" CORVAL NON CONNESSA "));
        QCOMPARE(textColour(m_win->LabelCorval), QColor(128, 0, 0));
        QCOMPARE(m_win->LabelPelmar->text(), QString(" PELMAR NON CONNESSA "));
        QCOMPARE(textColour(m_win->LabelPelmar), QColor(128, 0, 0));
        // The data module's own flag for the accounting session drops as well.
        QVERIFY(!m_ws->dm().CorvalConnesso);
        // Typed letters become capitals in the host and schema fields.
        m_win->EditUtente->setFocus();
        m_win->EditUtente->selectAll();
        QTest::keyClicks(m_win->EditUtente, "corval1");
        QCOMPARE(m_win->EditUtente->text(), QString("CORVAL1"));
        // The model's field follows each keystroke, in capitals, without the field losing focus.
        QCOMPARE(m_param->Utente, QString("CORVAL1"));
    }

    void importTypeRuleWithThePersonnelSession()
    {
        ScriptedDialogs d;
        show(d);
        DBRadioGroup* radio = m_win->RadioTipoImport;
        // Shown with the personnel session open and no row: the row is created with 1.
        QVERIFY(radio->isItemEnabled(0));
        QCOMPARE(radio->value(), QString("1"));
        QCOMPARE(rows("TipoImport = 1"), 1);
        QVERIFY(!m_win->EditPath->isEnabled());
        QVERIFY(!m_win->BtnSfoglia->isEnabled());
        // Moves to the page holding the radio group so that its buttons are visible and take the
        // clicks.
        m_win->PageControl->setCurrentIndex(2);
        // The second item, payroll files, enables the path field, its label and the browse button.
        clickItem(radio, 1);
        QVERIFY(m_win->EditPath->isEnabled());
        QVERIFY(m_win->LabelPath->isEnabled());
        QVERIFY(m_win->BtnSfoglia->isEnabled());
        m_win->EditPath->setFocus();
        QTest::keyClicks(m_win->EditPath, "/srv/paghe/vendrel.txt");
        clickItem(radio, 0);
        QVERIFY(!m_win->EditPath->isEnabled());
        QVERIFY(!m_win->BtnSfoglia->isEnabled());
        // Going back to the first item disables the controls but keeps the typed path.
        QCOMPARE(m_win->EditPath->text(), QString("/srv/paghe/vendrel.txt"));
        QTest::mouseClick(m_win->BtnChiudi, Qt::LeftButton);
        QVERIFY(!m_win->isVisible());
        // Closing saves the choice and the path on the single Parametri row.
        QCOMPARE(rows("TipoImport = 1 AND PathVendrel = '/srv/paghe/vendrel.txt'"), 1);
        QCOMPARE(rows("1 = 1"), 1);
    }

    void importTypeRuleWithoutThePersonnelSession()
    {
        m_ws->dm().acPel.close();
        ScriptedDialogs d;
        show(d);
        DBRadioGroup* radio = m_win->RadioTipoImport;
        // With no personnel session the first item is disabled, and nothing is preselected (index
        // -1).
        QVERIFY(!radio->isItemEnabled(0));
        QCOMPARE(radio->itemIndex(), -1);
        QVERIFY(!m_win->EditPath->isEnabled());
        m_win->PageControl->setCurrentIndex(2);
        clickItem(radio, 0); // disabled: nothing happens
        QCOMPARE(radio->itemIndex(), -1);
        clickItem(radio, 1);
        QVERIFY(m_win->EditPath->isEnabled());
        // Scripts the file dialog's answer; the browse button writes it into the field and into
        // the row at once, before any closing.
        d.expectFileOpen("/srv/paghe/altri.txt");
        QTest::mouseClick(m_win->BtnSfoglia, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QCOMPARE(m_win->EditPath->text(), QString("/srv/paghe/altri.txt"));
        QCOMPARE(rows("TipoImport = 2 AND PathVendrel = '/srv/paghe/altri.txt'"), 1);
    }

    void unwritableSettingsFileKeepsTheDialogOpen()
    {
        ScriptedDialogs d;
        show(d);
        // A folder under the file's name makes the file impossible to write.
        QVERIFY(QFile::remove("velbrano.ini"));
        QVERIFY(QDir().mkdir("velbrano.ini"));
        // Closing must show an error naming the file, answered OK, and leave the window open.
        d.expectMessage(Contains("velbrano.ini"), MsgType::Error, DialogResult::OK);
        QTest::mouseClick(m_win->BtnChiudi, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(m_win->isVisible());
        QVERIFY(QDir().rmdir("velbrano.ini"));
        QTest::mouseClick(m_win->BtnChiudi, Qt::LeftButton);
        QVERIFY(!m_win->isVisible());
        // Once the folder is gone, closing writes the file, which ends with the schema line given
        // in init.
        QVERIFY(settings().endsWith("\r\nCORVAL000000\r\n"));
    }

    // The main window's "Parametri": the dialog, then the accounting session reopened with what
    // it wrote, the authority read again, the commands and the title.
    void mainWindowParametriCommand()
    {
        TfMain main(m_ws->main());
        // The main window's hooks are replaced so its command opens this test's dialog modally and
        // tests both pages.
        main.showParametri = [this] { m_win->ShowModal(); };
        main.testParametri = [this] {
            m_win->Test(Pagina::Corval);
            m_win->Test(Pagina::Pelmar);
        };
        ScriptedDialogs d;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(m_win->LabelCorval->text(), QString(" CORVAL CONNESSA "));
        // The accounting-dependent command is enabled while that session is connected.
        QVERIFY(main.BitBtn2->isEnabled());
        // Taken before the session closes, to rebuild the full title later.
        const QString ente = m_ws->dm().TipEnte + " " + m_ws->dm().NomEnte;
        QVERIFY(!m_ws->dm().NomEnte.isEmpty());

        auto closeWithHost = [this](const QString& host) {
            // Queued with a zero delay so it runs inside the modal loop that the button click
            // starts. setText does not emit textEdited, so the signal is sent by hand for the
            // model to take the host as typed.
            QTimer::singleShot(0, this, [this, host] {
                QVERIFY(m_win->isVisible());
                m_win->EditHost->setText(host);
                emit m_win->EditHost->textEdited(host);
                QTest::mouseClick(m_win->BtnChiudi, Qt::LeftButton);
            });
        };
        closeWithHost("127.0.0.9");
        // The click returns only after the modal dialog has closed.
        QTest::mouseClick(main.BitBtn1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        // The file begins with the new host and the unchanged port.
        QVERIFY(
            settings().startsWith("127.0.0.9:" + QByteArray::number(TestServer::port()) + "\r\n"));
        QVERIFY(!m_ws->dm().acCorval.connected());
        QVERIFY(!main.BitBtn2->isEnabled());
        QVERIFY(!main.Button1->isEnabled());
        // With the accounting session closed, both commands are disabled and the title drops the
        // entity's name.
        QCOMPARE(main.windowTitle(),
                 "[Velbrano v" + m_ws->main().Versione + "]   - Anno di elaborazione: 2017");

        // Going back to the test server reconnects the session and brings the entity's name back
        // into the title.
        closeWithHost("127.0.0.1");
        QTest::mouseClick(main.BitBtn1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(m_ws->dm().acCorval.connected());
        QVERIFY(main.BitBtn2->isEnabled());
        QCOMPARE(main.windowTitle(), "[Velbrano v" + m_ws->main().Versione + "] " + ente +
                                         " - Anno di elaborazione: 2017");
    }
};

QTEST_MAIN(TestTfParam)
#include "tst_tfparam.moc"
