/*
 * Connects one control to a data source and forwards the source's signals to onRefresh, skipping
 * them while controls are disabled. It also registers the control as an updater, so the source's
 * updateRecord reaches onUpdate.
 */
#include "ui/FieldLink.h"

FieldLink::FieldLink(QObject* control) : QObject(control), m_control(control) {}

void FieldLink::setDataSource(DataSource* source)
{
    // Setting the same source again would connect its signals twice.
    if (m_source == source)
        return;
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        // The old source must forget this control's updater before the link moves.
        m_source->removeUpdater(m_control);
    }
    m_source = source;
    if (m_source) {
        connect(m_source, &DataSource::stateChanged, this, &FieldLink::sourceChanged);
        connect(m_source, &DataSource::layoutChanged, this, &FieldLink::sourceChanged);
        connect(m_source, &DataSource::dataChanged, this, &FieldLink::sourceData);
        connect(m_source, &QObject::destroyed, this, &FieldLink::refresh);
        m_source->addUpdater(m_control, [this] {
            if (onUpdate)
                onUpdate();
        });
    }
    refresh();
}

void FieldLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    refresh();
}

Field* FieldLink::field() const
{
    return m_source ? m_source->field(m_fieldName) : nullptr;
}

bool FieldLink::canModify() const
{
    return field() && m_source->canModify();
}

bool FieldLink::edit()
{
    return field() && m_source->edit();
}

void FieldLink::refresh()
{
    if (onRefresh)
        onRefresh();
}

void FieldLink::sourceChanged()
{
    if (m_source && m_source->controlsDisabled())
        return;
    refresh();
}

void FieldLink::sourceData(int fieldIndex)
{
    if (m_source && m_source->controlsDisabled())
        return;
    // A negative index stands for the whole record; a change to another field is ignored.
    if (fieldIndex >= 0) {
        const Field* f = field();
        if (f && f->index() != fieldIndex)
            return;
    }
    refresh();
}
