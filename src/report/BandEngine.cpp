/*
 * Turns report bands into positioned primitives and distributes them over pages. Each band is
 * measured as soon as it is added and stored in m_bands. m_items keeps the bands and the
 * keep-together markers in their order, and m_open is the stack of markers not yet ended. finish()
 * walks m_items once, looking ahead with blockHeight and leadHeight, and copies each measured band
 * onto the current page at the running y. It starts a new page, with both headers, whenever what
 * must stay together does not fit.
 */
#include "report/BandEngine.h"

#include <algorithm>

namespace
{
// Tolerance for comparing sums of millimetre heights, so that rounding does not push a block that
// exactly fills the body onto the next page.
constexpr double Epsilon = 1e-6;

// Copies a measured band onto a page, shifting its band-relative texts and lines by the band's
// page position. The stored band stays unshifted, so the headers can be placed again on every
// page.
void place(ReportPage& page, const BandEngine::Measured& band, double x, double y)
{
    for (ReportText t : band.texts) {
        t.rect.translate(x, y);
        page.texts.append(std::move(t));
    }
    for (ReportLine l : band.lines) {
        l.x1 += x;
        l.x2 += x;
        l.y1 += y;
        l.y2 += y;
        page.lines.append(l);
    }
}
} // namespace

BandEngine::BandEngine(PageGeometry geometry) : m_geometry(geometry) {}

void BandEngine::setPageHeader(const ReportBand& band)
{
    m_pageHeader = band;
}

void BandEngine::setColumnHeader(const ReportBand& band)
{
    m_columnHeader = band;
}

void BandEngine::beginKeepTogether()
{
    // Pushes this Begin item's index, so that the matching endKeepTogether can point the Begin at
    // its End.
    m_open.append(int(m_items.size()));
    Item it;
    it.kind = Item::Begin;
    m_items.append(it);
}

void BandEngine::endKeepTogether()
{
    // An end with no open block is ignored. A Begin that is never ended keeps match -1, and its
    // block then runs to the last item.
    if (m_open.isEmpty())
        return;
    m_items[m_open.takeLast()].match = int(m_items.size());
    Item it;
    it.kind = Item::End;
    m_items.append(it);
}

void BandEngine::addBand(const ReportBand& band, const QString& outline, int outlineLevel)
{
    // The band is measured at once, so finish only has to deal with final heights.
    m_bands.append(measure(band));
    Item it;
    it.kind = Item::Band;
    it.band = int(m_bands.size()) - 1;
    it.outline = outline;
    it.outlineLevel = outlineLevel;
    m_items.append(it);
}

