#pragma once
// The run that turns the current group of the main window into orders of the accounting schema:
// the skeleton shared by payment runs (RunMandati) and collection runs (RunReversali).
//
// A run: the generation act is found or created (PreparaAtto), the counters are read once, the
// description suffix is set, a local transaction begins and the group's lines are read through
// qReport (in its order). Lines with an amount of zero or less are skipped; the others are grouped
// into orders (a new order at the first line, at every line when the group is not "Multiplo",
// otherwise when the chapter id, commitment year or commitment number changes) and handed to the
// kind's steps, which send their statements through qTemp inside the accounting session's
// transaction and record order numbers in the lines' ManRev through qReport (inside the local
// transaction). Then the user is asked to confirm the range of orders created: Yes stamps the
// group's Data, writes the run's record into the journal (synced; GiornaleElaborazioni), commits
// the accounting session and then the local transaction, and marks the record confirmed; No (or
// nothing processed) rolls both back. The lists of the main window are re-read in every case.
// Refused and failed runs are recorded in the journal too.
//
// Errors:
//  - in PreparaAtto or the counters: the accounting session is rolled back (nothing stays
//    pending) and the error goes on to the caller;
//  - after the local transaction began: both sides are rolled back and the plain message
//    "Si è verificato un errore " + class + ": " + message is shown; the run ends normally;
//  - the accounting COMMIT failing: the server may have committed or not; the year file is
//    rolled back and the journal's record is settled at once when the server can say which
//    (RecuperoElaborazioni), otherwise at the next opening of the year or "Elabora";
//  - the local commit failing after the accounting commit: the orders are in the accounting
//    schema but not on the lines; an error box says so with the numbers (never a success), and
//    the journal's record brings the lines up to date when the year is next opened;
//  - the accounting session lost right after its commit: the run is a success; the message names
//    the orders created and says that the connection was lost.
//
// Ownership: the caller owns qTemp (a data set on the accounting session) and the main window's
// model; the run owns qReport and its creditor query for its duration.

#include "orders/GiornaleElaborazioni.h"
#include "orders/RunLookups.h"
#include "orders/StatoElaborazione.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct DialogTable;
class DataSet;
class Field;

// One order of the proposal shown with the final question: what the answer "Si" confirms.
struct OrdineProposto {
    qint64 numero = 0;
    QString soggetto;      // the creditor or debtor of its first line: name and code
    int altriSoggetti = 0; // other creditors or debtors among its lines
    int righe = 0;
    Currency importo; // the order's amount as written
    QString modalita; // payments: the payment method of its first line
    QString iban;     // payments: that line's IBAN, masked but its last four characters

    bool operator==(const OrdineProposto&) const = default;
};
class MainModel;
class TdTabelle;
class Session;

class GenerazioneOrdini
{
public:
    GenerazioneOrdini(MainModel& fMain, TdTabelle& dm, DataSet& qTemp);
    virtual ~GenerazioneOrdini();
    GenerazioneOrdini(const GenerazioneOrdini&) = delete;
    GenerazioneOrdini& operator=(const GenerazioneOrdini&) = delete;

    // The whole run, as described above.
    void esegui();

    // Finds or creates the generation act and sets IdAtto. Raises the server's error.
    void PreparaAtto();

    const StatoElaborazione& stato() const { return S; }
    // The orders created so far, as the final question shows them, and that table.
    const QList<OrdineProposto>& proposta() const { return m_proposta; }
    DialogTable tabellaProposta() const;

    // Accounting statements sent by this run (selects and writes).
    int statementsSent() const { return m_statements; }

    // The points of a confirmation, in their order: the journal's record written, the accounting
    // commit done, the year file's commit done. The observer (a fault injected by a test or a
    // benchmark) is called at each; empty: nothing is called.
    enum class PuntoConferma { GiornaleScritto, ContabilitaConfermata, FileAnnoConfermato };
    static void setOsservatoreConferma(std::function<void(PuntoConferma)> observer);

