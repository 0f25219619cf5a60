#pragma once
// The progress window of long work done line by line: "Riga N di M", a bar, the elapsed time and
// an "Annulla" button. Modal over the whole program; it appears only when the work has lasted
// more than the delay (half a second), and it is repainted at most ten times a second, so
// short work never shows it and long work is not slowed by it.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressWindow : public QDialog
{
    Q_OBJECT
public:
    ProgressWindow(const QString& caption, qint64 total, QWidget* parent = nullptr,
                   int delayMs = 500);
    ~ProgressWindow() override;

    // Line `n` (from 1) is starting. False once "Annulla" was pressed.
    bool step(qint64 n);
    bool cancelled() const { return m_cancelled; }
    // "Tempo trascorso: m:ss".
    static QString elapsedText(qint64 ms);

    QLabel* riga;
    QLabel* tempo;
    QProgressBar* barra;
    QPushButton* annulla;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void update(qint64 n);

    qint64 m_total;
    int m_delayMs;
    QElapsedTimer m_elapsed;
    qint64 m_lastPaint = -1;
    bool m_cancelled = false;
    bool m_cursor = false;
};
