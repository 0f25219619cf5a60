#pragma once
// The band engine: measures bands (cells growing with their text, cells stretched to the band's
// height, frames following them) and lays them out on pages of a fixed size with margins.
// Every page starts with the page header and, directly under it, the column header. A band
// that does not fit in what is left of a page goes to the next one. A keep-together block
// (begin/end, nestable) that does not fit in what is left of the page but fits on an empty page
// starts a new page; one that does not fit anywhere flows over pages, its first bands kept
// with the band that follows them.
//
// Needs a QGuiApplication (fonts are measured).

#include "report/PreparedReport.h"
#include "report/ReportBand.h"
#include "report/TextMeasure.h"

#include <QString>
#include <QVector>

struct PageGeometry {
    double width = 297, height = 210; // A4 landscape, mm
    double left = 10, top = 10, right = 10, bottom = 10;
    double bandWidth() const { return width - left - right; }
};

class BandEngine
{
public:
    // Inner padding of every cell, and the width of frame lines, mm.
    static constexpr double PaddingX = 0.5;
    static constexpr double PaddingY = 0.25;
    static constexpr double FrameWidth = 0.2;

    explicit BandEngine(PageGeometry geometry = {});

    const PageGeometry& geometry() const { return m_geometry; }
    void setPageHeader(const ReportBand& band);
    void setColumnHeader(const ReportBand& band);

    void beginKeepTogether();
    void endKeepTogether();
    // Appends a band; `outline` (when not empty) becomes an outline entry at the band's place.
    void addBand(const ReportBand& band, const QString& outline = {}, int outlineLevel = 0);

    // Paginates everything added so far.
    PreparedReport finish(const QString& title);

    // A band measured: its final height and its primitives relative to the band's top-left.
    struct Measured {
        double height = 0;
        QVector<ReportText> texts;
        QVector<ReportLine> lines;
        bool keepWithNext = false;
    };
    Measured measure(const ReportBand& band);
    // The height left for the body of a page under its headers.
    double bodyHeight();

private:
    struct Item {
        enum Kind { Band, Begin, End } kind = Band;
        int band = -1;  // Band: index in m_bands
        int match = -1; // Begin: index of its End item
        QString outline;
        int outlineLevel = 0;
    };
    double headerHeight();
    double blockHeight(int beginItem) const;
    double leadHeight(int from, double freshBody) const;

    PageGeometry m_geometry;
    TextMeasure m_measure;
    ReportBand m_pageHeader, m_columnHeader;
    QVector<Measured> m_bands;
    QVector<Item> m_items;
    QVector<int> m_open; // Begin items not yet ended
};
