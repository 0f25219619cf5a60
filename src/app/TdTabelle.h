#pragma once
// The data module: the one place where the shared connections and the settings live. The program
// entry creates the one instance before any window and hands it to each window and flow that
// needs it.
//
// Owns the local connection to the open year file (acAccess) with its upgrade query and tables,
// the server sessions of the accounting (acCorval), personnel (acPel) and registry (acVOXA,
// acVOXAEx) schemas, and the settings read from the three-line settings file.

#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "db/Session.h"

#include <QString>
#include <QStringList>

class TdTabelle
{
public:
    TdTabelle();

    // Runs once at start, before any window exists: reads (or creates, or converts) the settings
    // file, opens the two sessions with their messages, reads the authority. A settings file
    // that exists but cannot be read is named in an error box and left as it is; start-up goes
    // on with the default settings in memory. Any other input/output error of the settings file
    // (it cannot be created) goes on to the caller (the default error box), and then the
    // sessions and the authority are left as they are.
    void DataModuleCreate(const QString& executablePath);
    // (Re)opens the accounting session on `host` with the schema name CodIstat; true when open.
    bool ApriCorval(const QString& host);
    // (Re)opens the personnel session on `host`; true when open.
    bool ApriPelmar(const QString& host);
    // Refreshes NomEnte and TipEnte from CFOPZIONI; every error is swallowed.
    void Ente();
    // The authority's options that Ente() reads (tEnte): a name and a value per row.
    static QStringList sqlEnte();

    // The settings file's name for an executable: the file name without folder, cut before its
    // first ".EXE" (any case), plus ".ini". "Tesoro.Exe" gives "Tesoro.ini".
    static QString settingsFileName(const QString& executablePath);
    const QString& iniFileName() const { return m_iniFile; }
    // Rewrites the settings file whole with Host, HostEx and CodIstat (through a temporary file
    // renamed over it). Raises EInOutError naming the file, also when the file exists but cannot
    // be read (it is then left as it is).
    void writeSettings() const;

    // The registry user's password: part of the deployment settings.
    static QString voxaPassword();

    LocalConnection acAccess;
    DataSet qAggiorna;
    Session acCorval;
    Session acPel;
    Session acVOXA;
    Session acVOXAEx;
    DataSet tEnte;
    DataSet tDettagli;
    DataSet tParametri;
    DataSet tVENDREL;

    QString Host;
    QString HostEx;
    QString CodIstat;
    QString TipEnte;
    QString NomEnte;
    bool Pelmar = false;
    // The shared "accounting connected" state: the result of the last test of the accounting
    // session, made at start and by the parameters window.
    bool CorvalConnesso = false;

private:
    bool openSession(Session& s, const QString& host, const QString& user);

    QString m_iniFile;
};
