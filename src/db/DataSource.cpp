/*
 * Relays a data set's signals to the controls bound to it and reports Inactive when there is no
 * data set or the binding is disabled. Controls register write callbacks that updateRecord runs to
 * copy their values into the record, and edit puts the data set into edit only when modifying is
 * allowed.
 */
#include "db/DataSource.h"

DataSource::DataSource(QString name, DataSet* dataSet, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet* dataSet)
{
    // Binding the same data set again does nothing, so no refresh signals are emitted.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &DataSet::stateChanged, this, &DataSource::relayState);
        connect(m_dataSet, &DataSet::recordChanged, this, &DataSource::relayRecord);
        connect(m_dataSet, &DataSet::fieldChanged, this, &DataSource::relayField);
        connect(m_dataSet, &DataSet::layoutChanged, this, &DataSource::relayLayout);
        // When the data set is destroyed, the controls are told to redraw and to read the state
        // again.
        connect(m_dataSet, &QObject::destroyed, this, [this] {
            emit layoutChanged();
            relayState();
        });
    }
    emit layoutChanged();
    relayState();
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit layoutChanged();
    relayState();
}

DataSet::State DataSource::state() const
{
    if (!m_dataSet || !m_enabled)
        return DataSet::State::Inactive;
    return m_dataSet->state();
}

bool DataSource::isEditing() const
{
    const DataSet::State s = state();
    return s == DataSet::State::Edit || s == DataSet::State::Insert;
}

bool DataSource::controlsDisabled() const
{
    return m_dataSet && m_dataSet->controlsDisabled();
}

bool DataSource::canModify() const
{
    if (isEditing())
        return true;
    // Outside editing, a change is allowed only with auto-edit on, an active data set and no
    // read-only flag.
    return m_autoEdit && isActive() && !m_dataSet->readOnly();
}

bool DataSource::edit()
{
    if (isEditing())
        return true;
    if (!canModify())
        return false;
    // Reports whether editing really started: the data set's edit may start an insert instead, and
    // a throw from beforeEdit passes through.
    m_dataSet->edit();
    return isEditing();
}

Field* DataSource::field(const QString& name) const
{
    if (!isActive() || name.isEmpty())
        return nullptr;
    return m_dataSet->findField(name);
}

void DataSource::updateRecord()
{
    // A copy: a control's write may make another control register or leave.
    const QVector<Updater> updaters = m_updaters;
    for (const Updater& u : updaters)
        if (u.control)
            u.write();
}

void DataSource::addUpdater(QObject* control, std::function<void()> write)
{
    // Each control has at most one updater; registering again replaces the old one.
    removeUpdater(control);
    m_updaters.append({control, std::move(write)});
}

void DataSource::removeUpdater(QObject* control)
{
    // Also drops entries whose control pointer has become null.
    m_updaters.removeIf([control](const Updater& u) { return !u.control || u.control == control; });
}

void DataSource::relayState()
{
    emit stateChanged();
    if (onStateChange)
        onStateChange(*this);
}
