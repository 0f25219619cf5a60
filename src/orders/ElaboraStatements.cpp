/*
 * Holds the SQL text of Elabora's checks. It covers the local query of a group's lines with their
 * sums, the accounting look-ups of appropriation, cash and chapter choices, and the remaining
 * amount of an existing commitment or assessment. Fixed statements are built once into
 * function-local statics and returned by reference, and Elabora's before-open handlers fill their
 * named placeholders by position. The two remaining-amount statements are built on each call with
 * the year and number written in as numbers.
 */
#include "orders/ElaboraStatements.h"

namespace
{
// The available appropriation of one chapter row is stanzini + varaum - vardim minus the impini
// that the given table already takes on it in the same year. Example: 1000 + 200 - 50 - 300 gives
// 850 as impini. NVL turns no entries into 0, so an untouched chapter shows its whole
// appropriation; a chapter row that doesn't match gives no row.
QStringList dispNew(const QString& table)
{
    return {
        "select",
        "  stanzini +",
        "  varaum -",
        "  vardim -",
        "  NVL((select sum(impini) from " + table + " join cfcapitolipeg cfcp on " + table +
            ".idcapitolo = cfcp.idcapitolo",
        "   where " + table + ".eser = cfcapitolipeg.eser and " + table +
            ".idcapitolo = cfcapitolipeg.idcapitolo), 0) as impini",
        "from cfcapitolipeg",
        "where eser = :Anno and cap = :Cap and ueb = :Ueb and art = :Art and FLCOPFPLUR = :FlCop"};
}
} // namespace

// Returns each positive-amount line of the group with two sums: Somma over lines with the same
// Intervento, Cap and Art, and SommaImp over lines with the same ImpAcc. The subqueries add every
// line of the group, including those the outer WHERE leaves out; a null ImpAcc matches nothing, so
// its SommaImp is null.
const QStringList& ElaboraStatements::qTotali()
{
    static const QStringList sql{
        "SELECT",
        "  Dettagli.IdGruppo,",
        "  Dettagli.Progr,",
        "  Dettagli.IdCredDeb,",
        "  Dettagli.RagSoc,",
        "  Dettagli.ImpAcc,",
        "  Dettagli.AnnoImp,",
        "  Dettagli.Cap,",
        "  Dettagli.Art,",
        "  Dettagli.Intervento,",
        "  Dettagli.Importo,",
        "  Dettagli.FlCop,",
        "  Dettagli.Ueb118,",
        "  (SELECT SUM(D.Importo) FROM Dettagli D WHERE D.Intervento = Dettagli.Intervento and "
        "D.Cap = Dettagli.Cap and D.Art = Dettagli.Art and D.IdGruppo = Dettagli.IdGruppo) AS "
        "Somma,",
        "  (SELECT SUM(D.Importo) FROM Dettagli D WHERE D.ImpAcc = Dettagli.ImpAcc and D.IdGruppo "
        "= Dettagli.IdGruppo) AS SommaImp",
        "FROM",
        "  Dettagli",
        "INNER JOIN Gruppi ON Dettagli.IdGruppo = Gruppi.Id",
        "WHERE",
        "  IdGruppo = :Id AND",
        "  Dettagli.Importo > 0"};
    return sql;
}

const QStringList& ElaboraStatements::qDispNew()
{
    static const QStringList sql = dispNew(QStringLiteral("cfimpegni"));
    return sql;
}

const QStringList& ElaboraStatements::qDispNewE()
{
    static const QStringList sql = dispNew(QStringLiteral("cfaccertamenti"));
    return sql;
}

