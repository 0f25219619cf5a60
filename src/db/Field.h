#pragma once
// One field of a data set: its name, type and the value it holds in the data set's current
// record (the edit buffer while the data set is editing or inserting).
//
// Reading an empty field gives null; the typed readers give 0, empty text or false for it.
// Assigning needs the data set in edit or insert state; a value that does not convert or does not
// fit the field's type (a 16-bit field and 40000, a text longer than its size) raises
// EDatabaseError and leaves the field as it was.

#include "db/Currency.h"
#include "db/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class DataSet;

class Field
{
public:
    Field(DataSet* owner, int index, QString name, ColumnType type);

    const QString& name() const { return m_name; }
    FieldType type() const { return m_type.type; }
    int size() const { return m_type.size; }
    int index() const { return m_index; }
    DataSet* dataSet() const { return m_owner; }

    // True when the field is a column of the data set's update table (written on post).
    bool inBaseTable() const { return m_inBase; }
    void setInBaseTable(bool b) { m_inBase = b; }
    // The display format of grids and edits ("#,0.00" for amounts); empty for the plain text.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& f) { m_displayFormat = f; }

    // The value in the program's types: int, QString, Currency, QDateTime, bool, or the exact
    // decimal text of a server number (Float). Null when empty.
    QVariant value() const;
    bool isNull() const;
    // The plain text form: integers in decimal, amounts plain in the user's locale (1500, 12,5),
    // dates dd/mm/yyyy (with the time when it is not midnight), yes/no "True"/"False",
    // empty text for null.
    QString asString() const;
    // The text shown by grids and edits (the display format applied).
    QString displayText() const;
    // The same texts for any value of a type (grids show rows other than the current one).
    static QString plainText(const QVariant& v, FieldType type);
    static QString displayText(const QVariant& v, FieldType type, const QString& format);
    qint64 asInteger() const;
    Currency asCurrency() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    double asFloat() const;

    void setValue(const QVariant& v);
    // Sets the field from the text a user typed (locale forms); empty text clears it.
    void setAsString(const QString& text);
    void clear() { setValue(QVariant()); }

    // Converts any value to this field's type; raises EDatabaseError when it does not fit.
    QVariant convert(const QVariant& v) const;

private:
    DataSet* m_owner;
    int m_index;
    QString m_name;
    ColumnType m_type;
    bool m_inBase = false;
    QString m_displayFormat;
};
