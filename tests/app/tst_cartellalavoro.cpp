/*
 * Tests how the working folder is chosen and prepared (CartellaLavoro) and how the command line
 * and its texts are handled (RigaComando). initTestCase saves HOME and VELBRANO_HOME once, and
 * cleanup puts them back after each test, so the variables a test changes do not reach the next
 * one. Data-driven tests pass paths relative to the workspace's temporary folder and expand them
 * inside the test.
 */
#include "Workspace.h"
#include "app/CartellaLavoro.h"
#include "app/RigaComando.h"
#include "db/Errors.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace
{
// A file that cannot be opened gives an empty array, which then fails the comparison that uses it.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A QVERIFY failure here returns only from this helper; the failure is still recorded for the
// test.
void writeAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The working folder of the menu entry, and the program's own options. Each test works in a
// workspace without a template (put back, current folder included, when the test ends).
class TestCartellaLavoro : public QObject
{
    Q_OBJECT
    QByteArray m_oldHome;
    QByteArray m_oldVelbranoHome;

private slots:
    void initTestCase()
    {
        m_oldHome = qgetenv("HOME");
        m_oldVelbranoHome = qgetenv(CartellaLavoro::kVariabile);
    }
    void cleanup()
    {
        qputenv("HOME", m_oldHome);
        // A null saved value means the variable was unset at the start, so it is unset again
        // instead of being set empty.
        if (m_oldVelbranoHome.isNull())
            qunsetenv(CartellaLavoro::kVariabile);
        else
            qputenv(CartellaLavoro::kVariabile, m_oldVelbranoHome);
    }

    // The folder from the environment: VELBRANO_HOME when it names one, else ~/Velbrano; then
    // prepared: created when missing, the template copied beside it (an existing copy kept),
    // and made the current folder.
    void folderChosenAndPrepared_data()
    {
        QTest::addColumn<QString>("velbranoHome"); // relative to a temporary folder; "-" unset
        QTest::addColumn<QString>("folder");       // the folder expected, same base
        QTest::addColumn<QByteArray>("before");    // its template before, empty for none
        // A blank VELBRANO_HOME must count as not naming a folder, so it falls back to ~/Velbrano
        // just as an unset one does.
        QTest::newRow("no VELBRANO_HOME") << "-"
                                          << "casa/Velbrano" << QByteArray();
        QTest::newRow("VELBRANO_HOME blank") << " "
                                             << "casa/Velbrano" << QByteArray();
        QTest::newRow("VELBRANO_HOME set, folder missing") << "uffici/ragioneria"
                                                           << "uffici/ragioneria" << QByteArray();
        QTest::newRow("folder with its own template")
            << "uffici/anna"
            << "uffici/anna" << QByteArray("copia dell'utente");
    }
    void folderChosenAndPrepared()
    {
        QFETCH(QString, velbranoHome);
        QFETCH(QString, folder);
        QFETCH(QByteArray, before);
        Workspace w(Workspace::YearTemplate::None);
        // Resolved with canonicalPath so that comparisons with QDir::currentPath() do not differ
        // by a symbolic link in the temporary path.
        const QString base = QDir(w.folder()).canonicalPath();
        QVERIFY(QDir().mkpath(base + "/casa"));
        // The template holds the known text "modello", so its copy can be recognised afterwards.
        writeAll(base + "/modello.mdb", "modello");
        // HOME points into the workspace, so ~/Velbrano becomes base/casa/Velbrano, the folder the
        // first two rows expect.
        qputenv("HOME", (base + "/casa").toLocal8Bit());
        if (velbranoHome == "-")
            qunsetenv(CartellaLavoro::kVariabile);
        else
            qputenv(CartellaLavoro::kVariabile,
                    (velbranoHome.trimmed().isEmpty() ? velbranoHome : base + "/" + velbranoHome)
                        .toLocal8Bit());
        const QString expected = base + "/" + folder;
        // In the last row the folder already holds a user's copy; prepara must keep it, so the
        // file read afterwards is "copia dell'utente" rather than "modello".
        if (!before.isEmpty()) {
            QVERIFY(QDir().mkpath(expected));
            writeAll(expected + "/dbVelbrano.mdb", before);
        }
        QCOMPARE(CartellaLavoro::scelta(), expected);
        QCOMPARE(CartellaLavoro::prepara(CartellaLavoro::scelta(), base + "/modello.mdb"),
                 expected);
        QCOMPARE(QDir::currentPath(), expected);
        // prepara made the folder current, so the relative name "dbVelbrano.mdb" resolves inside
        // it.
        QCOMPARE(readAll("dbVelbrano.mdb"), before.isEmpty() ? QByteArray("modello") : before);
        QVERIFY(QFileInfo("dbVelbrano.mdb").isWritable());
        // The second start, from another folder, finds everything in place.
        QVERIFY(QDir::setCurrent(base));
        QCOMPARE(CartellaLavoro::prepara(expected, base + "/modello.mdb"), expected);
    }

    void unusableFolderIsRefusedWithItsName_data()
    {
        // The rows: /proc exists but cannot be written, "@/file.txt" is a plain file, and a path
        // under that file cannot be created.
        QTest::addColumn<QString>("folder"); // "@" stands for a temporary folder
        QTest::addColumn<QString>("why");
        QTest::newRow("not writable") << "/proc"
                                      << "non è possibile scrivervi";
        QTest::newRow("a file in the way") << "@/file.txt"
                                           << "esiste già un file";
        QTest::newRow("cannot be created") << "@/file.txt/sotto"
                                           << "non è stato possibile crearla";
    }
    void unusableFolderIsRefusedWithItsName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, why);
        Workspace w(Workspace::YearTemplate::None);
        writeAll(w.filePath("file.txt"), "x");
        folder.replace("@", w.folder());
        try {
            // No template file exists at that path, so the expected error must come from the
            // folder check.
            CartellaLavoro::prepara(folder, w.filePath("modello.mdb"));
            QFAIL("the folder was accepted");
        } catch (const EInOutError& e) {
            QVERIFY2(e.message().contains(folder) && e.message().contains(why) &&
                         e.message().contains("VELBRANO_HOME"),
                     qPrintable(e.message()));
        }
        // The current folder must still be the workspace's, so a refused folder is never entered.
        QCOMPARE(QDir::currentPath(), QDir(w.folder()).canonicalPath());
    }

    // Seen from tmp/usr/bin, the installed template is tmp/usr/share/velbrano/dbVelbrano.mdb; with
    // neither file present that path is returned, a copy beside the program is used only while the
    // installed one is missing, and once both exist the installed one wins.
    void templateOfAnInstalledOrBuiltProgram()
    {
        Workspace w(Workspace::YearTemplate::None);
        const QString tmp = w.folder();
        QVERIFY(QDir().mkpath(tmp + "/usr/bin"));
        QVERIFY(QDir().mkpath(tmp + "/usr/share/velbrano"));
        const QString installed = tmp + "/usr/share/velbrano/dbVelbrano.mdb";
        const QString beside = tmp + "/usr/bin/dbVelbrano.mdb";
        QCOMPARE(CartellaLavoro::modello(tmp + "/usr/bin"), installed); // none yet
        writeAll(beside, "x");
        QCOMPARE(CartellaLavoro::modello(tmp + "/usr/bin"), beside);
        writeAll(installed, "x");
        QCOMPARE(CartellaLavoro::modello(tmp + "/usr/bin"), installed);
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("versione");
        QTest::addColumn<bool>("aiuto");
        QTest::addColumn<bool>("cartella");
        QTest::newRow("none") << QStringList{"velbrano"} << false << false << false;
        QTest::newRow("version") << QStringList{"velbrano", "--version"} << true << false << false;
        QTest::newRow("help") << QStringList{"velbrano", "--help"} << false << true << false;
        QTest::newRow("short help") << QStringList{"velbrano", "-h"} << false << true << false;
        // A toolkit option such as "-platform offscreen" among the arguments must not hide the
        // program's own option.
        QTest::newRow("menu entry, toolkit option")
            << QStringList{"velbrano", "-platform", "offscreen", "--cartella-utente"} << false
            << false << true;
        // The first item is taken as the program's name, so "--version" in that place sets
        // nothing.
        QTest::newRow("the program's name is no option")
            << QStringList{"--version"} << false << false << false;
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, versione);
        QFETCH(bool, aiuto);
        QFETCH(bool, cartella);
        const RigaComando::Opzioni o = RigaComando::leggi(args);
        QCOMPARE(o.versione, versione);
        QCOMPARE(o.aiuto, aiuto);
        QCOMPARE(o.cartellaUtente, cartella);
    }

    void versionAndHelpTexts()
    {
        // VELBRANO_VERSION is joined to the literal at compile time, so the expected text is
        // "Velbrano " followed by the version.
        QCOMPARE(RigaComando::testoVersione(), QString("Velbrano " VELBRANO_VERSION));
        // The template path passed in must appear in the help text, along with the variables, the
        // default folder, the ini file and the menu option.
        const QString help = RigaComando::testoAiuto("/usr/share/velbrano/dbVelbrano.mdb");
        for (const char* word : {"VELBRANO_HOME", "~/Velbrano", "velbrano.ini", "--cartella-utente",
                                 "/usr/share/velbrano/dbVelbrano.mdb", "VELBRANO_PGDATABASE"})
            QVERIFY2(help.contains(word), word);
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCartellaLavoro)
#include "tst_cartellalavoro.moc"
