/*
 * Chooses and readies the working folder. scelta picks it from VELBRANO_HOME or the home folder,
 * and modello finds the template from the executable's folder given by cartellaProgramma. prepara
 * then creates the folder, proves it writable, copies the template in once and enters it. Every
 * failure in prepara goes through one lambda that throws EInOutError naming the folder and the
 * variable to set.
 */
#include "app/CartellaLavoro.h"

#include "db/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace CartellaLavoro
{

QString scelta(const QString& velbranoHome, const QString& home)
{
    // A value of only blanks counts as unset, so "  " gives home + "/Velbrano". A non-blank value
    // is returned untrimmed.
    if (!velbranoHome.trimmed().isEmpty())
        return velbranoHome;
    return QDir(home).filePath(QStringLiteral("Velbrano"));
}

QString scelta()
{
    return scelta(qEnvironmentVariable(kVariabile), QDir::homePath());
}

QString modello(const QString& cartellaProgramma)
{
    const QDir dir(cartellaProgramma);
    const QString installato =
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/velbrano/dbVelbrano.mdb")));
    const QString accanto = dir.filePath(QStringLiteral("dbVelbrano.mdb"));
    // The installed template wins whenever it exists. If neither file exists, the installed path
    // is still returned, and prepara then copies nothing.
    return !QFileInfo::exists(installato) && QFileInfo::exists(accanto) ? accanto : installato;
}

QString cartellaProgramma()
{
    // Linux only. Dropping the last '/' section keeps the folder, so "/usr/bin/velbrano" gives
    // "/usr/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString prepara(const QString& cartella, const QString& modello)
{
    const QString nome = QDir::cleanPath(QDir(cartella).absolutePath());
    // The lambda always throws, so a failed check never falls through to the next step.
    auto errore = [&](const QString& cosa) {
        throw EInOutError(QStringLiteral("Cartella di lavoro %1: %2. Indicare un'altra cartella "
                                         "con la variabile d'ambiente %3.")
                              .arg(nome, cosa, QString::fromLatin1(kVariabile)));
    };
    const QFileInfo info(nome);
    if (info.exists() && !info.isDir())
        errore(QStringLiteral("esiste già un file con questo nome"));
    if (!info.exists() && !QDir().mkpath(nome))
        errore(QStringLiteral("non è stato possibile crearla"));
    {
        // Writing a file is the only sure test (permissions, read-only mounts, quotas).
        QTemporaryFile prova(QDir(nome).filePath(QStringLiteral(".prova-scrittura-XXXXXX")));
        if (!prova.open())
            errore(QStringLiteral("non è possibile scrivervi (") + prova.errorString() + u')');
    }
    const QString copia = QDir(nome).filePath(QStringLiteral("dbVelbrano.mdb"));
    // An existing copy is never overwritten, so the user's changes survive later starts.
    if (!QFileInfo::exists(copia) && QFileInfo::exists(modello)) {
        QFile sorgente(modello);
        if (!sorgente.copy(copia))
            errore(QStringLiteral("non è stato possibile copiarvi il modello ") + modello +
                   QStringLiteral(" (") + sorgente.errorString() + u')');
        // The installed template is read-only; the copy is the user's.
        QFile(copia).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    }
    // This is done last, so relative names such as the settings file and the year files resolve
    // inside the prepared folder.
    if (!QDir::setCurrent(nome))
        errore(QStringLiteral("non è possibile entrarvi"));
    return nome;
}

} // namespace CartellaLavoro
