#pragma once
// The program's own command-line options, read before any window exists:
//   --version          prints the name and version and exits
//   --help, -h         prints a short help in Italian and exits
//   --cartella-utente  works in the user's working folder (the desktop menu's entry uses it)
// Any other argument is left to the toolkit (-platform and the like).

#include <QString>
#include <QStringList>

namespace RigaComando
{
struct Opzioni {
    bool versione = false;
    bool aiuto = false;
    bool cartellaUtente = false;
};

Opzioni leggi(const QStringList& argomenti);
// "Velbrano 1.0.0"
QString testoVersione();
// What the program is, where it keeps its files (`modello`: the template it copies into a new
// working folder), which environment variables it reads.
QString testoAiuto(const QString& modello);
} // namespace RigaComando
