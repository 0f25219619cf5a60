/*
 * Tests two operations: the text edit that removes one column's DEFAULT clause from a CREATE TABLE
 * statement, and the table rebuild that applies that edit to a live table. Before each test, init
 * builds a fresh table Righe with a composite key, a UNIQUE column, defaults of several forms, a
 * column added later, an index, a trigger writing to Registro and a view Totali, and inserts three
 * rows. The rebuild tests snapshot rows, column info and view results, call dropColumnDefault, and
 * compare afterwards. Only the chosen default may change; keys, trigger and other defaults must
 * keep working, and nothing is written when there is nothing to remove.
 */
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "localdb/TableRebuild.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Returns each row as its values joined by '|', with NULL shown as <null>, so whole results
// compare as string lists.
QStringList query(LocalConnection& c, const QString& sql)
{
    QStringList out;
    QSqlQuery q = c.execute(sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << row.join(u'|');
    }
    return out;
}

// One entry per column: name, declared type, not-null flag, default text and position in the
// primary key.
QStringList tableInfo(LocalConnection& c, const QString& table)
{
    return query(c, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                   "FROM pragma_table_info('%1')")
                        .arg(table));
}

} // namespace

class TestTableRebuild : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<LocalConnection> m_c;

private slots:
    // The temporary directory lasts for the whole class while the file is recreated empty, so
    // every test starts from the same schema and rows.
    void init()
    {
        const QString file = m_dir.filePath("rebuild.mdb");
        QFile::remove(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        m_c = std::make_unique<LocalConnection>();
        m_c->setDataSource(file);
        m_c->open();
        // Column order is Gruppo, Numero, Importo and so on, and Flag is added last, so Importo is
        // entry 2 of tableInfo.
        m_c->execute("CREATE TABLE Righe (Gruppo LONG NOT NULL, Numero LONG NOT NULL, "
                     "Importo CURRENCY DEFAULT 0, Stato TEXT(1) DEFAULT 'N', "
                     "Quando DATETIME DEFAULT CURRENT_TIMESTAMP, Nota TEXT(20) DEFAULT NULL, "
                     "Codice TEXT(5) UNIQUE, PRIMARY KEY (Gruppo, Numero))");
        // Flag is added by ALTER, so its definition is appended at the end of the stored CREATE
        // text, after the PRIMARY KEY clause.
        m_c->execute("ALTER TABLE Righe ADD COLUMN Flag YESNO DEFAULT 0");
        m_c->execute("CREATE INDEX IdxRigheImporto ON Righe (Importo DESC)");
        m_c->execute("CREATE TABLE Registro (Testo TEXT(50))");
        m_c->execute("CREATE TRIGGER RigheNuove AFTER INSERT ON Righe BEGIN "
                     "INSERT INTO Registro VALUES ('riga ' || new.Numero); END");
        m_c->execute("CREATE VIEW Totali AS SELECT Gruppo, sum(Importo) AS Totale FROM Righe "
                     "GROUP BY Gruppo");
        // The rows are inserted in key order (1,1), (1,2), (2,1), so ordering by rowid and by key
        // gives the same list. They include a NULL and an empty Stato and large currency values.
        m_c->execute("INSERT INTO Righe (Gruppo, Numero, Importo, Stato, Quando, Nota, Codice) "
                     "VALUES (1, 1, 15000000, 'S', '2017-03-15 10:20:30', 'l''ultima', 'A1'), "
                     "(1, 2, -1, NULL, NULL, NULL, NULL), (2, 1, 922337203685477, '', "
                     "'2016-12-31 23:59:59', 'x', 'B2')");
    }
    void cleanup() { m_c.reset(); }

    // An empty expected string means there is no clause to remove: no default, no such column, or
    // a DEFAULT found only inside other text.
    void takesOutOnlyThatDefaultClause_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << "CREATE TABLE T (A LONG DEFAULT 0, B TEXT(10))"
                                << "A"
                                << "CREATE TABLE T (A LONG, B TEXT(10))";
        // The column is given as "a" for A, so the name is matched without regard to case.
        QTest::newRow("in parentheses") << "CREATE TABLE T (A CURRENCY DEFAULT (1 + 2), B LONG)"
                                        << "a"
                                        << "CREATE TABLE T (A CURRENCY, B LONG)";
        QTest::newRow("negative, other clauses kept")
            << "CREATE TABLE T (A LONG NOT NULL DEFAULT -1 CHECK (A > -5))"
            << "A"
            << "CREATE TABLE T (A LONG NOT NULL CHECK (A > -5))";
        QTest::newRow("text with comma, parenthesis and quote")
            << "CREATE TABLE T (A LONG, B TEXT(10) DEFAULT 'a, (b''s)', C LONG)"
            << "B"
            << "CREATE TABLE T (A LONG, B TEXT(10), C LONG)";
        // A CONSTRAINT name goes away together with the default it names, while NOT NULL stays.
        QTest::newRow("named constraint")
            << "CREATE TABLE T (A LONG CONSTRAINT d0 DEFAULT 0 NOT NULL)"
            << "A"
            << "CREATE TABLE T (A LONG NOT NULL)";
        QTest::newRow("keyword value") << "CREATE TABLE T (D DATETIME DEFAULT CURRENT_TIMESTAMP)"
                                       << "D"
                                       << "CREATE TABLE T (D DATETIME)";
        QTest::newRow("bracketed name") << "CREATE TABLE T ([ImpAcc] LONG DEFAULT 0)"
                                        << "ImpAcc"
                                        << "CREATE TABLE T ([ImpAcc] LONG)";
        QTest::newRow("quoted name with blank") << "CREATE TABLE T (\"Imp Acc\" LONG DEFAULT 0)"
                                                << "Imp Acc"
                                                << "CREATE TABLE T (\"Imp Acc\" LONG)";
        QTest::newRow("similar name left alone")
            << "CREATE TABLE T (ImpAccX LONG DEFAULT 1, ImpAcc LONG DEFAULT 0)"
            << "ImpAcc"
            << "CREATE TABLE T (ImpAccX LONG DEFAULT 1, ImpAcc LONG)";
        QTest::newRow("column added after the key")
            << "CREATE TABLE T (A LONG, PRIMARY KEY (A), C CURRENCY DEFAULT 0)"
            << "C"
            << "CREATE TABLE T (A LONG, PRIMARY KEY (A), C CURRENCY)";
        QTest::newRow("DEFAULT in a comment is not the clause")
            << "CREATE TABLE T (A LONG /* DEFAULT 9 */ DEFAULT 1)"
            << "A"
            << "CREATE TABLE T (A LONG /* DEFAULT 9 */)";
        // The text of B contains "A LONG DEFAULT 0", but column A itself has no default, so the
        // result is empty.
        QTest::newRow("DEFAULT inside another column's text")
            << "CREATE TABLE T (B TEXT(20) DEFAULT 'A LONG DEFAULT 0', A LONG)"
            << "A"
            << "";
        QTest::newRow("no default") << "CREATE TABLE T (A LONG, B LONG DEFAULT 2)"
                                    << "A"
                                    << "";
        QTest::newRow("no such column") << "CREATE TABLE T (A LONG DEFAULT 0)"
                                        << "Z"
                                        << "";
    }
    void takesOutOnlyThatDefaultClause()
    {
        QFETCH(QString, sql);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QCOMPARE(TableRebuild::withoutDefault(sql, column), expected);
    }

    void rebuildsKeepingEverythingElse()
    {
        // Snapshots taken before the rebuild; afterwards rows are read in key order, which equals
        // the original rowid order.
        const QStringList rowsBefore = query(*m_c, "SELECT * FROM Righe ORDER BY rowid");
        const QStringList infoBefore = tableInfo(*m_c, "Righe");
        const QStringList totalsBefore = query(*m_c, "SELECT * FROM Totali ORDER BY Gruppo");

        // Names are given in another case than they were declared with.
        QVERIFY(TableRebuild::dropColumnDefault(*m_c, "righe", "IMPORTO"));

        QStringList expected = infoBefore;
        // Only Importo's default text becomes NULL; its type, not-null flag and key position stay
        // the same.
        expected[2] = "Importo|CURRENCY|0|<null>|0";
        QCOMPARE(tableInfo(*m_c, "Righe"), expected);
        QCOMPARE(query(*m_c, "SELECT * FROM Righe ORDER BY Gruppo, Numero"), rowsBefore);
        // Stored values remain integers after the rebuild, not reals or text.
        QCOMPARE(query(*m_c, "SELECT typeof(Importo) FROM Righe ORDER BY Gruppo, Numero"),
                 QStringList({"integer", "integer", "integer"}));
        QCOMPARE(query(*m_c, "SELECT * FROM Totali ORDER BY Gruppo"), totalsBefore);
        // The automatic indexes for the primary key and for UNIQUE Codice, the explicit index and
        // the trigger all exist again under the same names.
        QCOMPARE(query(*m_c, "SELECT name FROM sqlite_master WHERE tbl_name = 'Righe' "
                             "ORDER BY name"),
                 QStringList({"IdxRigheImporto", "Righe", "RigheNuove", "sqlite_autoindex_Righe_1",
                              "sqlite_autoindex_Righe_2"}));
        QCOMPARE(m_c->scalar("PRAGMA integrity_check").toString(), QString("ok"));

        // The other defaults, the trigger and the keys still act.
        m_c->execute("INSERT INTO Righe (Gruppo, Numero) VALUES (3, 5)");
        // With its default gone, Importo is NULL in the new row, while Stato, Flag and Quando
        // still get their defaults.
        QCOMPARE(query(*m_c, "SELECT Importo, Stato, Flag, Quando IS NOT NULL FROM Righe "
                             "WHERE Gruppo = 3"),
                 QStringList({"<null>|N|0|1"}));
        QCOMPARE(m_c->scalar("SELECT count(*) FROM Registro WHERE Testo = 'riga 5'").toInt(), 1);
        // The next three inserts break the composite key, the UNIQUE Codice and NOT NULL Gruppo,
        // in that order.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 m_c->execute("INSERT INTO Righe (Gruppo, Numero) VALUES (1, 1)"));
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            m_c->execute("INSERT INTO Righe (Gruppo, Numero, Codice) VALUES (4, 1, 'A1')"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 m_c->execute("INSERT INTO Righe (Numero) VALUES (7)"));
        // The rebuild must leave legacy_alter_table switched off.
        QCOMPARE(m_c->scalar("PRAGMA legacy_alter_table").toInt(), 0);
    }

    // Nothing is written when there is no default to take out.
    void noDefaultNoWrite_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("no clause") << "Codice";
        QTest::newRow("DEFAULT NULL") << "Nota";
    }
    void noDefaultNoWrite()
    {
        QFETCH(QString, column);
        // Codice has no clause and Nota has DEFAULT NULL, and both count as nothing to remove.
        const int version = m_c->scalar("PRAGMA schema_version").toInt();
        QVERIFY(!TableRebuild::dropColumnDefault(*m_c, "Righe", column));
        QCOMPARE(m_c->scalar("PRAGMA schema_version").toInt(), version);
        // The second removal of the same default finds nothing to do.
        QVERIFY(TableRebuild::dropColumnDefault(*m_c, "Righe", "Stato"));
        const int rebuilt = m_c->scalar("PRAGMA schema_version").toInt();
        QVERIFY(rebuilt != version);
        QVERIFY(!TableRebuild::dropColumnDefault(*m_c, "Righe", "Stato"));
        QCOMPARE(m_c->scalar("PRAGMA schema_version").toInt(), rebuilt);
    }

    void missingTableOrColumnRaises_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("table") << "Manca"
                               << "Importo";
        QTest::newRow("column") << "Righe"
                                << "Manca";
    }
    void missingTableOrColumnRaises()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 TableRebuild::dropColumnDefault(*m_c, table, column));
    }

    // Inside the caller's transaction the rebuild is part of it: rolled back with it.
    void joinsTheCallersTransaction()
    {
        // The call must not commit or end the open transaction, so rolling it back restores the
        // column info.
        const QStringList infoBefore = tableInfo(*m_c, "Righe");
        m_c->beginTransaction();
        QVERIFY(TableRebuild::dropColumnDefault(*m_c, "Righe", "Importo"));
        QVERIFY(m_c->inTransaction());
        m_c->rollback();
        QCOMPARE(tableInfo(*m_c, "Righe"), infoBefore);
        // The three rows from init are still there after the rollback.
        QCOMPARE(m_c->scalar("SELECT count(*) FROM Righe").toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTableRebuild)
#include "tst_tablerebuild.moc"
