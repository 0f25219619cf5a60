/*
 * Builds the group summary once and then either shows it in the modal preview or writes it as a
 * PDF file.
 */
#include "report/GroupSummary.h"

#include "report/GroupSummaryReport.h"
#include "report/ReportPainter.h"
#include "report/ReportPreview.h"

#include <QApplication>
#include <QCursor>

void showGroupSummary(QWidget* parent, DataSet& qReport)
{
    PreparedReport report;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back even when build throws.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        report = GroupSummaryReport::build(qReport);
    }
    ReportPreview preview(std::move(report), parent);
    preview.exec();
}

void exportGroupSummaryPdf(DataSet& qReport, const QString& file)
{
    ReportPainter::writePdf(GroupSummaryReport::build(qReport), file);
}
