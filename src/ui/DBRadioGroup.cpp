/*
 * A group box of radio buttons bound through a FieldLink to one field. GroupButton hands every
 * click to choose, which writes the chosen item's value into the field when the link can start an
 * edit, then calls refresh. refresh finds the first item whose value equals the field's text, and
 * select checks that button alone and emits changed when the index differs. arrange rebuilds the
 * buttons whenever the items or the column count change.
 */
#include "ui/DBRadioGroup.h"

#include "ui/Application.h"
#include "ui/FieldLink.h"

#include <QGridLayout>
#include <QRadioButton>

namespace
{

// A radio button whose clicks go to its group, which decides whether the selection changes.
class GroupButton : public QRadioButton
{
public:
    GroupButton(const QString& text, DBRadioGroup* group, int index)
        : QRadioButton(text, group), m_group(group), m_index(index)
    {
        // Turning exclusivity off leaves every check state to select.
        setAutoExclusive(false);
    }

protected:
    // The click does not toggle the button itself; its checked state comes only from the field
    // through refresh.
    void nextCheckState() override { m_group->choose(m_index); }

private:
    DBRadioGroup* m_group;
    int m_index;
};

} // namespace

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_link(new FieldLink(this)), m_grid(new QGridLayout(this))
{
    m_link->onRefresh = [this] { refresh(); };
}

void DBRadioGroup::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}
DataSource* DBRadioGroup::dataSource() const
{
    return m_link->dataSource();
}
void DBRadioGroup::setDataField(const QString& name)
{
    m_link->setFieldName(name);
}
const QString& DBRadioGroup::dataField() const
{
    return m_link->fieldName();
}
Field* DBRadioGroup::field() const
{
    return m_link->field();
}

void DBRadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    arrange();
}

void DBRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    refresh();
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    arrange();
}

void DBRadioGroup::arrange()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // With 5 items in 2 columns, perColumn is 3: items 0 to 2 fill column 0, items 3 and 4 fill
    // rows 0 and 1 of column 1.
    const int perColumn = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new GroupButton(m_items[i], this, i);
        m_grid->addWidget(b, i % qMax(1, perColumn), i / qMax(1, perColumn));
        m_buttons.append(b);
    }
    // Resetting the index makes the following refresh emit changed when a value matches.
    m_index = -1;
    refresh();
}

void DBRadioGroup::setItemEnabled(int index, bool enabled)
{
    if (QRadioButton* b = button(index))
        b->setEnabled(enabled);
}

bool DBRadioGroup::isItemEnabled(int index) const
{
    const QRadioButton* b = button(index);
    return b && b->isEnabled();
}

QRadioButton* DBRadioGroup::button(int index) const
{
    return m_buttons.value(index);
}

QString DBRadioGroup::valueOf(int index) const
{
    // An index past the values list uses the item's text; past the items too, an empty string.
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

QString DBRadioGroup::value() const
{
    return m_index < 0 ? QString() : valueOf(m_index);
}

void DBRadioGroup::select(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    if (index == m_index)
        return;
    m_index = index;
    emit changed();
}

void DBRadioGroup::refresh()
{
    const Field* f = field();
    int index = -1;
    if (f && !f->isNull()) {
        const QString text = f->asString();
        // The first matching item is taken; a null field or a missing field selects none.
        for (int i = 0; i < m_items.size() && index < 0; ++i)
            if (valueOf(i) == text)
                index = i;
    }
    select(index);
}

void DBRadioGroup::choose(int index)
{
    bool written = false;
    Application::guarded([&] {
        // Clicking the selected item, or a record that cannot be edited, writes nothing.
        if (index == m_index || !m_link->edit())
            return;
        field()->setValue(valueOf(index));
        written = true;
    });
    // Refresh runs on every path, so a refused click is undone on screen and a stored value is
    // shown as selected.
    refresh();
    if (written)
        emit itemClicked(index);
}
