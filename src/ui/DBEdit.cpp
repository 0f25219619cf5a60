/*
 * Binds a QLineEdit to one field through a FieldLink, whose refresh and update callbacks call
 * refresh() and updateRecord(). Text put in from the field is set under m_showing, so
 * textWasChanged only emits changed for it. Typed text first asks the link to start an edit, then
 * goes through writeTyped, where a VelbranoError leaves it pending. m_writing makes refresh() do
 * nothing while the field is being written, so the data source's echo of that write cannot replace
 * what the user is typing. Focus entry refreshes unless text is pending; exit writes the pending
 * text, and a failure sends the focus back.
 */
#include "ui/DBEdit.h"

#include "db/Errors.h"
#include "ui/Application.h"
#include "ui/FieldLink.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace
{

// Turns typed letters to upper or lower case as they are typed.
class CaseValidator : public QValidator
{
public:
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString& input, int&) const override
    {
        // Rewrites the input in place and always accepts it, so no text is ever refused, only
        // case-folded: with upper set, a typed or pasted "ab" becomes "AB".
        input = m_upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool m_upper;
};

// A focus loss to another window or to a popup is not treated as leaving the edit, so pending text
// is not written then.
bool isWindowSwitch(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    m_link->onRefresh = [this] { refresh(); };
    m_link->onUpdate = [this] { updateRecord(); };
    connect(this, &QLineEdit::textChanged, this, &DBEdit::textWasChanged);
    refresh();
}

void DBEdit::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}
DataSource* DBEdit::dataSource() const
{
    return m_link->dataSource();
}
void DBEdit::setDataField(const QString& name)
{
    m_link->setFieldName(name);
}
const QString& DBEdit::dataField() const
{
    return m_link->fieldName();
}
Field* DBEdit::field() const
{
    return m_link->field();
}

void DBEdit::setDataReadOnly(bool on)
{
    m_dataReadOnly = on;
    refresh();
}

void DBEdit::setCharCase(CharCase c)
{
    m_charCase = c;
    // Drops whatever validator the edit holds; Normal leaves it with none.
    delete validator();
    if (c != CharCase::Normal)
        setValidator(new CaseValidator(c == CharCase::Upper, this));
}

void DBEdit::showText(const QString& text)
{
    // Skipping equal text keeps setText from resetting the cursor and selection when the value has
    // not changed.
    if (text != this->text())
        setText(text);
}

void DBEdit::refresh()
{
    // The data source's refresh caused by our own field write is ignored, or it would overwrite
    // the typed text with the converted value.
    if (m_writing)
        return;
    m_pending = false;
    Field* f = field();
    const bool modifiable = f && m_link->canModify() && !m_dataReadOnly;
    m_showing = true;
    setReadOnly(!modifiable);
    // 32767 is QLineEdit's default maximum, used when the field is not text or has no size.
    setMaxLength(f && f->type() == FieldType::Text && f->size() > 0 ? f->size() : 32767);
    if (!f)
        showText(QString());
    else
        showText(m_entered && modifiable ? f->asString() : f->displayText());
    m_showing = false;
}

void DBEdit::textWasChanged(const QString& text)
{
    if (m_showing) {
        emit changed();
        return;
    }
    // Typed (or pasted) by the user. Starting an edit (an auto-editing source) must not show the
    // field's old value over the text being typed.
    bool editing = false;
    const bool ok = Application::guarded([&] {
        m_writing = true;
        // The flag is reset before rethrowing, or every later refresh would be skipped.
        try {
            editing = m_link->edit();
        } catch (...) {
            m_writing = false;
            throw;
        }
        m_writing = false;
        if (editing)
            writeTyped(text, false);
    });
    // If the guarded call failed or no edit could start, refresh() throws the typed text away and
    // puts the field's value back.
    if (!ok || !editing) {
        refresh();
        return;
    }
    Application::guarded([this] { emit changed(); });
}

void DBEdit::writeTyped(const QString& text, bool raise)
{
    Field* f = field();
    if (!f)
        return;
    m_writing = true;
    try {
        f->setAsString(text);
        m_writing = false;
        m_pending = false;
    } catch (const VelbranoError&) {
        m_writing = false;
        m_pending = true;
        if (raise)
            throw;
    } catch (...) {
        m_writing = false;
        throw;
    }
}

void DBEdit::updateRecord()
{
    if (!m_pending)
        return;
    // A pending text with nowhere to go is dropped by refresh() rather than written.
    if (!field() || !m_link->dataSource() || !m_link->dataSource()->isEditing()) {
        refresh();
        return;
    }
    writeTyped(text(), true);
}

void DBEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!m_entered)
        doEnter();
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (m_entered && !isWindowSwitch(e->reason()))
        doExit();
}

void DBEdit::doEnter()
{
    m_entered = true;
    // A pending text is kept, for example one left after a failed exit, so the user can go on
    // correcting it.
    if (!m_pending)
        refresh();
    emit entered();
}

bool DBEdit::doExit()
{
    if (!Application::guarded([this] { updateRecord(); })) {
        // The text stays for the user to correct: the focus goes back into the edit.
        selectAll();
        // Deferred to the event loop so the focus change still in progress does not undo it.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return false;
    }
    // m_entered is cleared before refresh() so that the display text is shown.
    m_entered = false;
    refresh();
    emit exited();
    return true;
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    if (onKeyDown) {
        bool handled = false;
        // A handler that fails also swallows the key.
        if (!Application::guarded([&] { handled = onKeyDown(*e); }) || handled) {
            e->accept();
            return;
        }
    }
    if (e->key() == Qt::Key_Escape && m_pending) {
        refresh();
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
