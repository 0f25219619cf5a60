// A confirmed run cut short at each point of its confirmation (the journal's record written, the
// accounting commit done, the year file's commit done), by killing the process (in a child) or by
// dropping the accounting session; then the year is opened again. Both databases must agree (the
// orders in accounting are the order numbers on the lines), no order may be created twice and none
// lost, the journal must list every run with its outcome, and the recovery message must name the
// group and the orders.
//
// Run with "--child WORKDIR DATABASE POINT KIND" the executable is the helper of the kill cases:
// it runs group 1 of db2024.mdb in WORKDIR (KIND "U" payments, "E" collections), answers Yes and
// kills itself at confirmation point POINT (0, 1, 2).

#include "OrdersFixture.h"
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "db/Dialogs.h"
#include "orders/Elabora.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"
#include "orders/GiornaleElaborazioni.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

using namespace OrdersFixture;
using Punto = GenerazioneOrdini::PuntoConferma;

namespace
{

// Two lines of 100 and 200 for two creditors (payments on commitment 5) or two debtors
// (collections on assessment 3).
void twoLines(Workspace& w, const QString& kind)
{
    w.group(1, "STIP", kind, "MARZO", false);
    const bool u = kind == "U";
    for (int i = 1; i <= 2; ++i)
        w.line(1, i,
               {{"IdCredDeb", u ? (i == 1 ? 12 : 112) : 20 + i},
                {"RagSoc", QString(u ? "CREDITORE %1" : "DEBITORE %1").arg(i)},
                {"Importo", i == 1 ? "100" : "200"},
                {"ImpAcc", u ? 5 : 3},
                {"AnnoImp", 2024},
                {"IdCap", u ? 101 : 104},
                {"Cap", u ? 1310 : 600},
                {"Art", 1},
                {"Intervento", u ? "1010203" : "3020010"},
                {"Siope", u ? 1312 : 3202},
                {"Descrizione", "Riga " + QString::number(i)},
                {"UEB118", u ? "0102103" : "3010301"},
                {"IDDESPFIN", u ? "U1030205004" : "E3010301002"}});
}

void runGroup(MainModel& main, TdTabelle& dm, bool payments)
{
    DataSet qTemp("qTemp", &dm.acCorval);
    if (payments)
        GeneraMandati(main, dm, qTemp);
    else
        GeneraReversali(main, dm, qTemp);
}

int childRun(const QString& workDir, const QString& database, int point, const QString& kind)
{
    Workspace w(workDir, database);
    w.setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    ScriptedDialogs d;
    d.expectMessage(Contains("Elaborazione terminata."), DialogResult::Yes);
    w.openYear("2024");
    w.main().DataScadenza = "31/03/2024";
    w.main().qGruppi.locate("Id", 1);
    GenerazioneOrdini::setOsservatoreConferma([point](Punto p) {
        if (int(p) == point)
            ::kill(::getpid(), SIGKILL);
    });
    runGroup(w.main(), w.dm(), kind == "U");
    return 3; // the kill point was never reached
}

} // namespace

