// The group update from the personnel system on a payroll of 2,000 employees: all eleven steps
// over a year file of 5,000 lines (3,419 of them in linked groups: 2,000 net pay lines, 1,000
// bonus lines, 200 tax-return lines, 100 contribution lines, 100 adjustment lines and a few of
// each total), with a description stamped, against the stand-in server over loopback.
//
// Prints the time of the update (median, fastest, slowest of several runs, each on a fresh copy
// of the year file), the time psql takes to run the eleven personnel queries alone in one
// session (its own start subtracted), and the ratio of the two.
//
// The server: VELBRANO_PGPORT of a running cluster (its superuser reachable from loopback
// without password), or, without it, a throwaway cluster started here with scripts/pg-cluster.sh
// and removed at the end.
//
//   ./bench_pelmar            (from the build folder)

#include "BenchCluster.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "payroll/PelmarStatements.h"
#include "payroll/PelmarUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kEmployees = 2000;
constexpr int kYearLines = 5000;
constexpr int kRuns = 5;

using bench::Cluster;
using bench::die;
using bench::kScripts;
using bench::run;

// The personnel side is the fixture bench-pelmar: payroll run 10 of 2024 for 2,000 employees
// (relationship k, employee number 10000 + k).

// The year file: the linked groups with their keys, the rest in ordinary groups.
void fillYear(LocalConnection& c)
{
    c.execute(
        "INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione, PelCod) VALUES "
        "(1, 'Contributi', 'U', '', 1), (2, 'Cessioni', 'U', '', 2), (3, 'Irpef', 'U', '', 3), "
        "(4, 'Irpef', 'E', '', 3), (5, 'Netto', 'U', '', 4), (6, 'Trattenute', 'E', '', 5), "
        "(7, '730', 'U', '', 6), (8, 'Bonus', 'U', '', 7), (9, 'Conguagli', 'U', '', 8), "
        "(10, 'Conguagli', 'E', '', 8), (11, 'Recupero bonus', 'E', '', 9), "
        "(12, 'Utenze', 'U', '', NULL), (13, 'Servizi', 'U', '', NULL)");
    c.beginTransaction();
    int lines = 0;
    auto line = [&](int g, int p, const QVariantMap& v) {
        QStringList cols{"IdGruppo", "Progr", "Importo"}, marks{":g", ":p", "10000"};
        QVector<QPair<QString, QVariant>> params{{"g", g}, {"p", p}};
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            cols << it.key();
            marks << ":" + it.key();
            params.append({it.key(), it.value()});
        }
        c.execute("INSERT INTO Dettagli (" + cols.join(", ") + ") VALUES (" + marks.join(", ") +
                      ")",
                  params);
        ++lines;
    };
    int p = 0;
    for (int cdc = 1; cdc <= 20; ++cdc)
        for (int contrib = 1; contrib <= 5; ++contrib)
            line(1, ++p, {{"IdrCdc", cdc}, {"IdrContrib", contrib}});
    for (int voce : {20001, 20002, 20010, 20020})
        line(2, voce, {{"CodVoce", voce}});
    for (const char* t : {"N", "R", "C", "S"}) {
        line(3, lines, {{"CodIrpef", t}});
        line(4, lines, {{"CodIrpef", t}});
    }
    for (int k = 1; k <= kEmployees; ++k)
        line(5, k, {{"IdCredDeb", 10000 + k}, {"Ritenute", 1000}});
    for (int contrib = 1; contrib <= 5; ++contrib)
        line(6, contrib, {{"IdrContrib", contrib}});
    for (int k = 1; k <= 200; ++k)
        line(7, k, {{"IdCredDeb", 10000 + k * 10 - 9}, {"CodVoce", 15005}});
    for (int k = 1; k <= 1000; ++k)
        line(8, k, {{"IdCredDeb", 10000 + k * 2}});
    for (int k = 1; k <= 100; ++k)
        line(9, k, {{"IdCredDeb", 10000 + k * 20}});
    line(10, 1, {{"CodIrpef", "N"}});
    line(11, 1, {});
    for (int k = 1; lines < kYearLines; ++k)
        line(12 + k % 2, k, {{"IdCredDeb", 10000 + k % kEmployees}, {"CodVoce", 20001}});
    c.commit();
}

