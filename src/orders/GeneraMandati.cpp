#include "orders/GeneraMandati.h"

#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "main/MainModel.h"
#include "orders/CreditorQuery.h"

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
    return CreditorQuery::create(qTemp.connection(), false, *qReport, Anno);
}

void RunMandati::leggiContatori()
{
    S.IdLiq = valore({QStringLiteral("SELECT NVL(MAX(idliq), 0) FROM cfliquidazioni")});
    S.NumLiq = valore({QStringLiteral("SELECT NVL(MAX(numliq), 0) FROM cfliquidazioni"),
                       QStringLiteral("WHERE eser = ") + Anno});
    S.IdMand = valore({QStringLiteral("SELECT NVL(MAX(idmand), 0) FROM cfmandati")});
    S.NumMand = valore({QStringLiteral("SELECT NVL(MAX(nummand), 0) FROM cfmandati"),
                        QStringLiteral("WHERE eser = ") + Anno});
    m_primo = S.NumMand + 1;
}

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
    if (riga("Ritenute").asCurrency() > Currency())
        ritenuta();
}

// ---------------------------------------------------------------- settlement and commitment

void RunMandati::testataLiquidazione()
{
    DataSet& q = apri({QStringLiteral("SELECT DISTINCT idatto"), QStringLiteral("FROM cfimpegni"),
                       QStringLiteral("WHERE eser = ") + riga("AnnoImp").asString(),
                       QStringLiteral("AND numimp = ") + intero(riga("ImpAcc").asInteger())});
    // The settlement carries the act of its commitment (none when the commitment has none).
    QString atto = intero(S.IdAtto);
    if (!q.isEmpty())
        atto = q.field(0).isNull() ? QStringLiteral("NULL") : intero(q.field(0).asInteger());
    if (!S.NuovoOrdine)
        return;
    const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
    esegui({insert(QStringLiteral("INSERT INTO CFLIQUIDAZIONI (IDLIQ, ESER, NUMLIQ, DTALIQ, "
                                  "IDATTO, OGGETTO, CODCDR, IMPINI) VALUES ("),
                   {intero(S.IdLiq), Anno, intero(S.NumLiq), data(oggi), atto,
                    testo(oggettoOrdine()), QStringLiteral("0"), ammontare})});
}

void RunMandati::legameImpegnoLiquidazione()
{
    const qint64 impAcc = riga("ImpAcc").asInteger();
    DataSet& q = apri({QStringLiteral("SELECT idimp"), QStringLiteral("FROM cfimpegni"),
                       QStringLiteral("WHERE eser = ") + riga("AnnoImp").asString(),
                       QStringLiteral("AND numimp = ") + intero(impAcc)});
    if (!q.isEmpty()) {
        S.IdImp = intero(q.field(0).asInteger());
        S.NumImp = impAcc;
    } else {
        S.IdImp = intero(valore(
            {QStringLiteral("SELECT NVL(MAX(idimp), 0) + 1"), QStringLiteral("FROM cfimpegni")}));
        S.NumImp = impAcc > 0 ? impAcc
                              : valore({QStringLiteral("SELECT NVL(MAX(numimp), 0) + 1"),
                                        QStringLiteral("FROM cfimpegni"),
                                        QStringLiteral("WHERE eser = ") + Anno});
        const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
        esegui({insert(
            QStringLiteral("INSERT INTO CFIMPEGNI (IDIMP, ESER,  NUMIMP, DTAIMP, IDATTO, "
                           "OGGETTO, CODCDR, IDCAPITOLO, IMPINI) VALUES ("),
            {S.IdImp, Anno, intero(S.NumImp), data(oggi), intero(S.IdAtto), testo(oggettoOrdine()),
             QStringLiteral("0"), riga("IdCap").asString(), ammontare})});
    }
    esegui({QStringLiteral("INSERT INTO CFIMPLIQ (IDIMP, IDLIQ) VALUES (") + S.IdImp +
            QStringLiteral(", ") + intero(S.IdLiq) + u')'});
}

