// The availability checks of a 2,000-line expense group against the stand-in server over
// loopback, in two groups of 2,000 lines each:
//   "existing"  every line on an existing commitment (500 commitments, 4 lines each)
//   "new"       every line without a commitment: chapter rows, appropriation and cash per line
// Prints the time of VerificaImpegni (median, fastest, slowest of several runs) and the round
// trips per line (counted by the session's observer), for each added round-trip time given on
// the command line in milliseconds (default "0 5"; any other than 0 goes through the benchmark's
// own relay, LatencyRelay.h, half of it each way), once with the reads gathered before the loop
// ("now") and once with one select per round trip as before (the session's batching off;
// "--no-before" skips it), with the ratio of the two medians. Over loopback it also prints the
// statements the check sent per line (read from the server's statement log), and the time psql
// takes to replay the same statements in one session, with the ratio of the two and the log
// replayed.
//
// The server: VELBRANO_PGPORT of a running cluster (its superuser reachable from loopback
// without password, its log file named by VELBRANO_PGLOG for the replay), or, without it, a
// throwaway cluster started here with scripts/pg-cluster.sh and removed at the end.
//
//   ./bench_checks            (from the build folder; LANG need not be set)

#include "BenchCluster.h"
#include "LatencyRelay.h"
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "main/MainModel.h"
#include "orders/Elabora.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kLines = 2000;
constexpr int kRuns = 5;

using bench::Cluster;
using bench::die;
using bench::kScripts;
using bench::run;

// The year's two groups of 2,000 lines, on the accounting rows of the fixture bench-checks.
void fillYear(LocalConnection& c)
{
    c.execute("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) VALUES "
              "(1, 'Esistenti', 'U', 'impegni esistenti'), (2, 'Nuovi', 'U', 'impegni nuovi')");
    c.beginTransaction();
    for (int i = 0; i < kLines; ++i) {
        // Existing: commitment (i % 500) + 1 on its chapter, creditor of one of its details.
        const int imp = (i % 500) + 1;
        const int capE = (imp % 40) + 1;
        c.execute("INSERT INTO Dettagli (IdGruppo, Progr, Intervento, Cap, Art, ImpAcc, AnnoImp, "
                  "Importo, IdCredDeb, RagSoc, FlCop, UEB118) VALUES (1, :p, '1010203', :cap, 1, "
                  ":imp, 2024, 100000, :cd, 'CREDITORE', 'N', :u)",
                  {{"p", i + 1},
                   {"cap", 1000 + capE * 10},
                   {"imp", imp},
                   {"cd", ((imp * 4 + 1) % 200) + 1},
                   {"u", QStringLiteral("%1").arg(capE % 8, 2, 10, QChar('0')) + "02103"}});
        // New: a chapter on which the creditor holds a commitment detail; the chapter row chosen
        // before (FlCop), so the chooser is not opened.
        c.execute("INSERT INTO Dettagli (IdGruppo, Progr, Intervento, Cap, Art, ImpAcc, AnnoImp, "
                  "Importo, IdCredDeb, RagSoc, FlCop, UEB118) VALUES (2, :p, '1010203', :cap, 1, "
                  "NULL, 2024, 100000, :cd, 'CREDITORE', 'N', :u)",
                  {{"p", i + 1},
                   {"cap", 1000 + capE * 10},
                   {"cd", ((imp * 4 + 1) % 200) + 1},
                   {"u", QStringLiteral("%1").arg(capE % 8, 2, 10, QChar('0')) + "02103"}});
    }
    c.commit();
}

struct Figures {
    QList<double> ms;
    QString report;
};

