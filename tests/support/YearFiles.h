#pragma once
// Year files for tests and benchmarks: built from an SQL script (the template, the fixtures of
// old layouts), and filled with many lines quickly.

#include <QString>
#include <QStringList>

class LocalConnection;

namespace YearFiles
{
// tests/localdb/fixtures/<name> in the source tree.
QString fixture(const QString& name);
// The template year file the build made ($VELBRANO_BUILD_DIR/dbVelbrano.mdb, else the build
// folder this program was built in).
QString builtTemplate();
// The statements of an SQL script, split at the semicolons that end them (not inside quotes or
// comments), comments removed, empty ones dropped.
QStringList statements(const QString& script);
// Runs every statement of the script file on the connection, in order. Raises EInOutError when
// the file cannot be read, EDatabaseError from the engine.
void runScript(LocalConnection& connection, const QString& scriptPath);
// Creates `fileName` (replacing any file of that name) and runs the script file in it.
void createFromScript(const QString& fileName, const QString& scriptPath);
// Adds a group row with only the template columns set.
void insertGroup(LocalConnection& connection, int id, const QString& nome, const QString& tipo);
// Adds `count` lines to group `idGruppo`, numbered from `firstProgr`, in one transaction. Only the
// template columns are written, with varied values (amounts as ten-thousandths, texts with
// apostrophes, some empty values), so any layout can take them.
void insertLines(LocalConnection& connection, int idGruppo, int count, int firstProgr = 1);
} // namespace YearFiles
