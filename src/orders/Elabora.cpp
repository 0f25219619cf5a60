/*
 * Runs the Elabora command on the current group. It first settles interrupted runs and asks again
 * when the group was already processed this month. It then reloads the group, checks availability
 * line by line and checks the payment data. After a final confirmation it gives a fresh working
 * query to the generaMandati or generaReversali hook. The checks walk qTotali, and each look-up
 * takes its values either from CheckLookups, loaded once when the accounting session batches, or
 * from a query whose before-open handler reads the current qTotali row, so qTotali must stand on
 * the line before any look-up opens. Shortfalls collect as text in m_report, and the only write is
 * a line's chapter choice.
 */
#include "orders/Elabora.h"

#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/Finally.h"
#include "main/MainModel.h"
#include "orders/DatiPagamento.h"
#include "orders/ElaboraStatements.h"
#include "orders/RecuperoElaborazioni.h"

#include <QDate>
#include <stdexcept>

namespace
{
// Line break used inside every message and at the end of each report entry, so the report is a run
// of entries each closed by a carriage return alone.
const QString CR = QStringLiteral("\r");

// A text parameter for the accounting server: an empty text is null there, as on the
// authority's server, where the empty string is the null value.
QVariant testo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A field of a look-up's first row; null when the look-up found no row.
QVariant primoValore(DataSet& ds, const QString& field)
{
    return ds.isEmpty() ? QVariant() : ds.fieldByName(field).value();
}

// The first row's amount (zero when there is no row or it is empty) and its plain text (empty
// then): availabilities that were not found count as zero and print as nothing.
struct Disponibile {
    Currency importo;
    QString testo;
};
// Example: with no row, a request of 100 exceeds the zero amount, and the entry prints an empty
// text before "disponibili".
Disponibile disponibile(DataSet& ds, const QString& field)
{
    if (ds.isEmpty() || ds.fieldByName(field).isNull())
        return {};
    Field& f = ds.fieldByName(field);
    return {f.asCurrency(), f.asString()};
}
} // namespace

// qTotali reads the local year file and follows the group list as its master; the four look-ups
// read the accounting session. The declared Currency fields let the sums be compared as amounts.
Elabora::Elabora(MainModel& main, TdTabelle& dm)
    : qTotali(QStringLiteral("qTotali"), &dm.acAccess),
      qDispNew(QStringLiteral("qDispNew"), &dm.acCorval),
      qDispNewE(QStringLiteral("qDispNewE"), &dm.acCorval),
      qDispCassa(QStringLiteral("qDispCassa"), &dm.acCorval),
      qFlCop(QStringLiteral("qFlCop"), &dm.acCorval), m_main(main), m_dm(dm)
{
    qTotali.setSql(ElaboraStatements::qTotali());
    qTotali.declareField(QStringLiteral("Importo"), FieldType::Currency);
    qTotali.declareField(QStringLiteral("Somma"), FieldType::Currency);
    qTotali.declareField(QStringLiteral("SommaImp"), FieldType::Currency);
    qTotali.setReadOnly(true);
    qTotali.setMaster(&m_main.qGruppi);

    qDispNew.setSql(ElaboraStatements::qDispNew());
    qDispNewE.setSql(ElaboraStatements::qDispNewE());
    qDispCassa.setSql(ElaboraStatements::qDispCassa());
    qFlCop.setSql(ElaboraStatements::qFlCop());
    for (DataSet* ds : {&qDispNew, &qDispNewE, &qDispCassa, &qFlCop})
        ds->setReadOnly(true);
    // STANZINI is shown in the chapter chooser with grouping and two decimals.
    qFlCop.setDisplayFormat(QStringLiteral("STANZINI"), QStringLiteral(",#.00"));

    // Commitments and assessments share one handler, which tells them apart by the data set's name
    // when it sets the FlCop parameter.
    qDispNew.beforeOpen = [this](DataSet& ds) { qDispNewBeforeOpen(ds); };
    qDispNewE.beforeOpen = [this](DataSet& ds) { qDispNewBeforeOpen(ds); };
    qDispCassa.beforeOpen = [this](DataSet& ds) { qDispCassaBeforeOpen(ds); };
    qFlCop.beforeOpen = [this](DataSet& ds) { qFlCopBeforeOpen(ds); };
}

