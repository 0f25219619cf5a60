/*
 * A modal progress dialog for long jobs. The job calls step with the lines done and stops when it
 * returns false; the window first appears after the delay, and repaints at most every 100 ms.
 * Annulla, Esc and closing the window all set the cancelled flag without closing, leaving the job
 * to finish and destroy the window, which restores the cursor.
 */
#include "ui/ProgressWindow.h"

#include "db/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(const QString& caption, qint64 total, QWidget* parent, int delayMs)
    : QDialog(parent), m_total(total), m_delayMs(delayMs)
{
    setObjectName(QStringLiteral("fAvanzamento"));
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(caption);

    riga = new QLabel(Dialogs::progressText(0, total), this);
    riga->setObjectName(QStringLiteral("riga"));
    riga->setAccessibleName(QStringLiteral("Riga"));
    riga->setAccessibleDescription(
        QStringLiteral("La riga in lavorazione e il numero delle righe"));
    tempo = new QLabel(elapsedText(0), this);
    tempo->setObjectName(QStringLiteral("tempo"));
    tempo->setAccessibleName(QStringLiteral("Tempo trascorso"));
    tempo->setAccessibleDescription(QStringLiteral("Il tempo trascorso dall'inizio del lavoro"));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    // The bar counts in lines; a total beyond its range is scaled.
    barra->setRange(0, int(std::min<qint64>(std::max<qint64>(total, 1), 1000000)));
    barra->setValue(0);
    barra->setAccessibleName(QStringLiteral("Avanzamento"));
    barra->setAccessibleDescription(QStringLiteral("La parte del lavoro già fatta"));
    annulla = new QPushButton(Dialogs::buttonText(DialogButton::Cancel), this);
    annulla->setObjectName(QStringLiteral("annulla"));
    annulla->setAccessibleName(QStringLiteral("Annulla"));
    annulla->setAccessibleDescription(
        QStringLiteral("Interrompe il lavoro e annulla tutto quello che ha fatto"));
    annulla->setToolTip(annulla->accessibleDescription());
    connect(annulla, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        annulla->setEnabled(false);
        // The text then stays fixed, because update stops rewriting it once cancelled.
        riga->setText(riga->text() + QStringLiteral(" - interruzione in corso..."));
    });

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(annulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(riga);
    layout->addWidget(barra);
    layout->addWidget(tempo);
    layout->addLayout(pulsanti);
    setMinimumWidth(360);
    m_elapsed.start();
}

ProgressWindow::~ProgressWindow()
{
    // Pairs with the override set on first show.
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

QString ProgressWindow::elapsedText(qint64 ms)
{
    const qint64 s = ms / 1000;
    // For 125000 ms this gives "Tempo trascorso: 2:05".
    return QStringLiteral("Tempo trascorso: ") + QString::number(s / 60) + u':' +
           QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool ProgressWindow::step(qint64 n)
{
    const qint64 now = m_elapsed.elapsed();
    // Early calls and calls within 100 ms of the last repaint only report the cancel state.
    if (now < m_delayMs || (m_lastPaint >= 0 && now - m_lastPaint < 100))
        return !m_cancelled;
    m_lastPaint = now;
    update(n);
    if (!isVisible()) {
        show();
        // The program's wait cursor is on: the button must look pressable.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_cursor = true;
    }
    // Lets the window paint and the Annulla click be handled during the job.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void ProgressWindow::update(qint64 n)
{
    if (!m_cancelled)
        riga->setText(Dialogs::progressText(n, m_total));
    const qint64 range = barra->maximum();
    barra->setValue(int(m_total > range ? n * range / m_total : std::min(n, range)));
    tempo->setText(elapsedText(m_elapsed.elapsed()));
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window is the same as "Annulla".
    annulla->click();
    // The window stays open; the job ends it.
    event->ignore();
}

void ProgressWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        annulla->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