    // Statement values, as every accounting statement writes them.
    static QString intero(qint64 n) { return QString::number(n); }
    static QString testo(const QString& t);  // quoted, inner quotes doubled
    static QString data(const QDate& d);     // to_date('dd/mm/yyyy', 'DD/MM/YYYY')
    static QString codice(const QString& t); // trimmed and quoted, or NULL
    static QString importo(const Field& f);  // plain decimal with a point
    static QString insert(const QString& head, const QStringList& values);

protected:
    // The counters of the kind, read by selects on qTemp.
    virtual void leggiContatori() = 0;
    // The number of the first order the run will create and of the last one created.
    virtual qint64 primoNumero() const = 0;
    virtual qint64 ultimoNumero() const = 0;
    // The id of the last order created (ids and numbers go up together).
    virtual qint64 ultimoId() const = 0;
    // The steps of one processed line (S.NuovoOrdine already decided, ChiavePrec updated).
    virtual void elaboraRiga() = 0;
    // "Elaborazione terminata. Creati i mandati da " / "... Create le reversali da ".
    virtual QString testoConferma() const = 0;
    // "Creazione mandati annullata." / "Creazione reversali annullata.".
    virtual QString testoAnnullata() const = 0;
    // "mandati" / "reversali", for the message of a local commit that failed.
    virtual QString nomeOrdini() const = 0;
    // The creditor query of the kind (qCredDeb / qCredDebE).
    virtual std::unique_ptr<DataSet> creaCredDeb() = 0;
    // The payment method id and IBAN written for the current line (payments), for the proposal.
    void annotaPagamento(const QString& idTipoPag, const QString& iban);

    // Sends a select through qTemp (its SQL lines replaced) and opens it.
    DataSet& apri(const QStringList& lines);
    // Sends a statement through qTemp (its SQL lines replaced) and executes it: a write whose
    // result nothing reads, so it may travel with the next ones (Session::queue).
    void esegui(const QStringList& lines);
    // First value of the first row of a select sent through qTemp, as an integer (0 when none).
    qint64 valore(const QStringList& lines);
    // Closes and reopens the creditor query for the current line.
    DataSet& apriCredDeb();
    void chiudiCredDeb();
    // The first row of the creditor query for the current line: from the rows gathered before
    // the loop when they can tell, otherwise read through the query (opened and closed).
    struct DatiCreditore {
        bool trovato = false;
        QHash<QString, QString> campi; // IDTIPOPAG, CODABI, ... as text
        Currency stanzini;
    };
    DatiCreditore leggiCreditore();
    // The reads gathered before the loop (null when the session sends one statement per round
    // trip, as with batching off).
    RunLookups* raccolte() const { return m_lookups.get(); }
    // The kind's table of gathered reads (commitments or assessments).
    virtual bool entrate() const = 0;
    // The line's commitment (an assessment in a collection run): found by the line's year and
    // number, or written new with the next id and the line's number (the next number of the
    // year when the line has none). Sets `id` and `numero`.
    void impegnoDellaRiga(QString& id, qint64& numero);
    // The act of the line's commitment (assessment), as written into the settlement or order:
    // the run's act when the commitment is not found, NULL when it has none.
    QString attoDellaRiga();
    // The creditor's (debtor's) detail of that commitment under the run's act: grown by the
    // line's amount when there (the id it was found under replaces `id`), otherwise written new
    // after the highest detail. Returns the detail's number.
    QString dettaglioDellaRiga(QString& id, qint64 numero);
    // The current line's field.
    Field& riga(const char* name) const;
    // The current line's ManRev set to `numero` through qReport (edit, set, post).
    void registraManRev(qint64 numero);
    // With Multiplo: the group's name and description; without: the line's object.
    QString oggettoOrdine() const;
    // The line's description + Suffisso.
    QString oggettoRiga() const;
    bool multiplo() const;

    MainModel& fMain;
    TdTabelle& dm;
    DataSet& qTemp;
    std::unique_ptr<DataSet> qReport;
    std::unique_ptr<DataSet> qCredDeb;
    std::unique_ptr<RunLookups> m_lookups;
    StatoElaborazione S;
    QString Anno;
    QDate oggi;

private:
    void elaboraRighe(int& processed);
    void concludi(int processed);
    void aggiornaListe();
    void decidiNuovoOrdine(bool primaRiga);
    void registra(const QString& text);
    // The current line into the proposal (before its steps: a new order or one more line).
    void propostaRiga();
    // Payments: the payment methods' names put into the proposal (one select for all).
    void nomiModalita();
    // The run as the journal records it.
    ElaborazioneRegistrata registrazione(int processed, EsitoElaborazione esito) const;
    // A refused or failed run into the journal; a journal that cannot be written does not hide
    // the run's own outcome.
    void annota(int processed, EsitoElaborazione esito, const QString& nota) const;

    int m_statements = 0;
    QList<OrdineProposto> m_proposta;
    QSet<QString> m_soggettiOrdine; // creditors or debtors of the last order of the proposal
    // The line at which the user pressed "Annulla" (0: the run was not cancelled), of how many.
    qint64 m_annullataAlla = 0;
    qint64 m_righeTotali = 0;
    // Lines processed so far; a refused write queued during a line counts the lines before it.
    int m_fatte = 0;
    // Progr and ManRev of each line numbered, and the orders' amounts, for the journal.
    QList<QPair<qint64, qint64>> m_numeri;
    Currency m_importoOrdini;
    // The journal's pending record of this run (0 before the accounting commit is attempted).
    qint64 m_registrazione = 0;
};
