/*
 * Builds the Italian messages for a year file that cannot be used, each naming the file, giving
 * the cause and what to do, and ending with the same sentence that the file was not changed.
 * explain() matches an engine's error text against known phrases and picks one of these builders;
 * with no match it returns empty, so the caller keeps the statement's own error.
 */
#include "db/LocalFileErrors.h"

namespace
{
// The closing sentence appended to every message built below.
const QString kUntouched = QStringLiteral("Il file non è stato modificato.");
} // namespace

QString LocalFileErrors::damaged(const QString& file, const QString& reason)
{
    // The "\r" separates the cause from the remedy, as in the other builders.
    return QStringLiteral("Il file ") + file +
           QStringLiteral(" non è un file dell'anno o è danneggiato: ") + reason +
           QStringLiteral(".\rRipristinare il file da una copia di sicurezza oppure aprire un "
                          "altro anno. ") +
           kUntouched;
}

QString LocalFileErrors::inUse(const QString& file)
{
    return QStringLiteral("Il file ") + file +
           QStringLiteral(" è in uso da un altro programma, che lo tiene bloccato.\rChiudere "
                          "l'altro programma (o attendere che finisca) e riprovare. ") +
           kUntouched;
}

// `folder` only swaps the middle phrase: the cause names the folder instead of the file, and the
// remedy stays the same.
QString LocalFileErrors::readOnly(const QString& file, bool folder)
{
    return QStringLiteral("Il file ") + file +
           (folder ? QStringLiteral(" si trova in una cartella di sola lettura")
                   : QStringLiteral(" è di sola lettura")) +
           QStringLiteral(": il programma deve poterlo modificare.\rTogliere la sola lettura dal "
                          "file e dalla sua cartella e riprovare. ") +
           kUntouched;
}

QString LocalFileErrors::unreadable(const QString& file)
{
    return QStringLiteral("Il file ") + file +
           QStringLiteral(" non si può leggere: mancano i permessi.\rChiedere all'amministratore "
                          "di dare al proprio utente i permessi di lettura e scrittura sul file e "
                          "riprovare. ") +
           kUntouched;
}

QString LocalFileErrors::explain(const QString& file, const QString& engineMessage)
{
    // Lower-cased so matching ignores the engine's capitalisation. The first phrase found wins, so
    // a text holding both "database is locked" and "malformed" gives inUse.
    const QString m = engineMessage.toLower();
    if (m.contains(QLatin1String("database is locked")))
        return inUse(file);
    if (m.contains(QLatin1String("readonly database")))
        return readOnly(file);
    if (m.contains(QLatin1String("malformed")) || m.contains(QLatin1String("database corrupt")))
        return damaged(file, QStringLiteral("il contenuto è rovinato"));
    if (m.contains(QLatin1String("file is not a database")) ||
        m.contains(QLatin1String("file is encrypted")))
        return damaged(file, QStringLiteral("non è un archivio SQLite"));
    if (m.contains(QLatin1String("disk i/o error")))
        return damaged(file, QStringLiteral("errore di lettura o scrittura sul disco"));
    if (m.contains(QLatin1String("unable to open database file")))
        return damaged(file, QStringLiteral("non si riesce ad aprirlo (o a creare il suo file di "
                                            "appoggio nella cartella)"));
    // Empty means the error is not about the file.
    return QString();
}
