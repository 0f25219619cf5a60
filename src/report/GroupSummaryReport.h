#pragma once
// The group summary report (the main window's "Stampa"): every line of a group with its chapter,
// commitment, gross amount, withholdings, net amount, order number, creditor and description,
// grouped by budget code (`Intervento`), chapter (`Cap`) and chapter/article (`CapArt`) in the
// order of the rows, with the subtotals of each level (innermost first) and the general totals.
//
// Rows come from the line query `qReport` (main/GroupLinesQuery), opened on the group. Empty values
// count as 0 and as empty text. Amounts are summed as Currency and printed with two decimals and
// thousands separators in the user's locale. A group without lines gives the headers and zero
// totals. The data set is left open, on the record it was on.
//
// Needs a QGuiApplication (fonts are measured).

#include "report/BandEngine.h"
#include "report/PreparedReport.h"

#include <QString>

class DataSet;

class GroupSummaryReport
{
public:
    // Times New Roman of the layout; Liberation Serif has the same metrics.
    static inline const QString FontFamily = QStringLiteral("Liberation Serif");

    // Opens `qReport` when it is closed. Raises the data set's errors.
    static PreparedReport build(DataSet& qReport);

    static QString title(const QString& nomeGruppo, const QString& oggettoGruppo);
};
