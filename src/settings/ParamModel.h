#pragma once
// What the parameters dialog TfParam holds besides its widgets: the fields of its two server
// pages, the registry lists of the two servers, the status of the two sessions, and the
// sequences run when the dialog is shown, when a page connects or browses for a host, when the
// payroll export file is chosen and when the dialog closes. The dialog's third page edits the
// data module's table tParametri directly (through a data source that auto-edits).
//
// Sessions, settings and the local parameters belong to the data module; this class changes them
// as the dialog's commands say. Messages go through dialogs(); nothing here opens a widget.
//
// Errors: Chiudi() raises EInOutError when the settings file cannot be written (the dialog then
// stays open); a save of tParametri raises the engine's error. Failed connections raise nothing:
// they show in the status of their session.

#include "db/DataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Session;
class TdTabelle;

class ParamModel : public QObject
{
    Q_OBJECT
public:
    // The dialog's two server pages (and their status labels).
    enum class Pagina { Corval, Pelmar };

    explicit ParamModel(TdTabelle& dm, QObject* parent = nullptr);

    // The fields of the server pages, as the dialog shows them ("Origine dati" of each page, the
    // shared "Porta", "Utente"). The dialog writes what the user types here before each command.
    QString HostCorval;
    QString HostPelmar;
    QString Porta;
    QString Utente;

    // The registry lists of the accounting page (on acVOXA) and of the personnel page (acVOXAEx).
    DataSet qConnessioni;
    DataSet qConnessioniEx;
    // Their statement: the accounting schemas the registry lists, by description.
    static QStringList sqlConnessioni();

    // The status text of a page's session: " CORVAL CONNESSA " / " CORVAL NON CONNESSA " and the
    // PELMAR pair, blanks included.
    static QString testoStato(Pagina p, bool connessa);
    // Test(C): the state of the page's session, announced through statoCambiato. The accounting
    // one is also the data module's shared "accounting connected" state.
    bool Test(Pagina p);

    // The data part of showing the dialog: fields from the settings, both statuses, the registry
    // sessions' servers, the registry lists positioned on CodIstat (only with the accounting
    // session connected; a failure there is ignored), TipoImport set to 1 when it is empty and
    // the personnel session is connected.
    void Mostra();
    // "<- Pelmar" may be chosen only while the personnel session is connected.
    bool pelmarSceglibile() const;
    // The import-type rule: the export file's path, its label and "..." only for "<- Altri".
    bool percorsoAbilitato() const;

    // Browses for a page's host. True when a host was chosen and its registry list read (the
    // dialog then moves the focus to the list); false when nothing changed (cancelled, empty, a
    // local folder) or the list could not be read (the page's error box, the old host back).
    bool CercaServer(Pagina p);
    // "Connetti" of a page. The accounting page connects both sessions on its own host.
    void Connetti(Pagina p);
    // A double click on a registry row: the accounting page first takes the row's USERNAME as
    // its schema; then the page connects.
    void ConnessioneScelta(Pagina p);
    // "...": the payroll export file, stored in PathVendrel and saved at once. A path longer than
    // the column is refused with a message naming the field.
    void ScegliFile();
    // The data part of closing: rewrites the settings file from the page fields, then sets Host,
    // HostEx and CodIstat and saves a tParametri row being edited. Raises EInOutError (the
    // settings and the parameters stay as they were).
    void Chiudi();
    // Saves the tParametri row when it is being edited (a new row is read back, so that later
    // saves find it).
    void salvaParametri();

    // "host:port" of a page field and the shared port.
    QString server(const QString& host) const;
    // The host of a server text: what comes before its first ":" (all of it without one).
    static QString hostDi(const QString& server);
    // The port of a server text: what follows its first ":", or 1521 (the port a server text
    // without one means) when there is none or it is not a number.
    static QString portaDi(const QString& server);
    // The bare host name in a path the network browser gave ("\\\\SRV01", "smb://srv01/share",
    // "//SRV01/x", a typed "SRV01"), in capitals; empty for a local folder or nothing usable.
    static QString hostDaPercorso(const QString& path);

    // Hourglass on/off while a connection is tried (the dialog sets it).
    std::function<void(bool)> attesa;

    TdTabelle& dm;

signals:
    void statoCambiato(ParamModel::Pagina pagina, bool connessa);
    // The page fields changed (shown again by the dialog).
    void campiCambiati();

private:
    Session& registro(Pagina p) const;
    DataSet& lista(Pagina p);
    void apriLista(Pagina p, int timeout);
    void posiziona(DataSet& q);
    void apri(Session& s, const QString& user, const QString& server);
    void impostaParametro(const QString& campo, const QVariant& valore);
    void occupato(bool on);
};
