/*
 * Builds the payment-order run on the shared GenerazioneOrdini loop, which calls leggiContatori
 * once and then elaboraRiga for each processed line. Settlement and payment-order ids and numbers
 * start from the last ones on the server and advance only when a line opens a new order
 * (S.NuovoOrdine), so the lines of one order share its settlement head and payment order and add
 * only detail rows. The creditor row kept in m_creditore is shared by the order head, the order
 * detail and banca.
 */
#include "orders/GeneraMandati.h"

#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "main/MainModel.h"
#include "orders/CreditorQuery.h"
#include "orders/OrdersStatements.h"

namespace St = OrdersStatements;

void GeneraMandati(MainModel& fMain, TdTabelle& dm, DataSet& qTemp)
{
    RunMandati(fMain, dm, qTemp).esegui();
}

QString RunMandati::testoConferma() const
{
    return QStringLiteral("Elaborazione terminata. Creati i mandati da ");
}

QString RunMandati::testoAnnullata() const
{
    return QStringLiteral("Creazione mandati annullata.");
}

std::unique_ptr<DataSet> RunMandati::creaCredDeb()
{
    // false asks for the payments' form of the creditor query, built on qReport and the working
    // year.
    return CreditorQuery::create(qTemp.connection(), false, *qReport, Anno);
}

void RunMandati::leggiContatori()
{
    S.IdLiq = valore(St::lastSettlementId());
    S.NumLiq = valore(St::lastSettlementNumber(Anno));
    S.IdMand = valore(St::lastPaymentOrderId());
    S.NumMand = valore(St::lastPaymentOrderNumber(Anno));
    // The counters hold the last used values and are incremented before each new order, so the
    // run's first order takes the last number plus one: with 240 on the server, m_primo is 241.
    m_primo = S.NumMand + 1;
}

// The order of the steps matters: the counters advance before the heads use them, the commitment
// id filled by legameImpegnoLiquidazione is the one the details use, and the payment order exists
// before ManRev, its link and its detail refer to it.
void RunMandati::elaboraRiga()
{
    if (S.NuovoOrdine) {
        ++S.IdLiq;
        ++S.NumLiq;
    }
    testataLiquidazione();
    if (S.NuovoOrdine)
        legameImpegnoLiquidazione();
    dettagliImpegnoLiquidazione();
    if (S.NuovoOrdine) {
        testataMandato();
        registraManRev(S.NumMand);
        legameLiquidazioneMandato();
    }
    dettaglioMandato();
    // A withholding row is written only for a positive amount.
    if (riga("Ritenute").asCurrency() > Currency())
        ritenuta();
}

// ---------------------------------------------------------------- settlement and commitment

void RunMandati::testataLiquidazione()
{
    // The settlement carries the act of its commitment (none when the commitment has none).
    const QString atto = attoDellaRiga();
    // Only the line that opens an order writes the settlement head; later lines of the order reuse
    // it.
    if (!S.NuovoOrdine)
        return;
    // A multiple group's order is headed with the line's ImpIni, any other with the line's own
    // Importo.
    const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
    esegui(
        {insert(St::settlementHead(), {intero(S.IdLiq), Anno, intero(S.NumLiq), data(oggi), atto,
                                       testo(oggettoOrdine()), QStringLiteral("0"), ammontare})});
}

void RunMandati::legameImpegnoLiquidazione()
{
    impegnoDellaRiga(S.IdImp, S.NumImp);
    esegui({St::commitmentSettlementLink(S.IdImp, intero(S.IdLiq))});
}

void RunMandati::dettagliImpegnoLiquidazione()
{
    // dettaglioDellaRiga may set S.IdImp to the id read with an existing creditor detail, and
    // returns the detail's number as text.
    S.NumDettImp = dettaglioDellaRiga(S.IdImp, S.NumImp);
    // "1" for the line that opens the order, otherwise the commitment detail's number; another
    // number when an earlier line of the order has it (the order detail takes the same number).
    S.NumDettLiq = S.numeroDettaglioOrdine(S.NuovoOrdine ? QStringLiteral("1") : S.NumDettImp);
    esegui(
        {insert(St::settlementDetailHead(),
                {intero(S.IdLiq), S.NumDettLiq, S.IdImp, S.NumDettImp, data(oggi), intero(S.IdAtto),
                 testo(oggettoRiga()), QStringLiteral("0"), importo(riga("Importo"))})});
}

