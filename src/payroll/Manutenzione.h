#pragma once
// The maintenance tools of the window TfTools: realignment of the lines with the chapters of the
// accounting schema.
//
//   RicalcolaIdCap()   for every line of the open year, looks up its chapter (type, year,
//                      chapter, article, budget code, fund flag) and, when exactly one chapter
//                      matches, writes its identifier IdCap and its codes UEB118, IDDESPFIN,
//                      DESCRPFIN into the line. Changed identifiers are listed in the summary
//                      file "riepilogo_correzioni.txt" (current directory, Windows-1252), and so
//                      is every line that could not be realigned (no chapter, several chapters,
//                      numbers missing), with the count in the final message.
//   qLocali/qCapitoli  "Controllo capitoli doppi": the distinct chapters used by the lines, and
//                      the accounting chapters matching the current one (qCapitoli follows
//                      qLocali as its detail).
//   Associa()          "<- Associa": gives the chapter current in qCapitoli to every line of the
//                      groups of its side that uses its numbers.
//
// The year looked up is the year of the open year file, never the year field of the main
// window: a year spun and not confirmed must not bring another year's chapters into this file.
//
// Owns qLocali (on the year file) and qCapitoli (on the accounting session). Reads the year file
// and the accounting session of the data module through the MainModel. Writes only Dettagli.
// Lines are saved as they are processed, committed in batches and always before a message box
// or an error goes to the caller, so the lines done before a stop keep their changes.
//
// What the user sees goes through dialogs() and the hooks below:
//   didascalia  the caption of the "Ricalcolo idcap" button ("...elaboro..." during the run)
//   attesa      wait cursor on (true) and off (false); off is always called, even after an error
//   avanzamento after each line: the line number and the number of lines
//
// Errors: EOraError when the accounting session fails, EDatabaseError from the year file,
// EInOutError when the summary file cannot be written. The hooks are restored and the summary
// file closed before the error goes on.

#include "db/DataSet.h"
#include "db/DataSource.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class MainModel;

class Manutenzione
{
public:
    explicit Manutenzione(MainModel& main);
    Manutenzione(const Manutenzione&) = delete;
    Manutenzione& operator=(const Manutenzione&) = delete;

    static QString fileRiepilogo() { return QStringLiteral("riepilogo_correzioni.txt"); }

    // The chapters a line may be realigned to (:tipo, :eser, :cap, :intervento, :art, :flcop),
    // and the values bound for a line: its side, the year looked up, its numbers, its fund flag.
    static QString sqlRicalcolo();
    static QVector<QPair<QString, QVariant>> parametriRicalcolo(const QString& tipo,
                                                                const QString& anno, qlonglong cap,
                                                                qlonglong art, qlonglong ueb,
                                                                const QString& flCop);
    // The accounting chapters matching a chapter of the lines (qCapitoli: :tipo, :eser, :cap,
    // :art, :intervento).
    static QStringList sqlCapitoli();

    // What a run did: lines realigned to a new identifier, lines left as they were because no
    // single chapter matched (listed in the summary file).
    struct Esito {
        int corrette = 0;
        int nonRiallineate = 0;
    };
    Esito RicalcolaIdCap();

    // "Controllo capitoli doppi": (re)opens both lists, the first chapter current.
    void ControlloCapitoliDoppi();
    // True when "<- Associa" may act: a chapter of the accounting schema is current below a
    // local chapter.
    bool associaAbilitato() const;
    // "<- Associa"; does nothing when associaAbilitato() is false.
    void Associa();
    // Closes both lists (the window closes them when it closes).
    void chiudiListe();

    // The year looked up: that of the open year file ("db2018.mdb" gives "2018").
    QString anno() const;

    std::function<void(const QString&)> didascalia;
    std::function<void(bool)> attesa;
    std::function<void(int riga, int righe)> avanzamento;

    DataSet qLocali;
    DataSet qCapitoli;
    DataSource dsLocali;
    DataSource dsCapitoli;

private:
    void qCapitoliBeforeOpen(DataSet& ds);

    MainModel& m_main;
};
