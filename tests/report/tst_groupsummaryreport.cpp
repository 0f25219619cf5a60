// The group summary report over a real year file, checked in the PDF it writes (read back with
// poppler) and in its prepared pages.

#include "ReportFixture.h"
#include "report/GroupSummary.h"
#include "report/GroupSummaryReport.h"
#include "report/ReportPainter.h"

#include <QHash>
#include <QtTest>

using namespace ReportFixture;

namespace
{
// Largest gap in mm allowed between where poppler places a word and where the layout puts its
// cell; every position check on the PDF compares within it.
constexpr double Tolerance = 0.8; // mm

// Each value keys one group in the year file and in both caches below; its lines are set up in
// initTestCase for the case the name points at.
enum Group { Example = 1, Split = 2, Empty = 3, Wrapping = 4, Many = 5 };

// Long enough to need two lines in the Ragione sociale column, which spans 91 mm (from x 95 to x
// 186).
const QString LongName = QStringLiteral(
    "Società Cooperativa Sociale di Assistenza Domiciliare e Servizi alla Persona Onlus Valle");

// Keeps only the joined text of each PDF line, so the QStringList helpers below can search it.
QStringList lineTexts(const QVector<TextLine>& lines)
{
    QStringList out;
    for (const TextLine& l : lines)
        out << l.text;
    return out;
}

// The amounts beside the general totals' label, which the 31 mm cell breaks after "TOTALI".
QString generalTotals(const QStringList& lines)
{
    const int i = lines.indexOf(QStringLiteral("TOTALI"));
    // The amounts cell sits at the height of the label's first line, so in reading order the
    // amounts come between "TOTALI" and "GENERALI". When that pattern is missing, the marker text
    // makes QCOMPARE show a readable mismatch instead of some unrelated line.
    if (i < 0 || lines.value(i + 2) != QStringLiteral("GENERALI"))
        return QStringLiteral("(no general totals)");
    return lines.value(i + 1);
}

int countContaining(const QStringList& lines, const QString& text)
{
    // Counts substring matches, so one line can count for several patterns. For example, "TOTALI
    // per cap/art:" matches both article footers.
    int n = 0;
    for (const QString& l : lines)
        if (l.contains(text))
            ++n;
    return n;
}

// Texts of a prepared page whose box starts at x (mm from the page edge).
QVector<ReportText> textsAtX(const ReportPage& page, double x)
{
    QVector<ReportText> out;
    for (const ReportText& t : page.texts)
        if (qAbs(t.rect.left() - x) < 0.01)
            out << t;
    return out;
}
} // namespace

class TestGroupSummaryReport : public QObject
{
    Q_OBJECT
    Workspace m_ws;
    // Comes from initTestCase and is used by every openReport call for the whole run.
    std::unique_ptr<LocalConnection> m_conn;
    // Each group's report is built on first request and reused by every later test, so a group is
    // built once.
    QHash<int, PreparedReport> m_reports;
    QHash<int, QVector<Word>> m_words;

