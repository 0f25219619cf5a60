// The payment and collection runs of a payroll group of 2,000 lines (2,000 employees, 20
// commitments of 100 lines each, half with withholdings), on the stand-in server: once without
// "Multiplo" (2,000 orders) and once with it (20 orders of 100 details). For each: the time of
// the whole run (answered Yes: both commits included), the accounting statements and the round
// trips per line (counted by the session's observer), the peak resident memory of the process,
// the ratio to psql replaying the texts the session sent in one transaction on a copy of the
// same database, and the ratio to the same run with one statement per round trip (the session's
// batching switched off, as the runs were before writes travelled together and reads were
// gathered), measured in the same invocation.
//
// Latency: each figure is taken once per added round-trip time given on the command line in
// milliseconds (default "0 5"); 0 talks to the server over loopback, any other value goes
// through a relay of the benchmark's own (LatencyRelay.h) that holds every chunk back half of it
// each way. "--only-payments" runs the payment run without Multiplo alone; "--no-before" skips
// the runs with one statement per round trip.
//
// Starts its own throwaway cluster (scripts/test-server.sh) and removes it at the end.

#include "LatencyRelay.h"
#include "PayrollGroup.h"
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "db/Session.h"
#include "main/MainModel.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"
#include "orders/GenerazioneOrdini.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <sys/resource.h>

namespace
{

using bench::kPayrollLines;
constexpr int kLines = kPayrollLines;
const QString kScripts = QStringLiteral(VELBRANO_SOURCE_DIR "/scripts");

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "bench_runs: %s\n", qPrintable(why));
    std::exit(1);
}

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Cluster {
    QString state = QDir::temp().filePath(
        QStringLiteral("velbrano-bench-runs-%1.env").arg(QCoreApplication::applicationPid()));
    int port = 0;
    void start()
    {
        if (QProcess::execute(kScripts + "/test-server.sh", {"start", state}) != 0)
            die("the cluster did not start");
        qputenv("VELBRANO_TEST_PGSTATE", state.toUtf8());
        port = TestServer::port();
    }
    ~Cluster() { QProcess::execute(kScripts + "/test-server.sh", {"stop", state}); }
};

struct Figures {
    double runMs = 0;
    double cpuMs = 0; // the program's own processor time during the run
    double replayMs = 0;
    int statements = 0;
    int roundTrips = 0;
    int orders = 0;
};

