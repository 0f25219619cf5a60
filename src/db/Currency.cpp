/*
 * Implements the fixed-point amount: parsing from server text, user text and column values,
 * overflow-checked arithmetic, rounding and the three text forms. fromParts removes the sign,
 * splits the text at the decimal point and joins the thousands groups. build then gathers the
 * digits into ten-thousandths, guarding against overflow, and rounds on a fifth decimal. For
 * formatting, the magnitude is split into a whole part and a four-digit fraction. Text that does
 * not parse gives nullopt, and arithmetic or rounding past the range throws EOverflow.
 */
#include "db/Currency.h"

#include "db/Errors.h"

#include <cmath>
#include <limits>

namespace
{
// A value up to kMax, times ten plus a digit of at most 9, still fits in qint64: (max/10 − 9)·10 +
// 9 ≤ max.
constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 10 - 9;

// Digits of an integer part and of a fraction, sign apart, into units rounded to four decimals.
std::optional<Currency> build(bool negative, const QString& whole, const QString& fraction)
{
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    qint64 units = 0;
    for (QChar c : whole) {
        // The integer part is held to kMax / 10, which leaves room for the four fraction digits
        // still to come.
        if (!c.isDigit() || units > kMax / 10)
            return std::nullopt;
        units = units * 10 + c.digitValue();
    }
    // Exactly four fraction digits are taken, padded with zeros, so "12.5" gives 12, then 125,
    // then 125000 units.
    for (int i = 0; i < 4; ++i) {
        // digitValue() is −1 for a character that is not a digit, and the check below refuses it.
        const int d = i < fraction.size() ? fraction[i].digitValue() : 0;
        if (d < 0 || units > kMax)
            return std::nullopt;
        units = units * 10 + d;
    }
    for (qsizetype i = 4; i < fraction.size(); ++i)
        if (!fraction[i].isDigit())
            return std::nullopt;
    // Only the fifth decimal decides the rounding, which is applied to the magnitude before the
    // sign: "-0.00005" gives −1 unit and "0.000049" gives 0.
    if (fraction.size() > 4 && fraction[4].digitValue() >= 5)
        ++units;
    return Currency::fromUnits(negative ? -units : units);
}

std::optional<Currency> fromParts(QString text, QChar point, QChar group, bool allowGroups)
{
    text = text.trimmed();
    bool negative = false;
    // A single leading sign is accepted, with spaces allowed after it.
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text = text.mid(1).trimmed();
    }
    const qsizetype dot = text.indexOf(point);
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // A second point, or a group separator inside the fraction, makes the text invalid.
    if (fraction.contains(point) || fraction.contains(group))
        return std::nullopt;
    // The first group holds one to three digits and every later group exactly three. With group
    // '.' and point ',', "1.500,50" joins to "1500" and gives 15005000 units, while "1.50" is
    // refused.
    if (allowGroups && whole.contains(group)) {
        const QStringList parts = whole.split(group);
        if (parts.first().isEmpty() || parts.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts[i].size() != 3)
                return std::nullopt;
        whole = parts.join(QString());
    }
    if (dot >= 0 && fraction.isEmpty() && whole.isEmpty())
        return std::nullopt;
    return build(negative, whole, fraction);
}

// |units| without overflow (the most negative value has no positive counterpart).
quint64 magnitude(qint64 units)
{
    return units < 0 ? quint64(0) - quint64(units) : quint64(units);
}

// Whole part and four-digit fraction of |units|.
void split(qint64 units, quint64& whole, quint64& frac)
{
    const quint64 a = magnitude(units);
    whole = a / Currency::Scale;
    frac = a % Currency::Scale;
}

[[noreturn]] void overflow(const char* what, Currency a, Currency b)
{
    // The message shows both operands in statement form with the operator between them.
    throw EOverflow(QStringLiteral("Importo fuori dai limiti nel calcolo %1 %2 %3")
                        .arg(a.statement(), QString::fromLatin1(what), b.statement()));
}
} // namespace

Currency Currency::operator+(Currency o) const
{
    qint64 r;
    // The checked builtin reports when the exact sum does not fit in qint64, so a sum past either
    // end raises instead of wrapping.
    if (__builtin_add_overflow(m_units, o.m_units, &r))
        overflow("+", *this, o);
    return fromUnits(r);
}

Currency Currency::operator-(Currency o) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r))
        overflow("-", *this, o);
    return fromUnits(r);
}

Currency Currency::operator-() const
{
    // Negation goes through the checked subtraction, so negating the most negative value raises
    // EOverflow.
    return Currency() - *this;
}

