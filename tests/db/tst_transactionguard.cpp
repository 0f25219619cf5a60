#include "TestServer.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "db/Transactional.h"

#include <QTemporaryDir>
#include <QtTest>

// Nesting of transaction guards on a real year file and a real server session: only the
// outermost guard commits or rolls back, and an inner part that failed never gets committed.
class TestTransactionGuard : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<LocalConnection> m_conn;

    int rows() { return m_conn->scalar("SELECT count(*) FROM T").toInt(); }

private slots:
    void init()
    {
        const QString file = m_dir.filePath("db2017.mdb");
        QFile::remove(file);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        m_conn = std::make_unique<LocalConnection>();
        m_conn->setDataSource(file);
        m_conn->open();
        m_conn->execute("CREATE TABLE T (Id LONG PRIMARY KEY)");
    }
    void cleanup() { m_conn.reset(); }

    void nestedGuards_data()
    {
        QTest::addColumn<bool>("innerCommits");
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<bool>("outerRaises");
        QTest::newRow("both commit") << true << true << 2 << false;
        QTest::newRow("outer rolls back") << true << false << 0 << false;
        QTest::newRow("inner ends without commit") << false << true << 0 << true;
    }
    void nestedGuards()
    {
        QFETCH(bool, innerCommits);
        QFETCH(bool, outerCommits);
        QFETCH(int, rowsAfter);
        QFETCH(bool, outerRaises);
        bool raised = false;
        {
            TransactionGuard outer(*m_conn);
            QVERIFY(outer.owner());
            m_conn->execute("INSERT INTO T VALUES (1)");
            {
                TransactionGuard inner(*m_conn);
                QVERIFY(!inner.owner());
                m_conn->execute("INSERT INTO T VALUES (2)");
                if (innerCommits)
                    inner.commit();
                // the inner commit leaves the work to the outer guard
                QVERIFY(m_conn->inTransaction());
            }
            if (outerCommits) {
                try {
                    outer.commit();
                } catch (const VelbranoError&) {
                    raised = true;
                }
            }
        }
        QCOMPARE(raised, outerRaises);
        QVERIFY(!m_conn->inTransaction());
        QCOMPARE(rows(), rowsAfter);
    }

    // A guard inside a transaction begun by hand joins it: the hand-made owner decides.
    void guardJoinsExplicitTransaction()
    {
        m_conn->beginTransaction();
        {
            TransactionGuard g(*m_conn);
            QVERIFY(!g.owner());
            m_conn->execute("INSERT INTO T VALUES (1)");
            g.commit();
        }
        QVERIFY(m_conn->inTransaction());
        m_conn->rollback();
        QCOMPARE(rows(), 0);
    }

    // A server session is always inside an implicit transaction: a guard taken after a read
    // still owns it and its commit reaches the server.
    void sessionGuardAfterRead()
    {
        const QString db = TestServer::freshDatabase();
        TestServer::superExec(db, "CREATE TABLE corval000000.t (id integer)");
        TestServer::superExec(db, "GRANT ALL ON corval000000.t TO corval000000");
        Session s("guard");
        s.setServer(TestServer::serverText());
        s.setUserName("CORVAL000000");
        s.setPassword("CORVAL000000");
        s.open();
        s.scalar("SELECT count(*) FROM t");
        {
            TransactionGuard g(s);
            QVERIFY(g.owner());
            s.execute("INSERT INTO t VALUES (7)");
            g.commit();
        }
        QCOMPARE(TestServer::superScalar(db, "SELECT count(*) FROM corval000000.t").toInt(), 1);
    }
};

QTEST_MAIN(TestTransactionGuard)
#include "tst_transactionguard.moc"
