// Prepared reports: the report file format (round trip, refusal of damaged files) and search.

#include "db/Errors.h"
#include "report/PreparedReport.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
PreparedReport sample()
{
    PreparedReport r;
    // The accented letters and the euro sign check that text outside ASCII survives the file
    // format.
    r.title = QStringLiteral("Dettagli del gruppo Quota dell'ente àèìòù €");
    for (int p = 0; p < 3; ++p) {
        ReportPage page;
        page.texts << ReportText{QRectF(10.5, 10.25, 156, 5.5),
                                 {r.title},
                                 {"Liberation Serif", 14, true},
                                 int(Qt::AlignHCenter | Qt::AlignTop)};
        // The top moves by the page index, so the three pages differ and 40.25 + 1 = 41.25 can be
        // checked exactly after reloading.
        page.texts << ReportText{QRectF(105.5, 40.25 + p, 90, 8.47),
                                 {"Società Cooperativa", "Sociale Rossi"},
                                 {"Liberation Serif", 10, false},
                                 int(Qt::AlignLeft | Qt::AlignTop)};
        page.texts << ReportText{QRectF(41.5, 40.25, 15, 4.5),
                                 {QStringLiteral("1.500,00")},
                                 {"Liberation Serif", 9.3, false},
                                 int(Qt::AlignRight | Qt::AlignVCenter)};
        page.lines << ReportLine{10, 40, 10, 48.4723, 0.2}
                   << ReportLine{10, 48.4723, 287, 48.4723, 0.2};
        r.pages << page;
    }
    // Fields are text, page, y and level. The second entry points at page 2, the last one.
    r.outline << ReportOutlineEntry{"Codice bilancio: 1010201", 0, 25.0, 0}
              << ReportOutlineEntry{"Capitolo 1010", 2, 32.5, 1};
    return r;
}

// A report file around a payload, after the documented layout.
QByteArray file(const QByteArray& payload, quint32 magic = PreparedReport::Magic,
                quint16 version = 1)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // The documented layout: magic, version, then the qCompress'd payload written as a
    // length-prefixed QByteArray.
    s.setVersion(QDataStream::Qt_6_0);
    s << magic << version << qCompress(payload);
    return b;
}

QByteArray payloadOf(const PreparedReport& r)
{
    QByteArray b;
    r.writePayload(b);
    return b;
}

// A payload written by hand after the documented layout: one font, one page, one text that uses
// font `fontIndex`, one line.
QByteArray handWritten(qint32 fontIndex)
{
    // The order is: title; font count, then name, size and bold; outline count, then text, page, y
    // and level; page count, then width and height; text count, then rect, font index, alignment
    // and its lines; line count, then x1, y1, x2, y2 and width.
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << QStringLiteral("Titolo");
    // Only font 0 exists, so an index of 5 or -1 points outside the table.
    s << quint32(1) << QStringLiteral("Liberation Serif") << 10.0 << true;
    s << quint32(1) << QStringLiteral("Sezione") << qint32(0) << 25.0 << qint32(0);
    s << quint32(1) << 297.0 << 210.0;
    s << quint32(1) << 10.5 << 20.25 << 15.0 << 4.5 << fontIndex
      << qint32(Qt::AlignLeft | Qt::AlignTop) << quint32(1) << QStringLiteral("Cap/Art.");
    s << quint32(1) << 10.0 << 20.0 << 25.0 << 20.0 << 0.2;
    return b;
}

} // namespace

