#pragma once
// The printed form of a table shown with a message (the proposal of a run, the list of
// payment-data problems): on every page the table's title, the message and the column titles;
// then one row band per row and the closing row (the total) in bold. Columns share the width of
// an A4 landscape page in proportion to their longest text; long texts wrap inside their cell.
//
// Needs a QGuiApplication (fonts are measured).

#include "db/Dialogs.h"
#include "report/PreparedReport.h"

#include <QString>

class QWidget;

namespace TableReport
{
// The report of `table` with `text` (the message; carriage returns break lines) above it.
PreparedReport build(const QString& text, const DialogTable& table);
// Opens the report preview (print, PDF) on that report, modally over `parent`.
void preview(const QString& text, const DialogTable& table, QWidget* parent);
} // namespace TableReport
