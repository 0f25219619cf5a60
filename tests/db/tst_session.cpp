/*
 * Tests Session against a test server: opening and refused openings, transactions, queued and
 * batched writes, parameter binding, and how errors are reported. initTestCase creates one fresh
 * database, and openAccounting logs each Session in with the same account, so tests share it and
 * clean up by rolling back or with their own DELETE. The expectations fix the shape of errors: the
 * server's message, the refused statement and its mark, and the Italian texts for lost connections
 * and NUL characters. Several tests kill a server backend to exercise reconnection.
 */
#include "TestServer.h"
#include "db/Currency.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/SqlText.h"

#include <QThread>
#include <QtTest>

class TestSession : public QObject
{
    Q_OBJECT
    QString m_db;

    // The server defaults to the test server's text; user and password are set before open.
    static void openAccounting(Session& s, const QString& server = TestServer::serverText())
    {
        s.setServer(server);
        s.setUserName("CORVAL000000");
        s.setPassword("CORVAL000000");
        s.open();
    }

private slots:
    void initTestCase() { m_db = TestServer::freshDatabase(); }

    void opensWithUserNameFoldedToLowerCase()
    {
        Session s("acc");
        openAccounting(s);
        QVERIFY(s.connected());
        // The upper-case user name is expected back in lower case, since the server folds unquoted
        // names.
        QCOMPARE(s.scalar("SELECT current_user").toString(), QString("corval000000"));
        s.close();
        QVERIFY(!s.connected());
    }

