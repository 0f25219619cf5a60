#pragma once
// The report preview window (modal): one page at a time with navigation and a page counter,
// zoom in/out and fit to width or to the whole page, text search with highlighting, the outline
// of the report's sections, printing (with page setup), PDF export (chosen file, or one click to
// a default name in the working folder, replacing it), and saving and opening prepared report
// files (".vrp").
//
// The window owns its copy of the prepared report. Errors of export, printing and report files
// are shown through the dialog service (db/Dialogs) and leave the shown report as it was.

#include "report/PreparedReport.h"

#include <QDialog>
#include <QPrinter>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class ReportPageView;

class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return m_report; }
    void setReport(PreparedReport report);

    // Navigation (pages counted from 0).
    int currentPage() const;
    int pageCount() const { return m_report.pageCount(); }
    void goToPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    // Zoom: 1 is the page's real size on the screen.
    double zoom() const;
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();

    // Finds the next text box containing `text` (ignoring case) after the current match,
    // wrapping round; shows its page and highlights the matches there. False when none.
    bool findNext(const QString& text);
    // Text boxes highlighted on the current page.
    QSet<int> highlightedTexts() const;

    // Writes the PDF with a progress indicator, replacing an existing file. False when it failed
    // (the error was shown) or was cancelled.
    bool exportPdf(const QString& fileName);
    // The one-click export's file: the report's title made a file name, in the working folder.
    QString defaultPdfPath() const;
    // Exports to defaultPdfPath(); returns it, or an empty text when the export did not complete.
    QString quickExportPdf();

    // Saves or opens a prepared report file; false (and the error shown) when it failed.
    bool saveReport(const QString& fileName);
    bool openReport(const QString& fileName);

    QTreeWidget* outline() const { return m_outline; }
    QPrinter& printer() { return m_printer; }
    // The last message of the status line (exports, searches).
    QString statusText() const;
    // Actions of the tool bar, by object name ("actPrint", "actExportPdf", ...).
    QAction* action(const QString& objectName) const;

private slots:
    void print();
    void exportPdfAs();
    void pageSetup();
    void saveAs();
    void open();
    void findFromBox();
    void outlineClicked(QTreeWidgetItem* item);
    void pageNumberEdited(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Fit { None, Width, Page };
    QAction* makeAction(const QString& name, const QString& text, const QKeySequence& key,
                        void (ReportPreview::*slot)(), int icon = -1);
    void buildOutline();
    void showPage(int page, double yMm = -1);
    void applyFit();
    void updateControls();
    void setStatus(const QString& text);
    void showError(const QString& text);
    bool runWithProgress(const QString& label,
                         const std::function<bool(const std::function<bool(int, int)>&)>& job);

    PreparedReport m_report;
    QPrinter m_printer;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTreeWidget* m_outline = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QLineEdit* m_findBox = nullptr;
    QLabel* m_status = nullptr;
    Fit m_fit = Fit::Width;
    QString m_findText;
    int m_findIndex = -1;
};