    // Opens a fresh query only on a cache miss and builds from it. The reference returned points
    // into m_reports.
    const PreparedReport& report(int group)
    {
        if (!m_reports.contains(group)) {
            auto q = openReport(*m_conn, group);
            m_reports.insert(group, GroupSummaryReport::build(*q));
        }
        return m_reports[group];
    }
    QString pdfPath(int group) { return m_ws.filePath(QStringLiteral("group%1.pdf").arg(group)); }
    // The words of the group's PDF, written through the batch entry point.
    const QVector<Word>& words(int group)
    {
        if (!m_words.contains(group)) {
            auto q = openReport(*m_conn, group);
            // Uses its own query, apart from m_reports, so the PDF comes from the export entry
            // point alone. The file stays in the workspace for pdfIsA4LandscapeWithTheTitle.
            exportGroupSummaryPdf(*q, pdfPath(group));
            m_words.insert(group, pdfWords(pdfPath(group)));
        }
        return m_words[group];
    }
    // Words grouped into text lines in reading order, keeping only their texts.
    QStringList lines(int group) { return lineTexts(pdfLines(words(group))); }

private slots:
    void initTestCase()
    {
        // Set before any report is built, so amounts come out as 1.500,00 (dot for thousands,
        // comma for decimals), as the expected strings need.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        m_conn = yearFile(m_ws);
        LocalConnection& c = *m_conn;

        // Going by the expected lines, the values after the budget code are chapter id, chapter,
        // article, commitment number, year, gross, withholdings, creditor, object and order
        // number; {} leaves a value empty.
        addGroup(c, Example, QStringLiteral("Stipendi"), QStringLiteral("MESE DI GENNAIO 2017"));
        // Chapter 1010 article 3 twice, article 4 once, one budget code, consecutive chapter ids.
        addLine(c, Example,
                {1, "1010201", 4001, 1010, 3, 12, 2017, 1500, 300, "Rossi Mario",
                 "Stipendio gennaio", 55});
        addLine(c, Example,
                {2, "1010201", 4001, 1010, 3, 12, 2017, 200, {}, "Bianchi Anna", "Rimborso", {}});
        // Sums for this group: gross 1500+200+100 = 1800, withholdings 300+0+10 = 310, net 1490.
        addLine(c, Example,
                {3, "1010201", 4002, 1010, 4, 13, 2017, 100, 10, "Verdi Luca", "Missione", {}});

        addGroup(c, Split, QStringLiteral("Affitti"), QStringLiteral("ANNO 2017"));
        // Ordered by chapter id: the budget code 1010301 comes back after 1010302.
        addLine(c, Split, {1, "1010301", 5001, 2010, 1, 1, 2017, 1000, 100, "Alfa", "", {}});
        addLine(c, Split, {2, "1010302", 5002, 2020, 1, 2, 2017, 50, {}, "Beta", "", {}});
        addLine(c, Split, {3, "1010301", 5003, 2030, 1, 3, 2017, 7, 2, "Gamma", "", {}});

        addGroup(c, Empty, QStringLiteral("Vuoto"), QStringLiteral("Senza righe"));

        addGroup(c, Wrapping, QStringLiteral("Lungo"), QStringLiteral("Nomi lunghi"));
        // The first four lines share chapter, article and budget code, so their rows follow one
        // another with no footer between them. Each grosses 10, for a general total of 40,00.
        addLine(c, Wrapping,
                {1, "1010401", 6001, 3010, 0, 1, 2017, 10, {}, "Aaa corto", "Breve", {}});
        addLine(c, Wrapping,
                {2, "1010401", 6001, 3010, 0, 2, 2017, 10, {}, "Bbb corto", "Breve", {}});
        addLine(c, Wrapping,
                {3, "1010401", 6001, 3010, 0, 3, 2017, 10, {}, LongName, "Assistenza", {}});
        addLine(c, Wrapping,
                {4, "1010401", 6001, 3010, 0, 4, 2017, 10, {}, "Zzz corto", "Breve", {}});
        // Every printed value empty but the creditor.
        addLine(c, Wrapping, {5, "", {}, {}, {}, {}, 2017, {}, {}, "~ Vuota", "", {}});

        addGroup(c, Many, QStringLiteral("Molti"), QStringLiteral("Tante righe"));
        for (int i = 0; i < 90; ++i)
            addLine(c, Many,
                    {i + 1,
                     i < 45 ? "1010501" : "1010502",
                     7000 + i / 10,
                     4000 + i / 10,
                     (i / 5) % 2,
                     100 + i,
                     2017,
                     1,
                     {},
                     QStringLiteral("Creditore %1").arg(i, 3, 10, QChar(u'0')),
                     "",
                     {}});
    }

    void amountsInTheItalianLocale()
    {
        // Each pattern covers a whole printed row, so it checks the column order as well as the
        // number format.
        const QStringList l = lines(Example);
        // Gross, withholdings and net of one line.
        QCOMPARE(countContaining(
                     l, QStringLiteral("1010/3 12/2017 1.500,00 300,00 1.200,00 55 Rossi Mario")),
                 1);
        // No withholdings: 0,00 and the full amount as net; no order number: 0.
        QCOMPARE(
            countContaining(l, QStringLiteral("1010/3 12/2017 200,00 0,00 200,00 0 Bianchi Anna")),
            1);
    }

