/*
 * Shows a data set as a column of m_rowCount repeated panels. The current record uses the real
 * child widgets on m_panel, which is moved to that record's slot, and every other visible row is
 * painted as an image of those controls filled with that row's values. sync() is the only place
 * that sets the top row, the scroll bar and the panel position. Clicks, keys, the wheel and the
 * scroll bar only move the record through mover(), and the data source's signals, plus a queued
 * sync after scroll-bar actions, bring the view up to date.
 */
#include "ui/DBCtrlGrid.h"

#include "ui/Application.h"
#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBText.h"
#include "ui/PanelButton.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <qdrawutil.h>

DBCtrlGrid::DBCtrlGrid(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setAutoFillBackground(true);
    // The filter catches presses on the panel itself, so they emit clicked() without being handled
    // a second time as a slot press on the grid.
    m_panel->installEventFilter(this);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setAccessibleName(QStringLiteral("Scorrimento righe"));
    // Each step or page action of the scroll bar becomes a record move, and the bar's own position
    // is then overwritten by the queued sync.
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            mover([](DataSet& ds) { ds.next(); });
            break;
        case QAbstractSlider::SliderSingleStepSub:
            mover([](DataSet& ds) { ds.prior(); });
            break;
        case QAbstractSlider::SliderPageStepAdd:
            // A page step moves by one screen of rows; with 5 rows shown it moves 5 records.
            mover([this](DataSet& ds) { ds.moveBy(m_rowCount); });
            break;
        case QAbstractSlider::SliderPageStepSub:
            mover([this](DataSet& ds) { ds.moveBy(-m_rowCount); });
            break;
        default:
            break;
        }
        // The slider follows the data set, not the click.
        QMetaObject::invokeMethod(
            this, [this] { sync(); }, Qt::QueuedConnection);
    });
    // Dragging the thumb moves the record only as far as needed to keep it within the rows shown,
    // through scrollTo.
    connect(m_scroll, &QScrollBar::sliderMoved, this, [this](int v) { scrollTo(v); });
    setPanelSize(m_panelSize);
}

void DBCtrlGrid::setDataSource(DataSource* source)
{
    // The old source's connections are dropped, so only the current source drives sync.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataChanged, this, [this](int field) {
            // A negative field index means the whole record changed, so the layout is redone; a
            // change to one field only needs the copies repainted.
            if (field < 0)
                sync();
            else
                update();
        });
        connect(source, &DataSource::layoutChanged, this, [this] { sync(); });
        connect(source, &DataSource::stateChanged, this, [this] { sync(); });
    }
    sync();
}

void DBCtrlGrid::setRowCount(int n)
{
    // The grid always shows at least one row.
    m_rowCount = qMax(1, n);
    setPanelSize(m_panelSize);
}

void DBCtrlGrid::setPanelSize(const QSize& size)
{
    m_panelSize = size;
    const int sb = m_scroll->sizeHint().width();
    // The width is one panel plus the scroll bar, and the height is one panel per row. For
    // example, a 300x40 panel with 4 rows needs 300 plus the bar's width by 160.
    setMinimumSize(size.width() + sb, size.height() * m_rowCount);
    m_scroll->setGeometry(size.width(), 0, sb, size.height() * m_rowCount);
    m_panel->resize(size);
    sync();
}

QColor DBCtrlGrid::coloreAttivo()
{
    // The default gradient active-caption colour of the original's platform.
    return QColor(185, 209, 234);
}

DataSet* DBCtrlGrid::activeSet() const
{
    if (!m_source || !m_source->isActive())
        return nullptr;
    return m_source->dataSet();
}

int DBCtrlGrid::panelIndex() const
{
    const DataSet* ds = activeSet();
    if (!ds || ds->recNo() < 1)
        return 0;
    // The slot of the current record, or 0 when there is none. For example, recNo 7 with m_top 4
    // gives slot 2.
    return ds->recNo() - 1 - m_top;
}

QRect DBCtrlGrid::slotRect(int slot) const
{
    return QRect(QPoint(0, slot * m_panelSize.height()), m_panelSize);
}

