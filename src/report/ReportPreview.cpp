/*
 * A modal dialog that owns a prepared report and shows it one page at a time through a
 * ReportPageView inside a scroll area, with an outline tree beside it and a status line below.
 * Toolbar actions, found again by object name, drive navigation, zoom, search, printing, PDF
 * export and saving or loading report files. showPage is the single path that changes page: it
 * clamps the page, reapplies search highlights and the fit mode, sets the scroll position and
 * refreshes the controls. Long jobs run through runWithProgress, and errors of the project's error
 * type become message boxes rather than propagating.
 */
#include "report/ReportPreview.h"

#include "db/Dialogs.h"
#include "db/Errors.h"
#include "report/ReportPageView.h"
#include "report/ReportPainter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;
constexpr double ZoomStep = 1.25;
const QString ReportFilter = QStringLiteral("Report Velbrano (*.vrp)");
const QString PdfFilter = QStringLiteral("Documento PDF (*.pdf)");
constexpr int PageRole = Qt::UserRole;
constexpr int YRole = Qt::UserRole + 1;
} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : QDialog(parent), m_printer(QPrinter::HighResolution)
{
    setModal(true);
    setObjectName(QStringLiteral("ReportPreview"));
    setSizeGripEnabled(true);
    m_printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setIconSize(QSize(20, 20));
    // Every toolbar action is created here so its tooltip shows the native shortcut text after its
    // label.
    auto add = [&](const QString& name, const QString& text, const QKeySequence& key,
                   void (ReportPreview::*slot)(), QStyle::StandardPixmap icon) {
        QAction* a = makeAction(name, text, key, slot, int(icon));
        toolbar->addAction(a);
        a->setToolTip(key.isEmpty() ? text
                                    : text + QStringLiteral(" (") +
                                          key.toString(QKeySequence::NativeText) + u')');
        return a;
    };
    add(QStringLiteral("actPrint"), QStringLiteral("Stampa..."), QKeySequence::Print,
        &ReportPreview::print, QStyle::SP_FileDialogDetailedView);
    add(QStringLiteral("actExportPdf"), QStringLiteral("Esporta PDF..."), QKeySequence(),
        &ReportPreview::exportPdfAs, QStyle::SP_DialogSaveButton);
    // No slot pointer is passed because quickExportPdf returns a path, so it does not match the
    // void member-function type; a lambda connects it instead.
    add(QStringLiteral("actQuickPdf"), QStringLiteral("PDF"), QKeySequence(), nullptr,
        QStyle::SP_DriveFDIcon);
    connect(action(QStringLiteral("actQuickPdf")), &QAction::triggered, this,
            [this] { quickExportPdf(); });
    add(QStringLiteral("actPageSetup"), QStringLiteral("Imposta pagina..."), QKeySequence(),
        &ReportPreview::pageSetup, QStyle::SP_FileDialogInfoView);
    toolbar->addSeparator();
    add(QStringLiteral("actOpen"), QStringLiteral("Apri..."), QKeySequence::Open,
        &ReportPreview::open, QStyle::SP_DialogOpenButton);
    add(QStringLiteral("actSave"), QStringLiteral("Salva..."), QKeySequence::Save,
        &ReportPreview::saveAs, QStyle::SP_DialogSaveButton);
    toolbar->addSeparator();
    add(QStringLiteral("actZoomIn"), QStringLiteral("Zoom +"), QKeySequence::ZoomIn,
        &ReportPreview::zoomIn, QStyle::SP_ArrowUp);
    add(QStringLiteral("actZoomOut"), QStringLiteral("Zoom -"), QKeySequence::ZoomOut,
        &ReportPreview::zoomOut, QStyle::SP_ArrowDown);
    add(QStringLiteral("actFitWidth"), QStringLiteral("Larghezza pagina"), QKeySequence(),
        &ReportPreview::fitWidth, QStyle::SP_ToolBarHorizontalExtensionButton);
    add(QStringLiteral("actFitPage"), QStringLiteral("Pagina intera"), QKeySequence(),
        &ReportPreview::fitPage, QStyle::SP_TitleBarMaxButton);
    toolbar->addSeparator();
    add(QStringLiteral("actFirst"), QStringLiteral("Prima"), QKeySequence(Qt::CTRL | Qt::Key_Home),
        &ReportPreview::firstPage, QStyle::SP_MediaSkipBackward);
    add(QStringLiteral("actPrior"), QStringLiteral("Precedente"), QKeySequence(Qt::Key_PageUp),
        &ReportPreview::priorPage, QStyle::SP_MediaSeekBackward);
    m_pageBox = new QSpinBox(toolbar);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    // Without keyboard tracking the spin box signals only when editing finishes, not at each digit
    // typed.
    m_pageBox->setKeyboardTracking(false);
    toolbar->addWidget(m_pageBox);
    m_pageCount = new QLabel(toolbar);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    toolbar->addWidget(m_pageCount);
    add(QStringLiteral("actNext"), QStringLiteral("Successiva"), QKeySequence(Qt::Key_PageDown),
        &ReportPreview::nextPage, QStyle::SP_MediaSeekForward);
    add(QStringLiteral("actLast"), QStringLiteral("Ultima"), QKeySequence(Qt::CTRL | Qt::Key_End),
        &ReportPreview::lastPage, QStyle::SP_MediaSkipForward);
    toolbar->addSeparator();
    m_findBox = new QLineEdit(toolbar);
    m_findBox->setObjectName(QStringLiteral("findBox"));
    m_findBox->setPlaceholderText(QStringLiteral("Trova"));
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setMaximumWidth(180);
    toolbar->addWidget(m_findBox);
    connect(m_findBox, &QLineEdit::returnPressed, this, &ReportPreview::findFromBox);
    add(QStringLiteral("actFind"), QStringLiteral("Trova"), QKeySequence::FindNext,
        &ReportPreview::findFromBox, QStyle::SP_FileDialogContentsView);
    // A hidden action on the dialog, so the Find shortcut moves the focus to the search box and
    // selects its text.
    QAction* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_findBox->setFocus();
        m_findBox->selectAll();
    });
    addAction(focusFind);
    QAction* outlineAction = add(QStringLiteral("actOutline"), QStringLiteral("Struttura"),
                                 QKeySequence(), nullptr, QStyle::SP_FileDialogListView);
    outlineAction->setCheckable(true);
    outlineAction->setChecked(true);
    toolbar->addSeparator();
    add(QStringLiteral("actClose"), QStringLiteral("Chiudi"), QKeySequence(Qt::Key_Escape), nullptr,
        QStyle::SP_DialogCloseButton);
    connect(action(QStringLiteral("actClose")), &QAction::triggered, this, &QDialog::accept);

    // These four buttons show their label beside the icon; the others stay icon-only.
    for (const char* name : {"actPrint", "actExportPdf", "actQuickPdf", "actClose"})
        if (auto* button =
                qobject_cast<QToolButton*>(toolbar->widgetForAction(action(QLatin1String(name)))))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    action(QStringLiteral("actQuickPdf"))
        ->setToolTip(QStringLiteral(
            "Esporta in PDF nella cartella di lavoro, sostituendo il file esistente"));

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->setColumnCount(2);
    m_outline->setHeaderLabels({QStringLiteral("Sezione"), QStringLiteral("Pagina")});
    m_outline->header()->setStretchLastSection(false);
    m_outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(m_outline, &QTreeWidget::itemClicked, this, &ReportPreview::outlineClicked);
    // The checkable Struttura action hides and shows the outline tree directly.
    connect(outlineAction, &QAction::toggled, m_outline, &QWidget::setVisible);

    // Created without a parent because setWidget reparents it into the scroll area, which then
    // owns it.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 900});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);

    // Connected after the toolbar is built; updateControls blocks this signal whenever it sets the
    // value itself.
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreview::pageNumberEdited);
    resize(1150, 760);
    // Done last, since setReport reaches every widget created above.
    setReport(std::move(report));
}

