/*
 * Drives one order run for the group current in fMain.qGruppi, leaving the payment or collection
 * rows to the subclass. esegui checks the group's amount, prepares the act and counters, opens the
 * group lines (qReport) and the creditor query inside an acAccess transaction, and calls
 * elaboraRiga for each positive line; concludi asks for confirmation over a table of proposed
 * orders and commits both sides. Selects go through qTemp and are read at once; writes are queued
 * on acCorval, each marked with the count of lines already finished. The run state S, the proposal
 * list and the journal counters are shared by every step.
 */
#include "orders/GenerazioneOrdini.h"

#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "main/GroupLinesQuery.h"
#include "main/MainModel.h"
#include "orders/Iban.h"
#include "orders/ImportoOrdini.h"
#include "orders/OrdersStatements.h"
#include "orders/RecuperoElaborazioni.h"

#include <QLocale>
#include <QSqlQuery>

#include <QRegularExpression>

namespace
{
// Set by setOsservatoreConferma; when empty, the confirmation points pass unobserved.
std::function<void(GenerazioneOrdini::PuntoConferma)> g_confermaObserver;

void punto(GenerazioneOrdini::PuntoConferma p)
{
    if (g_confermaObserver)
        g_confermaObserver(p);
}

// The name of the act the generated rows refer to, looked up or created by PreparaAtto.
const QString kAtto = QStringLiteral("Retribuzione A");
} // namespace

void GenerazioneOrdini::setOsservatoreConferma(std::function<void(PuntoConferma)> observer)
{
    g_confermaObserver = std::move(observer);
}

// Only references are kept: fMain, dm and qTemp must outlive the run.
GenerazioneOrdini::GenerazioneOrdini(MainModel& main, TdTabelle& module, DataSet& temp)
    : fMain(main), dm(module), qTemp(temp)
{
}

GenerazioneOrdini::~GenerazioneOrdini() = default;

// ---------------------------------------------------------------- statement values

QString GenerazioneOrdini::testo(const QString& t)
{
    return OrdersStatements::quoted(t);
}

QString GenerazioneOrdini::data(const QDate& d)
{
    // The date reaches the statement as dd/MM/yyyy text through toDate.
    return OrdersStatements::toDate(d.toString(QStringLiteral("dd/MM/yyyy")));
}

QString GenerazioneOrdini::codice(const QString& t)
{
    return OrdersStatements::code(t);
}

QString GenerazioneOrdini::importo(const Field& f)
{
    return f.asCurrency().statement();
}

QString GenerazioneOrdini::insert(const QString& head, const QStringList& values)
{
    return OrdersStatements::insert(head, values);
}

// ---------------------------------------------------------------- qTemp

void GenerazioneOrdini::registra(const QString& text)
{
    (void)text;
    ++m_statements;
}

DataSet& GenerazioneOrdini::apri(const QStringList& lines)
{
    // qTemp serves every select and write in turn, so it is closed before its text changes; the
    // returned reference holds this result only until the next apri or esegui.
    qTemp.close();
    qTemp.setSql(lines);
    registra(qTemp.sqlText());
    qTemp.open();
    return qTemp;
}

void GenerazioneOrdini::esegui(const QStringList& lines)
{
    qTemp.close();
    qTemp.setSql(lines);
    registra(qTemp.sqlText());
    // The write is queued, not run: it reaches the server when the session sends it (concludi
    // flushes them all before the question), marked with m_fatte, the lines finished before the
    // one that queues it, so that a refusal can be traced back to its line.
    dm.acCorval.queue(qTemp.sqlText(), m_fatte);
}

qint64 GenerazioneOrdini::valore(const QStringList& lines)
{
    DataSet& q = apri(lines);
    // No row gives 0, so a counter on an empty table makes the first new id 1.
    return q.isEmpty() ? 0 : q.field(0).asInteger();
}

DataSet& GenerazioneOrdini::apriCredDeb()
{
    // Closed and reopened so that each call reads the creditor row again for the current line.
    qCredDeb->close();
    registra(qCredDeb->sqlText());
    qCredDeb->open();
    return *qCredDeb;
}

