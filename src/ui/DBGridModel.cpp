/*
 * A read-only Qt table model over the rows of a data source's data set. reload resets the model,
 * caching the row count and building the shown columns: the explicit ones, or one per field when
 * none are given. valuesChanged repaints every cell, or falls back to reload when the record count
 * has moved. data looks up each column's field by name on every call and formats the row's value
 * with the column's format, or the field's own when that is empty.
 */
#include "ui/DBGridModel.h"

#include "db/Currency.h"

#include <QFont>
#include <QLocale>

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DBGridModel::setDataSource(DataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    reload();
}

void DBGridModel::setColumns(const QList<DBGridColumn>& columns)
{
    m_columns = columns;
    reload();
}

void DBGridModel::setColumn(int index, const DBGridColumn& column)
{
    if (index < 0 || index >= m_columns.size())
        return;
    // Only a change of field needs a full reset; a new title, format or alignment on the same
    // field just repaints that column.
    const bool sameField = m_columns[index].fieldName == column.fieldName;
    m_columns[index] = column;
    if (!sameField) {
        reload();
        return;
    }
    // With explicit columns present, m_shown is a copy of m_columns, so the same index is valid in
    // both.
    m_shown[index] = column;
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (m_rows > 0)
        emit dataChanged(this->index(0, index), this->index(m_rows - 1, index));
}

void DBGridModel::reload()
{
    beginResetModel();
    // The count is cached here, so rowCount and data agree with what the view was last told even
    // if the data set grows meanwhile.
    m_rows = m_source && m_source->isActive() ? m_source->dataSet()->recordCount() : 0;
    m_shown = m_columns;
    // Columns are generated only when none are explicit and the source is open; a closed source
    // gives zero columns.
    if (m_shown.isEmpty() && m_source && m_source->isActive()) {
        DataSet* ds = m_source->dataSet();
        for (int i = 0; i < ds->fieldCount(); ++i) {
            DBGridColumn c;
            c.fieldName = ds->field(i).name();
            m_shown.append(c);
        }
    }
    endResetModel();
    emit reloaded();
}

void DBGridModel::valuesChanged()
{
    const int rows = m_source && m_source->isActive() ? m_source->dataSet()->recordCount() : 0;
    // dataChanged cannot add or remove rows, so a different record count needs a model reset.
    if (rows != m_rows) {
        reload();
        return;
    }
    // For 3 rows and 2 columns this signals the block from (0,0) to (2,1).
    if (m_rows > 0 && !m_shown.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_shown.size()) - 1));
}

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

Field* DBGridModel::fieldOf(int column) const
{
    if (!m_source || column < 0 || column >= m_shown.size())
        return nullptr;
    return m_source->field(m_shown[column].fieldName);
}

QString DBGridModel::displayText(const QVariant& value, const Field& field, const QString& format)
{
    return Field::displayText(value, field.type(),
                              format.isEmpty() ? field.displayFormat() : format);
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    Field* f = fieldOf(index.column());
    // A missing field or a row past the cached count gives an empty QVariant for every role.
    if (!f || index.row() >= m_rows)
        return QVariant();
    const DBGridColumn& c = m_shown[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(m_source->dataSet()->rowValue(index.row(), f->index()), *f,
                           c.displayFormat);
    case Qt::TextAlignmentRole: {
        // A column's own alignment wins, always vertically centred.
        if (c.alignment)
            return QVariant(int(c.alignment | Qt::AlignVCenter));
        // Without one, numeric and currency fields are right-aligned and all others left-aligned.
        switch (f->type()) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::Currency:
        case FieldType::Float:
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        default:
            return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        }
    }
    default:
        return QVariant();
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_shown.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DBGridColumn& c = m_shown[section];
    switch (role) {
    case Qt::DisplayRole:
        // An empty title falls back to the field name.
        return c.title.isEmpty() ? c.fieldName : c.title;
    case Qt::TextAlignmentRole:
        return QVariant(
            int((c.titleAlignment ? c.titleAlignment : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        return c.titleColor.isValid() ? QVariant(c.titleColor) : QVariant();
    case Qt::FontRole:
        if (c.titleBold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const
{
    // There is no ItemIsEditable, so the view cannot edit cells.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
