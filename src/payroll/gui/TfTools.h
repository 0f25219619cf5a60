#pragma once
// The maintenance window fTools ("Manutenzione"): the chapter recalculation, the lists of
// double chapters and the assignment of a chapter to the lines ("<- Associa"). A fixed-size
// dialog centred on the screen, shown modally from the main window's "Tools" command; the work
// is Manutenzione's, this window binds its grids to the two lists and forwards the clicks.
//
// The window also gives the recalculation its caption, wait cursor and progress ("Riga N di M"
// once a run lasts more than half a second), also when the year roll-over runs it with the
// window hidden.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

class DBGrid;
class Manutenzione;

class QPushButton;

class TfTools : public QDialog
{
    Q_OBJECT
public:
    explicit TfTools(Manutenzione& manutenzione, QWidget* parent = nullptr);
    ~TfTools() override;

    // Shows the window modally, "<- Associa" disabled; the lists are closed when it closes.
    int ShowModal();

    void Button1Click(); // "Ricalcolo idcap"
    void Button2Click(); // "Controllo capitoli doppi"
    void Button3Click(); // "<- Associa"

    QPushButton* Button1; // "Ricalcolo idcap"
    QPushButton* Button2; // "Controllo capitoli doppi"
    QPushButton* Button3; // "<- Associa"
    QPushButton* Button4; // "&Chiudi"
    DBGrid* DBGrid1;      // the chapters of the lines
    DBGrid* DBGrid2;      // the chapters of the accounting schema

    // The progress window of the run in progress, null before half a second.
    QProgressDialog* progress() const { return m_progress; }

protected:
    void done(int result) override;

private:
    void aggiornaAssocia();
    void attesa(bool on);
    void avanzamento(int riga, int righe);

    Manutenzione& m_manutenzione;
    QElapsedTimer m_durata;
    qint64 m_ultimoAggiornamento = 0;
    QPointer<QProgressDialog> m_progress;
};