void GenerazioneOrdini::chiudiCredDeb()
{
    qCredDeb->close();
}

GenerazioneOrdini::DatiCreditore GenerazioneOrdini::leggiCreditore()
{
    DatiCreditore d;
    // When the gathered reads are loaded and know the creditor, their answer is used and no select
    // is sent; otherwise the creditor query is reopened.
    if (m_lookups) {
        const RunLookups::Creditor c = m_lookups->creditor(*qReport, Anno);
        if (c.known) {
            d.trovato = c.found;
            d.campi = c.fields;
            d.stanzini = c.stanzini;
            return d;
        }
    }
    DataSet& q = apriCredDeb();
    d.trovato = !q.isEmpty();
    // From the query only the nine payment and bank fields and STANZINI are copied; with no row
    // the fields stay empty and stanzini keeps its default.
    if (d.trovato) {
        for (const char* name : {"IDTIPOPAG", "IDRAGENZIA", "CODABI", "CODCAB", "CHECKDIGIT", "CIN",
                                 "CCBANC", "BBAN", "CODIBAN"})
            d.campi.insert(QString::fromLatin1(name),
                           q.fieldByName(QString::fromLatin1(name)).asString());
        d.stanzini = q.fieldByName(QStringLiteral("STANZINI")).asCurrency();
    }
    chiudiCredDeb();
    return d;
}

// ---------------------------------------------------------------- the current line

Field& GenerazioneOrdini::riga(const char* name) const
{
    // Reads the current row of qReport, so it is meaningful only while qReport is open and
    // positioned on a line.
    return qReport->fieldByName(QString::fromLatin1(name));
}

bool GenerazioneOrdini::multiplo() const
{
    return riga("Multiplo").asBoolean();
}

QString GenerazioneOrdini::oggettoRiga() const
{
    return riga("Descrizione").asString() + S.Suffisso;
}

QString GenerazioneOrdini::oggettoOrdine() const
{
    // A multiple group's order takes the group's name and subject, e.g. "G12" and "Rette" give
    // "G12 Rette"; any other order takes its line's description with the suffix.
    if (multiplo())
        return riga("NomeGruppo").asString() + u' ' + riga("OggettoGruppo").asString();
    return oggettoRiga();
}

// ---------------------------------------------------------------- commitment or assessment

QString GenerazioneOrdini::attoDellaRiga()
{
    const OrdersStatements::Budget& st =
        entrate() ? OrdersStatements::assessments() : OrdersStatements::commitments();
    const QString annoImp = riga("AnnoImp").asString();
    const qint64 impAcc = riga("ImpAcc").asInteger();
    QString atto = intero(S.IdAtto);
    // The act defaults to the run's own (S.IdAtto). A gathered answer replaces it only when found;
    // without one the commitment or assessment is read, and no row keeps the default while a null
    // act gives NULL.
    const RunLookups::Answer a =
        raccolte() ? raccolte()->act(annoImp, impAcc) : RunLookups::Answer();
    if (a.known) {
        if (a.found)
            atto = a.value;
    } else {
        DataSet& q = apri(st.act(annoImp, intero(impAcc)));
        if (!q.isEmpty())
            atto = q.field(0).isNull() ? QStringLiteral("NULL") : intero(q.field(0).asInteger());
    }
    return atto;
}

