#pragma once
// What the tests of the payment and collection runs share beyond their workspace: the accounting
// tables a run writes and their row counts, the order numbers and the date a run leaves on the
// lines and the group of the year file, and the run's final question. The rows are read as the
// superuser, so only committed rows are seen.

#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "main/MainModel.h"

#include <QMap>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace OrdersFixture
{

// The world of a run test: the "orders" accounting rows on a fresh server database, the clock
// at 15/03/2024 10:30, the year 2024 open.
inline std::unique_ptr<Workspace> runWorkspace()
{
    auto w = std::make_unique<Workspace>();
    w->useServer("tpl_empty", {"orders"});
    w->setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    w->openYear("2024");
    return w;
}

// Every accounting table a run writes.
inline const QStringList& writtenTables()
{
    static const QStringList t{
        "cftipiatto",         "cfatti",        "cfliquidazioni",     "cfimpliq",
        "cfimpegni",          "cfdettimpegni", "cfdettliquidazioni", "cfmandati",
        "cfliqmand",          "cfdettmandati", "cfdettrit",          "cfaccertamenti",
        "cfdettaccertamenti", "cfreversali",   "cfaccrev",           "cfdettreversali"};
    return t;
}

// The number of rows of every written table.
inline QMap<QString, int> counts(const Workspace& w)
{
    QMap<QString, int> c;
    for (const QString& t : writtenTables())
        c[t] = w.serverValue("SELECT COUNT(*) FROM " + t).toInt();
    return c;
}

// ManRev of every line of group `id` in the year file, "progr=manrev" in order.
inline QString manRev(const Workspace& w, int id)
{
    QSqlQuery q = w.dm().acAccess.execute(
        "SELECT Progr, ManRev FROM Dettagli WHERE IdGruppo = :id ORDER BY Progr", {{"id", id}});
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + "=" + q.value(1).toString();
    return out.join(' ');
}

// The date of the last run of group `id` ("" when never run).
inline QString groupDate(const Workspace& w, int id)
{
    return w.localValue("SELECT Data FROM Gruppi WHERE Id = " + QString::number(id));
}

// The final question of a run.
inline QString question(const QString& kind, int from, int to, const QString& total)
{
    return "Elaborazione terminata. " + kind + QString::number(from) + " a " + QString::number(to) +
           ", per un totale di € " + total +
           ". Confermi?\rSe rispondi "
           "\"Si\" l'elaborazione "
           "diventerà definitiva.";
}

} // namespace OrdersFixture
