/*
 * Shows a field's text as the selected item and writes a chosen item back. refresh() selects the
 * matching item with m_showing raised, so its own index changes never reach choose(). choose()
 * writes through the FieldLink, reads the field again, and emits changed only after a successful
 * write. Keys, the wheel and the popup pass only while the link allows changes.
 */
#include "ui/DBComboBox.h"

#include "ui/Application.h"
#include "ui/FieldLink.h"

#include <QKeyEvent>
#include <QWheelEvent>

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    setEditable(false);
    m_link->onRefresh = [this] { refresh(); };
    // activated fires only on a user's choice, not on setCurrentIndex.
    connect(this, &QComboBox::activated, this, &DBComboBox::choose);
}

void DBComboBox::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}
DataSource* DBComboBox::dataSource() const
{
    return m_link->dataSource();
}
void DBComboBox::setDataField(const QString& name)
{
    m_link->setFieldName(name);
}
const QString& DBComboBox::dataField() const
{
    return m_link->fieldName();
}
Field* DBComboBox::field() const
{
    return m_link->field();
}

void DBComboBox::setItems(const QStringList& items)
{
    m_showing = true;
    clear();
    addItems(items);
    m_showing = false;
    refresh();
}

QStringList DBComboBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void DBComboBox::refresh()
{
    const Field* f = field();
    // A null field or text with no exact match gives index -1, an empty selection.
    const int index = f && !f->isNull() ? findText(f->asString(), Qt::MatchExactly) : -1;
    m_showing = true;
    setCurrentIndex(index);
    m_showing = false;
}

void DBComboBox::choose(int index)
{
    if (m_showing)
        return;
    bool written = false;
    Application::guarded([&] {
        // A negative index, or a record that cannot be edited, writes nothing; refresh still runs
        // afterwards and undoes the shown choice.
        if (index < 0 || !m_link->edit())
            return;
        field()->setValue(itemText(index));
        written = true;
    });
    refresh();
    if (written)
        Application::guarded([this] { emit changed(); });
}

void DBComboBox::showPopup()
{
    if (!m_link->canModify())
        return;
    QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent* e)
{
    if (onKeyDown) {
        bool handled = false;
        // A throwing onKeyDown swallows the key as well.
        if (!Application::guarded([&] { handled = onKeyDown(*e); }) || handled) {
            e->accept();
            return;
        }
    }
    // Focus and dialog keys always pass, even on a read-only record, so Tab, Esc and Return keep
    // working.
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QComboBox::keyPressEvent(e);
        return;
    default:
        if (m_link->canModify())
            QComboBox::keyPressEvent(e);
        else
            e->ignore();
    }
}

void DBComboBox::wheelEvent(QWheelEvent* e)
{
    if (m_link->canModify())
        QComboBox::wheelEvent(e);
    else
        e->ignore();
}
