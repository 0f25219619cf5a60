/*
 * Drives the maintenance window over a 2018 workspace with an expense group and a revenue group:
 * the control lists and "<- Associa" while the window is shown modally, then the identifier
 * recalculation with its progress window, caption and cursor. Each test gets a fresh workspace,
 * tools object and window from init, and cleanup releases them again.
 */
#include "../ManutenzioneFixture.h"
#include "ScriptedDialogs.h"
#include "payroll/Manutenzione.h"
#include "payroll/gui/TfTools.h"
#include "ui/DBGrid.h"

#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

using ManutenzioneFixture::line;
using ManutenzioneFixture::lineValues;

class TestTfTools : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<Manutenzione> m_tools;
    std::unique_ptr<TfTools> m_win;

private slots:
    void init()
    {
        m_ws = ManutenzioneFixture::workspace("2018");
        m_ws->group(1, "Uno", "U");
        m_ws->group(2, "Due", "E");
        // Group 1 has a line on 100/1 and one on 999/1, which matches no chapter of 2018; group 2,
        // of type E, is also on 100/1.
        line(*m_ws, 1, 1, 100, 1, "1010203", 1, "ROSSI");
        line(*m_ws, 1, 2, 999, 1, "1010203", 2, "NESSUNO");
        line(*m_ws, 2, 1, 100, 1, "1010203", 3, "NERI");
        m_tools = std::make_unique<Manutenzione>(m_ws->main());
        m_win = std::make_unique<TfTools>(*m_tools);
    }
    // The window is built on the tools and the tools on the workspace's main model, so they are
    // released in the reverse order of init.
    void cleanup()
    {
        m_win.reset();
        m_tools.reset();
        m_ws.reset();
    }

    void controlsListsAndAssociaWhileShown()
    {
        QCOMPARE(m_win->windowTitle(), QString("Manutenzione"));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(m_win->minimumSize(), m_win->maximumSize());
        const QList<QPushButton*> buttons{m_win->Button1, m_win->Button2, m_win->Button3,
                                          m_win->Button4};
        QStringList captions, names;
        for (QPushButton* b : buttons) {
            captions << b->text();
            names << b->accessibleName();
        }
        QCOMPARE(captions, QStringList({"Ricalcolo idcap", "Controllo capitoli doppi", "<- Associa",
                                        "&Chiudi"}));
        QCOMPARE(names, QStringList({"Ricalcolo idcap", "Controllo capitoli doppi", "<- Associa",
                                     "Chiudi"}));
        QVERIFY(!m_win->DBGrid1->accessibleName().isEmpty());
        QVERIFY(!m_win->DBGrid2->accessibleName().isEmpty());

        ScriptedDialogs d;
        bool checked = false;
        // The single shot runs inside the modal loop of ShowModal, so the clicks happen while the
        // window is shown; a failed QVERIFY only leaves the lambda, which is why checked is tested
        // afterwards.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(!m_win->Button3->isEnabled());
            QTest::mouseClick(m_win->Button2, Qt::LeftButton);
            // E 100/1, S 100/1, S 999/1: the first row current, its chapter 502 below.
            QCOMPARE(m_win->DBGrid1->model()->rowCount(), 3);
            QCOMPARE(m_win->DBGrid2->cellText(0, 0), QString("502"));
            QVERIFY(m_win->Button3->isEnabled());
            // Row 2 is S 999/1, with no chapter below, so Associa turns off; row 1 is S 100/1,
            // whose chapters are 501 and 507.
            QVERIFY(m_win->DBGrid1->moveTo(2));
            QCOMPARE(m_win->DBGrid2->model()->rowCount(), 0);
            QVERIFY(!m_win->Button3->isEnabled());
            QVERIFY(m_win->DBGrid1->moveTo(1));
            QVERIFY(m_win->DBGrid2->moveTo(1)); // 507, the fund-covered chapter
            QVERIFY(m_win->Button3->isEnabled());
            d.expectShowMessage(Equals("ID Capitolo assegnato: 507"));
            QTest::mouseClick(m_win->Button3, Qt::LeftButton);
            checked = true;
            QTest::mouseClick(m_win->Button4, Qt::LeftButton);
        });
        m_win->ShowModal();
        QVERIFY(checked);
        VERIFY_DIALOGS(d);
        // Only the expense line on 100/1 takes 507; the revenue group's line keeps 3.
        QCOMPARE(lineValues(*m_ws, 1, 1, {"IdCap"}), QString("507"));
        QCOMPARE(lineValues(*m_ws, 2, 1, {"IdCap"}), QString("3"));
        QVERIFY(!m_tools->qLocali.isActive() && !m_tools->qCapitoli.isActive());

        // Shown again: the lists closed, "<- Associa" disabled.
        bool again = false;
        QTimer::singleShot(0, this, [&] {
            again = !m_win->Button3->isEnabled() && m_win->DBGrid1->model()->rowCount() == 0;
            m_win->reject();
        });
        m_win->ShowModal();
        QVERIFY(again);
    }

    void recalculationProgressCaptionAndCursor()
    {
        // A line that takes longer than half a second brings up the progress window.
        QStringList seen;
        const auto step = m_tools->avanzamento;
        m_tools->avanzamento = [&](int riga, int righe) {
            step(riga, righe);
            if (riga == 1 && !seen.isEmpty())
                QThread::msleep(600);
            seen << (m_win->progress() ? m_win->progress()->labelText() : QString("-"));
        };
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Ricalcolo terminato.\r1 riga non riallineata: è elencata "
                                   "nel file riepilogo_correzioni.txt."));
        QTest::mouseClick(m_win->Button1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        // Three quick lines bring no progress window; the single line not realigned is the 999/1
        // one, hence the singular message.
        QCOMPARE(seen, QStringList({"-", "-", "-"}));
        d.expectShowMessage(Contains("Ricalcolo terminato."));
        QTest::mouseClick(m_win->Button1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QCOMPARE(seen.mid(3), QStringList({"-", "Riga 2 di 3", "Riga 3 di 3"}));
        QVERIFY(!m_win->progress());
        QCOMPARE(m_win->Button1->text(), QString("Ricalcolo idcap"));
        QVERIFY(!QApplication::overrideCursor());

        // A stop: the error box, then the caption and the cursor as before.
        line(*m_ws, 1, 3, 400, 1, "1010207", 4, "TROPPO GRANDE");
        // The new line makes the run throw, and the window turns that into an error box naming
        // Dettagli.IdCap.
        d.expectMessage(Contains("Dettagli.IdCap"), MsgType::Error, DialogResult::OK);
        QTest::mouseClick(m_win->Button1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QCOMPARE(m_win->Button1->text(), QString("Ricalcolo idcap"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!m_win->progress());
    }
};

QTEST_MAIN(TestTfTools)
#include "tst_tftools.moc"
