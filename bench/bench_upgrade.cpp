// Opening a year file of an old layout holding 20,000 lines: the first open upgrades it to the
// current layout (twelve steps of new columns and tables, Dettagli rebuilt four times to drop the
// old defaults, the fund flags set); the second open of the same file only probes.
// Then the two parts that depend on the number of lines: one probe (its whole result is read)
// and one rebuild of Dettagli.
// Prints the median, the fastest and the slowest of several runs, in milliseconds.

#include "Workspace.h"
#include "YearFiles.h"
#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "localdb/AggiornaStruttura.h"
#include "localdb/TableRebuild.h"
#include "localdb/YearFileCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kLines = 20000;
constexpr int kRuns = 7;

// Open the file and upgrade it, as opening a year does; milliseconds.
double openAndUpgrade(const QString& file, QList<int>* steps = nullptr)
{
    QElapsedTimer t;
    t.start();
    LocalConnection c;
    c.setDataSource(file);
    c.open();
    DataSet q(QStringLiteral("qAggiorna"), &c);
    AggiornaStruttura a(c, q);
    a.run();
    c.close();
    if (steps)
        *steps = a.stepsApplied();
    return t.nsecsElapsed() / 1e6;
}

void report(const char* what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.1f ms   min %8.1f   max %8.1f   (%lld runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), static_cast<long long>(ms.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Workspace w(Workspace::YearTemplate::None); // a temporary folder for the files
    const QString master = w.filePath(QStringLiteral("old.mdb"));
    const QString work = w.filePath(QStringLiteral("db2017.mdb"));

    QElapsedTimer t;
    t.start();
    YearFiles::createFromScript(master, YearFiles::fixture(QStringLiteral("old-template.sql")));
    const double created = t.nsecsElapsed() / 1e6;
    double inserted = 0;
    {
        LocalConnection c;
        c.setDataSource(master);
        c.open();
        YearFiles::insertGroup(c, 10, QStringLiteral("Stipendi"), QStringLiteral("U"));
        t.restart();
        YearFiles::insertLines(c, 10, kLines - 4); // the fixture holds 4 lines
        inserted = t.nsecsElapsed() / 1e6;
        c.close();
    }
    std::printf("old-layout file: made from its script in %.1f ms, %d lines added in %.1f ms "
                "(one transaction), %.1f MB\n",
                created, kLines - 4, inserted, QFile(master).size() / 1048576.0);

    QList<double> first, second;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(work);
        QFile::copy(master, work);
        QList<int> steps;
        first << openAndUpgrade(work, &steps);
        if (steps.size() != 12) {
            std::fprintf(stderr, "unexpected: %lld steps applied\n",
                         static_cast<long long>(steps.size()));
            return 1;
        }
        second << openAndUpgrade(work, &steps);
        if (!steps.isEmpty()) {
            std::fprintf(stderr, "unexpected: the second open changed the layout\n");
            return 1;
        }
    }
    report("first open (old layout upgraded)", first);
    report("second open (probes only)", second);

    // The checks that the file is a year file, made on every open before the upgrade: the
    // header, the engine's integrity check, the layout and the stored amounts.
    QList<double> checks;
    for (int run = 0; run < kRuns; ++run) {
        LocalConnection c;
        c.setDataSource(work);
        t.restart();
        YearFileCheck::beforeOpen(work);
        c.open();
        YearFileCheck::afterOpen(c);
        checks << t.nsecsElapsed() / 1e6;
        c.close();
    }
    report("  year-file checks (header, integrity, layout)", checks);

    // The parts: a probe over every line, and one rebuild dropping one default.
    QList<double> probe, rebuild;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(work);
        QFile::copy(master, work);
        LocalConnection c;
        c.setDataSource(work);
        c.open();
        DataSet q(QStringLiteral("qAggiorna"), &c);
        q.setSql({QStringLiteral("SELECT"), QStringLiteral("  Importo"), QStringLiteral("FROM"),
                  QStringLiteral("  Dettagli")});
        t.restart();
        q.open();
        probe << t.nsecsElapsed() / 1e6;
        if (q.recordCount() != kLines) {
            std::fprintf(stderr, "unexpected: %d lines read\n", q.recordCount());
            return 1;
        }
        q.close();
        t.restart();
        TableRebuild::dropColumnDefault(c, QStringLiteral("Dettagli"), QStringLiteral("Importo"));
        rebuild << t.nsecsElapsed() / 1e6;
    }
    report("  one probe reading every line", probe);
    report("  one rebuild of Dettagli (one default dropped)", rebuild);

    QList<double> tpl;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(work);
        QFile::copy(YearFiles::builtTemplate(), work);
        QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        tpl << openAndUpgrade(work);
    }
    report("open of a new year copied from the template", tpl);
    return 0;
}
