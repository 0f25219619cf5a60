#pragma once
// An amount of money: a 64-bit integer of ten-thousandths, the local engine's own currency
// representation. Never binary floating point.
//
// Text forms (the locale is the user's, QLocale() unless given):
//   display()   "#,0.00" and "%2.2n": two decimals, thousands separators  (1.500,00)
//   plain()     shortest decimal, locale separator, no grouping           (1500, 12,5, 99,99)
//   statement() plain with a point, for accounting statements             (12.5)
// Rounding (to two decimals for display, to four from longer decimals) is half away from zero.
// The range is that of the 64-bit integer, both ends included; arithmetic past it raises
// EOverflow.

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 tenThousandths)
    {
        Currency c;
        c.m_units = tenThousandths;
        return c;
    }
    static constexpr Currency fromWhole(qint64 amount) { return fromUnits(amount * Scale); }

    // A decimal text with a point ("1234.5", "-0.00005", "12"), as servers send numbers.
    // More than four decimals are rounded. nullopt when the text is not a number or overflows.
    static std::optional<Currency> fromDecimalText(const QString& text);
    // What a user types, in the locale: "1500", "1.500,50", "-12,5". The locale's group separator
    // is accepted only between groups of three digits. nullopt when it does not parse.
    static std::optional<Currency> parse(const QString& text, const QLocale& locale = QLocale());
    // A value read from a database column: integers are whole amounts, texts and doubles go
    // through fromDecimalText. With `units` (the year file's currency columns, which store
    // ten-thousandths as integers) only whole numbers are accepted: a fraction, a text that is
    // not an integer or a value out of range gives nullopt.
    static std::optional<Currency> fromVariant(const QVariant& v, bool units = false);
    // A value of a year file's currency column: whole ten-thousandths only.
    static std::optional<Currency> fromStoredUnits(const QVariant& v);

    constexpr qint64 units() const { return m_units; }
    QString display(const QLocale& locale = QLocale()) const;
    QString plain(const QLocale& locale = QLocale()) const;
    QString statement() const;
    Currency roundedTo(int decimals) const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr auto operator<=>(const Currency&) const = default;
    // Sums and differences past the 64-bit range raise EOverflow (never wrap around).
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Currency)
