/*
 * Measures report text in millimetres, using a 1×1 image set to 1200 dpi as the paint device for
 * font metrics, so results do not depend on any screen. metrics() creates one QFontMetricsF for
 * each family, size and weight, and keeps it for the object's lifetime. Every measuring method
 * converts its pixel result through toMm(). wrap() splits text into paragraphs and fills lines
 * word by word; a word too wide on its own goes to breakWord(). fittingPointSize() scales the size
 * down in proportion to fit one line.
 */
#include "report/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace
{
// Measuring resolution: outlines at 1200 dpi, where hinting no longer moves anything.
constexpr double Dpi = 1200.0;
constexpr double MmPerInch = 25.4;
constexpr double toMm(double px)
{
    // Example: 1200 px is 1200 × 25.4 / 1200 = 25.4 mm, one inch.
    return px * MmPerInch / Dpi;
}
} // namespace

TextMeasure::TextMeasure() : m_device(std::make_unique<QImage>(1, 1, QImage::Format_RGB32))
{
    // QImage stores its resolution per metre: 1200 / 25.4 × 1000 is about 47244 dots per metre.
    const int dotsPerMeter = qRound(Dpi / MmPerInch * 1000.0);
    m_device->setDotsPerMeterX(dotsPerMeter);
    m_device->setDotsPerMeterY(dotsPerMeter);
}

TextMeasure::~TextMeasure() = default;

QFont TextMeasure::qfont(const ReportFont& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QFontMetricsF& TextMeasure::metrics(const ReportFont& f)
{
    // The size is written with 17 significant digits, so sizes that differ only slightly get
    // separate entries; 'B' and 'R' keep bold apart from regular.
    const QString key =
        f.family + u'|' + QString::number(f.pointSize, 'g', 17) + u'|' + (f.bold ? u'B' : u'R');
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, std::make_shared<QFontMetricsF>(qfont(f), m_device.get()));
    return **it;
}

double TextMeasure::width(const ReportFont& f, const QString& text)
{
    return toMm(metrics(f).horizontalAdvance(text));
}

double TextMeasure::lineHeight(const ReportFont& f)
{
    return toMm(metrics(f).height());
}

double TextMeasure::lineSpacing(const ReportFont& f)
{
    return toMm(metrics(f).lineSpacing());
}

double TextMeasure::ascent(const ReportFont& f)
{
    return toMm(metrics(f).ascent());
}

double TextMeasure::blockHeight(const ReportFont& f, int lines)
{
    // Example: 3 lines take two line spacings plus one line height, since the last line needs no
    // gap below it.
    return lines <= 0 ? 0.0 : (lines - 1) * lineSpacing(f) + lineHeight(f);
}

void TextMeasure::breakWord(const ReportFont& f, const QString& word, double widthMm,
                            QStringList& out)
{
    QString rest = word;
    // Each pass emits one piece. A remainder that fits ends the loop and becomes the last piece.
    while (!rest.isEmpty() && width(f, rest) > widthMm) {
        // The longest prefix that fits, at least one character.
        int n = 1;
        // n starts at 1, so even a single character wider than widthMm still moves the loop
        // forward.
        while (n < rest.size() && width(f, rest.left(n + 1)) <= widthMm)
            ++n;
        // Prefer to end the piece after a separator inside it.
        for (int k = n; k > 1; --k) {
            const QChar c = rest.at(k - 1);
            if (c == u'/' || c == u'-') {
                n = k;
                break;
            }
        }
        out << rest.left(n);
        rest = rest.mid(n);
    }
    if (!rest.isEmpty())
        out << rest;
}

QStringList TextMeasure::wrap(const ReportFont& f, const QString& text, double widthMm)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    // Only CRLF pairs become LF before the split; a lone CR stays in the text.
    const QStringList paragraphs =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& para : paragraphs) {
        // A paragraph that fits, an empty one included, is kept as one line with its spacing
        // unchanged.
        if (width(f, para) <= widthMm) {
            lines << para;
            continue;
        }
        // Runs of blanks collapse, because empty parts are skipped and words are rejoined with
        // single spaces.
        const QStringList words = para.split(u' ', Qt::SkipEmptyParts);
        // A too-wide paragraph made only of blanks gives one empty line.
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        QString current;
        for (const QString& w : words) {
            const QString candidate = current.isEmpty() ? w : current + u' ' + w;
            if (width(f, candidate) <= widthMm) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty())
                lines << current;
            current.clear();
            if (width(f, w) <= widthMm) {
                current = w;
            } else {
                QStringList pieces;
                breakWord(f, w, widthMm, pieces);
                // breakWord emits at least one piece for a too-wide word. The last piece stays
                // open, so the next word may join it on the same line.
                current = pieces.takeLast();
                lines << pieces;
            }
        }
        if (!current.isEmpty())
            lines << current;
    }
    return lines;
}

double TextMeasure::fittingPointSize(const ReportFont& f, const QString& text, double widthMm,
                                     double minimum)
{
    const double w = width(f, text);
    // Text of zero width keeps its size, which also avoids a division by zero.
    if (w <= widthMm || w <= 0)
        return f.pointSize;
    // Widths scale with the size; a small step down absorbs rounding.
    double size = f.pointSize * widthMm / w;
    // Example: 10 pt text 70 mm wide in 45 mm gives 6.428…, floored to 6.4 pt.
    size = std::floor(size * 10.0) / 10.0;
    // At the minimum size the text may still be wider than widthMm.
    return std::max(minimum, size);
}
