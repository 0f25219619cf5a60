#pragma once
// What the main window TfMain holds besides its widgets: the working year, the two data sets
// through which the whole program reads and stores groups and lines (qGruppi, qDettagli), and
// the rules that run on every insert, save and delete of a group or line, whichever window does
// it. The window binds its controls to these data sets and forwards its clicks here.
//
// Questions and messages go through dialogs(); nothing here opens a widget.

#include "db/DataSet.h"

#include <QObject>
#include <QString>
#include <functional>

class TdTabelle;

class MainModel : public QObject
{
    Q_OBJECT
public:
    explicit MainModel(TdTabelle& dm, QObject* parent = nullptr);

    // Which commands are enabled and shown (AbilitaComandi).
    struct Commands {
        bool gestione = false;
        bool stampa = false;
        bool elabora = false;
        bool conferma = false;
        bool duplica = false;
        bool importaVisible = false;
        bool anno = false; // year field, spin arrows and their box
    };

    // Opens the year Y ("db" + Y + ".mdb"), offering to create it from the template, upgrading
    // it and opening the lists. The engine's error on an existing file goes on to the caller.
    void ApriAnno(const QString& year);
    void LeggiVersione();
    Commands AbilitaComandi() const;
    // Confirms the year shown (Conferma...). Returns the text the year field must show after.
    QString confirmYear(const QString& shownYear);
    // Re-reads the group list and returns to the group with the same Id, the grids frozen
    // meanwhile (after the editor, the payroll update, a run).
    void rileggiGruppi();
    // Parametri.TipoImport as the table holds it now (1: personnel schema, 2: payroll file);
    // 0 when it is empty or no year is open.
    int tipoImport() const;
    // The title after the parameters window (no final full stop).
    QString titoloParametri(const QString& shownYear) const;
    // The year of the open year file ("db2018.mdb" gives "2018"); empty when none is open.
    // After a roll-over it differs from Anno until the user confirms the new year.
    QString annoAperto() const;
    // Refuses, with a message and a silent abort, a command that would write the confirmed
    // year's orders or amounts into another year's file (Elabora, Importa while the open file's
    // year differs from Anno).
    void richiediAnnoConfermato() const;

    TdTabelle& dm;
    DataSet qGruppi;
    DataSet qDettagli;
    // The lines of the current group for the summary report (and the runs); closed between uses.
    DataSet qReport;

    QString Anno;
    QString Versione;
    QString DataScadenza;
    int Click = 0;

    const QString& title() const { return m_title; }

signals:
    void titleChanged(const QString& title);
    // "Dettaglio n. " + the current line's position, for the editor's line caption.
    void lineCaptionChanged(const QString& caption);
    // Cross-locking of the editor's navigators while something is being edited.
    void groupNavigatorEnabled(bool enabled);
    void lineNavigatorEnabled(bool enabled);

private:
    void setupGruppi();
    void setupDettagli();
    void setTitle(const QString& t);

    void qGruppiAfterInsert(DataSet& ds);
    void qGruppiBeforePost(DataSet& ds);
    void qGruppiBeforeDelete(DataSet& ds);
    void qDettagliBeforePost(DataSet& ds);

    QString m_title;
};
