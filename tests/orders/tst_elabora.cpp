// The "Elabora" command on a year file and the stand-in accounting server: the month guard, the
// re-read of the group list, the availability checks of both kinds with their report, the
// chapter choice saved on the line, the messages, the due date, and the hand-over to the runs.

#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "main/MainModel.h"
#include "orders/Elabora.h"

#include <QtTest>

namespace
{

// One line of a group: what the checks read.
struct Riga {
    // An invalid (null) value leaves ImpAcc NULL in the row, which the tests treat as a line with
    // no commitment or assessment number.
    QVariant impAcc;
    // Amount in cents: 10000 is reported as "100 euro" and 45001 as "450,01 euro" in the expected
    // reports.
    qint64 importoCent = 0;
    int cap = 1310;
    QString intervento = QStringLiteral("1010203");
    int idCredDeb = 12;
    QString ueb118 = QStringLiteral("0102103");
    // FlCop left null means no chapter choice is saved yet, so a payment line of creditor 12 may
    // open the chooser.
    QVariant flCop = {};
};

// Turns cents into Currency units by multiplying by 100. For example, 10000 cents becomes 1000000
// units, reported as 100 euro, so one unit is a ten-thousandth of a euro.
QVariant cent(qint64 c)
{
    // Currency is wrapped in a QVariant so it can be bound as the Importo parameter.
    return QVariant::fromValue(Currency::fromUnits(c * 100));
}

} // namespace

// Lets QFETCH carry QList<Riga> in the shortfallMessages data table.
Q_DECLARE_METATYPE(Riga)

class TestElabora : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // Rebuilt in init and destroyed in cleanup, so each test starts with fresh hooks and no query
    // left open.
    std::unique_ptr<Elabora> m_elabora;

    // What the run hooks and the chooser saw.
    struct Consegna {
        // Counts the calls to either run hook; most tests expect zero, because a check failed or
        // the run was declined.
        int chiamate = 0;
        // True when the DataSet passed to the hook runs on the accounting session acCorval.
        bool sessioneContabile = false;
        // True when the hook received the command's own qTemp, not some other DataSet.
        bool qTempDelComando = false;
        // Copy of the main window's DataScadenza at hand-over, so the due date can be checked
        // after the run.
        QString dataScadenza;
        // First free payment-order number read through qTemp inside the hook; this proves qTemp
        // can still query the server at that point.
        QVariant primoMandato;
        // One shared log: busy flags from the wait-cursor hook, mixed with true or false markers
        // from the payments or collections hook.
        QList<bool> attesa;
    } m_consegna;
    // Answers are consumed in order, one per opening of the chooser. An empty list makes the
    // chooser throw.
    QStringList m_scelte; // FLCOPFPLUR chosen, or "annulla"

    // A null data leaves Gruppi.Data NULL, meaning the group was never processed.
    void gruppo(int id, const QString& nome, const QString& tipo, const QString& descrizione,
                const QVariant& data = QVariant())
    {
        m_ws->dm().acAccess.execute(
            "INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione, Data) "
            "VALUES (:Id, :Nome, :Tipo, :Descr, :Data)",
            {{"Id", id}, {"Nome", nome}, {"Tipo", tipo}, {"Descr", descrizione}, {"Data", data}});
    }
    // Inserts the lines with Progr 1, 2, 3 and so on, in list order. flCop(idGruppo, progr) uses
    // these numbers.
    void righe(int idGruppo, const QList<Riga>& rr)
    {
        // Numbering restarts for each call, so call this only once per group.
        int progr = 0;
        // RagSoc is always filled in. The chooser hook rejects an empty RagSoc, so lines inserted
        // here never trip that check.
        for (const Riga& r : rr)
            m_ws->dm().acAccess.execute(
                "INSERT INTO Dettagli (IdGruppo, Progr, Intervento, Cap, Art, ImpAcc, AnnoImp, "
                "Importo, IdCredDeb, RagSoc, FlCop, UEB118) VALUES (:g, :p, :i, :c, 1, :n, 2024, "
                ":imp, :cd, :rs, :fl, :u)",
                {{"g", idGruppo},
                 {"p", ++progr},
                 {"i", r.intervento},
                 {"c", r.cap},
                 {"n", r.impAcc},
                 {"imp", cent(r.importoCent)},
                 {"cd", r.idCredDeb},
                 {"rs", r.idCredDeb == 12 ? "ELETTRA ENERGIA SPA" : "BIANCHI LUCIA"},
                 {"fl", r.flCop},
                 {"u", r.ueb118}});
    }
    // Makes group `id` current in the main window (its lines follow).
    void scegliGruppo(int id)
    {
        // Requery so the rows inserted after the year was opened are visible before locating.
        m_ws->main().qGruppi.requery();
        // Fails if the group id was never inserted, since the lines follow whatever row is
        // current.
        QVERIFY(m_ws->main().qGruppi.locate("Id", id));
    }
    // Sets impini on server row idimp 207. The checks report that figure as what is available for
    // "Impegno 7".
    void impegno7(const QString& importo)
    {
        // The amount is pasted in as SQL text, so pass a number literal with a dot, such as
        // "99.99".
        m_ws->serverExec("UPDATE corval000000.cfimpegni SET impini = " + importo +
                         " WHERE idimp = 207");
    }
    // Reads FlCop straight from the local Dettagli table. A NULL comes back as an empty string,
    // which the cancelled-chooser test relies on.
    QString flCop(int idGruppo, int progr)
    {
        return m_ws->localValue(
            QString("SELECT FlCop FROM Dettagli WHERE IdGruppo = %1 AND Progr = %2")
                .arg(idGruppo)
                .arg(progr));
    }
    // Runs one check on its own, outside BitBtn5Click. No dialog may appear, and the check must
    // leave both qTemp and qTotali closed.
    void soloVerifica(bool impegni, bool esito, const QString& report)
    {
        // No expectations are set, so any message box raised by the check fails VERIFY_DIALOGS.
        ScriptedDialogs d;
        // impegni picks the commitment check; otherwise the assessment check runs.
        QCOMPARE(impegni ? m_elabora->VerificaImpegni() : m_elabora->VerificaAccertamenti(), esito);
        VERIFY_DIALOGS(d);
        QCOMPARE(m_elabora->report(), report);
        QVERIFY(!m_elabora->qTemp());
        QVERIFY(!m_elabora->qTotali.isActive());
    }

