/*
 * Exercises how TdTabelle starts up and reads its settings file. It checks the settings-file name
 * taken from an executable path, and how the three-line settings file is read, created or
 * converted. It also checks opening the accounting and personnel sessions, reading the authority,
 * and failing when the file cannot be created or read. Each test works in a fresh Workspace
 * folder, while the server database made in initTestCase is shared by the whole case. A
 * ScriptedDialogs object lists the message boxes a test expects, in order, and VERIFY_DIALOGS
 * checks them after DataModuleCreate.
 */
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace
{
// Error box expected whenever the accounting session cannot be opened from the settings read.
const QString kCorvalBox =
    QStringLiteral("Non è stato possibile accedere alla banca dati di Corval. "
                   "Controllare nei parametri, oppure il file velbrano.ini.");
// Information box expected when the personnel session is missing; it is compared whole with
// Equals, so its trailing space is part of the text.
const QString kPelmarBox = QStringLiteral("Non è presente la banca dati di Pelmar. ");

// A file that cannot be opened reads as an empty array instead of failing the test.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY inside a void helper only returns from the helper: a failed open is recorded and the
// calling test goes on.
void writeAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestTdTabelle : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_server; // the demo server database of the whole case
    std::unique_ptr<Workspace> m_ws;     // each test's own folder, current while it runs

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<Workspace>(Workspace::YearTemplate::None);
        m_server->useServer(QStringLiteral("tpl_demo"));
    }
    // A new folder per test, so each test's velbrano.ini starts absent unless the test writes one.
    void init() { m_ws = std::make_unique<Workspace>(Workspace::YearTemplate::None); }
    void cleanup() { m_ws.reset(); }
    void cleanupTestCase() { m_server.reset(); }

    // Cases showing that the directory is dropped and the name is cut at the first ".exe" in any
    // letter case, so "a.exe.b.exe" gives "a.ini". A name without ".exe" keeps every dot and gets
    // ".ini" appended.
    void settingsFileName_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("ini");
        QTest::newRow("ours") << "/usr/local/bin/velbrano"
                              << "velbrano.ini";
        QTest::newRow("mixed case") << "Tesoro.Exe"
                                    << "Tesoro.ini";
        QTest::newRow("upper case") << "C:/Programmi/PROGRAMMA.EXE"
                                    << "PROGRAMMA.ini";
        QTest::newRow("first .exe") << "a.exe.b.exe"
                                    << "a.ini";
        QTest::newRow("dots kept") << "velbrano.v2"
                                   << "velbrano.v2.ini";
    }
    void settingsFileName()
    {
        QFETCH(QString, exe);
        QFETCH(QString, ini);
        QCOMPARE(TdTabelle::settingsFileName(exe), ini);
    }

    // Servers that refuse at once (nothing listens on 127.0.0.9), so both start-up boxes show.
    void settingsFileReadCreatedOrConverted_data()
    {
        // An empty "before" means no file is written. "after" is the file expected on disk once
        // start-up ends, and codIstat is the schema code held in memory.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("codIstat");
        // Without a file, defaults are written: the same host twice, then the default code, with
        // CRLF line ends.
        QTest::newRow("no file") << QByteArray()
                                 << QByteArray(
                                        "LOCALHOST:1521\r\nLOCALHOST:1521\r\nCORVAL000000\r\n")
                                 << "CORVAL000000";
        // A host without a port gets ":1521", the first line is copied as the second, and the code
        // gets the CORVAL prefix.
        QTest::newRow("two lines, code only")
            << QByteArray("127.0.0.9\r\n123456\r\n")
            << QByteArray("127.0.0.9:1521\r\n127.0.0.9:1521\r\nCORVAL123456\r\n") << "CORVAL123456";
        // A second line that already starts with upper-case CORVAL is taken as the whole schema:
        // the host keeps its own port and the code gets no second prefix.
        QTest::newRow("two lines, whole schema")
            << QByteArray("127.0.0.9:1522\r\nCORVAL123456\r\n")
            << QByteArray("127.0.0.9:1522\r\n127.0.0.9:1522\r\nCORVAL123456\r\n") << "CORVAL123456";
        // A third line of blanks counts as absent, so the file is converted like a two-line one.
        QTest::newRow("blank third line")
            << QByteArray("127.0.0.9\r\n123456\r\n   \r\n")
            << QByteArray("127.0.0.9:1521\r\n127.0.0.9:1521\r\nCORVAL123456\r\n") << "CORVAL123456";
        // A file that already has three lines stays byte for byte, even with LF line ends and
        // hosts without a port.
        QTest::newRow("three lines never rewritten")
            << QByteArray("127.0.0.9\n127.0.0.8\nCORVAL654321")
            << QByteArray("127.0.0.9\n127.0.0.8\nCORVAL654321") << "CORVAL654321";
        // The UTF-8 byte-order mark is dropped when the file is rewritten.
        QTest::newRow("byte-order mark ignored")
            << QByteArray("\xEF\xBB\xBF"
                          "127.0.0.9\r\n123456\r\n")
            << QByteArray("127.0.0.9:1521\r\n127.0.0.9:1521\r\nCORVAL123456\r\n") << "CORVAL123456";
        QTest::newRow("corval lower case is a code")
            << QByteArray("127.0.0.9:1521\r\ncorval1\r\n")
            << QByteArray("127.0.0.9:1521:1521\r\n127.0.0.9:1521:1521\r\nCORVALcorval1\r\n")
            << "CORVALcorval1";
    }
    void settingsFileReadCreatedOrConverted()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, codIstat);
        // Skipped for an empty "before", so the "no file" row really starts without a file.
        if (!before.isEmpty())
            writeAll("velbrano.ini", before);
        ScriptedDialogs d;
        d.expectMessage(Equals(kCorvalBox), MsgType::Error, DialogResult::OK)
            .expectMessage(Equals(kPelmarBox), MsgType::Information, DialogResult::OK);
        TdTabelle dm;
        // The file is read and written in the current folder, not next to the executable path
        // given here.
        dm.DataModuleCreate("/opt/velbrano/velbrano");
        VERIFY_DIALOGS(d);
        QCOMPARE(readAll("velbrano.ini"), after);
        QCOMPARE(dm.CodIstat, codIstat);
        QVERIFY(!dm.acCorval.connected());
        QVERIFY(!dm.Pelmar);
        // With neither session open, the authority's name and type stay empty.
        QVERIFY(dm.NomEnte.isEmpty() && dm.TipEnte.isEmpty());
    }

    void connectsBothSessionsAndReadsTheAuthority()
    {
        const QByteArray server = TestServer::serverText().toLatin1();
        writeAll("velbrano.ini", server + "\r\n" + server + "\r\nCORVAL000000\r\n");
        // No box is scripted: with both hosts reachable, start-up shows nothing.
        ScriptedDialogs d;
        TdTabelle dm;
        dm.DataModuleCreate("velbrano");
        VERIFY_DIALOGS(d);
        QVERIFY(dm.acCorval.connected());
        QVERIFY(dm.CorvalConnesso);
        QVERIFY(dm.Pelmar);
        QVERIFY(dm.acPel.connected());
        QCOMPARE(dm.acPel.scalar("SELECT current_user").toString(), QString("pelmar"));
        QVERIFY(!dm.NomEnte.isEmpty());
        QVERIFY(!dm.TipEnte.isEmpty());
    }

    void blankFirstLineIsNotTriedAndAuthorityWithoutType()
    {
        // The option row is deleted on the server shared by the whole case, so it stays missing
        // for every test that runs after this one.
        m_server->serverExec("DELETE FROM corval000000.cfopzioni WHERE desopzione = 'TIPENTE'");
        const QByteArray server = TestServer::serverText().toLatin1();
        // A blank first line leaves the accounting session untried (the Corval box shows), while
        // the second line still opens the personnel session, so no Pelmar box is expected.
        writeAll("velbrano.ini", "   \r\n" + server + "\r\nCORVAL000000\r\n");
        ScriptedDialogs d;
        d.expectMessage(Equals(kCorvalBox), MsgType::Error, DialogResult::OK);
        TdTabelle dm;
        dm.DataModuleCreate("velbrano");
        VERIFY_DIALOGS(d);
        QVERIFY(!dm.acCorval.connected());
        QVERIFY(dm.Pelmar); // the personnel server is the second line's
        QVERIFY(dm.NomEnte.isEmpty());
        // Once the accounting session opens, the authority without a type is read.
        QVERIFY(dm.ApriCorval(TestServer::serverText()));
        dm.Ente();
        QVERIFY(!dm.NomEnte.isEmpty());
        QCOMPARE(dm.TipEnte, QString());
    }

    void uncreatableSettingsFileRaises()
    {
        // The working folder is gone: the file does not exist and cannot be created.
        QVERIFY(QDir().mkdir("gone"));
        QDir::setCurrent("gone");
        // The relative name "gone" would now point inside the deleted folder itself, so it is
        // removed through the workspace folder's path.
        QVERIFY(QDir(m_ws->folder()).rmdir("gone"));
        ScriptedDialogs d;
        TdTabelle dm;
        // The file is neither present nor creatable, so start-up throws before any session is
        // tried.
        QVERIFY_THROWS_EXCEPTION(EInOutError, dm.DataModuleCreate("velbrano"));
        VERIFY_DIALOGS(d); // the caller shows the error; no session was tried
        QVERIFY(!dm.acCorval.connected());
    }

    // A settings file that is there but cannot be read keeps the user's servers: it is named in
    // an error box and never replaced, neither at start nor when the settings are saved; the
    // program goes on with the defaults in memory.
    void anExistingUnreadableSettingsFileIsNeverOverwritten_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder in its place") << true;
        QTest::newRow("no read permission") << false;
    }
    void anExistingUnreadableSettingsFileIsNeverOverwritten()
    {
        QFETCH(bool, folder);
        // Servers other than the defaults, so keeping them unchanged is visible.
        const QByteArray saved("10.1.1.1:1521\r\n10.1.1.2:1521\r\nCORVAL123456\r\n");
        if (folder) {
            QVERIFY(QDir().mkdir("velbrano.ini"));
        } else {
            writeAll("velbrano.ini", saved);
            QFile::setPermissions("velbrano.ini", QFileDevice::WriteOwner);
            QFile probe("velbrano.ini");
            // The probe decides: a user who can still open the file would not reach the unreadable
            // path, so permissions are put back and the row is skipped.
            if (probe.open(QIODevice::ReadOnly)) {
                QFile::setPermissions("velbrano.ini",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QSKIP("this user reads files without read permission (root)");
            }
        }
        ScriptedDialogs d;
        d.expectMessage(Contains("Il file delle impostazioni velbrano.ini esiste ma non può essere "
                                 "letto"),
                        MsgType::Error, DialogResult::OK)
            .expectMessage(Equals(kCorvalBox), MsgType::Error, DialogResult::OK)
            .expectMessage(Equals(kPelmarBox), MsgType::Information, DialogResult::OK);
        TdTabelle dm;
        dm.DataModuleCreate("velbrano");
        VERIFY_DIALOGS(d);
        // The values in memory are the same defaults written when no file exists.
        QCOMPARE(dm.Host, QString("LOCALHOST:1521"));
        QCOMPARE(dm.HostEx, QString("LOCALHOST:1521"));
        QCOMPARE(dm.CodIstat, QString("CORVAL000000"));
        // A changed host gives writeSettings something new to write; it must still throw and leave
        // the file or folder untouched.
        dm.Host = "10.9.9.9:1521";
        QVERIFY_THROWS_EXCEPTION(EInOutError, dm.writeSettings());
        if (folder) {
            QVERIFY(QFileInfo("velbrano.ini").isDir());
            QVERIFY(QDir().rmdir("velbrano.ini"));
        } else {
            // Read permission is given back first, since readAll would otherwise return an empty
            // array and hide what is on disk.
            QFile::setPermissions("velbrano.ini", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readAll("velbrano.ini"), saved);
        }
    }
};

QTEST_GUILESS_MAIN(TestTdTabelle)
#include "tst_tdtabelle.moc"
