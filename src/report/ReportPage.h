#pragma once
// The drawing primitives of a prepared report page, in millimetres from the page's top-left
// edge. Text is stored already broken into lines, so that every device (preview, printer, PDF)
// and a reloaded file show exactly the same lines.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

struct ReportFont {
    QString family;
    double pointSize = 10;
    bool bold = false;

    bool operator==(const ReportFont&) const = default;
};

struct ReportText {
    QRectF rect;       // the text area (the cell without its inner padding), mm
    QStringList lines; // one entry per printed line
    ReportFont font;
    int align = 0; // Qt::Alignment: horizontal and vertical flags

    QString text() const { return lines.join(u' '); }
    bool operator==(const ReportText&) const = default;
};

struct ReportLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // mm
    double width = 0.2;                    // pen width, mm

    bool operator==(const ReportLine&) const = default;
};

struct ReportPage {
    double widthMm = 297;
    double heightMm = 210;
    QVector<ReportText> texts;
    QVector<ReportLine> lines;

    bool operator==(const ReportPage&) const = default;
};

// An entry of the preview's outline: a section of the report and where it starts.
struct ReportOutlineEntry {
    QString text;
    int page = 0;  // 0-based
    double y = 0;  // mm from the page's top edge
    int level = 0; // 0 for a top-level section

    bool operator==(const ReportOutlineEntry&) const = default;
};