void GenerazioneOrdini::impegnoDellaRiga(QString& id, qint64& numero)
{
    const OrdersStatements::Budget& st =
        entrate() ? OrdersStatements::assessments() : OrdersStatements::commitments();
    const QString annoImp = riga("AnnoImp").asString();
    const qint64 impAcc = riga("ImpAcc").asInteger();
    RunLookups* r = raccolte();
    // Looked up by the line's year and number (AnnoImp, ImpAcc), from the gathered reads when they
    // know it, otherwise with a select.
    RunLookups::Answer a = r ? r->id(annoImp, impAcc) : RunLookups::Answer();
    if (!a.known) {
        DataSet& q = apri(st.id(annoImp, intero(impAcc)));
        a.found = !q.isEmpty();
        if (a.found)
            a.value = intero(q.field(0).asInteger());
    }
    // An existing one gives its id and keeps the line's number.
    if (a.found) {
        id = a.value;
        numero = impAcc;
        return;
    }
    // Otherwise one is created: its id is the next free one, its number the line's ImpAcc when
    // positive, else the year's next free number; ImpAcc 57 keeps 57, ImpAcc 0 takes the next
    // number.
    id = intero(r ? r->nextId() : valore(st.nextId()));
    numero = impAcc > 0 ? impAcc : r ? r->nextNumber() : valore(st.nextNumber(Anno));
    const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
    esegui({insert(st.head(),
                   {id, Anno, intero(numero), data(oggi), intero(S.IdAtto), testo(oggettoOrdine()),
                    QStringLiteral("0"), riga("IdCap").asString(), ammontare})});
    // The gathered reads are told of the new row so that a later line with the same year and
    // number finds it instead of creating it again.
    if (r)
        r->commitmentCreated(id, Anno, numero, S.IdAtto, riga("IdCap").asString());
}

QString GenerazioneOrdini::dettaglioDellaRiga(QString& id, qint64 numero)
{
    const OrdersStatements::Budget& st =
        entrate() ? OrdersStatements::assessments() : OrdersStatements::commitments();
    const QString annoImp = riga("AnnoImp").asString();
    const QString soggetto = riga("IdCredDeb").asString();
    RunLookups* r = raccolte();
    // A detail of the same year, number, subject and act is looked for; the select's first column
    // is taken as the id and its second as the detail number.
    RunLookups::Answer a =
        r ? r->detail(annoImp, numero, soggetto, S.IdAtto) : RunLookups::Answer();
    if (!a.known) {
        DataSet& q = apri(st.detail(annoImp, intero(numero), soggetto, intero(S.IdAtto)));
        a.found = !q.isEmpty();
        if (a.found) {
            a.value = intero(q.field(0).asInteger());
            a.value2 = intero(q.field(1).asInteger());
        }
    }
    if (a.found) {
        id = a.value;
        // An existing detail is increased by the line's amount and its number returned; `id` then
        // holds the id read with it.
        esegui(st.detailIncrease(importo(riga("Importo")), id, a.value2, intero(S.IdAtto)));
        return a.value2;
    }
    const RunLookups::Answer max = r ? r->maxDetail(annoImp, numero) : RunLookups::Answer();
    // A new detail takes the highest number plus one: with details up to 3 it gets 4, and when the
    // read gives 0 it gets 1.
    const QString numDett = intero(
        (max.known ? max.value.toLongLong() : valore(st.lastDetail(annoImp, intero(numero)))) + 1);
    esegui(
        {insert(st.detailHead(), {id, numDett, data(oggi), intero(S.IdAtto), testo(oggettoRiga()),
                                  QStringLiteral("0"), soggetto, importo(riga("Importo")),
                                  testo(riga("IDDESPFIN").asString())})});
    // Recorded in the gathered reads so that a following line of the same subject increases this
    // detail instead of creating another.
    if (r)
        r->detailCreated(id, numDett, soggetto, S.IdAtto);
    return numDett;
}

void GenerazioneOrdini::registraManRev(qint64 numero)
{
    // The order number goes into the line's ManRev inside the acAccess transaction, so a refusal
    // or a No rolls it back with the rest.
    qReport->edit();
    riga("ManRev").setValue(numero);
    qReport->post();
    // Each call adds a (Progr, number) pair for the journal; the order's amount is added only on
    // its opening line, so a multi-line order counts once.
    m_numeri.append({riga("Progr").asInteger(), numero});
    if (S.NuovoOrdine)
        m_importoOrdini += (multiplo() ? riga("ImpIni") : riga("Importo")).asCurrency();
}

