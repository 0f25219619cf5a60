// The band engine: cells growing with their text, frames following them, pages with their
// headers, keep-together blocks.

#include "report/BandEngine.h"

#include <QtTest>

namespace
{
// The one font of every cell; wrapsLongWordsAndShrinksAmounts compares shrunken sizes against its
// 10 points.
const ReportFont Font{QStringLiteral("Liberation Serif"), 10, false};

// Builds a cell with `y` left at its default, so at the band's top, and framed on all sides unless
// told otherwise.
ReportCell textCell(double x, double w, double h, const QString& text, int frame = FrameAll)
{
    ReportCell c;
    c.x = x;
    c.width = w;
    c.height = h;
    c.text = text;
    c.font = Font;
    c.frame = frame;
    return c;
}

// One 50 mm cell as tall as the band; its text is the key `where` looks for.
ReportBand band(double height, const QString& text = QStringLiteral("x"))
{
    ReportBand b;
    b.height = height;
    b.cells << textCell(0, 50, height, text);
    return b;
}

// The page and the top (mm) of the band whose only text is `text`.
QPair<int, double> where(const PreparedReport& rep, const QString& text)
{
    // Wrapped lines are joined with blanks before comparing, so a cell broken over several lines
    // still matches its whole text; PaddingY is taken off because the text area starts that far
    // below the band's top.
    for (int p = 0; p < rep.pageCount(); ++p)
        for (const ReportText& t : rep.pages[p].texts)
            if (t.lines.join(u' ') == text)
                return {p, t.rect.top() - BandEngine::PaddingY};
    // Not found on any page: (-1, -1), which fails any comparison with a real position.
    return {-1, -1};
}

// Vertical frame lines at x (mm from the band's left edge) of a measured band.
QList<QPair<double, double>> verticals(const BandEngine::Measured& m, double x)
{
    // Exact double comparison: the frame lines are expected at the cell edges unchanged, e.g. 20
    // for the right edge of a cell at 0 of width 20.
    QList<QPair<double, double>> out;
    for (const ReportLine& l : m.lines)
        if (l.x1 == x && l.x2 == x)
            out << qMakePair(l.y1, l.y2);
    return out;
}
} // namespace

// Each slot builds its own BandEngine, so no state carries over from one test to the next.
class TestBandEngine : public QObject
{
    Q_OBJECT

private slots:
    void cellsGrowToTheTallestAndFramesFollow()
    {
        BandEngine engine;
        ReportBand b;
        b.height = 5;
        ReportCell shortCell = textCell(0, 20, 5, QStringLiteral("1"), FrameLeft | FrameRight);
        shortCell.growToFit = shortCell.stretchToBand = true;
        ReportCell longCell =
            textCell(20, 30, 5, QStringLiteral("una ragione sociale molto lunga che va a capo"),
                     FrameRight | FrameBottom);
        longCell.growToFit = longCell.stretchToBand = true;
        ReportCell fixed = textCell(50, 20, 5, QStringLiteral("fisso"), FrameRight);
        b.cells << shortCell << longCell << fixed;

        const BandEngine::Measured m = engine.measure(b);
        QCOMPARE(m.texts.size(), 3);
        const QStringList wrapped = m.texts[1].lines;
        QVERIFY2(wrapped.size() >= 3, qPrintable(wrapped.join(u'|')));
        QCOMPARE(wrapped.join(u' '), longCell.text); // nothing lost, broken at blanks
        // At least three wrapped lines must make the band taller than 5 + 2 × 3.5 = 12 mm.
        QVERIFY(m.height > 5 + 2 * 3.5);
        // The stretched cells' frames run over the whole band; the fixed one keeps its 5 mm.
        QCOMPARE(verticals(m, 0), (QList<QPair<double, double>>{{0.0, m.height}}));
        QCOMPARE(verticals(m, 20), (QList<QPair<double, double>>{{0.0, m.height}}));
        QCOMPARE(verticals(m, 50), (QList<QPair<double, double>>{{0.0, m.height}}));
        QCOMPARE(verticals(m, 70), (QList<QPair<double, double>>{{0.0, 5.0}}));
        bool bottom = false;
        for (const ReportLine& l : m.lines)
            bottom |= l.y1 == m.height && l.y2 == m.height && l.x1 == 20 && l.x2 == 50;
        QVERIFY(bottom);
        // Text areas are the cells less their padding.
        QCOMPARE(m.texts[2].rect, QRectF(50.5, 0.25, 19, 4.5));
    }