BandEngine::Measured BandEngine::measure(const ReportBand& band)
{
    Measured m;
    m.keepWithNext = band.keepWithNext;
    struct Laid {
        QStringList lines;
        ReportFont font;
        double height = 0;
    };
    QVector<Laid> laid;
    laid.reserve(band.cells.size());
    double bandHeight = band.height;
    for (const ReportCell& c : band.cells) {
        Laid l;
        l.font = c.font;
        // Room for text inside the horizontal padding, kept at least 0.1 mm: a 15 mm cell gives 15
        // − 2 × 0.5 = 14 mm.
        const double avail = std::max(0.1, c.width - 2 * PaddingX);
        // A Shrink cell keeps its text on one line and lowers the point size until it fits; other
        // cells wrap onto as many lines as needed. An empty Shrink text gives no lines and no
        // content height.
        if (c.overflow == ReportCell::Overflow::Shrink) {
            if (!c.text.isEmpty()) {
                l.lines << c.text;
                l.font.pointSize = m_measure.fittingPointSize(c.font, c.text, avail);
            }
        } else {
            l.lines = m_measure.wrap(c.font, c.text, avail);
        }
        const double content =
            l.lines.isEmpty() ? 0.0
                              : m_measure.blockHeight(l.font, int(l.lines.size())) + 2 * PaddingY;
        // Only growToFit cells can get taller than their set height. The band grows to the lowest
        // cell bottom, so a cell at y 0 whose wrapped text is taller than 5 mm makes a 5 mm band
        // taller.
        l.height = c.growToFit ? std::max(c.height, content) : c.height;
        bandHeight = std::max(bandHeight, c.y + l.height);
        laid.append(std::move(l));
    }
    m.height = bandHeight;

    auto addLine = [&m](double x1, double y1, double x2, double y2) {
        m.lines.append(ReportLine{x1, y1, x2, y2, FrameWidth});
    };
    for (int i = 0; i < band.cells.size(); ++i) {
        const ReportCell& c = band.cells[i];
        Laid& l = laid[i];
        // Second pass: now that the band height is known, stretched cells reach the band's bottom,
        // so their frames line up with those of the tallest cell.
        if (c.stretchToBand)
            l.height = std::max(l.height, bandHeight - c.y);
        const QRectF cell(c.x, c.y, c.width, l.height);
        if (!l.lines.isEmpty())
            m.texts.append(ReportText{cell.adjusted(PaddingX, PaddingY, -PaddingX, -PaddingY),
                                      l.lines, l.font, c.align});
        if (c.frame & FrameLeft)
            addLine(cell.left(), cell.top(), cell.left(), cell.bottom());
        if (c.frame & FrameTop)
            addLine(cell.left(), cell.top(), cell.right(), cell.top());
        if (c.frame & FrameRight)
            addLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        if (c.frame & FrameBottom)
            addLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
    for (const ReportBandLine& bl : band.lines)
        addLine(bl.x1, bl.y1, bl.x2, bl.y2);
    return m;
}

// Both headers are measured again on every call.
double BandEngine::headerHeight()
{
    return measure(m_pageHeader).height + measure(m_columnHeader).height;
}

double BandEngine::bodyHeight()
{
    // With the default geometry this is 210 − 10 − 10 = 190 mm less the headers; a 9 mm page
    // header and a 6 mm column header leave 175 mm.
    return m_geometry.height - m_geometry.top - m_geometry.bottom - headerHeight();
}

double BandEngine::blockHeight(int beginItem) const
{
    // Adds up only the band heights between the Begin and its End, including those inside nested
    // blocks, so each band counts once.
    const int end = m_items[beginItem].match < 0 ? int(m_items.size()) : m_items[beginItem].match;
    double h = 0;
    for (int i = beginItem + 1; i < end; ++i)
        if (m_items[i].kind == Item::Band)
            h += m_bands[m_items[i].band].height;
    return h;
}

double BandEngine::leadHeight(int from, double freshBody) const
{
    // The headers from `from` on and what they must stay with: the first band after them, or a
    // nested keep-together block that will be kept whole.
    double h = 0;
    for (int i = from; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.kind == Item::Begin) {
            const double whole = blockHeight(i);
            // A nested block is taken whole only when it fits on an empty page together with the
            // headers before it. Otherwise the loop goes on into the block, and the block's own
            // first bands are what must stay with the headers.
            if (whole <= freshBody + Epsilon && h + whole <= freshBody + Epsilon)
                return h + whole;
            continue; // it will flow: look inside it
        }
        if (it.kind != Item::Band)
            continue;
        const Measured& b = m_bands[it.band];
        h += b.height;
        // The sum stops after the first band that has height and is not keepWithNext; zero-height
        // bands never stop it. Example: a 7 mm header, a block too tall for any page, two
        // zero-height headers and a 5 mm row give 12 mm.
        if (!b.keepWithNext && b.height > 0)
            break;
    }
    return h;
}

PreparedReport BandEngine::finish(const QString& title)
{
    PreparedReport rep;
    rep.title = title;
    const Measured pageHeader = measure(m_pageHeader);
    const Measured columnHeader = measure(m_columnHeader);
    // On every page the body starts under both headers; freshBody is the room on an empty page.
    const double bodyTop = m_geometry.top + pageHeader.height + columnHeader.height;
    const double bodyBottom = m_geometry.height - m_geometry.bottom;
    const double freshBody = bodyBottom - bodyTop;
    double y = bodyTop;

    auto newPage = [&] {
        ReportPage p;
        p.widthMm = m_geometry.width;
        p.heightMm = m_geometry.height;
        place(p, pageHeader, m_geometry.left, m_geometry.top);
        place(p, columnHeader, m_geometry.left, m_geometry.top + pageHeader.height);
        rep.pages.append(std::move(p));
        y = bodyTop;
    };
    // At the top of a page nothing is moved, so a band or lead taller than the body is placed
    // anyway and runs past the bottom instead of producing empty pages.
    auto atTop = [&] { return y <= bodyTop + Epsilon; };
    auto fits = [&](double need) { return y + need <= bodyBottom + Epsilon; };

    newPage();
    // True while the last band placed is a header that must not be left alone: a block that
    // starts right after it was already taken into account by the header's own check.
    bool afterHeader = false;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (it.kind == Item::Begin) {
            // The header just placed already reserved room for this block through leadHeight.
            if (afterHeader)
                continue;
            const double whole = blockHeight(i);
            // A block that fits on an empty page needs all of its height. A longer block will flow
            // over pages, so it needs only its lead.
            const double need = whole <= freshBody + Epsilon ? whole : leadHeight(i + 1, freshBody);
            if (!atTop() && !fits(need))
                newPage();
            continue;
        }
        if (it.kind != Item::Band)
            continue;
        const Measured& b = m_bands[it.band];
        // A keepWithNext band reserves room for what follows it, unless it comes right after a
        // header whose lead already counted it.
        const double need = b.keepWithNext && !afterHeader ? leadHeight(i, freshBody) : b.height;
        if (!atTop() && !fits(need))
            newPage();
        place(rep.pages.last(), b, m_geometry.left, y);
        if (!it.outline.isEmpty())
            rep.outline.append({it.outline, int(rep.pages.size()) - 1, y, it.outlineLevel});
        y += b.height;
        afterHeader = b.keepWithNext;
    }
    return rep;
}
