/*
 * Holds the personnel queries as raw SQL text and builds the local statements of the refresh
 * steps; nothing here touches a connection, it only produces text. Each query is built once in a
 * function-local static and handed out by reference, so every caller shares that one string for
 * the life of the program. The placeholders "<anno>" and "<progr>" stay in the stored text;
 * withPlaceholders fills them before the text is sent. localQuery and descriptionUpdate return
 * their statements as lists of lines, which the caller either sets as a query's SQL or joins with
 * newlines.
 */
#include "payroll/PelmarStatements.h"

#include "db/SqlText.h"

namespace PelmarStatements
{

// The subquery keeps, for each relationship, only its accounting rows with the highest
// qtaprogcontab, so a relationship with several assignments over time is summed under its latest
// cost centre. The totals are for codtiposociale 'E', grouped by cost centre and contribution.
const QString& mCente()
{
    // A function-local static is initialised once, on the first call; the reference returned stays
    // valid afterwards, so a caller may hold on to it.
    static const QString text = QStringLiteral(R"SQL(SELECT
  gplcdc.idrcdc,
  gpsocced.idrcontrib,
  SUM(gpsocced.imptrattenuta) AS IMPORTO
FROM
  gpsocced
INNER JOIN gpelab ON gpsocced.idrelab = gpelab.idrelab
INNER JOIN gpraplav ON gpsocced.idrrlav = gpraplav.idrrlav
LEFT OUTER JOIN gpcontabpers ON gpsocced.idrrlav = gpcontabpers.idrrlav
INNER JOIN gplcdc ON gpcontabpers.idrcdc = gplcdc.idrcdc
INNER JOIN gpcontrib ON gpsocced.idrcontrib = gpcontrib.idrcontrib
WHERE
  gpsocced.codtiposociale = 'E' AND
  gpelab.codannoelab = <anno> AND
  gpelab.codprogelab = <progr> AND
  gpcontabpers.qtaprogcontab = (SELECT MAX(dd.qtaprogcontab) FROM gpcontabpers dd WHERE dd.idrrlav = gpsocced.idrrlav)
GROUP BY
  gplcdc.idrcdc,
  gpsocced.idrcontrib
ORDER BY
  gplcdc.idrcdc,
  gpsocced.idrcontrib)SQL");
    return text;
}

// Only items whose gpvoce.codcolonna is 'T' are summed, giving one row per item code in code
// order.
const QString& mCessioni()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  gpvoxced.codvoce,
  SUM(gpvoxced.impvox) AS Importo
FROM
  gpvoxced
INNER JOIN gpelab ON gpvoxced.idrelab = gpelab.idrelab
INNER JOIN gpvoce ON gpvoxced.codvoce = gpvoce.codvoce
WHERE
  gpelab.codannoelab = <anno> AND
  gpelab.codprogelab = <progr> AND
  gpvoce.codcolonna = 'T'
GROUP BY
  gpvoxced.codvoce
ORDER BY
  gpvoxced.codvoce)SQL");
    return text;
}

// The subquery is not tied to the outer row, so the run's whole total of item 18550 is taken once
// from the 'N' group only. NVL turns an empty sum into 0, so the 'N' total does not become NULL
// when the run has no such item.
const QString& mIrpefU()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODTIPOTASS,
  SUM(gpfisced.impimpostanetta) -
  CASE WHEN CODTIPOTASS = 'N' THEN
  NVL((SELECT SUM(IMPVOX) FROM gpelab
   INNER JOIN gpvoxced ON gpelab.idrelab = gpvoxced.idrelab
   INNER JOIN gpraplav ON gpvoxced.idrrlav = gpraplav.idrrlav
   WHERE
     gpvoxced.codvoce = 18550 AND
     gpelab.codannoelab = <anno> AND
     gpelab.codprogelab = <progr>), 0)
  ELSE 0
  END AS IMPORTO
FROM
  gpfisced
INNER JOIN gpelab ON gpfisced.idrelab = gpelab.idrelab
WHERE
  codannoelab = <anno> and
  codprogelab = <progr>
GROUP BY
  CODTIPOTASS)SQL");
    return text;
}

const QString& mIrpefE()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODTIPOTASS,
  SUM(gpfisced.impimpostanetta) AS Importo
FROM
  gpfisced
INNER JOIN gpelab ON gpfisced.idrelab = gpelab.idrelab
WHERE
  codannoelab = <anno> and
  codprogelab = <progr>
GROUP BY
  CODTIPOTASS)SQL");
    return text;
}