// ---------------------------------------------------------------- the act

void GenerazioneOrdini::PreparaAtto()
{
    // The act found by name gives S.IdAtto, and a missing execution date is set to 1 January of
    // the working year.
    S.IdAtto = 0;
    DataSet& q = apri(OrdersStatements::generationAct(testo(kAtto)));
    if (!q.isEmpty()) {
        S.IdAtto = q.fieldByName(QStringLiteral("idatto")).asInteger();
        if (q.fieldByName(QStringLiteral("dtaesec")).isNull()) {
            // Stored through the act's key, as the row's own update would be.
            esegui(OrdersStatements::actDateUpdate(testo(QStringLiteral("01/01/") + Anno),
                                                   intero(S.IdAtto)));
        }
        return;
    }
    // The act type is inserted only when it is missing: a second insert would be refused by
    // its key and stop every run of an authority that has the type but not the act.
    if (valore(OrdersStatements::actTypeCount()) == 0)
        esegui(OrdersStatements::actTypeInsert());
    // A new act takes the last id plus one, e.g. 41 gives 42, dated 1 January of the working year.
    S.IdAtto = valore(OrdersStatements::lastActId()) + 1;
    esegui(OrdersStatements::actInsert(intero(S.IdAtto), testo(QStringLiteral("01/01/") + Anno)));
}

// ---------------------------------------------------------------- the run

void GenerazioneOrdini::esegui()
{
    // Every counter and list of the run is reset before anything is read, and today's date is
    // fixed once for all the rows of the run.
    Anno = fMain.Anno;
    oggi = Clock::today();
    Session& corval = dm.acCorval;
    m_statements = 0;
    m_fatte = 0;
    m_numeri.clear();
    m_importoOrdini = Currency();
    m_registrazione = 0;
    m_proposta.clear();
    m_soggettiOrdine.clear();
    m_annullataAlla = 0;
    m_righeTotali = 0;

    // A group whose orders would carry no amount is refused before anything is written.
    const QString senzaImporto = ImportoOrdini::verifica(
        dm.acAccess, fMain.qGruppi.fieldByName(QStringLiteral("Id")).value(),
        nomeOrdini() == QLatin1String("mandati"));
    // A non-empty text is the reason for refusing the group; it is journaled as failed with no
    // line processed and shown.
    if (!senzaImporto.isEmpty()) {
        annota(0, EsitoElaborazione::Fallita, senzaImporto);
        dialogs().messageDlg(senzaImporto, MsgType::Error, DialogButton::OK);
        return;
    }

    // An error here leaves nothing pending in the accounting session.
    try {
        PreparaAtto();
        leggiContatori();
    } catch (const std::exception& e) {
        try {
            corval.rollback();
        } catch (...) {
        }
        annota(0, EsitoElaborazione::Fallita, errorReport(e));
        // After the rollback and the journal entry this error reaches the caller, unlike the
        // loop's errors below, which are shown here.
        throw;
    }

    const QString descrizione = fMain.qGruppi.fieldByName(QStringLiteral("Descrizione")).asString();
    // A group described as "Giugno" appends " - Giugno" to every line's subject; no description
    // appends nothing.
    S.Suffisso = descrizione.isEmpty() ? QString() : QStringLiteral(" - ") + descrizione;

    int processed = 0;
    try {
        // The acAccess transaction holds the ManRev values and the group's date until concludi
        // commits or rolls it back.
        dm.acAccess.beginTransaction();
        qReport = GroupLinesQuery::create(&dm.acAccess);
        qReport->setParam(QStringLiteral("Id"),
                          fMain.qGruppi.fieldByName(QStringLiteral("Id")).value());
        qReport->close();
        qReport->open();
        qCredDeb = creaCredDeb();
        // Lookups from an earlier call are dropped, so without batching every answer comes from a
        // select.
        m_lookups.reset();
        if (corval.batching()) {
            // Far from the server every select costs a round trip: what the loop reads is
            // gathered here in a few.
            m_lookups = std::make_unique<RunLookups>(entrate());
            m_lookups->load(corval, *qReport, Anno);
        }
        // processed counts the finished lines; a refused write lowers it to the refusal's mark, so
        // 10 finished lines and a refusal marked 6 leave 6.
        elaboraRighe(processed);
        concludi(processed);
    } catch (const std::exception& e) {
        // A write refused when its batch was sent belongs to the line that queued it.
        if (m_registrazione == 0 && corval.refusedMark() >= 0)
            processed = int(qMin<qint64>(processed, corval.refusedMark()));
        // Rollback errors are swallowed so that the original error is the one shown and journaled.
        try {
            corval.rollback();
        } catch (...) {
        }
        try {
            if (dm.acAccess.inTransaction())
                dm.acAccess.rollback();
        } catch (...) {
        }
        dialogs().showMessage(errorReport(e));
        // m_registrazione is set once concludi has written the journal record; from then on the
        // outcome is settled by RecuperoElaborazioni instead of being journaled as failed.
        if (m_registrazione != 0)
            // The accounting commit was attempted: whether it happened is for the server to say.
            RecuperoElaborazioni::risolviEAvvisa(dm.acAccess, corval);
        else
            annota(processed, EsitoElaborazione::Fallita, errorReport(e));
    }
    // Reached after a completed, refused or failed loop alike: the datasets are closed and the
    // group lists reread.
    aggiornaListe();
}

