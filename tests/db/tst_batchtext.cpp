// The texts in which writes travel together: the stand-in's statements with the savepoint moved
// to their end, the Oracle block with its step counter, and the step read back from the block's
// refusal.

#include "db/BatchText.h"

#include <QtTest>

class TestBatchText : public QObject
{
    Q_OBJECT

private slots:
    // In the Postgres text, each statement gets ";\n", and the savepoint velbrano_lotto is then
    // released and taken again at the end. In the Oracle text, each statement is wrapped in an
    // anonymous block: passo is set to i before the i-th statement, counting from 1. On any error,
    // the block raises -20001 with "Istruzione <passo>: " before SQLERRM.
    void texts_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<QString>("oracle");
        QTest::newRow("one")
            << QStringList{"INSERT INTO CFIMPLIQ (IDIMP, IDLIQ) VALUES (5, 7)"}
            << "INSERT INTO CFIMPLIQ (IDIMP, IDLIQ) VALUES (5, 7);\n"
               "RELEASE SAVEPOINT velbrano_lotto;\nSAVEPOINT velbrano_lotto"
            << "DECLARE\n  passo PLS_INTEGER := 0;\nBEGIN\n"
               "  passo := 1;\nINSERT INTO CFIMPLIQ (IDIMP, IDLIQ) VALUES (5, 7);\n"
               "EXCEPTION\n  WHEN OTHERS THEN\n"
               "    RAISE_APPLICATION_ERROR(-20001, 'Istruzione ' || passo || "
               "': ' || SQLERRM);\nEND;";
        // Statements pass through untouched: line breaks and a semicolon inside a quoted literal
        // ('L''atto;') are neither split nor escaped.
        QTest::newRow("several lines, quotes")
            << QStringList{"UPDATE cfdettimpegni\nSET impini = impini + 12.5\nWHERE idimp = 5",
                           "INSERT INTO cfatti VALUES (3, -3, 'L''atto;', NULL)"}
            << "UPDATE cfdettimpegni\nSET impini = impini + 12.5\nWHERE idimp = 5;\n"
               "INSERT INTO cfatti VALUES (3, -3, 'L''atto;', NULL);\n"
               "RELEASE SAVEPOINT velbrano_lotto;\nSAVEPOINT velbrano_lotto"
            << "DECLARE\n  passo PLS_INTEGER := 0;\nBEGIN\n"
               "  passo := 1;\nUPDATE cfdettimpegni\nSET impini = impini + 12.5\nWHERE idimp = 5;\n"
               "  passo := 2;\nINSERT INTO cfatti VALUES (3, -3, 'L''atto;', NULL);\n"
               "EXCEPTION\n  WHEN OTHERS THEN\n"
               "    RAISE_APPLICATION_ERROR(-20001, 'Istruzione ' || passo || ': ' || "
               "SQLERRM);\nEND;";
    }
    void texts()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, postgres);
        QFETCH(QString, oracle);
        QCOMPARE(BatchText::postgres(statements), postgres);
        QCOMPARE(BatchText::oracle(statements), oracle);
    }

    // The step read back is zero-based, one less than the block's counter: "Istruzione 2" gives
    // step 1, and the message is everything after the second colon, following lines included. A
    // step of -1 in this table marks text that yields no value.
    void oracleRefusal_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("own");
        QTest::newRow("key refused")
            << "ORA-20001: Istruzione 2: ORA-00001: unique constraint (CORVAL.PK_CFATTI) "
               "violated\nORA-06512: at line 9"
            << 1
            << "ORA-00001: unique constraint (CORVAL.PK_CFATTI) violated\nORA-06512: at line 9";
        QTest::newRow("first statement") << "ORA-20001: Istruzione 1: ORA-01722: invalid number"
                                         << 0 << "ORA-01722: invalid number";
        QTest::newRow("not the block's")
            << "ORA-00933: SQL command not properly ended" << -1 << QString();
        // A counter of 0 cannot come from the block, which sets passo to 1 before its first
        // statement, so it is not read as a refusal.
        QTest::newRow("step zero") << "ORA-20001: Istruzione 0: ORA-06550" << -1 << QString();
    }
    void oracleRefusal()
    {
        QFETCH(QString, message);
        QFETCH(int, step);
        QFETCH(QString, own);
        const auto r = BatchText::oracleRefusal(message);
        // Presence is checked first; step and message are compared only when a value was expected.
        QCOMPARE(r.has_value(), step >= 0);
        if (r) {
            QCOMPARE(r->step, step);
            QCOMPARE(r->message, own);
        }
    }
};

QTEST_GUILESS_MAIN(TestBatchText)
#include "tst_batchtext.moc"
