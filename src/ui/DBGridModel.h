#pragma once
// The table model of a DBGrid: the rows of a data source's data set, read through
// DataSet::rowValue (the edit buffer for the row being edited), formatted for display.
// The row count is taken when the data set's layout changes, so that rows read while the data
// set holds back its controls never disagree with the view.

#include "db/DataSource.h"
#include "ui/DBGridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>

class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }

    // Explicit columns; with none, every field of the data set in order.
    void setColumns(const QList<DBGridColumn>& columns);
    const QList<DBGridColumn>& columns() const { return m_columns; }
    // The columns shown (the explicit ones, or one per field).
    const QList<DBGridColumn>& shownColumns() const { return m_shown; }
    void setColumn(int index, const DBGridColumn& column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a value of `field`'s type shows with `format` (the field's own when empty).
    static QString displayText(const QVariant& value, const Field& field, const QString& format);

    // Reads the layout again (rows, columns).
    void reload();
    // The values of the rows changed.
    void valuesChanged();

signals:
    // Emitted after every reload.
    void reloaded();

private:
    Field* fieldOf(int column) const;

    QPointer<DataSource> m_source;
    QList<DBGridColumn> m_columns;
    QList<DBGridColumn> m_shown;
    int m_rows = 0;
};