// The order numbers and ids are filled in only when at least one line was processed; otherwise
// they keep the record's defaults.
ElaborazioneRegistrata GenerazioneOrdini::registrazione(int processed,
                                                        EsitoElaborazione esito) const
{
    ElaborazioneRegistrata e;
    e.quando = Clock::now();
    e.anno = Anno;
    e.fileAnno = dm.acAccess.dataSource();
    e.idGruppo = fMain.qGruppi.fieldByName(QStringLiteral("Id")).asInteger();
    e.nomeGruppo = fMain.qGruppi.fieldByName(QStringLiteral("Nome")).asString();
    e.mandati = nomeOrdini() == QLatin1String("mandati");
    if (processed > 0) {
        e.primo = primoNumero();
        e.ultimo = ultimoNumero();
        e.idUltimo = ultimoId();
        // Ids and numbers advance together, one per order, so the first id is derived: numbers 101
        // to 105 with last id 5005 give first id 5001.
        e.idPrimo = e.idUltimo - (e.ultimo - e.primo);
    }
    e.importoOrdini = m_importoOrdini;
    e.righe = processed;
    e.totale = fMain.qGruppi.fieldByName(QStringLiteral("Totale")).asCurrency();
    e.esito = esito;
    e.dataGruppo = QDateTime(oggi, QTime(0, 0));
    e.numeri = m_numeri;
    return e;
}

void GenerazioneOrdini::annota(int processed, EsitoElaborazione esito, const QString& nota) const
{
    try {
        ElaborazioneRegistrata e = registrazione(processed, esito);
        e.nota = nota;
        e.numeri.clear();
        if (esito == EsitoElaborazione::Fallita)
            e.primo = e.ultimo = e.idPrimo = e.idUltimo = 0; // none was created
        // A failing journal write is swallowed so that it never replaces the run's own outcome.
        GiornaleElaborazioni().registra(e);
    } catch (...) {
    }
}

void GenerazioneOrdini::decidiNuovoOrdine(bool primaRiga)
{
    const QString chiave[3] = {riga("IdCap").asString(), riga("AnnoImp").asString(),
                               riga("ImpAcc").asString()};
    // A new order starts on the first processed line, on every line of a group that is not
    // multiple, and on a multiple line whose chapter, year or number differs from the previous
    // line's; two consecutive multiple lines on the same chapter and commitment share one order.
    S.NuovoOrdine = primaRiga || !multiplo() || chiave[0] != S.ChiavePrec[0] ||
                    chiave[1] != S.ChiavePrec[1] || chiave[2] != S.ChiavePrec[2];
    if (S.NuovoOrdine) {
        for (int i = 0; i < 3; ++i)
            S.ChiavePrec[i] = chiave[i];
        S.apriOrdine();
    }
}

