#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Currency.h"
#include "db/Dialogs.h"
#include "db/Session.h"
#include "main/MainModel.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The test workspace: what it builds (folder, template, server fixtures, year, rows) and that
// everything it changed is put back when it ends, so a test cannot leak its world into the next.
class TestWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheWorldOfATest()
    {
        Workspace w;
        QCOMPARE(QDir::currentPath(), QDir(w.folder()).canonicalPath());
        QVERIFY(QFile::exists("dbVelbrano.mdb"));
        w.useServer("tpl_empty", {"orders"});
        QCOMPARE(w.serverValue("SELECT count(*) FROM cfcapitolipeg"), QString("4"));
        QCOMPARE(w.serverRows({"idcapitolo", "cap"}, "FROM cfcapitolipeg WHERE eser = 2024 "
                                                     "ORDER BY idcapitolo"),
                 QString("101|1310;102|1320;104|600"));
        w.setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        QCOMPARE(Clock::today(), QDate(2024, 3, 15));

        w.openYear("2024");
        QCOMPARE(w.main().Anno, QString("2024"));
        QVERIFY(QFile::exists("db2024.mdb"));
        w.group(7, "ENEL", "U", "Energia", true);
        w.line(7, 1, {{"Importo", "1.234,5"}, {"RagSoc", "ELETTRA SPA"}});
        w.line(7, 2, {{"Importo", QVariant::fromValue(Currency::fromWhole(3))}});
        QCOMPARE(w.localValue("SELECT group_concat(Importo, ' ') FROM Dettagli WHERE IdGruppo = 7"),
                 QString("12345000 30000"));
        w.select(7);
        QCOMPARE(w.main().qGruppi.fieldByName("Nome").asString(), QString("ENEL"));

        // Closed and opened again, the year keeps its rows; a fresh copy starts empty.
        w.closeYear();
        QVERIFY(!w.hasYear());
        w.openYear("2024");
        QCOMPARE(w.localValue("SELECT count(*) FROM Dettagli"), QString("2"));
        w.openYear("2024", true);
        QCOMPARE(w.localValue("SELECT count(*) FROM Dettagli"), QString("0"));
    }

    // The data module opens on the server text given (a relay, another name of the server), on
    // the test server itself without one.
    void connectsToTheServerGiven()
    {
        Workspace w(Workspace::YearTemplate::None);
        w.useServer();
        const QString other = QStringLiteral("localhost:%1").arg(TestServer::port());
        w.connect(QStringLiteral("CORVAL000000"), other);
        QCOMPARE(w.dm().acCorval.server(), other);
        QVERIFY(w.dm().acCorval.connected());
        w.connect();
        QCOMPARE(w.dm().acCorval.server(), TestServer::serverText());
        QVERIFY(w.dm().acCorval.connected());
    }

    // Without a server the year file alone: the data module has no accounting session.
    void opensAYearWithoutTheServer()
    {
        Workspace w;
        w.openYear("2025");
        QVERIFY(!w.dm().CorvalConnesso);
        QVERIFY(!w.dm().acCorval.connected());
        w.group(1, "CESSIONI", "U");
        w.line(1, 1, {{"Importo", "7,5"}});
        w.select(1);
        QCOMPARE(w.main().qDettagli.recordCount(), 1);
        QCOMPARE(w.localValue("SELECT Importo FROM Dettagli"), QString("75000"));
    }

    // Started from a settings file as the program starts; the year opens on that data module.
    void startsFromTheSettingsFile()
    {
        Workspace w;
        w.useServer();
        const QByteArray server = TestServer::serverText().toLatin1();
        ScriptedDialogs d;
        TdTabelle& dm = w.start(server + "\r\n" + server + "\r\nCORVAL000000\r\n");
        VERIFY_DIALOGS(d);
        QCOMPARE(dm.Host, TestServer::serverText());
        QVERIFY(dm.CorvalConnesso && dm.Pelmar);
        w.openYear("2017");
        QCOMPARE(&w.dm(), &dm);
        QCOMPARE(w.main().annoAperto(), QString("2017"));
    }

    void putsBackWhatItChanged()
    {
        const QString cwd = QDir::currentPath();
        const QString database = Session::databaseName();
        ScriptedDialogs outer;
        QString folder;
        {
            Workspace w(Workspace::YearTemplate::None);
            folder = w.folder();
            QVERIFY(!QFile::exists("dbVelbrano.mdb"));
            w.useServer();
            w.setClock(QDateTime(QDate(2001, 1, 2), QTime(3, 4)));
            setDialogs(nullptr); // a test that leaves the service changed
            w.connect();
            QVERIFY(Session::databaseName() != database);
        }
        QCOMPARE(QDir::currentPath(), cwd);
        QVERIFY(!QDir(folder).exists());
        QCOMPARE(Clock::today(), QDate::currentDate());
        QCOMPARE(Session::databaseName(), database);
        QCOMPARE(&dialogs(), static_cast<Dialogs*>(&outer));
        QVERIFY(outer.clean());
    }

    // A helper process's workspace on its parent's folder and server database: it works on
    // the parent's year file and rows, and leaves the folder in place.
    void adoptsAnExistingFolder()
    {
        Workspace parent;
        const QString database = parent.useServer("tpl_empty", {"orders"});
        parent.openYear("2024");
        parent.group(3, "ENEL", "U");
        parent.closeYear();
        Workspace other; // somewhere else, on another server database
        other.useServer();
        {
            Workspace child(parent.folder(), database);
            QCOMPARE(QDir::currentPath(), QDir(parent.folder()).canonicalPath());
            QCOMPARE(Session::databaseName(), database);
            QCOMPARE(child.database(), database);
            QCOMPARE(child.filePath("db2024.mdb"), parent.filePath("db2024.mdb"));
            child.openYear("2024");
            QCOMPARE(child.localValue("SELECT Nome FROM Gruppi WHERE Id = 3"), QString("ENEL"));
            QCOMPARE(child.dm().acCorval.scalar("SELECT count(*) FROM cfcapitolipeg").toInt(), 4);
        }
        QCOMPARE(QDir::currentPath(), QDir(other.folder()).canonicalPath());
        QCOMPARE(Session::databaseName(), other.database());
        QVERIFY(QFile::exists(parent.filePath("db2024.mdb")));
    }
};

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
