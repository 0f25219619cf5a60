#include "app/TdTabelle.h"

#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace
{
const char* kDefaultHost = "LOCALHOST:1521";
const char* kDefaultSchema = "CORVAL000000";
} // namespace

TdTabelle::TdTabelle()
    : acAccess(QStringLiteral("acAccess")), qAggiorna(QStringLiteral("qAggiorna"), &acAccess),
      acCorval(QStringLiteral("acCorval")), acPel(QStringLiteral("acPel")),
      acVOXA(QStringLiteral("acVOXA")), acVOXAEx(QStringLiteral("acVOXAEx")),
      tEnte(QStringLiteral("tEnte"), &acCorval), tDettagli(QStringLiteral("tDettagli"), &acAccess),
      tParametri(QStringLiteral("tParametri"), &acAccess),
      tVENDREL(QStringLiteral("tVENDREL"), &acAccess)
{
    tEnte.setSql(sqlEnte());
    tDettagli.setSql({QStringLiteral("SELECT IdGruppo, Progr, ManRev FROM Dettagli")});
    tDettagli.setUpdateTable(QStringLiteral("Dettagli"),
                             {QStringLiteral("IdGruppo"), QStringLiteral("Progr")});
    // The one-row table has no key of its own: its row is written through the engine's row
    // number, so that a save changes that row alone (two identical rows left by hand would
    // both match their old values).
    tParametri.setSql({QStringLiteral("SELECT rowid, TipoImport, PathVendrel FROM Parametri")});
    tParametri.setUpdateTable(QStringLiteral("Parametri"), {QStringLiteral("rowid")});
    tVENDREL.setSql({QStringLiteral("SELECT * FROM VENDREL")});
    tVENDREL.setUpdateTable(QStringLiteral("VENDREL"), {QStringLiteral("ID")});
    acVOXA.setUserName(QStringLiteral("VOXA"));
    acVOXAEx.setUserName(QStringLiteral("VOXA"));
    acVOXA.setPassword(voxaPassword());
    acVOXAEx.setPassword(voxaPassword());
}

QStringList TdTabelle::sqlEnte()
{
    return {QStringLiteral("SELECT * FROM CFOPZIONI")};
}

QString TdTabelle::voxaPassword()
{
    const QString env = qEnvironmentVariable("VELBRANO_VOXA_PASSWORD");
    return env.isEmpty() ? QStringLiteral("VOXAREG") : env;
}

QString TdTabelle::settingsFileName(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype exe = name.indexOf(QStringLiteral(".EXE"), 0, Qt::CaseInsensitive);
    if (exe >= 0)
        name.truncate(exe);
    return name + QStringLiteral(".ini");
}

void TdTabelle::writeSettings() const
{
    // A settings file that exists but cannot be read holds servers the user may still want:
    // it is never replaced.
    if (QFileInfo::exists(m_iniFile)) {
        QFile f(m_iniFile);
        if (!f.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Il file delle impostazioni %1 esiste ma non può "
                                             "essere letto (%2): non viene sovrascritto.")
                                  .arg(m_iniFile, f.errorString()));
    }
    TextFile::replaceLines(m_iniFile, {Host, HostEx, CodIstat});
}

void TdTabelle::DataModuleCreate(const QString& executablePath)
{
    m_iniFile = settingsFileName(executablePath);
    QStringList lines;
    bool readable = true;
    try {
        lines = TextFile::readLines(m_iniFile);
    } catch (const EInOutError& e) {
        readable = false;
        if (QFileInfo::exists(m_iniFile)) {
            // The file is there but cannot be read (permissions, a folder in its place): it
            // keeps the user's servers, so it is never replaced; the defaults hold in memory.
            Host = HostEx = QString::fromLatin1(kDefaultHost);
            CodIstat = QString::fromLatin1(kDefaultSchema);
            dialogs().messageDlg(
                QStringLiteral("Il file delle impostazioni %1 esiste ma non può essere letto "
                               "(%2). Il programma continua con le impostazioni predefinite e "
                               "non modifica il file.")
                    .arg(m_iniFile, e.message()),
                MsgType::Error, DialogButton::OK);
        }
    }
    if (!readable) {
        if (!QFileInfo::exists(m_iniFile)) {
            // First run: the file is created with the default lines.
            Host = HostEx = QString::fromLatin1(kDefaultHost);
            CodIstat = QString::fromLatin1(kDefaultSchema);
            writeSettings();
        }
    } else {
        Host = lines.value(0);
        HostEx = lines.value(1);
        CodIstat = lines.value(2);
        if (CodIstat.trimmed().isEmpty()) {
            // The older two-line form: line 2 is the accounting schema, whole or only its code.
            const QString schema = lines.value(1);
            if (schema.contains(QStringLiteral("CORVAL"))) {
                CodIstat = schema;
            } else {
                CodIstat = QStringLiteral("CORVAL") + schema;
                Host += QStringLiteral(":1521");
            }
            HostEx = Host;
            writeSettings();
        }
    }

    if (!ApriCorval(Host))
        dialogs().messageDlg(
            QStringLiteral("Non è stato possibile accedere alla banca dati di Corval. "
                           "Controllare nei parametri, oppure il file ") +
                m_iniFile + QStringLiteral("."),
            MsgType::Error, DialogButton::OK);
    Pelmar = ApriPelmar(HostEx);
    if (!Pelmar)
        dialogs().messageDlg(QStringLiteral("Non è presente la banca dati di Pelmar. "),
                             MsgType::Information, DialogButton::OK);
    Ente();
}

bool TdTabelle::openSession(Session& s, const QString& host, const QString& user)
{
    s.close();
    s.setServer(host);
    s.setUserName(user);
    s.setPassword(user);
    if (host.trimmed().isEmpty() || CodIstat.isEmpty())
        return false;
    try {
        s.open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TdTabelle::ApriCorval(const QString& host)
{
    CorvalConnesso = openSession(acCorval, host, CodIstat);
    return CorvalConnesso;
}

bool TdTabelle::ApriPelmar(const QString& host)
{
    return openSession(acPel, host, QStringLiteral("PELMAR"));
}

void TdTabelle::Ente()
{
    TipEnte.clear();
    NomEnte.clear();
    try {
        tEnte.close();
        tEnte.open();
        if (tEnte.locate(QStringLiteral("DESOPZIONE"), QStringLiteral("NOMENTE")))
            NomEnte = tEnte.fieldByName(QStringLiteral("OPZIONE")).asString();
        if (tEnte.locate(QStringLiteral("DESOPZIONE"), QStringLiteral("TIPENTE")))
            TipEnte = tEnte.fieldByName(QStringLiteral("OPZIONE")).asString();
        tEnte.close();
    } catch (const std::exception&) {
        // The title then shows an empty name and type.
    }
}
