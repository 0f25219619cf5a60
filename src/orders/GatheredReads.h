#pragma once
// What the checks' and the runs' gathered reads share: the select that hands each row to a
// function, the keys written into an IN list, the whole numbers the server would read from a
// line's text, and the tables of commitments or assessments.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DataSet;
class Session;

namespace GatheredReads
{
// Runs one gathering select on `session` and hands each row to `row`.
void each(Session& session, const QStringList& sql, const std::function<void(DataSet&)>& row);
// The whole number in `text` (an optional minus and 1 to 18 digits, nothing else); nullopt for
// anything the gathered rows cannot stand for exactly.
std::optional<qint64> integer(const QString& text);
// "1, 2, 3" and "(1, 2), (3, 4)" for an IN list (no order promised).
QString list(const QSet<qint64>& values);
QString tuples(const QSet<QList<qint64>>& keys);

// Commitments (payments) or assessments (collections): their tables and key columns.
struct BudgetTables {
    QString head;         // cfimpegni / cfaccertamenti
    QString detail;       // cfdettimpegni / cfdettaccertamenti
    QString id;           // idimp / idacc
    QString number;       // numimp / numacc
    QString detailNumber; // numdettimp / numdettacc
};
BudgetTables budgetTables(bool revenue);
} // namespace GatheredReads