// One row per payslip, in order of matricola. IMPCOMPETENZE is reduced by the correlated total of
// the listed items for the same relationship and run. IMPRITENUTE adds tax only when it is
// positive, and adds the joined item amount only when it is negative, as its absolute value: 100
// trattenute, 50 social, tax -20 and item -30 give 100 + 50 + 0 + 30 = 180.
const QString& mNetto()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODMATRICOLA,
  NVL(IMPCOMPETENZE, 0) -
  NVL((SELECT SUM(gpv.IMPVOX) FROM gpvoxced gpv WHERE gpv.idrrlav = gpvoxced.idrrlav AND gpv.idrelab = gpvoxced.idrelab
  AND gpv.codvoce in (18550, 15005, 15006, 18026, 18027, 18028, 18029)), 0) AS IMPCOMPETENZE,
  IMPTRATTENUTE + IMPTRSOC + (CASE WHEN IMPTRFISC > 0 THEN IMPTRFISC ELSE 0 END) + (CASE WHEN NVL(IMPVOX, 0) < 0 THEN ABS(NVL(IMPVOX, 0)) ELSE 0 END) AS IMPRITENUTE
FROM
  gpcedolino
INNER JOIN gpelab ON gpcedolino.idrelab = gpelab.idrelab
INNER JOIN gpraplav ON gpcedolino.idrrlav = gpraplav.idrrlav
LEFT OUTER JOIN gpvoxced ON gpelab.idrelab = gpvoxced.idrelab AND gpvoxced.idrrlav = gpraplav.idrrlav AND gpvoxced.codvoce in (18550, 15005, 15006, 18026, 18027, 18028, 18029)
INNER JOIN gppersona ON gpraplav.idrpersona = gppersona.idrpersona
WHERE
  codannoelab = <anno> AND
  codprogelab = <progr>
ORDER BY
  codmatricola)SQL");
    return text;
}

// The lines starting with "--" are SQL comments inside the text, and so is the trailing "AND". The
// cost-centre join and the latest-assignment test are therefore not applied: the totals of type
// 'D' are grouped by contribution alone.
const QString& mTrSoc()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  gpsocced.idrcontrib,
  SUM(gpsocced.imptrattenuta) AS IMPORTO
FROM
  gpsocced
INNER JOIN gpelab ON gpsocced.idrelab = gpelab.idrelab
INNER JOIN gpraplav ON gpsocced.idrrlav = gpraplav.idrrlav
--LEFT OUTER JOIN gpcontabpers ON gpsocced.idrrlav = gpcontabpers.idrrlav
INNER JOIN gpcontrib ON gpsocced.idrcontrib = gpcontrib.idrcontrib
WHERE
  gpsocced.codtiposociale = 'D' AND
  gpelab.codannoelab = <anno> AND
  gpelab.codprogelab = <progr> --AND
--  gpcontabpers.qtaprogcontab = (SELECT MAX(dd.qtaprogcontab) FROM gpcontabpers dd WHERE dd.idrrlav = gpsocced.idrrlav)
GROUP BY
  gpsocced.idrcontrib
ORDER BY
  gpsocced.idrcontrib)SQL");
    return text;
}

// Nothing is summed, so an employee can have several rows for the same item; the caller uses the
// first one in this order.
const QString& m730()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODVOCE,
  CODMATRICOLA,
  IMPVOX
FROM
  gpelab
INNER JOIN gpvoxced ON gpelab.idrelab = gpvoxced.idrelab
INNER JOIN gpraplav ON gpvoxced.idrrlav = gpraplav.idrrlav
WHERE
  gpvoxced.codvoce in (15005, 15006, 18026, 18027, 18028, 18029) AND
  IMPVOX > 0 AND
  gpelab.codannoelab = <anno> AND
  gpelab.codprogelab = <progr>
ORDER BY
  codmatricola,
  codvoce)SQL");
    return text;
}

const QString& mBDorlan()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODMATRICOLA,
  IMPVOX
FROM
  gpelab
INNER JOIN gpvoxced ON gpelab.idrelab = gpvoxced.idrelab
INNER JOIN gpraplav ON gpvoxced.idrrlav = gpraplav.idrrlav
WHERE
  gpvoxced.codvoce = 18550 AND
  IMPVOX > 0 AND
  gpelab.codannoelab = <anno> AND
  gpelab.codprogelab = <progr>
ORDER BY
  codmatricola)SQL");
    return text;
}

