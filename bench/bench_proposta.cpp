// What comes before the "Si" of a payment run, on a payroll group of 2,000 lines without
// "Multiplo" (2,000 creditors, 2,000 orders) on the stand-in server over loopback:
//  - the run with the program's progress window (shown after half a second, repainted at most
//    ten times a second) against the same run with no window, alternated, medians and ratios of
//    the elapsed time and of the program's own processor time;
//  - the payment-data check of the group (the exception list; the IBANs of this payroll fail
//    their check digits, so every line is listed): its time, its round trips to the server
//    (counted in the server's statement log) and its share of the run's time;
//  - the proposal of the final question: its rows, and the time to lay out its printed form.
//
// Starts its own throwaway cluster (or uses VELBRANO_PGPORT) and removes it at the end. Runs
// offscreen when no display is set.

#include "BenchCluster.h"
#include "PayrollGroup.h"
#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "main/MainModel.h"
#include "orders/DatiPagamento.h"
#include "orders/GeneraMandati.h"
#include "report/TableReport.h"
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <sys/resource.h>

using bench::Cluster;
using bench::die;

namespace
{

constexpr int kLines = bench::kPayrollLines;
constexpr int kRepeats = 5;

// Answers "Si" to the final question and keeps the proposal it showed; the progress window is
// the program's own (with `window`) or none.
class BenchDialogs : public ScriptedDialogs
{
public:
    bool window = false;
    DialogTable proposta;
    QString domanda;
    DialogResult messageTable(const QString& text, const DialogTable& table, MsgType type,
                              DialogButtons buttons) override
    {
        proposta = table;
        domanda = text;
        return ScriptedDialogs::messageTable(text, table, type, buttons);
    }
    std::unique_ptr<Progress> progress(const QString& caption, qint64 total) override
    {
        if (!window)
            return Dialogs::progress(caption, total);
        struct Window : Progress {
            ProgressWindow w;
            Window(const QString& c, qint64 t) : w(c, t) {}
            bool step(qint64 n) override { return w.step(n); }
        };
        return std::make_unique<Window>(caption, total);
    }
};

// A workspace on a fresh copy of the accounting database, with the 2,000-line payment group
// (PayrollGroup.h) in its year, opened and chosen.
struct Stand {
    Workspace w;
    TdTabelle& dm;
    MainModel& main;

    explicit Stand(const QString& tpl) : dm(open(w, tpl)), main(w.main())
    {
        main.DataScadenza = "27/03/2024";
        bench::payrollGroup(w, false, false);
        w.select(1);
    }
    static TdTabelle& open(Workspace& w, const QString& tpl)
    {
        w.useServer(tpl);
        ScriptedDialogs d;
        w.openYear("2024");
        return w.dm();
    }
};

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Statements the server logged since `from` (bytes into the log).
int loggedStatements(const QString& log, qint64 from)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    f.seek(from);
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains("LOG:  statement: ") || line.contains("LOG:  execute "))
            ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString tpl = QStringLiteral("bench_proposta_tpl");
    Cluster cluster;
    cluster.start(tpl);
    // The payroll's accounting rows go into the bench's template, which every run copies.
    TestServer::superExec(tpl, Workspace::fixtureSql("bench-payroll"));
    QSqlDatabase::removeDatabase("test-super-" + tpl);
    // The date of the whole benchmark; the runs' workspaces live inside this one.
    Workspace outer(Workspace::YearTemplate::None);
    outer.setClock(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));

    std::printf("payment run of %d lines without Multiplo, stand-in server on 127.0.0.1:%d\n",
                kLines, cluster.port);
    QList<double> without, with, checks, cpuWithout, cpuWith;
    DialogTable proposta;
    int orders = 0;
    for (int i = 0; i < kRepeats; ++i) {
        for (bool window : {false, true}) {
            Stand s(tpl);
            BenchDialogs d;
            d.window = window;
            d.expectMessage(Contains("Elaborazione terminata."), DialogResult::Yes);
            DataSet qTemp("qTemp", &s.dm.acCorval);
            QElapsedTimer t;
            const double cpu0 = cpuMs();
            t.start();
            GeneraMandati(s.main, s.dm, qTemp);
            (window ? with : without) << t.nsecsElapsed() / 1e6;
            (window ? cpuWith : cpuWithout) << cpuMs() - cpu0;
            if (!d.clean())
                die(d.problems());
            proposta = d.proposta;
            orders =
                s.w.serverValue("SELECT COUNT(*) FROM corval000000.cfmandati WHERE eser = 2024")
                    .toInt();
            std::printf("  run %d %-18s %8.1f ms  program cpu %8.1f ms\n", i + 1,
                        window ? "progress window" : "no window", (window ? with : without).last(),
                        (window ? cpuWith : cpuWithout).last());
            std::fflush(stdout);
        }
    }
    const double base = median(without);
    std::printf("run, no window        median %8.1f ms\n", base);
    std::printf("run, progress window  median %8.1f ms  ratio %.3f\n", median(with),
                median(with) / base);
    std::printf("program cpu           median %8.1f ms without, %8.1f ms with the window  ratio "
                "%.3f\n",
                median(cpuWithout), median(cpuWith), median(cpuWith) / median(cpuWithout));

    // The payment-data check on the same group, its statements counted in the server's log.
    int roundTrips = -1;
    int problems = 0;
    {
        const bool logging = !cluster.log.isEmpty();
        // Sessions opened from now on log every statement (the runs are over).
        if (logging)
            TestServer::superExec("postgres", "ALTER ROLE corval000000 SET log_statement = 'all'");
        Stand s(tpl);
        for (int i = 0; i < kRepeats + 2; ++i) {
            const qint64 from = logging ? QFileInfo(cluster.log).size() : 0;
            QElapsedTimer t;
            t.start();
            const QList<ProblemaPagamento> p =
                DatiPagamento::verifica(s.dm.acAccess, s.dm.acCorval, 1);
            checks << t.nsecsElapsed() / 1e6;
            if (logging && i == 0) {
                QThread::msleep(300); // the server writes its log on its own time
                roundTrips = loggedStatements(cluster.log, from);
            }
            problems = int(p.size());
        }
        if (logging)
            TestServer::superExec("postgres", "ALTER ROLE corval000000 RESET log_statement");
    }
    std::printf("payment-data check     median %8.1f ms  %s round trips for %d creditors  "
                "share of the run %.1f%%  (%d problems listed)\n",
                median(checks),
                roundTrips < 0 ? "(log not available)" : qPrintable(QString::number(roundTrips)),
                kLines, 100.0 * median(checks) / base, problems);

    QElapsedTimer t;
    t.start();
    const PreparedReport printed = TableReport::build(QStringLiteral("Confermi?"), proposta);
    std::printf("proposal               %d rows (%d orders written)  printed form %d pages in "
                "%.1f ms\n",
                int(proposta.rows.size()), orders, printed.pageCount(), t.nsecsElapsed() / 1e6);
    return 0;
}
