/*
 * Saves and loads a paginated report as a compact binary file, and searches its texts. The file is
 * a QDataStream holding a magic number, a format version and the qCompress'd payload. The payload
 * holds the title, a table of distinct fonts, the outline, then each page with its texts, which
 * refer to fonts by index, and its lines. Reading goes through Reader and rejects counts the
 * remaining bytes cannot hold, non-finite or out-of-range numbers, bad indices and trailing data,
 * raising EInOutError.
 */
#include "report/PreparedReport.h"

#include "db/Errors.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace
{

constexpr auto StreamVersion = QDataStream::Qt_6_0;

// Smallest encoded sizes, to reject counts that the rest of the file cannot hold.
constexpr qint64 MinFontBytes = 4 + 8 + 1;
// Smallest records: an outline entry is text length 4, page 4, y 8 and level 4. A page is two
// doubles and two counts. A text is four doubles, a font index, an alignment and a line count.
constexpr qint64 MinOutlineBytes = 4 + 4 + 8 + 4;
constexpr qint64 MinPageBytes = 8 + 8 + 4 + 4;
constexpr qint64 MinTextBytes = 4 * 8 + 4 + 4 + 4;
constexpr qint64 MinStringBytes = 4;
constexpr qint64 LineBytes = 5 * 8;
// zlib never expands more than about 1:1032.
constexpr qint64 MaxExpansion = 1100;

[[noreturn]] void corrupt()
{
    throw EInOutError(QStringLiteral("Il file non è un report valido o è danneggiato"));
}

class Reader
{
public:
    explicit Reader(QDataStream& s) : m_s(s) {}

    // Reads a count and rejects it when even the smallest records would need more bytes than
    // remain; 1000 fonts need at least 13,000 bytes. The check comes before any vector is sized.
    quint32 count(qint64 minBytesEach)
    {
        quint32 n = 0;
        m_s >> n;
        check();
        if (qint64(n) * minBytesEach > m_s.device()->bytesAvailable())
            corrupt();
        return n;
    }
    template <typename T> T value()
    {
        T v{};
        m_s >> v;
        check();
        return v;
    }
    double number()
    {
        const double d = value<double>();
        // NaN and infinite values are rejected, so the later range checks and the drawing get real
        // numbers.
        if (!std::isfinite(d))
            corrupt();
        return d;
    }
    void check()
    {
        if (m_s.status() != QDataStream::Ok)
            corrupt();
    }

private:
    QDataStream& m_s;
};

} // namespace

QByteArray PreparedReport::toBytes() const
{
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s.setVersion(StreamVersion);
        QByteArray payload;
        writePayload(payload);
        s << Magic << Version << qCompress(payload);
    }
    return bytes;
}

void PreparedReport::writePayload(QByteArray& bytes) const
{
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(StreamVersion);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);

    // Fonts are few; texts refer to them by index.
    QVector<ReportFont> fonts;
    QHash<QString, qint32> fontIndex;
    auto keyOf = [](const ReportFont& f) {
        // The key joins the family, the point size to 17 significant digits and a bold flag, so
        // fonts that differ in any of them get separate entries.
        return f.family + u'\x1f' + QString::number(f.pointSize, 'g', 17) + (f.bold ? u'B' : u'R');
    };
    for (const ReportPage& p : pages)
        for (const ReportText& t : p.texts) {
            const QString key = keyOf(t.font);
            if (!fontIndex.contains(key)) {
                fontIndex.insert(key, qint32(fonts.size()));
                fonts.append(t.font);
            }
        }

    s << title;
    s << quint32(fonts.size());
    for (const ReportFont& f : fonts)
        s << f.family << f.pointSize << f.bold;
    s << quint32(outline.size());
    for (const ReportOutlineEntry& e : outline)
        s << e.text << qint32(e.page) << e.y << qint32(e.level);
    s << quint32(pages.size());
    for (const ReportPage& p : pages) {
        s << p.widthMm << p.heightMm;
        s << quint32(p.texts.size());
        for (const ReportText& t : p.texts) {
            s << t.rect.x() << t.rect.y() << t.rect.width() << t.rect.height();
            // Every text's font was collected above, so this lookup always finds an index.
            s << fontIndex.value(keyOf(t.font)) << qint32(t.align);
            s << quint32(t.lines.size());
            for (const QString& l : t.lines)
                s << l;
        }
        s << quint32(p.lines.size());
        for (const ReportLine& l : p.lines)
            s << l.x1 << l.y1 << l.x2 << l.y2 << l.width;
    }
}

