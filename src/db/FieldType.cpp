/*
 * Maps a column's declared type text to a FieldType and size, and names each FieldType in Italian
 * for the error messages of Field::convert and LocalConnection::checkValue.
 */
#include "db/FieldType.h"

#include <QRegularExpression>

ColumnType columnTypeFromDeclaration(const QString& declaration)
{
    const QString d = declaration.trimmed().toUpper();
    // A sized text type at the start of the upper-cased declaration keeps its size: "varchar(40)"
    // gives Text of 40.
    static const QRegularExpression sized(
        QStringLiteral("^(?:TEXT|VARCHAR|CHAR|NVARCHAR)\\s*\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sized.match(d);
    if (m.hasMatch())
        return {FieldType::Text, m.captured(1).toInt()};
    // The type word is whatever precedes the first parenthesis or space: "INTEGER NOT NULL" gives
    // "INTEGER", and "DECIMAL(10,2)" gives "DECIMAL", which matches no word and falls to Text of
    // 255.
    const QString word = d.section(u'(', 0, 0).section(u' ', 0, 0);
    if (word == "SHORT" || word == "SMALLINT")
        return {FieldType::Short, 0};
    if (word == "LONG" || word == "INTEGER" || word == "INT" || word == "COUNTER")
        return {FieldType::Long, 0};
    if (word == "CURRENCY" || word == "MONEY")
        return {FieldType::Currency, 0};
    if (word == "DATETIME" || word == "DATE")
        return {FieldType::Date, 0};
    if (word == "YESNO" || word == "BIT")
        return {FieldType::Bool, 0};
    if (word == "DOUBLE" || word == "FLOAT" || word == "REAL")
        return {FieldType::Float, 0};
    if (word == "TEXT" || word == "VARCHAR")
        return {FieldType::Text, 255};
    return {FieldType::Text, 255};
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Short:
        return QStringLiteral("intero a 16 bit");
    case FieldType::Long:
        return QStringLiteral("intero a 32 bit");
    case FieldType::Text:
        return QStringLiteral("testo");
    case FieldType::Currency:
        return QStringLiteral("valuta");
    case FieldType::Date:
        return QStringLiteral("data");
    case FieldType::Bool:
        return QStringLiteral("sì/no");
    case FieldType::Float:
        return QStringLiteral("numero");
    }
    return {};
}
