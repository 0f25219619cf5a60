// The group summary report of a group of 2,000 lines: reading the lines through qReport, laying
// out the pages, writing the PDF, and saving and loading the prepared report file; then the
// whole command as the batch entry point runs it (open, lay out, PDF). Two groups of the same
// lines: one whose budget code changes from line to line (a section, its footers and a header
// for nearly every line: the most pages), and one with one budget code per chapter (40
// chapters of 50 lines, as groups usually are).
// Prints the median, the fastest and the slowest of several runs, in milliseconds, the sizes of
// the files and the peak resident memory of the process.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_report

#include "Workspace.h"
#include "YearFiles.h"
#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "main/GroupLinesQuery.h"
#include "report/GroupSummary.h"
#include "report/GroupSummaryReport.h"
#include "report/ReportPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace
{

constexpr int kLines = 2000;
constexpr int kRuns = 5;

double timed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

void report(const char* what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.1f ms   min %8.1f   max %8.1f   (%lld runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), static_cast<long long>(ms.size()));
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Workspace w(Workspace::YearTemplate::None); // a temporary folder for the files
    const QString file = w.filePath(QStringLiteral("db2017.mdb"));
    YearFiles::createFromScript(file,
                                QStringLiteral(VELBRANO_SOURCE_DIR "/schema/local/template.sql"));
    LocalConnection c;
    c.setDataSource(file);
    c.open();
    c.execute(QStringLiteral("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) "
                             "VALUES (1, 'Stipendi', 'U', 'MESE DI GENNAIO 2017')"));
    YearFiles::insertLines(c, 1, kLines);
    // The same lines in group 2, with the budget code of their chapter.
    c.execute(QStringLiteral("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) "
                             "VALUES (2, 'Stipendi', 'U', 'MESE DI FEBBRAIO 2017')"));
    c.execute(QStringLiteral(
        "INSERT INTO Dettagli (IdGruppo, Progr, Intervento, IdCap, Cap, Art, ImpAcc, "
        "AnnoImp, Importo, Ritenute, RagSoc, Descrizione) "
        "SELECT 2, Progr, '10' || (IdCap - 3000), IdCap, Cap, Art, ImpAcc, AnnoImp, "
        "Importo, Ritenute, RagSoc, Descrizione FROM Dettagli WHERE IdGruppo = 1"));
    const long startKb = peakKb();

    const QString pdf = w.filePath(QStringLiteral("report.pdf"));
    const QString vrp = w.filePath(QStringLiteral("report.vrp"));
    for (int group : {1, 2}) {
        auto q = GroupLinesQuery::create(&c);
        q->setParam(QStringLiteral("Id"), group);
        QList<double> open, layout, write, save, load, whole;
        PreparedReport rep;
        for (int i = 0; i < kRuns; ++i) {
            q->close();
            open << timed([&] { q->open(); });
            layout << timed([&] { rep = GroupSummaryReport::build(*q); });
            write << timed([&] { ReportPainter::writePdf(rep, pdf); });
            save << timed([&] { rep.save(vrp); });
            load << timed([&] { PreparedReport::load(vrp); });
            q->close();
            whole << timed([&] {
                q->open();
                exportGroupSummaryPdf(*q, pdf);
            });
        }
        std::printf("\nGroup summary report, %d lines, %s: %d pages\n", kLines,
                    group == 1 ? "a budget code section for nearly every line"
                               : "40 chapters of 50 lines, one budget code each",
                    rep.pageCount());
        report("open qReport (read the lines)", open);
        report("lay out the pages", layout);
        report("write the PDF", write);
        report("save the report file (.vrp)", save);
        report("load the report file (.vrp)", load);
        report("whole: open, lay out, PDF", whole);
        std::printf("PDF %lld bytes, report file %lld bytes\n",
                    static_cast<long long>(QFileInfo(pdf).size()),
                    static_cast<long long>(QFileInfo(vrp).size()));
    }
    std::printf("\npeak resident memory %ld kB (%ld kB before the reports)\n", peakKb(), startKb);
    return 0;
}