void GenerazioneOrdini::elaboraRighe(int& processed)
{
    for (auto& k : S.ChiavePrec)
        k.clear();
    // recordCount sizes the progress bar, so skipped lines count there too.
    m_righeTotali = qReport->recordCount();
    // Closed (destroyed) before the final question.
    const std::unique_ptr<Progress> avanzamento =
        dialogs().progress(QStringLiteral("Creazione ") + nomeOrdini(), m_righeTotali);
    qint64 n = 0;
    for (qReport->first(); !qReport->eof(); qReport->next()) {
        // step returns false on Annulla; m_annullataAlla keeps the 1-based row reached, skipped
        // lines included, for concludi's message.
        if (!avanzamento->step(++n)) {
            m_annullataAlla = n;
            return;
        }
        // Lines with a zero or negative amount are skipped and never counted as processed.
        if (riga("Importo").asCurrency() <= Currency())
            continue;
        // processed == 0 marks the first line that writes, not the first row of the group.
        decidiNuovoOrdine(processed == 0);
        propostaRiga();
        elaboraRiga();
        // The number of an opened order is known only after elaboraRiga has advanced the counters.
        if (S.NuovoOrdine)
            m_proposta.last().numero = ultimoNumero();
        // m_fatte follows processed, so the writes queued by the next line carry this count as
        // their mark.
        m_fatte = ++processed;
    }
}

// ---------------------------------------------------------------- the proposal

void GenerazioneOrdini::propostaRiga()
{
    // A name N with id 77 gives "N (77)".
    const QString soggetto = riga("RagSoc").asString().trimmed() + QStringLiteral(" (") +
                             riga("IdCredDeb").asString() + u')';
    // An empty proposal also starts an entry, so last() below always has one to work on.
    if (S.NuovoOrdine || m_proposta.isEmpty()) {
        OrdineProposto o;
        o.soggetto = soggetto;
        o.righe = 1;
        o.importo = (multiplo() ? riga("ImpIni") : riga("Importo")).asCurrency();
        m_proposta.append(o);
        m_soggettiOrdine = {soggetto};
        return;
    }
    OrdineProposto& o = m_proposta.last();
    ++o.righe;
    // Each subject other than the first is counted once per order: three lines of two subjects
    // count one other.
    if (!m_soggettiOrdine.contains(soggetto)) {
        m_soggettiOrdine.insert(soggetto);
        ++o.altriSoggetti;
    }
}

void GenerazioneOrdini::annotaPagamento(const QString& idTipoPag, const QString& iban)
{
    // Only the order's first line sets them; later lines find righe above 1.
    if (m_proposta.isEmpty() || m_proposta.last().righe != 1)
        return;
    OrdineProposto& o = m_proposta.last();
    o.modalita = idTipoPag;
    const QString codice = Iban::normalizzato(iban);
    // All but the last four characters are masked: a 27-character IBAN shows 23 asterisks and its
    // last four, while four or fewer characters are shown whole.
    o.iban = codice.length() <= 4 ? codice : QString(codice.length() - 4, u'*') + codice.right(4);
}

void GenerazioneOrdini::nomiModalita()
{
    QStringList ids;
    for (const OrdineProposto& o : std::as_const(m_proposta)) {
        bool numero = false;
        const qint64 id = o.modalita.toLongLong(&numero);
        // Duplicates are removed by numeric value and non-numeric methods are left out, so "007"
        // and "7" ask for one row.
        if (numero && !ids.contains(QString::number(id)))
            ids << QString::number(id);
    }
    if (ids.isEmpty())
        return;
    // The ids are integers read from the server, written into the text as numbers.
    QSqlQuery q = qTemp.connection()->execute(
        QStringLiteral("SELECT idtipopag, destipopag FROM cftipipagamento WHERE idtipopag IN (") +
        ids.join(QStringLiteral(", ")) + u')');
    QHash<QString, QString> nomi;
    while (q.next())
        nomi.insert(QString::number(q.value(0).toLongLong()), q.value(1).toString().trimmed());
    for (OrdineProposto& o : m_proposta) {
        const QString id = QString::number(o.modalita.toLongLong());
        // A method without a row keeps its bare text.
        if (nomi.contains(id))
            o.modalita = nomi.value(id) + QStringLiteral(" (") + id + u')';
    }
}

