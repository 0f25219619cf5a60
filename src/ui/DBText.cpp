/*
 * A plain-text label bound through a FieldLink, which calls refresh on each relevant source
 * change.
 */
#include "ui/DBText.h"

#include "ui/FieldLink.h"

DBText::DBText(QWidget* parent) : QLabel(parent), m_link(new FieldLink(this))
{
    m_link->onRefresh = [this] { refresh(); };
    setTextFormat(Qt::PlainText);
}

void DBText::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}
DataSource* DBText::dataSource() const
{
    return m_link->dataSource();
}
void DBText::setDataField(const QString& name)
{
    m_link->setFieldName(name);
}
const QString& DBText::dataField() const
{
    return m_link->fieldName();
}
Field* DBText::field() const
{
    return m_link->field();
}

void DBText::refresh()
{
    const Field* f = field();
    // With no field available the label is cleared.
    setText(f ? f->displayText() : QString());
}