PreparedReport PreparedReport::fromBytes(const QByteArray& bytes)
{
    QByteArray payload;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream s(&buffer);
        s.setVersion(StreamVersion);
        Reader r(s);
        if (r.value<quint32>() != Magic)
            corrupt();
        const quint16 version = r.value<quint16>();
        if (version != Version)
            throw EInOutError(QStringLiteral("Versione del file di report non supportata: ") +
                              QString::number(version));
        const QByteArray compressed = r.value<QByteArray>();
        // The compressed block must be the last thing in the file and hold at least qCompress's
        // 4-byte big-endian length prefix.
        if (!s.atEnd() || compressed.size() < 4)
            corrupt();
        const qint64 expected = qFromBigEndian<quint32>(compressed.constData());
        // The claimed size is checked before decompressing, so qUncompress is never asked to
        // allocate far beyond what the data can produce: 1000 compressed bytes allow at most
        // 1,100,000.
        if (expected == 0 || expected > MaxExpansion * compressed.size())
            corrupt();
        payload = qUncompress(compressed);
        // A failed or truncated decompression gives a different size, and is rejected.
        if (payload.size() != expected)
            corrupt();
    }
    return readPayload(payload);
}

PreparedReport PreparedReport::readPayload(const QByteArray& payload)
{
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    s.setVersion(StreamVersion);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    Reader r(s);

    PreparedReport rep;
    rep.title = r.value<QString>();

    QVector<ReportFont> fonts(r.count(MinFontBytes));
    for (ReportFont& f : fonts) {
        f.family = r.value<QString>();
        f.pointSize = r.number();
        f.bold = r.value<bool>();
        // Point sizes must lie in (0, 1000].
        if (f.pointSize <= 0 || f.pointSize > 1000)
            corrupt();
    }
    rep.outline.resize(r.count(MinOutlineBytes));
    for (ReportOutlineEntry& e : rep.outline) {
        e.text = r.value<QString>();
        e.page = r.value<qint32>();
        e.y = r.number();
        e.level = r.value<qint32>();
    }
    rep.pages.resize(r.count(MinPageBytes));
    for (ReportPage& p : rep.pages) {
        p.widthMm = r.number();
        p.heightMm = r.number();
        if (p.widthMm <= 0 || p.heightMm <= 0 || p.widthMm > 10000 || p.heightMm > 10000)
            corrupt();
        p.texts.resize(r.count(MinTextBytes));
        for (ReportText& t : p.texts) {
            const double x = r.number(), y = r.number(), w = r.number(), h = r.number();
            t.rect = QRectF(x, y, w, h);
            const qint32 font = r.value<qint32>();
            if (font < 0 || font >= fonts.size())
                corrupt();
            t.font = fonts[font];
            t.align = r.value<qint32>();
            const quint32 n = r.count(MinStringBytes);
            t.lines.reserve(n);
            for (quint32 i = 0; i < n; ++i)
                t.lines << r.value<QString>();
        }
        p.lines.resize(r.count(LineBytes));
        for (ReportLine& l : p.lines) {
            l.x1 = r.number();
            l.y1 = r.number();
            l.x2 = r.number();
            l.y2 = r.number();
            l.width = r.number();
        }
    }
    // Outline pages can only be checked here, once the page count is known.
    for (const ReportOutlineEntry& e : rep.outline)
        if (e.page < 0 || e.page >= rep.pages.size())
            corrupt();
    // Leftover bytes mean the payload does not match the format.
    if (!s.atEnd())
        corrupt();
    return rep;
}

void PreparedReport::save(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Impossibile scrivere il file ") + fileName +
                          QStringLiteral(": ") + f.errorString());
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(QStringLiteral("Impossibile scrivere il file ") + fileName +
                          QStringLiteral(": ") + f.errorString());
}

PreparedReport PreparedReport::load(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossibile aprire il file ") + fileName +
                          QStringLiteral(": ") + f.errorString());
    return fromBytes(f.readAll());
}

QVector<PreparedReport::Match> PreparedReport::find(const QString& needle) const
{
    QVector<Match> found;
    // An empty needle finds nothing.
    if (needle.isEmpty())
        return found;
    for (int p = 0; p < pages.size(); ++p) {
        const auto& texts = pages[p].texts;
        // Gives one match per text that contains the needle, ignoring case, as a page index and a
        // text index.
        for (int t = 0; t < texts.size(); ++t)
            if (texts[t].text().contains(needle, Qt::CaseInsensitive))
                found.append({p, t});
    }
    return found;
}
