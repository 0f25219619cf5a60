/*
 * Checks TextFile, which reads and writes text line by line in code page 1252 with CR LF line
 * ends. It is used both through the static readLines and writeLines and through an instance opened
 * with reset, rewrite or append and driven by readLine, writeLine and atEnd. Each test writes or
 * reads raw bytes in the fixture's temporary directory with the two helpers, so what reached the
 * disk is compared byte for byte. Failures must arrive as EInOutError whose message names the file
 * and, for text the code page cannot hold, the refused character.
 */
#include "db/Errors.h"
#include "db/TextFile.h"

#include <QtTest>

class TestTextFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A missing or unreadable file gives an empty array, which compares equal to an empty expected
    // content rather than failing here.
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }
    // WriteOnly truncates earlier content, so each data row starts from exactly its own bytes. A
    // failed QVERIFY returns only from this helper, and the calling test fails at its next check.
    static void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTripThroughWindows1252()
    {
        const QString file = path("accenti.txt");
        const QString accents = QString::fromUtf8("àèìòù€");
        // The empty QString at the end still gets its own CR LF, and reading back returns it as a
        // final empty line, so the list round-trips with three entries.
        TextFile::writeLines(file, {accents, QStringLiteral("Perché sì"), QString()});
        // Every character one byte of code page 1252; every line closed by CR LF.
        const QByteArray expected = QByteArray("\xE0\xE8\xEC\xF2\xF9\x80\r\n"
                                               "Perch\xE9 s\xEC\r\n"
                                               "\r\n");
        QCOMPARE(bytesOf(file), expected);
        QCOMPARE(TextFile::readLines(file), (QStringList{accents, "Perché sì", QString()}));
    }

    // Rows cover both line ends, a lone CR kept as text and a missing final line end. They also
    // cover the UTF-8 byte-order mark, which changes decoding only when it opens the file;
    // elsewhere its three bytes read as three code page characters.
    void readsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("uno\r\ndue\r\n") << QStringList{"uno", "due"};
        QTest::newRow("LF only") << QByteArray("uno\ndue\n") << QStringList{"uno", "due"};
        QTest::newRow("last line without its end")
            << QByteArray("uno\r\ndue") << QStringList{"uno", "due"};
        QTest::newRow("mixed, empty lines kept")
            << QByteArray("a\r\n\nb\r\n\r\n") << QStringList{"a", "", "b", ""};
        QTest::newRow("CR inside a line stays") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("undefined 1252 bytes read as Windows reads them")
            << QByteArray("\x81\x8D\x8F\x90\x9D\r\n")
            << QStringList{QString::fromUcs4(U"\u0081\u008D\u008F\u0090\u009D")};
        QTest::newRow("semicolon record with accents")
            << QByteArray("2024;ROSSI MARIO;1.500,50;Citt\xE0\r\n")
            << QStringList{"2024;ROSSI MARIO;1.500,50;Città"};
        QTest::newRow("UTF-8 byte-order mark skipped, the text read as UTF-8")
            << QByteArray("\xEF\xBB\xBFsrv01:1522\r\nCitt\xC3\xA0\r\n")
            << QStringList{"srv01:1522", "Città"};
        QTest::newRow("the mark elsewhere is text")
            << QByteArray("a\r\n\xEF\xBB\xBF\r\n") << QStringList{"a", QString::fromUtf8("ï»¿")};
    }
    void readsLineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString file = path("ends.txt");
        writeBytes(file, bytes);
        QCOMPARE(TextFile::readLines(file), lines);
    }

    // reset opens for reading from the start. atEnd turns true after the last line even without
    // its line end, and a further readLine returns empty text instead of throwing.
    void readsLineByLineLikeTheOriginal()
    {
        const QString file = path("settings.ini");
        writeBytes(file, "srv01:1522\r\nCORVAL123456");
        TextFile f(file);
        f.reset();
        QVERIFY(!f.atEnd());
        QCOMPARE(f.readLine(), QString("srv01:1522"));
        QCOMPARE(f.readLine(), QString("CORVAL123456"));
        QVERIFY(f.atEnd());
        // A line missing at the end reads as empty text.
        QCOMPARE(f.readLine(), QString());
    }

    // rewrite drops the old content and append keeps it; each scope destroys its TextFile before
    // the next one opens the same file.
    void writesLineByLineAndAppends()
    {
        const QString file = path("riepilogo.txt");
        writeBytes(file, "vecchio contenuto\r\n");
        {
            TextFile f(file);
            f.rewrite();
            f.writeLine(QStringLiteral("Gruppo: STIPENDI (S)"));
            // Each line is on disk at once: a run stopped midway leaves what it wrote.
            QCOMPARE(bytesOf(file), QByteArray("Gruppo: STIPENDI (S)\r\n"));
            f.writeLine(QStringLiteral("ROSSI, 10 -> 12"));
        }
        {
            TextFile f(file);
            f.append();
            f.writeLine(QStringLiteral("Gruppo: IRPEF (E)"));
        }
        QCOMPARE(TextFile::readLines(file),
                 (QStringList{"Gruppo: STIPENDI (S)", "ROSSI, 10 -> 12", "Gruppo: IRPEF (E)"}));
    }

    // Each row pairs text holding a character outside code page 1252 with the character the
    // message must name. In the last row the accented letter fits the code page, so only the
    // emoji, a surrogate pair in QString, is named.
    void unrepresentableCharacterRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("Greek") << QString::fromUtf8("Ωmega") << QString::fromUtf8("Ω");
        QTest::newRow("Polish") << QString::fromUtf8("Łódź") << QString::fromUtf8("Ł");
        QTest::newRow("emoji after accents")
            << QString::fromUtf8("città 😀") << QString::fromUtf8("😀");
    }
    void unrepresentableCharacterRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        const QString file = path("rifiuto.txt");
        writeBytes(file, "precedente\r\n");
        try {
            // The valid first line makes the compare below show that even lines before the refused
            // one never reach the file.
            TextFile::writeLines(file, {QStringLiteral("prima riga"), text});
            QFAIL("the text was written");
        } catch (const EInOutError& e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        // Nothing replaced, nothing half written: the file is as it was.
        QCOMPARE(bytesOf(file), QByteArray("precedente\r\n"));

        TextFile f(file);
        f.rewrite();
        QVERIFY_THROWS_EXCEPTION(EInOutError, f.writeLine(text));
    }

    // Each failure must carry the path: a missing parent folder, a directory read as a file, a
    // device that takes no byte, and an instance never opened.
    void fileErrorsNameTheFile()
    {
        const QString missing = path("manca/dati.txt");
        const QString folder = m_dir.path();
        // QFAIL inside the lambda returns only from the lambda, but the failure it records still
        // fails the test.
        auto check = [](const QString& file, auto&& action) {
            try {
                action();
                QFAIL(qPrintable("no error for " + file));
            } catch (const EInOutError& e) {
                QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            }
        };
        check(missing, [&] { TextFile::readLines(missing); });
        check(folder, [&] { TextFile::readLines(folder); });
        check(missing, [&] { TextFile::writeLines(missing, {"x"}); });
        // A device that takes no byte: the write error is reported, not lost at close.
        check(QStringLiteral("/dev/full"), [&] { TextFile::writeLines("/dev/full", {"x"}); });
        check(QStringLiteral("/dev/full"), [&] {
            TextFile f(QStringLiteral("/dev/full"));
            f.rewrite();
            f.writeLine(QStringLiteral("x"));
        });
        // Never opened with reset, rewrite or append: both reading and writing throw rather than
        // doing nothing.
        TextFile notOpen(path("chiuso.txt"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, notOpen.readLine());
        QVERIFY_THROWS_EXCEPTION(EInOutError, notOpen.writeLine("x"));
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
