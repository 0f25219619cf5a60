/*
 * Exercises DataSet over a LocalConnection to a temporary file, with one DataSet over a server
 * Session at the end. init rebuilds the file before every test with three groups and three lines,
 * and cleanup drops the connection, so each test starts from the same rows whatever the previous
 * one wrote. The helpers groups and lines build the two data sets the tests share. The first is an
 * aggregate over a join that writes back only to Gruppi by Id. The second is a detail on Dettagli
 * whose :Id parameter follows a master when one is given. Tests then check typed reads, refused
 * writes, event order, master-detail refresh, locate and refresh, and refused files.
 */
#include "TestServer.h"
#include "db/DataSet.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/Session.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// A year-file-like layout: Jet type words, currency as ten-thousandths.
static const char* kLayout[] = {
    "CREATE TABLE Gruppi (Id LONG PRIMARY KEY, Nome TEXT(100), Tipo TEXT(1), PelCod SHORT, "
    "Data DATETIME, Multiplo YESNO DEFAULT 0)",
    "CREATE TABLE Dettagli (IdGruppo LONG NOT NULL, Progr LONG NOT NULL, Cap LONG, Art LONG, "
    "Importo CURRENCY, RagSoc TEXT(100), FlCop TEXT(1), PRIMARY KEY (IdGruppo, Progr))",
};

// Holds the temporary directory for the whole run and the connection that init replaces before
// each test.
class TestDataSet : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<LocalConnection> m_conn;

    // Reads a one-value query through the connection as an int, so counts are checked against the
    // file rather than the data set's buffer.
    int countRows(const QString& sql) { return m_conn->scalar(sql).toInt(); }

    // Each call builds a new, closed data set owned by the caller.
    std::unique_ptr<DataSet> groups()
    {
        auto q = std::make_unique<DataSet>("qGruppi", m_conn.get());
        // The SUM over a LEFT OUTER JOIN gives a group without lines a null Totale, which is
        // checked on the last row; ORDER BY keeps record numbers in Id order 1, 2, 3.
        q->setSql({"SELECT", "  Id,", "  Nome,", "  Tipo,", "  PelCod,", "  Data,",
                   "  SUM(Dettagli.Importo) AS Totale,", "  Multiplo", "FROM Gruppi ",
                   "LEFT OUTER JOIN Dettagli ON Gruppi.Id = Dettagli.IdGruppo",
                   "GROUP BY Id, Nome, Tipo, PelCod, Data, Multiplo", "ORDER BY Gruppi.Id"});
        // Totale comes from an aggregate, not a column of Gruppi, so it is declared Currency for
        // asCurrency and the comma text to work on it.
        q->declareField("Totale", FieldType::Currency);
        // Only columns of Gruppi are written back, found by Id; the insert test expects the
        // computed Totale to be left out of the write.
        q->setUpdateTable("Gruppi", {"Id"});
        return q;
    }
    // Builds the detail on Dettagli; with nullptr as master, the caller sets :Id with setParam or
    // replaces the SQL.
    std::unique_ptr<DataSet> lines(DataSet* master)
    {
        auto q = std::make_unique<DataSet>("qDettagli", m_conn.get());
        q->setSql({"SELECT * FROM Dettagli", "WHERE IdGruppo = :Id", "ORDER BY Progr"});
        q->setUpdateTable("Dettagli", {"IdGruppo", "Progr"});
        q->setMaster(master);
        return q;
    }