class TestConfermaInterrotta : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    // Orders of 2024 written by the runs (beyond the fixture's), as their numbers "2 3".
    QString newOrders(bool payments) const
    {
        return payments
                   ? m_ws->serverValue(
                         "SELECT string_agg(nummand::text, ' ' ORDER BY nummand) FROM "
                         "cfmandati WHERE eser = 2024 AND idmand > 3")
                   : m_ws->serverValue("SELECT string_agg(numrev::text, ' ' ORDER BY numrev) FROM "
                                       "cfreversali WHERE eser = 2024 AND idrev > 1");
    }
    // The distinct order numbers on the group's lines, as "2 3".
    QString lineOrders() const { return lineOrders(m_ws->dm()); }
    static QString lineOrders(TdTabelle& dm)
    {
        QSqlQuery q = dm.acAccess.execute("SELECT DISTINCT ManRev FROM Dettagli WHERE "
                                          "IdGruppo = 1 AND ManRev IS NOT NULL ORDER BY 1");
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(' ');
    }
    // Each line's creditor or debtor paid or collected at most once: the largest number of
    // order details of the runs for one of them.
    int mostOrdersForOneLine(bool payments) const
    {
        const QString sql =
            payments ? "SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) n FROM "
                       "cfdettmandati d JOIN cfdettliquidazioni l ON l.idliq = d.idliq "
                       "AND l.numdettliq = d.numdettliq JOIN cfdettimpegni i ON i.idimp "
                       "= l.idimp AND i.numdettimp = l.numdettimp WHERE d.idmand > 3 "
                       "GROUP BY i.idcreddeb) c"
                     : "SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) n FROM "
                       "cfdettreversali d JOIN cfdettaccertamenti a ON a.idacc = d.idacc "
                       "AND a.numdettacc = d.numdettacc WHERE d.idrev > 1 GROUP BY "
                       "a.idcreddeb) c";
        return m_ws->serverValue(sql).toInt();
    }
    QStringList outcomes() const
    {
        QStringList out;
        for (const ElaborazioneRegistrata& e : GiornaleElaborazioni().tutte())
            out << GiornaleElaborazioni::testoEsito(e.esito);
        return out;
    }
    void startChild(QProcess& child, int point, const QString& kind)
    {
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--child", m_ws->folder(), m_ws->database(), QString::number(point), kind});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    // Opens the year again with a fresh data module, answering the boxes `d` expects.
    void reopen(ScriptedDialogs& d)
    {
        m_ws->closeYear();
        m_ws->openYear("2024");
        VERIFY_DIALOGS(d);
    }
    // A run of group 1 answered Yes (and any further box as `more` says).
    void runAgain(bool payments, const QString& expectedQuestion)
    {
        ScriptedDialogs d;
        d.expectMessage(Equals(expectedQuestion), DialogResult::Yes);
        m_ws->select(1);
        m_ws->main().DataScadenza = "31/03/2024";
        runGroup(m_ws->main(), m_ws->dm(), payments);
        VERIFY_DIALOGS(d);
    }

private slots:
    void init()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer("tpl_empty", {"orders"});
        m_ws->setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        m_ws->openYear("2024");
    }
    void cleanup()
    {
        GenerazioneOrdini::setOsservatoreConferma({});
        m_ws.reset();
    }

    void killed_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // at the reopening; empty: none
        QTest::addColumn<QString>("outcome");
        const QString nonRegistrata = "(Id 1) (%1) non risulta registrata nella contabilità";
        const QString recuperata = "recuperata per il gruppo STIP (Id 1): la contabilità contiene "
                                   "%1, che il file db2024.mdb non riportava";
        QTest::newRow("payments, before the accounting commit")
            << 0 << "U" << nonRegistrata.arg("i mandati dal n. 2 al n. 3") << "non registrata";
        QTest::newRow("payments, between the commits")
            << 1 << "U" << recuperata.arg("i mandati dal n. 2 al n. 3") << "recuperata";
        QTest::newRow("payments, after both commits") << 2 << "U" << QString() << "confermata";
        QTest::newRow("collections, before the accounting commit")
            << 0 << "E" << nonRegistrata.arg("le reversali dal n. 2 al n. 3") << "non registrata";
        QTest::newRow("collections, between the commits")
            << 1 << "E" << recuperata.arg("le reversali dal n. 2 al n. 3") << "recuperata";
        QTest::newRow("collections, after both commits") << 2 << "E" << QString() << "confermata";
    }
    // The process killed at each point, then the year opened again: the journal's record is
    // settled, the year file holds exactly the orders in accounting, and a group left unprocessed
    // runs again into the same numbers, once.
    void killed()
    {
        QFETCH(int, point);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, outcome);
        const bool payments = kind == "U";
        twoLines(*m_ws, kind);
        m_ws->closeYear(); // the child has the year file to itself
        QProcess child;
        startChild(child, point, kind);

        ScriptedDialogs d;
        if (!message.isEmpty())
            d.expectMessage(Contains(message), MsgType::Information, DialogResult::OK);
        reopen(d);
        QCOMPARE(outcomes(), QStringList{outcome});
        QCOMPARE(lineOrders(), newOrders(payments));
        QCOMPARE(groupDate(*m_ws, 1).isEmpty(), point == 0);
        if (point == 0) {
            QCOMPARE(newOrders(payments), QString());
            runAgain(payments,
                     question(payments ? "Creati i mandati da " : "Create le reversali da ", 2, 3,
                              "300"));
            QCOMPARE(outcomes(), (QStringList{outcome, "confermata"}));
        }
        QCOMPARE(newOrders(payments), QString("2 3"));
        QCOMPARE(lineOrders(), QString("2 3"));
        QCOMPARE(mostOrdersForOneLine(payments), 1);
        // Nothing stays pending: opening the year again says nothing.
        ScriptedDialogs quiet;
        reopen(quiet);
    }

    void sessionDropped_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("outcome");
        const QString lost = "Elaborazione del gruppo STIP confermata e registrata nella "
                             "contabilità e nel file db2024.mdb: i mandati dal n. 2 al n. 3.\r"
                             "Subito dopo si è interrotta la connessione";
        QTest::newRow("before the accounting commit")
            << 0
            << QStringList{"Si è verificato un errore EOraError: ",
                           "(Id 1) (i mandati dal n. 2 al n. 3) non risulta registrata"}
            << QString() << "non registrata";
        QTest::newRow("between the commits") << 1 << QStringList{lost} << "2 3"
                                             << "confermata";
        QTest::newRow("after both commits") << 2 << QStringList{lost} << "2 3"
                                            << "confermata";
    }
    // The accounting session dropped by the server at each point: a COMMIT that did not happen is
    // a failed run, settled at once; a COMMIT that happened is a confirmed run whatever follows.
    void sessionDropped()
    {
        QFETCH(int, point);
        QFETCH(QStringList, messages);
        QFETCH(QString, orders);
        QFETCH(QString, outcome);
        twoLines(*m_ws, "U");
        const QString pid = m_ws->dm().acCorval.scalar("SELECT pg_backend_pid()").toString();
        m_ws->dm().acCorval.commit();
        GenerazioneOrdini::setOsservatoreConferma([&](Punto p) {
            if (int(p) == point)
                m_ws->serverExec("SELECT pg_terminate_backend(" + pid + ", 10000)");
        });
        {
            ScriptedDialogs d;
            d.expectMessage(Equals(question("Creati i mandati da ", 2, 3, "300")),
                            DialogResult::Yes);
            for (const QString& m : messages) {
                if (m.startsWith("Si è verificato"))
                    d.expectShowMessage(Contains(m));
                else
                    d.expectMessage(Contains(m), DialogResult::OK);
            }
            m_ws->select(1);
            m_ws->main().DataScadenza = "31/03/2024";
            runGroup(m_ws->main(), m_ws->dm(), true);
            VERIFY_DIALOGS(d);
        }
        GenerazioneOrdini::setOsservatoreConferma({});
        QCOMPARE(outcomes(), QStringList{outcome});
        ScriptedDialogs quiet;
        reopen(quiet);
        QCOMPARE(newOrders(true), orders);
        QCOMPARE(lineOrders(), orders);
        QCOMPARE(groupDate(*m_ws, 1).isEmpty(), orders.isEmpty());
    }

    // A pending record that cannot be settled (the accounting server unreachable) keeps every
    // run of the year from starting, with a message saying why; once the server answers, the
    // record is settled and the group is not run twice.
    void unreachableServerBlocksTheYear()
    {
        twoLines(*m_ws, "U");
        m_ws->group(2, "ALTRO", "U", "", false);
        m_ws->closeYear();
        QProcess child;
        startChild(child, int(Punto::ContabilitaConfermata), "U");

        const QString blocked =
            "Non è stato possibile verificare nella contabilità l'elaborazione "
            "del 15/03/2024 alle 10:30 per il gruppo STIP (Id 1) (i mandati "
            "dal n. 2 al n. 3), interrotta durante la conferma: il server della "
            "contabilità non ha risposto (";
        // The program started while the accounting server cannot be reached.
        TdTabelle dm;
        dm.CodIstat = "CORVAL000000";
        QVERIFY(!dm.ApriCorval("127.0.0.1:1"));
        MainModel main(dm);
        {
            ScriptedDialogs d;
            d.expectMessage(Contains(blocked), MsgType::Warning, DialogResult::OK);
            main.ApriAnno("2024");
            main.Anno = "2024";
            VERIFY_DIALOGS(d);
        }
        Elabora elabora(main, dm);
        elabora.generaMandati = [](DataSet&) { QFAIL("a blocked year ran a group"); };
        for (int group : {1, 2}) {
            ScriptedDialogs d;
            d.expectMessage(Contains(blocked), MsgType::Warning, DialogResult::OK);
            QVERIFY(main.qGruppi.locate("Id", group));
            elabora.BitBtn5Click();
            VERIFY_DIALOGS(d);
        }
        QCOMPARE(outcomes(), QStringList{"in sospeso"});
        QCOMPARE(lineOrders(dm), QString());

        // The server answers again: the next "Elabora" settles the record first, and then the
        // group, processed this month, asks before running again.
        QVERIFY(dm.ApriCorval(TestServer::serverText()));
        {
            ScriptedDialogs d;
            d.expectMessage(Contains("recuperata per il gruppo STIP (Id 1)"), MsgType::Information,
                            DialogResult::OK)
                .expectMessage(Contains("Il gruppo STIP è stato già elaborato in questo mese."),
                               DialogResult::No);
            QVERIFY(main.qGruppi.locate("Id", 1));
            elabora.BitBtn5Click();
            VERIFY_DIALOGS(d);
        }
        QCOMPARE(outcomes(), QStringList{"recuperata"});
        QCOMPARE(lineOrders(dm), QString("2 3"));
        QCOMPARE(newOrders(true), QString("2 3"));
    }

    // The journal lists every run with its outcome (refused, failed, confirmed), and its export
    // gives the office's columns.
    void journalListsEveryRun()
    {
        twoLines(*m_ws, "U");
        m_ws->group(2, "GUASTO", "U", "", false);
        m_ws->line(2, 1,
                   {{"IdCredDeb", 41},
                    {"RagSoc", "VERDI"},
                    {"Importo", "50"},
                    {"ImpAcc", 5},
                    {"AnnoImp", 2024},
                    {"IdCap", 101},
                    {"Cap", 1310},
                    {"Art", 1},
                    {"Intervento", "1010203"},
                    {"Siope", 1312}});
        {
            ScriptedDialogs d;
            d.expectMessage(Equals(question("Creati i mandati da ", 2, 3, "300")), DialogResult::No)
                .expectMessage(Equals("Creazione mandati annullata."), DialogResult::OK);
            m_ws->select(1);
            runGroup(m_ws->main(), m_ws->dm(), true);
            VERIFY_DIALOGS(d);
        }
        {
            ScriptedDialogs d;
            d.expectShowMessage(Contains("Si è verificato un errore"));
            m_ws->select(2);
            runGroup(m_ws->main(), m_ws->dm(), true);
            VERIFY_DIALOGS(d);
        }
        runAgain(true, question("Creati i mandati da ", 2, 3, "300"));
        QCOMPARE(outcomes(), (QStringList{"rifiutata", "fallita", "confermata"}));

        GiornaleElaborazioni giornale;
        const QStringList csv = giornale.csv().split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(csv.size(), 4);
        QCOMPARE(csv[0], QString("Data e ora;Anno;Gruppo;Nome gruppo;Ordini;Primo;Ultimo;Righe;"
                                 "Totale;Esito;Nota"));
        QCOMPARE(csv[1],
                 QString("15/03/2024 10:30:00;2024;1;STIP;mandati;2;3;2;300,00;rifiutata;"));
        QVERIFY2(csv[2].startsWith("15/03/2024 10:30:00;2024;2;GUASTO;mandati;;;0;50,00;fallita;"
                                   "\"Si è verificato un errore "),
                 qPrintable(csv[2]));
        QCOMPARE(csv[3],
                 QString("15/03/2024 10:30:00;2024;1;STIP;mandati;2;3;2;300,00;confermata;"));

        // The main window's command writes both forms into the folder chosen.
        QDir().mkdir("export");
        {
            ScriptedDialogs d;
            d.expectFolderBrowse(QDir::current().absoluteFilePath("export"))
                .expectMessage(Contains("Il giornale delle elaborazioni (3 elaborazioni) è stato "
                                        "esportato nei file "),
                               MsgType::Information, DialogResult::OK);
            GiornaleElaborazioni::esportaConDialogo();
            VERIFY_DIALOGS(d);
        }
        QFile exported("export/giornale-elaborazioni.csv");
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(exported.readAll()), giornale.csv());
        QFile txt("export/giornale-elaborazioni.txt");
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(txt.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(
            lines[0].contains(QRegularExpression("^Data e ora\\s+Anno\\s+Gruppo\\s+Nome gruppo")),
            qPrintable(lines[0]));
        QVERIFY2(lines[3].contains(QRegularExpression("STIP\\s+mandati\\s+2\\s+3\\s+2\\s+300,00\\s+"
                                                      "confermata$")),
                 qPrintable(lines[3]));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (argc >= 6 && qstrcmp(argv[1], "--child") == 0)
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QByteArray(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]));
    TestConfermaInterrotta tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_confermainterrotta.moc"