Elabora::~Elabora() = default;

// ---------------------------------------------------------------- parameters

QString Elabora::flCopOrN()
{
    // Example: a line whose FlCop is empty gives "N", so its look-ups select chapters whose
    // FLCOPFPLUR is N; any other value passes unchanged.
    const QString flCop = qTotali.fieldByName(QStringLiteral("FlCop")).asString();
    return flCop.isEmpty() ? QStringLiteral("N") : flCop;
}

void Elabora::qDispNewBeforeOpen(DataSet& ds)
{
    // Bound by position in the order the placeholders appear in the statement (:Anno, :Cap, :Ueb,
    // :Art, :FlCop), so the third position receives the line's Intervento as the ueb value.
    ds.setParam(0, testo(m_main.Anno));
    ds.setParam(1, testo(qTotali.fieldByName(QStringLiteral("Cap")).asString()));
    ds.setParam(2, testo(qTotali.fieldByName(QStringLiteral("Intervento")).asString()));
    ds.setParam(3, testo(qTotali.fieldByName(QStringLiteral("Art")).asString()));
    // A new assessment is never fund-covered.
    ds.setParam(4, ds.name() == QLatin1String("qDispNewE") ? QStringLiteral("N") : flCopOrN());
}

void Elabora::qDispCassaBeforeOpen(DataSet& ds)
{
    ds.setParam(0, testo(m_main.Anno));
    // Only the first five characters are sent, to match the statement's substr(ueb118, 1, 5); an
    // eight-character code is cut to its first five.
    ds.setParam(1, testo(qTotali.fieldByName(QStringLiteral("Ueb118")).asString().left(5)));
    ds.setParam(2, flCopOrN());
}

void Elabora::qFlCopBeforeOpen(DataSet& ds)
{
    ds.setParam(0, testo(m_main.Anno));
    // Positions follow :Anno, :idcreddeb, :ueb, :cap and :art, so Intervento again fills ueb;
    // these four go as integers, unlike the text parameters of the other look-ups.
    ds.setParam(1, qTotali.fieldByName(QStringLiteral("IdCredDeb")).asInteger());
    ds.setParam(2, qTotali.fieldByName(QStringLiteral("Intervento")).asInteger());
    ds.setParam(3, qTotali.fieldByName(QStringLiteral("Cap")).asInteger());
    ds.setParam(4, qTotali.fieldByName(QStringLiteral("Art")).asInteger());
}

// ---------------------------------------------------------------- the command

