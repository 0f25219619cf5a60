/*
 * A read-only QTableView over a DBGridModel in which the data set, not the view, decides the
 * current row. Clicks and keys go through moveTo, which stores an edited record and calls
 * setRecNo, and syncCurrent then selects whatever row the data set ended on. Data source signals
 * arrive in layoutOf (full reload), recordOf (values changed) and stateOf, which only marks the
 * grid stale while the source's controls are disabled. Column widths are kept in the model's
 * column list: widthChanged records resizes and applyWidths puts them back after each reload, with
 * m_applying stopping the two from feeding each other.
 */
#include "ui/DBGrid.h"

#include "ui/Application.h"
#include "ui/DBGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DBGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this] { emit dblClick(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DBGrid::widthChanged);
    connect(m_model, &DBGridModel::reloaded, this, &DBGrid::applyWidths);
}

void DBGrid::setDataSource(DataSource* source)
{
    // Drops every connection from the old source to this grid before binding the new one.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &DataSource::layoutChanged, this, &DBGrid::layoutOf);
        connect(m_source, &DataSource::dataChanged, this, &DBGrid::recordOf);
        connect(m_source, &DataSource::stateChanged, this, &DBGrid::stateOf);
        // After destruction the QPointer reads null, so layoutOf reloads the model and syncCurrent
        // clears the selection.
        connect(m_source, &QObject::destroyed, this, &DBGrid::layoutOf);
    }
    m_model->setDataSource(source);
    syncCurrent();
}

DataSource* DBGrid::dataSource() const
{
    return m_source;
}

int DBGrid::addColumn(const QString& fieldName, const QString& title, int width,
                      Qt::Alignment alignment)
{
    QList<DBGridColumn> cols = m_model->columns();
    DBGridColumn c;
    c.fieldName = fieldName;
    c.title = title;
    c.width = width;
    c.alignment = alignment;
    cols.append(c);
    setColumns(cols);
    return int(cols.size()) - 1;
}

void DBGrid::setColumns(const QList<DBGridColumn>& columns)
{
    m_model->setColumns(columns);
    syncCurrent();
}

const QList<DBGridColumn>& DBGrid::columns() const
{
    return m_model->columns();
}

DBGridColumn DBGrid::column(int index) const
{
    // value() gives a default column for an index out of range; the live width replaces the stored
    // one only for a shown column.
    DBGridColumn c = m_model->shownColumns().value(index);
    if (index >= 0 && index < m_model->columnCount())
        c.width = columnWidth(index);
    return c;
}

void DBGrid::setColumn(int index, const DBGridColumn& column)
{
    m_model->setColumn(index, column);
    applyWidths();
}

void DBGrid::setTitleStyle(int index, const QColor& color, bool bold)
{
    if (index < 0 || index >= m_model->columns().size())
        return;
    DBGridColumn c = m_model->columns()[index];
    c.titleColor = color;
    c.titleBold = bold;
    m_model->setColumn(index, c);
}

void DBGrid::widthChanged(int section, int, int newSize)
{
    // Remember widths set by the user or the code, so that a re-read keeps them.
    if (m_applying || section < 0 || section >= m_model->columns().size())
        return;
    DBGridColumn c = m_model->columns()[section];
    if (c.width == newSize)
        return;
    c.width = newSize;
    m_applying = true;
    m_model->setColumn(section, c);
    m_applying = false;
}

void DBGrid::applyWidths()
{
    m_applying = true;
    const auto& shown = m_model->shownColumns();
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].width >= 0)
            setColumnWidth(i, shown[i].width);
    m_applying = false;
}

int DBGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DBGrid::fittingWidth(int column) const
{
    // The larger of content and header, so neither the cells nor the title are cut.
    return qMax(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
}

QString DBGrid::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column)).toString();
}