private slots:
    void init()
    {
        const QString file = m_dir.filePath("db2017.mdb");
        // Removing the file first gives every test an empty file even after an earlier test wrote
        // to it; the file must exist because a missing one is refused on open.
        QFile::remove(file);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly)); // an empty file is a valid empty SQLite file
        }
        // The connection is replaced for each test, and cleanup resets it, so no test sees
        // another's open connection.
        m_conn = std::make_unique<LocalConnection>();
        m_conn->setDataSource(file);
        m_conn->open();
        for (const char* s : kLayout)
            m_conn->execute(s);
        m_conn->execute(
            "INSERT INTO Gruppi (Id, Nome, Tipo, Multiplo) VALUES (1, 'Stipendi', 'U', 1), "
            "(2, 'Affitti', 'E', 0), (3, 'Vuoto', 'U', 0)");
        // Importo is in ten-thousandths: 15000000 is 1500, 125000 is 12.5 and 999900 is 99.99, so
        // group 1 totals 15125000 and group 3 has no lines.
        m_conn->execute("INSERT INTO Dettagli (IdGruppo, Progr, Cap, Art, Importo, RagSoc) VALUES "
                        "(1, 1, 1010, 0, 15000000, 'Rossi'), (1, 2, 1010, 3, 125000, 'Bianchi'), "
                        "(2, 1, 3050, 1, 999900, 'Verdi')");
    }
    void cleanup() { m_conn.reset(); }

    void readsTypedFieldsThroughAJoinAndAggregate()
    {
        auto q = groups();
        q->open();
        QCOMPARE(q->recordCount(), 3);
        // Field names are matched regardless of case; 15000000 + 125000 = 15125000
        // ten-thousandths, which is expected as the text 1512,5 with a comma and no trailing
        // zeros.
        QCOMPARE(q->fieldByName("TOTALE").asCurrency(), Currency::fromUnits(15125000));
        QCOMPARE(q->fieldByName("totale").asString(), QString("1512,5"));
        // The Jet type words map as YESNO to Bool and SHORT to Short; PelCod was never inserted,
        // so it is null.
        QCOMPARE(q->fieldByName("Multiplo").type(), FieldType::Bool);
        QVERIFY(q->fieldByName("Multiplo").asBoolean());
        QCOMPARE(q->fieldByName("PelCod").type(), FieldType::Short);
        QVERIFY(q->fieldByName("PelCod").isNull());
        // last moves to group 3, and eof is expected to be true there too, not only past the end.
        q->last();
        QVERIFY(q->eof());
        QVERIFY(q->fieldByName("Totale").isNull()); // a group without lines
        // An unknown name throws rather than yielding an empty field.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->fieldByName("NoSuchField"));
    }

    // A currency column holds whole ten-thousandths. A value another tool left there as a
    // fraction or a text is refused, naming the column, instead of being read as euros.
    void currencyColumnsReadOnlyTenThousandths()
    {
        // 150000.0 is stored as a real with no fraction, so it is accepted as 150000
        // ten-thousandths, that is 15.
        m_conn->execute("UPDATE Dettagli SET Importo = 150000.0 WHERE IdGruppo = 1 AND Progr = 1");
        auto q = lines(nullptr);
        q->setSql({"SELECT * FROM Dettagli", "ORDER BY IdGruppo, Progr"});
        q->open();
        QCOMPARE(q->fieldByName("Importo").asCurrency(), Currency::fromWhole(15));
        q->close();
        // 12.5 here would be a fraction of a single ten-thousandth, so opening must fail and name
        // the column.
        m_conn->execute("UPDATE Dettagli SET Importo = 12.5 WHERE IdGruppo = 1 AND Progr = 2");
        try {
            q->open();
            QFAIL("a fraction of a ten-thousandth was read");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains("Importo"), qPrintable(e.message()));
        }
        // A failed open leaves the data set closed.
        QVERIFY(!q->isActive());
    }

    void writesOnlyTheBaseTableThroughItsKey()
    {
        auto q = groups();
        q->open();
        // locate moves to group 2; edit and post write Nome and Data to that row only, and the
        // Stipendi count shows the other groups are untouched.
        QVERIFY(q->locate("Id", 2));
        q->edit();
        q->fieldByName("Nome").setValue("Fitti attivi");
        q->fieldByName("Data").setValue(QDate(2017, 3, 15));
        q->post();
        QCOMPARE(m_conn->scalar("SELECT Nome FROM Gruppi WHERE Id = 2").toString(),
                 QString("Fitti attivi"));
        // The date is expected back as text with a midnight time.
        QCOMPARE(m_conn->scalar("SELECT Data FROM Gruppi WHERE Id = 2").toString(),
                 QString("2017-03-15 00:00:00"));
        QCOMPARE(countRows("SELECT count(*) FROM Gruppi WHERE Nome = 'Stipendi'"), 1);

        // The row for Id 4 receives only Id and Nome; the apostrophe in the name must reach the
        // table intact.
        q->insert();
        QCOMPARE(q->state(), DataSet::State::Insert);
        q->fieldByName("Id").setValue(4);
        q->fieldByName("Nome").setValue("Quota dell'ente");
        q->fieldByName("Totale").setValue(
            QVariant::fromValue(Currency::fromWhole(5))); // computed: not written
        q->post();
        QCOMPARE(m_conn->scalar("SELECT Nome FROM Gruppi WHERE Id = 4").toString(),
                 QString("Quota dell'ente"));

        QVERIFY(q->locate("Id", 3));
        q->deleteRecord();
        QCOMPARE(countRows("SELECT count(*) FROM Gruppi WHERE Id = 3"), 0);
        // Four groups after the insert, less the deleted one, leaves three records.
        QCOMPARE(q->recordCount(), 3);
    }

    // Each row pairs a field with a value just outside its column's rule: SHORT holds -32768 to
    // 32767, TEXT(100) and TEXT(1) hold that many characters, LONG holds 32 bits so 3000000000
    // overflows, and letters in a number or a NUL in a text are refused as well.
    void typeRulesRefuseInsteadOfTruncating_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("16-bit 40000") << "PelCod" << QVariant(40000);
        QTest::newRow("16-bit -32769") << "PelCod" << QVariant(-32769);
        QTest::newRow("text 101 of 100") << "Nome" << QVariant(QString(101, u'x'));
        QTest::newRow("text 2 of 1") << "Tipo" << QVariant("UE");
        QTest::newRow("32-bit overflow") << "Id" << QVariant(qint64(3000000000LL));
        QTest::newRow("not a number") << "Id" << QVariant("12a");
        QTest::newRow("text with NUL") << "Nome" << QVariant(QStringLiteral("Ros\0si"));
    }
    void typeRulesRefuseInsteadOfTruncating()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        auto q = groups();
        q->open();
        q->edit();
        // The old value is kept to check that the refused assignment left the field unchanged
        // rather than truncated.
        const QVariant before = q->fieldByName(field).value();
        try {
            q->fieldByName(field).setValue(value);
            QFAIL("the value was accepted");
        } catch (const EDatabaseError& e) {
            // The message must name the field so it is clear which column refused.
            QVERIFY2(e.message().contains(field), qPrintable(e.message()));
        }
        QCOMPARE(q->fieldByName(field).value(), before);
        q->cancel();
        // The limits themselves are accepted.
        q->edit();
        q->fieldByName("PelCod").setValue(32767);
        q->fieldByName("Nome").setValue(QString(100, u'y'));
        q->post();
        QCOMPARE(m_conn->scalar("SELECT length(Nome) FROM Gruppi WHERE Id = 1").toInt(), 100);
    }

    void silentAbortInBeforePostOrDeleteLeavesTheRecord()
    {
        auto q = groups();
        q->open();
        bool refuse = true;
        // beforePost throws EAbort only while refuse is set, so the same handler later lets the
        // post through.
        q->beforePost = [&](DataSet&) {
            if (refuse)
                throw EAbort();
        };
        q->beforeDelete = [&](DataSet&) { throw EAbort(); };
        q->edit();
        q->fieldByName("Nome").setValue("Cambiato");
        // The refused post leaves the data set in Edit with the edited value still in the buffer.
        QVERIFY_THROWS_EXCEPTION(EAbort, q->post());
        QCOMPARE(q->state(), DataSet::State::Edit);
        QCOMPARE(q->fieldByName("Nome").asString(), QString("Cambiato"));
        // Moving away posts first, so the refusal keeps the record too.
        QVERIFY_THROWS_EXCEPTION(EAbort, q->next());
        // The record number stays 1 and the file still holds the old name.
        QCOMPARE(q->recNo(), 1);
        QCOMPARE(m_conn->scalar("SELECT Nome FROM Gruppi WHERE Id = 1").toString(),
                 QString("Stipendi"));
        refuse = false;
        // With the refusal lifted, next posts the pending edit before moving.
        q->next();
        QCOMPARE(m_conn->scalar("SELECT Nome FROM Gruppi WHERE Id = 1").toString(),
                 QString("Cambiato"));

        // beforeDelete always throws, so neither the buffer nor the table loses a row.
        QVERIFY_THROWS_EXCEPTION(EAbort, q->deleteRecord());
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(countRows("SELECT count(*) FROM Gruppi"), 3);
    }

    void eventsInOrder()
    {
        auto q = groups();
        QStringList log;
        q->beforeOpen = [&](DataSet&) { log << "BeforeOpen"; };
        q->afterOpen = [&](DataSet&) { log << "AfterOpen"; };
        q->afterScroll = [&](DataSet& d) { log << QString("AfterScroll %1").arg(d.recNo()); };
        q->afterInsert = [&](DataSet& d) {
            log << "AfterInsert";
            // afterInsert may fill fields of the new record; the check after insert shows the
            // value stays.
            d.fieldByName("Tipo").setValue("U");
        };
        q->beforePost = [&](DataSet&) { log << "BeforePost"; };
        q->afterPost = [&](DataSet&) { log << "AfterPost"; };
        q->afterCancel = [&](DataSet&) { log << "AfterCancel"; };
        // The stateChanged signal is logged alongside the callbacks so the expected list fixes
        // their relative order.
        connect(q.get(), &DataSet::stateChanged, this,
                [&] { log << QString("State %1").arg(int(q->state())); });
        q->open();
        q->next();
        q->insert();
        QCOMPARE(q->fieldByName("Tipo").asString(), QString("U"));
        q->cancel();
        q->edit();
        q->post();
        // The expected log says open reports state 1 before AfterOpen and scrolls to record 1,
        // insert reports 3 with no scroll, cancel returns to 1 before AfterCancel, edit reports 2,
        // and post reports 1 between BeforePost and AfterPost.
        QCOMPARE(log,
                 (QStringList{"BeforeOpen", "State 1", "AfterOpen", "AfterScroll 1",
                              "AfterScroll 2", "State 3", "AfterInsert", "State 1", "AfterCancel",
                              "State 2", "BeforePost", "State 1", "AfterPost"}));
    }

    void detailFollowsMasterAndHonoursDisableControls()
    {
        auto g = groups();
        auto d = lines(g.get());
        int detailOpens = 0;
        d->afterOpen = [&](DataSet&) { ++detailOpens; };
        g->open();
        // The detail's :Id follows the master's current Id: group 1 has two lines, the first being
        // 15000000 ten-thousandths, that is 1500.
        d->open();
        QCOMPARE(d->recordCount(), 2);
        QCOMPARE(d->fieldByName("Importo").asCurrency(), Currency::fromWhole(1500));
        g->next();
        QCOMPARE(d->recordCount(), 1);
        QCOMPARE(d->fieldByName("RagSoc").asString(), QString("Verdi"));
        const int before = detailOpens;
        // While the master's controls are disabled, scrolling it must not reopen the detail;
        // enabling them reopens it once, for group 1 where first left the master.
        g->disableControls();
        g->next();
        g->prior();
        g->first();
        QCOMPARE(detailOpens, before); // no re-reads while the controls are frozen
        g->enableControls();
        QCOMPARE(detailOpens, before + 1);
        QCOMPARE(d->recordCount(), 2);
        // A new master record has no lines.
        g->insert();
        QCOMPARE(d->recordCount(), 0);
        g->cancel();
        QCOMPARE(d->recordCount(), 2);
    }

    void locateOnSeveralFieldsAndRefreshKeepsTheRecord()
    {
        auto g = groups();
        auto d = lines(g.get());
        g->open();
        d->open();
        // A list of fields and values matches only a record where all of them match; a failed
        // locate leaves the current record where it was.
        QVERIFY(d->locate({"IdGruppo", "Progr"}, {1, 2}));
        QCOMPARE(d->recNo(), 2);
        QVERIFY(!d->locate({"IdGruppo", "Progr"}, {1, 7}));
        QCOMPARE(d->recNo(), 2);
        // The third argument makes the text match ignore case, so ROSSI finds Rossi.
        QVERIFY(d->locate({"RagSoc"}, {"ROSSI"}, true));
        QCOMPARE(d->recNo(), 1);
        // A row with Progr 0 is written behind the data set's back and sorts first, so after
        // refresh the current record is still Progr 2 at a new record number, while requery
        // returns to the first record.
        m_conn->execute("INSERT INTO Dettagli (IdGruppo, Progr, RagSoc) VALUES (1, 0, 'Primo')");
        QVERIFY(d->locate("Progr", 2));
        d->refresh();
        QCOMPARE(d->recordCount(), 3);
        QCOMPARE(d->fieldByName("Progr").asInteger(), 2);
        d->requery();
        QCOMPARE(d->recNo(), 1);
    }

    void updateOfAVanishedRowIsAnError()
    {
        auto d = lines(nullptr);
        // With no master the :Id parameter is set by position; 1 selects group 1's two lines.
        d->setParam(0, 1);
        d->open();
        // The current row is deleted directly in the file, so the following post must throw and
        // keep the edit pending.
        m_conn->execute("DELETE FROM Dettagli WHERE IdGruppo = 1 AND Progr = 1");
        d->edit();
        d->fieldByName("Cap").setValue(2020);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, d->post());
        QCOMPARE(d->state(), DataSet::State::Edit);
    }

    void closingTheConnectionClosesItsDataSets()
    {
        auto g = groups();
        g->open();
        // Closing the connection must deactivate the data sets on it, and opening one again on the
        // closed connection must throw.
        m_conn->close();
        QVERIFY(!g->isActive());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, g->open());
    }

    void missingDamagedAndJetFilesAreRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // Empty content means no file is written; the expected text is what the error must
        // contain, which for a damaged file is the file's own name.
        QTest::newRow("missing") << QByteArray() << "non esiste";
        // The jet row writes a fixed header at the start of an otherwise zeroed 2048-byte block.
        QByteArray jet(2048, '\0');
        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        QTest::newRow("jet") << jet << "Access/Jet";
        QTest::newRow("damaged") << QByteArray(4096, 'x') << "db1999.mdb";
    }
    void missingDamagedAndJetFilesAreRefusedByName()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString file = m_dir.filePath("db1999.mdb");
        QFile::remove(file);
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        LocalConnection c;
        c.setDataSource(file);
        try {
            c.open();
            QFAIL("opened");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        // A refused open leaves the connection closed.
        QVERIFY(!c.isOpen());
        QCOMPARE(QFile::exists(file), !content.isEmpty()); // nothing created
    }

    void serverDataSetReadsExactNumbersAndWritesThroughItsKey()
    {
        // Runs against the test server's fresh database; the table uses server types, with
        // numeric(18,4) for an amount.
        const QString db = TestServer::freshDatabase();
        Session s("acc");
        s.setServer(TestServer::serverText());
        s.setUserName("CORVAL000000");
        s.setPassword("CORVAL000000");
        s.open();
        s.execute("CREATE TABLE t_atti (IDATTO integer PRIMARY KEY, OGGETTO varchar(50), "
                  "DTAESEC timestamp, IMPINI numeric(18,4))");
        s.execute("INSERT INTO t_atti VALUES (7, 'Retribuzione A', NULL, 1234.5678)");
        DataSet q("qTemp", &s);
        q.setSql({"SELECT * FROM t_atti WHERE IDATTO = :id"});
        q.setUpdateTable("t_atti", {"IDATTO"});
        q.setParam(0, 7);
        q.open();
        // Names ignore case here too; numeric 1234.5678 reads exactly as 12345678 ten-thousandths.
        QCOMPARE(q.fieldByName("impini").asCurrency(), Currency::fromUnits(12345678));
        QCOMPARE(q.fieldByName("IDATTO").asInteger(), 7);
        QVERIFY(q.fieldByName("DTAESEC").isNull());
        q.edit();
        q.fieldByName("DTAESEC").setValue(QDate(2017, 1, 1));
        // The post writes through IDATTO, and to_char confirms the server holds the date, not only
        // the buffer.
        q.post();
        QCOMPARE(s.scalar("SELECT to_char(dtaesec, 'DD/MM/YYYY') FROM t_atti").toString(),
                 QString("01/01/2017"));
    }
};

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
