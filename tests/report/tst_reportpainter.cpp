// Drawing prepared pages on devices: PDF export with progress and cancel, printing a page range,
// printing on paper other than the report's (scaled to fit). The printer prints to a PDF file,
// read back with poppler.

#include "ReportFixture.h"
#include "report/BandEngine.h"
#include "report/ReportPainter.h"

#include <QPrinter>
#include <QtTest>

using namespace ReportFixture;

namespace
{
// Five pages, each with one row naming its page, and the column title "Importo" at x 31.
PreparedReport fivePages()
{
    BandEngine engine;
    ReportBand title;
    title.height = 6;
    ReportCell c;
    c.x = 31;
    c.y = 1;
    c.width = 16;
    c.height = 5;
    c.text = QStringLiteral("Importo");
    c.font = {QStringLiteral("Liberation Serif"), 10, true};
    c.frame = FrameAll;
    title.cells << c;
    engine.setColumnHeader(title);
    for (int p = 1; p <= 5; ++p) {
        ReportBand row;
        row.height = 180; // one a page
        ReportCell r = c;
        r.x = 0;
        r.width = 100;
        r.height = 5;
        r.font.bold = false;
        r.text = QStringLiteral("Pagina%1").arg(p);
        row.cells << r;
        engine.addBand(row);
    }
    return engine.finish(QStringLiteral("Cinque pagine"));
}

int pdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
} // namespace

class TestReportPainter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    PreparedReport m_report;

private slots:
    void initTestCase()
    {
        m_report = fivePages();
        QCOMPARE(m_report.pageCount(), 5);
    }

    void pdfExportReportsProgressAndCanBeCancelled()
    {
        const QString file = m_dir.filePath(QStringLiteral("five.pdf"));
        QList<QPair<int, int>> calls;
        QVERIFY(ReportPainter::writePdf(m_report, file, [&](int done, int total) {
            calls << qMakePair(done, total);
            return true;
        }));
        QCOMPARE(calls, (QList<QPair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
        QCOMPARE(pdfPages(file), 5);

        // Stopped after two pages: no file is left behind, not even the earlier one.
        QVERIFY(!ReportPainter::writePdf(m_report, file, [](int done, int) { return done < 2; }));
        QVERIFY(!QFile::exists(file));
    }

    void printsThePageRange()
    {
        QPrinter printer(QPrinter::HighResolution);
        const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QVERIFY(ReportPainter::print(m_report, printer));
        QCOMPARE(pdfPages(file), 2);
        QStringList rows;
        for (const Word& w : pdfWords(file))
            if (w.text.startsWith(QStringLiteral("Pagina")))
                rows << QStringLiteral("%1:%2").arg(w.page).arg(w.text);
        QCOMPARE(rows, QStringList({"0:Pagina2", "1:Pagina3"}));
        // On paper of the report's size nothing moves.
        const Word title = wordsEqual(pdfWords(file), QStringLiteral("Importo")).value(0);
        QVERIFY2(qAbs(title.box.left() - 41.5) < 0.8,
                 qPrintable(QString::number(title.box.left())));
    }

    void printsOnOtherPaperScaledToFit()
    {
        QPrinter printer(QPrinter::HighResolution);
        const QString file = m_dir.filePath(QStringLiteral("portrait.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QVERIFY(ReportPainter::print(m_report, printer));
        QCOMPARE(pdfPages(file), 5);
        // 297 mm of width on 210 mm of paper: everything at 210/297, centred vertically.
        const double scale = 210.0 / 297.0;
        const Word title = wordsEqual(pdfWords(file), QStringLiteral("Importo")).value(0);
        QVERIFY2(qAbs(title.box.left() - 41.5 * scale) < 0.8,
                 qPrintable(QString::number(title.box.left())));
        const double top = (297 - 210 * scale) / 2;
        QVERIFY2(title.box.top() > top + 10 * scale && title.box.top() < top + 17 * scale,
                 qPrintable(QString::number(title.box.top())));
    }
};

QTEST_MAIN(TestReportPainter)
#include "tst_reportpainter.moc"