void RunMandati::dettagliImpegnoLiquidazione()
{
    const QString annoImp = riga("AnnoImp").asString();
    DataSet& q =
        apri({QStringLiteral("SELECT cfimpegni.idimp, cfdettimpegni.numdettimp"),
              QStringLiteral("FROM cfdettimpegni"),
              QStringLiteral("JOIN cfimpegni ON cfdettimpegni.idimp = cfimpegni.idimp"),
              QStringLiteral("WHERE cfimpegni.eser = ") + annoImp,
              QStringLiteral("AND cfimpegni.numimp = ") + intero(S.NumImp),
              QStringLiteral("AND cfdettimpegni.idcreddeb = ") + riga("IdCredDeb").asString(),
              QStringLiteral("AND cfdettimpegni.idatto = ") + intero(S.IdAtto)});
    if (!q.isEmpty()) {
        S.IdImp = intero(q.field(0).asInteger());
        S.NumDettImp = intero(q.field(1).asInteger());
        esegui({QStringLiteral("UPDATE cfdettimpegni"),
                QStringLiteral("SET impini = impini + ") + importo(riga("Importo")),
                QStringLiteral("WHERE cfdettimpegni.idimp = ") + S.IdImp,
                QStringLiteral("AND cfdettimpegni.numdettimp = ") + S.NumDettImp,
                QStringLiteral("AND cfdettimpegni.idatto = ") + intero(S.IdAtto)});
    } else {
        S.NumDettImp = intero(
            valore({QStringLiteral("SELECT NVL(MAX(numdettimp), 0)"),
                    QStringLiteral("FROM cfdettimpegni"),
                    QStringLiteral("JOIN cfimpegni ON cfdettimpegni.idimp = cfimpegni.idimp"),
                    QStringLiteral("WHERE cfimpegni.eser = ") + annoImp,
                    QStringLiteral("AND cfimpegni.numimp = ") + intero(S.NumImp)}) +
            1);
        esegui({insert(QStringLiteral("INSERT INTO CFDETTIMPEGNI (IDIMP, NUMDETTIMP, DTAMOV, "
                                      "IDATTO, OGGETTO, CODCDR, IDCREDDEB, IMPINI, IDDESPFIN) "
                                      "VALUES ("),
                       {S.IdImp, S.NumDettImp, data(oggi), intero(S.IdAtto), testo(oggettoRiga()),
                        QStringLiteral("0"), riga("IdCredDeb").asString(), importo(riga("Importo")),
                        testo(riga("IDDESPFIN").asString())})});
    }
    // "1" for the line that opens the order, otherwise the commitment detail's number; another
    // number when an earlier line of the order has it (the order detail takes the same number).
    S.NumDettLiq = S.numeroDettaglioOrdine(S.NuovoOrdine ? QStringLiteral("1") : S.NumDettImp);
    esegui(
        {insert(QStringLiteral("INSERT INTO CFDETTLIQUIDAZIONI (IDLIQ, NUMDETTLIQ, IDIMP, "
                               "NUMDETTIMP, DTAMOV, IDATTO, OGGETTO, CODCDR, IMPINI) VALUES ("),
                {intero(S.IdLiq), S.NumDettLiq, S.IdImp, S.NumDettImp, data(oggi), intero(S.IdAtto),
                 testo(oggettoRiga()), QStringLiteral("0"), importo(riga("Importo"))})});
}

// ---------------------------------------------------------------- payment order

