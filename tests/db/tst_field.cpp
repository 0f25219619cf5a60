// Fields of a server data set: the plain text of the server's exact numbers, as messages print
// them (the scale's trailing zeros dropped, the locale's decimal separator, no grouping).

#include "TestServer.h"
#include "db/DataSet.h"
#include "db/Session.h"

#include <QtTest>

class TestField : public QObject
{
    Q_OBJECT
    std::unique_ptr<Session> m_session;

private slots:
    void initTestCase()
    {
        // Italian is made the default locale so asString uses a comma as the decimal separator.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        TestServer::freshDatabase();
        m_session = std::make_unique<Session>("acc");
        m_session->setServer(TestServer::serverText());
        m_session->setUserName("CORVAL000000");
        m_session->setPassword("CORVAL000000");
        m_session->open();
    }

    void serverNumberPlainText_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<qint64>("units");
        // Each row gives a server expression, the text expected with trailing scale zeros dropped,
        // and the value in ten-thousandths: 99.9900 prints as 99,99 and is 999900 units.
        QTest::newRow("scale zeros") << "CAST(99.99 AS numeric(18,4))"
                                     << "99,99" << qint64(999900);
        QTest::newRow("whole with scale") << "CAST(2000 AS numeric(18,4))"
                                          << "2000" << qint64(20000000);
        QTest::newRow("difference of amounts") << "CAST(100 AS numeric(18,4)) - 0.01"
                                               << "99,99" << qint64(999900);
        QTest::newRow("integer") << "CAST(1310 AS numeric(7))"
                                 << "1310" << qint64(13100000);
        QTest::newRow("negative") << "CAST(-12.5 AS numeric(18,4))"
                                  << "-12,5" << qint64(-125000);
        // A negative zero prints as 0, without a sign.
        QTest::newRow("negative zero scale") << "CAST(-0.0000 AS numeric(18,4))"
                                             << "0" << qint64(0);
        // 0.00005 is half a ten-thousandth; it is expected to become 1 unit, while the text keeps
        // all its digits.
        QTest::newRow("more than four decimals") << "CAST(0.00005 AS numeric(18,8))"
                                                 << "0,00005" << qint64(1);
    }
    void serverNumberPlainText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, plain);
        QFETCH(qint64, units);
        DataSet q("qTemp", m_session.get());
        q.setSql({"SELECT " + expression + " AS n"});
        q.open();
        // Server numerics are typed Float even when the cast has no scale, as the integer row
        // shows.
        QCOMPARE(q.fieldByName("N").type(), FieldType::Float);
        QCOMPARE(q.fieldByName("N").asString(), plain);
        QCOMPARE(q.fieldByName("N").asCurrency().units(), units);
    }
};

QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
