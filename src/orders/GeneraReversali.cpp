#include "orders/GeneraReversali.h"

#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "main/MainModel.h"
#include "orders/CreditorQuery.h"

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
    S.IdRev = valore({QStringLiteral("SELECT NVL(MAX(idrev), 0) FROM cfreversali")});
    S.NumRev = valore({QStringLiteral("SELECT NVL(MAX(numrev), 0) FROM cfreversali"),
                       QStringLiteral("WHERE eser = ") + Anno});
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
    DataSet& q =
        apri({QStringLiteral("SELECT DISTINCT idatto"), QStringLiteral("FROM cfaccertamenti"),
              QStringLiteral("WHERE eser = ") + riga("AnnoImp").asString(),
              QStringLiteral("AND numacc = ") + intero(riga("ImpAcc").asInteger())});
    // The order carries the act of its assessment (none when the assessment has none).
    QString atto = intero(S.IdAtto);
    if (!q.isEmpty())
        atto = q.field(0).isNull() ? QStringLiteral("NULL") : intero(q.field(0).asInteger());
    DataSet& cred = apriCredDeb();
    if (S.NuovoOrdine) {
        ++S.IdRev;
        ++S.NumRev;
        QString stanzini = QStringLiteral("0");
        if (!cred.isEmpty())
            stanzini =
                cred.fieldByName(QStringLiteral("STANZINI")).asCurrency().roundedTo(4).statement();
        const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
        esegui({insert(
            QStringLiteral("INSERT INTO CFREVERSALI (IDREV, ESER, NUMREV, DTAREV, IDATTO, "
                           "OGGETTO, CODCDR, IMPINI, STANZINI, TOTREVPREC, BOLLO, CODGEST, "
                           "IMPDEST, FLACOPERTURA, CODCONTOTESOR, CODSPESE, CODTIPOIMP) VALUES ("),
            {intero(S.IdRev), Anno, intero(S.NumRev), data(oggi), atto, testo(oggettoOrdine()),
             QStringLiteral("0"), ammontare, stanzini, QStringLiteral("0"),
             codice(riga("BOLLO").asString()), riga("Siope").asString(), QStringLiteral("0"),
             QStringLiteral("'N'"), codice(riga("CODCONTOTESOR").asString()),
             codice(riga("CODSPESE").asString()), codice(riga("CODTIPOIMP").asString())})});
    }
    registraManRev(S.NumRev);
    chiudiCredDeb();
}

void RunReversali::legameAccertamentoReversale()
{
    const qint64 impAcc = riga("ImpAcc").asInteger();
    DataSet& q = apri({QStringLiteral("SELECT idacc"), QStringLiteral("FROM cfaccertamenti"),
                       QStringLiteral("WHERE eser = ") + riga("AnnoImp").asString(),
                       QStringLiteral("AND numacc = ") + intero(impAcc)});
    if (!q.isEmpty()) {
        S.IdAcc = intero(q.field(0).asInteger());
        S.NumAcc = impAcc;
    } else {
        S.IdAcc = intero(valore({QStringLiteral("SELECT NVL(MAX(idacc), 0) + 1"),
                                 QStringLiteral("FROM cfaccertamenti")}));
        S.NumAcc = impAcc > 0 ? impAcc
                              : valore({QStringLiteral("SELECT NVL(MAX(numacc), 0) + 1"),
                                        QStringLiteral("FROM cfaccertamenti"),
                                        QStringLiteral("WHERE eser = ") + Anno});
        const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
        esegui({insert(QStringLiteral("INSERT INTO CFACCERTAMENTI (IDACC, ESER, NUMACC, DTAACC, "
                                      "IDATTO, OGGETTO, CODCDR, IDCAPITOLO, IMPINI) VALUES ("),
                       {S.IdAcc, Anno, intero(S.NumAcc), data(oggi), intero(S.IdAtto),
                        testo(oggettoOrdine()), QStringLiteral("0"), riga("IdCap").asString(),
                        ammontare})});
    }
    esegui({QStringLiteral("INSERT INTO CFACCREV (IDACC, IDREV) VALUES (") + S.IdAcc +
            QStringLiteral(", ") + intero(S.IdRev) + u')'});
}

