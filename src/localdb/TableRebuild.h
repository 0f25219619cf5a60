#pragma once
// Removing the default value of a column of a year file's table ("ALTER COLUMN x DEFAULT" of the
// original engine: the column keeps its type and is left with no default).
//
// SQLite cannot change a column, so the table is rebuilt: a copy is created from the table's own
// CREATE text with only that column's DEFAULT clause taken out, the rows are copied, the old table
// is dropped, the copy takes its name and the table's indexes and triggers are created again. The
// whole rebuild runs in one transaction (the caller's, when one is open). Before it is committed
// the result is checked with PRAGMA table_info and index_list: same columns in the same order with
// the same types, keys and other defaults, same indexes, same number of rows; any difference
// rolls everything back and raises.
//
// Errors: EDatabaseError with the engine's message, or when the table or the column does not exist.

#include <QString>
#include <QStringList>

class LocalConnection;

class TableRebuild
{
public:
    // True when the column had a default and the table was rebuilt without it; false (and nothing
    // written) when it had none. A DEFAULT NULL clause counts as no default.
    static bool dropColumnDefault(LocalConnection& connection, const QString& table,
                                  const QString& column);

    // The CREATE TABLE text with the DEFAULT clause of `column` taken out (a CONSTRAINT name
    // written before it goes with it); the rest of the text is kept character for character.
    // Empty when the text has no definition of that column or the column has no DEFAULT clause.
    static QString withoutDefault(const QString& createSql, const QString& column);
    // The CREATE TABLE text for another table name, the definition unchanged.
    static QString renamed(const QString& createSql, const QString& newName);
};
