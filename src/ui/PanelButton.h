#pragma once
// A small push-button panel ("..." and "->" beside a field): painted in the active-caption colour
// with a raised bevel; pressing the mouse on it shows it lowered in the inactive-caption colour,
// releasing it shows it raised again. A release over the panel emits `clicked`. It never takes
// the focus, so the field being edited keeps it until the panel's action moves it.

#include <QFrame>

class PanelButton : public QFrame
{
    Q_OBJECT
public:
    explicit PanelButton(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isDown() const { return m_down; }
    // Back to the raised look (the click handler does it before acting).
    void raise();

    static QColor coloreAttivo();
    static QColor coloreInattivo();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void setDown(bool down);

    QString m_text;
    bool m_down = false;
};