double psqlRun(const Cluster& cl, const QString& db, const QString& script)
{
    QElapsedTimer t;
    t.start();
    run("psql",
        {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", QString::number(cl.port),
         "-U", "pelmar", "-d", db, "-o", "/dev/null", "-f", script},
        {"PGPASSWORD=PELMAR"});
    return t.nsecsElapsed() / 1e6;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Cluster cluster;
    cluster.start(QStringLiteral("bench_pelmar_tpl"));
    const QString oldCwd = QDir::currentPath(); // where the queries' script is left
    Workspace w;
    const QString db = w.useServer("bench_pelmar_tpl", {"bench-pelmar"});
    // The workspace's template year file gets the lines; every run starts from a copy of it.
    const QString yearTemplate = w.filePath("dbVelbrano.mdb");
    const QString year = w.filePath("db2024.mdb");
    QFile::setPermissions(yearTemplate, QFile::ReadOwner | QFile::WriteOwner);
    {
        LocalConnection c("fill");
        c.setDataSource(yearTemplate);
        c.open();
        fillYear(c);
        c.close();
    }

    QList<double> ms;
    QList<PelmarUpdate::StepCount> counts;
    for (int r = 0; r < kRuns; ++r) {
        QFile::remove(year);
        if (!QFile::copy(yearTemplate, year))
            die("no year file");
        TdTabelle& dm = w.connect();
        if (!dm.ApriPelmar(TestServer::serverText()))
            die("the personnel session did not open");
        dm.acAccess.setDataSource(year);
        dm.acAccess.open();
        {
            PelmarUpdate update(dm.acAccess, dm.acPel);
            QElapsedTimer t;
            t.start();
            counts = update.run("2024", 10, "MESE DI GENNAIO 2024");
            ms << t.nsecsElapsed() / 1e6;
        }
        w.closeYear(); // the year file is replaced by the next run
    }
    int lines = 0;
    for (const auto& c : counts)
        lines += c.lines;
    std::printf("Personnel update, %d employees, year file of %d lines (%d refreshed), %d runs\n",
                kEmployees, kYearLines, lines, kRuns);
    std::printf("%s\n", qPrintable(PelmarUpdate::closingMessage(counts)));
    QList<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  update (eleven steps):     median %8.1f ms   min %8.1f   max %8.1f\n",
                median(ms), sorted.front(), sorted.back());

    // The eleven personnel queries alone, in one psql session.
    const QString script = QDir(oldCwd).filePath("bench_pelmar_queries.sql");
    {
        QFile out(script);
        out.open(QIODevice::WriteOnly);
        QTextStream ts(&out);
        for (const PelmarUpdate::Step& s : PelmarUpdate::steps())
            ts << PelmarStatements::withPlaceholders(s.personnelText(), "2024", 10) << ";\n";
    }
    const QString empty = QDir(oldCwd).filePath("bench_pelmar_empty.sql");
    {
        QFile out(empty);
        out.open(QIODevice::WriteOnly);
        out.write("SELECT 1;\n");
    }
    QList<double> psql, start;
    for (int r = 0; r < kRuns; ++r) {
        psql << psqlRun(cluster, db, script);
        start << psqlRun(cluster, db, empty);
    }
    const double queries = median(psql) - median(start);
    std::printf("  psql -f of the eleven queries: %.1f ms (%.1f ms with psql's own start of %.1f "
                "ms)\n  update / queries alone = %.2f\n",
                queries, median(psql), median(start), median(ms) / queries);
    QFile::remove(empty);
    return 0;
}