    void footersOfEveryLevelWithTheirSums()
    {
        const QStringList l = lines(Example);
        // Two article footers (articles 3 and 4), one chapter footer and one budget code footer.
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per cap/art:")), 2);
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per capitolo:")), 1);
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per codice bilancio:")), 1);
        QCOMPARE(countContaining(l, QStringLiteral("Codice bilancio: 1010201")), 1);
        // Article 3: 1500+200 gross, 300 withheld, net 1400.
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per cap/art: 1.700,00 300,00 1.400,00")),
                 1);
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per cap/art: 100,00 10,00 90,00")), 1);
        QCOMPARE(
            countContaining(l, QStringLiteral("TOTALI per capitolo: 1.800,00 310,00 1.490,00")), 1);
        QCOMPARE(countContaining(
                     l, QStringLiteral("TOTALI per codice bilancio: 1.800,00 310,00 1.490,00")),
                 1);
        QCOMPARE(generalTotals(l), QStringLiteral("1.800,00 310,00 1.490,00"));
        // Innermost first: the second chapter/article footer, then the chapter's, then the budget
        // code's.
        const int art = l.lastIndexOf(QRegularExpression(QStringLiteral("TOTALI per cap/art:.*")));
        const int cap = l.indexOf(QRegularExpression(QStringLiteral("TOTALI per capitolo:.*")));
        const int code =
            l.indexOf(QRegularExpression(QStringLiteral(".*TOTALI per codice bilancio:.*")));
        // The whole line "GENERALI" closes the general totals label, the last footer.
        const int general = l.indexOf(QStringLiteral("GENERALI"));
        QVERIFY(art < cap && cap < code && code < general);
    }

    void nonAdjacentChaptersOfOneBudgetCodeMakeTwoSections()
    {
        const QStringList l = lines(Split);
        QCOMPARE(countContaining(l, QStringLiteral("Codice bilancio: 1010301")), 2);
        QCOMPARE(countContaining(l, QStringLiteral("Codice bilancio: 1010302")), 1);
        QCOMPARE(countContaining(
                     l, QStringLiteral("TOTALI per codice bilancio: 1.000,00 100,00 900,00")),
                 1);
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per codice bilancio: 50,00 0,00 50,00")),
                 1);
        QCOMPARE(countContaining(l, QStringLiteral("TOTALI per codice bilancio: 7,00 2,00 5,00")),
                 1);
        // 1000+50+7 = 1057 gross, 100+0+2 = 102 withheld, 955 net.
        QCOMPARE(generalTotals(l), QStringLiteral("1.057,00 102,00 955,00"));
        // The outline lists the three sections.
        QStringList sections;
        // Only level 0 entries, the budget code sections, are collected; deeper outline levels are
        // skipped.
        for (const ReportOutlineEntry& e : report(Split).outline)
            if (e.level == 0)
                sections << e.text;
        QCOMPARE(sections, QStringList({"Codice bilancio: 1010301", "Codice bilancio: 1010302",
                                        "Codice bilancio: 1010301"}));
    }

    void columnTitlesAtTheirPositions_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("x");
        // Offsets in mm of each column's cell from the left margin. "Ragione sociale" is looked up
        // by its first word, since matching is word by word.
        QTest::newRow("Cap/Art.") << "Cap/Art." << 0.0;
        QTest::newRow("Imp-Acc.") << "Imp-Acc." << 15.0;
        QTest::newRow("Importo") << "Importo" << 31.0;
        QTest::newRow("Ritenute") << "Ritenute" << 47.0;
        QTest::newRow("Netto") << "Netto" << 63.0;
        QTest::newRow("Man/Rev.") << "Man/Rev." << 79.0;
        QTest::newRow("Ragione sociale") << "Ragione" << 95.0;
        QTest::newRow("Oggetto") << "Oggetto" << 186.0;
    }
    void columnTitlesAtTheirPositions()
    {
        QFETCH(QString, word);
        QFETCH(double, x);
        const QVector<Word> found = wordsEqual(words(Example), word);
        QCOMPARE(found.size(), 1);
        // Left-aligned in a cell 10 mm (margin) + x from the page edge, 1 mm under the 9 mm header.
        const double expectedLeft = 10 + x + 0.5;
        QVERIFY2(
            qAbs(found[0].box.left() - expectedLeft) < Tolerance,
            qPrintable(
                QStringLiteral("x %1 mm, expected %2").arg(found[0].box.left()).arg(expectedLeft)));
        // The word must lie inside the 5 mm cell from 20 to 25 mm below the top edge, within
        // Tolerance.
        QVERIFY(found[0].box.top() > 10 + 9 + 1 - Tolerance &&
                found[0].box.bottom() < 10 + 9 + 6 + Tolerance);
    }

    void amountsRightAlignedInTheirColumns()
    {
        // "1.500,00" ends at the right edge of the Importo column (10 + 31 + 16 mm), less padding.
        const QVector<Word> gross = wordsEqual(words(Example), QStringLiteral("1.500,00"));
        QCOMPARE(gross.size(), 1);
        QVERIFY(qAbs(gross[0].box.right() - (10 + 47 - 0.5)) < Tolerance);
        const QVector<Word> budget = wordsEqual(words(Example), QStringLiteral("1.490,00"));
        // Net of the chapter footer (x 63), of the budget code footer (x 261) and the general
        // total.
        QCOMPARE(budget.size(), 3);
        // The last column runs from 261 to 277 mm after the margin, so its right edge less padding
        // is 10 + 277 - 0.5 = 286.5 mm. Only the budget code footer's net lands there.
        int inLastColumn = 0;
        for (const Word& w : budget)
            if (qAbs(w.box.right() - (10 + 277 - 0.5)) < Tolerance)
                ++inLastColumn;
        QCOMPARE(inLastColumn, 1);
    }

    void titleHasNameAndDescriptionWithOneBlank()
    {
        QCOMPARE(report(Example).title,
                 QStringLiteral("Dettagli del gruppo Stipendi MESE DI GENNAIO 2017"));
        // The title is one text whose only line joins "Dettagli del gruppo", the name and the
        // description.
        QCOMPARE(report(Example).pages[0].texts[0].lines,
                 QStringList{"Dettagli del gruppo Stipendi MESE DI GENNAIO 2017"});
        // In the PDF the gap between name and description is the one between any two words.
        const Word gruppo = wordsEqual(words(Example), QStringLiteral("gruppo")).value(0);
        const Word nome = wordsEqual(words(Example), QStringLiteral("Stipendi")).value(0);
        const Word mese = wordsEqual(words(Example), QStringLiteral("MESE")).value(0);
        QVERIFY(!nome.text.isEmpty() && !mese.text.isEmpty());
        // An extra blank between name and description would widen the first gap by about a space's
        // width, well beyond 0.3 mm.
        QVERIFY(qAbs((mese.box.left() - nome.box.right()) -
                     (nome.box.left() - gruppo.box.right())) < 0.3);
        // Centred on the page.
        const double left =
            wordsEqual(words(Example), QStringLiteral("Dettagli")).value(0).box.left();
        const double right =
            wordsEqual(words(Example), QStringLiteral("2017")).value(0).box.right();
        // The centre of landscape A4 is 297 / 2 = 148.5 mm; the title spans from its first word's
        // left edge to its last word's right edge.
        QVERIFY2(qAbs((left + right) / 2 - 297 / 2.0) < Tolerance,
                 qPrintable(QStringLiteral("%1 to %2 mm").arg(left).arg(right)));
    }

    void longCreditorNameWrapsAndMakesTheRowTaller()
    {
        const QVector<TextLine> all = pdfLines(words(Wrapping));
        // Returns the y of the first PDF line holding the creditor, or -1, which the QVERIFY below
        // rejects.
        auto rowTop = [&](const QString& creditor) {
            for (const TextLine& l : all)
                if (l.text.contains(creditor))
                    return l.y;
            return -1.0;
        };
        const double a = rowTop(QStringLiteral("Aaa corto")),
                     b = rowTop(QStringLiteral("Bbb corto"));
        const double longRow = rowTop(QStringLiteral("Società")),
                     z = rowTop(QStringLiteral("Zzz corto"));
        QVERIFY(a > 0 && b > 0 && longRow > 0 && z > 0);
        const double normal = b - a;
        // Two short rows are one 5 mm row apart.
        QVERIFY2(qAbs(normal - 5) < 0.05, qPrintable(QString::number(normal)));
        // The long name takes two lines: the next row moves down by one more line.
        QVERIFY2(z - longRow > normal + 3, qPrintable(QString::number(z - longRow)));
        QStringList nameWords;
        QSet<int> nameLineTops;
        // Keeps LongName's words that lie between the long row's top and the next row, inside the
        // Ragione sociale column (105 to 196 mm). Tops are rounded to 0.1 mm, so words on one line
        // count once.
        for (const Word& w : words(Wrapping))
            if (LongName.split(u' ').contains(w.text) && w.box.top() >= longRow - 0.1 &&
                w.box.top() < z && w.box.left() > 10 + 95 && w.box.right() < 10 + 186) {
                nameWords << w.text;
                nameLineTops.insert(qRound(w.box.top() * 10));
            }
        QCOMPARE(nameWords.size(), LongName.split(u' ').size());
        QCOMPARE(nameLineTops.size(), 2);
        // Every frame of that row follows its height: the vertical rules run from its top to the
        // next row's top.
        const ReportPage& page = report(Wrapping).pages[0];
        double rowTopMm = -1, nextTopMm = -1;
        // Texts in the creditor column start at 10 + 95 + 0.5 = 105.5 mm and sit 0.25 mm below
        // their row's top, which the subtraction recovers.
        for (const ReportText& t : textsAtX(page, 10 + 95 + 0.5)) {
            if (t.lines.value(0).startsWith(QStringLiteral("Società")))
                rowTopMm = t.rect.top() - 0.25;
            if (t.lines.value(0) == QStringLiteral("Zzz corto"))
                nextTopMm = t.rect.top() - 0.25;
        }
        QVERIFY(rowTopMm > 0 && nextTopMm > rowTopMm);
        const double rowHeight = nextTopMm - rowTopMm;
        // Two text lines outgrow a 5 mm single row.
        QVERIFY(rowHeight > 8);
        // Column boundaries are the 10 mm margin plus 0, 15, 31, 47, 63, 79, 95, 186 and the right
        // edge at 277.
        for (double x : {10.0, 25.0, 41.0, 57.0, 73.0, 89.0, 105.0, 196.0, 287.0}) {
            bool found = false;
            for (const ReportLine& l : page.lines)
                if (qAbs(l.x1 - x) < 0.01 && qAbs(l.x2 - x) < 0.01 &&
                    qAbs(l.y1 - rowTopMm) < 0.01 && qAbs(l.y2 - (rowTopMm + rowHeight)) < 0.01)
                    found = true;
            QVERIFY2(found, qPrintable(QStringLiteral("no rule at x %1").arg(x)));
        }
    }

    void emptyValuesPrintAsZeroAndEmptyText()
    {
        // No chapter, article, commitment, amounts or order number; an empty budget code.
        const QStringList l = lines(Wrapping);
        // Only the year is set, so chapter and article print 0/0, the commitment 0/2017, the
        // amounts 0,00 and the order 0.
        QCOMPARE(countContaining(l, QStringLiteral("0/0 0/2017 0,00 0,00 0,00 0 ~ Vuota")), 1);
        // 4 × 10 from the other lines; the empty line adds nothing.
        QCOMPARE(generalTotals(l), QStringLiteral("40,00 0,00 40,00"));
    }

    void groupWithoutLinesGivesHeadersAndZeroTotals()
    {
        const QStringList l = lines(Empty);
        QCOMPARE(l.value(0), QStringLiteral("Dettagli del gruppo Vuoto Senza righe"));
        QCOMPARE(l.value(1),
                 QStringLiteral(
                     "Cap/Art. Imp-Acc. Importo Ritenute Netto Man/Rev. Ragione sociale Oggetto"));
        // With no lines the PDF holds only the title, the column titles and the general footer at
        // zero. The report has one page and no outline, since no section starts.
        QCOMPARE(l.mid(2), QStringList({"TOTALI", "0,00 0,00 0,00", "GENERALI"}));
        QCOMPARE(report(Empty).pageCount(), 1);
        QVERIFY(report(Empty).outline.isEmpty());
    }

    void manyLinesRunOverPagesWithTheTitlesOnEach()
    {
        const PreparedReport& rep = report(Many);
        QVERIFY2(rep.pageCount() >= 3, qPrintable(QString::number(rep.pageCount())));
        const QVector<TextLine> all = pdfLines(words(Many));
        int pages = 0, creditors = 0;
        for (const TextLine& l : all) {
            // Page indexes count from 0, so the highest plus one is the page count.
            pages = std::max(pages, l.page + 1);
            if (l.text.contains(QStringLiteral("Creditore")))
                ++creditors;
        }
        QCOMPARE(pages, rep.pageCount());
        QCOMPARE(creditors, 90);
        for (int p = 0; p < pages; ++p) {
            QStringList onPage;
            double lowest = 0;
            for (const TextLine& l : all)
                if (l.page == p) {
                    onPage << l.text;
                    // The lowest text bottom on each page must stay within 210 mm less the 10 mm
                    // margin, plus 0.5 mm slack.
                    lowest = std::max(lowest, l.words.last().box.bottom());
                }
            QCOMPARE(onPage.value(0), QStringLiteral("Dettagli del gruppo Molti Tante righe"));
            QCOMPARE(
                onPage.value(1),
                QStringLiteral(
                    "Cap/Art. Imp-Acc. Importo Ritenute Netto Man/Rev. Ragione sociale Oggetto"));
            QVERIFY2(lowest <= 200.5,
                     qPrintable(QStringLiteral("page %1 ends at %2 mm").arg(p).arg(lowest)));
        }
        // Ninety lines of 1,00 gross with no withholdings.
        QCOMPARE(generalTotals(lineTexts(all)), QStringLiteral("90,00 0,00 90,00"));
    }

    void savedAndReloadedReportGivesTheSamePages()
    {
        const PreparedReport& rep = report(Many);
        const QString file = m_ws.filePath(QStringLiteral("many.vrp"));
        rep.save(file);
        const PreparedReport back = PreparedReport::load(file);
        QCOMPARE(back.pageCount(), rep.pageCount());
        for (int p = 0; p < rep.pageCount(); ++p) {
            // Sizes are compared first, so a mismatch reports which count differs before the full
            // page comparison.
            QCOMPARE(back.pages[p].texts.size(), rep.pages[p].texts.size());
            QCOMPARE(back.pages[p].lines.size(), rep.pages[p].lines.size());
            QVERIFY(back.pages[p] == rep.pages[p]);
        }
        QVERIFY(back.outline == rep.outline);
        QCOMPARE(back.title, rep.title);
        const QString a = m_ws.filePath(QStringLiteral("original.pdf"));
        const QString b = m_ws.filePath(QStringLiteral("reloaded.pdf"));
        QVERIFY(ReportPainter::writePdf(rep, a));
        QVERIFY(ReportPainter::writePdf(back, b));
        const QString textA = pdfText(a);
        // Checks that the text of the last line survives the save and reload.
        QVERIFY(textA.contains(QStringLiteral("Creditore 089")));
        QCOMPARE(pdfText(b), textA);
    }

    void pdfIsA4LandscapeWithTheTitle()
    {
        // Called only to write group1.pdf, which pdfinfo reads.
        words(Example);
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdfPath(Example)});
        QVERIFY(p.waitForFinished(30000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        // Landscape A4 is 841.89 × 595.28 pt; the pattern also accepts the rounded forms.
        QVERIFY2(info.contains(QRegularExpression(
                     QStringLiteral("Page size:\\s+(841\\.89|842) x 595(\\.2[78])? pts \\(A4\\)"))),
                 qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(
            QStringLiteral("Title:\\s+Dettagli del gruppo Stipendi MESE DI GENNAIO 2017\n"))));
    }

    void leavesTheQueryOpenOnItsRecord()
    {
        // build must leave the query it reads active, on the same record, with controls enabled.
        auto q = openReport(*m_conn, Example);
        q->setRecNo(2);
        GroupSummaryReport::build(*q);
        QVERIFY(q->isActive());
        QCOMPARE(q->recNo(), 2);
        QVERIFY(!q->controlsDisabled());
    }
};

QTEST_MAIN(TestGroupSummaryReport)
#include "tst_groupsummaryreport.moc"
