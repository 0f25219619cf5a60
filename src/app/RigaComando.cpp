/*
 * Reads the program's own switches and builds the texts printed for --version and --help. Both
 * texts paste the VELBRANO_VERSION macro in by string-literal concatenation, so that macro must be
 * a string literal.
 */
#include "app/RigaComando.h"

namespace RigaComando
{

Opzioni leggi(const QStringList& argomenti)
{
    Opzioni o;
    // mid(1) skips the program's own name. Unknown arguments are ignored here so the toolkit can
    // take them. Repeats and order make no difference: each match only sets a flag.
    for (const QString& a : argomenti.mid(1)) {
        // Matching is exact and case-sensitive, so "--Version" or "-H" sets nothing.
        if (a == QLatin1String("--version"))
            o.versione = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            o.aiuto = true;
        else if (a == QLatin1String("--cartella-utente"))
            o.cartellaUtente = true;
    }
    return o;
}

QString testoVersione()
{
    return QStringLiteral("Velbrano " VELBRANO_VERSION);
}

QString testoAiuto(const QString& modello)
{
    // The only placeholder is %1, which gets the template path shown under --cartella-utente.
    return QStringLiteral(
               "Velbrano " VELBRANO_VERSION
               " - pagamenti e incassi ricorrenti dell'ufficio ragioneria:\n"
               "gruppi di righe tenuti in un file per anno, controllati sulla contabilità e "
               "trasformati\n"
               "in mandati e reversali.\n"
               "\n"
               "Uso: velbrano [--cartella-utente] [--version] [--help]\n"
               "\n"
               "  --cartella-utente  lavora nella cartella dell'utente (la usa la voce del menu):\n"
               "                     $VELBRANO_HOME, oppure ~/Velbrano; al primo avvio viene "
               "creata\n"
               "                     con una copia del modello %1\n"
               "  --version          mostra la versione ed esce\n"
               "  --help, -h         mostra questo aiuto ed esce\n"
               "\n"
               "File: nella cartella di lavoro (senza --cartella-utente, la cartella corrente) "
               "stanno\n"
               "il file delle impostazioni velbrano.ini (server e schema della contabilità, server "
               "del\n"
               "personale), i file degli anni dbAAAA.mdb e il modello dbVelbrano.mdb. I server si\n"
               "indicano nella finestra Parametri.\n"
               "\n"
               "Variabili d'ambiente:\n"
               "  VELBRANO_HOME           cartella di lavoro dell'utente (predefinita ~/Velbrano)\n"
               "  VELBRANO_PGDATABASE     database del server che contiene gli schemi (velbrano)\n"
               "  VELBRANO_VOXA_PASSWORD  password dell'utente del registro delle connessioni\n"
               "  LANG                    impostazioni internazionali (it_IT.UTF-8)\n")
        .arg(modello);
}

} // namespace RigaComando
