/*
 * Reads and writes one column of the owning DataSet's current record by index. Every read passes
 * through value() (currentValue), and every write passes through convert() before setCurrentValue,
 * so a value that fails conversion throws before the record is touched. The static plainText and
 * displayText build the texts for any value of a type, and the member forms apply them to the
 * current value. Typed readers map null to 0, empty, false or a default Currency, while asInteger
 * and asCurrency raise EConvertError on text that does not convert.
 */
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/Errors.h"
#include "db/SqlText.h"

#include <QLocale>
#include <cmath>
#include <limits>

Field::Field(DataSet* owner, int index, QString name, ColumnType type)
    : m_owner(owner), m_index(index), m_name(std::move(name)), m_type(type)
{
}

QVariant Field::value() const
{
    return m_owner->currentValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    return plainText(value(), m_type.type);
}

QString Field::displayText() const
{
    return displayText(value(), m_type.type, m_displayFormat);
}

QString Field::plainText(const QVariant& v, FieldType type)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (type) {
    case FieldType::Currency:
        return v.value<Currency>().plain();
    case FieldType::Float: {
        // The zeros that only fill the column's scale are no digits of the value
        // ("99.9900" is 99,99); numbers with more than four decimals keep their own digits.
        QString s = v.toString();
        // Zeros are stripped only after a decimal point, so "100" stays 100 rather than becoming
        // 1, while "1.500" becomes "1.5" and "-0.000" ends as "0".
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        // When the text converts to a Currency whose statement() gives back the same text, the
        // Currency's plain form is used; otherwise the text keeps its digits with the point
        // swapped for the locale's separator.
        const auto c = Currency::fromDecimalText(s);
        if (c && c->statement() == s)
            return c->plain();
        return s.replace(u'.', QLocale().decimalPoint());
    }
    case FieldType::Date: {
        const QDateTime dt = v.toDateTime();
        // A value at midnight shows as the date alone; any other time adds hh:mm:ss.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case FieldType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString Field::displayText(const QVariant& v, FieldType type, const QString& format)
{
    if (v.isNull() || !v.isValid())
        return QString();
    // A format containing ".00", such as "#,0.00", marks an amount. A Float text that does not
    // convert to a Currency falls through to the plain text.
    const bool amount = format.contains(QStringLiteral(".00"));
    if (amount && type == FieldType::Currency)
        return v.value<Currency>().display();
    if (amount && type == FieldType::Float) {
        if (const auto c = Currency::fromDecimalText(v.toString()))
            return c->display();
    }
    // Displays show the date alone even when the value has a time, unlike plainText.
    if (type == FieldType::Date)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return plainText(v, type);
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (m_type.type) {
    case FieldType::Currency:
        // Rounded to whole units before the division, so the integer division drops no fraction.
        return v.value<Currency>().roundedTo(0).units() / Currency::Scale;
    case FieldType::Float: {
        const auto c = Currency::fromDecimalText(v.toString());
        // A Float text that does not convert to a Currency reads as 0 instead of raising.
        return c ? c->roundedTo(0).units() / Currency::Scale : 0;
    }
    case FieldType::Bool:
        return v.toBool() ? 1 : 0;
    case FieldType::Text: {
        bool ok = false;
        // The text is trimmed first, so " 42 " reads as 42, while "4a" raises EConvertError.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("'%1' non è un valore intero valido").arg(v.toString()));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

Currency Field::asCurrency() const
{
    const QVariant v = value();
    if (v.isNull())
        return Currency();
    if (m_type.type == FieldType::Currency)
        return v.value<Currency>();
    auto c = Currency::fromVariant(v);
    // Only a Text field also tries Currency::parse on its text, so a value of any other type that
    // fromVariant rejects raises.
    if (!c && m_type.type == FieldType::Text)
        c = Currency::parse(v.toString());
    if (!c)
        throw EConvertError(QStringLiteral("'%1' non è un importo valido").arg(v.toString()));
    return *c;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.isNull() ? QDateTime() : v.toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return !v.isNull() && v.toBool();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (m_type.type == FieldType::Currency)
        return double(v.value<Currency>().units()) / Currency::Scale;
    return v.toString().toDouble();
}

void Field::setValue(const QVariant& v)
{
    // convert() runs before the data set is touched, so a refused value leaves the field as it
    // was.
    m_owner->setCurrentValue(m_index, convert(v));
}

void Field::setAsString(const QString& text)
{
    if (text.isEmpty()) {
        setValue(QVariant());
        return;
    }
    switch (m_type.type) {
    case FieldType::Currency:
    case FieldType::Float: {
        // Float fields parse typed text as an amount too; convert() then stores that Currency as
        // its statement() text.
        const auto c = Currency::parse(text);
        if (!c)
            throw EConvertError(QStringLiteral("'%1' non è un importo valido").arg(text));
        setValue(QVariant::fromValue(*c));
        return;
    }
    case FieldType::Date: {
        // Only the dd/MM/yyyy form is accepted, and the date is stored at the start of its day.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' non è una data valida").arg(text));
        setValue(d.startOfDay());
        return;
    }
    default:
        setValue(text);
    }
}

QVariant Field::convert(const QVariant& v) const
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    // refuse always throws; its QVariant return type only lets each branch write return
    // refuse(...).
    auto refuse = [&](const QString& why) -> QVariant {
        throw EDatabaseError(QStringLiteral("Valore non valido per il campo %1 (%2): %3")
                                 .arg(m_name, fieldTypeName(m_type.type), why));
    };
    const bool isCurrency = v.metaType() == QMetaType::fromType<Currency>();
    // An empty text empties any field that is not a text.
    if (m_type.type != FieldType::Text && v.metaType().id() == QMetaType::QString &&
        v.toString().trimmed().isEmpty())
        return QVariant();
    switch (m_type.type) {
    case FieldType::Short:
    case FieldType::Long: {
        qlonglong n = 0;
        bool ok = true;
        if (isCurrency) {
            const Currency c = v.value<Currency>();
            // A Currency converts only when it has no fractional units: 12 is accepted and 12.5 is
            // refused.
            ok = c.units() % Currency::Scale == 0;
            n = c.units() / Currency::Scale;
        } else if (v.metaType().id() == QMetaType::Double) {
            const double d = v.toDouble();
            // A double must be finite, whole and below 1e15 in magnitude before the cast, so no
            // fraction or out-of-range value is silently truncated.
            ok = std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15;
            n = qlonglong(d);
        } else if (v.metaType().id() == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else {
            n = v.toString().trimmed().toLongLong(&ok);
        }
        if (!ok)
            return refuse(QStringLiteral("\"%1\" non è un numero intero").arg(v.toString()));
        const qlonglong lo = m_type.type == FieldType::Short ? std::numeric_limits<qint16>::min()
                                                             : std::numeric_limits<qint32>::min();
        const qlonglong hi = m_type.type == FieldType::Short ? std::numeric_limits<qint16>::max()
                                                             : std::numeric_limits<qint32>::max();
        // For example, 40000 in a Short field exceeds 32767 and is refused, while the same value
        // fits a Long.
        if (n < lo || n > hi)
            return refuse(
                QStringLiteral("%1 è fuori dall'intervallo da %2 a %3").arg(n).arg(lo).arg(hi));
        return QVariant(int(n));
    }
    case FieldType::Text: {
        // A Currency assigned to a text field is stored as its plain text, and the size limit
        // counts that text.
        const QString s = isCurrency ? v.value<Currency>().plain() : v.toString();
        if (m_type.size > 0 && s.size() > m_type.size)
            return refuse(QStringLiteral("il testo ha %1 caratteri, al massimo %2")
                              .arg(s.size())
                              .arg(m_type.size));
        if (SqlText::hasNul(s))
            return refuse(QStringLiteral("il testo \"%1\" contiene il carattere nullo (NUL)")
                              .arg(SqlText::shownWithNul(s)));
        return QVariant(s);
    }
    case FieldType::Currency: {
        auto c = Currency::fromVariant(v);
        if (!c && v.metaType().id() == QMetaType::QString)
            c = Currency::parse(v.toString());
        if (!c)
            return refuse(QStringLiteral("\"%1\" non è un importo").arg(v.toString()));
        return QVariant::fromValue(*c);
    }
    case FieldType::Float: {
        // Float keeps an exact decimal text: a Currency becomes its statement() text, and other
        // values are only checked to parse as a double and then stored as their own text.
        if (isCurrency)
            return QVariant(v.value<Currency>().statement());
        bool ok = false;
        v.toString().toDouble(&ok);
        if (!ok)
            return refuse(QStringLiteral("\"%1\" non è un numero").arg(v.toString()));
        return QVariant(v.toString());
    }
    case FieldType::Date: {
        // A QDate becomes the start of its day; other values are tried as a date-time, then as
        // dd/MM/yyyy text.
        if (v.metaType().id() == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            dt = QDate::fromString(v.toString(), QStringLiteral("dd/MM/yyyy")).startOfDay();
        if (!dt.isValid())
            return refuse(QStringLiteral("\"%1\" non è una data").arg(v.toString()));
        return QVariant(dt);
    }
    case FieldType::Bool:
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            // The text is trimmed and lower-cased. Only "true", "1", "-1", "s" and "si" give true,
            // so any other text, "yes" included, gives false.
            return QVariant(s == "true" || s == "1" || s == "-1" || s == "s" || s == "si");
        }
        return QVariant(v.toBool());
    }
    return v;
}
