/*
 * Shows the personnel update window and the progress of its run. TfPelmar builds the progressive
 * field with its arrows and the two buttons. Elabora hooks a wait cursor and a PelmarProgress onto
 * PelmarUpdate's attesa and progress callbacks, runs the update for the year from m_anno and the
 * typed progressive, then unhooks both. PelmarProgress stays silent for its delay, then opens a
 * window-modal progress dialog and repaints it at most every 40 ms, except on a step's last line.
 */
#include "payroll/gui/TfPelmar.h"

#include "ui/Application.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- progress

PelmarProgress::PelmarProgress(QWidget* parent, int delayMs) : m_parent(parent), m_delayMs(delayMs)
{
    m_clock.start();
}

PelmarProgress::~PelmarProgress()
{
    delete m_dialog;
}

QString PelmarProgress::labelText(const PelmarUpdate::Step& step, int stepNo, int stepCount,
                                  int done, int total)
{
    QString name = step.category;
    if (!step.side.isEmpty())
        name += QStringLiteral(" (") + step.side + u')';
    return QStringLiteral("Passo %1 di %2: %3\nRiga %4 di %5")
        .arg(stepNo)
        .arg(stepCount)
        .arg(name)
        .arg(done)
        .arg(total);
}

void PelmarProgress::update(const PelmarUpdate::Step& step, int stepNo, int stepCount, int done,
                            int total)
{
    // Example with a 500 ms delay: a call at 480 ms shows nothing, one at 520 ms opens the window,
    // one at 540 ms with lines left is skipped, and one at 545 ms for the last line is painted.
    const qint64 now = m_clock.elapsed();
    if (now < m_delayMs)
        return;
    // A repaint every few hundredths of a second is enough for the eye, and the last line of a
    // step is always shown.
    if (m_dialog && done < total && now - m_lastPaint < 40)
        return;
    m_lastPaint = now;
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setWindowTitle(QStringLiteral("fPelmar"));
        m_dialog->setCancelButton(nullptr); // lines already saved stay saved: nothing to undo
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setAccessibleName(QStringLiteral("Avanzamento dell'aggiornamento"));
        m_dialog->setMinimumWidth(320);
        m_dialog->show();
    }
    m_dialog->setLabelText(labelText(step, stepNo, stepCount, done, total));
    // At least 1, so a step of zero lines still has a determinate bar rather than the dialog's
    // busy indicator.
    m_dialog->setMaximum(std::max(1, total));
    m_dialog->setValue(done); // window-modal: paints and takes pending events
}

// ---------------------------------------------------------------- window

TfPelmar::TfPelmar(LocalConnection& acAccess, Session& acPel, std::function<QString()> anno,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_update(acAccess, acPel), m_anno(std::move(anno))
{
    setObjectName(QStringLiteral("fPelmar"));
    setWindowTitle(QStringLiteral("fPelmar"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Progressivo"), this);
    // Starts at 10, the first progressive in the field's description.
    Edit1 = new QLineEdit(QStringLiteral("10"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Progressivo"));
    Edit1->setAccessibleDescription(
        QStringLiteral("Numero progressivo dell'elaborazione paghe (10 gennaio, 20 febbraio, ... "
                       "120 dicembre)"));
    Edit1->setFixedWidth(64);
    Label1->setBuddy(Edit1);

    UpDown1Up = new QToolButton(this);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Up->setAccessibleName(QStringLiteral("Progressivo successivo"));
    UpDown1Up->setAccessibleDescription(QStringLiteral("Aumenta il progressivo di 10"));
    UpDown1Down = new QToolButton(this);
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setAccessibleName(QStringLiteral("Progressivo precedente"));
    UpDown1Down->setAccessibleDescription(QStringLiteral("Diminuisce il progressivo di 10"));
    for (QToolButton* b : {UpDown1Up, UpDown1Down}) {
        b->setFixedSize(17, 11);
        // A held arrow repeats, and having no focus it leaves the focus on the field whose text it
        // changes.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }

    BitBtn1 = new QPushButton(QStringLiteral("Elabora"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Avvia l'elaborazione"));
    BitBtn1->setAccessibleName(QStringLiteral("Elabora"));
    BitBtn1->setAccessibleDescription(QStringLiteral("Avvia l'elaborazione"));
    // No button is auto-default, so Enter in the field presses none of them.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("&Chiudi"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAccessibleName(QStringLiteral("Chiudi"));
    BitBtn2->setAutoDefault(false);

    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(UpDown1Up);
    arrows->addWidget(UpDown1Down);
    auto* field = new QHBoxLayout;
    field->setSpacing(1);
    field->addWidget(Edit1);
    field->addLayout(arrows);
    field->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(field);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(260, 120);

    connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1Click(10); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1Click(-10); });
    // Elabora runs through Application::guarded; the arrows and Chiudi are connected directly.
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { Application::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

int TfPelmar::ShowModal()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        // The frame, not only the client area, is centred on the primary screen's available area.
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    Edit1->setFocus();
    // The text is selected so that typing replaces the progressive.
    Edit1->selectAll();
    return exec();
}

void TfPelmar::UpDown1Click(int delta)
{
    // The arrows start from the number typed; a text that is not one starts from 0.
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    // The sum is done in 64 bits so a typed value near the int limit cannot overflow before
    // clamping. Examples: "35" up gives 45, "abc" up gives 10, "995" up gives 1000, "5" down gives
    // 0.
    const qint64 moved = qint64(ok ? n : 0) + delta;
    Edit1->setText(QString::number(qBound(qint64(0), moved, qint64(1000))));
}

void TfPelmar::BitBtn1Click()
{
    // The wait cursor and the progress window live while the steps run: the questions before
    // and the closing message or error after are shown without them.
    std::unique_ptr<PelmarProgress> progress;
    const QList<PelmarUpdate::Step>& steps = PelmarUpdate::steps();
    // Both lambdas capture the local progress by reference, so they must not outlive this call;
    // Unhook clears them on return and on an exception.
    m_update.attesa = [this, &progress](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            progress = std::make_unique<PelmarProgress>(this, progressDelayMs);
        } else {
            progress.reset();
            QApplication::restoreOverrideCursor();
        }
    };
    m_update.progress = [&progress, &steps](const PelmarUpdate::Step& step, int done, int total) {
        if (progress)
            progress->update(step, int(&step - steps.constData()) + 1, int(steps.size()), done,
                             total);
    };
    // Declared after progress, so it is destroyed first and the hooks are cleared before the
    // progress window is deleted.
    struct Unhook {
        PelmarUpdate& u;
        ~Unhook()
        {
            u.attesa = nullptr;
            u.progress = nullptr;
        }
    } unhook{m_update};
    m_update.Elabora(m_anno(), Edit1->text());
}

void TfPelmar::BitBtn2Click()
{
    close();
}