    // The 26 letters cannot fit 12 mm on one line, so they break inside the word; joining the
    // lines with nothing must give the word back.
    void wrapsLongWordsAndShrinksAmounts()
    {
        BandEngine engine;
        ReportBand b;
        ReportCell word = textCell(0, 12, 5, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        word.growToFit = true;
        ReportCell amount = textCell(12, 16, 5, QStringLiteral("1.234.567.890,00"));
        amount.overflow = ReportCell::Overflow::Shrink;
        ReportCell fits = textCell(28, 16, 5, QStringLiteral("1.500,00"));
        fits.overflow = ReportCell::Overflow::Shrink;
        b.cells << word << amount << fits;
        const BandEngine::Measured m = engine.measure(b);
        QVERIFY(m.texts[0].lines.size() >= 2);
        QCOMPARE(m.texts[0].lines.join(QString()), word.text);
        QCOMPARE(m.texts[1].lines, QStringList{amount.text});
        QVERIFY(m.texts[1].font.pointSize < 10);
        QCOMPARE(m.texts[2].font.pointSize, 10.0);
        TextMeasure measure;
        // 16 mm less 0.5 mm of padding on each side leaves 15 mm, which the shrunken amount must
        // fit in.
        QVERIFY(measure.width(m.texts[1].font, amount.text) <= 15.0);
    }

    // The headers take 9 + 6 = 15 mm below the 10 mm top, so rows start at 25 mm; row 16 is at 25
    // + 16 × 10 = 185, row 17 opens page 1, and row 39 is the sixth row of page 2, at 25 + 5 × 10
    // = 75.
    void everyPageStartsWithItsHeaders()
    {
        BandEngine engine;
        engine.setPageHeader(band(9, QStringLiteral("Titolo")));
        engine.setColumnHeader(band(6, QStringLiteral("Colonne")));
        for (int i = 0; i < 40; ++i)
            engine.addBand(band(10, QStringLiteral("riga %1").arg(i)));
        const PreparedReport rep = engine.finish(QStringLiteral("t"));
        // 190 mm of page less 15 mm of headers: 17 rows of 10 mm a page.
        QCOMPARE(rep.pageCount(), 3);
        for (const ReportPage& p : rep.pages) {
            // `value(0)` yields an empty text on a page without texts, so a missing header fails
            // the comparison instead of reading out of range.
            QCOMPARE(p.texts.value(0).lines, QStringList{"Titolo"});
            // 10 mm top plus 0.25 mm of padding; the column titles start 9 mm lower, at 19.25.
            QCOMPARE(p.texts.value(0).rect.top(), 10.25);
            QCOMPARE(p.texts.value(1).lines, QStringList{"Colonne"});
            QCOMPARE(p.texts.value(1).rect.top(), 19.25);
        }
        QCOMPARE(where(rep, "riga 0"), qMakePair(0, 25.0));
        QCOMPARE(where(rep, "riga 16"), qMakePair(0, 185.0));
        QCOMPARE(where(rep, "riga 17"), qMakePair(1, 25.0));
        QCOMPARE(where(rep, "riga 39"), qMakePair(2, 75.0));
    }

    // Worked cases: 16 fillers end at 185 mm, where the 7 mm header would end at 192 and leave no
    // room for a 10 mm row, so it moves to page 1. With 5 fillers and 20 rows the 207 mm block
    // cannot fit any page, so it starts at 75 mm: rows 0–10 end by 200, and 11–19 go to page 1.
    void keepTogether_data()
    {
        QTest::addColumn<int>("filler"); // 10 mm rows before the block
        QTest::addColumn<int>("rows");   // 10 mm rows in the block after its 7 mm header
        QTest::addColumn<int>("headerPage");
        QTest::addColumn<int>("lastRowPage");
        // 175 mm of body a page.
        QTest::newRow("fits in what is left") << 5 << 5 << 0 << 0;
        QTest::newRow("fits only on a new page") << 10 << 10 << 1 << 1;
        QTest::newRow("too big for any page: flows") << 5 << 20 << 0 << 1;
        QTest::newRow("header alone at the bottom goes along") << 16 << 30 << 1 << 2;
        QTest::newRow("already at the top") << 0 << 30 << 0 << 1;
    }
    // The second argument of `addBand` adds the one outline entry; it must point to the page and
    // top where the header finally landed, not where it was first placed.
    void keepTogether()
    {
        QFETCH(int, filler);
        QFETCH(int, rows);
        QFETCH(int, headerPage);
        QFETCH(int, lastRowPage);
        BandEngine engine;
        engine.setPageHeader(band(9, QStringLiteral("Titolo")));
        engine.setColumnHeader(band(6, QStringLiteral("Colonne")));
        for (int i = 0; i < filler; ++i)
            engine.addBand(band(10, QStringLiteral("prima %1").arg(i)));
        engine.beginKeepTogether();
        ReportBand header = band(7, QStringLiteral("Testata"));
        header.keepWithNext = true;
        engine.addBand(header, QStringLiteral("Sezione"));
        for (int i = 0; i < rows; ++i)
            engine.addBand(band(10, QStringLiteral("riga %1").arg(i)));
        engine.endKeepTogether();
        const PreparedReport rep = engine.finish(QStringLiteral("t"));

        QCOMPARE(where(rep, "Testata").first, headerPage);
        QCOMPARE(where(rep, "riga 0").first, headerPage);
        QCOMPARE(where(rep, QStringLiteral("riga %1").arg(rows - 1)).first, lastRowPage);
        QCOMPARE(rep.outline.size(), 1);
        QCOMPARE(rep.outline[0].page, headerPage);
        QCOMPARE(rep.outline[0].y, where(rep, "Testata").second);
        // Nothing below the bottom margin.
        for (const ReportPage& p : rep.pages)
            for (const ReportText& t : p.texts)
                QVERIFY(t.rect.bottom() <= 200);
    }

    // The 60 mm inner block is an empty band, five rows and a footer. With 12 fillers the header
    // ends at 152 mm; a full inner block would end at 212, but one row still fits, so the header
    // is moved with it.
    void headerStaysWithTheNestedBlockItOpens_data()
    {
        QTest::addColumn<int>("filler");
        QTest::addColumn<int>("headerPage");
        // The outer block (7 + 4 x 60 mm) never fits a page; its first inner block (60 mm) does.
        QTest::newRow("room for header and inner block") << 5 << 0;
        QTest::newRow("room for header and one row only") << 12 << 1;
    }
    // The outer block is too tall and flows, but its header must stay with the first inner block.
    void headerStaysWithTheNestedBlockItOpens()
    {
        QFETCH(int, filler);
        QFETCH(int, headerPage);
        BandEngine engine;
        engine.setPageHeader(band(9, QStringLiteral("Titolo")));
        engine.setColumnHeader(band(6, QStringLiteral("Colonne")));
        for (int i = 0; i < filler; ++i)
            engine.addBand(band(10, QStringLiteral("prima %1").arg(i)));
        engine.beginKeepTogether();
        ReportBand header = band(7, QStringLiteral("Sezione"));
        header.keepWithNext = true;
        engine.addBand(header);
        for (int k = 0; k < 4; ++k) {
            engine.beginKeepTogether();
            ReportBand empty;
            empty.keepWithNext = true;
            engine.addBand(empty);
            for (int r = 0; r < 5; ++r)
                engine.addBand(band(10, QStringLiteral("riga %1 %2").arg(k).arg(r)));
            engine.addBand(band(10, QStringLiteral("piede %1").arg(k)));
            engine.endKeepTogether();
        }
        engine.endKeepTogether();
        const PreparedReport rep = engine.finish(QStringLiteral("t"));
        const auto head = where(rep, "Sezione");
        QCOMPARE(head.first, headerPage);
        // The first row sits exactly 7 mm under the header, so the empty band in front of it takes
        // no height.
        QCOMPARE(where(rep, "riga 0 0"), qMakePair(headerPage, head.second + 7));
        // Every inner block stays on one page.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(where(rep, QStringLiteral("piede %1").arg(k)).first,
                     where(rep, QStringLiteral("riga %1 0").arg(k)).first);
    }

