#pragma once
// The order of texts in the year files: Italian alphabetical order, without regard to case, with
// accented letters beside their base letter ("alfa, Beta, Èrcole, Zeta"); two texts that differ
// only in case compare equal. Every local statement that sorts texts names it with
// "COLLATE ITALIAN", and every year-file connection registers it when it opens. The stored table
// definitions and indexes never name it, so any SQLite tool still opens the files.

#include <QStringView>

class QSqlDatabase;

namespace TextOrder
{
// The collation's name in the statements.
inline constexpr char kCollation[] = "ITALIAN";

// Negative, zero or positive as `a` comes before, with or after `b`.
int compare(QStringView a, QStringView b);
inline bool lessThan(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

// Registers the collation on an open SQLite connection; raises EDatabaseError when the engine
// refuses it.
void registerOn(const QSqlDatabase& db);
} // namespace TextOrder
