/*
 * Reads the rows of the line query in their order and turns them into bands for a BandEngine. The
 * bands are a page title, the column headings and one detail band per row, wrapped in budget-code,
 * chapter and chapter/article groups with their footers. Builder keeps one Sums per level plus the
 * grand total, and emits headers, footers and keep-together markers in nesting order. build
 * compares each row's group keys with the previous row's to decide which levels to close and
 * reopen, then appends the general totals and paginates. Coordinates are millimetres across a 277
 * mm band.
 */
#include "report/GroupSummaryReport.h"

#include "db/Currency.h"
#include "db/DataSet.h"
#include "main/GroupLinesQuery.h"

#include <array>

namespace
{

constexpr int Left = Qt::AlignLeft;
constexpr int Right = Qt::AlignRight;
constexpr int Centre = Qt::AlignHCenter;
constexpr int Top = Qt::AlignTop;
constexpr int Middle = Qt::AlignVCenter;

ReportFont font(double size, bool bold = false)
{
    return ReportFont{GroupSummaryReport::FontFamily, size, bold};
}

ReportCell cell(double x, double y, double w, double h, QString text, ReportFont f, int align,
                int frame)
{
    ReportCell c;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.text = std::move(text);
    c.font = std::move(f);
    c.align = align;
    c.frame = frame;
    return c;
}

// An amount stays on one line; its point size is lowered when the amount is wider than the cell.
ReportCell amount(double x, double y, double w, double h, Currency value, ReportFont f, int align,
                  int frame)
{
    ReportCell c = cell(x, y, w, h, value.display(), std::move(f), align, frame);
    c.overflow = ReportCell::Overflow::Shrink;
    return c;
}

// Sums of one level: gross amounts and withholdings; the net is their difference.
struct Sums {
    Currency importo, ritenute;
    void add(Currency i, Currency r)
    {
        importo += i;
        ritenute += r;
    }
    Currency netto() const { return importo - ritenute; }
};

// The values of one row, empty ones as 0 and empty text.
struct Row {
    QString intervento, capArt, ragSoc, descrizione;
    qint64 cap = 0, art = 0, impAcc = 0, annoImp = 0, manRev = 0;
    Currency importo, ritenute;
};

Row readRow(DataSet& q)
{
    auto text = [&q](const char* n) { return q.fieldByName(QLatin1String(n)).asString(); };
    auto number = [&q](const char* n) { return q.fieldByName(QLatin1String(n)).asInteger(); };
    auto money = [&q](const char* n) { return q.fieldByName(QLatin1String(n)).asCurrency(); };
    Row r;
    r.intervento = text("Intervento");
    r.capArt = text("CapArt");
    r.ragSoc = text("RagSoc");
    r.descrizione = text("Descrizione");
    r.cap = number("Cap");
    r.art = number("Art");
    r.impAcc = number("ImpAcc");
    r.annoImp = number("AnnoImp");
    r.manRev = number("ManRev");
    r.importo = money("Importo");
    r.ritenute = money("Ritenute");
    return r;
}

ReportBand pageHeader(const QString& title)
{
    ReportBand b;
    b.height = 9;
    // Centres a 157 mm title in the 277 mm band: x = (277 − 157) / 2 = 60. growToFit lets a long
    // title wrap and make the page header taller.
    ReportCell c =
        cell((277 - 157) / 2.0, 1, 157, 6, title, font(14, true), Centre | Top, FrameNone);
    c.growToFit = true;
    b.cells << c;
    return b;
}

ReportBand columnHeader()
{
    static const struct {
        double x, w;
        const char* title;
    } columns[] = {{0, 15, "Cap/Art."},         {15, 16, "Imp-Acc."}, {31, 16, "Importo"},
                   {47, 16, "Ritenute"},        {63, 16, "Netto"},    {79, 16, "Man/Rev."},
                   {95, 91, "Ragione sociale"}, {186, 91, "Oggetto"}};
    ReportBand b;
    b.height = 6;
    for (const auto& col : columns)
        b.cells << cell(col.x, 1, col.w, 5, QString::fromUtf8(col.title), font(10, true),
                        Left | Top, FrameAll);
    return b;
}

ReportBand budgetCodeHeader(const QString& intervento)
{
    ReportBand b;
    b.height = 7;
    // keepWithNext keeps the heading on the same page as the first rows it introduces.
    b.keepWithNext = true;
    b.cells << cell(0, 2, 277, 5, QStringLiteral("Codice bilancio: ") + intervento, font(10, true),
                    Right | Top, FrameAll);
    // Vertical line at x 15, the boundary between the first two columns, running from the cell's
    // top at 2 mm down to the band's bottom.
    b.lines << ReportBandLine{15, 2, 15, 7};
    return b;
}

ReportBand emptyHeader()
{
    ReportBand b;
    // A zero-height band that prints nothing. It only carries an outline entry, when one is
    // passed, and the keepWithNext link to the bands that follow.
    b.keepWithNext = true;
    return b;
}

ReportBand detail(const Row& r)
{
    const ReportFont f = font(10);
    ReportBand b;
    b.height = 5;
    auto add = [&b](ReportCell c, bool shrink) {
        c.growToFit = true;
        // Every cell grows with its wrapped text and stretches to the band's height, so a creditor
        // name wrapping onto two lines makes the whole row taller with its frames aligned.
        c.stretchToBand = true;
        if (shrink)
            c.overflow = ReportCell::Overflow::Shrink;
        b.cells << c;
    };
    add(cell(0, 0, 15, 5, QString::number(r.cap) + u'/' + QString::number(r.art), f, Left | Top,
             FrameLeft | FrameRight),
        true);
    add(cell(15, 0, 16, 5, QString::number(r.impAcc) + u'/' + QString::number(r.annoImp), f,
             Left | Top, FrameRight),
        true);
    add(amount(31, 0, 16, 5, r.importo, f, Right | Top, FrameRight), true);
    add(amount(47, 0, 16, 5, r.ritenute, f, Right | Top, FrameRight), true);
    add(amount(63, 0, 16, 5, r.importo - r.ritenute, f, Right | Top, FrameRight), true);
    add(cell(79, 0, 16, 5, QString::number(r.manRev), f, Right | Top, FrameRight), true);
    // Only the two text columns wrap; the other cells shrink their font instead.
    add(cell(95, 0, 91, 5, r.ragSoc, f, Left | Top, FrameRight | FrameBottom), false);
    add(cell(186, 0, 91, 5, r.descrizione, f, Left | Top, FrameRight | FrameBottom), false);
    return b;
}

// Footer of the chapter/article level (3) or of the chapter level (2).
ReportBand chapterFooter(int level, const Sums& s)
{
    ReportBand b;
    b.height = 5;
    b.cells << cell(0, 0, 31, 5,
                    level == 3 ? QStringLiteral("TOTALI per cap/art:")
                               : QStringLiteral("TOTALI per capitolo:"),
                    font(8, true), Right | Middle, FrameAll);
    const int frame = FrameRight | FrameTop | FrameBottom;
    b.cells << amount(31, 0, 16, 5, s.importo, font(10), Right | Middle, frame);
    b.cells << amount(47, 0, 16, 5, s.ritenute, font(10), Right | Middle, frame);
    b.cells << amount(63, 0, 16, 5, s.netto(), font(10), Right | Middle, frame);
    // The empty order-number cell closes its frame at the top in the chapter/article footer and at
    // the bottom in the chapter footer.
    b.cells << cell(79, 0, 16, 5, QString(), font(10), Left | Top,
                    level == 3 ? FrameRight | FrameTop : FrameRight | FrameBottom);
    // Vertical lines at 186 and 277 continue the borders of the last column, which has no cell in
    // this footer.
    b.lines << ReportBandLine{186, 0, 186, 5} << ReportBandLine{277, 0, 277, 5};
    return b;
}

ReportBand budgetCodeFooter(const Sums& s)
{
    ReportBand b;
    b.height = 5;
    // The label spans 95 to 229 mm, and the three amounts fill 229 to 277 mm at the right end
    // rather than sitting under their own columns.
    b.cells << cell(95, 0, 134, 5, QStringLiteral("TOTALI per codice bilancio:"), font(10, true),
                    Right | Top, FrameAll);
    const int frame = FrameRight | FrameTop | FrameBottom;
    b.cells << amount(229, 0, 16, 5, s.importo, font(10), Right | Top, frame);
    b.cells << amount(245, 0, 16, 5, s.ritenute, font(10), Right | Top, frame);
    b.cells << amount(261, 0, 16, 5, s.netto(), font(10), Right | Top, frame);
    return b;
}

ReportBand summary(const Sums& s)
{
    ReportBand b;
    b.height = 9;
    b.cells << cell(0, 0, 31, 9, QStringLiteral("TOTALI GENERALI"), font(10, true), Right | Middle,
                    FrameAll);
    const int frame = FrameRight | FrameTop | FrameBottom;
    b.cells << amount(31, 0, 16, 9, s.importo, font(9), Right | Middle, frame);
    b.cells << amount(47, 0, 16, 9, s.ritenute, font(9), Right | Middle, frame);
    b.cells << amount(63, 0, 16, 9, s.netto(), font(9), Right | Middle, frame);
    return b;
}

// The three group levels, outermost first.
enum Level { BudgetCode = 1, Chapter = 2, ChapterArticle = 3 };

// Group keys by level. Index 0 belongs to the grand total and is never compared, because the
// change search starts at BudgetCode.
std::array<QString, 4> conditions(const Row& r)
{
    return {QString(), r.intervento, QString::number(r.cap), r.capArt};
}

class Builder
{
public:
    BandEngine engine;