class TestPreparedReport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void savedFileLoadsAsTheSameReport()
    {
        const PreparedReport original = sample();
        const QString file = m_dir.filePath(QStringLiteral("r.vrp"));
        original.save(file);
        const PreparedReport back = PreparedReport::load(file);
        QCOMPARE(back.title, original.title);
        QCOMPARE(back.pageCount(), 3);
        QCOMPARE(back.pages[1].texts[1].lines, original.pages[1].texts[1].lines);
        QCOMPARE(back.pages[1].texts[1].rect.top(), 41.25); // exact, not fuzzy
        QCOMPARE(back.pages[2].texts[2].font.pointSize, 9.3);
        QCOMPARE(back.pages[0].lines[0].y2, 48.4723);
        QVERIFY(back == original);
        // Saving again gives the same bytes.
        QCOMPARE(back.toBytes(), original.toBytes());
        // Saving over an existing file replaces it.
        PreparedReport other = sample();
        // The outline entry for page 2 goes with the page, so the shorter report stays consistent.
        other.pages.removeLast();
        other.outline.removeLast();
        other.save(file);
        QCOMPARE(PreparedReport::load(file).pageCount(), 2);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = sample().toBytes();
        const QByteArray payload = payloadOf(sample());
        // Every kind of damage gives this message; only an unsupported version names itself.
        const QString bad = QStringLiteral("Il file non è un report valido o è danneggiato");
        QTest::newRow("empty") << QByteArray() << bad;
        QTest::newRow("not a report") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj") << bad;
        QTest::newRow("newer version")
            << file(payload, PreparedReport::Magic, 2)
            << QStringLiteral("Versione del file di report non supportata: 2");
        QTest::newRow("file truncated") << good.left(good.size() / 2) << bad;
        QTest::newRow("file last byte missing") << good.chopped(1) << bad;
        QTest::newRow("file trailing bytes") << good + QByteArray("x") << bad;
        QByteArray flipped = good;
        // XOR with 0x5a changes bits inside the compressed stream without changing its length.
        flipped[flipped.size() - 10] = char(flipped[flipped.size() - 10] ^ 0x5a);
        QTest::newRow("compressed data damaged") << flipped << bad;
        // A compressed block announcing far more than it can hold.
        QByteArray bomb = good;
        // Offset 10 is after the 4-byte magic, the 2-byte version and the 4-byte QByteArray
        // length. That is where qCompress keeps the big-endian uncompressed size.
        bomb.replace(10, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("announced size too big") << bomb << bad;
        QTest::newRow("payload truncated") << file(payload.left(payload.size() / 2)) << bad;
        QTest::newRow("payload trailing bytes") << file(payload + QByteArray("x")) << bad;
        // A count (the first 3 of the payload: the fonts) far beyond what the file holds.
        QByteArray huge = payload;
        const qsizetype countAt = huge.indexOf(QByteArray::fromHex("00000003"));
        QVERIFY(countAt > 0);
        QTest::newRow("huge count")
            << file(huge.replace(countAt, 4, QByteArray::fromHex("7fffffff"))) << bad;
        QTest::newRow("font index out of range") << file(handWritten(5)) << bad;
        QTest::newRow("negative font index") << file(handWritten(-1)) << bad;
        PreparedReport wide = sample();
        wide.pages[0].widthMm = -1;
        QTest::newRow("negative page width") << wide.toBytes() << bad;
        PreparedReport outlinePastEnd = sample();
        // The pages are indexed 0 to 2, so page 3 is past the end.
        outlinePastEnd.outline[1].page = 3;
        QTest::newRow("outline beyond the last page") << outlinePastEnd.toBytes() << bad;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = m_dir.filePath(QStringLiteral("bad.vrp"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // Every refusal must arrive as EInOutError; any other exception escapes and fails the
        // test.
        try {
            PreparedReport::load(file);
            QFAIL("a damaged file was loaded");
        } catch (const EInOutError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void readsTheDocumentedLayout()
    {
        const PreparedReport r = PreparedReport::fromBytes(file(handWritten(0)));
        QCOMPARE(r.title, QStringLiteral("Titolo"));
        QCOMPARE(r.outline, (QVector<ReportOutlineEntry>{{"Sezione", 0, 25.0, 0}}));
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(r.pages[0].texts.size(), 1);
        QCOMPARE(r.pages[0].texts[0].font, (ReportFont{"Liberation Serif", 10.0, true}));
        QCOMPARE(r.pages[0].texts[0].lines, QStringList{"Cap/Art."});
        QCOMPARE(r.pages[0].texts[0].rect, QRectF(10.5, 20.25, 15, 4.5));
        QCOMPARE(r.pages[0].lines, (QVector<ReportLine>{{10, 20, 25, 20, 0.2}}));
        // Rewriting what was read gives back the hand-written bytes, so reader and writer follow
        // the same layout.
        QCOMPARE(payloadOf(r), handWritten(0));
        QCOMPARE(r.toBytes(), file(handWritten(0)));
    }

    void missingFileAndUnwritableFolderRaise()
    {
        QVERIFY_THROWS_EXCEPTION(EInOutError, PreparedReport::load(m_dir.filePath("none.vrp")));
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 sample().save(m_dir.filePath("no/such/folder/r.vrp")));
    }

    void findsTextsIgnoringCase()
    {
        const PreparedReport r = sample();
        // Matches are page and text index. The search ignores case and matches substrings; the
        // title, text 0, has no match.
        QCOMPARE(r.find(QStringLiteral("società cooperativa sociale")),
                 (QVector<PreparedReport::Match>{{0, 1}, {1, 1}, {2, 1}}));
        QCOMPARE(r.find(QStringLiteral("1.500")),
                 (QVector<PreparedReport::Match>{{0, 2}, {1, 2}, {2, 2}}));
        QVERIFY(r.find(QStringLiteral("Bianchi")).isEmpty());
        // An empty search finds nothing, rather than matching every text.
        QVERIFY(r.find(QString()).isEmpty());
    }
};

QTEST_MAIN(TestPreparedReport)
#include "tst_preparedreport.moc"
