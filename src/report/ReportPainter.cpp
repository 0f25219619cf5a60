/*
 * Renders prepared report pages on any QPainter and drives two output jobs. paintPage converts
 * millimetres to device pixels through an origin and two scale factors and draws, in order, search
 * highlights, lines and text. writePdf and print each run a page loop over paintPage, calling the
 * Progress callback after every page and stopping when it returns false. writePdf switches the
 * writer's page layout per page; print scales each page to the printer's printable area.
 */
#include "report/ReportPainter.h"

#include "db/Errors.h"
#include "report/TextMeasure.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

namespace
{
constexpr double MmPerInch = 25.4;
const QColor HighlightColor(255, 235, 59);
const QColor CurrentColor(255, 167, 38);

QPageSize pageSizeOf(const ReportPage& p)
{
    // The long side goes in w and the short side in h, so the size is always described in portrait
    // form and orientationOf supplies the orientation.
    const double w = std::max(p.widthMm, p.heightMm), h = std::min(p.widthMm, p.heightMm);
    const QPageSize a4(QPageSize::A4);
    const QSizeF a4mm = a4.size(QPageSize::Millimeter);
    // A 297 x 210 mm page gives w = 297, h = 210, which is within 0.5 mm of A4 (210 x 297), so the
    // named A4 size is used; any other size becomes a custom portrait size in millimetres.
    if (qAbs(a4mm.width() - h) < 0.5 && qAbs(a4mm.height() - w) < 0.5)
        return a4;
    return QPageSize(QSizeF(h, w), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation orientationOf(const ReportPage& p)
{
    return p.widthMm > p.heightMm ? QPageLayout::Landscape : QPageLayout::Portrait;
}
} // namespace

void ReportPainter::paintPage(QPainter& painter, const ReportPage& page, QPointF origin, double sx,
                              double sy, const QSet<int>& highlighted, int current)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // With no device the fallback of 96 dpi is used for the font scale below.
    const double dpiY = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    auto pt = [&](double xmm, double ymm) {
        return QPointF(origin.x() + xmm * sx, origin.y() + ymm * sy);
    };
    auto rect = [&](const QRectF& r) {
        return QRectF(pt(r.left(), r.top()), pt(r.right(), r.bottom()));
    };

    // Highlights are drawn before the lines and text so they sit behind them; indexes outside the
    // page's texts are ignored. Each box grows by 0.4 mm left and right and 0.2 mm up and down.
    for (int i : highlighted)
        if (i >= 0 && i < page.texts.size())
            painter.fillRect(rect(page.texts[i].rect.adjusted(-0.4, -0.2, 0.4, 0.2)),
                             i == current ? CurrentColor : HighlightColor);

    // Lines: flat ends, width scaled like the page.
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::SquareCap);
    for (const ReportLine& l : page.lines) {
        // The pen width never drops below half a pixel, so thin rules stay visible when zoomed
        // out; a 0.2 mm line at 96 dpi and zoom 1 would be about 0.76 pixels.
        pen.setWidthF(std::max(0.5, l.width * std::min(sx, sy)));
        painter.setPen(pen);
        painter.drawLine(pt(l.x1, l.y1), pt(l.x2, l.y2));
    }

    painter.setPen(Qt::black);
    // A point size relative to the device: the page's scale may differ from the device's own.
    const double fontScale = sy * MmPerInch / dpiY;
    ReportFont currentFont;
    QFont font;
    bool haveFont = false;
    double heightPx = 0, spacingPx = 0;
    for (const ReportText& t : page.texts) {
        // The QFont and its metrics are rebuilt only when a text's font differs from the previous
        // text's, so runs of texts in the same font reuse them.
        if (!haveFont || !(t.font == currentFont)) {
            currentFont = t.font;
            font = TextMeasure::qfont(t.font);
            font.setPointSizeF(t.font.pointSize * fontScale);
            painter.setFont(font);
            // Metrics are taken for the painter's device, so heights and spacing are in that
            // device's pixels.
            const QFontMetricsF fm(font, painter.device());
            heightPx = fm.height();
            spacingPx = fm.lineSpacing();
            haveFont = true;
        }
        const QRectF r = rect(t.rect);
        const int n = int(t.lines.size());
        // The printed block is n - 1 line spacings plus one line height; 3 lines with spacing 20
        // and height 18 take 58 pixels, which vertical centring or bottom alignment then places in
        // the rectangle.
        const double block = n > 0 ? (n - 1) * spacingPx + heightPx : 0;
        double top = r.top();
        if (t.align & Qt::AlignVCenter)
            top = r.top() + (r.height() - block) / 2;
        else if (t.align & Qt::AlignBottom)
            top = r.bottom() - block;
        const int hAlign = t.align & Qt::AlignHorizontal_Mask;
        for (int i = 0; i < n; ++i) {
            const QRectF lineRect(r.left(), top + i * spacingPx, r.width(), heightPx);
            // Each stored line is drawn on its own as a single unclipped line, so no device breaks
            // lines again; only the horizontal alignment is taken from the text's flags.
            painter.drawText(lineRect,
                             hAlign | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                             t.lines[i]);
        }
    }
    painter.restore();
}

