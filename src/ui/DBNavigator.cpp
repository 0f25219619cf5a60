/*
 * A toolbar of nine flat tool buttons, one per Button value, that drives a data source's data set.
 * Each click goes through Application::guarded to btnClick, which runs the beforeAction hook, then
 * act, then refresh, then emits clicked. act first asks the source to store pending control input
 * (updateRecord) for the moves, insert and post, and then calls the matching data set operation.
 * refresh derives each button's enabled state from the data set's bof, eof, read-only and editing
 * flags, and runs on the source's layout, data and destruction signals.
 */
#include "ui/DBNavigator.h"

#include "db/Dialogs.h"
#include "ui/Application.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace
{

// Both arrays are indexed by Button, so their order must follow the enum's.
const char* const kGlyphs[DBNavigator::ButtonCount] = {"|◀", "◀", "▶", "▶|", "+",
                                                       "−",  "▲", "✔", "✖"};

const char* const kHints[DBNavigator::ButtonCount] = {
    "Primo record",    "Record precedente",  "Record successivo",
    "Ultimo record",   "Inserisci record",   "Cancella record",
    "Modifica record", "Registra modifiche", "Annulla modifiche"};

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kGlyphs[i]));
        b->setToolTip(QString::fromUtf8(kHints[i]));
        // The buttons take no focus, so a click leaves the focus on the control being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        const Button which = Button(i);
        // The button is captured by value because the loop variable changes; guarded receives
        // whatever the click raises.
        connect(b, &QToolButton::clicked, this,
                [this, which] { Application::guarded([&] { btnClick(which); }); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    refresh();
}

void DBNavigator::setDataSource(DataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &DataSource::stateChanged, this, &DBNavigator::sourceChanged);
        connect(m_source, &DataSource::layoutChanged, this, &DBNavigator::refresh);
        connect(m_source, &DataSource::dataChanged, this, &DBNavigator::refresh);
        connect(m_source, &QObject::destroyed, this, &DBNavigator::refresh);
    }
    refresh();
}

void DBNavigator::setVisibleButtons(const QList<Button>& buttons)
{
    // Any button missing from the list is hidden.
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

bool DBNavigator::isButtonVisible(Button b) const
{
    // isHidden reports the button's own setting even while the navigator itself is not shown.
    return !button(b)->isHidden();
}

void DBNavigator::setHints(const QStringList& hints)
{
    for (int i = 0; i < ButtonCount && i < hints.size(); ++i)
        m_buttons[i]->setToolTip(hints[i]);
}

QString DBNavigator::hint(Button b) const
{
    return button(b)->toolTip();
}

void DBNavigator::setFlat(bool flat)
{
    for (QToolButton* b : m_buttons)
        b->setAutoRaise(flat);
}

bool DBNavigator::isButtonEnabled(Button b) const
{
    return button(b)->isEnabled();
}

void DBNavigator::sourceChanged()
{
    // While the source holds back its controls, the refresh is skipped and only marked as pending.
    if (m_source && m_source->controlsDisabled()) {
        m_stale = true;
        return;
    }
    refresh();
}

void DBNavigator::refresh()
{
    m_stale = false;
    const bool active = m_source && m_source->isActive();
    DataSet* ds = active ? m_source->dataSet() : nullptr;
    // ds is only dereferenced behind active, so a closed or missing source disables every button.
    const bool up = active && !ds->bof();
    const bool down = active && !ds->eof();
    const bool modify = active && !ds->readOnly();
    const bool editing = active && ds->isEditing();
    auto set = [this](Button b, bool on) { button(b)->setEnabled(on); };
    set(Button::First, up);
    set(Button::Prior, up);
    set(Button::Next, down);
    set(Button::Last, down);
    set(Button::Insert, modify);
    set(Button::Delete, modify && !ds->isEmpty());
    set(Button::Edit, modify && !editing);
    set(Button::Post, modify && editing);
    set(Button::Cancel, modify && editing);
}

void DBNavigator::btnClick(Button b)
{
    // With no open data set, neither the hook nor the action runs; only refresh and clicked.
    if (m_source && m_source->isActive()) {
        if (beforeAction)
            beforeAction(b);
        // On an error the buttons are refreshed to the data set's current state and the error goes
        // on, so clicked is not emitted.
        try {
            act(*m_source->dataSet(), b);
        } catch (...) {
            refresh();
            throw;
        }
    }
    refresh();
    emit clicked(b);
}

void DBNavigator::act(DataSet& ds, Button b)
{
    // Edit, Cancel and Delete do not store typed text first.
    switch (b) {
    case Button::First:
    case Button::Prior:
    case Button::Next:
    case Button::Last:
    case Button::Insert:
    case Button::Post:
        m_source->updateRecord();
        break;
    default:
        break;
    }
    switch (b) {
    case Button::First:
        ds.first();
        break;
    case Button::Prior:
        ds.prior();
        break;
    case Button::Next:
        ds.next();
        break;
    case Button::Last:
        ds.last();
        break;
    case Button::Insert:
        ds.insert();
        break;
    case Button::Edit:
        ds.edit();
        break;
    case Button::Post:
        ds.post();
        break;
    case Button::Cancel:
        ds.cancel();
        break;
    case Button::Delete:
        // With confirmation off the record is deleted at once; otherwise only an OK answer deletes
        // it.
        if (!m_confirmDelete ||
            dialogs().messageDlg(QStringLiteral("Elimino il record?"), MsgType::Confirmation,
                                 DialogButton::OK | DialogButton::Cancel) == DialogResult::OK)
            ds.deleteRecord();
        break;
    }
}