void DBGrid::syncCurrent()
{
    if (!selectionModel())
        return;
    const int row = m_source && m_source->isActive() ? m_source->dataSet()->currentRow() : -1;
    // No current record, or one outside the loaded rows (for example an empty data set), leaves
    // nothing selected.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex cur = currentIndex();
    // Keeps the current column when only the row changes.
    const int col = cur.isValid() ? cur.column() : 0;
    const QModelIndex target = m_model->index(row, qMax(0, col));
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
}

void DBGrid::layoutOf()
{
    m_stale = false;
    m_model->reload();
    syncCurrent();
}

void DBGrid::recordOf(int fieldIndex)
{
    // Changes missed while the grid was stale need a full reload, not just a repaint.
    if (m_stale) {
        layoutOf();
        return;
    }
    m_model->valuesChanged();
    // Only a whole-record change (index below 0, such as a move) can change the current row; a
    // single field change just repaints.
    if (fieldIndex < 0)
        syncCurrent();
}

void DBGrid::stateOf()
{
    if (m_source && m_source->controlsDisabled()) {
        m_stale = true;
        return;
    }
    recordOf(-1);
}

bool DBGrid::moveTo(int row)
{
    if (!m_source || !m_source->isActive())
        return false;
    DataSet* ds = m_source->dataSet();
    const bool moved = Application::guarded([&] {
        // A click on the current row does not store the record.
        if (row == ds->currentRow())
            return;
        m_source->updateRecord();
        // setRecNo counts from 1, so row 0 becomes record 1.
        ds->setRecNo(row + 1);
    });
    // Runs even after a refused move, so the selection goes back to the data set's row.
    syncCurrent();
    // True only if nothing failed and the data set is now on the asked row.
    return moved && ds->currentRow() == row;
}

void DBGrid::mousePressEvent(QMouseEvent* e)
{
    m_pressedRow = m_pressedColumn = -1;
    const QModelIndex index = indexAt(e->position().toPoint());
    // Other buttons on a cell are swallowed; presses off the cells go to the table view.
    if (e->button() != Qt::LeftButton || !index.isValid()) {
        if (!index.isValid())
            QTableView::mousePressEvent(e);
        return;
    }
    e->accept();
    // The cell is remembered only after a successful move, so only a release on that same cell
    // emits cellClicked.
    if (moveTo(index.row())) {
        m_pressedRow = index.row();
        m_pressedColumn = index.column();
    }
}

void DBGrid::mouseMoveEvent(QMouseEvent* e)
{
    // No selection by dragging: the data set decides the current row.
    e->accept();
}

void DBGrid::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    const QModelIndex index = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && index.isValid() && index.row() == m_pressedRow &&
        index.column() == m_pressedColumn)
        Application::guarded([&] { emit cellClicked(index.column()); });
    m_pressedRow = m_pressedColumn = -1;
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(e->position().toPoint());
    // A double click on the empty area still emits dblClick; a refused move on a cell suppresses
    // it.
    if (index.isValid() && !moveTo(index.row()))
        return;
    Application::guarded([this] { emit dblClick(); });
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    if (!m_source || !m_source->isActive()) {
        QTableView::keyPressEvent(e);
        return;
    }
    DataSet* ds = m_source->dataSet();
    const int rows = ds->recordCount();
    const int cur = ds->currentRow();
    // Visible rows minus one, at least 1: a 200-pixel viewport with 20-pixel rows gives 10 - 1 =
    // 9. qMax keeps rowHeight(0) from being a zero divisor when there are no rows.
    const int page = qMax(1, viewport()->height() / qMax(1, rowHeight(0)) - 1);
    int target;
    switch (e->key()) {
    case Qt::Key_Up:
        target = cur - 1;
        break;
    case Qt::Key_Down:
        target = cur + 1;
        break;
    case Qt::Key_PageUp:
        target = cur - page;
        break;
    case Qt::Key_PageDown:
        target = cur + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    default:
        QTableView::keyPressEvent(e);
        return;
    }
    e->accept();
    // Clamped into the data set: from row 3, Page Up with a page of 9 gives -6, so row 0. With no
    // records the key is taken and nothing moves.
    if (rows > 0)
        moveTo(qBound(0, target, rows - 1));
}