DialogTable GenerazioneOrdini::tabellaProposta() const
{
    const bool mandati = nomeOrdini() == QLatin1String("mandati");
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    DialogTable t;
    t.title = mandati ? QStringLiteral("Mandati proposti") : QStringLiteral("Reversali proposte");
    t.columns = {QStringLiteral("Numero"),
                 mandati ? QStringLiteral("Creditore") : QStringLiteral("Debitore"),
                 QStringLiteral("Righe"), QStringLiteral("Importo")};
    if (mandati)
        t.columns << QStringLiteral("Modalità di pagamento") << QStringLiteral("IBAN");
    // Number, rows and amount are right-aligned.
    t.rightAligned = {0, 2, 3};
    Currency totale;
    int righe = 0;
    for (const OrdineProposto& o : m_proposta) {
        QString soggetto = o.soggetto;
        if (o.altriSoggetti > 0)
            soggetto += QStringLiteral(" e altri ") + QString::number(o.altriSoggetti);
        QStringList r{intero(o.numero), soggetto, QString::number(o.righe),
                      o.importo.display(italiano)};
        if (mandati)
            r << o.modalita << o.iban;
        t.rows << r;
        totale += o.importo;
        righe += o.righe;
    }
    // The total row sums the amounts and lines of every proposed order.
    t.total = QStringList{QStringLiteral("Totale"), QString(), QString::number(righe),
                          totale.display(italiano)};
    if (mandati)
        t.total << QString() << QString();
    return t;
}

