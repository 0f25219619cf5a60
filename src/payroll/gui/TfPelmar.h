#pragma once
// The personnel update window fPelmar: the progressive number of the payroll run ("Progressivo",
// arrows in steps of 10 from 0 to 1000, any integer typed), "Elabora" that runs the update of the
// linked groups (PelmarUpdate) on the main window's working year, and "&Chiudi".
//
// Shown modally by the main window's Importa; the progressive stays as last set while the
// program runs. A run that lasts more than half a second shows its progress (PelmarProgress).

#include "payroll/PelmarUpdate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QToolButton;

// The progress of a run: nothing during the first `delayMs`, then a window with the step and
// "Riga N di M", kept up to date until the object goes.
class PelmarProgress
{
public:
    PelmarProgress(QWidget* parent, int delayMs = 500);
    ~PelmarProgress();
    PelmarProgress(const PelmarProgress&) = delete;
    PelmarProgress& operator=(const PelmarProgress&) = delete;

    // Line `done` of `total` of step number `stepNo` (1 to `stepCount`) has been saved.
    void update(const PelmarUpdate::Step& step, int stepNo, int stepCount, int done, int total);
    // The window, once shown (null before).
    QProgressDialog* dialog() const { return m_dialog; }
    // "Passo 5 di 11: 4 - Netto" and "Riga N di M" on two lines.
    static QString labelText(const PelmarUpdate::Step& step, int stepNo, int stepCount, int done,
                             int total);

private:
    QWidget* m_parent;
    int m_delayMs;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = -1;
    QProgressDialog* m_dialog = nullptr;
};

class TfPelmar : public QDialog
{
    Q_OBJECT
public:
    // `anno` gives the main window's working year at the moment of the run.
    TfPelmar(LocalConnection& acAccess, Session& acPel, std::function<QString()> anno,
             QWidget* parent = nullptr);

    // Shows the window modally, centred on the screen, with the focus on "Progressivo".
    int ShowModal();

    void BitBtn1Click(); // Elabora
    void BitBtn2Click(); // &Chiudi
    // The arrows: the progressive moves by `delta` and stays between 0 and 1000.
    void UpDown1Click(int delta);

    PelmarUpdate& update() { return m_update; }
    // The delay before the progress window shows (half a second).
    int progressDelayMs = 500;

    QLabel* Label1;
    QLineEdit* Edit1; // Progressivo
    QToolButton* UpDown1Up;
    QToolButton* UpDown1Down;
    QPushButton* BitBtn1; // "Elabora"
    QPushButton* BitBtn2; // "&Chiudi"

private:
    PelmarUpdate m_update;
    std::function<QString()> m_anno;
};
