#pragma once
// The checks that a year file is one before the program opens it, upgrades it or reads it, so
// that a damaged, foreign, locked or read-only file is told in one clear message naming it
// (LocalFileErrors) and is left exactly as it was: nothing in here writes.
//
// Before the engine sees the file (beforeOpen): a folder or anything but a plain file under its
// name, a link to a file that does not exist, a file that cannot be read or written, an empty
// file (the engine would take it for a new empty database and the upgrade would write into it),
// a file that does not start as a SQLite 3 database, a file shorter than its header says
// (truncated). A file of the Windows original is left to the connection, which names it.
//
// With the file open (afterOpen): the engine's quick integrity check; the tables Gruppi and
// Dettagli with every column of the oldest layout; every column of the current layout that is
// there has its type (text sizes aside); the amounts are stored as whole ten-thousandths and
// the keys as integers.
//
// Errors: EDatabaseError with the user's message. Cost: a few header bytes, the engine's quick
// check (one pass over the file) and one select per table.

#include <QString>

class LocalConnection;

namespace YearFileCheck
{
// True when something is under the year file's name: a file, a folder, or a link (even one to
// nothing, which must not be replaced by a new year file).
bool present(const QString& file);
void beforeOpen(const QString& file);
void afterOpen(LocalConnection& connection);
} // namespace YearFileCheck
