#pragma once
// The user's messages for a year file that cannot be used as it is: one clear Italian message
// that names the file and says what is wrong, instead of the engine's own text.
//
// Three things can be wrong with the file itself: it is not a year file or it is damaged; it is
// in use by another program that holds it locked (try again later); it is read-only (or cannot
// be read at all). Every message ends saying that the file was not changed: the statement that
// met the problem is refused by the engine as a whole.

#include <QString>

namespace LocalFileErrors
{
// "Il file F non è un file dell'anno o è danneggiato: <reason>." + what to do.
QString damaged(const QString& file, const QString& reason);
// "Il file F è in uso da un altro programma ..." + try again.
QString inUse(const QString& file);
// "Il file F è di sola lettura ..." (`folder`: the file's folder is read-only instead).
QString readOnly(const QString& file, bool folder = false);
// "Il file F non si può leggere ..." (permissions).
QString unreadable(const QString& file);

// The user's message for an engine error met on `file` when the error is about the file itself
// (locked, read-only, damaged, not a database, disk error); empty for a statement's own error.
QString explain(const QString& file, const QString& engineMessage);
} // namespace LocalFileErrors