ReportPreview::~ReportPreview() = default;

QAction* ReportPreview::makeAction(const QString& name, const QString& text,
                                   const QKeySequence& key, void (ReportPreview::*slot)(), int icon)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    // A negative icon value leaves the action without an icon.
    if (icon >= 0)
        a->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    // With no slot the caller connects the action itself, as the quick PDF, outline and close
    // actions do.
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction* ReportPreview::action(const QString& objectName) const
{
    // Returns null when no action has that name, and every caller here passes one created in the
    // constructor.
    return findChild<QAction*>(objectName);
}

void ReportPreview::setReport(PreparedReport report)
{
    // The view keeps a pointer to this member, which lives as long as the dialog, so replacing the
    // report here also updates what the view draws.
    m_report = std::move(report);
    setWindowTitle(QStringLiteral("Anteprima di stampa - ") + m_report.title);
    // The search is reset so matches and the match index from the previous report do not carry
    // over.
    m_findText.clear();
    m_findIndex = -1;
    m_view->setReport(&m_report);
    buildOutline();
    showPage(0);
}

void ReportPreview::buildOutline()
{
    m_outline->clear();
    QTreeWidgetItem* parent = nullptr;
    for (const ReportOutlineEntry& e : m_report.outline) {
        QTreeWidgetItem* item;
        // An entry with level above 0 goes under the latest level-0 item, whatever its own level,
        // so the tree has at most two levels; one that comes before any level-0 entry is placed at
        // the top.
        if (e.level > 0 && parent)
            item = new QTreeWidgetItem(parent);
        else
            item = new QTreeWidgetItem(m_outline);
        if (e.level == 0)
            parent = item;
        item->setText(0, e.text);
        // Pages are stored 0-based but shown 1-based.
        item->setText(1, QString::number(e.page + 1));
        item->setTextAlignment(1, Qt::AlignRight);
        item->setData(0, PageRole, e.page);
        item->setData(0, YRole, e.y);
    }
    m_outline->expandAll();
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

void ReportPreview::showPage(int page, double yMm)
{
    const int n = pageCount();
    // With no pages the page is 0; otherwise 7 in a 5-page report becomes 4 and -1 becomes 0.
    page = n == 0 ? 0 : std::clamp(page, 0, n - 1);
    // setPage also clears the view's highlights, which are rebuilt just below.
    if (page != m_view->page() || yMm >= 0)
        m_view->setPage(page);
    // Matches of the current search stay highlighted on the page shown.
    QSet<int> marks;
    // The search runs over the whole report again at every page change, and only this page's
    // matches are marked.
    const QVector<PreparedReport::Match> matches = m_report.find(m_findText);
    for (const PreparedReport::Match& m : matches)
        if (m.page == page)
            marks.insert(m.text);
    const bool current =
        m_findIndex >= 0 && m_findIndex < matches.size() && matches[m_findIndex].page == page;
    m_view->setHighlighted(marks, current ? matches[m_findIndex].text : -1);
    // Pages can differ in size, so a fit mode is reapplied for each page shown.
    applyFit();
    if (yMm >= 0)
        m_scroll->verticalScrollBar()->setValue(m_view->toWidget(0, yMm).y() -
                                                ReportPageView::Margin);
    else
        m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

void ReportPreview::goToPage(int page)
{
    showPage(page);
}

void ReportPreview::firstPage()
{
    showPage(0);
}

void ReportPreview::priorPage()
{
    showPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    showPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    showPage(pageCount() - 1);
}

void ReportPreview::pageNumberEdited(int value)
{
    // Entering the page already shown does nothing, so the scroll position is not reset to the
    // top.
    if (value - 1 != currentPage())
        showPage(value - 1);
}

void ReportPreview::updateControls()
{
    const int n = pageCount();
    const int p = currentPage();
    {
        // The blocker keeps setValue from calling pageNumberEdited and so showPage again.
        const QSignalBlocker block(m_pageBox);
        // With no pages the range is 0 to 1, so the value of 1 set below stays valid.
        m_pageBox->setRange(n > 0 ? 1 : 0, std::max(1, n));
        m_pageBox->setValue(p + 1);
    }
    m_pageCount->setText(QStringLiteral(" di ") + QString::number(n) + u' ');
    action(QStringLiteral("actFirst"))->setEnabled(p > 0);
    action(QStringLiteral("actPrior"))->setEnabled(p > 0);
    action(QStringLiteral("actNext"))->setEnabled(p + 1 < n);
    action(QStringLiteral("actLast"))->setEnabled(p + 1 < n);
    action(QStringLiteral("actZoomIn"))->setEnabled(zoom() < MaxZoom);
    action(QStringLiteral("actZoomOut"))->setEnabled(zoom() > MinZoom);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    // A zoom chosen by hand ends any fit mode; applyFit sets the view's zoom directly so it does
    // not cancel the mode.
    m_fit = Fit::None;
    m_view->setZoom(std::clamp(zoom, MinZoom, MaxZoom));
    updateControls();
}

void ReportPreview::zoomIn()
{
    // Steps multiply, so from 1.0 the zooms go 1.25, 1.5625 and so on, clamped at 4.0.
    setZoom(zoom() * ZoomStep);
}

void ReportPreview::zoomOut()
{
    setZoom(zoom() / ZoomStep);
}

void ReportPreview::fitWidth()
{
    m_fit = Fit::Width;
    applyFit();
    updateControls();
}

void ReportPreview::fitPage()
{
    m_fit = Fit::Page;
    applyFit();
    updateControls();
}

void ReportPreview::applyFit()
{
    if (m_fit == Fit::None || pageCount() == 0)
        return;
    const ReportPage& p = m_report.pages[currentPage()];
    // Room is kept for the margins and for a vertical scrollbar, so the page still fits when one
    // appears.
    const QSize avail =
        m_scroll->viewport()->size() -
        QSize(2 * ReportPageView::Margin + m_scroll->verticalScrollBar()->sizeHint().width(),
              2 * ReportPageView::Margin);
    const double mmToPx = m_view->logicalDpiX() / 25.4;
    // For a 900 x 700 viewport, a 16-pixel scrollbar and 96 dpi, a 297 x 210 mm page gives 860 /
    // 1122.5 = 0.766 to fit the width and min(0.766, 676 / 793.7 = 0.852) = 0.766 to fit the whole
    // page.
    double z = avail.width() / (p.widthMm * mmToPx);
    if (m_fit == Fit::Page)
        z = std::min(z, avail.height() / (p.heightMm * mmToPx));
    m_view->setZoom(std::clamp(z, MinZoom, MaxZoom));
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Recomputed on each resize so a fit mode keeps following the window's size.
    applyFit();
}

bool ReportPreview::findNext(const QString& text)
{
    // Changing the text restarts the search from the current page; repeating it moves to the
    // following match.
    if (text != m_findText) {
        m_findText = text;
        m_findIndex = -1;
    }
    const QVector<PreparedReport::Match> matches = m_report.find(text);
    if (matches.isEmpty()) {
        m_findIndex = -1;
        m_view->setHighlighted({}, -1);
        // When no match is found the highlights are cleared, and the status is left empty for an
        // empty text.
        setStatus(text.isEmpty() ? QString() : QStringLiteral("Testo non trovato: ") + text);
        return false;
    }
    // With matches on pages 0, 2 and 5 and page 3 shown, the search starts at the match on page 5;
    // with none on or after the shown page it starts from the first.
    if (m_findIndex < 0) {
        // The first match on the current page or after it.
        m_findIndex = 0;
        for (int i = 0; i < matches.size(); ++i)
            if (matches[i].page >= currentPage()) {
                m_findIndex = i;
                break;
            }
    } else {
        // After the last match the search wraps round to the first.
        m_findIndex = (m_findIndex + 1) % int(matches.size());
    }
    const PreparedReport::Match m = matches[m_findIndex];
    const ReportText& t = m_report.pages[m.page].texts[m.text];
    showPage(m.page);
    const QPoint at = m_view->toWidget(t.rect.center().x(), t.rect.center().y());
    // Scrolls so the centre of the found text box is visible with 50 pixels of room sideways and
    // 80 above and below.
    m_scroll->ensureVisible(at.x(), at.y(), 50, 80);
    setStatus(QStringLiteral("Trovato %1 di %2").arg(m_findIndex + 1).arg(matches.size()));
    return true;
}

void ReportPreview::findFromBox()
{
    findNext(m_findBox->text());
}

QSet<int> ReportPreview::highlightedTexts() const
{
    return m_view->highlighted();
}

void ReportPreview::outlineClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    showPage(item->data(0, PageRole).toInt(), item->data(0, YRole).toDouble());
}

void ReportPreview::setStatus(const QString& text)
{
    m_status->setText(text);
}

QString ReportPreview::statusText() const
{
    return m_status->text();
}

void ReportPreview::showError(const QString& text)
{
    dialogs().messageDlg(text, MsgType::Error, DialogButton::OK);
}

bool ReportPreview::runWithProgress(
    const QString& label, const std::function<bool(const std::function<bool(int, int)>&)>& job)
{
    // The maximum starts at the page count and is reset from the job's own total, which for a
    // print range can be smaller; it is kept at least 1.
    QProgressDialog progress(label, QStringLiteral("Annulla"), 0, std::max(1, pageCount()), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // A minimum duration of 0 shows the dialog at once, and window modality blocks only this
    // dialog while the job runs.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const bool done = job([&progress](int doneCount, int total) {
        progress.setMaximum(std::max(1, total));
        progress.setValue(doneCount);
        // Returning false when Annulla was pressed is what stops the painting job.
        return !progress.wasCanceled();
    });
    // reset hides the dialog before the result is reported.
    progress.reset();
    return done;
}