private slots:
    // The Workspace and its server live for the whole test case; each test only reopens the year.
    void initTestCase()
    {
        // The Italian locale is why reports print decimals with a comma, such as "99,99", even
        // though the server is given "99.99".
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        m_ws = std::make_unique<Workspace>();
        // Starts from the empty template plus the elabora fixture. The server amounts seen in the
        // reports (2000, 10000, 4000, ...) come from that fixture.
        m_ws->useServer("tpl_empty", {"elabora"});
    }
    void init()
    {
        // Fixes "now" at 2 March 2024. The month-guard rows are measured against this date.
        m_ws->setClock(QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
        {
            // Opening the year may show dialogs; the scripted set must be empty when it closes.
            ScriptedDialogs d;
            m_ws->openYear("2024", true);
            VERIFY_DIALOGS(d);
        }
        // Built after openYear so it binds to the freshly opened main window and data module.
        m_elabora = std::make_unique<Elabora>(m_ws->main(), m_ws->dm());
        m_consegna = {};
        m_scelte.clear();
        // Shared body of both run hooks: it records what the hook saw, then queries through the
        // handed DataSet.
        auto consegna = [this](DataSet& qTemp) {
            ++m_consegna.chiamate;
            m_consegna.sessioneContabile = qTemp.connection() == &m_ws->dm().acCorval;
            m_consegna.qTempDelComando = &qTemp == m_elabora->qTemp();
            m_consegna.dataScadenza = m_ws->main().DataScadenza;
            // Anno is pasted in as text, so the query only sees payment orders of the open year.
            qTemp.setSql({"SELECT NVL(MAX(nummand), 0) + 1 AS primo FROM cfmandati",
                          "WHERE eser = " + m_ws->main().Anno});
            qTemp.open();
            m_consegna.primoMandato = qTemp.fieldByName("primo").asInteger();
        };
        // Pushes true before the common body. In the attesa log this marks the payments hook.
        m_elabora->generaMandati = [this, consegna](DataSet& q) {
            m_consegna.attesa << true; // marks which hook ran
            consegna(q);
        };
        // Pushes false. Because it shares the busy-flag log, "collections" is told apart by
        // position: {true, false, false}.
        m_elabora->generaReversali = [this, consegna](DataSet& q) {
            m_consegna.attesa << false;
            consegna(q);
        };
        m_elabora->attesa = [this](bool busy) { m_consegna.attesa << busy; };
        // The chooser takes the row named by the next answer, or cancels.
        m_elabora->scegliCapitolo = [this](DataSet& qFlCop, DataSet& qTotali) {
            // A test that leaves no answers asserts that the chooser is never opened. Throwing
            // makes an unexpected open fail the check.
            if (m_scelte.isEmpty()) {
                qWarning("chooser opened unexpectedly");
                throw std::runtime_error("chooser opened unexpectedly");
            }
            // The chooser must be shown with its line current and at least two chapter rows; with
            // a single row no choice exists.
            if (qTotali.fieldByName("RagSoc").asString().isEmpty() || qFlCop.recordCount() < 2)
                throw std::runtime_error("chooser opened without its line or rows");
            const QString scelta = m_scelte.takeFirst();
            // Returning false is how the command learns the user cancelled.
            if (scelta == "annulla")
                return false;
            // Selects the row whose FLCOPFPLUR matches the answer. False is returned if no such
            // row exists.
            return qFlCop.locate("FLCOPFPLUR", scelta);
        };
    }
    void cleanup()
    {
        // Release the command before closing the year, because its queries belong to the year's
        // data.
        m_elabora.reset();
        m_ws->closeYear();
    }
    void cleanupTestCase() { m_ws.reset(); }

    // ------------------------------------------------------------ month guard

    void monthGuard_data()
    {
        // Value stored in Gruppi.Data; an invalid QDateTime stores NULL.
        QTest::addColumn<QDateTime>("data");
        // Whether the "already processed this month" warning is expected.
        QTest::addColumn<bool>("avvisa");
        // The answer to the warning. When it is Yes, the start confirmation follows and is
        // answered No.
        QTest::addColumn<bool>("continua");
        const QTime t(9, 30);
        // 28 March 2019 warns against a clock of March 2024, so the guard matches on the month
        // even across years.
        QTest::newRow("March of another year, No")
            << QDateTime(QDate(2019, 3, 28), t) << true << false;
        QTest::newRow("March of another year, Yes")
            << QDateTime(QDate(2019, 3, 28), t) << true << true;
        QTest::newRow("same month, No") << QDateTime(QDate(2024, 3, 1), t) << true << false;
        // 29 February is a different month from the 2 March clock, so there is no warning and only
        // the confirmation appears.
        QTest::newRow("another month") << QDateTime(QDate(2024, 2, 29), t) << false << true;
        QTest::newRow("never processed") << QDateTime() << false << true;
    }
    void monthGuard()
    {
        QFETCH(QDateTime, data);
        QFETCH(bool, avvisa);
        QFETCH(bool, continua);
        // A NULL Data skips the guard altogether.
        gruppo(1, "Stipendi", "U", "Marzo", data.isValid() ? QVariant(data) : QVariant());
        righe(1, {Riga{5, 100000}});
        scegliGruppo(1);
        ScriptedDialogs d;
        if (avvisa)
            d.expectMessage(Equals("Il gruppo Stipendi è stato già elaborato in questo mese.\r"
                                   "Continuo ugualmente?"),
                            MsgType::Warning, continua ? DialogResult::Yes : DialogResult::No);
        if (continua)
            d.expectMessage(Equals("Attenzione: si stanno per creare i mandati relativi al "
                                   "gruppo:\rStipendi Marzo\rInizio l'elaborazione?"),
                            MsgType::Confirmation, DialogResult::No);
        m_elabora->BitBtn5Click();
        VERIFY_DIALOGS(d);
        // Every path here stops at a No, so neither run hook is reached.
        QCOMPARE(m_consegna.chiamate, 0);
    }

    // ------------------------------------------------------------ availability

    void existingCommitment_data()
    {
        QTest::addColumn<QString>("disponibile");
        QTest::addColumn<QString>("report");
        // Requested equals available: 100 asked against 100, no report entry.
        QTest::newRow("equal passes") << "100"
                                      << "";
        QTest::newRow("one cent short") << "99.99"
                                        << "Impegno 7: richiesti 100 euro su 99,99 disponibili\r";
        // A shortfall of one unit (0.0001) is still reported. The comparison is exact to four
        // decimals, not rounded to cents.
        QTest::newRow("one ten-thousandth short")
            << "99.9999"
            << "Impegno 7: richiesti 100 euro su 99,9999 disponibili\r";
        QTest::newRow("more passes") << "100.01"
                                     << "";
        QTest::newRow("nothing left") << "0"
                                      << "Impegno 7: richiesti 100 euro su 0 disponibili\r";
    }
    void existingCommitment()
    {
        QFETCH(QString, disponibile);
        QFETCH(QString, report);
        // The line asks 10000 cents, that is 100 euro, from commitment 7.
        impegno7(disponibile);
        gruppo(1, "Stipendi", "U", "Marzo");
        righe(1, {Riga{7, 10000, 1330}});
        scegliGruppo(1);
        // An empty report means the check should return true.
        soloVerifica(true, report.isEmpty(), report);
    }

    void oneEntryPerCommitment()
    {
        // Commitment 55 is short and comes first; commitment 5 (2000 left) is asked 3000 + 3000
        // by two lines and is reported once, not hidden by the entry of 55.
        gruppo(1, "Stipendi", "U", "Marzo");
        // Commitment 5 sums its lines: 3000 + 3000 - 500 = 5500 euro against 2000. Entries follow
        // the order of first appearance, so commitment 55 (20 against 10) comes first.
        righe(1, {Riga{55, 2000, 1330}, Riga{5, 300000}, Riga{5, 300000}, Riga{5, -50000}});
        scegliGruppo(1);
        soloVerifica(true, false,
                     "Impegno 55: richiesti 20 euro su 10 disponibili\r"
                     "Impegno 5: richiesti 5500 euro su 2000 disponibili\r");
    }

    // The checks answer the same whether their reads are gathered before the loop or sent line
    // by line (the session's batching off), in far fewer round trips.
    void gatheredReadsGiveTheSameReport_data()
    {
        // The same 40 lines are run through the commitment check or the assessment check.
        QTest::addColumn<bool>("impegni");
        QTest::newRow("commitments") << true;
        QTest::newRow("assessments") << false;
    }
    void gatheredReadsGiveTheSameReport()
    {
        QFETCH(bool, impegni);
        // Makes commitment 7 short, so the report is sure to hold entries.
        impegno7("99.99");
        gruppo(1, "Misto", impegni ? "U" : "E", "Marzo");
        QList<Riga> rr;
        for (int i = 0; i < 40; ++i) {
            // Cycles through existing numbers, unknown numbers and no number, so one group mixes
            // every kind of lookup.
            const QVariant numeri[] = {5, 7, 55, 999, QVariant(), 3, 8};
            Riga r{numeri[i % 7], 5000 + i * 997};
            // Every ninth line, starting with the first, is negative; totals therefore mix signs.
            if (i % 9 == 0)
                r.importoCent = -r.importoCent;
            // Assessment lines share one chapter and one debtor and never set FlCop.
            if (!impegni) {
                r.cap = 600;
                r.intervento = "3020010";
                r.idCredDeb = 20;
            } else if (i % 5 == 0) {
                // The only chapter row of creditor 20: no choice to make.
                r.cap = 1320;
                r.idCredDeb = 20;
                r.ueb118 = "0103104";
            } else {
                r.flCop = i % 2 ? "N" : "S";
                r.ueb118 = i % 3 ? "0102103" : "";
            }
            rr << r;
        }
        righe(1, rr);
        scegliGruppo(1);
        // Runs one check with batching on or off, counts each statement sent to acCorval through
        // the observer, and returns the report.
        auto verifica = [&](bool batching, int& giri) {
            m_ws->dm().acCorval.setBatching(batching);
            m_ws->dm().acCorval.setObserver([&giri](const QString&) { ++giri; });
            ScriptedDialogs d;
            impegni ? m_elabora->VerificaImpegni() : m_elabora->VerificaAccertamenti();
            [&] { VERIFY_DIALOGS(d); }();
            m_ws->dm().acCorval.setObserver({});
            return m_elabora->report();
        };
        int uno = 0, raccolti = 0;
        // The line-by-line run goes first and sets the expected report. The gathered run must then
        // match it word for word.
        const QString atteso = verifica(false, uno);
        QCOMPARE(verifica(true, raccolti), atteso);
        // At least three report lines, so the equality covers a real report and not an empty one.
        QVERIFY2(atteso.count(u'\r') >= 3, qPrintable(atteso));
        // The gathered run must use under a quarter of the round trips of the line-by-line run.
        QVERIFY2(raccolti * 4 < uno, qPrintable(QStringLiteral("%1 / %2").arg(raccolti).arg(uno)));
    }

    // ------------------------------------------------------------ new commitments

    void newCommitment_data()
    {
        // Number on the line. Both an unknown number (999) and no number count as a new
        // commitment.
        QTest::addColumn<QVariant>("impAcc");
        QTest::addColumn<QString>("scelta");
        QTest::addColumn<QString>("report");
        // With "N", 5000 euro is checked against 4000 available and the cash line is absent.
        QTest::newRow("unknown number, not fund-covered")
            << QVariant(999) << "N"
            << "NUOVO Impegno: richiesti 5000 euro su 4000 disponibili\r";
        // With "S", the amount is checked against 1000 available and also against cash, 3000 euro.
        QTest::newRow("no number, fund-covered")
            << QVariant() << "S"
            << "NUOVO Impegno: richiesti 5000 euro su 1000 disponibili\r"
               "NUOVO Mandato: richiesti 5000 euro. Disponibilità Cassa: 3000 euro.\r";
    }
    void newCommitment()
    {
        QFETCH(QVariant, impAcc);
        QFETCH(QString, scelta);
        QFETCH(QString, report);
        gruppo(1, "Stipendi", "U", "Marzo");
        righe(1, {Riga{impAcc, 500000}});
        scegliGruppo(1);
        // One answer is queued, so the chooser must open exactly once and consume it.
        m_scelte = {scelta};
        soloVerifica(true, false, report);
        QVERIFY(m_scelte.isEmpty());
        // The chosen FLCOPFPLUR is written back on the line even though the check fails.
        QCOMPARE(flCop(1, 1), scelta);
        // Choosing a chapter leaves the main window's Click counter untouched.
        QCOMPARE(m_ws->main().Click, 0);
    }

    void noChooser_data()
    {
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("creditore");
        QTest::addColumn<QString>("ueb118");
        QTest::addColumn<QVariant>("flCop");
        QTest::addColumn<qint64>("importoCent");
        QTest::addColumn<QString>("report");
        // 45001 cents is 450,01 euro: short against 400 and short by one cent against the 450
        // cash.
        QTest::newRow("one chapter row")
            << 1320 << 20 << "0103104" << QVariant() << qint64(45001)
            << "NUOVO Impegno: richiesti 450,01 euro su 400 disponibili\r"
               "NUOVO Mandato: richiesti 450,01 euro. Disponibilità "
               "Cassa: 450 euro.\r";
        // A saved "S" skips the chooser; 1000 euro is covered, so the report is empty.
        QTest::newRow("chosen before")
            << 1310 << 12 << "0102103" << QVariant("S") << qint64(100000) << "";
        // A chapter with no rows leaves the available figures blank, which produces the double
        // spaces in the expected text.
        QTest::newRow("unknown chapter")
            << 1399 << 12 << "0109999" << QVariant() << qint64(100)
            << "NUOVO Impegno: richiesti 1 euro su  disponibili\r"
               "NUOVO Mandato: richiesti 1 euro. Disponibilità Cassa:  "
               "euro.\r";
    }
    void noChooser()
    {
        QFETCH(int, cap);
        QFETCH(int, creditore);
        QFETCH(QString, ueb118);
        QFETCH(QVariant, flCop);
        QFETCH(qint64, importoCent);
        QFETCH(QString, report);
        gruppo(1, "Stipendi", "U", "Marzo");
        // A null ImpAcc makes every row a new commitment, so only the chapter rows decide whether
        // the chooser opens.
        Riga r{QVariant(), importoCent, cap};
        r.idCredDeb = creditore;
        r.ueb118 = ueb118;
        r.flCop = flCop;
        righe(1, {r});
        scegliGruppo(1);
        // m_scelte stays empty here, so the test also fails if the chooser is opened.
        soloVerifica(true, report.isEmpty(), report); // the chooser hook throws if opened
    }

    void cancelledChooserStopsAndKeepsEarlierChoices()
    {
        gruppo(1, "Stipendi", "U", "Marzo");
        // Two new-commitment lines, both without a saved choice, so each one needs the chooser.
        righe(1, {Riga{QVariant(), 10000}, Riga{QVariant(), 20000}});
        scegliGruppo(1);
        // The first line gets "S"; cancelling on the second line aborts the whole command.
        m_scelte = {"S", "annulla"};
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Elaborazione interrotta."));
        // Cancelling the chooser surfaces as EAbort after the "Elaborazione interrotta." message.
        QVERIFY_THROWS_EXCEPTION(EAbort, m_elabora->BitBtn5Click());
        VERIFY_DIALOGS(d);
        QVERIFY(m_scelte.isEmpty());
        // The choice made before the cancel stays saved, while the cancelled line keeps NULL.
        QCOMPARE(flCop(1, 1), QString("S"));
        QCOMPARE(flCop(1, 2), QString());
        QCOMPARE(m_consegna.chiamate, 0);
        // qTemp is released even on the abort path.
        QVERIFY(!m_elabora->qTemp());
        // The saved choice is not asked again: only the second line opens the chooser.
        m_scelte = {"N"};
        ScriptedDialogs d2;
        d2.expectMessage(Contains("Inizio l'elaborazione?"), DialogResult::No);
        m_elabora->BitBtn5Click();
        VERIFY_DIALOGS(d2);
        QCOMPARE(flCop(1, 2), QString("N"));
    }

    void noPositiveLineGivesAnEmptyReport_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("payments") << "U";
        QTest::newRow("collections") << "E";
    }
    void noPositiveLineGivesAnEmptyReport()
    {
        QFETCH(QString, tipo);
        gruppo(1, "Vuoto", tipo, "Nessuna");
        // A zero amount and a negative amount: neither asks anything. The null-number line does
        // not open the chooser either, because m_scelte is empty.
        righe(1, {Riga{999, 0}, Riga{QVariant(), -500000}});
        scegliGruppo(1);
        soloVerifica(tipo == "U", true, QString());
    }

    // ------------------------------------------------------------ messages

    void shortfallMessages_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QList<Riga>>("lines");
        QTest::addColumn<QString>("message");
        // Assessment 3 asks 15000 euro against 10000 available.
        Riga fitti{3, 1500000, 600, "3020010", 20, "3010301"};
        // Number 77 does not exist, so this line counts as a new assessment.
        Riga nuovo{77, 500000, 600, "3020010", 20, "3010301"};
        // The NUOVO entry asks 20000, that is 15000 + 5000, so both lines of the chapter add up in
        // it.
        QTest::newRow("collections")
            << "E" << QList<Riga>{fitti, nuovo}
            << "Disponibilità insufficiente per creare le reversali relative al gruppo:\r"
               "Affitti Fitti 2024.\r"
               "Accertamento 3: richiesti 15000 euro su 10000 disponibili\r"
               "NUOVO Accertamento: richiesti 20000 euro su 4000 disponibili\r"
               "\rNon posso elaborare.";
        QTest::newRow("payments")
            << "U" << QList<Riga>{Riga{5, 250000}}
            << "Disponibilità insufficiente per creare i mandati relativi al gruppo:\r"
               "Affitti Fitti 2024.\r"
               "Impegno 5: richiesti 2500 euro su 2000 disponibili\r"
               "\rNon posso elaborare.";
    }
    void shortfallMessages()
    {
        QFETCH(QString, tipo);
        QFETCH(QList<Riga>, lines);
        QFETCH(QString, message);
        gruppo(1, "Affitti", tipo, "Fitti 2024");
        righe(1, lines);
        scegliGruppo(1);
        ScriptedDialogs d;
        // A shortfall ends in one error box whose only button is OK; no run follows.
        d.expectMessage(Equals(message), MsgType::Error, DialogResult::OK);
        m_elabora->BitBtn5Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().at(0).buttons, DialogButtons(DialogButton::OK));
        QCOMPARE(m_consegna.chiamate, 0);
    }

    // ------------------------------------------------------------ due date

    void dueDate_data()
    {
        // One entry per prompt. Every entry except the last is answered with a "Data non valida"
        // error and a new prompt.
        QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels the box
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("ripresentata"); // the text offered again after the error
        // Eight digits are read as ddmmyyyy and stored as 01/02/2017.
        QTest::newRow("eight digits") << QStringList{"01022017"} << "01/02/2017" << true << "";
        // Surrounding blanks are trimmed; text that already contains slashes is kept as typed.
        QTest::newRow("with slashes and blanks")
            << QStringList{" 28/02/2024 "} << "28/02/2024" << true << "";
        // Eight characters get slashes after positions two and four, so "1/2/2017" becomes
        // "1//2//2017". That text is invalid, is offered again, and stays stored after the cancel.
        QTest::newRow("eight characters with slashes, then cancel")
            << QStringList{"1/2/2017", "<cancel>"} << "1//2//2017" << false << "1//2//2017";
        // 31 February is rejected and offered again as "31/02/2017"; 29 February 2024 is accepted
        // because 2024 is a leap year.
        QTest::newRow("invalid, then valid")
            << QStringList{"31022017", "29022024"} << "29/02/2024" << true << "31/02/2017";
        // Empty and blank input return false without an error box, and DataScadenza becomes empty.
        QTest::newRow("empty") << QStringList{""} << "" << false << "";
        QTest::newRow("blanks") << QStringList{"   "} << "" << false << "";
        QTest::newRow("cancel") << QStringList{"<cancel>"} << "" << false << "";
        // Text that is not a date is offered again unchanged and stays in DataScadenza after the
        // cancel.
        QTest::newRow("text, then cancel")
            << QStringList{"domani", "<cancel>"} << "domani" << false << "domani";
    }
    void dueDate()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, data);
        QFETCH(bool, valida);
        QFETCH(QString, ripresentata);
        // The earlier value is not offered as a default, as the empty default of the first prompt
        // shows.
        m_ws->main().DataScadenza = "01/01/2020"; // a previous run's date is not offered again
        ScriptedDialogs d;
        for (int i = 0; i < answers.size(); ++i) {
            if (answers[i] == "<cancel>")
                d.expectInputCancel(Equals("Data di scadenza mandati?"));
            else
                d.expectInput(Equals("Data di scadenza mandati?"), answers[i]);
            if (i + 1 < answers.size())
                d.expectMessage(Equals("Data non valida"), MsgType::Error, DialogResult::OK);
        }
        QCOMPARE(m_elabora->chiediDataScadenza(), valida);
        VERIFY_DIALOGS(d);
        QCOMPARE(m_ws->main().DataScadenza, data);
        // Index 0 is the first prompt. When there are retries, index 1 is the error box and index
        // 2 the second prompt.
        QCOMPARE(d.shown().at(0).text, QString("Data"));
        QCOMPARE(d.shown().at(0).value, QString());
        if (answers.size() > 1)
            QCOMPARE(d.shown().at(2).value, ripresentata);
    }

    // ------------------------------------------------------------ hand-over to the runs

    void handOver_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("mandati");
        QTest::newRow("payments") << "U" << true;
        QTest::newRow("collections") << "E" << false;
        // The type check is case-sensitive: a lowercase "u" goes down the collections path.
        QTest::newRow("any other type") << "u" << false;
    }
    void handOver()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, mandati);
        // A second group comes first, so the command has to work on the current row and not on the
        // first row.
        gruppo(1, "Altro", "U", "Primo");
        gruppo(2, "Gruppo", tipo, "Vecchia");
        // Payment groups use commitment 5 at 2000 euro, which fits exactly; the others use
        // assessment 3 with 10000 euro, which also fits.
        righe(2, {mandati ? Riga{5, 200000} : Riga{3, 1000000, 600, "3020010", 20, "3010301"}});
        scegliGruppo(2);
        // Changed behind the list: the command reads the group again.
        m_ws->dm().acAccess.execute("UPDATE Gruppi SET Descrizione = 'Nuova' WHERE Id = 2");
        const QString ordini = mandati ? "i mandati relativi" : "le reversali relative";
        ScriptedDialogs d;
        d.expectMessage(Equals("Attenzione: si stanno per creare " + ordini +
                               " al gruppo:\rGruppo Nuova\rInizio l'elaborazione?"),
                        MsgType::Confirmation, DialogResult::Yes);
        // Only payment orders ask for a due date. For collections DataScadenza stays empty.
        if (mandati)
            d.expectInput(Equals("Data di scadenza mandati?"), "15032024");
        m_elabora->BitBtn5Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(m_consegna.chiamate, 1);
        QVERIFY(m_consegna.sessioneContabile);
        QVERIFY(m_consegna.qTempDelComando);
        // cfmandati starts empty, so the next number found inside the hook is 1.
        QCOMPARE(m_consegna.primoMandato, QVariant(qint64(1)));
        QCOMPARE(m_consegna.dataScadenza, mandati ? QString("15/03/2024") : QString());
        // The wait cursor around the run, the right hook, and qTemp released at the end.
        QCOMPARE(m_consegna.attesa, (QList<bool>{true, mandati, false}));
        QVERIFY(!m_elabora->qTemp());
        // After the run the list is refreshed and still points at group 2 with its new
        // description.
        QCOMPARE(m_ws->main().qGruppi.fieldByName("Id").asInteger(), 2);
        QCOMPARE(m_ws->main().qGruppi.fieldByName("Descrizione").asString(), QString("Nuova"));
    }

    void declinedConfirmationWritesNothing()
    {
        gruppo(1, "Stipendi", "U", "Marzo");
        righe(1, {Riga{5, 100000}});
        scegliGruppo(1);
        ScriptedDialogs d;
        d.expectMessage(Contains("Inizio l'elaborazione?"), DialogResult::No);
        m_elabora->BitBtn5Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(m_consegna.chiamate, 0);
        QVERIFY(m_consegna.attesa.isEmpty());
        // Gruppi.Data stays NULL after a No, so the month guard would not warn on a later run.
        QVERIFY(m_ws->dm().acAccess.scalar("SELECT Data FROM Gruppi WHERE Id = 1").isNull());
        QCOMPARE(m_ws->main().DataScadenza, QString());
        // No payment order reaches the server when the user declines.
        QCOMPARE(m_ws->serverValue("SELECT count(*) FROM corval000000.cfmandati").toInt(), 0);
    }

    void unwiredRunRaisesBeforeAnything()
    {
        // A missing collections hook raises logic_error after the confirmation, before the wait
        // cursor is set.
        m_elabora->generaReversali = nullptr;
        gruppo(1, "Fitti", "E", "2024");
        righe(1, {Riga{3, 100000, 600, "3020010", 20, "3010301"}});
        scegliGruppo(1);
        ScriptedDialogs d;
        d.expectMessage(Contains("Inizio l'elaborazione?"), DialogResult::Yes);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, m_elabora->BitBtn5Click());
        VERIFY_DIALOGS(d);
        QVERIFY(m_consegna.attesa.isEmpty());
    }

    void aFailingCheckReachesTheCaller()
    {
        gruppo(1, "Stipendi", "U", "Marzo");
        // A null number makes the check read the chapter table, which is renamed below.
        righe(1, {Riga{QVariant(), 100000}});
        scegliGruppo(1);
        // With the table renamed, the server error escapes BitBtn5Click as EOraError without any
        // dialog.
        m_ws->serverExec("ALTER TABLE corval000000.cfcapitolipeg RENAME TO cfcap_x");
        ScriptedDialogs d;
        try {
            m_elabora->BitBtn5Click();
            QFAIL("no error");
        } catch (const EOraError& e) {
            QVERIFY2(e.message().contains("cfcapitolipeg"), qPrintable(e.message()));
        }
        // The table is put back before the remaining checks, because the server is shared with the
        // later tests.
        m_ws->serverExec("ALTER TABLE corval000000.cfcap_x RENAME TO cfcapitolipeg");
        VERIFY_DIALOGS(d);
        QCOMPARE(m_consegna.chiamate, 0);
        QVERIFY(!m_elabora->qTemp());
        QVERIFY(!m_elabora->qTotali.isActive());
        // All three queries are closed after the error, so the next check can reopen them.
        QVERIFY(!m_elabora->qFlCop.isActive());
        // The session goes on: the same check now runs.
        m_scelte = {"N"};
        soloVerifica(true, true, QString());
    }

    // "Annulla" during the checks: they stop at that line with the message, nothing is run and
    // nothing is asked after it; both kinds of check count the group's lines.
    void cancelledChecksStop_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("payments") << "U";
        QTest::newRow("collections") << "E";
    }
    void cancelledChecksStop()
    {
        QFETCH(QString, tipo);
        gruppo(1, "Stipendi", tipo, "Marzo");
        // Three identical lines give the progress a total of 3.
        const Riga r = tipo == "U" ? Riga{5, 100} : Riga{3, 100, 600, "3020010", 20, "3010301"};
        righe(1, {r, r, r});
        scegliGruppo(1);
        ScriptedDialogs d;
        // Cancelling at the second step names "riga 2 di 3" in an information box; after that box
        // the command aborts.
        d.cancelProgressAt(2).expectMessage(
            Equals("Verifica della disponibilità interrotta dall'utente alla riga 2 di 3.\r"
                   "Elaborazione interrotta."),
            MsgType::Information, DialogResult::OK);
        QVERIFY_THROWS_EXCEPTION(EAbort, m_elabora->BitBtn5Click());
        VERIFY_DIALOGS(d);
        // A single progress window is opened and closed, captioned with the check's name and sized
        // to the line count.
        QCOMPARE(d.progresses().size(), 1);
        QCOMPARE(d.progresses().first().caption, QString("Verifica della disponibilità"));
        QCOMPARE(d.progresses().first().total, 3);
        QVERIFY(d.progresses().first().closed);
        QCOMPARE(m_consegna.chiamate, 0);
        QVERIFY(!m_elabora->qTemp());
        QVERIFY(!m_elabora->qTotali.isActive());
    }
};

QTEST_GUILESS_MAIN(TestElabora)
#include "tst_elabora.moc"