std::optional<Currency> Currency::fromDecimalText(const QString& text)
{
    QString t = text.trimmed();
    // Exponent forms ("1e-05") come from floating point columns: take them through the
    // shortest exact decimal of the double.
    if (t.contains(u'e', Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // Ten fixed decimals leave a fifth digit for build's rounding: "1e-05" becomes
        // "0.0000100000", which is 0 units.
        t = QString::number(d, 'f', 10);
    }
    // Grouping is off here, so a comma in the integer part fails later as a character that is not
    // a digit.
    return fromParts(t, u'.', u',', false);
}

std::optional<Currency> Currency::parse(const QString& text, const QLocale& locale)
{
    return fromParts(text, locale.decimalPoint().at(0), locale.groupSeparator().at(0), true);
}

std::optional<Currency> Currency::fromVariant(const QVariant& v, bool units)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    if (units)
        return fromStoredUnits(v);
    // Integer types are whole amounts, so 5 gives 50000 units. A double is printed with 17
    // significant digits and then rounded to four decimals along the text path.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return fromWhole(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDecimalText(QString::number(v.toDouble(), 'g', 17));
    default:
        return fromDecimalText(v.toString());
    }
}

std::optional<Currency> Currency::fromStoredUnits(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return fromUnits(v.toLongLong());
    case QMetaType::ULongLong:
        // A value above the qint64 maximum cannot be a count of units and is refused rather than
        // wrapped.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return fromUnits(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // A REAL holding a whole number of ten-thousandths (a file written by another tool) is
        // accepted; a fraction of a ten-thousandth is not an amount this file can hold.
        const double d = v.toDouble();
        // 9.2233720368547758e18 is 2^63, so the upper test uses >= because 2^63 itself is past the
        // qint64 maximum.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2233720368547758e18 ||
            d >= 9.2233720368547758e18)
            return std::nullopt;
        return fromUnits(qint64(d));
    }
    default: {
        bool ok = false;
        // The text must be a plain integer once trimmed: "125000" is 12.5, and "12.5" gives
        // nullopt.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<Currency>(fromUnits(n)) : std::nullopt;
    }
    }
}

Currency Currency::roundedTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    // step is the number of units dropped per rounding step: 100 for two decimals and 10000 for
    // none.
    quint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // In magnitude, unsigned: the most negative value and values near either end stay exact.
    const quint64 a = magnitude(m_units);
    // Rounding is half away from zero on the magnitude. 123450 units to two decimals is 1234
    // hundreds with a remainder of 50, which is at least 50, so the result is 123500 (12.35), and
    // −12.345 gives −12.35.
    const quint64 r = (a / step + (a % step >= step / 2 ? 1 : 0)) * step;
    // The negative side allows one more unit, because the magnitude of −2^63 is 2^63.
    const quint64 limit = m_units < 0 ? quint64(std::numeric_limits<qint64>::max()) + 1
                                      : quint64(std::numeric_limits<qint64>::max());
    if (r > limit)
        throw EOverflow(
            QStringLiteral("Importo fuori dai limiti nell'arrotondamento di %1").arg(statement()));
    return fromUnits(m_units < 0 ? qint64(quint64(0) - r) : qint64(r));
}

QString Currency::display(const QLocale& locale) const
{
    const Currency r = roundedTo(2);
    quint64 whole, frac;
    split(r.m_units, whole, frac);
    QString digits = QString::number(whole);
    const QString group = locale.groupSeparator();
    // A separator goes in every three digits, counted from the right of the whole part, so 1234567
    // becomes 1.234.567 when the group separator is '.'.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, group);
    // After rounding to two decimals the fraction is a multiple of 100, so frac / 100 gives the
    // cents, padded to two digits.
    const QString cents = QStringLiteral("%1").arg(frac / 100, 2, 10, QChar(u'0'));
    // The sign is taken from the rounded value, so −0.004 rounds to 0 and shows as 0,00 with no
    // minus.
    return (r.m_units < 0 ? QStringLiteral("-") : QString()) + digits + locale.decimalPoint() +
           cents;
}

QString Currency::plain(const QLocale& locale) const
{
    QString s = statement();
    // statement() never groups digits, so only the point needs replacing.
    return s.replace(u'.', locale.decimalPoint());
}

QString Currency::statement() const
{
    quint64 whole, frac;
    split(m_units, whole, frac);
    QString s = (m_units < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    // Trailing zeros are dropped, and a zero fraction leaves no point: 125000 units give "12.5",
    // 120000 give "12" and 5 give "0.0005".
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar(u'0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return s;
}