bool ReportPreview::exportPdf(const QString& fileName)
{
    try {
        const bool done =
            runWithProgress(QStringLiteral("Esportazione PDF in corso..."), [&](const auto& step) {
                return ReportPainter::writePdf(m_report, fileName, step);
            });
        setStatus(done ? QStringLiteral("Esportato in ") + QDir::toNativeSeparators(fileName)
                       : QStringLiteral("Esportazione annullata"));
        return done;
    } catch (const VelbranoError& e) {
        showError(e.message());
        return false;
    }
}

QString ReportPreview::defaultPdfPath() const
{
    // Characters not allowed in file names on common systems, and control characters, become
    // underscores; simplified then trims and collapses whitespace, so a title "A/B: C" gives "A_B_
    // C.pdf".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = m_report.title;
    name.replace(unsafe, QStringLiteral("_"));
    name = name.simplified();
    // An empty name or one that would start with a dot gets "Report" in front, so ".x" becomes
    // "Report.x.pdf".
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("Report"));
    // The file goes in the process's current directory, replacing any file of that name.
    return QDir::current().absoluteFilePath(name + QStringLiteral(".pdf"));
}

QString ReportPreview::quickExportPdf()
{
    const QString file = defaultPdfPath();
    // Returns the path written, or an empty string when the export failed or was cancelled.
    return exportPdf(file) ? file : QString();
}