// ---------------------------------------------------------------- payment order

void RunMandati::testataMandato()
{
    m_creditore = leggiCreditore();
    ++S.IdMand;
    ++S.NumMand;
    // Zero unless the creditor row was found, then rounded to four decimals.
    QString stanzini = QStringLiteral("0");
    if (m_creditore.trovato)
        stanzini = m_creditore.stanzini.roundedTo(4).statement();
    const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
    esegui({insert(St::paymentOrderHead(),
                   {intero(S.IdMand), Anno, intero(S.NumMand), data(oggi), intero(S.IdAtto),
                    testo(oggettoRiga()), QStringLiteral("0"), riga("Siope").asString(), ammontare,
                    stanzini, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                    codice(riga("BOLLO").asString()), St::toDate(fMain.DataScadenza),
                    QStringLiteral("'N'"), codice(riga("CODCONTOTESOR").asString()),
                    codice(riga("CODSPESE").asString()), codice(riga("CODTIPOIMP").asString())})});
}

void RunMandati::legameLiquidazioneMandato()
{
    esegui({St::settlementOrderLink(intero(S.IdLiq), intero(S.IdMand))});
}

QString RunMandati::banca(const char* name) const
{
    if (!m_creditore.trovato)
        return testo(QString());
    return testo(m_creditore.campi.value(QString::fromLatin1(name)));
}

// On a follow-up line of an order m_creditore still holds the previous line's creditor, so it is
// read again before the payment method and bank fields are taken.
void RunMandati::dettaglioMandato()
{
    // The number of the line's settlement detail: the order detail links to it by that number.
    if (!S.NuovoOrdine)
        m_creditore = leggiCreditore();
    S.NumDettMand = S.NumDettLiq;
    // A line flagged F24 gets attachment type 2, any other NULL.
    const QString allegato = riga("F24").asBoolean() ? QStringLiteral("2") : QStringLiteral("NULL");
    QString despFin = QStringLiteral("NULL");
    QString cofog = QStringLiteral("NULL");
    if (Anno.toInt() >= 2016) {
        despFin = testo(riga("IDDESPFIN").asString());
        const QString codice = riga("UEB118").asString().left(4);
        // A gathered empty text means the code is known to have no COFOG and NULL stays; with no
        // gathered answer a select is sent, and a missing row or null value also keeps NULL.
        const std::optional<QString> raccolto =
            raccolte() ? raccolte()->cofog(codice) : std::nullopt;
        if (raccolto) {
            if (!raccolto->isEmpty())
                cofog = *raccolto;
        } else {
            DataSet& q = apri(St::cofog(testo(codice)));
            if (!q.isEmpty() && !q.field(0).isNull())
                cofog = intero(q.field(0).asInteger());
        }
    }
    const QString tipoPag =
        m_creditore.trovato ? m_creditore.campi.value(QStringLiteral("IDTIPOPAG")) : QString();
    // Only the first line of an order records its payment method and IBAN in the proposal.
    annotaPagamento(tipoPag, m_creditore.trovato
                                 ? m_creditore.campi.value(QStringLiteral("CODIBAN"))
                                 : QString());
    // S.NumDettMand is written twice, as the order detail's number and as the settlement detail it
    // links to, which are equal by the assignment above.
    esegui({insert(St::paymentDetailHead(), {intero(S.IdMand),
                                             S.NumDettMand,
                                             intero(S.IdLiq),
                                             S.NumDettMand,
                                             data(oggi),
                                             intero(S.IdAtto),
                                             testo(oggettoRiga()),
                                             QStringLiteral("0"),
                                             importo(riga("Importo")),
                                             tipoPag,
                                             banca("CODABI"),
                                             banca("CODCAB"),
                                             banca("CCBANC"),
                                             banca("IDRAGENZIA"),
                                             banca("CIN"),
                                             banca("CHECKDIGIT"),
                                             banca("BBAN"),
                                             banca("CODIBAN"),
                                             allegato,
                                             despFin,
                                             cofog})});
}

void RunMandati::ritenuta()
{
    const QString r = importo(riga("Ritenute"));
    esegui({St::withholding(intero(S.IdMand), S.NumDettMand, riga("TipoRit").asString(), r)});
}
