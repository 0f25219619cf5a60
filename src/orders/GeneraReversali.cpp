/*
 * Builds the collection-order run on the shared GenerazioneOrdini loop: leggiContatori reads the
 * last collection-order id and number once, and elaboraRiga writes, for each processed line, the
 * order head and assessment link when the line opens an order, then one detail row. Ids and
 * numbers advance only on a new order, so the lines of one order share its head.
 */
#include "orders/GeneraReversali.h"

#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "main/MainModel.h"
#include "orders/CreditorQuery.h"
#include "orders/OrdersStatements.h"

namespace St = OrdersStatements;

void GeneraReversali(MainModel& fMain, TdTabelle& dm, DataSet& qTemp)
{
    RunReversali(fMain, dm, qTemp).esegui();
}

QString RunReversali::testoConferma() const
{
    return QStringLiteral("Elaborazione terminata. Create le reversali da ");
}

QString RunReversali::testoAnnullata() const
{
    return QStringLiteral("Creazione reversali annullata.");
}

std::unique_ptr<DataSet> RunReversali::creaCredDeb()
{
    return CreditorQuery::create(qTemp.connection(), true, *qReport, Anno);
}

void RunReversali::leggiContatori()
{
    S.IdRev = valore(St::lastCollectionOrderId());
    S.NumRev = valore(St::lastCollectionOrderNumber(Anno));
    // The run's first number is the last one on the server plus one; a year with no order reads 0
    // and starts at 1.
    m_primo = S.NumRev + 1;
}

void RunReversali::elaboraRiga()
{
    testataReversale();
    if (S.NuovoOrdine)
        legameAccertamentoReversale();
    dettagliAccertamentoReversale();
}

void RunReversali::testataReversale()
{
    // The order carries the act of its assessment (none when the assessment has none).
    const QString atto = attoDellaRiga();
    const DatiCreditore cred = leggiCreditore();
    if (S.NuovoOrdine) {
        ++S.IdRev;
        ++S.NumRev;
        // Zero unless the debtor row was found, then rounded to four decimals.
        QString stanzini = QStringLiteral("0");
        if (cred.trovato)
            stanzini = cred.stanzini.roundedTo(4).statement();
        const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
        esegui({insert(
            St::collectionOrderHead(),
            {intero(S.IdRev), Anno, intero(S.NumRev), data(oggi), atto, testo(oggettoOrdine()),
             QStringLiteral("0"), ammontare, stanzini, QStringLiteral("0"),
             codice(riga("BOLLO").asString()), riga("Siope").asString(), QStringLiteral("0"),
             QStringLiteral("'N'"), codice(riga("CODCONTOTESOR").asString()),
             codice(riga("CODSPESE").asString()), codice(riga("CODTIPOIMP").asString())})});
    }
    // Unlike the payment run, every line, not only the opening one, records its order's number in
    // ManRev; the order's amount is still counted once, by registraManRev.
    registraManRev(S.NumRev);
}

void RunReversali::legameAccertamentoReversale()
{
    impegnoDellaRiga(S.IdAcc, S.NumAcc);
    esegui({St::assessmentCollectionLink(S.IdAcc, intero(S.IdRev))});
}

void RunReversali::dettagliAccertamentoReversale()
{
    S.NumDettAcc = dettaglioDellaRiga(S.IdAcc, S.NumAcc);
    const QString tipoRisc =
        riga("IDTIPORISC").isNull() ? QStringLiteral("NULL") : riga("IDTIPORISC").asString();
    const QString despFin =
        Anno.toInt() >= 2016 ? testo(riga("IDDESPFIN").asString()) : QStringLiteral("NULL");
    // The assessment detail's number, or another when an earlier line of the order has it (two
    // lines of one debtor share the assessment detail).
    S.NumDettRev = S.numeroDettaglioOrdine(S.NumDettAcc);
    esegui({insert(St::collectionDetailHead(),
                   {intero(S.IdRev), S.NumDettRev, data(oggi), S.IdAcc, S.NumDettAcc,
                    intero(S.IdAtto), testo(oggettoRiga()), QStringLiteral("0"),
                    importo(riga("Importo")), QStringLiteral("'N'"), tipoRisc, despFin})});
}
