/*
 * Paints one page of a prepared report it does not own, scaled by a zoom factor and surrounded by
 * a grey margin, and sizes itself to that page so the scroll area holding it can scroll it. Each
 * setter stores its state, resizes to sizeHint where the page or zoom changed, and schedules a
 * repaint. paintEvent hands the page and the stored search marks to ReportPainter::paintPage.
 */
#include "report/ReportPageView.h"

#include "report/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // paintEvent fills every exposed pixel, the grey background first, so Qt need not clear the
    // widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setReport(const PreparedReport* report)
{
    m_report = report;
    m_page = 0;
    m_highlighted.clear();
    // The widget's size is what the scroll area scrolls, so it must follow the page's size.
    resize(sizeHint());
    update();
}

void ReportPageView::setPage(int page)
{
    m_page = page;
    m_highlighted.clear();
    m_current = -1;
    resize(sizeHint());
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

void ReportPageView::setHighlighted(const QSet<int>& texts, int current)
{
    m_highlighted = texts;
    m_current = current;
    update();
}

double ReportPageView::pixelsPerMm() const
{
    // Logical DPI over 25.4 mm per inch; at 96 dpi and zoom 1 this is about 3.78 pixels per
    // millimetre.
    return logicalDpiX() / 25.4 * m_zoom;
}

const ReportPage* ReportPageView::currentPage() const
{
    // An out-of-range page or no report gives null, and callers then draw only the background or
    // fall back to an A4 landscape size.
    if (!m_report || m_page < 0 || m_page >= m_report->pages.size())
        return nullptr;
    return &m_report->pages[m_page];
}

QPoint ReportPageView::toWidget(double xMm, double yMm) const
{
    const double s = pixelsPerMm();
    return QPoint(Margin + qRound(xMm * s), Margin + qRound(yMm * s));
}

QSize ReportPageView::sizeHint() const
{
    const ReportPage* p = currentPage();
    const double w = p ? p->widthMm : 297, h = p ? p->heightMm : 210;
    const double s = pixelsPerMm();
    // For a 297 mm wide page at 96 dpi and zoom 1: ceil(297 * 3.7795) = 1123, plus 24 for both
    // margins, gives 1147 pixels.
    return QSize(qCeil(w * s) + 2 * Margin, qCeil(h * s) + 2 * Margin);
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const ReportPage* p = currentPage();
    if (!p)
        return;
    const double s = pixelsPerMm();
    const QRectF paper(Margin, Margin, p->widthMm * s, p->heightMm * s);
    // A translucent shadow offset by 3 pixels, drawn before the white paper so only its right and
    // bottom edges show.
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 80));
    painter.fillRect(paper, Qt::white);
    ReportPainter::paintPage(painter, *p, paper.topLeft(), s, s, m_highlighted, m_current);
}
