/*
 * Tests Currency, a signed 64-bit count of ten-thousandths, so 1 whole unit is 10000 units. It
 * covers three text forms: display (rounded to the cent, grouped, locale separators), plain (every
 * significant decimal, locale decimal mark, no grouping) and statement (point decimal whatever the
 * locale). It also covers three parsers: a strict locale parse, fromDecimalText for server text,
 * and fromVariant, whose flag says the value is already in units. Arithmetic and rounding throw
 * EOverflow past the 64-bit range instead of wrapping. The default locale is pinned to Italian, so
 * the forms without a locale give fixed results.
 */
#include "db/Currency.h"
#include "db/Errors.h"

#include <QtTest>
#include <limits>

// Needed so std::optional<Currency> can be a QTest data column.
Q_DECLARE_METATYPE(std::optional<Currency>)

namespace
{
// Comma as the decimal mark and point as the group separator.
const QLocale kItalian(QLocale::Italian, QLocale::Italy);

Currency units(qint64 u)
{
    return Currency::fromUnits(u);
}
} // namespace

class TestCurrency : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(kItalian); }

    void textForms_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("statement");
        // The units column is ten-thousandths: 15000000 units is 1500 whole, 125000 is 12.5.
        QTest::newRow("zero") << 0LL << "0,00"
                              << "0"
                              << "0";
        QTest::newRow("thousands") << 15000000LL << "1.500,00"
                                   << "1500"
                                   << "1500";
        QTest::newRow("half") << 125000LL << "12,50"
                              << "12,5"
                              << "12.5";
        QTest::newRow("cents") << 999900LL << "99,99"
                               << "99,99"
                               << "99.99";
        // -12345678910 units is -1234567.8910: display drops the last two places, plain and
        // statement keep them and drop the trailing zero.
        QTest::newRow("millions, rounded down") << -12345678910LL << "-1.234.567,89"
                                                << "-1234567,891"
                                                << "-1234567.891";
        // 50 units is 0.005: the cent rounds half away from zero, up to 0,01, and to -0,01 for the
        // negative.
        QTest::newRow("half a cent up") << 50LL << "0,01"
                                        << "0,005"
                                        << "0.005";
        QTest::newRow("half a cent up, negative") << -50LL << "-0,01"
                                                  << "-0,005"
                                                  << "-0.005";
        QTest::newRow("under half a cent") << 49LL << "0,00"
                                           << "0,0049"
                                           << "0.0049";
        // -49 units rounds to zero cents and shows "0,00", not "-0,00".
        QTest::newRow("under half a cent, negative: no minus zero") << -49LL << "0,00"
                                                                    << "-0,0049"
                                                                    << "-0.0049";
        QTest::newRow("below one, negative") << -5000LL << "-0,50"
                                             << "-0,5"
                                             << "-0.5";
        QTest::newRow("exactly a thousand") << 10000000LL << "1.000,00"
                                            << "1000"
                                            << "1000";
        QTest::newRow("999 has no separator") << 9990000LL << "999,00"
                                              << "999"
                                              << "999";
        // 99995 units is 9.9995: rounding to the cent carries through every digit to 10,00.
        QTest::newRow("rounding carries into the units") << 99995LL << "10,00"
                                                         << "9,9995"
                                                         << "9.9995";
        QTest::newRow("rounding carries into the thousands") << 9999999950LL << "1.000.000,00"
                                                             << "999999,995"
                                                             << "999999.995";
        // The largest count, 922337203685477.5807, rounds to ",58" for display without
        // overflowing.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922.337.203.685.477,58"
                                 << "922337203685477,5807"
                                 << "922337203685477.5807";
    }
    void textForms()
    {
        QFETCH(qint64, units);
        QFETCH(QString, display);
        QFETCH(QString, plain);
        QFETCH(QString, statement);
        const Currency c = Currency::fromUnits(units);
        QCOMPARE(c.display(kItalian), display);
        QCOMPARE(c.plain(kItalian), plain);
        QCOMPARE(c.statement(), statement);
        // The default locale is the user's: pinned to Italian here.
        QCOMPARE(c.display(), display);
        QCOMPARE(c.plain(), plain);
    }

    // A US English locale swaps the two separators in display and plain; statement does not
    // change.
    void formsFollowTheLocale()
    {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const Currency c = Currency::fromUnits(12345678910LL);
        QCOMPARE(c.display(english), QString("1,234,567.89"));
        QCOMPARE(c.plain(english), QString("1234567.891"));
        QCOMPARE(c.statement(), QString("1234567.891"));
    }

    // After a point, each group must hold exactly three digits, so "12.5" is refused. A fifth
    // decimal rounds half away from zero: "9,99995" becomes 100000 units. Input beyond the 64-bit
    // range is refused, including "922337203685477,99999", whose rounding passes the largest
    // amount.
    void parseItalian_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Currency>>("expected");
        // An empty optional marks text that must be refused.
        const std::optional<Currency> refused;
        QTest::newRow("grouped with decimals") << "1.500,50" << std::optional(units(15005000));
        QTest::newRow("plain") << "1500" << std::optional(units(15000000));
        QTest::newRow("negative") << "-12,5" << std::optional(units(-125000));
        QTest::newRow("plus sign") << "+7" << std::optional(units(70000));
        QTest::newRow("blanks around") << "  3,25 " << std::optional(units(32500));
        QTest::newRow("two groups") << "1.234.567,891" << std::optional(units(12345678910));
        QTest::newRow("four decimals") << "0,0001" << std::optional(units(1));
        QTest::newRow("fifth decimal rounds up") << "0,00005" << std::optional(units(1));
        QTest::newRow("fifth decimal rounds away from zero")
            << "-0,00005" << std::optional(units(-1));
        QTest::newRow("fifth decimal below half") << "2,00004" << std::optional(units(20000));
        QTest::newRow("rounding carries") << "9,99995" << std::optional(units(100000));
        QTest::newRow("zero") << "0" << std::optional(units(0));
        QTest::newRow("point is a group separator in Italian") << "12.5" << refused;
        QTest::newRow("group of two digits") << "1.50,0" << refused;
        QTest::newRow("group of four digits") << "1.5000" << refused;
        QTest::newRow("leading group separator") << ".500" << refused;
        QTest::newRow("doubled separator") << "1..500" << refused;
        QTest::newRow("separator in the decimals") << "1,500.5" << refused;
        QTest::newRow("two decimal points") << "1,5,0" << refused;
        QTest::newRow("letters") << "abc" << refused;
        QTest::newRow("digits and letters") << "12a" << refused;
        QTest::newRow("empty") << "" << refused;
        QTest::newRow("blanks only") << "   " << refused;
        QTest::newRow("sign only") << "-" << refused;
        QTest::newRow("two signs") << "--5" << refused;
        QTest::newRow("inner blank") << "1 500" << refused;
        QTest::newRow("decimal point alone") << "," << refused;
        QTest::newRow("overflow") << "99999999999999999999" << refused;
        QTest::newRow("overflow with groups") << "999.999.999.999.999.999" << refused;
        QTest::newRow("overflow in the decimals") << "922337203685477,99999" << refused;
    }
    void parseItalian()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Currency>, expected);
        const auto got = Currency::parse(text, kItalian);
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(got->units(), expected->units());
    }

    // Plain and statement keep all four decimals and parse back exactly. Display keeps two, so
    // -12345678910 units shows -1.234.567,89 and parses back to -12345678900, the amount rounded
    // to the cent.
    void parseRoundTripsWithDisplayAndPlain()
    {
        for (qint64 u : {0LL, 1LL, -1LL, 125000LL, 15005000LL, -12345678910LL, 999999990000LL}) {
            const Currency c = Currency::fromUnits(u);
            QCOMPARE(Currency::parse(c.plain(kItalian), kItalian)->units(), u);
            QCOMPARE(Currency::fromDecimalText(c.statement())->units(), u);
            // display() keeps two decimals: it parses back to the amount rounded at the cent.
            QCOMPARE(Currency::parse(c.display(kItalian), kItalian)->units(),
                     c.roundedTo(2).units());
        }
    }

    // Only a point is a decimal mark here, and grouping is refused. Decimals past the fourth round
    // half away from zero, so "1.23455" gives 12346. Exponent forms are read: "1.5E3" is 1500, or
    // 15000000 units, and "1e-05" is 0.1 unit, which rounds to 0. "1000000000000000" times 10000
    // passes the 64-bit limit and is refused.
    void fromDecimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Currency>>("expected");
        const std::optional<Currency> refused;
        QTest::newRow("integer") << "12" << std::optional(units(120000));
        QTest::newRow("decimals") << "1234.5" << std::optional(units(12345000));
        QTest::newRow("negative") << "-0.75" << std::optional(units(-7500));
        QTest::newRow("five decimals round half up") << "0.00005" << std::optional(units(1));
        QTest::newRow("five decimals round half away from zero")
            << "-0.00005" << std::optional(units(-1));
        QTest::newRow("many decimals below half") << "1.234549999" << std::optional(units(12345));
        QTest::newRow("many decimals from half") << "1.23455" << std::optional(units(12346));
        QTest::newRow("server exponent form") << "1e-05" << std::optional(units(0));
        QTest::newRow("server exponent form, large") << "1.5E3" << std::optional(units(15000000));
        QTest::newRow("trailing point") << "12." << std::optional(units(120000));
        QTest::newRow("no whole part") << ".5" << std::optional(units(5000));
        QTest::newRow("comma refused") << "12,5" << refused;
        QTest::newRow("grouping refused") << "1,500.00" << refused;
        QTest::newRow("empty") << "" << refused;
        QTest::newRow("point alone") << "." << refused;
        QTest::newRow("text") << "dodici" << refused;
        QTest::newRow("overflow") << "1000000000000000" << refused;
        QTest::newRow("exponent overflow") << "1e300" << refused;
    }
    void fromDecimalText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Currency>, expected);
        const auto got = Currency::fromDecimalText(text);
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(got->units(), expected->units());
    }

    // With the flag set, the value must already be a whole count of units: "12.5" text and a 12.5
    // REAL are refused, 150000.0 is taken, and 1e19 is outside the range. Without it, the value is
    // in whole units: 12 becomes 120000, and the double 1234567.891 gives exactly 12345678910
    // despite its binary form. A Currency value is taken as it is, and a null or non-numeric value
    // gives nothing.
    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("units");
        QTest::addColumn<std::optional<Currency>>("expected");
        QTest::newRow("int whole") << QVariant(12) << false << std::optional(units(120000));
        QTest::newRow("int units") << QVariant(12) << true << std::optional(units(12));
        QTest::newRow("longlong units of a local column")
            << QVariant(qlonglong(15005000)) << true << std::optional(units(15005000));
        QTest::newRow("text units")
            << QVariant(QString("125000")) << true << std::optional(units(125000));
        QTest::newRow("decimal text of a server")
            << QVariant(QString("1500.5")) << false << std::optional(units(15005000));
        // A year file's currency column holds whole ten-thousandths; anything else is not an
        // amount it can hold (never read as euros).
        QTest::newRow("decimal text in a local column")
            << QVariant(QString("12.5")) << true << std::optional<Currency>();
        QTest::newRow("fraction of a REAL in a local column")
            << QVariant(12.5) << true << std::optional<Currency>();
        QTest::newRow("whole REAL in a local column")
            << QVariant(150000.0) << true << std::optional(units(150000));
        QTest::newRow("REAL beyond the range in a local column")
            << QVariant(1e19) << true << std::optional<Currency>();
        QTest::newRow("text that is not a number in a local column")
            << QVariant(QString("dodici")) << true << std::optional<Currency>();
        QTest::newRow("double") << QVariant(0.1) << false << std::optional(units(1000));
        QTest::newRow("double with binary noise")
            << QVariant(1234567.891) << false << std::optional(units(12345678910));
        QTest::newRow("currency") << QVariant::fromValue(units(77)) << false
                                  << std::optional(units(77));
        QTest::newRow("null") << QVariant() << false << std::optional<Currency>();
        QTest::newRow("not a number")
            << QVariant(QString("x")) << false << std::optional<Currency>();
    }
    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, units);
        QFETCH(std::optional<Currency>, expected);
        const auto got = Currency::fromVariant(value, units);
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(got->units(), expected->units());
    }

    void comparisonAndArithmetic()
    {
        const Currency hundred = *Currency::fromDecimalText("100.00");
        const Currency almost = *Currency::fromDecimalText("99.99");
        QVERIFY(hundred > almost);
        QVERIFY(almost < hundred);
        QVERIFY(hundred != almost);
        QVERIFY(hundred == Currency::fromWhole(100));
        // 100.00 minus 99.99 is 1000000 - 999900 = 100 units.
        QCOMPARE((hundred - almost).units(), 100);
        QCOMPARE((almost - hundred).display(kItalian), QString("-0,01"));
        Currency sum;
        for (int i = 0; i < 10; ++i)
            sum += *Currency::fromDecimalText("0.1");
        // Each 0.1 is exactly 1000 units, so ten of them make 10000.
        QVERIFY(sum == Currency::fromWhole(1)); // exact, unlike ten binary tenths
        sum -= Currency::fromWhole(1);
        QVERIFY(sum.isZero());
        QCOMPARE((-hundred).statement(), QString("-100"));
    }

    // The two ends of the range print with their sign and digits; arithmetic past them raises
    // EOverflow instead of wrapping around to the other sign.
    void limits()
    {
        const Currency max = units(std::numeric_limits<qint64>::max());
        const Currency min = units(std::numeric_limits<qint64>::min());
        const Currency tiny = units(1);
        QCOMPARE(max.statement(), QString("922337203685477.5807"));
        QCOMPARE(min.statement(), QString("-922337203685477.5808"));
        QCOMPARE(min.display(kItalian), QString("-922.337.203.685.477,58"));
        QCOMPARE(min.plain(kItalian), QString("-922337203685477,5808"));
        // The range is one wider below zero, so the smallest plus the largest is -1.
        QCOMPARE((min + max).units(), -1);
        QCOMPARE((max - max).units(), 0);
        QVERIFY_THROWS_EXCEPTION(EOverflow, max + tiny);
        QVERIFY_THROWS_EXCEPTION(EOverflow, min - tiny);
        // 1 minus the smallest amount is 2^63, one past the largest.
        QVERIFY_THROWS_EXCEPTION(EOverflow, tiny - min);
        QVERIFY_THROWS_EXCEPTION(EOverflow, -min);
        Currency sum = max;
        QVERIFY_THROWS_EXCEPTION(EOverflow, sum += tiny);
        // A failed += leaves the left operand as it was.
        QCOMPARE(sum.units(), max.units()); // unchanged by the failed sum
        // ...5807 rounded to three decimals is ...5810, past the largest amount.
        QVERIFY_THROWS_EXCEPTION(EOverflow, max.roundedTo(3));
        // ...5808 rounded to the cent is ...5800, eight units above the smallest.
        QCOMPARE(min.roundedTo(2).units(), std::numeric_limits<qint64>::min() + 8);
    }

    // Decimals counts places of the whole unit, so 4 leaves the units unchanged. 12350 is 1.2350,
    // which becomes 1.24, or 12400. 25000 is 2.5, which rounds half away from zero to 3, or 30000.
    void roundedTo_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("cent half up") << 12350LL << 2 << 12400LL;
        QTest::newRow("cent half away from zero") << -12350LL << 2 << -12400LL;
        QTest::newRow("cent below half") << 12349LL << 2 << 12300LL;
        QTest::newRow("whole half up") << 25000LL << 0 << 30000LL;
        QTest::newRow("whole half negative") << -25000LL << 0 << -30000LL;
        QTest::newRow("whole below half") << 24999LL << 0 << 20000LL;
        QTest::newRow("four decimals unchanged") << 12345LL << 4 << 12345LL;
    }
    void roundedTo()
    {
        QFETCH(qint64, units);
        QFETCH(int, decimals);
        QFETCH(qint64, expected);
        QCOMPARE(Currency::fromUnits(units).roundedTo(decimals).units(), expected);
    }
};

QTEST_GUILESS_MAIN(TestCurrency)
#include "tst_currency.moc"