    // Resets the sums from `from` inward. The budget-code and chapter levels each open a
    // keep-together block and add an outline entry, at levels 0 and 1. The chapter/article level
    // only adds a zero-height header.
    void openLevels(int from, const Row& r)
    {
        for (int level = from; level <= ChapterArticle; ++level) {
            m_sums[level] = Sums();
            switch (level) {
            case BudgetCode:
                engine.beginKeepTogether();
                engine.addBand(budgetCodeHeader(r.intervento),
                               QStringLiteral("Codice bilancio: ") + r.intervento, 0);
                break;
            case Chapter:
                engine.beginKeepTogether();
                engine.addBand(emptyHeader(), QStringLiteral("Capitolo ") + QString::number(r.cap),
                               1);
                break;
            default:
                engine.addBand(emptyHeader());
            }
        }
    }
    // Closes levels from the innermost out to `downTo`. Footers therefore come innermost first,
    // and each End matches the Begin opened last, so the blocks stay nested.
    void closeLevels(int downTo)
    {
        for (int level = ChapterArticle; level >= downTo; --level) {
            switch (level) {
            case ChapterArticle:
                engine.addBand(chapterFooter(3, m_sums[level]));
                break;
            case Chapter:
                engine.addBand(chapterFooter(2, m_sums[level]));
                engine.endKeepTogether();
                break;
            default:
                engine.addBand(budgetCodeFooter(m_sums[level]));
                engine.endKeepTogether();
            }
        }
    }
    void addRow(const Row& r)
    {
        // Each row adds to the grand total at index 0 and to every level.
        for (int level = 0; level <= ChapterArticle; ++level)
            m_sums[level].add(r.importo, r.ritenute);
        engine.addBand(detail(r));
    }
    const Sums& total() const { return m_sums[0]; }

private:
    std::array<Sums, 4> m_sums;
};

} // namespace

