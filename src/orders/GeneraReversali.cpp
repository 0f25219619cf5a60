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
    const QString annoImp = riga("AnnoImp").asString();
    const qint64 impAcc = riga("ImpAcc").asInteger();
    // The order carries the act of its assessment (none when the assessment has none).
    QString atto = intero(S.IdAtto);
    const RunLookups::Answer a =
        raccolte() ? raccolte()->act(annoImp, impAcc) : RunLookups::Answer();
    if (a.known) {
        if (a.found)
            atto = a.value;
    } else {
        DataSet& q = apri(St::assessmentAct(annoImp, intero(impAcc)));
        if (!q.isEmpty())
            atto = q.field(0).isNull() ? QStringLiteral("NULL") : intero(q.field(0).asInteger());
    }
    const DatiCreditore cred = leggiCreditore();
    if (S.NuovoOrdine) {
        ++S.IdRev;
        ++S.NumRev;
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
    registraManRev(S.NumRev);
}

void RunReversali::legameAccertamentoReversale()
{
    const QString annoImp = riga("AnnoImp").asString();
    const qint64 impAcc = riga("ImpAcc").asInteger();
    RunLookups* r = raccolte();
    RunLookups::Answer a = r ? r->id(annoImp, impAcc) : RunLookups::Answer();
    if (!a.known) {
        DataSet& q = apri(St::assessmentId(annoImp, intero(impAcc)));
        a.found = !q.isEmpty();
        if (a.found)
            a.value = intero(q.field(0).asInteger());
    }
    if (a.found) {
        S.IdAcc = a.value;
        S.NumAcc = impAcc;
    } else {
        S.IdAcc = intero(r ? r->nextId() : valore(St::nextAssessmentId()));
        S.NumAcc = impAcc > 0 ? impAcc
                   : r        ? r->nextNumber()
                              : valore(St::nextAssessmentNumber(Anno));
        const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
        esegui({insert(St::assessmentHead(),
                       {S.IdAcc, Anno, intero(S.NumAcc), data(oggi), intero(S.IdAtto),
                        testo(oggettoOrdine()), QStringLiteral("0"), riga("IdCap").asString(),
                        ammontare})});
        if (r)
            r->commitmentCreated(S.IdAcc, Anno, S.NumAcc, S.IdAtto, riga("IdCap").asString());
    }
    esegui({St::assessmentCollectionLink(S.IdAcc, intero(S.IdRev))});
}

void RunReversali::dettagliAccertamentoReversale()
{
    const QString annoImp = riga("AnnoImp").asString();
    const QString debitore = riga("IdCredDeb").asString();
    RunLookups* r = raccolte();
    RunLookups::Answer a =
        r ? r->detail(annoImp, S.NumAcc, debitore, S.IdAtto) : RunLookups::Answer();
    if (!a.known) {
        DataSet& q =
            apri(St::debtorAssessmentDetail(annoImp, intero(S.NumAcc), debitore, intero(S.IdAtto)));
        a.found = !q.isEmpty();
        if (a.found) {
            a.value = intero(q.field(0).asInteger());
            a.value2 = intero(q.field(1).asInteger());
        }
    }
    if (a.found) {
        S.IdAcc = a.value;
        S.NumDettAcc = a.value2;
        esegui(St::assessmentDetailIncrease(importo(riga("Importo")), S.IdAcc, S.NumDettAcc,
                                            intero(S.IdAtto)));
    } else {
        const RunLookups::Answer max = r ? r->maxDetail(annoImp, S.NumAcc) : RunLookups::Answer();
        S.NumDettAcc =
            intero((max.known ? max.value.toLongLong()
                              : valore(St::lastAssessmentDetail(annoImp, intero(S.NumAcc)))) +
                   1);
        esegui({insert(St::assessmentDetailHead(),
                       {S.IdAcc, S.NumDettAcc, data(oggi), intero(S.IdAtto), testo(oggettoRiga()),
                        QStringLiteral("0"), debitore, importo(riga("Importo")),
                        testo(riga("IDDESPFIN").asString())})});
        if (r)
            r->detailCreated(S.IdAcc, S.NumDettAcc, debitore, S.IdAtto);
    }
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