// The statements of the accounting session `pid` logged after byte `from` of the server log,
// as a script psql can replay.
QStringList loggedStatements(const QString& log, qint64 from, const QString& pid)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        die("cannot read the server log " + log);
    f.seek(from);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    static const QRegularExpression head(
        QStringLiteral("^\\S+ \\S+ \\S+ \\[(\\d+)\\] LOG:  statement: (.*)$"));
    QStringList out;
    bool mine = false;
    for (const QString& l : lines) {
        const auto m = head.match(l);
        if (m.hasMatch()) {
            mine = m.captured(1) == pid;
            if (mine)
                out << m.captured(2);
        } else if (l.startsWith(u'\t')) {
            if (mine)
                out.last() += u'\n' + l.mid(1);
        } else {
            mine = false;
        }
    }
    return out;
}

double replay(const Cluster& cl, const QString& db, const QString& script)
{
    QElapsedTimer t;
    t.start();
    run("psql",
        {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", QString::number(cl.port),
         "-U", "corval000000", "-d", db, "-o", "/dev/null", "-f", script},
        {"PGPASSWORD=CORVAL000000"});
    return t.nsecsElapsed() / 1e6;
}

void print(const char* what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-46s median %8.1f ms   min %8.1f   max %8.1f   (%lld runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), static_cast<long long>(ms.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Cluster cluster;
    cluster.start(QStringLiteral("bench_checks_tpl"));
    const QString oldCwd = QDir::currentPath(); // where the replayed logs are left
    Workspace w;
    const QString db = w.useServer("bench_checks_tpl", {"bench-checks"});
    const bool logging = !cluster.log.isEmpty();
    if (logging) {
        w.serverExec("ALTER ROLE corval000000 IN DATABASE " + db + " SET log_statement = 'all'");
        if (cluster.own) { // the log's prefix the statements are read by
            TestServer::superExec("postgres", "ALTER SYSTEM SET log_line_prefix = '%m [%p] '");
            TestServer::superExec("postgres", "SELECT pg_reload_conf()");
        }
    }

    ScriptedDialogs dialogs; // no box is expected; one would stop the run
    w.openYear("2024");
    fillYear(w.dm().acAccess);
    w.closeYear();

    QList<int> latencies;
    bool withBefore = true;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--no-before") == 0)
            withBefore = false;
        else
            latencies << QString::fromLocal8Bit(argv[i]).toInt();
    }
    if (latencies.isEmpty())
        latencies = {0, 5};

    for (int rtt : latencies) {
        std::unique_ptr<bench::LatencyRelay> relay;
        if (rtt > 0)
            relay = std::make_unique<bench::LatencyRelay>(cluster.port,
                                                          std::chrono::microseconds(rtt * 500));
        TdTabelle& dm =
            w.connect(QStringLiteral("CORVAL000000"),
                      relay ? QStringLiteral("127.0.0.1:%1").arg(relay->port()) : QString());
        w.openYear("2024");
        MainModel& main = w.main();
        {
            Elabora elabora(main, dm);
            elabora.scegliCapitolo = [](DataSet&, DataSet&) -> bool {
                die("the chooser was opened");
            };
            const QString pid = dm.acCorval.scalar("SELECT pg_backend_pid()").toString();
            int trips = 0;
            dm.acCorval.setObserver([&trips](const QString&) { ++trips; });

            std::printf("VerificaImpegni, %d lines per group, server on 127.0.0.1:%d, added round "
                        "trip %d ms%s\n",
                        kLines, cluster.port, rtt, rtt ? " (relay, half each way)" : " (loopback)");
            for (int id : {1, 2}) {
                if (!main.qGruppi.locate("Id", id))
                    die("no group");
                QList<double> before;
                for (bool batching : {false, true}) {
                    if (!batching && !withBefore)
                        continue;
                    dm.acCorval.setBatching(batching);
                    const char* name = id == 1 ? "existing commitments" : "new commitments";
                    const char* mode = batching ? "now" : "before";
                    QList<double> ms;
                    qint64 logFrom = 0;
                    const int runs = rtt == 0 ? kRuns : batching ? 3 : 1;
                    for (int r = 0; r < runs; ++r) {
                        if (r == runs - 1 && logging)
                            logFrom = QFileInfo(cluster.log).size();
                        trips = 0;
                        QElapsedTimer t;
                        t.start();
                        const bool ok = elabora.VerificaImpegni();
                        ms << t.nsecsElapsed() / 1e6;
                        if (!ok)
                            die(QString("shortfall: ") + elabora.report().left(300));
                    }
                    print(qPrintable(QString("checks, ") + name + ", " + mode), ms);
                    std::sort(ms.begin(), ms.end());
                    std::printf("  round trips per line: %.3f", double(trips) / kLines);
                    if (batching && !before.isEmpty())
                        std::printf("   now/before (medians): %.3f",
                                    ms[ms.size() / 2] / before[before.size() / 2]);
                    std::printf("\n");
                    std::fflush(stdout);
                    if (!batching)
                        before = ms;
                    if (rtt != 0)
                        continue;
                    // The local part alone: the line totals of the group (two correlated sums per
                    // line).
                    QList<double> local;
                    for (int r = 0; r < 3; ++r) {
                        QElapsedTimer t;
                        t.start();
                        elabora.qTotali.close();
                        elabora.qTotali.open();
                        local << t.nsecsElapsed() / 1e6;
                    }
                    elabora.qTotali.close();
                    print("  of which qTotali read from the year file", local);
                    if (!logging) {
                        std::printf("  (no server log: statements and replay not measured; set "
                                    "VELBRANO_PGLOG)\n");
                        continue;
                    }
                    QThread::msleep(300); // the server writes its log asynchronously
                    const QStringList statements = loggedStatements(cluster.log, logFrom, pid);
                    int prepares = 0, executes = 0, plain = 0;
                    for (const QString& s : statements) {
                        if (s.startsWith("PREPARE"))
                            ++prepares;
                        else if (s.startsWith("EXECUTE"))
                            ++executes;
                        else if (!s.startsWith("DEALLOCATE"))
                            ++plain;
                    }
                    std::printf("  statements sent: %lld (%.2f per line: %d plain selects, %d "
                                "PREPARE/EXECUTE/DEALLOCATE triples)\n",
                                static_cast<long long>(statements.size()),
                                double(statements.size()) / kLines, plain, executes);
                    (void)prepares;
                    const QString script =
                        QDir(oldCwd).filePath(QStringLiteral("bench_checks_%1.sql").arg(id));
                    QFile out(script);
                    out.open(QIODevice::WriteOnly);
                    QTextStream ts(&out);
                    ts << "BEGIN;\n";
                    for (const QString& s : statements)
                        ts << s << ";\n";
                    ts << "ROLLBACK;\n";
                    out.close();
                    QFile empty(QDir(oldCwd).filePath("bench_checks_empty.sql"));
                    empty.open(QIODevice::WriteOnly);
                    empty.write("SELECT 1;\n");
                    empty.close();
                    QList<double> psql, connect;
                    for (int r = 0; r < 3; ++r) {
                        psql << replay(cluster, db, script);
                        connect << replay(cluster, db, empty.fileName());
                    }
                    std::sort(psql.begin(), psql.end());
                    std::sort(connect.begin(), connect.end());
                    std::sort(ms.begin(), ms.end());
                    std::sort(local.begin(), local.end());
                    const double replayMs = psql[1] - connect[1];
                    const double serverPart = ms[ms.size() / 2] - local[1];
                    std::printf(
                        "  psql -f replay of the same statements: %.1f ms (%.1f ms with psql's own "
                        "start of %.1f ms)\n  program / psql = %.2f; without the local qTotali "
                        "(%.1f ms) = %.2f\n",
                        replayMs, psql[1], connect[1], ms[ms.size() / 2] / replayMs, serverPart,
                        serverPart / replayMs);
                    std::printf("  replayed log: %s (from the server log %s)\n", qPrintable(script),
                                qPrintable(cluster.log));
                }
            }
            dm.acCorval.setObserver({});
        }
        w.closeYear(); // before its relay goes
    }
    if (!dialogs.clean())
        die(dialogs.problems());
    return 0;
}