    // Forty W's at 14 points bold cannot fit one line of 157 mm, so the header cell grows.
    void pageHeaderGrowsWithItsContent()
    {
        BandEngine engine;
        ReportBand title;
        title.height = 9;
        // FrameNone: no frame lines, only the text, which must push the band taller than its 9 mm.
        ReportCell c = textCell(60, 157, 6, QString(), FrameNone);
        c.font.pointSize = 14;
        c.font.bold = true;
        c.y = 1;
        c.growToFit = true;
        c.text =
            QStringLiteral("Dettagli del gruppo ") + QString(40, u'W') + QStringLiteral(" fine");
        title.cells << c;
        engine.setPageHeader(title);
        engine.setColumnHeader(band(6, QStringLiteral("Colonne")));
        engine.addBand(band(5, QStringLiteral("riga")));
        const PreparedReport rep = engine.finish(QStringLiteral("t"));
        // Adding back PaddingY turns the text area's bottom into the grown band's bottom, the
        // point where the column header has to start.
        const double titleBottom = rep.pages[0].texts[0].rect.bottom() + BandEngine::PaddingY;
        QVERIFY(rep.pages[0].texts[0].lines.size() >= 2);
        QVERIFY(titleBottom > 10 + 9);
        // The column titles come directly under the grown header.
        QCOMPARE(where(rep, "Colonne").second, titleBottom);
    }
};

// Generates `main`, which runs every private slot as a test and runs data-driven ones once per row
// of their `_data` slot.
QTEST_MAIN(TestBandEngine)
#include "tst_bandengine.moc"
