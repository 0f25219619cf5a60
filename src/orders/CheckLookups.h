#pragma once
// What the availability checks read from the accounting schema, gathered before their loop in a
// few selects instead of up to four selects per line: what is left of the lines' commitments (or
// assessments), how many chapter rows each creditor's line may choose among, the appropriation
// left on the lines' chapters and the cash left on their budget units.
//
// The checks write nothing to the accounting schema, so the gathered rows are what the
// per-line selects would read. Where they cannot say for certain (a select whose first row the
// server would pick among several, a value the server would refuse), the answer is "unknown" and
// the check sends its own select. Raises EOraError when a gathering select fails.

#include "db/Currency.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class DataSet;
class Session;

class CheckLookups
{
public:
    explicit CheckLookups(bool impegni);

    // The gathering selects for the lines of qTotali (read from first to last) in year `anno`.
    void load(Session& session, DataSet& qTotali, const QString& anno);

    // A value of a look-up's first row: known false means the check must ask the server; found
    // false means the look-up has no row (or an empty value); the amount and its plain text.
    struct Value {
        bool known = false;
        bool found = false;
        Currency amount;
        QString text;
    };
    // What is left of commitment (assessment) `num` of year `anno`.
    Value disp(qint64 anno, qint64 num) const;
    // The chapter rows the creditor's line may choose among (qFlCop's record count).
    std::optional<int> chapterRows(qint64 creditor, qint64 ueb, qint64 cap, qint64 art) const;
    // The appropriation left for a new commitment (assessment): qDispNew's IMPINI, from its
    // parameters as the check binds them (texts).
    Value appropriation(const QString& cap, const QString& ueb, const QString& art,
                        const QString& flCop) const;
    // The cash left on a budget unit: qDispCassa's IMPCASSA.
    Value cash(const QString& ueb118, const QString& flCop) const;

private:
    bool m_impegni;
    bool m_loaded = false;
    using Key = QPair<qint64, qint64>;
    QHash<Key, QList<Value>> m_disp;                    // every key gathered, with its rows
    QHash<QList<qint64>, int> m_chapterRows;            // (creditor, ueb, cap, art) gathered
    QHash<QList<qint64>, QList<Value>> m_appropriation; // (cap, ueb, art) -> rows by FlCop below
    QHash<QList<qint64>, QList<QString>> m_appropriationFlCop;
    QSet<QList<qint64>> m_appropriationAsked;
    QHash<QPair<QString, QString>, Value> m_cash; // (ueb118 prefix, FlCop)
    QSet<QString> m_cashAsked;
};
