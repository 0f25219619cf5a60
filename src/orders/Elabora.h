#pragma once
// The main window's command "Elabora" (BitBtn5Click): turns the selected group into payment
// orders (Tipo "U") or collection orders (any other type) after the availability checks found no
// shortfall and the user confirmed.
//
// Owns the data sets of the checks: the local line totals qTotali (parameter Id from the group
// list) and the accounting look-ups qDispNew, qDispNewE, qDispCassa and qFlCop, with their
// before-open handlers binding the parameters by position (the chapter chooser shows qTotali and
// qFlCop through data sources of its own). Reads the group list and line list of the MainModel and
// writes, outside any transaction, only the chapter choice (FlCop) of a line through the line
// list's usual rules. Nothing is written to the accounting schema here.
//
// What the user is asked goes through dialogs() and the hooks below, so no widget is opened:
//   scegliCapitolo  the chapter chooser: shown with qFlCop (several rows) and qTotali on the
//                   line; true for OK with the chosen row current in qFlCop, false for cancel.
//   problemiPagamento  after the checks passed and before "Inizio l'elaborazione?": the
//                   payment-data problems of the group (DatiPagamento), shown only when there
//                   are some, with the question "Continuo lo stesso?"; true to go on, false
//                   stops with nothing written. Left unset, the payment data are not checked.
//   attesa          shows (true) or restores (false) the wait cursor around a run.
//   generaMandati,  the runs; called with a fresh qTemp on the accounting session, freed
//   generaReversali when they return. generaMandati reads MainModel::DataScadenza.
//
// Errors: an error raised by a check's query (EOraError, EDatabaseError) goes on to the caller
// with nothing written; a stop (the chooser cancelled) raises EAbort after its message. A run's
// hook left unset raises std::logic_error before anything is written.

#include "db/DataSet.h"
#include "orders/CheckLookups.h"
#include "orders/DatiPagamento.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class MainModel;
class TdTabelle;

class Elabora
{
public:
    Elabora(MainModel& main, TdTabelle& dm);
    ~Elabora();
    Elabora(const Elabora&) = delete;
    Elabora& operator=(const Elabora&) = delete;

    // The command on the group that is current in the group list.
    void BitBtn5Click();

    // The checks of the current group; true when no shortfall was found (report() empty).
    bool VerificaImpegni();
    bool VerificaAccertamenti();
    // The shortfall report of the last check: one entry per shortfall, each ending with a
    // carriage return alone.
    const QString& report() const { return m_report; }

    // The due date of payment orders, asked into MainModel::DataScadenza until it is valid or
    // the box is not confirmed (an empty text counts as not confirmed). True when confirmed
    // with a valid date; the run goes on in either case with the text as it stands.
    bool chiediDataScadenza();
    // True when the text's characters 1-2, 4-5 and 7-10 are the day, month and year of a date.
    static bool dataValida(const QString& text);

    // The working query of the check or run in progress on the accounting session, null between.
    DataSet* qTemp() const { return m_qTemp.get(); }

    std::function<bool(DataSet& qFlCop, DataSet& qTotali)> scegliCapitolo;
    std::function<bool(const QList<ProblemaPagamento>&)> problemiPagamento;
    std::function<void(bool busy)> attesa;
    std::function<void(DataSet& qTemp)> generaMandati;
    std::function<void(DataSet& qTemp)> generaReversali;

    DataSet qTotali;
    DataSet qDispNew;
    DataSet qDispNewE;
    DataSet qDispCassa;
    DataSet qFlCop;

private:
    enum class Tipo { Impegni, Accertamenti };
    bool verifica(Tipo tipo);
    void verificaRiga(Tipo tipo);
    bool sceltaCapitolo();
    bool datiPagamentoAccettati();
    void registraFlCop(const QString& flCop);
    void genera(const std::function<void(DataSet&)>& run, const char* what);
    std::unique_ptr<DataSet> nuovoQTemp();

    void qDispNewBeforeOpen(DataSet& ds);
    void qDispCassaBeforeOpen(DataSet& ds);
    void qFlCopBeforeOpen(DataSet& ds);
    // FlCop of the qTotali line, "N" when empty.
    QString flCopOrN();

    MainModel& m_main;
    TdTabelle& m_dm;
    std::unique_ptr<DataSet> m_qTemp;
    // The reads of the check in progress gathered before its loop (null when the accounting
    // session sends one statement per round trip, batching off).
    std::unique_ptr<CheckLookups> m_lookups;
    QString m_report;
};
