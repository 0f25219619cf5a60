#pragma once
// Text measured in millimetres, independent of any screen: widths, line heights and word
// wrapping of the report's fonts, taken from the font's outlines at a high resolution.
// Needs a QGuiApplication (the font database).

#include "report/ReportPage.h"

#include <QFont>
#include <QHash>
#include <QStringList>
#include <memory>

class QFontMetricsF;
class QImage;

class TextMeasure
{
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The QFont of a report font at its point size (for a device of the font's own resolution).
    static QFont qfont(const ReportFont& f);

    double width(const ReportFont& f, const QString& text);
    // Ascent plus descent of one line.
    double lineHeight(const ReportFont& f);
    // Distance between the tops of two consecutive lines.
    double lineSpacing(const ReportFont& f);
    double ascent(const ReportFont& f);
    // Height of a block of `lines` lines (0 for none).
    double blockHeight(const ReportFont& f, int lines);

    // Breaks `text` into lines no wider than `widthMm`: at blanks, and inside a word only when the
    // word alone is wider (after a '/' or '-' when possible, else between characters). Line
    // breaks in the text are kept. Empty text gives no lines.
    QStringList wrap(const ReportFont& f, const QString& text, double widthMm);
    // The point size at which `text` fits in `widthMm` on one line: the font's own size when it
    // fits, otherwise smaller (never below `minimum`).
    double fittingPointSize(const ReportFont& f, const QString& text, double widthMm,
                            double minimum = 4.0);

private:
    QFontMetricsF& metrics(const ReportFont& f);
    void breakWord(const ReportFont& f, const QString& word, double widthMm, QStringList& out);

    std::unique_ptr<QImage> m_device;
    QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};
