/*
 * Settles the journal's pending runs for the open year file. For each pending record it asks the
 * accounting server, on a separate "recupero" session, whether the run's payment or collection
 * orders are there with the right count and total. It then closes the record as not registered,
 * closes it as confirmed, or writes the recorded group date and order numbers into the year file
 * and closes it as recovered. Each outcome adds an Italian paragraph to one of three lists, which
 * messaggio() joins. A server that cannot be opened leaves every pending record unresolved without
 * any query.
 */
#include "orders/RecuperoElaborazioni.h"

#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "orders/GiornaleElaborazioni.h"

#include <QHash>
#include <memory>

namespace
{
// Paragraph separator of the messages: messaggio() joins with two of them, leaving a blank line
// between paragraphs.
const QString CR = QStringLiteral("\r");

QString quandoTesto(const ElaborazioneRegistrata& e)
{
    // Day/month/year, then " alle ", then hours:minutes of the recorded run.
    return e.quando.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alle ") +
           e.quando.toString(QStringLiteral("hh:mm"));
}

QString gruppo(const ElaborazioneRegistrata& e)
{
    // For example, "il gruppo " + name + " (Id 7)".
    return QStringLiteral("il gruppo ") + e.nomeGruppo + QStringLiteral(" (Id ") +
           QString::number(e.idGruppo) + u')';
}

QString messaggioErrore(const std::exception& e)
{
    // A VelbranoError gives its own message(); any other exception's what() is decoded from the
    // local 8-bit encoding.
    if (const auto* v = dynamic_cast<const VelbranoError*>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

// Whether the accounting database holds the run's orders.
bool ordiniRegistrati(Session& s, const ElaborazioneRegistrata& e)
{
    // e.mandati picks payment orders (cfmandati) or collection orders (cfreversali). A row counts
    // only if it is in the year and both its id and its number fall within the run's recorded
    // ranges.
    const QString sql =
        e.mandati
            ? QStringLiteral("SELECT COUNT(*), SUM(impini) FROM cfmandati WHERE eser = :eser "
                             "AND idmand BETWEEN :id1 AND :id2 AND nummand BETWEEN :n1 AND :n2")
            : QStringLiteral("SELECT COUNT(*), SUM(impini) FROM cfreversali WHERE eser = :eser "
                             "AND idrev BETWEEN :id1 AND :id2 AND numrev BETWEEN :n1 AND :n2");
    // The year is stored as text; QString::toInt turns a non-numeric year into 0, which matches no
    // order.
    QSqlQuery q = s.execute(sql, {{QStringLiteral("eser"), e.anno.toInt()},
                                  {QStringLiteral("id1"), e.idPrimo},
                                  {QStringLiteral("id2"), e.idUltimo},
                                  {QStringLiteral("n1"), e.primo},
                                  {QStringLiteral("n2"), e.ultimo}});
    // Without a result row the run counts as not registered.
    if (!q.next())
        return false;
    // The count must equal e.ordini() and the sum must be present and equal importoOrdini. For
    // example, a run of 3 orders for 1500 passes only with count 3 and sum 1500. Orders of another
    // run under the same numbers fail on the count or the amount.
    const qint64 quanti = q.value(0).toLongLong();
    const auto somma = Currency::fromVariant(q.value(1));
    return quanti == e.ordini() && somma && *somma == e.importoOrdini;
}

// True when the year file already holds the run's local changes.
bool giaRegistrata(LocalConnection& c, const ElaborazioneRegistrata& e)
{
    // The stored date is compared as text with the storage form of dataGruppo, the same value
    // applica writes. A null or different date means the run's changes are not in the file.
    const QVariant data = c.scalar(QStringLiteral("SELECT Data FROM Gruppi WHERE Id = :id"),
                                   {{QStringLiteral("id"), e.idGruppo}});
    if (data.isNull() || data.toString() != LocalConnection::toStorage(e.dataGruppo).toString())
        return false;
    QSqlQuery q =
        c.execute(QStringLiteral("SELECT Progr, ManRev FROM Dettagli WHERE IdGruppo = :id"),
                  {{QStringLiteral("id"), e.idGruppo}});
    // Maps each line's Progr to its ManRev. Every recorded (progr, numero) pair must find its
    // number. A line missing from Dettagli gives a null QVariant and fails. Lines the run did not
    // record are not checked.
    QHash<qint64, QVariant> manRev;
    while (q.next())
        manRev.insert(q.value(0).toLongLong(), q.value(1));
    for (const auto& [progr, numero] : e.numeri) {
        const QVariant v = manRev.value(progr);
        if (v.isNull() || v.toLongLong() != numero)
            return false;
    }
    return true;
}

// The local commit the run did not make: one transaction of the year file.
void applica(LocalConnection& c, const ElaborazioneRegistrata& e)
{
    // commit() is reached only after the date and every line have been updated; an exception from
    // any execute leaves before it.
    TransactionGuard tx(c);
    c.execute(QStringLiteral("UPDATE Gruppi SET Data = :data WHERE Id = :id"),
              {{QStringLiteral("data"), e.dataGruppo}, {QStringLiteral("id"), e.idGruppo}});
    for (const auto& [progr, numero] : e.numeri)
        c.execute(
            QStringLiteral("UPDATE Dettagli SET ManRev = :n WHERE IdGruppo = :id AND Progr = :p"),
            {{QStringLiteral("n"), numero},
             {QStringLiteral("id"), e.idGruppo},
             {QStringLiteral("p"), progr}});
    tx.commit();
}
} // namespace

// An empty journal name falls back to GiornaleElaborazioni::nomeFile().
RecuperoElaborazioni::RecuperoElaborazioni(LocalConnection& fileAnno, const Session& contabilita,
                                           QString giornale)
    : m_fileAnno(fileAnno), m_contabilita(contabilita),
      m_giornale(giornale.isEmpty() ? GiornaleElaborazioni::nomeFile() : std::move(giornale))
{
}

bool RecuperoElaborazioni::risolvi()
{
    // Only the three lists are cleared; m_fileModificato keeps a true value set by an earlier
    // pass.
    m_recuperate.clear();
    m_nonRegistrate.clear();
    m_irrisolte.clear();
    // No open year file means there is nothing to settle, so the result is true.
    if (!m_fileAnno.isOpen())
        return true;
    GiornaleElaborazioni giornale(m_giornale, false);
    const QString file = m_fileAnno.dataSource();
    // Only the records pending for this year file's data source are taken.
    const QList<ElaborazioneRegistrata> pendenti = giornale.inSospeso(file);
    if (pendenti.isEmpty())
        return true;

    // A connection of its own: the accounting session may hold a transaction, or be the one
    // that was lost.
    Session server(QStringLiteral("recupero"));
    // The server error is captured once. Every record then starts from it, skips the query and
    // lands in m_irrisolte.
    QString erroreServer;
    try {
        server.copyLogin(m_contabilita);
        server.open();
    } catch (const std::exception& ex) {
        erroreServer = messaggioErrore(ex);
    }

    for (const ElaborazioneRegistrata& e : pendenti) {
        const QString ordini = e.descrizioneOrdini();
        bool registrati = false;
        QString errore = erroreServer;
        if (errore.isEmpty()) {
            try {
                registrati = ordiniRegistrati(server, e);
            } catch (const std::exception& ex) {
                errore = messaggioErrore(ex);
            }
        }
        // No concludi here: the record stays pending in the journal and is retried on the next
        // call.
        if (!errore.isEmpty()) {
            m_irrisolte << QStringLiteral("Non è stato possibile verificare nella contabilità "
                                          "l'elaborazione del ") +
                               quandoTesto(e) + QStringLiteral(" per ") + gruppo(e) +
                               QStringLiteral(" (") + ordini +
                               QStringLiteral("), interrotta durante la conferma: il server della "
                                              "contabilità non ha risposto (") +
                               errore + QStringLiteral(").") + CR +
                               QStringLiteral("Finché la verifica non riesce non si possono "
                                              "elaborare né il gruppo ") +
                               e.nomeGruppo + QStringLiteral(" né gli altri gruppi del file ") +
                               file +
                               QStringLiteral(" (i numeri degli ordini potrebbero ripetersi). La "
                                              "verifica si ripete all'apertura dell'anno e prima "
                                              "di ogni elaborazione.");
            continue;
        }
        if (!registrati) {
            // The orders are absent, so the record is closed as NonRegistrata and the group may be
            // run again.
            giornale.concludi(e.id, EsitoElaborazione::NonRegistrata,
                              QStringLiteral("ordini non presenti nella contabilità"));
            m_nonRegistrate << QStringLiteral("L'elaborazione del ") + quandoTesto(e) +
                                   QStringLiteral(" per ") + gruppo(e) + QStringLiteral(" (") +
                                   ordini +
                                   QStringLiteral(") non risulta registrata nella contabilità: "
                                                  "nessun ordine è stato creato e il gruppo si "
                                                  "può elaborare di nuovo.");
            continue;
        }
        // The file already holds the changes: the record is confirmed and the file is left
        // untouched.
        if (giaRegistrata(m_fileAnno, e)) {
            giornale.concludi(e.id, EsitoElaborazione::Confermata,
                              QStringLiteral("verificata alla riapertura del file ") + file);
            continue;
        }
        // applica comes before concludi. If the local commit throws, the exception goes to the
        // caller and the record stays pending for a later pass. m_fileModificato tells the caller
        // to reload its lists.
        applica(m_fileAnno, e);
        m_fileModificato = true;
        giornale.concludi(e.id, EsitoElaborazione::Recuperata,
                          QStringLiteral("numeri riportati nel file ") + file);
        m_recuperate << QStringLiteral("Elaborazione del ") + quandoTesto(e) +
                            QStringLiteral(" recuperata per ") + gruppo(e) +
                            QStringLiteral(": la contabilità contiene ") + ordini +
                            QStringLiteral(", che il file ") + file +
                            QStringLiteral(" non riportava. Ora le righe del gruppo riportano i "
                                           "numeri degli ordini e il gruppo la data di "
                                           "elaborazione: non occorre elaborarlo di nuovo.");
    }
    // True only when no record of this pass stayed unresolved.
    return m_irrisolte.isEmpty();
}

QString RecuperoElaborazioni::messaggio() const
{
    // Order: recovered runs, then runs not registered, then unresolved ones.
    return (m_recuperate + m_nonRegistrate + m_irrisolte).join(CR + CR);
}

bool RecuperoElaborazioni::risolviEAvvisa(LocalConnection& fileAnno, const Session& contabilita)
{
    // Uses the default journal name. The dialog is an Information when everything was settled and
    // a Warning otherwise, and there is no dialog when the message is empty.
    RecuperoElaborazioni r(fileAnno, contabilita);
    const bool ok = r.risolvi();
    const QString testo = r.messaggio();
    if (!testo.isEmpty())
        dialogs().messageDlg(testo, ok ? MsgType::Information : MsgType::Warning, DialogButton::OK);
    return ok;
}