void RunReversali::dettagliAccertamentoReversale()
{
    const QString annoImp = riga("AnnoImp").asString();
    DataSet& q = apri(
        {QStringLiteral("SELECT cfaccertamenti.idacc, cfdettaccertamenti.numdettacc"),
         QStringLiteral("FROM cfdettaccertamenti"),
         QStringLiteral("JOIN cfaccertamenti ON cfdettaccertamenti.idacc = cfaccertamenti.idacc"),
         QStringLiteral("WHERE cfaccertamenti.eser = ") + annoImp,
         QStringLiteral("AND cfaccertamenti.numacc = ") + intero(S.NumAcc),
         QStringLiteral("AND cfdettaccertamenti.idcreddeb = ") + riga("IdCredDeb").asString(),
         QStringLiteral("AND cfdettaccertamenti.idatto = ") + intero(S.IdAtto)});
    if (!q.isEmpty()) {
        S.IdAcc = intero(q.field(0).asInteger());
        S.NumDettAcc = intero(q.field(1).asInteger());
        esegui({QStringLiteral("UPDATE cfdettaccertamenti"),
                QStringLiteral("SET impini = impini + ") + importo(riga("Importo")),
                QStringLiteral("WHERE cfdettaccertamenti.idacc = ") + S.IdAcc,
                QStringLiteral("AND cfdettaccertamenti.numdettacc = ") + S.NumDettAcc,
                QStringLiteral("AND cfdettaccertamenti.idatto = ") + intero(S.IdAtto)});
    } else {
        S.NumDettAcc =
            intero(valore({QStringLiteral("SELECT NVL(MAX(numdettacc), 0)"),
                           QStringLiteral("FROM cfdettaccertamenti"),
                           QStringLiteral("JOIN cfaccertamenti ON cfdettaccertamenti.idacc = "
                                          "cfaccertamenti.idacc"),
                           QStringLiteral("WHERE cfaccertamenti.eser = ") + annoImp,
                           QStringLiteral("AND cfaccertamenti.numacc = ") + intero(S.NumAcc)}) +
                   1);
        esegui({insert(QStringLiteral("INSERT INTO CFDETTACCERTAMENTI (IDACC, NUMDETTACC, DTAMOV, "
                                      "IDATTO, OGGETTO, CODCDR, IDCREDDEB, IMPINI, IDDESPFIN) "
                                      "VALUES ("),
                       {S.IdAcc, S.NumDettAcc, data(oggi), intero(S.IdAtto), testo(oggettoRiga()),
                        QStringLiteral("0"), riga("IdCredDeb").asString(), importo(riga("Importo")),
                        testo(riga("IDDESPFIN").asString())})});
    }
    const QString tipoRisc =
        riga("IDTIPORISC").isNull() ? QStringLiteral("NULL") : riga("IDTIPORISC").asString();
    const QString despFin =
        Anno.toInt() >= 2016 ? testo(riga("IDDESPFIN").asString()) : QStringLiteral("NULL");
    // The assessment detail's number, or another when an earlier line of the order has it (two
    // lines of one debtor share the assessment detail).
    S.NumDettRev = S.numeroDettaglioOrdine(S.NumDettAcc);
    esegui({insert(QStringLiteral("INSERT INTO CFDETTREVERSALI (IDREV, NUMDETTREV, DTAMOV, IDACC, "
                                  "NUMDETTACC, IDATTO, OGGETTO, CODCDR, IMPINI, FLSELRIT, "
                                  "IDTIPORISC, IDDESPFIN) VALUES ("),
                   {intero(S.IdRev), S.NumDettRev, data(oggi), S.IdAcc, S.NumDettAcc,
                    intero(S.IdAtto), testo(oggettoRiga()), QStringLiteral("0"),
                    importo(riga("Importo")), QStringLiteral("'N'"), tipoRisc, despFin})});
}
