// The compatibility schema gives the three server users the Oracle behaviour their statements
// rely on: NVL over mixed types, TO_DATE returning a timestamp and null for an empty text,
// concatenation treating null as empty text, LIKE between numbers and text, a text compared
// with a bare number, and no empty texts in the written tables.

#include "SchemaTestSupport.h"
#include "db/Errors.h"
#include "orders/OrdersStatements.h"

#include <QtTest>

using namespace SchemaTest;
namespace St = OrdersStatements;

// Every slot of this class shares one session opened as the accounting user. The data-driven slots
// send each row's statement through that session and compare the result as text.
class TestOracompat : public QObject
{
    Q_OBJECT
    QString m_db;
    // The session is opened once in initTestCase and used by every slot except
    // everyUserHasTheDialect. emptyTextIsStoredAsNull rolls back its writes so the fixture rows
    // that the other slots count stay as the fixture left them.
    std::unique_ptr<Session> m_corval;

private slots:
    void initTestCase()
    {
        // The fixture is written as the superuser before the accounting session is opened, so the
        // session sees the fixture tables and rows from its first statement.
        m_db = TestServer::freshDatabase();
        TestServer::superExec(m_db, accountingFixture());
        m_corval = openAs("CORVAL000000");
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const QString& sql, const QString& expected) {
            QTest::newRow(name) << sql << expected;
        };
        // Adding 1 to the NVL result shows that NVL gives a type that can be added to an integer
        // when its first argument is a typed null numeric.
        row("NVL number and integer", "SELECT NVL(CAST(NULL AS numeric(10)), 0) + 1", "1");
        row("NVL keeps the value", "SELECT NVL(CAST(12.5 AS numeric(18,4)), 0)", "12.5");
        // The expected 2 is the largest payment-method id in the accounting fixture.
        row("NVL of a maximum", "SELECT NVL(MAX(idtipopag), 0) FROM cftipipagamento", "2");
        row("NVL text", "SELECT NVL(CAST(NULL AS varchar(5)), 'x')", "x");
        row("NVL of a sub-select",
            "SELECT NVL((SELECT SUM(impini) FROM cfimpegni WHERE eser = 1990), 0)", "0");
        row("TO_DATE", "SELECT TO_DATE('15/03/2024', 'DD/MM/YYYY')", "2024-03-15 00:00:00");
        row("to_date in lower case", "SELECT to_date('01/01/2024', 'DD/MM/YYYY')",
            "2024-01-01 00:00:00");
        // The expected text NULL is how text() renders a null scalar, as the null row below also
        // shows: an empty date text gives null instead of an error.
        row("TO_DATE of an empty text", "SELECT TO_DATE('', 'DD/MM/YYYY')", "NULL");
        row("TO_DATE of null", "SELECT TO_DATE(NULL, 'DD/MM/YYYY')", "NULL");
        row("TO_DATE holds a time", "SELECT pg_typeof(TO_DATE('15/03/2024', 'DD/MM/YYYY'))::text",
            "timestamp without time zone");
        row("text || null", "SELECT 'a' || NULL", "a");
        row("null || text", "SELECT NULL || 'b'", "b");
        row("null || null", "SELECT CAST(NULL AS varchar) || CAST(NULL AS varchar) IS NULL",
            "true");
        // Both empty texts count as null, so the concatenation is null, as the null || null row
        // shows.
        row("empty || empty is null", "SELECT '' || '' IS NULL", "true");
        // The single space is the literal separator alone. Both name columns of creditor 12
        // contribute nothing to the result.
        row("columns with a null",
            "SELECT cognome || ' ' || nome FROM cfanagrcreddeb WHERE idcreddeb = 12", " ");
        row("names joined",
            "SELECT Trim(cognome || ' ' || nome) FROM cfanagrcreddeb WHERE idcreddeb = 112",
            "ROSSI MARIO");
        // Both 12 and 112 end in 12. The descending order and LIMIT 1 pick 112, which shows that
        // the numeric id is matched as its text.
        row("numeric LIKE",
            "SELECT idcreddeb FROM cfanagrcreddeb WHERE idcreddeb like '%12' ORDER BY 1 DESC LIMIT "
            "1",
            "112");
        row("numeric NOT LIKE",
            "SELECT count(*) FROM cfanagrcreddeb WHERE idcreddeb not like '%1%'", "4");
        // The numeric(18,4) value 12.5000 matches '12.5', so the number is turned into text
        // without its trailing zeros before the match.
        row("numeric with decimals LIKE", "SELECT CAST(12.50 AS numeric(18,4)) LIKE '12.5'",
            "true");
        row("integer LIKE", "SELECT 112 LIKE '1%'", "true");
        row("smallint LIKE", "SELECT CAST(7 AS smallint) LIKE '7'", "true");
        row("bigint LIKE", "SELECT CAST(5000000000 AS bigint) LIKE '5%'", "true");
        row("integer ILIKE", "SELECT 12 ILIKE '%2'", "true");
        row("integer NOT ILIKE", "SELECT 12 NOT ILIKE '%2'", "false");
        // The bare number 0102103 loses its leading zero, yet four rows match. The text column is
        // compared as a number, as the <> row and the decimal row below confirm.
        row("text column = bare number",
            "SELECT count(*) FROM cfcapitolipeg WHERE ueb118 = 0102103", "4");
        row("text = bare number, other value", "SELECT CAST('0102103' AS varchar(15)) = 102104",
            "false");
        row("text = long bare number", "SELECT CAST('01021030001' AS varchar(15)) = 01021030001",
            "true");
        // '12.50' equals 12.5 only when the text is read as a number. A text comparison would fail
        // on the trailing zero.
        row("text = decimal number", "SELECT CAST('12.50' AS varchar(15)) = 12.5", "true");
        row("text <> bare number", "SELECT CAST('0102103' AS varchar(15)) <> 102103", "false");
        // A quoted literal against a text column keeps the plain text comparison.
        row("text = quoted text stays text",
            "SELECT count(*) FROM cfcapitolipeg WHERE flcopfplur = 'S'", "1");
        row("number = quoted number stays number",
            "SELECT count(*) FROM cfcapitolipeg WHERE cap = '1310'", "3");
        // DISTINCT counts each repeated amount of the fixture's orders only once.
        row("SUM(DISTINCT)", "SELECT SUM(DISTINCT impini) FROM cfmandati", "1550.5");
    }

    void expressions()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // scalar runs the row's statement and returns its first value. text() turns that value
        // into the form used by the expected column.
        QCOMPARE(text(m_corval->scalar(sql)), expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        // An impossible day is refused, not rolled over into March.
        QTest::newRow("TO_DATE of 31 February") << "SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY')";
        QTest::newRow("TO_DATE of letters") << "SELECT TO_DATE('abcdefgh', 'DD/MM/YYYY')";
        // The text is converted to a number for the comparison, and that conversion fails for ABC.
        QTest::newRow("text that is not a number = number") << "SELECT CAST('ABC' AS varchar) = 1";
        // '' is null: a NOT NULL column refuses it, as on Oracle.
        QTest::newRow("empty text into a required column")
            << "INSERT INTO cfatti (idatto, idtipoatto, oggetto) VALUES (50, 1, '')";
    }
    void refused()
    {
        QFETCH(QString, sql);
        // Each row must make execute throw EOraError. Any other exception, or no exception at all,
        // fails the row.
        QVERIFY_THROWS_EXCEPTION(EOraError, m_corval->execute(sql));
    }

    void emptyTextIsStoredAsNull()
    {
        // Act 51 is inserted first because the detail below names it as its act.
        m_corval->execute("INSERT INTO cfatti (idatto, idtipoatto, oggetto, numatto) VALUES (51, "
                          "1, 'Prova', NULL)");
        // A commitment detail as the payment run writes it, with an empty object and plan code.
        m_corval->execute(St::insert(St::commitmentDetailHead(),
                                     {"203", "1", St::toDate("01/02/2023"), "51", St::quoted(""),
                                      "0", "112", "10", St::quoted("")}));
        // The empty quoted object and plan code must both be stored as null, so exactly one row of
        // commitment 203 matches.
        QCOMPARE(text(m_corval->scalar("SELECT count(*) FROM cfdettimpegni WHERE idimp = 203 AND "
                                       "oggetto IS NULL AND iddespfin IS NULL")),
                 QString("1"));
        // Assigning '' in an UPDATE must also store null, not only assigning it in an INSERT.
        m_corval->execute(
            "UPDATE cfdettimpegni SET oggetto = 'x', iddespfin = '' WHERE idimp = 203");
        // NVL turns the stored null into the word null, so x/null shows that the '' from the
        // UPDATE became null while 'x' was kept.
        QCOMPARE(text(m_corval->scalar("SELECT oggetto || '/' || NVL(iddespfin, 'null') FROM "
                                       "cfdettimpegni WHERE idimp = 203")),
                 QString("x/null"));
        // The rollback drops act 51 and the detail of commitment 203 so that no later slot sees
        // them.
        m_corval->rollback();
    }

    // The personnel and registry users have the same dialect.
    void everyUserHasTheDialect_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("accounting") << "CORVAL000000";
        QTest::newRow("personnel") << "PELMAR";
        QTest::newRow("registry") << "VOXA";
    }
    void everyUserHasTheDialect()
    {
        QFETCH(QString, user);
        // Each row opens its own session for its user, and the session is released when the row
        // ends.
        auto s = openAs(user);
        // One check per behaviour: NVL over a numeric null, null skipped in concatenation, LIKE on
        // an integer, and an empty date text giving null.
        QCOMPARE(text(s->scalar("SELECT NVL(CAST(NULL AS numeric), 0) + 1")), QString("1"));
        QCOMPARE(text(s->scalar("SELECT 'a' || NULL || 'b'")), QString("ab"));
        QCOMPARE(text(s->scalar("SELECT 15005 LIKE '150%'")), QString("true"));
        QCOMPARE(text(s->scalar("SELECT TO_DATE('', 'DD/MM/YYYY')")), QString("NULL"));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestOracompat)
#include "tst_oracompat.moc"
