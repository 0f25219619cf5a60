#pragma once
// The data-aware control grid: one panel per record, `rowCount` panels one under the other, each
// of `panelSize`. The controls of one record are placed on panel() and bound to the grid's data
// source; that live panel always stands in the slot of the current record and is painted in the
// active colour (the system's gradient active-caption colour). The other visible slots show
// painted copies of the panel with the values of their own records (labels, edits, texts, check
// boxes, lists and buttons as they stand on the live panel, hidden controls left out).
//
// The grid scrolls with the data set (the current record is always visible); its scroll bar, the
// wheel and the keys Up, Down, Page Up, Page Down move the current record. A click on a copy
// makes its record current (moving away from a record in editing posts it first, as every move
// does; a refused post keeps the record). Every press of the mouse on the grid or on the live
// panel's background emits `clicked` after any move (the original's OnClick).

#include "db/DataSource.h"

#include <QPointer>
#include <QWidget>

class QScrollBar;

class DBCtrlGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DBCtrlGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }

    void setRowCount(int n);
    int rowCount() const { return m_rowCount; }
    void setPanelSize(const QSize& size);
    QSize panelSize() const { return m_panelSize; }

    // The panel that holds the controls of the current record.
    QWidget* panel() const { return m_panel; }
    // The record shown in the first slot (0-based) and the slot of the current record.
    int topRow() const { return m_top; }
    int panelIndex() const;
    QRect slotRect(int slot) const;
    // The colour of the current record's panel.
    static QColor coloreAttivo();

    // What a press of the mouse on slot `slot` does: makes its record current, then `clicked`.
    void clickSlot(int slot);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    DataSet* activeSet() const;
    void sync();
    void scrollTo(int value);
    void mover(const std::function<void(DataSet&)>& step);
    void paintCopy(QPainter& p, const QRect& slot, int row);
    void paintControl(QPainter& p, QWidget* w, const QPoint& at, int row);

    QPointer<DataSource> m_source;
    QWidget* m_panel;
    QScrollBar* m_scroll;
    int m_rowCount = 2;
    QSize m_panelSize{920, 260};
    int m_top = 0;
    bool m_syncing = false;
};
