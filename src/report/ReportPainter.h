#pragma once
// Draws prepared report pages on any QPainter: the preview, a printer, a PDF file. Positions are
// millimetres scaled to the device; fonts keep their point size relative to the page.

#include "report/PreparedReport.h"

#include <QPointF>
#include <QSet>
#include <functional>

class QPainter;
class QPrinter;

class ReportPainter
{
public:
    // Called after each page with the pages done and the total; returning false stops the job.
    using Progress = std::function<bool(int done, int total)>;

    // Draws `page` with its top-left corner at `origin` (device pixels), `pxPerMmX`/`pxPerMmY`
    // device pixels per millimetre. Text boxes whose indexes are in `highlighted` get a
    // coloured background (search results), the one at `current` a stronger one.
    static void paintPage(QPainter& painter, const ReportPage& page, QPointF origin,
                          double pxPerMmX, double pxPerMmY, const QSet<int>& highlighted = {},
                          int current = -1);

    // Writes every page to a PDF file (A4 landscape for the report's pages, no margins, fonts
    // embedded), replacing an existing file. Returns false when `progress` stopped it (the file
    // is then removed). Raises EInOutError when the file cannot be written.
    static bool writePdf(const PreparedReport& report, const QString& fileName,
                         const Progress& progress = {});

    // Prints the printer's page range (every page when none is set) on the printer's paper:
    // each report page scaled to fit the printable page, keeping its proportions, centred.
    // Returns false when `progress` stopped it. Raises EInOutError when printing cannot start.
    static bool print(const PreparedReport& report, QPrinter& printer,
                      const Progress& progress = {});
};
