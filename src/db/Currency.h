#pragma once
// An amount of money: a 64-bit integer of ten-thousandths, the local engine's own currency
// representation. Never binary floating point.
//
// Text forms (the locale is the user's, QLocale() unless given):
//   display()   "#,0.00" and "%2.2n": two decimals, thousands separators  (1.500,00)
//   plain()     shortest decimal, locale separator, no grouping           (1500, 12,5, 99,99)
//   statement() plain with a point, for accounting statements             (12.5)
// Rounding (to two decimals for display, to four from longer decimals) is half away from zero.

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
    // A value read from a database column: integers are whole amounts unless `units` says they
    // are ten-thousandths (local currency columns); texts and doubles go through fromDecimalText.
    static std::optional<Currency> fromVariant(const QVariant& v, bool units = false);

    constexpr qint64 units() const { return m_units; }
    QString display(const QLocale& locale = QLocale()) const;
    QString plain(const QLocale& locale = QLocale()) const;
    QString statement() const;
    Currency roundedTo(int decimals) const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator+(Currency o) const { return fromUnits(m_units + o.m_units); }
    constexpr Currency operator-(Currency o) const { return fromUnits(m_units - o.m_units); }
    constexpr Currency operator-() const { return fromUnits(-m_units); }
    Currency& operator+=(Currency o)
    {
        m_units += o.m_units;
        return *this;
    }
    Currency& operator-=(Currency o)
    {
        m_units -= o.m_units;
        return *this;
    }

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Currency)
