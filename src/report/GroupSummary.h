#pragma once
// Entry points of the group summary report for the main window and for batch use.
//
// `qReport` is the main window's line query (main/GroupLinesQuery), opened on the current group; it
// is opened here when closed and left open, on its record (the main window closes it after). Errors
// of the data set propagate (no report is shown); errors of printing, export and report files
// inside the preview are shown there.

#include <QString>

class DataSet;
class QWidget;

// Builds the report from the rows of `qReport` and shows it in the modal preview window.
void showGroupSummary(QWidget* parent, DataSet& qReport);

// Builds the report and writes it as a PDF file (replacing an existing one), without any window.
// Raises EInOutError when the file cannot be written.
void exportGroupSummaryPdf(DataSet& qReport, const QString& file);
