/*
 * Builds and runs the one window class that every lookup dialog uses, laid out from its Lookup's
 * entry. The search fields, navigator and grid all read the Lookup's list through one DataSource.
 * Typing restarts a zero-interval single-shot timer, and its timeout runs one search on the active
 * field's text, so a burst of keystrokes becomes one search. While the window is shown the Lookup
 * reads pages of kPageRows rows, and another page is fetched when the cursor or the scroll bar
 * reaches the end. creaLookupGui makes one window per Lookup and installs esegui as that Lookup's
 * showModal, which is the only route from a Lookup to its window.
 */
#include "editor/gui/TfLookup.h"

#include "db/DataSource.h"
#include "editor/Lookups.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace
{

// Rows read per page while a dialog is shown (the grid shows about twenty-five).
constexpr int kPageRows = 100;

// Turns typed letters to capitals as they are typed (the search fields' character case).
class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    // Every input is accepted after being upper-cased in place, so the field never refuses a
    // keystroke.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The tooltip is set only when a description is given, so an empty description leaves any tooltip
// the widget already has.
void describe(QWidget* w, const QString& name, const QString& description = QString())
{
    w->setAccessibleName(name);
    w->setAccessibleDescription(description);
    if (!description.isEmpty())
        w->setToolTip(description);
}

// Copies the Lookup's column description into the grid's column type field by field; no other
// DBGridColumn member is set here.
DBGridColumn gridColumn(const LookupColumn& c)
{
    DBGridColumn g;
    g.fieldName = c.field;
    g.title = c.title;
    g.width = c.width;
    g.alignment = c.alignment;
    g.titleAlignment = c.titleAlignment;
    return g;
}

} // namespace

