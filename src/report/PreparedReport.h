#pragma once
// A laid-out report: its pages of drawing primitives, its title and its outline. It is what the
// preview shows, what is printed and exported, and what is saved to and loaded from a report
// file (".vrp").
//
// Report file format, version 1 (QDataStream, Qt 6.0 stream version, big-endian, IEEE doubles):
//   quint32 magic 0x56525054 ("VRPT"), quint16 version 1,
//   QByteArray: the payload compressed with qCompress (zlib, 4-byte big-endian length first).
// The payload:
//   QString title,
//   quint32 n, n fonts:          QString family, double point size, bool bold
//   quint32 n, n outline items:  QString text, qint32 page, double y, qint32 level
//   quint32 n, n pages:          double width, double height,
//                                quint32 n, n texts: double x, y, w, h, qint32 font index,
//                                                    qint32 alignment, quint32 n, n QString lines
//                                quint32 n, n lines: double x1, y1, x2, y2, width
// Every length is checked against what is left of the file; loading a file that is not a report
// file, of a newer version, truncated or inconsistent raises EInOutError and returns nothing.

#include "report/ReportPage.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class PreparedReport
{
public:
    static constexpr quint32 Magic = 0x56525054;
    static constexpr quint16 Version = 1;
    static inline const QString FileExtension = QStringLiteral("vrp");

    QString title;
    QVector<ReportPage> pages;
    QVector<ReportOutlineEntry> outline;

    int pageCount() const { return int(pages.size()); }
    bool operator==(const PreparedReport&) const = default;

    // Raises EInOutError when the file cannot be written or read, or is not a valid report file.
    void save(const QString& fileName) const;
    static PreparedReport load(const QString& fileName);
    QByteArray toBytes() const;
    static PreparedReport fromBytes(const QByteArray& bytes);

    // The payload of the file, uncompressed (see the format above).
    void writePayload(QByteArray& bytes) const;
    static PreparedReport readPayload(const QByteArray& payload);

    // Text boxes whose text contains `needle` (ignoring case), in page and then drawing order.
    struct Match {
        int page = 0;
        int text = 0;
        bool operator==(const Match&) const = default;
    };
    QVector<Match> find(const QString& needle) const;
};