void GenerazioneOrdini::concludi(int processed)
{
    Session& corval = dm.acCorval;
    // A cancellation rolls back both sides and journals the run as refused, with the row reached,
    // e.g. "alla riga 7 di 20".
    if (m_annullataAlla > 0) {
        // "Annulla" in the progress window: as the answer No, and the message says where.
        const QString dove = QStringLiteral("Elaborazione interrotta dall'utente alla riga ") +
                             intero(m_annullataAlla) + QStringLiteral(" di ") +
                             intero(m_righeTotali) + u'.';
        corval.rollback();
        dm.acAccess.rollback();
        annota(processed, EsitoElaborazione::Rifiutata, dove);
        dialogs().messageDlg(dove + u'\r' + testoAnnullata(), MsgType::Information,
                             DialogButton::OK);
        return;
    }
    bool conferma = false;
    // With no processed line no question is asked and the run is refused as if answered No.
    if (processed > 0) {
        if (nomeOrdini() == QLatin1String("mandati"))
            nomiModalita();
        const QString domanda = testoConferma() + intero(primoNumero()) + QStringLiteral(" a ") +
                                intero(ultimoNumero()) + QStringLiteral(", per un totale di € ") +
                                fMain.qGruppi.fieldByName(QStringLiteral("Totale")).asString() +
                                QStringLiteral(". Confermi?") + u'\r' +
                                QStringLiteral("Se rispondi ") + u'"' + QStringLiteral("Si") +
                                u'"' + QStringLiteral(" l'elaborazione diventerà definitiva.");
        // Every write of the run reaches the server before the question: a refused one stops the
        // run here, as it would have where it was made.
        corval.flush();
        // Only an explicit Yes confirms.
        conferma =
            dialogs().messageTable(domanda, tabellaProposta(), MsgType::Confirmation,
                                   DialogButton::Yes | DialogButton::No) == DialogResult::Yes;
    }
    if (!conferma) {
        corval.rollback();
        dm.acAccess.rollback();
        annota(processed, EsitoElaborazione::Rifiutata, QString());
        dialogs().messageDlg(testoAnnullata(), MsgType::Information, DialogButton::OK);
        return;
    }
    qReport->close();
    // The group's processing date is stored inside the acAccess transaction, so it becomes final
    // only with that commit.
    fMain.qGruppi.edit();
    fMain.qGruppi.fieldByName(QStringLiteral("Data")).setValue(QDateTime(oggi, QTime(0, 0)));
    fMain.qGruppi.post();

    // From the journal's record on, a run cut short is settled when the year is next opened.
    GiornaleElaborazioni giornale;
    const ElaborazioneRegistrata record = registrazione(processed, EsitoElaborazione::InSospeso);
    // The pending record is written before either commit, and m_registrazione is set so that any
    // later error is settled by recovery rather than journaled as failed.
    const qint64 id = giornale.registra(record);
    m_registrazione = id;
    punto(PuntoConferma::GiornaleScritto);
    // The accounting commit comes before the acAccess one; if the second fails, the pending record
    // lets the lines be brought up to date later, as the message below tells.
    corval.commit();
    punto(PuntoConferma::ContabilitaConfermata);
    try {
        dm.acAccess.commit();
    } catch (const std::exception& e) {
        // The accounting side is final already: say so, with the numbers, and never report
        // success. The record stays pending, and the lines are brought up to date from it.
        try {
            dm.acAccess.rollback();
        } catch (...) {
        }
        dialogs().messageDlg(
            QStringLiteral("Attenzione: i ") + nomeOrdini() + QStringLiteral(" dal n. ") +
                intero(primoNumero()) + QStringLiteral(" al n. ") + intero(ultimoNumero()) +
                QStringLiteral(" sono stati creati nella contabilità, ma non è stato possibile "
                               "registrarli nelle righe del gruppo ") +
                fMain.qGruppi.fieldByName(QStringLiteral("Nome")).asString() +
                QStringLiteral(" nel file ") + dm.acAccess.dataSource() + QStringLiteral(" (") +
                errorReport(e) +
                QStringLiteral("). Le righe riceveranno i numeri e la data di elaborazione alla "
                               "prossima apertura dell'anno o prima della prossima elaborazione: "
                               "fino ad allora non elaborare di nuovo il gruppo."),
            MsgType::Error, DialogButton::OK);
        // Returns without confirming the journal record, which stays pending.
        return;
    }
    punto(PuntoConferma::FileAnnoConfermato);
    try {
        // Both commits are done, so the record moves from pending to confirmed.
        giornale.concludi(id, EsitoElaborazione::Confermata);
    } catch (...) {
        // Still pending: the next opening of the year finds both sides done and settles it.
    }
    // The next accounting transaction begins now, after both commits: a connection lost right
    // after the accounting commit is news for the user, not a failed run.
    try {
        corval.beginTransaction();
    } catch (const std::exception& e) {
        dialogs().messageDlg(
            QStringLiteral("Elaborazione del gruppo ") + record.nomeGruppo +
                QStringLiteral(" confermata e registrata nella contabilità e nel file ") +
                record.fileAnno + QStringLiteral(": ") + record.descrizioneOrdini() +
                QStringLiteral(".") + u'\r' +
                QStringLiteral("Subito dopo si è interrotta la connessione con il server della "
                               "contabilità (") +
                errorReport(e) +
                QStringLiteral("): per continuare riaprire la connessione dalla finestra dei "
                               "parametri o riavviare il programma."),
            MsgType::Warning, DialogButton::OK);
    }
}

void GenerazioneOrdini::aggiornaListe()
{
    // Each dataset is closed only if it exists: qReport and qCredDeb are empty when the run
    // stopped before opening them.
    if (qReport)
        qReport->close();
    if (qCredDeb)
        qCredDeb->close();
    qTemp.close();
    fMain.rileggiGruppi();
    // The details are refreshed only when they are open.
    if (fMain.qDettagli.isActive())
        fMain.qDettagli.refresh();
}