    void refusedOpenings_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        const QString good = TestServer::serverText();
        // Rows cover a blank host, no server text, a wrong password, an unknown user, a port with
        // nothing listening and a port that is not a number; each must raise EOraError with a
        // message and leave the session disconnected.
        QTest::newRow("blank host") << QString("   :1521") << "CORVAL000000"
                                    << "CORVAL000000";
        QTest::newRow("empty server") << QString() << "CORVAL000000"
                                      << "CORVAL000000";
        QTest::newRow("wrong password") << good << "CORVAL000000"
                                        << "corval000000";
        QTest::newRow("unknown user") << good << "CORVAL999999"
                                      << "CORVAL999999";
        QTest::newRow("nobody listening") << QString("127.0.0.1:1") << "CORVAL000000"
                                          << "CORVAL000000";
        QTest::newRow("port not a number") << QString("127.0.0.1:abc") << "CORVAL000000"
                                           << "CORVAL000000";
    }
    void refusedOpenings()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        Session s("acc");
        s.setServer(server);
        s.setUserName(user);
        s.setPassword(password);
        try {
            s.open();
            QFAIL("the session opened");
        } catch (const EOraError& e) {
            QVERIFY2(!e.message().isEmpty(), "the server's message is carried");
        }
        QVERIFY(!s.connected());
    }

    // A batch refused anywhere (a key refused, a value the server cannot read, a text it
    // cannot even parse) fails with the same message as the statement sent alone, naming it,
    // with the mark of the statement; the owner's rollback leaves nothing.
    void refusedBatchNamesItsStatement_data()
    {
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("statement");
        const QString dup = "INSERT INTO cftipiatto VALUES (7, 'doppio', 'N')";
        const QString cast = "INSERT INTO cftipiatto VALUES ('x', 'testo', 'N')";
        const QString syntax = "INSERT INTO cftipiatto VALUES (8, , 'N')";
        QTest::newRow("key refused, first") << 0 << dup;
        QTest::newRow("key refused, middle") << 5 << dup;
        QTest::newRow("bad value, last") << 9 << cast;
        QTest::newRow("unreadable, middle") << 4 << syntax;
        QTest::newRow("unreadable, first") << 0 << syntax;
    }
    void refusedBatchNamesItsStatement()
    {
        QFETCH(int, bad);
        QFETCH(QString, statement);
        QStringList batch;
        // Ten inserts with marks 1000 to 1009, where index bad holds the refused statement: for
        // bad = 5 the expected refusedMark is 1005.
        for (int i = 0; i < 10; ++i)
            batch << (i == bad ? statement
                               : QString("INSERT INTO cftipiatto VALUES (%1, 'riga %1', 'N')")
                                     .arg(100 + i));
        QString alone, batched;
        qint64 mark = -1;
        // The same statements run once unbatched and once batched so the two messages can be
        // compared.
        for (bool batching : {false, true}) {
            Session s("acc");
            openAccounting(s);
            s.setBatching(batching);
            // Id 7 goes in first so the duplicate-key statement is refused; when batching it is
            // flushed before the observer is set, so it is not counted as a trip.
            s.queue("INSERT INTO cftipiatto VALUES (7, 'prima', 'N')");
            if (batching)
                s.flush();
            int trips = 0;
            s.setObserver([&trips](const QString&) { ++trips; });
            try {
                for (int i = 0; i < batch.size(); ++i)
                    s.queue(batch[i], 1000 + i);
                s.flush();
                QFAIL(batching ? "the batch went through" : "every statement went through");
            } catch (const EOraError& e) {
                (batching ? batched : alone) = e.message();
                mark = s.refusedMark();
            }
            QCOMPARE(mark, 1000 + bad);
            // Narrowed down in halves, not sent again one by one.
            if (batching)
                QVERIFY2(trips < 20, qPrintable(QString::number(trips)));
            // Rollback also removes Id 7, so the table is empty again for the next pass.
            s.rollback();
            QCOMPARE(s.scalar("SELECT COUNT(*) FROM cftipiatto").toInt(), 0);
        }
        // Both ways must give the same message, ending with the refused statement on its own line.
        QCOMPARE(batched, alone);
        QVERIFY2(alone.endsWith("\nIstruzione non eseguita: " + statement), qPrintable(alone));
    }

    // Queued writes reach the server before anything reads, together, and the observer hears
    // one text per round trip.
    void queuedWritesTravelTogether()
    {
        Session s("acc");
        openAccounting(s);
        QStringList sent;
        s.setObserver([&sent](const QString& t) { sent << t; });
        for (int i = 0; i < 3; ++i)
            s.queue(QString("INSERT INTO cftipiatto VALUES (%1, 'x''%1', 'N')").arg(50 + i));
        QCOMPARE(s.queued(), 3);
        // The scalar pushes the three queued inserts out first, so it counts them.
        QCOMPARE(s.scalar("SELECT COUNT(*) FROM cftipiatto").toInt(), 3);
        QCOMPARE(s.queued(), 0);
        QCOMPARE(sent.size(), 3); // the savepoint, the batch, the select
        // The batch joins its statements with a semicolon and a newline.
        QVERIFY(sent[1].startsWith("INSERT INTO cftipiatto VALUES (50, 'x''50', 'N');\n"));
        QVERIFY(sent[2].startsWith("SELECT COUNT(*)"));
        s.queue("INSERT INTO cftipiatto VALUES (60, 'y', 'N')");
        s.rollback(); // the queue goes with the transaction
        QCOMPARE(s.scalar("SELECT COUNT(*) FROM cftipiatto").toInt(), 0);
    }

    void changesAreInvisibleUntilCommitAndGoneAfterRollback()
    {
        Session writer("w"), reader("r");
        openAccounting(writer);
        openAccounting(reader);
        // The table is committed first so the reader can see it; the writer's insert then stays
        // invisible to the reader until committed.
        writer.execute("CREATE TABLE t_visibility (id integer primary key)");
        writer.commit();
        writer.execute("INSERT INTO t_visibility VALUES (1)");
        QCOMPARE(reader.scalar("SELECT count(*) FROM t_visibility").toInt(), 0);
        writer.rollback();
        QCOMPARE(writer.scalar("SELECT count(*) FROM t_visibility").toInt(), 0);
        writer.execute("INSERT INTO t_visibility VALUES (2)");
        writer.commit();
        QCOMPARE(reader.scalar("SELECT count(*) FROM t_visibility").toInt(), 1);
    }

    // A COMMIT that succeeded stays a success when the connection is lost right after it: the
    // loss is reported by an explicit begin that comes next, and the next statement opens the
    // connection again. Statements after a commit still run inside a transaction (never in
    // automatic commit).
    void commitThenBegin()
    {
        Session writer("w"), reader("r");
        openAccounting(writer);
        openAccounting(reader);
        writer.execute("CREATE TABLE t_commit_begin (id integer primary key)");
        writer.commit();
        QVERIFY(!writer.inTransaction());
        writer.execute("INSERT INTO t_commit_begin VALUES (1)");
        QVERIFY(writer.inTransaction());
        writer.rollback();
        QCOMPARE(reader.scalar("SELECT count(*) FROM t_commit_begin").toInt(), 0);

        writer.execute("INSERT INTO t_commit_begin VALUES (2)");
        // The backend pid is read before commit so that connection can be killed right after it;
        // the second argument makes the server wait up to 10000 ms for the termination.
        const QString pid = writer.scalar("SELECT pg_backend_pid()").toString();
        writer.commit();
        TestServer::superExec(m_db, "SELECT pg_terminate_backend(" + pid + ", 10000)");
        // The reader sees 1, so the commit stood despite the loss.
        QCOMPARE(reader.scalar("SELECT count(*) FROM t_commit_begin").toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(EOraError, writer.beginTransaction());
        // The next statement runs on a new connection, inside a new transaction.
        writer.execute("INSERT INTO t_commit_begin VALUES (3)");
        QVERIFY(writer.scalar("SELECT pg_backend_pid()").toString() != pid);
        QVERIFY(writer.inTransaction());
        // The reader still sees only row 2, since row 3 is in the new, uncommitted transaction.
        QCOMPARE(reader.scalar("SELECT count(*) FROM t_commit_begin").toInt(), 1);
    }

    void failedLookupLeavesSessionUsable()
    {
        Session s("acc");
        openAccounting(s);
        // The session keeps statements inside a transaction, so this checks that a failed
        // statement does not leave later ones refused.
        QVERIFY_THROWS_EXCEPTION(EOraError, s.execute("SELECT * FROM no_such_table"));
        QCOMPARE(s.scalar("SELECT 1 + 1").toInt(), 2);
    }

    void namedParameterUsedTwiceIsBoundOnce()
    {
        Session s("acc");
        openAccounting(s);
        QSqlQuery q =
            s.execute("SELECT :a + 0 + :b + :a -- :ignored in a comment", {{"A", 10}, {"b", 1}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 21);
    }

    void parameterValuesArriveExactlyAndSafely_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Values must arrive as data, not as SQL text: quotes, backslashes and a colon word come
        // back unchanged.
        QTest::newRow("quotes") << QVariant("L'Aquila'; DROP TABLE x; --")
                                << "L'Aquila'; DROP TABLE x; --";
        QTest::newRow("backslash") << QVariant("C:\\paghe\\") << "C:\\paghe\\";
        QTest::newRow("colon word") << QVariant(":Anno") << ":Anno";
        // 15000005 ten-thousandths is 1500.0005, expected with a point and all four decimals.
        QTest::newRow("amount") << QVariant::fromValue(Currency::fromUnits(15000005))
                                << "1500.0005";
        // A null value makes the cast null, so COALESCE returns the marker text.
        QTest::newRow("null") << QVariant() << "(null)";
        QTest::newRow("integer") << QVariant(-42) << "-42";
    }
    void parameterValuesArriveExactlyAndSafely()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        Session s("acc");
        openAccounting(s);
        QSqlQuery q =
            s.execute("SELECT COALESCE(CAST(:v AS text), '(null)'), ':v'", {{"v", value}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), expected);
        QCOMPARE(q.value(1).toString(), QString(":v")); // a quoted text is never a parameter
    }

    // A NUL would cut the statement short on the server and fail the whole transaction: the
    // text is refused with a clear message before anything is sent, and the work already done
    // in the transaction is still there to commit.
    void aTextWithNulIsRefusedBeforeItIsSent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("parameter") << "parameter";
        QTest::newRow("quoted into the text") << "quoted";
        QTest::newRow("written into the text") << "text";
    }
    void aTextWithNulIsRefusedBeforeItIsSent()
    {
        QFETCH(QString, how);
        Session s("acc");
        openAccounting(s);
        s.execute("CREATE TABLE IF NOT EXISTS nul_probe (t varchar(20))");
        s.execute("DELETE FROM nul_probe");
        s.execute("INSERT INTO nul_probe VALUES ('prima')");
        // QStringLiteral keeps the embedded NUL in the string, which a conversion from a plain C
        // string would stop at.
        const QString text = QStringLiteral("Rossi\0Mario");
        try {
            if (how == "parameter")
                s.execute("INSERT INTO nul_probe VALUES (:t)", {{"t", text}});
            else if (how == "quoted")
                s.execute("INSERT INTO nul_probe VALUES (" + SqlText::quoted(text) + ")");
            else
                s.execute("INSERT INTO nul_probe VALUES ('" + text + "')");
            QFAIL("the text was sent");
        } catch (const VelbranoError& e) {
            // The message shows the NUL as <NUL> inside the text and explains it in Italian.
            QVERIFY2(e.message().contains("Rossi<NUL>Mario") &&
                         e.message().contains("contiene il carattere nullo (NUL)"),
                     qPrintable(e.message()));
        }
        // The commit succeeds and keeps only prima, so the refusal left the transaction usable.
        s.commit();
        QCOMPARE(s.scalar("SELECT string_agg(t, ',') FROM nul_probe").toString(), QString("prima"));
    }

    // A write queued in the transaction and the connection lost before or while it is sent
    // (batched, or alone): the error says in Italian that the changes were not recorded, with
    // neither the driver's text nor a refused statement, nothing reaches the table, and the
    // next statement works on a new connection.
    void writesLostWithTheConnectionAreToldNotRecorded_data()
    {
        QTest::addColumn<bool>("batching");
        QTest::addColumn<bool>("earlierWrite");
        QTest::newRow("batch") << true << false;
        QTest::newRow("batch after a write sent") << true << true;
        QTest::newRow("alone, first write") << false << false;
        QTest::newRow("alone, after a write") << false << true;
    }
    void writesLostWithTheConnectionAreToldNotRecorded()
    {
        QFETCH(bool, batching);
        QFETCH(bool, earlierWrite);
        Session s("acc");
        openAccounting(s);
        s.setBatching(batching);
        const QString insert = "INSERT INTO cftipiatto (idtipoatto, destipoatto, flcdrobbl) "
                               "VALUES (%1, 'PERSA', 'N')";
        // With earlierWrite, insert 81 is sent first, so the lost transaction already holds a
        // write.
        if (earlierWrite) {
            s.queue(insert.arg(81));
            s.flush();
        }
        const qint64 pid = s.scalar("SELECT pg_backend_pid()").toLongLong();
        // When batching, insert 82 waits in the queue while the connection is killed; otherwise it
        // is queued only afterwards.
        if (batching)
            s.queue(insert.arg(82));
        TestServer::superExec(m_db, QString("SELECT pg_terminate_backend(%1)").arg(pid));
        // Polls every 20 ms until the backend is gone from pg_stat_activity, so the write goes out
        // on a connection that is already lost.
        while (TestServer::superScalar(
                   m_db, QString("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
                   .toInt() > 0)
            QThread::msleep(20);
        QString message;
        try {
            // Commit sends the queued batch; without batching the queue call itself is expected to
            // send and fail.
            if (batching)
                s.commit();
            else
                s.queue(insert.arg(82));
        } catch (const EOraError& e) {
            message = e.message();
        }
        // The message must start with the user and the server text and say the changes were not
        // recorded.
        QVERIFY2(message.startsWith("La connessione con la banca dati dell'utente CORVAL000000 "
                                    "sul server " +
                                    TestServer::serverText() +
                                    " si è interrotta: le modifiche in corso non sono state "
                                    "registrate."),
                 qPrintable(message));
        QVERIFY2(!message.contains("Istruzione non eseguita"), qPrintable(message));
        // After rollback no PERSA row exists, not even 81 sent before the loss, and the count runs
        // on a new connection.
        s.rollback();
        QCOMPARE(s.scalar("SELECT count(*) FROM cftipiatto WHERE destipoatto = 'PERSA'").toInt(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