// Cash left is the summed impcassa + varaumcas - vardimcas of the App S chapters with this year,
// first five characters of ueb118 and FlCop, less that year's payment orders reached through
// liquidations and commitments on any App S chapter with the same five characters. SUM(DISTINCT)
// adds each different order amount once. With no matching chapter the inner select has no row, so
// Elabora counts the cash as zero.
const QStringList& ElaboraStatements::qDispCassa()
{
    static const QStringList sql{
        "SELECT",
        "  Somma -",
        "  NVL((select SUM(DISTINCT cfmandati.impini) FROM cfmandati",
        "    JOIN cfliqmand ON cfmandati.idmand = cfliqmand.idmand",
        "    JOIN cfimpliq ON cfliqmand.idliq = cfimpliq.idliq",
        "    JOIN cfimpegni ON cfimpliq.idimp = cfimpegni.idimp",
        "    JOIN cfcapitolipeg cfp ON cfimpegni.idcapitolo = cfp.idcapitolo",
        "    WHERE cfmandati.eser = cfp_main.eser AND cfp.app = 'S' AND substr(cfp.ueb118, 1, 5) = "
        "sub_ueb118), 0) AS impcassa",
        "FROM",
        "  (SELECT eser, SUM(impcassa + varaumcas - vardimcas) AS Somma, "
        "substr(cfcapitolipeg.ueb118, 1, 5) AS sub_ueb118",
        "   FROM cfcapitolipeg",
        "   WHERE cfcapitolipeg.App = 'S' AND cfcapitolipeg.eser = :Anno AND "
        "substr(cfcapitolipeg.ueb118, 1, 5) = :Ueb118",
        "   AND cfcapitolipeg.FLCOPFPLUR = :FlCop",
        "   GROUP BY eser, substr(cfcapitolipeg.ueb118, 1, 5)) cfp_main",
        "/*",
        "diversamente da quella sopra questa query funziona solo con oracle 10:",
        "SELECT",
        "  SUM(cfcapitolipeg.impcassa + cfcapitolipeg.varaumcas - cfcapitolipeg.vardimcas) -",
        "  NVL((select SUM(DISTINCT cfmandati.impini) FROM cfmandati",
        "    JOIN cfliqmand ON cfmandati.idmand = cfliqmand.idmand",
        "    JOIN cfimpliq ON cfliqmand.idliq = cfimpliq.idliq",
        "    JOIN cfimpegni ON cfimpliq.idimp = cfimpegni.idimp",
        "    JOIN cfcapitolipeg cfp ON cfimpegni.idcapitolo = cfp.idcapitolo",
        "    WHERE cfmandati.eser = :Anno AND cfp.app = 'S' AND substr(cfp.ueb118, 1, 5) = "
        ":Ueb118), 0) AS impcassa",
        "FROM cfcapitolipeg",
        "WHERE cfcapitolipeg.App = 'S' AND cfcapitolipeg.eser = :Anno AND "
        "substr(cfcapitolipeg.ueb118, 1, 5) = :Ueb118",
        "AND cfcapitolipeg.FLCOPFPLUR = :FlCop AND cfcapitolipeg.eser >= :EserPrec",
        "*/",
    };
    return sql;
}

// Returns the distinct chapter rows of the year, ueb, cap and art on which the creditor or debtor
// already has commitment details; more than one row, such as one chapter under two FLCOPFPLUR
// values, makes Elabora open the chooser.
const QStringList& ElaboraStatements::qFlCop()
{
    static const QStringList sql{
        "SELECT DISTINCT cfcapitolipeg.idcapitolo, cfcapitolipeg.cap, cfcapitolipeg.art, "
        "cfcapitolipeg.ueb, cfcapitolipeg.FLCOPFPLUR, cfcapitolipeg.STANZINI",
        "FROM cfcapitolipeg",
        "JOIN cfimpegni ON cfcapitolipeg.idcapitolo = cfimpegni.idcapitolo",
        "JOIN cfdettimpegni ON cfimpegni.idimp = cfdettimpegni.idimp",
        "   WHERE cfcapitolipeg.eser = :Anno AND",
        "   cfdettimpegni.idcreddeb = :idcreddeb AND",
        "   cfcapitolipeg.ueb = :ueb AND",
        "   cfcapitolipeg.cap = :cap AND",
        "   cfcapitolipeg.art = :art"};
    return sql;
}

// The remaining amount of commitment numimp in year eser is impini less its details' impini.
// Example: 500 with details of 120 and 80 gives 300. The right outer join keeps a commitment with
// no details, and NVL makes their sum 0; an unknown number gives no row, which Elabora treats as a
// new commitment.
QStringList ElaboraStatements::dispImpegno(qint64 anno, qint64 numero)
{
    return {"SELECT cfimpegni.impini - SUM(NVL(cfdettimpegni.impini, 0)) AS Disp",
            "FROM cfdettimpegni",
            "RIGHT OUTER JOIN cfimpegni ON cfdettimpegni.idimp = cfimpegni.idimp",
            "WHERE cfimpegni.eser = " + QString::number(anno),
            "AND cfimpegni.numimp = " + QString::number(numero),
            "GROUP BY cfimpegni.impini"};
}

// Same calculation for an assessment and its details, matched on eser and numacc.
QStringList ElaboraStatements::dispAccertamento(qint64 anno, qint64 numero)
{
    return {"SELECT cfaccertamenti.impini - SUM(NVL(cfdettaccertamenti.impini, 0)) AS Disp",
            "FROM cfdettaccertamenti",
            "RIGHT OUTER JOIN cfaccertamenti ON cfdettaccertamenti.idacc = cfaccertamenti.idacc",
            "WHERE cfaccertamenti.eser = " + QString::number(anno),
            "AND cfaccertamenti.numacc = " + QString::number(numero),
            "GROUP BY cfaccertamenti.impini"};
}