// A payroll group of 2,000 lines (PayrollGroup.h): expense ("U", payment orders) or revenue ("E",
// collection orders), with or without Multiplo, in a workspace of its own on a copy of `tplDb`.
Figures scenario(const QString& tplDb, int port, bool revenue, bool multiplo, int rttMs,
                 bool batching)
{
    const QString orders = revenue ? QStringLiteral("cfreversali") : QStringLiteral("cfmandati");
    Figures f;
    // The relay outlives the workspace's session.
    std::unique_ptr<bench::LatencyRelay> relay;
    if (rttMs > 0)
        relay = std::make_unique<bench::LatencyRelay>(port, std::chrono::microseconds(rttMs * 500));
    // The run on one copy of the database, the replay on another.
    Workspace w;
    w.useServer(tplDb);
    w.setClock(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    TdTabelle& dm =
        w.connect(QStringLiteral("CORVAL000000"),
                  relay ? QStringLiteral("127.0.0.1:%1").arg(relay->port()) : QString());
    dm.acCorval.setBatching(batching);
    {
        ScriptedDialogs d;
        w.openYear("2024");
    }
    MainModel& main = w.main();
    main.DataScadenza = "27/03/2024";
    bench::payrollGroup(w, revenue, multiplo);
    w.select(1);

    // What the session sends during the run: one text per round trip.
    QStringList log;
    int roundTrips = 0;
    dm.acCorval.setObserver([&](const QString& s) {
        ++roundTrips;
        if (s != QLatin1String("BEGIN") && s != QLatin1String("COMMIT") &&
            s != QLatin1String("ROLLBACK"))
            log << s;
    });
    int statements = 0;
    {
        ScriptedDialogs d;
        d.expectMessage(Contains("Elaborazione terminata."), DialogResult::Yes);
        DataSet qTemp("qTemp", &dm.acCorval);
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        t.start();
        if (revenue) {
            RunReversali r(main, dm, qTemp);
            r.esegui();
            statements = r.statementsSent();
        } else {
            RunMandati r(main, dm, qTemp);
            r.esegui();
            statements = r.statementsSent();
        }
        f.runMs = t.nsecsElapsed() / 1e6;
        f.cpuMs = cpuMs() - cpu0;
        if (!d.clean())
            die(d.problems());
    }
    dm.acCorval.setObserver({});
    f.statements = statements;
    f.roundTrips = roundTrips;
    f.orders = w.serverValue("SELECT COUNT(*) FROM corval000000." + orders).toInt();
    const int manRev =
        w.localValue("SELECT COUNT(*) FROM Dettagli WHERE ManRev IS NOT NULL").toInt();
    // A collection run records its order on every line, a payment run on the line opening it.
    if (revenue ? manRev != kLines : manRev != f.orders)
        die(QStringLiteral("%1 lines record an order, %2 orders").arg(manRev).arg(f.orders));

    // The same statements replayed by psql in one transaction on an untouched copy.
    Workspace replay(Workspace::YearTemplate::None);
    const QString replayDb = replay.useServer(tplDb);
    const QString file = w.filePath(
        QStringLiteral("replay-%1%2.sql").arg(revenue ? "e" : "u", multiplo ? "-m" : ""));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        for (const QString& s : log)
            out.write((s + ";\n").toUtf8());
    }
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", "CORVAL000000");
    psql.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    psql.start("psql",
               {"-X", "-q", "-1", "-v", "ON_ERROR_STOP=1", "-o", "/dev/null", "-h", "127.0.0.1",
                "-p", QString::number(port), "-U", "corval000000", "-d", replayDb, "-f", file});
    psql.waitForFinished(600000);
    f.replayMs = t.nsecsElapsed() / 1e6;
    if (psql.exitCode() != 0)
        die("replay failed: " + QString::fromUtf8(psql.readAllStandardError()));
    if (replay.serverValue("SELECT COUNT(*) FROM corval000000." + orders).toInt() != f.orders)
        die("the replay did not write the same orders");
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Cluster cluster;
    cluster.start();
    // The accounting rows every scenario starts from, in a database each one copies.
    Workspace base(Workspace::YearTemplate::None);
    const QString tpl = base.useServer("tpl_empty", {"bench-payroll", "bench-payroll-revenue"});
    // Disconnect the superuser from the template so that it can be copied.
    QSqlDatabase::removeDatabase("test-super-" + tpl);

    QList<int> latencies;
    bool onlyPayments = false;
    bool withBefore = true;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--only-payments") == 0)
            onlyPayments = true;
        else if (qstrcmp(argv[i], "--no-before") == 0)
            withBefore = false;
        else
            latencies << QString::fromLocal8Bit(argv[i]).toInt();
    }
    if (latencies.isEmpty())
        latencies = {0, 5};

    std::printf("runs of %d lines, stand-in server on 127.0.0.1:%d\n", kLines, cluster.port);
    for (int rtt : latencies) {
        std::printf("added round trip %d ms%s\n", rtt,
                    rtt ? " (relay, half each way)" : " (loopback)");
        for (bool revenue : {false, true}) {
            for (bool multiplo : {false, true}) {
                if (onlyPayments && (revenue || multiplo))
                    continue;
                const char* kind = revenue ? "collections" : "payments";
                const char* how = multiplo ? "with Multiplo" : "without Multiplo";
                auto show = [&](const char* mode, const Figures& f, double ratio) {
                    std::printf("  %-11s %-16s %-6s %5d orders  run %8.1f ms  %6.2f "
                                "statements/line  %6.3f round trips/line  replay %8.1f ms  "
                                "run/replay %.2f  now/before %s  program cpu %7.1f ms  peak %ld "
                                "kB\n",
                                kind, how, mode, f.orders, f.runMs, double(f.statements) / kLines,
                                double(f.roundTrips) / kLines, f.replayMs, f.runMs / f.replayMs,
                                ratio > 0 ? qPrintable(QString::number(ratio, 'f', 3)) : "-",
                                f.cpuMs, peakKb());
                };
                Figures old;
                if (withBefore) {
                    old = scenario(tpl, cluster.port, revenue, multiplo, rtt, false);
                    show("before", old, 0);
                }
                const Figures f = scenario(tpl, cluster.port, revenue, multiplo, rtt, true);
                show("now", f, withBefore ? f.runMs / old.runMs : 0);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
