#pragma once
// The data-aware grid: the rows of a data source in a read-only table with whole-row selection.
// The selected row follows the data set's current record; a click on a row (or the arrow,
// page, home and end keys) moves the data set there through DataSet::setRecNo, which first
// stores a record being edited; when that store is refused (EAbort, or an error, which is
// shown) the grid stays on the old row.
//
// Columns name a field, a title, a width, the alignment and a display format ("#,0.00" for
// amounts, dates dd/mm/yyyy); without columns every field is shown. Widths survive the data
// set's re-reads, including widths the user dragged.
//
// Signals: titleClicked(column) for a click on a title, cellClicked(column) for a click on a
// cell, dblClick() for a double click on a cell or a title (the original's OnDblClick fires
// for both).

#include "db/DataSource.h"
#include "ui/DBGridColumn.h"

#include <QPointer>
#include <QTableView>

class DBGridModel;

class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;

    // Adds a column and returns its index.
    int addColumn(const QString& fieldName, const QString& title = QString(), int width = -1,
                  Qt::Alignment alignment = {});
    void setColumns(const QList<DBGridColumn>& columns);
    const QList<DBGridColumn>& columns() const;
    // The column as set, with its current width.
    DBGridColumn column(int index) const;
    void setColumn(int index, const DBGridColumn& column);
    // The title's colour and boldness (a highlighted title); an invalid colour for the default.
    void setTitleStyle(int index, const QColor& color, bool bold);

    // The row shown as current (0-based), -1 for none.
    int currentRow() const;
    // The text shown in a cell.
    QString cellText(int row, int column) const;
    // The narrowest width that shows the column's title and the text of every loaded row whole.
    int fittingWidth(int column) const;

    // Moves the data set to `row` (0-based) as a click does; false when the move was refused.
    bool moveTo(int row);

signals:
    void titleClicked(int column);
    void cellClicked(int column);
    void dblClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutOf();
    void recordOf(int fieldIndex);
    void stateOf();
    void applyWidths();
    void syncCurrent();
    void widthChanged(int section, int oldSize, int newSize);

    DBGridModel* m_model;
    QPointer<DataSource> m_source;
    bool m_stale = false;
    bool m_applying = false;
    int m_pressedRow = -1;
    int m_pressedColumn = -1;
};
