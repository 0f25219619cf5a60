// Year files that cannot be used as they are: opening the year (as the main window does) tells
// one clear message naming the file and what is wrong, leaves the file exactly as it was, keeps
// the year closed and neither crashes nor hangs. Every file is made by the test itself.

#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "main/MainModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
const QString kFile = QStringLiteral("db2019.mdb");

// While alive, the permissions of files bind this thread even when it runs as the superuser
// (which would otherwise write into a read-only file).
class FilePermissionsBind
{
public:
    FilePermissionsBind()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        memcpy(reduced, m_saved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FilePermissionsBind()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FilePermissionsBind(const FilePermissionsBind&) = delete;
    FilePermissionsBind& operator=(const FilePermissionsBind&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// A SQLite file made by running `statements` on a new empty file.
void sqliteFile(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements)
            QVERIFY2(q.exec(s), qPrintable(s + ": " + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("maker");
}

// The template with `lines` lines in one group.
void yearWithLines(const QString& file, int lines)
{
    QFile::remove(file);
    QVERIFY(QFile::copy(YearFiles::builtTemplate(), file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QStringList s{"INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (1, 'STIPENDI', 'U')",
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                      QString::number(lines) +
                      ") INSERT INTO Dettagli (IdGruppo, Progr, RagSoc, Importo, FlCop) "
                      "SELECT 1, i, 'CREDITORE ' || i || ' ' || hex(randomblob(40)), i * 10000, "
                      "'N' FROM n"};
    sqliteFile(file, s);
}

// The template's two main tables as the oldest layout made them, with `dettagli` as Dettagli's
// column list.
QStringList oldLayout(const QString& dettagli)
{
    return {"CREATE TABLE Gruppi (Id LONG NOT NULL PRIMARY KEY, Nome TEXT(100), Tipo TEXT(1), "
            "Descrizione TEXT(255), Data DATETIME)",
            "CREATE TABLE Dettagli (" + dettagli + ")",
            "INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (1, 'STIPENDI', 'U')"};
}

QString oldDettagli(const QString& importo)
{
    return "IdGruppo LONG NOT NULL, Progr LONG NOT NULL, Intervento TEXT(7), IdCap LONG, Cap "
           "LONG, Art LONG, ImpAcc LONG, AnnoImp LONG, " +
           importo +
           "Ritenute CURRENCY, TipoRit LONG, DescrTipoRit TEXT(100), IdCredDeb LONG, RagSoc "
           "TEXT(100), Descrizione TEXT(100), Siope LONG, DescrSiope TEXT(100)";
}

// What is under the file's name, to compare before and after: the kind, the link's target, the
// bytes and the modification time of a plain file, and whether the engine left a journal.
QString footprint(const QString& file)
{
    const QFileInfo fi(file);
    QString out = fi.isSymLink() ? "link to " + fi.symLinkTarget() + ";" : QString();
    struct stat st {
    };
    if (lstat(QFile::encodeName(file).constData(), &st) == 0)
        out += QString("mode %1 mtime %2.%3;")
                   .arg(st.st_mode, 0, 8)
                   .arg(st.st_mtim.tv_sec)
                   .arg(st.st_mtim.tv_nsec);
    if (fi.isFile() && !fi.isSymLink()) {
        QFile f(file);
        const bool wasReadable = (st.st_mode & S_IRUSR) != 0;
        if (!wasReadable)
            f.setPermissions(QFile::ReadOwner);
        if (f.open(QIODevice::ReadOnly))
            out += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        f.close();
        if (!wasReadable)
            chmod(QFile::encodeName(file).constData(), st.st_mode & 07777);
    }
    if (QFileInfo::exists(file + "-journal"))
        out += ";journal";
    return out;
}
} // namespace

class TestYearFileProblems : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // The model under test, made on the workspace's data module before the year is open.
    std::unique_ptr<MainModel> m_main;

    // Opens the year 2019 as the main window does, expecting it to fail with `expected` (the
    // file named first), no question asked, the year closed and its commands off.
    void openFails(const QString& expected)
    {
        ScriptedDialogs d;
        QString message;
        try {
            m_main->ApriAnno("2019");
        } catch (const EDatabaseError& e) {
            message = e.message();
        }
        VERIFY_DIALOGS(d);
        QVERIFY2(message.startsWith("Il file " + kFile + " "), qPrintable(message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(message.endsWith("Il file non è stato modificato."), qPrintable(message));
        QVERIFY(!m_ws->dm().acAccess.isOpen());
        QVERIFY(!m_main->qGruppi.isActive());
        QVERIFY(!m_main->AbilitaComandi().gestione);
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_empty"));
    }
    void init()
    {
        m_main = std::make_unique<MainModel>(m_ws->connect());
        QDir(kFile).removeRecursively();
        QFile::remove(kFile);
        QFile::remove(kFile + "-journal");
    }
    void cleanup()
    {
        m_main.reset();
        m_ws->closeYear();
        chmod(QFile::encodeName(kFile).constData(), 0600);
    }
    void cleanupTestCase() { m_ws.reset(); }

    void fileThatIsNoYear_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero bytes") << "empty"
                                    << "è vuoto (0 byte)";
        QTest::newRow("random bytes") << "random"
                                      << "non è un archivio SQLite";
        QTest::newRow("a text file") << "text"
                                     << "non è un archivio SQLite";
        QTest::newRow("truncated") << "truncated"
                                   << "è stato troncato";
        QTest::newRow("damaged pages") << "pages"
                                       << "danneggiato";
        QTest::newRow("another program's database") << "foreign"
                                                    << "manca la tabella Gruppi";
        QTest::newRow("no table of lines") << "nolines"
                                           << "manca la tabella Dettagli";
        QTest::newRow("missing column") << "nocolumn"
                                        << "manca la colonna Dettagli.Importo";
        QTest::newRow("wrong column type")
            << "type"
            << "la colonna Dettagli.Importo è di tipo testo invece che valuta";
        QTest::newRow("columns without types")
            << "untyped"
            << "la colonna Gruppi.Id è di tipo testo invece che intero a 32 bit";
        QTest::newRow("amounts stored as text")
            << "values"
            << "2 righe della tabella Dettagli hanno importi o chiavi";
        QTest::newRow("a folder") << "folder"
                                  << "al suo posto c'è una cartella";
        QTest::newRow("a link to nothing") << "dangling"
                                           << "è un collegamento a ";
        QTest::newRow("a named pipe") << "fifo"
                                      << "non è un file normale";
        QTest::newRow("read-only") << "readonly"
                                   << "è di sola lettura";
        QTest::newRow("unreadable") << "unreadable"
                                    << "non si può leggere";
    }
    void fileThatIsNoYear()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        if (kind == "empty") {
            QFile f(kFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "random" || kind == "text") {
            QFile f(kFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes;
            for (int i = 0; i < 20000; ++i)
                bytes += kind == "text" ? char('a' + i % 26) : char((i * 7919 + 13) % 256);
            f.write(bytes);
        } else if (kind == "truncated" || kind == "pages") {
            yearWithLines(kFile, 3000);
            QFile f(kFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            if (kind == "truncated") {
                QVERIFY(f.resize(size / 2));
            } else {
                // Keep the header page, overwrite the pages after it.
                QVERIFY(f.seek(4096));
                f.write(QByteArray(int(size / 2), '\x5a'));
            }
        } else if (kind == "foreign") {
            sqliteFile(kFile, {"CREATE TABLE clienti (id INTEGER PRIMARY KEY, nome TEXT)",
                               "INSERT INTO clienti VALUES (1, 'ROSSI')"});
        } else if (kind == "nolines") {
            sqliteFile(kFile, oldLayout("x LONG").mid(0, 1));
        } else if (kind == "nocolumn") {
            sqliteFile(kFile, oldLayout(oldDettagli(QString())));
        } else if (kind == "type") {
            sqliteFile(kFile, oldLayout(oldDettagli("Importo TEXT(20), ")));
        } else if (kind == "untyped") {
            sqliteFile(kFile, {"CREATE TABLE Gruppi (Id, Nome, Tipo, Descrizione, Data)",
                               "CREATE TABLE Dettagli (IdGruppo, Progr)"});
        } else if (kind == "values") {
            QStringList s = oldLayout(oldDettagli("Importo CURRENCY, "));
            s << "INSERT INTO Dettagli (IdGruppo, Progr, Importo) VALUES (1, 1, '12,50')"
              << "INSERT INTO Dettagli (IdGruppo, Progr, Importo) VALUES (1, 2, 125000)"
              << "INSERT INTO Dettagli (IdGruppo, Progr, Importo) VALUES (1, 3, 7.5)";
            sqliteFile(kFile, s);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(kFile));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(m_ws->filePath("archivio/db2019.mdb"), kFile));
        } else if (kind == "fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(kFile).constData(), 0600), 0);
        } else if (kind == "readonly" || kind == "unreadable") {
            yearWithLines(kFile, 10);
            QCOMPARE(chmod(QFile::encodeName(kFile).constData(), kind == "readonly" ? 0400 : 0), 0);
        }
        const QString before = footprint(kFile);
        {
            FilePermissionsBind permissions;
            openFails(expected);
        }
        QCOMPARE(footprint(kFile), before);
        // A link to nothing is not taken for a missing year: confirming the year asks nothing
        // and creates nothing.
        if (kind == "dangling") {
            ScriptedDialogs d;
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_main->confirmYear("2019"));
            VERIFY_DIALOGS(d);
            QCOMPARE(footprint(kFile), before);
        }
    }

    // Another program holding the file: a writer's exclusive lock or a reader keeps the year from
    // opening (the upgrade writes on every open); a reader keeps a group from being saved. Both are
    // told as the file in use, and the file stays as it was; once the other program lets go, the
    // same work succeeds.
    void fileInUseByAnotherProgram()
    {
        yearWithLines(kFile, 10);
        auto holder = [](const QString& begin) {
            auto p = std::make_unique<QProcess>();
            p->start("sqlite3", {kFile});
            if (!p->waitForStarted())
                return p;
            p->write((begin + "; SELECT 'held' FROM Gruppi LIMIT 1;\n").toUtf8());
            p->waitForReadyRead(10000);
            return p;
        };
        auto release = [](QProcess& p) {
            p.write("COMMIT;\n.quit\n");
            p.closeWriteChannel();
            QVERIFY(p.waitForFinished(10000));
        };
        const QString before = footprint(kFile);
        for (const QString& begin : {QStringLiteral("BEGIN EXCLUSIVE"), QStringLiteral("BEGIN")}) {
            auto p = holder(begin);
            QVERIFY(p->readAllStandardOutput().contains("held"));
            openFails("è in uso da un altro programma");
            release(*p);
            QCOMPARE(footprint(kFile), before);
        }

        {
            ScriptedDialogs d;
            m_main->ApriAnno("2019");
            VERIFY_DIALOGS(d);
        }
        auto p = holder("BEGIN");
        QVERIFY(p->readAllStandardOutput().contains("held"));
        m_main->qGruppi.insert();
        m_main->qGruppi.fieldByName("Nome").setValue("NUOVO");
        QString message;
        try {
            m_main->qGruppi.post();
        } catch (const EDatabaseError& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith("Il file " + kFile + " è in uso da un altro programma"),
                 qPrintable(message));
        m_main->qGruppi.cancel();
        release(*p);
        m_main->qGruppi.insert();
        m_main->qGruppi.fieldByName("Nome").setValue("NUOVO");
        m_main->qGruppi.post();
        QCOMPARE(m_ws->dm().acAccess.scalar("SELECT COUNT(*) FROM Gruppi").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestYearFileProblems)
#include "tst_yearfileproblems.moc"
