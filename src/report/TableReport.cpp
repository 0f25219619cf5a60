/*
 * Builds a banded report from a DialogTable and a message, and opens it in the preview window.
 * build() feeds one BandEngine in order: a page header with the title and the wrapping message, a
 * column header of bold, fully framed titles, one band per data row, and an optional bold total
 * row. finish() then lays out the pages under the table's title. widths() splits the band width
 * among the columns, and row() turns one list of texts into a band of cells placed side by side at
 * those widths.
 */
#include "report/TableReport.h"

#include "report/BandEngine.h"
#include "report/GroupSummaryReport.h"
#include "report/ReportPreview.h"

#include <algorithm>

namespace
{

ReportFont font(double size, bool bold = false)
{
    return ReportFont{GroupSummaryReport::FontFamily, size, bold};
}

ReportCell cell(double x, double y, double w, double h, const QString& text, const ReportFont& f,
                int align, int frame)
{
    ReportCell c;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.text = text;
    c.font = f;
    c.align = align;
    c.frame = frame;
    return c;
}

// Column widths in mm: in proportion to the longest text of each column (its title included),
// each between 6 and 60 characters' worth.
QVector<double> widths(const DialogTable& t, double total)
{
    // Every column starts at a weight of 6, so an empty column still gets a share. Texts longer
    // than 60 characters count as 60.
    QVector<double> weight(t.columns.size(), 6);
    // Texts beyond the column count are ignored, and a short row raises only the weights it has.
    auto consider = [&weight](const QStringList& texts) {
        for (int i = 0; i < texts.size() && i < weight.size(); ++i)
            weight[i] = std::max(weight[i], std::min<double>(60, texts[i].size()));
    };
    consider(t.columns);
    for (const QStringList& r : t.rows)
        consider(r);
    consider(t.total);
    double sum = 0;
    for (double w : weight)
        sum += w;
    QVector<double> out;
    // Widths are the weights scaled to the total. Example: weights 6, 20 and 14 sum to 40, so a
    // 270 mm band gives 40.5, 135 and 94.5 mm.
    for (double w : weight)
        out << total * w / sum;
    return out;
}

ReportBand row(const QStringList& texts, const QVector<double>& w, const DialogTable& t,
               const ReportFont& f, int frame)
{
    ReportBand b;
    b.height = 5;
    double x = 0;
    for (int i = 0; i < w.size(); ++i) {
        const bool right = t.rightAligned.contains(i);
        // A row shorter than the column list gets empty cells, so every column still gets its cell
        // and frame.
        ReportCell c = cell(x, 0, w[i], 5, i < texts.size() ? texts[i] : QString(), f,
                            (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, frame);
        c.growToFit = true;
        c.stretchToBand = true;
        // Right-aligned columns get the Shrink overflow; the other columns rely on growToFit
        // alone.
        if (right)
            c.overflow = ReportCell::Overflow::Shrink;
        b.cells << c;
        x += w[i];
    }
    return b;
}

} // namespace

PreparedReport TableReport::build(const QString& text, const DialogTable& table)
{
    BandEngine engine;
    const double width = engine.geometry().bandWidth();

    ReportBand header;
    header.height = 16;
    ReportCell title =
        cell(0, 1, width, 7, table.title, font(14, true), Qt::AlignHCenter | Qt::AlignTop, 0);
    title.overflow = ReportCell::Overflow::Shrink;
    header.cells << title;
    QString message = text;
    // CRLF is replaced before lone CRs, so a CRLF pair gives one line break, not two.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    ReportCell body = cell(0, 9, width, 5, message, font(10), Qt::AlignLeft | Qt::AlignTop, 0);
    body.growToFit = true;
    header.cells << body;
    engine.setPageHeader(header);

    const QVector<double> w = widths(table, width);
    ReportBand titles = row(table.columns, w, table, font(10, true), FrameAll);
    // Title cells sit 1 mm down in a 6 mm band, while data cells sit at 0 in a 5 mm band.
    for (ReportCell& c : titles.cells)
        c.y = 1;
    titles.height = 6;
    engine.setColumnHeader(titles);

    for (const QStringList& r : table.rows)
        engine.addBand(row(r, w, table, font(10), FrameLeft | FrameRight | FrameBottom));
    // The total row is added only when the table has one.
    if (!table.total.isEmpty())
        engine.addBand(row(table.total, w, table, font(10, true), FrameAll));
    return engine.finish(table.title);
}

void TableReport::preview(const QString& text, const DialogTable& table, QWidget* parent)
{
    ReportPreview window(build(text, table), parent);
    // exec() blocks until the preview closes, and the report is dropped with the window.
    window.exec();
}