// Only negative net-tax rows of type 'N' are summed per employee, and ABS turns the negative sum
// into a positive amount: rows of -40 and -10 give 50.
const QString& mIrpefUcong()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODMATRICOLA,
  CODTIPOTASS,
  ABS(SUM(gpfisced.impimpostanetta)) AS Importo
FROM
  gpfisced
INNER JOIN gpelab ON gpfisced.idrelab = gpelab.idrelab
INNER JOIN gpraplav ON gpfisced.idrrlav = gpraplav.idrrlav
WHERE
  CODTIPOTASS = 'N' AND
  gpfisced.impimpostanetta < 0 AND
  codannoelab = <anno> and
  codprogelab = <progr>
GROUP BY
  CODMATRICOLA,
  CODTIPOTASS)SQL");
    return text;
}

// With GROUP BY, no matching rows means no result row at all, rather than a row holding NULL.
const QString& mIrpefEcong()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  CODTIPOTASS,
  ABS(SUM(gpfisced.impimpostanetta)) AS Importo
FROM
  gpfisced
INNER JOIN gpelab ON gpfisced.idrelab = gpelab.idrelab
WHERE
  CODTIPOTASS = 'N' AND
  gpfisced.impimpostanetta < 0 AND
  codannoelab = <anno> and
  codprogelab = <progr>
GROUP BY
  CODTIPOTASS)SQL");
    return text;
}

// Without GROUP BY the aggregate always yields exactly one row. When no line matches, SUM is NULL,
// and so is its ABS.
const QString& mBonusRec()
{
    static const QString text = QStringLiteral(R"SQL(SELECT
  ABS(SUM(IMPVOX)) AS Importo
FROM
  gpelab
INNER JOIN gpvoxced ON gpelab.idrelab = gpvoxced.idrelab
WHERE
  gpvoxced.codvoce = 18550 AND
  IMPVOX < 0 AND
  gpelab.codannoelab = <anno> AND
  gpelab.codprogelab = <progr>)SQL");
    return text;
}
// Every occurrence is replaced, in any letter case. `anno` goes in as it stands, without quotes,
// so "2018" gives "codannoelab = 2018"; `progr` is written as a decimal number.
QString withPlaceholders(const QString& text, const QString& anno, int progr)
{
    QString sql = text;
    sql.replace(QStringLiteral("<anno>"), anno, Qt::CaseInsensitive);
    sql.replace(QStringLiteral("<progr>"), QString::number(progr), Qt::CaseInsensitive);
    return sql;
}

// Builds the query one line per list entry, with commas between the columns only. For example,
// columns {"Importo","CodVoce"}, condition "PelCod = 2" and test "Dettagli.CodVoce IS NOT NULL"
// give a WHERE of the group subquery plus " AND", followed by that test. IdGruppo and Progr always
// come first, which is the key the caller updates through.
QStringList localQuery(const QStringList& columns, const QString& groupCondition,
                       const QStringList& keyTests)
{
    QStringList sql{QStringLiteral("SELECT"), QStringLiteral("  Dettagli.IdGruppo,"),
                    QStringLiteral("  Dettagli.Progr,")};
    for (int i = 0; i < columns.size(); ++i)
        sql << QStringLiteral("  Dettagli.") + columns[i] +
                   (i + 1 < columns.size() ? QStringLiteral(",") : QString());
    sql << QStringLiteral("FROM") << QStringLiteral("  Dettagli") << QStringLiteral("WHERE");
    QString groups = QStringLiteral("  Dettagli.IdGruppo IN (SELECT ID FROM Gruppi WHERE ") +
                     groupCondition + u')';
    // With no key tests the group test is the whole WHERE. Otherwise the group test and every test
    // but the last end in " AND".
    if (keyTests.isEmpty()) {
        sql << groups;
    } else {
        sql << groups + QStringLiteral(" AND");
        for (int i = 0; i < keyTests.size(); ++i)
            sql << QStringLiteral("  ") + keyTests[i] +
                       (i + 1 < keyTests.size() ? QStringLiteral(" AND") : QString());
    }
    sql << QStringLiteral("ORDER BY") << QStringLiteral("  Dettagli.IdGruppo,")
        << QStringLiteral("  Dettagli.Progr");
    return sql;
}

// The description goes through SqlText::quoted. Joined, the three lines form a single UPDATE that
// also empties Data for the groups selected by `where`.
QStringList descriptionUpdate(const QString& description, const QString& where)
{
    return {QStringLiteral("UPDATE Gruppi SET Descrizione = ") + SqlText::quoted(description) +
                u',',
            QStringLiteral("Data = NULL"), where};
}

} // namespace PelmarStatements
