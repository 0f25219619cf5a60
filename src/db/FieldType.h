#pragma once
// Column types as the local engine knows them (the Jet type words of the year files) and as the
// servers' columns map onto them.

#include <QString>

enum class FieldType {
    Short,    // 16-bit signed integer ("SHORT", "smallint")
    Long,     // 32-bit signed integer ("LONG", "integer", "int")
    Text,     // text of at most `size` characters ("TEXT(n)", "varchar(n)")
    Currency, // fixed point, four decimals ("CURRENCY", "money")
    Date,     // date and time ("DATETIME", "date")
    Bool,     // yes/no ("YESNO")
    Float,    // a server's number: kept as its exact decimal text
};

struct ColumnType {
    FieldType type = FieldType::Text;
    int size = 0; // characters, for Text
};

// The type of a column from the type word it was declared with ("TEXT(100)", "LONG", "money").
// Unknown words give Text of 255.
ColumnType columnTypeFromDeclaration(const QString& declaration);
QString fieldTypeName(FieldType t);