void DBCtrlGrid::sync()
{
    // m_syncing stops re-entry while the scroll bar is being updated, and nothing syncs while the
    // source has its controls disabled.
    if (m_syncing || (m_source && m_source->controlsDisabled()))
        return;
    m_syncing = true;
    const DataSet* ds = activeSet();
    const int count = ds ? ds->recordCount() : 0;
    const int cur = ds ? ds->recNo() - 1 : -1;
    if (cur >= 0) {
        // The top row follows the current row. With 5 rows, top 0 and current index 7, the top
        // becomes 3, so index 7 sits in the last slot.
        if (cur < m_top)
            m_top = cur;
        else if (cur >= m_top + m_rowCount)
            m_top = cur - m_rowCount + 1;
    }
    // The top is then clamped so the last screen is full: with 10 records and 5 rows it is at most
    // 5. The current row is checked again after clamping.
    m_top = qBound(0, m_top, qMax(0, count - m_rowCount));
    if (cur >= 0 && cur < m_top)
        m_top = cur;
    m_scroll->setRange(0, qMax(0, count - m_rowCount));
    m_scroll->setPageStep(m_rowCount);
    m_scroll->setValue(m_top);
    m_scroll->setEnabled(count > m_rowCount);

    QPalette pal = m_panel->palette();
    // The live panel gets the active colour only while there is a current record.
    pal.setColor(QPalette::Window, cur >= 0 ? coloreAttivo() : palette().color(QPalette::Window));
    m_panel->setPalette(pal);
    // The panel moves to the current row's slot, or to slot 0 when there is no current record.
    m_panel->move(slotRect(qMax(0, cur - m_top)).topLeft());
    m_syncing = false;
    update();
}

void DBCtrlGrid::mover(const std::function<void(DataSet&)>& step)
{
    DataSet* ds = activeSet();
    if (!ds)
        return;
    // The step runs under guard, so a refused move shows its error; redrawing comes from the data
    // source's signals, not from here.
    Application::guarded([&] { step(*ds); });
}

void DBCtrlGrid::scrollTo(int value)
{
    DataSet* ds = activeSet();
    if (!ds)
        return;
    // The record moves only when it lies outside the rows starting at value. For example, with
    // value 10 and 5 rows, index 3 goes to setRecNo(11), index 10, and index 20 goes to
    // setRecNo(15), index 14.
    const int cur = ds->recNo() - 1;
    if (cur < value)
        mover([value](DataSet& d) { d.setRecNo(value + 1); });
    else if (cur >= value + m_rowCount)
        mover([this, value](DataSet& d) { d.setRecNo(value + m_rowCount); });
}

void DBCtrlGrid::clickSlot(int slot)
{
    DataSet* ds = activeSet();
    if (ds && ds->recNo() >= 1) {
        // The move is the distance from the current row to the clicked one. A click on an empty
        // slot or on the current row does not move, but still emits clicked.
        const int row = m_top + slot;
        const int distance = row - (ds->recNo() - 1);
        if (row < ds->recordCount() && distance != 0)
            mover([distance](DataSet& d) { d.moveBy(distance); });
    }
    emit clicked();
}

void DBCtrlGrid::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    // The slot comes from the y position, and qMax keeps a zero panel height from dividing by
    // zero. Presses to the right of the panels, over the scroll bar, are not slot clicks.
    const int slot = int(e->position().y()) / qMax(1, m_panelSize.height());
    if (e->position().x() < m_panelSize.width() && slot < m_rowCount)
        clickSlot(slot);
    QWidget::mousePressEvent(e);
}

bool DBCtrlGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_panel && e->type() == QEvent::MouseButtonPress) {
        setFocus(Qt::MouseFocusReason);
        emit clicked();
        return true; // not again as a press on the grid
    }
    return QWidget::eventFilter(watched, e);
}

void DBCtrlGrid::wheelEvent(QWheelEvent* e)
{
    // One notch is 120 units of angleDelta, and wheeling up (positive) moves back one record per
    // notch. Smaller deltas give 0 steps and are ignored.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        mover([steps](DataSet& ds) { ds.moveBy(-steps); });
    e->accept();
}

void DBCtrlGrid::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Down:
        mover([](DataSet& ds) { ds.next(); });
        break;
    case Qt::Key_Up:
        mover([](DataSet& ds) { ds.prior(); });
        break;
    case Qt::Key_PageDown:
        mover([this](DataSet& ds) { ds.moveBy(m_rowCount); });
        break;
    case Qt::Key_PageUp:
        mover([this](DataSet& ds) { ds.moveBy(-m_rowCount); });
        break;
    default:
        // Keys other than the four navigation keys go to QWidget, so they can propagate to the
        // parent.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------- painted copies

void DBCtrlGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const DataSet* ds = activeSet();
    const int count = ds ? ds->recordCount() : 0;
    const int cur = ds ? ds->recNo() - 1 : -1;
    for (int slot = 0; slot < m_rowCount; ++slot) {
        const int row = m_top + slot;
        const QRect r = slotRect(slot);
        // The current row's slot is left for the live panel to cover. Slots past the last record
        // stay blank but still get their frame.
        if (row < count && row != cur)
            paintCopy(p, r, row);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void DBCtrlGrid::paintCopy(QPainter& p, const QRect& slot, int row)
{
    p.save();
    p.setClipRect(slot);
    p.fillRect(slot, palette().color(QPalette::Window));
    // Only the panel's direct visible children are painted; group boxes recurse into their own
    // children in paintControl.
    for (QWidget* w : m_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(m_panel))
            paintControl(p, w, slot.topLeft(), row);
    p.restore();
}

namespace
{
QString rowText(DataSource* source, const QString& fieldName, int row)
{
    // The value is read straight from the data set by row and column index, without moving the
    // current record. An unknown field or a missing source gives empty text.
    Field* f = source ? source->field(fieldName) : nullptr;
    if (!f)
        return QString();
    return Field::displayText(f->dataSet()->rowValue(row, f->index()), f->type(),
                              f->displayFormat());
}
} // namespace

void DBCtrlGrid::paintControl(QPainter& p, QWidget* w, const QPoint& at, int row)
{
    // A child's geometry is relative to its parent, so it is offset by the slot's or the group
    // box's top-left corner. Widget types not matched below draw nothing.
    const QRect r = w->geometry().translated(at);
    p.setFont(w->font());
    const QPalette& pal = w->palette();
    if (auto* e = qobject_cast<DBEdit*>(w)) {
        p.fillRect(r, pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Text));
        p.drawText(r.adjusted(3, 0, -3, 0), int(e->alignment() | Qt::AlignVCenter),
                   rowText(e->dataSource(), e->dataField(), row));
    } else if (auto* t = qobject_cast<DBText*>(w)) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r, int(t->alignment()), rowText(t->dataSource(), t->dataField(), row));
    } else if (auto* c = qobject_cast<DBComboBox*>(w)) {
        p.fillRect(r, pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Text));
        // 18 pixels on the right are kept free for the drop-down arrow drawn next.
        p.drawText(r.adjusted(3, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   rowText(c->dataSource(), c->dataField(), row));
        QStyleOption arrow;
        arrow.initFrom(c);
        arrow.rect = QRect(r.right() - 16, r.top() + (r.height() - 8) / 2, 10, 8);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, c);
    } else if (auto* b = qobject_cast<DBCheckBox*>(w)) {
        const QString text = rowText(b->dataSource(), b->dataField(), row);
        bool checked = false;
        // This follows DBCheckBox's rule: any of the ";"-separated checked values, compared
        // ignoring case, with empty text never counting as checked.
        for (const QString& v : b->valueChecked().split(u';'))
            checked = checked || (!text.isEmpty() && v.compare(text, Qt::CaseInsensitive) == 0);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = r;
        opt.text = b->text();
        // Copies are always drawn enabled, whatever the state of the live box.
        opt.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        style()->drawControl(QStyle::CE_CheckBox, &opt, &p, b);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        p.setPen(pal.color(QPalette::Mid));
        // The frame starts 6 pixels down, so the title drawn at the top sits across its top line.
        p.drawRect(r.adjusted(0, 6, -1, -1));
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignTop | Qt::AlignLeft, g->title());
        for (QWidget* child : g->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(g))
                paintControl(p, child, r.topLeft(), row);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r, int(l->alignment()), l->text());
    } else if (auto* b = qobject_cast<PanelButton*>(w)) {
        // A panel button is drawn as a raised panel filled with the active colour, with its text
        // centred.
        p.fillRect(r, PanelButton::coloreAttivo());
        qDrawShadePanel(&p, r, pal, false, 1);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, b->text());
    }
}
