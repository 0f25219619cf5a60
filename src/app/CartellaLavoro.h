#pragma once
// The working folder of a program started from the desktop menu. The settings file and the year
// files live in the process's current folder; a program started from the menu has none of its
// own, so the menu entry asks for the user's working folder: the folder named by VELBRANO_HOME,
// or "Velbrano" in the user's home. The first start creates it and puts the template year file
// beside it; from then on the program reads and writes there as it does in any current folder.
// Started from a terminal without that request, the program works in the terminal's folder.
//
// Errors: EInOutError with an Italian message naming the folder, when it cannot be created, is
// not a folder, cannot be written or the template cannot be copied into it.

#include <QString>

namespace CartellaLavoro
{
// The environment variable that names another working folder.
inline constexpr const char* kVariabile = "VELBRANO_HOME";

// The folder: `velbranoHome` when it is not blank, otherwise `home` + "/Velbrano".
QString scelta(const QString& velbranoHome, const QString& home);
// The same from the process's environment.
QString scelta();
// The template year file of a program in `cartellaProgramma`: the installed one
// (../share/velbrano/dbVelbrano.mdb), else the one beside the program (the build folder).
QString modello(const QString& cartellaProgramma);
// The folder of the running executable.
QString cartellaProgramma();
// Creates the folder when missing, checks that files can be written in it, copies the template
// `modello` into it when it has none (nothing when `modello` does not exist), and makes it the
// process's current folder. Returns the folder's absolute path.
QString prepara(const QString& cartella, const QString& modello);
} // namespace CartellaLavoro