QString GroupSummaryReport::title(const QString& nomeGruppo, const QString& oggettoGruppo)
{
    return QStringLiteral("Dettagli del gruppo ") + nomeGruppo + u' ' + oggettoGruppo;
}

PreparedReport GroupSummaryReport::build(DataSet& qReport)
{
    qReport.open();
    const GroupLinesQuery::GroupNames names = GroupLinesQuery::groupNames(qReport);
    const QString heading = title(names.nome, names.descrizione);

    Builder b;
    b.engine.setPageHeader(pageHeader(heading));
    b.engine.setColumnHeader(columnHeader());

    // The current record, put back after the scan has walked to the end.
    const int position = qReport.recNo();
    {
        ControlsDisabled held(qReport);
        std::array<QString, 4> previous;
        bool any = false;
        for (qReport.first(); !qReport.eof(); qReport.next()) {
            const Row r = readRow(qReport);
            const std::array<QString, 4> current = conditions(r);
            // changed is the outermost level whose key differs, and 0 means the same group.
            // Example: rows (A, cap 1, 1/2) then (A, cap 2, 2/1) match at level 1 and differ at
            // level 2. Chapter/article and chapter are closed and reopened, and the budget code
            // stays open.
            int changed = 0;
            if (!any) {
                changed = BudgetCode;
            } else {
                for (int level = BudgetCode; level <= ChapterArticle && !changed; ++level)
                    if (current[level] != previous[level])
                        changed = level;
            }
            if (changed) {
                // The first row only opens all levels, since nothing is open before it.
                if (any)
                    b.closeLevels(changed);
                b.openLevels(changed, r);
            }
            b.addRow(r);
            previous = current;
            any = true;
        }
        // Without rows no level was opened, so nothing is closed and only the zero summary
        // follows.
        if (any)
            b.closeLevels(BudgetCode);
        if (position > 0)
            qReport.setRecNo(position);
    }
    // The general totals come after every block, outside any keep-together block.
    b.engine.addBand(summary(b.total()));
    return b.engine.finish(heading);
}
