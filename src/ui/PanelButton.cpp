/*
 * A fixed 25×25 frame drawn as a button that never takes focus. Mouse press and release switch its
 * down state, which picks the fill colour and the bevel shadow.
 */
#include "ui/PanelButton.h"

#include "ui/Application.h"

#include <QMouseEvent>
#include <QPainter>

PanelButton::PanelButton(const QString& text, QWidget* parent) : QFrame(parent), m_text(text)
{
    setFixedSize(25, 25);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Panel);
    setLineWidth(1);
    // Sets the initial raised shadow.
    setDown(false);
}

// The default caption colours of the original's platform.
QColor PanelButton::coloreAttivo()
{
    return QColor(153, 180, 209);
}
QColor PanelButton::coloreInattivo()
{
    return QColor(191, 205, 219);
}

void PanelButton::setDown(bool down)
{
    m_down = down;
    setFrameShadow(down ? QFrame::Sunken : QFrame::Raised);
    update();
}

void PanelButton::raise()
{
    setDown(false);
}

void PanelButton::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), m_down ? coloreInattivo() : coloreAttivo());
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, m_text);
    p.end();
    // The frame is drawn after the fill so the bevel stays visible.
    QFrame::paintEvent(e);
}

void PanelButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        setDown(true);
    e->accept();
}

void PanelButton::mouseReleaseEvent(QMouseEvent* e)
{
    const bool was = m_down;
    setDown(false);
    // Emits clicked only for a left release inside the panel after a press; dragging out cancels.
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    e->accept();
}
