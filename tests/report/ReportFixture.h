#pragma once
// Fixtures of the report tests: a year file at the template's layout with groups and lines, the
// line query opened on a group, and the words of a PDF file with their boxes in millimetres
// (read back with poppler's pdftotext -bbox).

#include "Workspace.h"
#include "YearFiles.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "main/GroupLinesQuery.h"

#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QVector>
#include <algorithm>
#include <memory>

namespace ReportFixture
{

struct Line {
    int progr = 0;
    QString intervento;
    QVariant idCap, cap, art, impAcc;
    int annoImp = 2017;
    QVariant importo, ritenute; // whole euros or Currency
    QString ragSoc, descrizione;
    QVariant manRev;
};

inline QVariant money(const QVariant& v)
{
    if (v.isNull() || v.metaType() == QMetaType::fromType<Currency>())
        return v;
    return QVariant::fromValue(Currency::fromWhole(v.toLongLong()));
}

// The year file db2017.mdb of the workspace, a copy of its template, opened.
inline std::unique_ptr<LocalConnection> yearFile(const Workspace& w)
{
    const QString file = w.filePath(QStringLiteral("db2017.mdb"));
    QFile::remove(file);
    if (!QFile::copy(w.filePath(QStringLiteral("dbVelbrano.mdb")), file))
        qFatal("cannot copy the template to %s", qPrintable(file));
    auto c = std::make_unique<LocalConnection>();
    c->setDataSource(file);
    c->open();
    return c;
}

inline void addGroup(LocalConnection& c, int id, const QString& nome, const QString& descrizione)
{
    c.execute(
        QStringLiteral("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) VALUES (:i, :n, 'U', :d)"),
        {{QStringLiteral("i"), id},
         {QStringLiteral("n"), nome},
         {QStringLiteral("d"), descrizione}});
}

inline void addLine(LocalConnection& c, int group, const Line& l)
{
    c.execute(
        QStringLiteral("INSERT INTO Dettagli (IdGruppo, Progr, Intervento, IdCap, Cap, Art, "
                       "ImpAcc, AnnoImp, Importo, Ritenute, RagSoc, Descrizione, ManRev) "
                       "VALUES (:g, :p, :iv, :ic, :c, :a, :ia, :ai, :im, :ri, :rs, :de, :mr)"),
        {{QStringLiteral("g"), group},
         {QStringLiteral("p"), l.progr},
         {QStringLiteral("iv"), l.intervento.isEmpty() ? QVariant() : QVariant(l.intervento)},
         {QStringLiteral("ic"), l.idCap},
         {QStringLiteral("c"), l.cap},
         {QStringLiteral("a"), l.art},
         {QStringLiteral("ia"), l.impAcc},
         {QStringLiteral("ai"), l.annoImp},
         {QStringLiteral("im"), money(l.importo)},
         {QStringLiteral("ri"), money(l.ritenute)},
         {QStringLiteral("rs"), l.ragSoc},
         {QStringLiteral("de"), l.descrizione},
         {QStringLiteral("mr"), l.manRev}});
}

// The line query, opened on `group`.
inline std::unique_ptr<DataSet> openReport(LocalConnection& c, int group)
{
    auto q = GroupLinesQuery::create(&c);
    q->setParam(QStringLiteral("Id"), group);
    q->open();
    return q;
}

struct Word {
    int page = 0; // 0-based
    QString text;
    QRectF box; // mm from the page's top-left edge
};

// Every word of the PDF, in reading order per page. Empty when pdftotext fails.
inline QVector<Word> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    constexpr double mmPerPt = 25.4 / 72.0;
    QVector<Word> words;
    int page = -1;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        Word w;
        w.page = page;
        w.text = m.captured(5)
                     .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                     .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                     .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                     .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                     .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                     .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        w.box =
            QRectF(QPointF(m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt),
                   QPointF(m.captured(3).toDouble() * mmPerPt, m.captured(4).toDouble() * mmPerPt));
        words.append(w);
    }
    return words;
}

// The plain text of the PDF (pdftotext -layout), pages separated by form feeds.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of one printed line: words of a page whose tops are within 0.8 mm, left to right.
struct TextLine {
    int page = 0;
    double y = 0; // mm, top of the first word
    QString text; // words joined by one blank
    QVector<Word> words;
};

inline QVector<TextLine> pdfLines(const QVector<Word>& words)
{
    QVector<TextLine> lines;
    for (const Word& w : words) {
        TextLine* line = nullptr;
        for (TextLine& l : lines)
            if (l.page == w.page && qAbs(l.y - w.box.top()) < 0.8)
                line = &l;
        if (!line) {
            lines.append(TextLine{w.page, w.box.top(), QString(), {}});
            line = &lines.last();
        }
        line->words.append(w);
    }
    for (TextLine& l : lines) {
        std::sort(l.words.begin(), l.words.end(),
                  [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
        QStringList parts;
        for (const Word& w : l.words)
            parts << w.text;
        l.text = parts.join(u' ');
    }
    std::sort(lines.begin(), lines.end(), [](const TextLine& a, const TextLine& b) {
        return a.page != b.page ? a.page < b.page : a.y < b.y;
    });
    return lines;
}

inline QVector<Word> wordsEqual(const QVector<Word>& words, const QString& text)
{
    QVector<Word> out;
    for (const Word& w : words)
        if (w.text == text)
            out.append(w);
    return out;
}

} // namespace ReportFixture
