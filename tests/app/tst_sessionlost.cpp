// A server session whose connection is lost (the server restarted, the network dropped: here
// its backend is terminated by the superuser). The next command reconnects once with the same
// settings and works; when the server cannot be reached the message says in Italian which
// database, and the command after tries again; changes pending when the connection was lost
// are told as not recorded.

#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "db/Errors.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

class TestSessionLost : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    Session& session(const QString& which)
    {
        return which == "personale" ? m_ws->dm().acPel : m_ws->dm().acCorval;
    }
    // Ends the session's server process, as a restart of the server or a dropped network would.
    void cut(Session& s)
    {
        const qint64 pid = s.scalar("SELECT pg_backend_pid()").toLongLong();
        m_ws->serverExec(QString("SELECT pg_terminate_backend(%1)").arg(pid));
        QElapsedTimer t;
        t.start();
        while (m_ws->serverValue(
                       QString("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
                   .toInt() > 0) {
            QVERIFY(t.elapsed() < 10000);
            QThread::msleep(20);
        }
    }
    // The message of a statement that must fail.
    static QString failure(Session& s, const QString& sql)
    {
        try {
            s.scalar(sql);
        } catch (const EOraError& e) {
            return e.message();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>(Workspace::YearTemplate::None);
        m_ws->useServer();
    }
    void init() { QVERIFY(m_ws->connect().ApriPelmar(TestServer::serverText())); }
    void cleanup()
    {
        m_ws->closeYear();
        m_ws->serverExec("GRANT CONNECT ON DATABASE " + m_ws->database() + " TO PUBLIC");
    }

    void databases_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("named");
        QTest::newRow("accounting") << "contabilità"
                                    << "della contabilità (CORVAL000000)";
        QTest::newRow("personnel") << "personale"
                                   << "del personale (PELMAR)";
    }

    // The next command's data set opens on a new connection with the same login, and so do the
    // commands after it.
    void reconnectsOnce_data() { databases_data(); }
    void reconnectsOnce()
    {
        QFETCH(QString, which);
        Session& s = session(which);
        const qint64 before = s.scalar("SELECT pg_backend_pid()").toLongLong();
        cut(s);
        DataSet qTemp("qTemp", &s);
        qTemp.setSql({"SELECT pg_backend_pid() AS pid, current_user AS utente"});
        qTemp.open();
        QVERIFY(qTemp.fieldByName("pid").asInteger() != before);
        QCOMPARE(qTemp.fieldByName("utente").asString(), s.userName().toLower());
        qTemp.close();
        QCOMPARE(s.scalar("SELECT 1 + 1").toInt(), 2);
        // Lost again between two transactions: the next one begins on a new connection.
        s.commit();
        cut(s);
        QCOMPARE(s.scalar("SELECT 2 + 2").toInt(), 4);
    }

    // The server cannot be reached: the command says which database in Italian, without the
    // driver's text; the next command tries again, and works once the server is back.
    void unreachableIsNamedAndTriedAgain_data() { databases_data(); }
    void unreachableIsNamedAndTriedAgain()
    {
        QFETCH(QString, which);
        QFETCH(QString, named);
        Session& s = session(which);
        m_ws->serverExec("REVOKE CONNECT ON DATABASE " + m_ws->database() + " FROM PUBLIC");
        cut(s);
        const QString expected = "Non è possibile raggiungere la banca dati " + named +
                                 " sul server " + TestServer::serverText() +
                                 ": la connessione si è interrotta";
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString message = failure(s, "SELECT 1");
            QVERIFY2(message.startsWith(expected), qPrintable(message));
            QVERIFY2(message.endsWith("il programma si ricollega al prossimo comando."),
                     qPrintable(message));
            QVERIFY2(!message.contains("QPSQL"), qPrintable(message));
            QVERIFY(s.isOpen());
        }
        m_ws->serverExec("GRANT CONNECT ON DATABASE " + m_ws->database() + " TO PUBLIC");
        QCOMPARE(s.scalar("SELECT 3").toInt(), 3);
    }

    // Changes pending when the connection is lost are gone with it: the statement says so, the
    // owner's rollback goes through, and the next command works on a new connection.
    void changesPendingAreToldLost()
    {
        Session& s = m_ws->dm().acCorval;
        s.execute("INSERT INTO cftipiatto (idtipoatto, destipoatto, flcdrobbl) "
                  "VALUES (77, 'PROVA', 'N')");
        cut(s);
        const QString message = failure(s, "SELECT count(*) FROM cftipiatto");
        QVERIFY2(message.startsWith("La connessione con la banca dati della contabilità "
                                    "(CORVAL000000) sul server " +
                                    TestServer::serverText() +
                                    " si è interrotta: le modifiche in corso non sono state "
                                    "registrate."),
                 qPrintable(message));
        s.rollback();
        QCOMPARE(s.scalar("SELECT count(*) FROM cftipiatto WHERE idtipoatto = 77").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSessionLost)
#include "tst_sessionlost.moc"