void Elabora::BitBtn5Click()
{
    DataSet& g = m_main.qGruppi;
    if (!g.isActive() || g.isEmpty())
        return;

    // A run whose confirmation was cut short is settled first: its group may have been
    // processed after all, and while it cannot be settled no run of the year may take numbers.
    RecuperoElaborazioni recupero(m_dm.acAccess, m_dm.acCorval);
    const bool risolte = recupero.risolvi();
    // The recovery may have written the local file, so both lists are read again before the checks
    // use them.
    if (recupero.fileModificato()) {
        m_main.rileggiGruppi();
        if (m_main.qDettagli.isActive())
            m_main.qDettagli.refresh();
    }
    if (!recupero.messaggio().isEmpty())
        dialogs().messageDlg(recupero.messaggio(),
                             risolte ? MsgType::Information : MsgType::Warning, DialogButton::OK);
    // An unsettled run stops the command once its message has been shown.
    if (!risolte)
        return;

    Field& data = g.fieldByName(QStringLiteral("Data"));
    // Only the month number of Data is compared with today's; a null Data never asks.
    if (!data.isNull() && data.asDateTime().date().month() == Clock::today().month()) {
        const QString domanda = QStringLiteral("Il gruppo ") +
                                g.fieldByName(QStringLiteral("Nome")).asString() +
                                QStringLiteral(" è stato già elaborato in questo mese.") + CR +
                                QStringLiteral("Continuo ugualmente?");
        if (dialogs().messageDlg(domanda, MsgType::Warning, DialogButton::Yes | DialogButton::No) !=
            DialogResult::Yes)
            return;
    }

    // The group list is read again (totals and dates may have changed); everything below reads
    // the refreshed row of the same group.
    const QVariant id = g.fieldByName(QStringLiteral("Id")).value();
    bool trovato = false;
    {
        ControlsDisabled held(g);
        // The Id read before the requery lets locate bring the cursor back to the same group,
        // whatever position the requery leaves.
        g.requery();
        trovato = g.locate(QStringLiteral("Id"), id);
    }
    if (!trovato)
        return; // the group is gone: there is nothing to process

    const QString gruppo = g.fieldByName(QStringLiteral("Nome")).asString() + QStringLiteral(" ") +
                           g.fieldByName(QStringLiteral("Descrizione")).asString();
    // Tipo U makes payment orders checked against commitments; any other type makes collection
    // orders checked against assessments.
    const bool mandati = g.fieldByName(QStringLiteral("Tipo")).asString() == QLatin1String("U");
    const QString ordini = mandati ? QStringLiteral("i mandati relativi al gruppo:")
                                   : QStringLiteral("le reversali relative al gruppo:");

    const bool ok = mandati ? VerificaImpegni() : VerificaAccertamenti();
    if (!ok) {
        dialogs().messageDlg(QStringLiteral("Disponibilità insufficiente per creare ") + ordini +
                                 CR + gruppo + QStringLiteral(".") + CR + m_report + CR +
                                 QStringLiteral("Non posso elaborare."),
                             MsgType::Error, DialogButton::OK);
        return;
    }
    // The payment data are checked only once availability has passed, and before the final
    // confirmation.
    if (!datiPagamentoAccettati())
        return;
    if (dialogs().messageDlg(QStringLiteral("Attenzione: si stanno per creare ") + ordini + CR +
                                 gruppo + CR + QStringLiteral("Inizio l'elaborazione?"),
                             MsgType::Confirmation,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        return;

    if (mandati) {
        // The hook is tested before the due date is asked, so an unset hook stops before the
        // question; the date's result is not tested, and the run reads DataScadenza as it stands.
        if (!generaMandati)
            throw std::logic_error("Elabora: generaMandati non collegato");
        chiediDataScadenza();
        genera(generaMandati, "generaMandati");
    } else {
        genera(generaReversali, "generaReversali");
    }
}

bool Elabora::datiPagamentoAccettati()
{
    // Without the hook DatiPagamento is not queried at all; an empty list goes on without showing
    // anything.
    if (!problemiPagamento)
        return true;
    const QList<ProblemaPagamento> problemi = DatiPagamento::verifica(
        m_dm.acAccess, m_dm.acCorval, m_main.qGruppi.fieldByName(QStringLiteral("Id")).value());
    return problemi.isEmpty() || problemiPagamento(problemi);
}

std::unique_ptr<DataSet> Elabora::nuovoQTemp()
{
    return std::make_unique<DataSet>(QStringLiteral("qTemp"), &m_dm.acCorval);
}

void Elabora::genera(const std::function<void(DataSet&)>& run, const char* what)
{
    if (!run)
        throw std::logic_error(std::string("Elabora: ") + what + " non collegato");
    // The working query exists only for the run: Finally restores the cursor and frees it whether
    // the run returns or throws, so qTemp() is null again afterwards.
    m_qTemp = nuovoQTemp();
    Finally fine([this] {
        if (attesa)
            attesa(false);
        m_qTemp.reset();
    });
    if (attesa)
        attesa(true);
    run(*m_qTemp);
}

// ---------------------------------------------------------------- due date

bool Elabora::dataValida(const QString& text)
{
    // Characters 3 and 6 are not looked at, so any separator passes; a part that is not a number
    // converts to 0, which QDate::isValid rejects as a day or month, and anno >= 1 also rules out
    // year 0 and negative years.
    const int giorno = text.mid(0, 2).toInt();
    const int mese = text.mid(3, 2).toInt();
    const int anno = text.mid(6, 4).toInt();
    return anno >= 1 && QDate::isValid(anno, mese, giorno);
}

bool Elabora::chiediDataScadenza()
{
    QString& data = m_main.DataScadenza;
    // Cleared first, so the box opens empty and a cancelled first box leaves an empty text.
    data.clear();
    for (;;) {
        QString valore = data;
        bool confermato = dialogs().inputQuery(QStringLiteral("Data di scadenza mandati?"),
                                               QStringLiteral("Data"), valore);
        if (confermato)
            data = valore;
        // Eight digits typed without separators are day, month and four-digit year.
        if (data.length() == 8)
            data = data.mid(0, 2) + QStringLiteral("/") + data.mid(2, 2) + QStringLiteral("/") +
                   data.mid(4, 4);
        data = data.trimmed();
        // An empty text after trimming counts as not confirmed, so clearing the box ends the loop
        // with false.
        if (data.isEmpty())
            confermato = false;
        const bool valida = dataValida(data);
        // Leaves with true only when the date is both confirmed and valid, and with false whenever
        // the box was not confirmed; a confirmed invalid date shows the message and asks again,
        // with the box holding the reformatted text.
        if (valida || !confermato)
            return valida && confermato;
        dialogs().messageDlg(QStringLiteral("Data non valida"), MsgType::Error, DialogButton::OK);
    }
}

// ---------------------------------------------------------------- checks

bool Elabora::VerificaImpegni()
{
    return verifica(Tipo::Impegni);
}

bool Elabora::VerificaAccertamenti()
{
    return verifica(Tipo::Accertamenti);
}

bool Elabora::verifica(Tipo tipo)
{
    // Finally closes every look-up and frees qTemp and m_lookups whether the loop ends, is
    // cancelled or throws.
    m_qTemp = nuovoQTemp();
    Finally fine([this] {
        qFlCop.close();
        qDispNew.close();
        qDispNewE.close();
        qDispCassa.close();
        qTotali.close();
        m_qTemp.reset();
        m_lookups.reset();
    });
    qTotali.close();
    // Reopened so that it reads the lines of the group now current in the master group list.
    qTotali.open();
    m_report.clear();
    // CheckLookups is loaded from the whole of qTotali before the loop; without batching m_lookups
    // stays null, and each line runs its own queries.
    if (m_dm.acCorval.batching()) {
        // Far from the server every select costs a round trip: the loop's reads are gathered
        // here in a few.
        m_lookups = std::make_unique<CheckLookups>(tipo == Tipo::Impegni);
        m_lookups->load(m_dm.acCorval, qTotali, m_main.Anno);
    }
    const qint64 totale = qTotali.recordCount();
    std::unique_ptr<Progress> avanzamento =
        dialogs().progress(QStringLiteral("Verifica della disponibilità"), totale);
    qint64 n = 0;
    for (qTotali.first(); !qTotali.eof(); qTotali.next()) {
        // A cancelled step closes the progress before the message, then raises EAbort, which ends
        // the command before anything is run.
        if (!avanzamento->step(++n)) {
            avanzamento.reset();
            dialogs().messageDlg(
                QStringLiteral("Verifica della disponibilità interrotta dall'utente alla riga ") +
                    QString::number(n) + QStringLiteral(" di ") + QString::number(totale) +
                    QStringLiteral(".") + CR + QStringLiteral("Elaborazione interrotta."),
                MsgType::Information, DialogButton::OK);
            throw EAbort();
        }
        verificaRiga(tipo);
    }
    return m_report.isEmpty();
}

void Elabora::verificaRiga(Tipo tipo)
{
    const bool impegni = tipo == Tipo::Impegni;
    Field& impAcc = qTotali.fieldByName(QStringLiteral("ImpAcc"));
    // An empty year or number finds nothing, so the line is checked as a new commitment.
    const qint64 anno = qTotali.fieldByName(QStringLiteral("AnnoImp")).asInteger();
    // known false means CheckLookups has no answer, or there are no look-ups, so the line's own
    // query decides; found tells whether a remaining amount exists.
    CheckLookups::Value disp =
        m_lookups ? m_lookups->disp(anno, impAcc.asInteger()) : CheckLookups::Value();
    if (!disp.known) {
        DataSet& temp = *m_qTemp;
        // The entry's year and number are written into the statement text, so the query is rebuilt
        // for each line.
        temp.close();
        temp.setSql(impegni ? ElaboraStatements::dispImpegno(anno, impAcc.asInteger())
                            : ElaboraStatements::dispAccertamento(anno, impAcc.asInteger()));
        temp.open();
        disp.found = !primoValore(temp, QStringLiteral("Disp")).isNull();
        if (disp.found) {
            const Disponibile d = disponibile(temp, QStringLiteral("Disp"));
            disp.amount = d.importo;
            disp.text = d.testo;
        }
    }

    // Existing commitment or assessment.
    if (!impAcc.isNull() && disp.found) {
        const QString voce =
            (impegni ? QStringLiteral("Impegno ") : QStringLiteral("Accertamento ")) +
            impAcc.asString();
        // Reported once: the search takes the entry's number with its colon, so that
        // commitment 5 is not taken for commitment 55 already reported.
        if (m_report.contains(voce + QStringLiteral(":")))
            return;
        // SommaImp adds all the group's lines on this entry. Example: lines of 30 and 50 on
        // commitment 7 with 60 left give "Impegno 7: richiesti 80 euro su 60 disponibili", and the
        // second line returns at the search above.
        Field& sommaImp = qTotali.fieldByName(QStringLiteral("SommaImp"));
        if (disp.amount < sommaImp.asCurrency())
            m_report += voce + QStringLiteral(": richiesti ") + sommaImp.asString() +
                        QStringLiteral(" euro su ") + disp.text + QStringLiteral(" disponibili") +
                        CR;
        return;
    }

    // The chooser runs before flCop is read below, because a choice it records refreshes qTotali
    // and changes this line's FlCop.
    if (impegni && !sceltaCapitolo()) {
        dialogs().showMessage(QStringLiteral("Elaborazione interrotta."));
        throw EAbort();
    }

    Field& somma = qTotali.fieldByName(QStringLiteral("Somma"));
    // Assessments always use N, as qDispNewBeforeOpen does for qDispNewE.
    const QString flCop = impegni ? flCopOrN() : QStringLiteral("N");
    Disponibile stanziato;
    const CheckLookups::Value app =
        m_lookups
            ? m_lookups->appropriation(qTotali.fieldByName(QStringLiteral("Cap")).asString(),
                                       qTotali.fieldByName(QStringLiteral("Intervento")).asString(),
                                       qTotali.fieldByName(QStringLiteral("Art")).asString(), flCop)
            : CheckLookups::Value();
    // known with found false means the batched read has no row, which leaves a zero amount and an
    // empty text.
    if (app.known) {
        if (app.found)
            stanziato = {app.amount, app.text};
    } else {
        DataSet& dispNew = impegni ? qDispNew : qDispNewE;
        dispNew.close();
        dispNew.open();
        stanziato = disponibile(dispNew, QStringLiteral("IMPINI"));
        dispNew.close();
    }
    // Somma adds the group's lines with the same Intervento, Cap and Art; unlike existing entries,
    // this entry is added again for each such line that falls short.
    if (somma.asCurrency() > stanziato.importo)
        m_report += (impegni ? QStringLiteral("NUOVO Impegno: richiesti ")
                             : QStringLiteral("NUOVO Accertamento: richiesti ")) +
                    somma.asString() + QStringLiteral(" euro su ") + stanziato.testo +
                    QStringLiteral(" disponibili") + CR;
    if (!impegni)
        return;

    Disponibile cassa;
    const CheckLookups::Value c =
        m_lookups
            ? m_lookups->cash(qTotali.fieldByName(QStringLiteral("Ueb118")).asString(), flCopOrN())
            : CheckLookups::Value();
    if (c.known) {
        if (c.found)
            cassa = {c.amount, c.text};
    } else {
        qDispCassa.close();
        qDispCassa.open();
        cassa = disponibile(qDispCassa, QStringLiteral("IMPCASSA"));
        qDispCassa.close();
    }
    // Example: Somma 100 against cash of 80 adds a NUOVO Mandato entry citing 100 requested and 80
    // in cash.
    if (somma.asCurrency() > cassa.importo)
        m_report += QStringLiteral("NUOVO Mandato: richiesti ") + somma.asString() +
                    QStringLiteral(" euro. Disponibilità Cassa: ") + cassa.testo +
                    QStringLiteral(" euro.") + CR;
}

bool Elabora::sceltaCapitolo()
{
    // With batching, a line that already has FlCop, or whose chapter rows are known to be at most
    // one, passes without a query; an unknown count falls through to qFlCop.
    if (m_lookups) {
        // The chooser opens only for a line without its choice and with several rows: any other
        // line needs no rows at all.
        if (!qTotali.fieldByName(QStringLiteral("FlCop")).asString().isEmpty())
            return true;
        const std::optional<int> rows =
            m_lookups->chapterRows(qTotali.fieldByName(QStringLiteral("IdCredDeb")).asInteger(),
                                   qTotali.fieldByName(QStringLiteral("Intervento")).asInteger(),
                                   qTotali.fieldByName(QStringLiteral("Cap")).asInteger(),
                                   qTotali.fieldByName(QStringLiteral("Art")).asInteger());
        if (rows && *rows <= 1)
            return true;
    }
    qFlCop.close();
    qFlCop.open();
    bool ok = true;
    // The chooser opens only for several rows on a line without FlCop; one row, no rows or a
    // choice already made leave the line as it is.
    if (qFlCop.recordCount() > 1 &&
        qTotali.fieldByName(QStringLiteral("FlCop")).asString().isEmpty()) {
        if (!scegliCapitolo)
            throw std::logic_error("Elabora: scegliCapitolo non collegato");
        ok = scegliCapitolo(qFlCop, qTotali);
        // On OK the chosen row is current in qFlCop, and its FLCOPFPLUR is written to the line
        // before qFlCop closes.
        if (ok)
            registraFlCop(qFlCop.fieldByName(QStringLiteral("FLCOPFPLUR")).asString());
    }
    qFlCop.close();
    return ok;
}

void Elabora::registraFlCop(const QString& flCop)
{
    const QStringList chiave{QStringLiteral("IdGruppo"), QStringLiteral("Progr")};
    const QVariantList valori{qTotali.fieldByName(chiave[0]).value(),
                              qTotali.fieldByName(chiave[1]).value()};
    DataSet& dettagli = m_main.qDettagli;
    // Only the line being checked may receive the choice.
    if (!dettagli.isActive() || !dettagli.locate(chiave, valori))
        throw EDatabaseError(QStringLiteral("Dettaglio ") + valori[1].toString() +
                             QStringLiteral(" del gruppo ") + valori[0].toString() +
                             QStringLiteral(" non trovato"));
    dettagli.edit();
    try {
        dettagli.fieldByName(QStringLiteral("FlCop")).setValue(flCop);
        dettagli.post();
    } catch (...) {
        if (dettagli.isEditing())
            dettagli.cancel();
        throw;
    }
    // Refreshed so the line shows its new FlCop, then relocated to the same line, since the check
    // loop continues with next() from the current row.
    qTotali.refresh();
    qTotali.locate(chiave, valori);
}
