/*
 * Builds the SQL text a run sends to the accounting database, in Oracle's dialect (NVL, TO_DATE);
 * nothing is executed here. It covers the generation act and its type, the highest ids and
 * numbers, commitments or assessments with their details, settlements, orders with their details,
 * withholdings and the rows linking them. Statements of several lines come as a QStringList with
 * one element per line, single ones as a QString. The "...Head" texts stop after "VALUES (" and
 * are completed by insert(). Arguments not passed through quoted(), code() or toDate() are spliced
 * in as given, so they must already be SQL number or literal text.
 */
#include "orders/OrdersStatements.h"

#include "db/SqlText.h"

namespace OrdersStatements
{

QString quoted(const QString& text)
{
    return SqlText::quoted(text);
}

QString code(const QString& text)
{
    // Surrounding blanks are dropped first: "  A1 " becomes the quoted A1. A blank or empty text
    // becomes the bare word NULL, unquoted.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("NULL") : quoted(trimmed);
}

QString toDate(const QString& ddmmyyyy)
{
    // The text is expected in day/month/year order with four-digit year, as the format mask reads
    // it.
    return QStringLiteral("to_date(") + quoted(ddmmyyyy) + QStringLiteral(", 'DD/MM/YYYY')");
}

QString insert(const QString& head, const QStringList& values)
{
    // Closes the parenthesis the head leaves open. With values "1" and "'x'" the result ends in
    // "VALUES (1, 'x')"; an empty list gives "VALUES ()".
    return head + values.join(QStringLiteral(", ")) + u')';
}

// ---------------------------------------------------------------- the generation act

QStringList generationAct(const QString& oggettoQuoted)
{
    // The subject is appended as is, so it must already be a quoted literal. actInsert writes the
    // same subject text with the same act type, so this query finds acts written there.
    return {QStringLiteral("SELECT * FROM cfatti WHERE idtipoatto = -3 AND oggetto = ") +
            oggettoQuoted};
}

QStringList actDateUpdate(const QString& dateQuoted, const QString& idAtto)
{
    // Two lines, the SET and the WHERE. The date must already be quoted, while the act id goes in
    // raw as a number.
    return {QStringLiteral("UPDATE cfatti SET dtaesec = TO_DATE(") + dateQuoted +
                QStringLiteral(", 'DD/MM/YYYY')"),
            QStringLiteral("WHERE idatto = ") + idAtto};
}

QStringList actTypeCount()
{
    // Counts the act type that actTypeInsert writes; a result of 0 means the type row is absent.
    return {QStringLiteral("SELECT COUNT(*) FROM cftipiatto WHERE idtipoatto = -3")};
}

QStringList actTypeInsert()
{
    return {QStringLiteral("INSERT INTO cftipiatto (idtipoatto, destipoatto, flcdrobbl)"),
            QStringLiteral("VALUES (-3, 'Retribuzione A', 'N')")};
}

QStringList lastActId()
{
    // NVL turns the NULL that MAX gives on an empty table into 0, so adding one to the result
    // gives 1 for the first act.
    return {QStringLiteral("SELECT NVL(MAX(idatto), 0) FROM cfatti")};
}

QStringList actInsert(const QString& idAtto, const QString& dateQuoted)
{
    // The id is supplied by the caller and not drawn from a sequence; lastActId gives the highest
    // one in use.
    return {QStringLiteral("INSERT INTO cfatti (idatto, idtipoatto, oggetto, dtaesec)"),
            QStringLiteral("VALUES (") + idAtto +
                QStringLiteral(", -3, 'Retribuzione A', TO_DATE(") + dateQuoted +
                QStringLiteral(", 'DD/MM/YYYY'))")};
}

// ---------------------------------------------------------------- counters

QStringList lastSettlementId()
{
    // Settlement ids are counted over the whole table, while settlement numbers restart in each
    // year (eser). Both give 0 when nothing exists.
    return {QStringLiteral("SELECT NVL(MAX(idliq), 0) FROM cfliquidazioni")};
}

QStringList lastSettlementNumber(const QString& anno)
{
    return {QStringLiteral("SELECT NVL(MAX(numliq), 0) FROM cfliquidazioni"),
            QStringLiteral("WHERE eser = ") + anno};
}

// The same split between ids and numbers holds for payment orders here and for collection orders
// below.
QStringList lastPaymentOrderId()
{
    return {QStringLiteral("SELECT NVL(MAX(idmand), 0) FROM cfmandati")};
}

QStringList lastPaymentOrderNumber(const QString& anno)
{
    return {QStringLiteral("SELECT NVL(MAX(nummand), 0) FROM cfmandati"),
            QStringLiteral("WHERE eser = ") + anno};
}

QStringList lastCollectionOrderId()
{
    return {QStringLiteral("SELECT NVL(MAX(idrev), 0) FROM cfreversali")};
}

QStringList lastCollectionOrderNumber(const QString& anno)
{
    return {QStringLiteral("SELECT NVL(MAX(numrev), 0) FROM cfreversali"),
            QStringLiteral("WHERE eser = ") + anno};
}

// ---------------------------------------------------------------- payment runs

QStringList commitmentAct(const QString& anno, const QString& numero)
{
    // DISTINCT returns each act once, even when several commitment rows share the year and number.
    return {QStringLiteral("SELECT DISTINCT idatto"), QStringLiteral("FROM cfimpegni"),
            QStringLiteral("WHERE eser = ") + anno, QStringLiteral("AND numimp = ") + numero};
}

QStringList commitmentId(const QString& anno, const QString& numero)
{
    return {QStringLiteral("SELECT idimp"), QStringLiteral("FROM cfimpegni"),
            QStringLiteral("WHERE eser = ") + anno, QStringLiteral("AND numimp = ") + numero};
}

QStringList nextCommitmentId()
{
    // Unlike the last... queries, these already add one, so an empty table or year yields 1.
    return {QStringLiteral("SELECT NVL(MAX(idimp), 0) + 1"), QStringLiteral("FROM cfimpegni")};
}

QStringList nextCommitmentNumber(const QString& anno)
{
    return {QStringLiteral("SELECT NVL(MAX(numimp), 0) + 1"), QStringLiteral("FROM cfimpegni"),
            QStringLiteral("WHERE eser = ") + anno};
}

QStringList creditorCommitmentDetail(const QString& anno, const QString& numero,
                                     const QString& idCredDeb, const QString& idAtto)
{
    // Finds the detail row of one creditor under one act within a commitment; no row means there
    // is none yet for that pair.
    return {QStringLiteral("SELECT cfimpegni.idimp, cfdettimpegni.numdettimp"),
            QStringLiteral("FROM cfdettimpegni"),
            QStringLiteral("JOIN cfimpegni ON cfdettimpegni.idimp = cfimpegni.idimp"),
            QStringLiteral("WHERE cfimpegni.eser = ") + anno,
            QStringLiteral("AND cfimpegni.numimp = ") + numero,
            QStringLiteral("AND cfdettimpegni.idcreddeb = ") + idCredDeb,
            QStringLiteral("AND cfdettimpegni.idatto = ") + idAtto};
}

QStringList commitmentDetailIncrease(const QString& amount, const QString& idImp,
                                     const QString& numDettImp, const QString& idAtto)
{
    // Adds to the detail's current impini rather than replacing it; the amount must be SQL number
    // text.
    return {QStringLiteral("UPDATE cfdettimpegni"),
            QStringLiteral("SET impini = impini + ") + amount,
            QStringLiteral("WHERE cfdettimpegni.idimp = ") + idImp,
            QStringLiteral("AND cfdettimpegni.numdettimp = ") + numDettImp,
            QStringLiteral("AND cfdettimpegni.idatto = ") + idAtto};
}

QStringList lastCommitmentDetail(const QString& anno, const QString& numero)
{
    // Highest detail number within one commitment, 0 when it has none.
    return {QStringLiteral("SELECT NVL(MAX(numdettimp), 0)"), QStringLiteral("FROM cfdettimpegni"),
            QStringLiteral("JOIN cfimpegni ON cfdettimpegni.idimp = cfimpegni.idimp"),
            QStringLiteral("WHERE cfimpegni.eser = ") + anno,
            QStringLiteral("AND cfimpegni.numimp = ") + numero};
}

QStringList cofog(const QString& codeQuoted)
{
    // MIN picks one id when a code maps to several. With no match, the query still returns one
    // row, holding NULL.
    return {QStringLiteral("SELECT MIN(idcofog) FROM cfcofogmispro WHERE codmispro = ") +
            codeQuoted};
}

// Payment orders reach their commitment through a settlement: one row links commitment to
// settlement here, and settlementOrderLink links settlement to order.
QString commitmentSettlementLink(const QString& idImp, const QString& idLiq)
{
    return QStringLiteral("INSERT INTO CFIMPLIQ (IDIMP, IDLIQ) VALUES (") + idImp +
           QStringLiteral(", ") + idLiq + u')';
}

QString settlementOrderLink(const QString& idLiq, const QString& idMand)
{
    return QStringLiteral("INSERT INTO CFLIQMAND (IDLIQ, IDMAND) VALUES (") + idLiq +
           QStringLiteral(", ") + idMand + u')';
}

QString withholding(const QString& idMand, const QString& numDettMand, const QString& tipoRit,
                    const QString& amount)
{
    // The same amount is written into importo, imprit and impnsogg.
    return QStringLiteral("INSERT INTO cfdettrit (idmand, numdettmand, idtiporit, importo, "
                          "imprit, impnsogg) VALUES (") +
           idMand + QStringLiteral(", ") + numDettMand + QStringLiteral(", ") + tipoRit +
           QStringLiteral(", ") + amount + QStringLiteral(", ") + amount + QStringLiteral(", ") +
           amount + u')';
}

const QString& settlementHead()
{
    // Each head is built once, on first use, and stays open after "VALUES (". The values given to
    // insert() must follow its columns in order.
    static const QString sql = QStringLiteral("INSERT INTO CFLIQUIDAZIONI (IDLIQ, ESER, NUMLIQ, "
                                              "DTALIQ, IDATTO, OGGETTO, CODCDR, IMPINI) VALUES (");
    return sql;
}

const QString& commitmentHead()
{
    static const QString sql = QStringLiteral("INSERT INTO CFIMPEGNI (IDIMP, ESER,  NUMIMP, "
                                              "DTAIMP, IDATTO, OGGETTO, CODCDR, IDCAPITOLO, "
                                              "IMPINI) VALUES (");
    return sql;
}

const QString& commitmentDetailHead()
{
    static const QString sql = QStringLiteral("INSERT INTO CFDETTIMPEGNI (IDIMP, NUMDETTIMP, "
                                              "DTAMOV, IDATTO, OGGETTO, CODCDR, IDCREDDEB, "
                                              "IMPINI, IDDESPFIN) VALUES (");
    return sql;
}

const QString& settlementDetailHead()
{
    static const QString sql = QStringLiteral("INSERT INTO CFDETTLIQUIDAZIONI (IDLIQ, NUMDETTLIQ, "
                                              "IDIMP, NUMDETTIMP, DTAMOV, IDATTO, OGGETTO, "
                                              "CODCDR, IMPINI) VALUES (");
    return sql;
}

const QString& paymentOrderHead()
{
    // Nineteen columns; the values list must have the same count and order.
    static const QString sql = QStringLiteral(
        "INSERT INTO cfmandati (IDMAND, ESER, NUMMAND, DTAMAND, IDATTO, OGGETTO, CODCDR, CODGEST, "
        "IMPINI, STANZINI, VARAUM, VARDIM, TOTMANDPREC, BOLLO, DTASCAD, FLACOPERTURA, "
        "CODCONTOTESOR, CODSPESE, CODTIPOIMP) VALUES (");
    return sql;
}

const QString& paymentDetailHead()
{
    // Twenty-one columns, the bank fields among them.
    static const QString sql = QStringLiteral(
        "INSERT INTO CFDETTMANDATI (IDMAND, NUMDETTMAND, IDLIQ, numdettliq, DTAMOV, IDATTO, "
        "OGGETTO, CODCDR, IMPINI, idtipopag, codabi, codcab, ccbanc, idragenzia, cin, checkdigit, "
        "bban, codiban, IDALLEGPAG, IDDESPFIN, IDCOFOG) VALUES (");
    return sql;
}

// ---------------------------------------------------------------- collection runs

QStringList assessmentAct(const QString& anno, const QString& numero)
{
    // Mirrors commitmentAct on the assessment tables, as do the functions down to
    // lastAssessmentDetail.
    return {QStringLiteral("SELECT DISTINCT idatto"), QStringLiteral("FROM cfaccertamenti"),
            QStringLiteral("WHERE eser = ") + anno, QStringLiteral("AND numacc = ") + numero};
}

QStringList assessmentId(const QString& anno, const QString& numero)
{
    return {QStringLiteral("SELECT idacc"), QStringLiteral("FROM cfaccertamenti"),
            QStringLiteral("WHERE eser = ") + anno, QStringLiteral("AND numacc = ") + numero};
}

QStringList nextAssessmentId()
{
    return {QStringLiteral("SELECT NVL(MAX(idacc), 0) + 1"), QStringLiteral("FROM cfaccertamenti")};
}

QStringList nextAssessmentNumber(const QString& anno)
{
    return {QStringLiteral("SELECT NVL(MAX(numacc), 0) + 1"), QStringLiteral("FROM cfaccertamenti"),
            QStringLiteral("WHERE eser = ") + anno};
}

QStringList debtorAssessmentDetail(const QString& anno, const QString& numero,
                                   const QString& idCredDeb, const QString& idAtto)
{
    return {
        QStringLiteral("SELECT cfaccertamenti.idacc, cfdettaccertamenti.numdettacc"),
        QStringLiteral("FROM cfdettaccertamenti"),
        QStringLiteral("JOIN cfaccertamenti ON cfdettaccertamenti.idacc = cfaccertamenti.idacc"),
        QStringLiteral("WHERE cfaccertamenti.eser = ") + anno,
        QStringLiteral("AND cfaccertamenti.numacc = ") + numero,
        QStringLiteral("AND cfdettaccertamenti.idcreddeb = ") + idCredDeb,
        QStringLiteral("AND cfdettaccertamenti.idatto = ") + idAtto};
}

QStringList assessmentDetailIncrease(const QString& amount, const QString& idAcc,
                                     const QString& numDettAcc, const QString& idAtto)
{
    return {QStringLiteral("UPDATE cfdettaccertamenti"),
            QStringLiteral("SET impini = impini + ") + amount,
            QStringLiteral("WHERE cfdettaccertamenti.idacc = ") + idAcc,
            QStringLiteral("AND cfdettaccertamenti.numdettacc = ") + numDettAcc,
            QStringLiteral("AND cfdettaccertamenti.idatto = ") + idAtto};
}

QStringList lastAssessmentDetail(const QString& anno, const QString& numero)
{
    return {
        QStringLiteral("SELECT NVL(MAX(numdettacc), 0)"), QStringLiteral("FROM cfdettaccertamenti"),
        QStringLiteral("JOIN cfaccertamenti ON cfdettaccertamenti.idacc = cfaccertamenti.idacc"),
        QStringLiteral("WHERE cfaccertamenti.eser = ") + anno,
        QStringLiteral("AND cfaccertamenti.numacc = ") + numero};
}

// Collection orders link straight to their assessment; there is no settlement step in between.
QString assessmentCollectionLink(const QString& idAcc, const QString& idRev)
{
    return QStringLiteral("INSERT INTO CFACCREV (IDACC, IDREV) VALUES (") + idAcc +
           QStringLiteral(", ") + idRev + u')';
}

const QString& collectionOrderHead()
{
    // Seventeen columns, in an order that differs from the payment order head.
    static const QString sql = QStringLiteral(
        "INSERT INTO CFREVERSALI (IDREV, ESER, NUMREV, DTAREV, IDATTO, OGGETTO, CODCDR, IMPINI, "
        "STANZINI, TOTREVPREC, BOLLO, CODGEST, IMPDEST, FLACOPERTURA, CODCONTOTESOR, CODSPESE, "
        "CODTIPOIMP) VALUES (");
    return sql;
}

const QString& assessmentHead()
{
    // Same nine columns in the same positions as commitmentHead, so one list of values fits either
    // head.
    static const QString sql = QStringLiteral("INSERT INTO CFACCERTAMENTI (IDACC, ESER, NUMACC, "
                                              "DTAACC, IDATTO, OGGETTO, CODCDR, IDCAPITOLO, "
                                              "IMPINI) VALUES (");
    return sql;
}

const QString& assessmentDetailHead()
{
    // Matches commitmentDetailHead column for column.
    static const QString sql = QStringLiteral("INSERT INTO CFDETTACCERTAMENTI (IDACC, NUMDETTACC, "
                                              "DTAMOV, IDATTO, OGGETTO, CODCDR, IDCREDDEB, "
                                              "IMPINI, IDDESPFIN) VALUES (");
    return sql;
}

const QString& collectionDetailHead()
{
    // Twelve columns; the assessment and its detail appear inside the row instead of a separate
    // link table.
    static const QString sql = QStringLiteral(
        "INSERT INTO CFDETTREVERSALI (IDREV, NUMDETTREV, DTAMOV, IDACC, NUMDETTACC, IDATTO, "
        "OGGETTO, CODCDR, IMPINI, FLSELRIT, IDTIPORISC, IDDESPFIN) VALUES (");
    return sql;
}

const Budget& commitments()
{
    // Aggregate initialisation fills the members by position, so these nine builders must follow
    // Budget's member order. As a function-local static, the object is built on the first call and
    // the returned reference stays valid afterwards.
    static const Budget b{commitmentAct,
                          commitmentId,
                          nextCommitmentId,
                          nextCommitmentNumber,
                          creditorCommitmentDetail,
                          commitmentDetailIncrease,
                          lastCommitmentDetail,
                          commitmentHead,
                          commitmentDetailHead};
    return b;
}

const Budget& assessments()
{
    // Same positions as commitments(), with the assessment counterpart in each slot.
    static const Budget b{assessmentAct,        assessmentId,           nextAssessmentId,
                          nextAssessmentNumber, debtorAssessmentDetail, assessmentDetailIncrease,
                          lastAssessmentDetail, assessmentHead,         assessmentDetailHead};
    return b;
}

} // namespace OrdersStatements
