/*
 * Tests the maintenance tools without a window on a 2018 workspace whose server holds the chapters
 * of 2017 and 2018: the recalculation of each line's chapter identifier with its summary file, the
 * lines it cannot realign and a stop part-way, and the control lists that pair a line's chapter
 * with the year's chapters and assign one with Associa. init replaces the caption and wait
 * callbacks so each test can read the order in which the tools set them. Lines go straight into
 * the year file and are read back through lineValues.
 */
#include "ManutenzioneFixture.h"
#include "ScriptedDialogs.h"
#include "db/Errors.h"
#include "db/TextFile.h"
#include "payroll/Manutenzione.h"

#include <QtTest>

using ManutenzioneFixture::line;
using ManutenzioneFixture::lineValues;

class TestManutenzione : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<Manutenzione> m_tools;
    // Captions and wait states in the order the tools report them, cleared for each test.
    QStringList m_captions;
    QList<bool> m_waits;

    // Read afresh on each call, since each run rewrites the file.
    QStringList summary() { return TextFile::readLines(Manutenzione::fileRiepilogo()); }
    QString idCap(int id, int progr) { return lineValues(*m_ws, id, progr, {"IdCap"}); }

private slots:
    void init()
    {
        m_ws = ManutenzioneFixture::workspace("2018");
        m_tools = std::make_unique<Manutenzione>(m_ws->main());
        m_captions.clear();
        m_waits.clear();
        m_tools->didascalia = [this](const QString& c) { m_captions << c; };
        m_tools->attesa = [this](bool on) { m_waits << on; };
    }
    void cleanup()
    {
        m_tools.reset();
        m_ws.reset();
    }

    // Each row differs from the 2018 example (expense, 100/1, 1010203, fund flag empty) in one
    // value; chapters 502-507 differ from chapter 501 in one value each, and 503 is 501 of 2017.
    void theLineFindsTheChapterOfEveryValue_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("intervento");
        QTest::addColumn<QVariant>("flCop");
        QTest::addColumn<QString>("expected"); // IdCap|UEB118|IDDESPFIN|DESCRPFIN
        const QString energia = "|U1030205004|ENERGIA ELETTRICA";
        QTest::newRow("2018 example")
            << "U" << 100 << 1 << "1010203" << QVariant() << "501|0102103" + energia;
        // A blank fund flag finds 501 like a null one; only "S" picks the fund-covered 507.
        QTest::newRow("blank fund flag")
            << "U" << 100 << 1 << "1010203" << QVariant(" ") << "501|0102103" + energia;
        QTest::newRow("fund-covered")
            << "U" << 100 << 1 << "1010203" << QVariant("S") << "507|0102107" + energia;
        QTest::newRow("revenue group") << "E" << 100 << 1 << "1010203" << QVariant("N")
                                       << "502|3010301|E3010301002|FITTI ATTIVI";
        QTest::newRow("other article")
            << "U" << 100 << 2 << "1010203" << QVariant("N") << "506|0102106" + energia;
        QTest::newRow("other chapter")
            << "U" << 101 << 1 << "1010203" << QVariant("N") << "504|0102104" + energia;
        QTest::newRow("other budget code")
            << "U" << 100 << 1 << "1010204" << QVariant("N") << "505|0102105" + energia;
        QTest::newRow("plan text cut at 100, then trimmed")
            << "U" << 300 << 1 << "1010206" << QVariant("N")
            << "520|0102120|U1010101001|" + QString(99, 'A');
    }
    void theLineFindsTheChapterOfEveryValue()
    {
        QFETCH(QString, tipo);
        QFETCH(int, cap);
        QFETCH(int, art);
        QFETCH(QString, intervento);
        QFETCH(QVariant, flCop);
        QFETCH(QString, expected);
        // The year looked up is the open file's, not the confirmed one (2017 has chapter 503
        // with the numbers of 501).
        m_ws->main().Anno = "2017";
        m_ws->group(1, "Uno", tipo);
        line(*m_ws, 1, 1, cap, art, intervento, 1, "ROSSI", flCop);
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Ricalcolo terminato."));
        // Each row starts on IdCap 1 and ends on a chapter of 501 or more, so each counts as one
        // correction.
        const auto esito = m_tools->RicalcolaIdCap();
        VERIFY_DIALOGS(d);
        QCOMPARE(lineValues(*m_ws, 1, 1, {"IdCap", "UEB118", "IDDESPFIN", "DESCRPFIN"}), expected);
        QCOMPARE(esito.corrette, 1);
        // The caption is "...elaboro..." while the run lasts and comes back after it, with the
        // wait turned on and then off.
        QCOMPARE(m_captions, QStringList({"...elaboro...", "Ricalcolo idcap"}));
        QCOMPARE(m_waits, QList<bool>({true, false}));
    }

    void summaryFileListsTheChangesGroupByGroup()
    {
        m_ws->group(5, "Cinque", "U");
        m_ws->group(6, "Sei", "U");
        m_ws->group(7, "Sette", "U");
        line(*m_ws, 5, 1, 100, 1, "1010203", 1, "ROSSI");
        // A null identifier shows as an empty old value in the summary, as "BIANCHI,  -> 504".
        line(*m_ws, 5, 2, 101, 1, "1010203", QVariant(), "BIANCHI");
        // Identifiers already right: no entry, but the chapter's codes are written again.
        m_ws->line(6, 1,
                   {{"Cap", 100},
                    {"Art", 1},
                    {"Intervento", "1010203"},
                    {"IdCap", 501},
                    {"RagSoc", "NERI"},
                    {"UEB118", "VECCHIO"},
                    {"IDDESPFIN", "X"},
                    {"DESCRPFIN", "VECCHIA"}});
        // Already on 520, so no entry either, but its plan text is written again, cut as in the
        // data test.
        line(*m_ws, 6, 2, 300, 1, "1010206", 520, "GIALLI");
        // The name holds a letter outside the summary file's encoding.
        line(*m_ws, 7, 1, 100, 2, "1010203", 9, QString::fromUtf8("ŞTEFAN ÀNGELO"));
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Ricalcolo terminato."));
        // Three corrections: ROSSI, BIANCHI and the group 7 line; group 6 is already right, so it
        // gets no header.
        QCOMPARE(m_tools->RicalcolaIdCap().corrette, 3);
        VERIFY_DIALOGS(d);
        // Type U is written as S in the group headers.
        QCOMPARE(summary(),
                 QStringList({"Gruppo: Cinque (S)", "ROSSI, 1 -> 501", "BIANCHI,  -> 504",
                              "Gruppo: Sette (S)", QString::fromUtf8("?TEFAN ÀNGELO, 9 -> 506")}));
        QFile raw(Manutenzione::fileRiepilogo());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The file is written in a single-byte encoding with CRLF line ends: À becomes the byte C0
        // and Ş, which the encoding lacks, becomes "?".
        QVERIFY(raw.readAll().endsWith("?TEFAN \xC0NGELO, 9 -> 506\r\n"));
        QCOMPARE(lineValues(*m_ws, 6, 1, {"IdCap", "UEB118", "IDDESPFIN", "DESCRPFIN"}),
                 QString("501|0102103|U1030205004|ENERGIA ELETTRICA"));
        QCOMPARE(lineValues(*m_ws, 6, 2, {"DESCRPFIN"}), QString(99, 'A'));

        // The next run starts the file afresh: nothing changes now.
        d.expectShowMessage(Equals("Ricalcolo terminato."));
        QCOMPARE(m_tools->RicalcolaIdCap().corrette, 0);
        VERIFY_DIALOGS(d);
        QCOMPARE(summary(), QStringList());
    }

    void linesNotRealignedStayAreListedAndTheRunGoesOn()
    {
        m_ws->group(1, "Uno", "U");
        // A type other than U or E: its line is not realigned, and the type shows empty in the
        // summary.
        m_ws->group(2, "Altro tipo", "X");
        m_ws->group(3, "Tre", "U");
        // Both lines sit on a chapter that 2018 holds twice; each brings its own box and stays as
        // it was.
        line(*m_ws, 1, 1, 200, 1, "1010205", 9, "DOPPIO A");
        line(*m_ws, 1, 2, 200, 1, "1010205", 9, "DOPPIO B");
        line(*m_ws, 1, 3, 999, 1, "1010203", 8, "NESSUNO");
        // A null chapter and a non-numeric budget code share the same reason in the summary.
        line(*m_ws, 1, 4, QVariant(), 1, "1010203", 7, "SENZA CAPITOLO");
        line(*m_ws, 1, 5, 100, 1, "ABC", 6, "CODICE ERRATO");
        line(*m_ws, 2, 1, 100, 1, "1010203", 3, "TIPO X");
        line(*m_ws, 3, 1, 100, 1, "1010203", 1, "ROSSI");
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Presenza di capitoli doppi: S-200/1-1010205"))
            .expectShowMessage(Equals("Presenza di capitoli doppi: S-200/1-1010205"))
            .expectShowMessage(Equals("Ricalcolo terminato.\r6 righe non riallineate: sono "
                                      "elencate nel file riepilogo_correzioni.txt."));
        // The boxes don't stop the run: group 3 is still corrected afterwards.
        const auto esito = m_tools->RicalcolaIdCap();
        VERIFY_DIALOGS(d);
        QCOMPARE(esito.nonRiallineate, 6);
        // Corrections come first, then a blank line, the count, and one line per line not
        // realigned in group and line order with its reason; the chapter is written as
        // type-chapter/article-code.
        QCOMPARE(summary(),
                 QStringList({"Gruppo: Tre (S)", "ROSSI, 1 -> 501", "", "Righe non riallineate: 6",
                              "Gruppo: Uno (S) - riga 1 - DOPPIO A - capitolo S-200/1-1010205: 2 "
                              "capitoli corrispondenti (capitolo doppio)",
                              "Gruppo: Uno (S) - riga 2 - DOPPIO B - capitolo S-200/1-1010205: 2 "
                              "capitoli corrispondenti (capitolo doppio)",
                              "Gruppo: Uno (S) - riga 3 - NESSUNO - capitolo S-999/1-1010203: "
                              "nessun capitolo corrispondente nel 2018",
                              "Gruppo: Uno (S) - riga 4 - SENZA CAPITOLO - capitolo S-/1-1010203: "
                              "capitolo, articolo o codice di bilancio mancante o non numerico",
                              "Gruppo: Uno (S) - riga 5 - CODICE ERRATO - capitolo S-100/1-ABC: "
                              "capitolo, articolo o codice di bilancio mancante o non numerico",
                              "Gruppo: Altro tipo () - riga 1 - TIPO X - capitolo -100/1-1010203: "
                              "il tipo del gruppo non è U né E"}));
        // The six lines not realigned keep 9, 9, 8, 7, 6 and 3; only ROSSI's becomes 501.
        QCOMPARE(m_ws->localValue("SELECT group_concat(ifnull(IdCap, '-'), ',') FROM (SELECT IdCap "
                                  "FROM Dettagli ORDER BY IdGruppo, Progr)"),
                 QString("9,9,8,7,6,3,501"));
    }

    void aStopKeepsTheLinesBeforeItAndRestoresCaptionCursorAndFile()
    {
        m_ws->group(1, "Uno", "U");
        line(*m_ws, 1, 1, 100, 1, "1010203", 1, "ROSSI");
        line(*m_ws, 1, 2, 400, 1, "1010207", 2, "TROPPO GRANDE");
        line(*m_ws, 1, 3, 101, 1, "1010203", 3, "BIANCHI");
        ScriptedDialogs d;
        // The tools show no box for the stop themselves; the exception reaches the caller, and the
        // empty script would fail on any dialog.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_tools->RicalcolaIdCap());
        VERIFY_DIALOGS(d);
        QCOMPARE(m_captions, QStringList({"...elaboro...", "Ricalcolo idcap"}));
        QCOMPARE(m_waits, QList<bool>({true, false}));
        // No transaction is left open after the throw.
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        QCOMPARE(idCap(1, 1) + "," + idCap(1, 2) + "," + idCap(1, 3), QString("501,2,3"));
        // The summary keeps what was written before the stop.
        QCOMPARE(summary(), QStringList({"Gruppo: Uno (S)", "ROSSI, 1 -> 501"}));
        // The file is closed: it can be replaced at once.
        QVERIFY(QFile::remove(Manutenzione::fileRiepilogo()));
    }

    void controlListsAndAssociaOnOneSideOnly()
    {
        m_ws->group(1, "Uno", "U");
        m_ws->group(2, "Due", "U");
        m_ws->group(3, "Tre", "E");
        // Groups 1 and 2 are expense, group 3 revenue, each with a line on 100/1, CODCDR 5 and its
        // group id as IdCap.
        for (int g : {1, 2, 3})
            m_ws->line(g, 1,
                       {{"Cap", 100},
                        {"Art", 1},
                        {"Intervento", "1010203"},
                        {"IdCap", g},
                        {"CODCDR", 5},
                        {"FlCop", "N"}});
        m_ws->line(2, 2,
                   {{"Cap", 101},
                    {"Art", 1},
                    {"Intervento", "1010203"},
                    {"IdCap", 2},
                    {"CODCDR", 5},
                    {"FlCop", "N"}});
        // An expense line on 999/1 without CODCDR, which no 2018 chapter matches.
        line(*m_ws, 1, 2, 999, 1, "1010203", 1);
        ScriptedDialogs d;
        // Associa stays off until the lists are open.
        QVERIFY(!m_tools->associaAbilitato());
        m_tools->ControlloCapitoliDoppi();
        DataSet& up = m_tools->qLocali;
        DataSet& down = m_tools->qCapitoli;
        auto upRows = [&] {
            QStringList r;
            for (int i = 0; i < up.recordCount(); ++i) {
                QStringList v;
                for (int c = 0; c < up.fieldCount(); ++c)
                    v << up.rowValue(i, c).toString();
                r << v.join('/');
            }
            return r;
        };
        // One row per line, as type, code, chapter, article, identifier and fund flag, with E
        // first; the current first row lists the revenue chapter 502 below.
        QCOMPARE(upRows(),
                 QStringList({"E/1010203/100/1/3/N", "S/1010203/100/1/1/N", "S/1010203/100/1/2/N",
                              "S/1010203/101/1/2/N", "S/1010203/999/1/1/N"}));
        QCOMPARE(up.recNo(), 1);
        QCOMPARE(down.recordCount(), 1);
        QCOMPARE(down.fieldByName("IDCAPITOLO").asString(), QString("502"));
        QVERIFY(m_tools->associaAbilitato());

        // The expense chapter 100/1 of 2018: 501 and the fund-covered 507 (no CODCDR).
        up.setRecNo(2);
        QCOMPARE(down.recordCount(), 2);
        QVERIFY(down.locate("IDCAPITOLO", 507));
        d.expectShowMessage(Equals("ID Capitolo assegnato: 507"));
        // Every S line on 100/1 takes 507 whatever identifier it had, and CODCDR is cleared; the E
        // line and the 101/1 line keep theirs.
        m_tools->Associa();
        VERIFY_DIALOGS(d);
        QCOMPARE(lineValues(*m_ws, 1, 1, {"IdCap", "CODCDR"}), QString("507|-"));
        QCOMPARE(lineValues(*m_ws, 2, 1, {"IdCap", "CODCDR"}), QString("507|-"));
        QCOMPARE(lineValues(*m_ws, 3, 1, {"IdCap", "CODCDR"}), QString("3|5"));
        QCOMPARE(lineValues(*m_ws, 2, 2, {"IdCap", "CODCDR"}), QString("2|5"));
        QCOMPARE(up.fieldByName("IdCap").asString(), QString("1")); // not re-read

        // No chapter below: nothing to assign, and no box.
        up.setRecNo(5);
        // Row 5 is S 999/1, for which no chapter is listed.
        QVERIFY(down.isEmpty());
        QVERIFY(!m_tools->associaAbilitato());
        m_tools->Associa();
        // The script has nothing pending, so this also checks that no box came.
        VERIFY_DIALOGS(d);
        QCOMPARE(lineValues(*m_ws, 1, 2, {"IdCap"}), QString("1"));

        // Closing empties both lists, leaving them inactive.
        m_tools->chiudiListe();
        QVERIFY(!up.isActive() && !down.isActive());
    }
};

// Runs under a core application, since these tests create no widgets.
QTEST_GUILESS_MAIN(TestManutenzione)
#include "tst_manutenzione.moc"
