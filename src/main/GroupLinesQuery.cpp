/*
 * Builds and configures the line query of one group. sqlLines holds the SQL text, and setUp hands
 * it to a DataSet together with the currency type of ImpIni and the Dettagli update key. create
 * wraps both in a new data set named qReport. groupNames reads the report title from the current
 * row when there are rows, and otherwise asks Gruppi directly by the bound Id, so a group with no
 * lines still gets a title.
 */
#include "main/GroupLinesQuery.h"

#include "db/Connection.h"
#include "db/DataSet.h"

#include <QSqlQuery>

// ImpIni sums Importo over the group's lines with the same IdCap, AnnoImp and ImpAcc, and IIF
// makes a null ImpAcc count as 0. For example, two lines of group 5 with IdCap 10, AnnoImp 2018,
// ImpAcc null and amounts 100 and 50 both get ImpIni 150, and a third line with ImpAcc 0 joins
// them as well.
const QStringList& GroupLinesQuery::sqlLines()
{
    // The Jet "Cap & ' ' & Art" becomes || with nulls as empty text; IIF is SQLite's own iif().
    static const QStringList lines = {
        QStringLiteral("SELECT"),
        QStringLiteral("  Gruppi.Nome AS NomeGruppo,"),
        QStringLiteral("  Gruppi.Descrizione AS OggettoGruppo,"),
        QStringLiteral("  Dettagli.IdGruppo,"),
        QStringLiteral("  Dettagli.Progr,"),
        QStringLiteral("  Dettagli.Intervento,"),
        QStringLiteral("  Dettagli.IdCap,"),
        QStringLiteral("  Dettagli.Cap,"),
        QStringLiteral("  Dettagli.Art,"),
        QStringLiteral("  ifnull(Dettagli.Cap, '') || ' ' || ifnull(Dettagli.Art, '') as CapArt,"),
        QStringLiteral("  Dettagli.ImpAcc,"),
        QStringLiteral("  Dettagli.AnnoImp,"),
        QStringLiteral("  Dettagli.Importo,"),
        QStringLiteral("  Dettagli.Ritenute,"),
        QStringLiteral("  Dettagli.TipoRit,"),
        QStringLiteral("  Dettagli.IdCredDeb,"),
        QStringLiteral("  Dettagli.RagSoc,"),
        QStringLiteral("  Dettagli.Descrizione,"),
        QStringLiteral("  Dettagli.Siope,"),
        QStringLiteral(
            "  (SELECT SUM(D.Importo) FROM Dettagli D WHERE D.IdCap = Dettagli.IdCap AND "
            "D.AnnoImp = Dettagli.AnnoImp"),
        QStringLiteral("  AND IIF(D.ImpAcc IS NULL, 0, D.ImpAcc) = IIF(Dettagli.ImpAcc IS NULL, 0, "
                       "Dettagli.ImpAcc)"),
        QStringLiteral("  AND D.IdGruppo = Dettagli.IdGruppo) AS ImpIni,"),
        QStringLiteral("  Gruppi.Multiplo,"),
        QStringLiteral("  Dettagli.ManRev,"),
        QStringLiteral("  Dettagli.FlCop,"),
        QStringLiteral("  Dettagli.F24,"),
        QStringLiteral("  Dettagli.IDTIPORISC,"),
        QStringLiteral("  Dettagli.IDDESPFIN,"),
        QStringLiteral("  Dettagli.UEB118,"),
        QStringLiteral("  Dettagli.BOLLO,"),
        QStringLiteral("  Dettagli.CODSPESE,"),
        QStringLiteral("  Dettagli.CODTIPOIMP,"),
        QStringLiteral("  Dettagli.CODCONTOTESOR"),
        QStringLiteral("FROM"),
        QStringLiteral("  Dettagli"),
        QStringLiteral("INNER JOIN Gruppi ON Dettagli.IdGruppo = Gruppi.Id"),
        QStringLiteral("WHERE"),
        QStringLiteral("  IdGruppo = :Id"),
        QStringLiteral("ORDER BY"),
        QStringLiteral("  Dettagli.IdCap,"),
        QStringLiteral("  Dettagli.AnnoImp,"),
        QStringLiteral("  Dettagli.ImpAcc,"),
        QStringLiteral("  Dettagli.RagSoc COLLATE ITALIAN"),
    };
    // The list is a function-local static built on the first call, so every caller gets a
    // reference to the same list.
    return lines;
}

void GroupLinesQuery::setUp(DataSet& ds)
{
    ds.setSql(sqlLines());
    // ImpIni comes from a subquery rather than from a table column, so its type is declared here.
    ds.declareField(QStringLiteral("ImpIni"), FieldType::Currency);
    // Uses the same key pair as qDettagli, so a line edited through either data set is the same
    // Dettagli row.
    ds.setUpdateTable(QStringLiteral("Dettagli"),
                      {QStringLiteral("IdGruppo"), QStringLiteral("Progr")});
}

std::unique_ptr<DataSet> GroupLinesQuery::create(Connection* connection)
{
    // The caller receives ownership through the unique_ptr; the name matches MainModel's own
    // qReport.
    auto ds = std::make_unique<DataSet>(QStringLiteral("qReport"), connection);
    setUp(*ds);
    return ds;
}

GroupLinesQuery::GroupNames GroupLinesQuery::groupNames(DataSet& ds)
{
    GroupNames names;
    // Through the join, every row of an active, non-empty set carries its group's name and
    // description, so the current row is enough.
    if (ds.isActive() && !ds.isEmpty()) {
        names.nome = ds.fieldByName(QStringLiteral("NomeGruppo")).asString();
        names.descrizione = ds.fieldByName(QStringLiteral("OggettoGruppo")).asString();
        return names;
    }
    // Without a connection there is nothing to read, and empty names are returned.
    if (!ds.connection())
        return names;
    // Reached when the set is closed or empty, for example a group without lines, which gives no
    // joined rows; Gruppi is read with the same Id parameter.
    QSqlQuery q = ds.connection()->execute(
        QStringLiteral("SELECT Nome, Descrizione FROM Gruppi WHERE Id = :Id"),
        {{QStringLiteral("Id"), ds.param(QStringLiteral("Id"))}});
    // No row means the Id names no group, and the names stay empty.
    if (q.next()) {
        names.nome = q.value(0).toString();
        names.descrizione = q.value(1).toString();
    }
    return names;
}
