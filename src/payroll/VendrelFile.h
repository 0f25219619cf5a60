#pragma once
// The export file of the payroll program Vendrel, as the import reads it: a text file in the
// Windows ANSI code page (Windows-1252), one record per line, 21 fields separated by ";" with no
// quoting and no header line.
//
// Field n (1 to 20) is the text between the (n-1)-th and the n-th separator; the 21st is the text
// after the last separator, so a line with more than 21 fields still gives its last text to the
// 21st. A line with fewer fields leaves the missing ones empty, as an empty line leaves them all.
//
// Every field goes to one column of the local table VENDREL and is converted by that column's
// type, in the Italian forms the payroll program writes: integers in decimal ("-12"), amounts
// with the comma and optional thousands points ("1.234,56", "1234,56", "1500"), dates as
// dd/mm/yyyy. Texts are taken as they stand; an empty field is null. A point-decimal amount such
// as "1234.56" is refused, never read as 123456.

#include "db/FieldType.h"

#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <array>

namespace VendrelFile
{
constexpr int Campi = 21;
// The table's key ID is the record's line number in a 16-bit column.
constexpr int MaxRecord = 32767;

// The VENDREL columns that receive fields 1 to 21, in field order.
const QStringList& colonne();
using Campi21 = std::array<QStringView, Campi>;
// The 21 field texts of a line, as views into it; a missing field is an empty view.
Campi21 campi(QStringView riga);

// A field's text converted to a column type, in the form the year file stores it (integers, texts,
// amounts as ten-thousandths, dates as the text "yyyy-MM-dd hh:mm:ss"); a null QVariant for an
// empty text. When the text does
// not convert or does not fit the type, returns a null QVariant and sets `errore` to the reason
// in Italian (for example "\"1234.56\" non è un importo nella forma italiana (1.234,56 oppure
// 1234,56)"); `errore` is left empty on success.
QVariant converti(QStringView testo, ColumnType tipo, QString& errore);
} // namespace VendrelFile
