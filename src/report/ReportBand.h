#pragma once
// A band of a banded report as designed: its height and its cells and lines, in millimetres from
// the band's left edge (the page's left margin) and top. The band engine measures and places it.

#include "report/ReportPage.h"

#include <QString>
#include <QVector>

enum FrameSide : int {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};

struct ReportCell {
    double x = 0, y = 0, width = 0, height = 0;
    QString text;
    ReportFont font;
    int align = 0x0001 | 0x0020; // Qt::AlignLeft | Qt::AlignTop
    int frame = FrameNone;

    // How text wider than the cell is handled: broken into lines (word wrap), or printed on one
    // line in a smaller size (amounts and codes, which must never be split or cut).
    enum class Overflow { Wrap, Shrink };
    Overflow overflow = Overflow::Wrap;
    // The cell grows downwards to hold all its lines, and the band with it.
    bool growToFit = false;
    // The cell's bottom follows the band's final height (the tallest cell of the band), so its
    // frame does too.
    bool stretchToBand = false;
};

// A straight line of the band (vertical rules).
struct ReportBandLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ReportBand {
    double height = 0;
    QVector<ReportCell> cells;
    QVector<ReportBandLine> lines;
    // A header: it never stays alone at the bottom of a page; it goes to the next page with the
    // band that follows it.
    bool keepWithNext = false;
};
