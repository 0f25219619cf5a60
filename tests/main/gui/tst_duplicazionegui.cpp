/*
 * Drives the main window with the copying commands wired through collegaDuplicazioneGui, on a 2017
 * workspace from ManutenzioneFixture. The one scenario copies group 3 from the group popup menu
 * and rolls the year over to 2018 with BitBtn6. It then checks that Elabora (BitBtn5) and Importa
 * (BitBtn7Click) both refuse with a warning while 2018 is open but unconfirmed, and that each runs
 * once after Button1 confirms 2018.
 */
#include "../../payroll/ManutenzioneFixture.h"
#include "ScriptedDialogs.h"
#include "main/Duplicazione.h"
#include "main/gui/DuplicazioneGui.h"
#include "main/gui/TfMain.h"
#include "payroll/Manutenzione.h"
#include "ui/Application.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using ManutenzioneFixture::line;

// The main window's copying commands as the program wires them, and the commands that refuse
// to work on a year that is open but not confirmed.
class TestDuplicazioneGui : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

private slots:
    // Each test builds its own workspace, so cleanup only drops it.
    void cleanup() { m_ws.reset(); }

    void duplicateGroupRollOverThenConfirmBeforeElaboraAndImporta()
    {
        m_ws = ManutenzioneFixture::workspace("2017");
        m_ws->setClock(QDateTime(QDate(2017, 3, 10), QTime(9, 0)));
        m_ws->group(3, "Stipendi", "U");
        line(*m_ws, 3, 1, 100, 1, "1010203", 503, "ROSSI");
        Manutenzione tools(m_ws->main());
        Duplicazione dup(m_ws->main(), tools);
        // Manutenzione and Duplicazione are built on the same main model the window shows, so the
        // window sees what the copying commands change.
        TfMain win(m_ws->main());
        collegaDuplicazioneGui(dup, win);
        int elabora = 0, importa = 0;
        win.elabora = [&] { ++elabora; };
        // Both import screens feed one counter, so importa reaches 1 whichever screen BitBtn7Click
        // picks.
        win.showPelmar = win.showVendrel = [&] { ++importa; };

        ScriptedDialogs d;
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        VERIFY_DIALOGS(d);

        d.expectInput(Equals("Nuovo Gruppo"), "COPIA DI Stipendi");
        // The first popup action is the group copy; the new group takes the next Id after 3,
        // giving 4.
        win.PopupMenu1->actions().first()->trigger();
        VERIFY_DIALOGS(d);
        QCOMPARE(m_ws->localValue("SELECT group_concat(Id || ':' || Nome, ',') FROM Gruppi"),
                 QString("3:Stipendi,4:COPIA DI Stipendi"));

        // db2018.mdb does not exist, so the roll-over asks the "generate" question, not the
        // "already exists" warning.
        d.expectMessage(Equals("Si sta per generare l'anno 2018. Continuo?"), DialogResult::Yes)
            .expectShowMessage(Equals("Ricalcolo terminato."));
        QTest::mouseClick(win.BitBtn6, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QCOMPARE(win.Edit1->text(), QString("2018"));
        QCOMPARE(win.Edit1->palette().color(QPalette::Base), QColor(Qt::red));
        QVERIFY(win.windowTitle().endsWith("Anno di elaborazione: 2018."));
        QVERIFY(win.BitBtn5->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        // The copy duplicated group 3's single line with chapter 503, so two lines come through,
        // and both carry chapter 501 in the 2018 file.
        QCOMPARE(m_ws->localValue("SELECT group_concat(IdCap, ',') FROM Dettagli"),
                 QString("501,501"));

        // The same warning is queued twice, once for Elabora and once for Importa; "\r" splits it
        // into two lines.
        const QString refusal = "È aperto il file db2018.mdb dell'anno 2018, ma l'anno "
                                "confermato è il 2017.\rConfermare l'anno 2018 con "
                                "\"Conferma...\" prima di continuare.";
        d.expectMessage(Equals(refusal), MsgType::Warning, DialogResult::OK)
            .expectMessage(Equals(refusal), MsgType::Warning, DialogResult::OK);
        QTest::mouseClick(win.BitBtn5, Qt::LeftButton);
        Application::guarded([&] { win.BitBtn7Click(); }); // Importa may be hidden here
        VERIFY_DIALOGS(d);
        // Both refusals stop before the callbacks run, so neither counter moves.
        QCOMPARE(elabora + importa, 0);

        // Confirming sets the confirmed year to 2018; no dialog is queued afterwards, so both
        // commands must now proceed without asking anything.
        QTest::mouseClick(win.Button1, Qt::LeftButton);
        QCOMPARE(m_ws->main().Anno, QString("2018"));
        QTest::mouseClick(win.BitBtn5, Qt::LeftButton);
        Application::guarded([&] { win.BitBtn7Click(); });
        VERIFY_DIALOGS(d);
        QCOMPARE(elabora, 1);
        QCOMPARE(importa, 1);
    }
};

QTEST_MAIN(TestDuplicazioneGui)
#include "tst_duplicazionegui.moc"