void RunMandati::testataMandato()
{
    DataSet& cred = apriCredDeb();
    ++S.IdMand;
    ++S.NumMand;
    QString stanzini = QStringLiteral("0");
    if (!cred.isEmpty())
        stanzini =
            cred.fieldByName(QStringLiteral("STANZINI")).asCurrency().roundedTo(4).statement();
    const QString ammontare = multiplo() ? importo(riga("ImpIni")) : importo(riga("Importo"));
    esegui({insert(
        QStringLiteral("INSERT INTO cfmandati (IDMAND, ESER, NUMMAND, DTAMAND, IDATTO, OGGETTO, "
                       "CODCDR, CODGEST, IMPINI, STANZINI, VARAUM, VARDIM, TOTMANDPREC, BOLLO, "
                       "DTASCAD, FLACOPERTURA, CODCONTOTESOR, CODSPESE, CODTIPOIMP) VALUES ("),
        {intero(S.IdMand), Anno, intero(S.NumMand), data(oggi), intero(S.IdAtto),
         testo(oggettoRiga()), QStringLiteral("0"), riga("Siope").asString(), ammontare, stanzini,
         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
         codice(riga("BOLLO").asString()),
         QStringLiteral("to_date(") + testo(fMain.DataScadenza) + QStringLiteral(", 'DD/MM/YYYY')"),
         QStringLiteral("'N'"), codice(riga("CODCONTOTESOR").asString()),
         codice(riga("CODSPESE").asString()), codice(riga("CODTIPOIMP").asString())})});
}

void RunMandati::legameLiquidazioneMandato()
{
    esegui({QStringLiteral("INSERT INTO CFLIQMAND (IDLIQ, IDMAND) VALUES (") + intero(S.IdLiq) +
            QStringLiteral(", ") + intero(S.IdMand) + u')'});
}

QString RunMandati::banca(const char* name) const
{
    if (qCredDeb->isEmpty())
        return testo(QString());
    return testo(qCredDeb->fieldByName(QString::fromLatin1(name)).asString());
}

void RunMandati::dettaglioMandato()
{
    // The number of the line's settlement detail: the order detail links to it by that number.
    if (!S.NuovoOrdine)
        apriCredDeb();
    S.NumDettMand = S.NumDettLiq;
    const QString allegato = riga("F24").asBoolean() ? QStringLiteral("2") : QStringLiteral("NULL");
    QString despFin = QStringLiteral("NULL");
    QString cofog = QStringLiteral("NULL");
    if (Anno.toInt() >= 2016) {
        despFin = testo(riga("IDDESPFIN").asString());
        DataSet& q =
            apri({QStringLiteral("SELECT MIN(idcofog) FROM cfcofogmispro WHERE codmispro = ") +
                  testo(riga("UEB118").asString().left(4))});
        if (!q.isEmpty() && !q.field(0).isNull())
            cofog = intero(q.field(0).asInteger());
    }
    const QString tipoPag = qCredDeb->isEmpty()
                                ? QString()
                                : qCredDeb->fieldByName(QStringLiteral("IDTIPOPAG")).asString();
    esegui({insert(
        QStringLiteral("INSERT INTO CFDETTMANDATI (IDMAND, NUMDETTMAND, IDLIQ, numdettliq, DTAMOV, "
                       "IDATTO, OGGETTO, CODCDR, IMPINI, idtipopag, codabi, codcab, ccbanc, "
                       "idragenzia, cin, checkdigit, bban, codiban, IDALLEGPAG, IDDESPFIN, "
                       "IDCOFOG) VALUES ("),
        {intero(S.IdMand),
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
    chiudiCredDeb();
}

void RunMandati::ritenuta()
{
    const QString r = importo(riga("Ritenute"));
    esegui({QStringLiteral("INSERT INTO cfdettrit (idmand, numdettmand, idtiporit, importo, "
                           "imprit, impnsogg) VALUES (") +
            intero(S.IdMand) + QStringLiteral(", ") + S.NumDettMand + QStringLiteral(", ") +
            riga("TipoRit").asString() + QStringLiteral(", ") + r + QStringLiteral(", ") + r +
            QStringLiteral(", ") + r + u')'});
}
