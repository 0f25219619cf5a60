/*
 * Links a check box to one field through a FieldLink. refresh() reads the field into the checked
 * state, and nextCheckState() writes a click back as a value from the checked or unchecked list
 * and then reads the field again.
 */
#include "ui/DBCheckBox.h"

#include "ui/Application.h"
#include "ui/FieldLink.h"

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), m_link(new FieldLink(this))
{
    m_link->onRefresh = [this] { refresh(); };
    refresh();
}

void DBCheckBox::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}
DataSource* DBCheckBox::dataSource() const
{
    return m_link->dataSource();
}
void DBCheckBox::setDataField(const QString& name)
{
    m_link->setFieldName(name);
}
const QString& DBCheckBox::dataField() const
{
    return m_link->fieldName();
}
Field* DBCheckBox::field() const
{
    return m_link->field();
}

void DBCheckBox::setValueChecked(const QString& v)
{
    m_checked = v;
    refresh();
}

void DBCheckBox::setValueUnchecked(const QString& v)
{
    m_unchecked = v;
    refresh();
}

bool DBCheckBox::listed(const QString& list, const QString& text)
{
    for (const QString& v : list.split(u';'))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString DBCheckBox::firstOf(const QString& list)
{
    return list.section(u';', 0, 0);
}

void DBCheckBox::refresh()
{
    const Field* f = field();
    // A missing or null field shows unchecked. For example, with valueChecked "Si;True", a field
    // reading "true" shows checked.
    setChecked(f && !f->isNull() && listed(m_checked, f->asString()));
}

void DBCheckBox::nextCheckState()
{
    Application::guarded([this] {
        // When the record cannot enter editing the write is skipped, and the refresh after the
        // guard puts the box back to the field's state.
        if (!m_link->edit())
            return;
        Field* f = field();
        const bool toChecked = !isChecked();
        // A Bool field gets a real boolean; any other field gets the first entry of the list for
        // the new state.
        if (f->type() == FieldType::Bool)
            f->setValue(toChecked);
        else
            f->setValue(firstOf(toChecked ? m_checked : m_unchecked));
    });
    refresh();
}