bool ReportPainter::writePdf(const PreparedReport& report, const QString& fileName,
                             const Progress& progress)
{
    // The first page is copied before painting begins because the writer's first page layout has
    // to be set before QPainter::begin; with no pages a default ReportPage gives the layout.
    const ReportPage first = report.pages.isEmpty() ? ReportPage{} : report.pages.first();
    bool completed = true;
    {
        // The writer lives in this block so it is destroyed and the file closed before the
        // cancelled file is removed below.
        QPdfWriter writer(fileName);
        writer.setResolution(1200);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Velbrano"));
        writer.setPageLayout(
            QPageLayout(pageSizeOf(first), orientationOf(first), QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EInOutError(QStringLiteral("Impossibile scrivere il file ") + fileName);
        // At 1200 dpi this is about 47.24 device pixels per millimetre on both axes.
        const double pxPerMm = writer.resolution() / MmPerInch;
        const int total = report.pageCount();
        for (int i = 0; i < total; ++i) {
            const ReportPage& page = report.pages[i];
            if (i > 0) {
                // The layout is set before newPage so the new page takes this page's size and
                // orientation.
                writer.setPageLayout(
                    QPageLayout(pageSizeOf(page), orientationOf(page), QMarginsF(0, 0, 0, 0)));
                writer.newPage();
            }
            paintPage(painter, page, QPointF(0, 0), pxPerMm, pxPerMm);
            if (progress && !progress(i + 1, total)) {
                completed = false;
                break;
            }
        }
        // A failing end() raises only when the job ran to completion; a cancelled export is
        // removed anyway.
        if (!painter.end() && completed)
            throw EInOutError(QStringLiteral("Impossibile scrivere il file ") + fileName);
    }
    if (!completed)
        QFile::remove(fileName);
    return completed;
}

bool ReportPainter::print(const PreparedReport& report, QPrinter& printer, const Progress& progress)
{
    // Full-page mode puts the painter's origin at the paper's corner rather than the printable
    // area's, which the origin computation below relies on.
    printer.setFullPage(true);
    if (!printer.docName().size())
        printer.setDocName(report.title);
    int from = 1, to = report.pageCount();
    // The dialog's range is 1-based; from is kept at least 1 and to at most the page count, and a
    // toPage of 0 keeps the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw EInOutError(QStringLiteral("Impossibile avviare la stampa"));
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
    // The printable area is used when valid and non-empty, otherwise the whole paper.
    const QRectF area = printable.isValid() && !printable.isEmpty() ? printable : paper;
    const double dpmmX = printer.logicalDpiX() / MmPerInch;
    const double dpmmY = printer.logicalDpiY() / MmPerInch;
    bool completed = true;
    const int total = std::max(0, to - from + 1);
    for (int i = from; i <= to; ++i) {
        const ReportPage& page = report.pages[i - 1];
        if (i > from)
            printer.newPage();
        // One scale for both axes, so nothing is distorted; 1 when the paper is the page's.
        const double scale = std::min(
            {1.0, area.width() / (page.widthMm * dpmmX), area.height() / (page.heightMm * dpmmY)});
        // Scale is capped at 1, so pages are shrunk to fit but never enlarged.
        const double w = page.widthMm * dpmmX * scale, h = page.heightMm * dpmmY * scale;
        // The page is centred on the whole paper when it fits there, otherwise placed at the
        // printable area's top-left; a 6800-pixel-wide page on 7016-pixel paper starts at x = 108.
        const QPointF origin(paper.width() >= w ? (paper.width() - w) / 2 : area.left(),
                             paper.height() >= h ? (paper.height() - h) / 2 : area.top());
        paintPage(painter, page, origin, dpmmX * scale, dpmmY * scale);
        // Progress counts pages within the printed range, so printing pages 3 to 5 reports 1, 2
        // and 3 of 3.
        if (progress && !progress(i - from + 1, total)) {
            completed = false;
            break;
        }
    }
    painter.end();
    return completed;
}