void ReportPreview::exportPdfAs()
{
    QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Esporta PDF"), defaultPdfPath(),
                                     PdfFilter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return;
    // The check ignores case, so a name ending in ".PDF" is kept as it is.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    exportPdf(file);
}

void ReportPreview::print()
{
    // With no pages there is nothing to print and no dialog is shown.
    if (pageCount() == 0)
        return;
    QPrintDialog dialog(&m_printer, this);
    // The dialog's range is limited to the report's pages, and enabling PrintPageRange lets the
    // user pick a part of them.
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        const bool done =
            runWithProgress(QStringLiteral("Stampa in corso..."), [&](const auto& step) {
                return ReportPainter::print(m_report, m_printer, step);
            });
        setStatus(done ? QStringLiteral("Stampa inviata") : QStringLiteral("Stampa annullata"));
    } catch (const VelbranoError& e) {
        showError(e.message());
    }
}

void ReportPreview::pageSetup()
{
    // The layout stays A4 landscape; printing scales it to the page chosen here.
    QPageSetupDialog dialog(&m_printer, this);
    dialog.exec();
}

bool ReportPreview::saveReport(const QString& fileName)
{
    try {
        m_report.save(fileName);
        setStatus(QStringLiteral("Salvato in ") + QDir::toNativeSeparators(fileName));
        return true;
    } catch (const VelbranoError& e) {
        showError(e.message());
        return false;
    }
}

bool ReportPreview::openReport(const QString& fileName)
{
    try {
        // The current report is replaced only after loading succeeds, so a failed load leaves the
        // shown report and its state unchanged.
        setReport(PreparedReport::load(fileName));
        setStatus(QStringLiteral("Aperto ") + QDir::toNativeSeparators(fileName));
        return true;
    } catch (const VelbranoError& e) {
        showError(e.message());
        return false;
    }
}

void ReportPreview::saveAs()
{
    QString initial = defaultPdfPath();
    // Removes the ".pdf" suffix so the report file is offered under the same base name, with
    // ".vrp".
    initial.chop(4);
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Salva report"),
                                                initial + QStringLiteral(".vrp"), ReportFilter);
    if (file.isEmpty())
        return;
    if (!file.endsWith(QStringLiteral(".vrp"), Qt::CaseInsensitive))
        file += QStringLiteral(".vrp");
    saveReport(file);
}

void ReportPreview::open()
{
    QString file;
    // The report is opened only when the file dialog returns true.
    if (dialogs().fileOpen(QStringLiteral("Apri report"), ReportFilter, QDir::currentPath(), file))
        openReport(file);
}