// CustomizeWindowHint, together with only the title, system-menu and close hints, keeps the frame
// to those parts. The DataSource is a child of the window and reads the Lookup's list.
TfLookup::TfLookup(Lookup& lookup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_lookup(lookup), m_ds(new DataSource(QStringLiteral("DataSource1"), &lookup.list(), this))
{
    const LookupEntry& e = lookup.entry();
    // The object name is "f" followed by the entry's name without its first two characters.
    setObjectName(QStringLiteral("f") + e.name.mid(2));
    setWindowTitle(e.title);
    setModal(true);
    // The dialog is fixed at the entry's client size and cannot be resized.
    setFixedSize(e.clientSize);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(41);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(8, 6, 8, 6);

    // A field's position in m_fields is the index used as the Lookup's active field, so Edit4 is
    // created second to sit second (UEB, UEB118, chapter, article).
    if (e.kind == LookupKind::Peg) {
        Edit1 = addSearchField(QStringLiteral("Edit1"), QStringLiteral("UEB"), 65);
        Edit4 = addSearchField(QStringLiteral("Edit4"), QStringLiteral("UEB118"), 65);
        Edit2 = addSearchField(QStringLiteral("Edit2"), QStringLiteral("Capitolo"), 65);
        Edit3 = addSearchField(QStringLiteral("Edit3"), QStringLiteral("Articolo"), 65);
    } else {
        Edit1 = addSearchField(QStringLiteral("Edit1"), QStringLiteral("Cerca"), 180);
    }
    for (QLineEdit* f : m_fields)
        row->addWidget(f);

    DBNavigator1 = new DBNavigator(top);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({DBNavigator::Button::First, DBNavigator::Button::Prior,
                                     DBNavigator::Button::Next, DBNavigator::Button::Last});
    DBNavigator1->setHints(e.navigatorHints);
    const DBNavigator::Button moves[] = {DBNavigator::Button::First, DBNavigator::Button::Prior,
                                         DBNavigator::Button::Next, DBNavigator::Button::Last};
    // Hints pair with First, Prior, Next and Last in that order. With fewer than four hints the
    // remaining buttons get no name, and any hints beyond four are ignored.
    for (int i = 0; i < 4 && i < e.navigatorHints.size(); ++i)
        describe(DBNavigator1->button(moves[i]), e.navigatorHints[i], e.navigatorHints[i]);
    DBNavigator1->setDataSource(m_ds);
    row->addWidget(DBNavigator1);
    row->addStretch();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), top);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // OK is the default button, so Enter in a search field chooses. Annulla is not auto-default,
    // so it does not take Enter when it has focus.
    BitBtn1->setDefault(true);
    describe(BitBtn1, QStringLiteral("OK"), QStringLiteral("Sceglie la riga selezionata"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), top);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    describe(BitBtn2, QStringLiteral("Annulla"), QStringLiteral("Chiude senza scegliere"));
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TfLookup::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TfLookup::reject);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    describe(DBGrid1, QStringLiteral("Elenco"),
             QStringLiteral("Doppio click sulla riga da scegliere"));
    QList<DBGridColumn> columns;
    for (const LookupColumn& c : e.columns)
        columns << gridColumn(c);
    DBGrid1->setColumns(columns);
    DBGrid1->setDataSource(m_ds);
    connect(DBGrid1, &DBGrid::dblClick, this, &TfLookup::gridDblClick);
    connect(DBGrid1, &DBGrid::titleClicked, this, &TfLookup::titleClicked);
    // A click on a cell clears ClickTitolo, which makes a later double click choose again after a
    // title click.
    connect(DBGrid1, &DBGrid::cellClicked, this, [this](int) { ClickTitolo = false; });
    // Both scrolling and a record move ask whether another page is needed. The record signal is
    // queued, so the check runs after the current change notification has finished.
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfLookup::maybeFetchMore);
    connect(&lookup.list(), &DataSet::recordChanged, this, &TfLookup::maybeFetchMore,
            Qt::QueuedConnection);
    // When rows remain to be fetched, a click on Last fetches more (flag set) and moves to the
    // list's last record again.
    connect(DBNavigator1, &DBNavigator::clicked, this, [this](DBNavigator::Button b) {
        if (b == DBNavigator::Button::Last && m_lookup.canFetchMore()) {
            m_lookup.fetchMore(true);
            m_lookup.list().last();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(DBGrid1);

    // With an interval of zero the search runs at the next turn of the event loop. Each change
    // restarts the timer, so only the latest text is searched.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(0);
    connect(&m_searchTimer, &QTimer::timeout, this, &TfLookup::runSearch);
}

// Each field upper-cases its input, is watched by eventFilter for arrow keys and focus, and is
// appended to m_fields. The order of these calls therefore fixes each field's index.
QLineEdit* TfLookup::addSearchField(const QString& name, const QString& label, int width)
{
    auto* f = new QLineEdit(this);
    f->setObjectName(name);
    f->setFixedWidth(width);
    f->setValidator(new UpperCase(f));
    describe(f, label, QStringLiteral("Testo da cercare"));
    f->installEventFilter(this);
    connect(f, &QLineEdit::textChanged, this, &TfLookup::searchChanged);
    m_fields << f;
    return f;
}

void TfLookup::searchChanged()
{
    // showSequence sets m_quiet while it empties the fields, so those clears queue no search.
    if (!m_quiet)
        m_searchTimer.start();
}

void TfLookup::runSearch()
{
    // Only TfPeg-style entries search on the active field; the others always use field 0. An
    // active index out of range searches for empty text.
    const int active = m_lookup.entry().kind == LookupKind::Peg ? m_lookup.activeField() : 0;
    const QString text =
        active >= 0 && active < m_fields.size() ? m_fields[active]->text() : QString();
    // When the text has not changed, the search is run again explicitly instead of through
    // setSearchText.
    if (text != m_lookup.searchText())
        m_lookup.setSearchText(text);
    else
        m_lookup.search();
}

void TfLookup::fieldEntered(int index)
{
    // Focus coming back to the active field changes nothing. Entering another field makes it
    // active and empties the others, and those clears go through searchChanged, so a search on the
    // new field follows.
    if (m_lookup.activeField() == index)
        return;
    m_lookup.setActiveField(index);
    for (int i = 0; i < m_fields.size(); ++i)
        if (i != index)
            m_fields[i]->clear();
}

bool TfLookup::eventFilter(QObject* watched, QEvent* event)
{
    const int index = m_fields.indexOf(qobject_cast<QLineEdit*>(watched));
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        DataSet& list = m_lookup.list();
        // Up and Down are consumed and move the shared list's cursor, and with it the grid, only
        // while the list is open; otherwise the field gets them.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && list.isActive()) {
            key == Qt::Key_Up ? list.prior() : list.next();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && m_lookup.entry().kind == LookupKind::Peg) {
        fieldEntered(index);
    }
    return QDialog::eventFilter(watched, event);
}

void TfLookup::titleClicked(int column)
{
    if (m_lookup.entry().kind != LookupKind::Peg)
        return;
    ClickTitolo = true;
    // Every title click on TfPeg sets ClickTitolo, but only columns 0 and 1 sort. The previous
    // title's style is reset before the new one is highlighted, and OldColumn records which title
    // that is.
    if (column > 1)
        return;
    DBGrid1->setTitleStyle(OldColumn, QColor(), false);
    DBGrid1->setTitleStyle(column, QColor(128, 0, 0), true);
    OldColumn = column;
    m_lookup.setSort(column);
}

void TfLookup::gridDblClick()
{
    // On TfPeg, a double click that follows a title click does not choose a row.
    if (m_lookup.entry().kind == LookupKind::Peg && ClickTitolo)
        return;
    accept();
}

void TfLookup::maybeFetchMore()
{
    // The check runs only while the window is shown and while the Lookup reports more rows.
    if (!isVisible() || !m_lookup.canFetchMore())
        return;
    const DataSet& list = m_lookup.list();
    const QScrollBar* bar = DBGrid1->verticalScrollBar();
    // A page is fetched when the current record number reaches the record count, or when a scroll
    // bar that has a range is at its end.
    if (list.recNo() >= list.recordCount() ||
        (bar->maximum() > 0 && bar->value() == bar->maximum()))
        m_lookup.fetchMore();
}

void TfLookup::showSequence()
{
    // The order matters. The pending search is cancelled and the list closed first, the fields are
    // then cleared quietly, and the search text is reset directly, so no stale search runs on
    // open.
    m_searchTimer.stop();
    m_lookup.closeList();
    m_quiet = true;
    for (QLineEdit* f : m_fields)
        f->clear();
    m_quiet = false;
    m_lookup.setSearchText(QString());
    if (m_lookup.entry().kind == LookupKind::Peg) {
        m_lookup.setActiveField(0);
        ClickTitolo = false;
        // OldColumn is 1 so that titleClicked(0) clears the highlight on column 1 and highlights
        // column 0 with sort 0. Because titleClicked leaves ClickTitolo true, a double click
        // chooses only after a cell has been clicked.
        OldColumn = 1;
        m_lookup.prepareShow();
        titleClicked(0);
    } else {
        m_lookup.prepareShow();
    }
    // On TfPeg the FocusIn event goes through fieldEntered, which finds field 0 already active and
    // does nothing.
    Edit1->setFocus();
}

bool TfLookup::esegui()
{
    // The page size applies only while the dialog is shown. It is set back to 0 on every exit,
    // including when showing throws; that exception is rethrown.
    m_lookup.setPageSize(kPageRows);
    int result = QDialog::Rejected;
    try {
        showSequence();
        // The window is centred on the primary screen's available area before exec; with no screen
        // it keeps its position.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        result = exec();
    } catch (...) {
        m_lookup.setPageSize(0);
        throw;
    }
    m_lookup.setPageSize(0);
    return result == QDialog::Accepted;
}

void TfLookup::accept()
{
    done(QDialog::Accepted);
}

void TfLookup::done(int r)
{
    // Every close, whether by OK, Annulla, Escape or the close button, passes through here: the
    // pending search is stopped first.
    m_searchTimer.stop();
    // OK with no row chosen acts as Annulla: the caller must not write empty outputs.
    if (r == QDialog::Accepted && !m_lookup.choose())
        r = QDialog::Rejected;
    // The list is closed only after choose() has read the current row.
    m_lookup.closeList();
    QDialog::done(r);
}

void creaLookupGui(Lookups& lookups, QWidget* parent)
{
    for (Lookup* l : lookups.all()) {
        auto* dialog = new TfLookup(*l, parent);
        // Each Lookup's showModal runs its own window's esegui. The windows are children of
        // `parent`.
        l->showModal = [dialog](Lookup&) { return dialog->esegui(); };
    }
}
