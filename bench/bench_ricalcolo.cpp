// The chapter recalculation (RicalcolaIdCap) of a year of 5,000 lines in 20 groups against the
// stand-in server over loopback: 250 chapters of 2024 used by the lines (20 lines a chapter, a
// tenth of them fund-covered), every line's identifier out of date before each run, so every
// line is saved and listed in the summary file.
//
// Prints the time of a run (median, fastest, slowest), and the statements the run sent to the
// accounting session per line (read from the server's statement log) beside the number of
// distinct chapter keys.
//
// The server: VELBRANO_PGPORT of a running cluster (its superuser reachable from loopback
// without password, its log file named by VELBRANO_PGLOG), or, without it, a throwaway cluster
// started here with scripts/pg-cluster.sh and removed at the end.
//
//   ./bench_ricalcolo         (from the build folder; LANG need not be set)

#include "BenchCluster.h"
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/LocalConnection.h"
#include "main/MainModel.h"
#include "payroll/Manutenzione.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kGroups = 20;
constexpr int kLinesPerGroup = 250;
constexpr int kLines = kGroups * kLinesPerGroup;
constexpr int kChapters = 250;
constexpr int kRuns = 5;

using bench::Cluster;
using bench::die;
using bench::kScripts;
using bench::run;

// The year's lines on chapters 1..250 of the fixture bench-ricalcolo, chapter g fund-covered
// when g is a multiple of 10.
void fillYear(LocalConnection& c)
{
    c.beginTransaction();
    for (int g = 1; g <= kGroups; ++g) {
        c.execute("INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (:id, :n, 'U')",
                  {{"id", g}, {"n", QStringLiteral("Gruppo %1").arg(g)}});
        for (int p = 1; p <= kLinesPerGroup; ++p) {
            const int chapter = ((g - 1) * kLinesPerGroup + p - 1) % kChapters + 1;
            c.execute("INSERT INTO Dettagli (IdGruppo, Progr, Intervento, Cap, Art, IdCap, "
                      "RagSoc, FlCop) VALUES (:g, :p, '1010203', :cap, 1, 0, :r, :f)",
                      {{"g", g},
                       {"p", p},
                       {"cap", 1000 + chapter * 10},
                       {"r", QStringLiteral("CREDITORE %1").arg(p)},
                       {"f", chapter % 10 == 0 ? "S" : "N"}});
        }
    }
    c.commit();
}

// Lines out of date again: another identifier, no codes.
void outdate(LocalConnection& c)
{
    c.execute("UPDATE Dettagli SET IdCap = IdCap + 100000, UEB118 = NULL, IDDESPFIN = NULL, "
              "DESCRPFIN = NULL");
}

// The statements of session `pid` logged after byte `from` of the server log.
int loggedStatements(const QString& log, qint64 from, const QString& pid)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        die("cannot read the server log " + log);
    f.seek(from);
    static const QRegularExpression head(QStringLiteral("^\\S+ \\S+ \\S+ \\[(\\d+)\\] LOG:  "
                                                        "statement: "));
    int n = 0;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const auto m = head.match(l);
        if (m.hasMatch() && m.captured(1) == pid)
            ++n;
    }
    return n;
}

void print(const char* what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.1f ms   min %8.1f   max %8.1f   (%lld runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), static_cast<long long>(ms.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Cluster cluster;
    cluster.start(QStringLiteral("bench_ricalcolo_tpl"));
    Workspace w;
    const QString db = w.useServer("bench_ricalcolo_tpl", {"bench-ricalcolo"});
    const bool logging = !cluster.log.isEmpty();
    if (logging) {
        w.serverExec("ALTER ROLE corval000000 IN DATABASE " + db + " SET log_statement = 'all'");
        if (cluster.own) {
            TestServer::superExec("postgres", "ALTER SYSTEM SET log_line_prefix = '%m [%p] '");
            TestServer::superExec("postgres", "SELECT pg_reload_conf()");
        }
    }

    ScriptedDialogs dialogs;
    w.openYear("2024");
    TdTabelle& dm = w.dm();
    fillYear(dm.acAccess);
    w.select(1);
    Manutenzione tools(w.main());
    const QString pid = dm.acCorval.scalar("SELECT pg_backend_pid()").toString();

    std::printf("RicalcolaIdCap, %d lines in %d groups on %d chapters, server on "
                "127.0.0.1:%d\n",
                kLines, kGroups, kChapters, cluster.port);
    QList<double> ms;
    qint64 logFrom = 0;
    for (int r = 0; r < kRuns; ++r) {
        outdate(dm.acAccess);
        if (r == kRuns - 1 && logging)
            logFrom = QFileInfo(cluster.log).size();
        dialogs.expectShowMessage(Equals("Ricalcolo terminato."));
        QElapsedTimer t;
        t.start();
        const Manutenzione::Esito e = tools.RicalcolaIdCap();
        ms << t.nsecsElapsed() / 1e6;
        if (e.corrette != kLines || e.nonRiallineate != 0)
            die(QStringLiteral("%1 lines realigned, %2 not").arg(e.corrette).arg(e.nonRiallineate));
    }
    print("whole run", ms);
    if (dm.acAccess
            .scalar("SELECT COUNT(*) FROM Dettagli WHERE IdCap < 1000 AND "
                    "DESCRPFIN = 'ENERGIA ELETTRICA'")
            .toInt() != kLines)
        die("the lines were not all saved");
    std::printf("  summary file: %lld bytes\n",
                static_cast<long long>(QFileInfo(Manutenzione::fileRiepilogo()).size()));

    if (logging) {
        QThread::msleep(300); // the server writes its log asynchronously
        const int statements = loggedStatements(cluster.log, logFrom, pid);
        std::printf("  statements to the accounting session: %d (%.3f per line; %d distinct "
                    "chapter keys)\n",
                    statements, double(statements) / kLines, kChapters);
    } else {
        std::printf("  (no server log: statements not counted; set VELBRANO_PGLOG)\n");
    }

    if (!dialogs.clean())
        die(dialogs.problems());
    return 0;
}
