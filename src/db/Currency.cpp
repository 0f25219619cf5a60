#include "db/Currency.h"

#include <limits>

namespace
{
constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 10 - 9;

// Digits of an integer part and of a fraction, sign apart, into units rounded to four decimals.
std::optional<Currency> build(bool negative, const QString& whole, const QString& fraction)
{
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    qint64 units = 0;
    for (QChar c : whole) {
        if (!c.isDigit() || units > kMax / 10)
            return std::nullopt;
        units = units * 10 + c.digitValue();
    }
    for (int i = 0; i < 4; ++i) {
        const int d = i < fraction.size() ? fraction[i].digitValue() : 0;
        if (d < 0 || units > kMax)
            return std::nullopt;
        units = units * 10 + d;
    }
    for (qsizetype i = 4; i < fraction.size(); ++i)
        if (!fraction[i].isDigit())
            return std::nullopt;
    if (fraction.size() > 4 && fraction[4].digitValue() >= 5)
        ++units;
    return Currency::fromUnits(negative ? -units : units);
}

std::optional<Currency> fromParts(QString text, QChar point, QChar group, bool allowGroups)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text = text.mid(1).trimmed();
    }
    const qsizetype dot = text.indexOf(point);
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    if (fraction.contains(point) || fraction.contains(group))
        return std::nullopt;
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

// Whole part and four-digit fraction of |units|.
void split(qint64 units, qint64& whole, qint64& frac)
{
    const qint64 a = units < 0 ? -units : units;
    whole = a / Currency::Scale;
    frac = a % Currency::Scale;
}
} // namespace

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
        t = QString::number(d, 'f', 10);
    }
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
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return units ? fromUnits(v.toLongLong()) : fromWhole(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDecimalText(QString::number(v.toDouble(), 'g', 17));
    default:
        if (units) {
            bool ok = false;
            const qint64 n = v.toString().toLongLong(&ok);
            if (ok)
                return fromUnits(n);
        }
        return fromDecimalText(v.toString());
    }
}

Currency Currency::roundedTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // Quotient and remainder, so that amounts near the limit do not overflow.
    const qint64 a = m_units < 0 ? -m_units : m_units;
    const qint64 r = (a / step + (a % step >= step / 2 ? 1 : 0)) * step;
    return fromUnits(m_units < 0 ? -r : r);
}

QString Currency::display(const QLocale& locale) const
{
    const Currency r = roundedTo(2);
    qint64 whole, frac;
    split(r.m_units, whole, frac);
    QString digits = QString::number(whole);
    const QString group = locale.groupSeparator();
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, group);
    const QString cents = QStringLiteral("%1").arg(frac / 100, 2, 10, QChar(u'0'));
    return (r.m_units < 0 ? QStringLiteral("-") : QString()) + digits + locale.decimalPoint() +
           cents;
}

QString Currency::plain(const QLocale& locale) const
{
    QString s = statement();
    return s.replace(u'.', locale.decimalPoint());
}

QString Currency::statement() const
{
    qint64 whole, frac;
    split(m_units, whole, frac);
    QString s = (m_units < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar(u'0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return s;
}
