/*
 * Sets up and tears down the world of one test: a current folder, optionally holding the template
 * year file, plus an optional server database cloned from a template and loaded with SQL fixtures,
 * a data module and a main model. The constructors record the current folder, the session database
 * name and the installed dialog service, and the destructor puts them back. Call useServer()
 * before connect() or loadFixture(). openYear() creates the data module on demand and must come
 * before main(), select() or the row helpers. Any setup step that fails ends the process through
 * qFatal rather than failing one test.
 */
#include "Workspace.h"

#include "TestServer.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Currency.h"
#include "db/Dialogs.h"
#include "db/Session.h"
#include "main/MainModel.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QtGlobal>

namespace
{
// A workspace that cannot be built leaves nothing to test: stop with the reason.
[[noreturn]] void fail(const QString& what)
{
    qFatal("Workspace: %s", qPrintable(what));
}
} // namespace

// The session database name is captured here, before anything can change it, so the destructor can
// restore it even when useServer() was never called.
Workspace::Workspace(YearTemplate yearTemplate)
    : m_dir(std::make_unique<QTemporaryDir>()), m_oldCwd(QDir::currentPath()),
      m_oldDatabaseName(Session::databaseName())
{
    if (!m_dir->isValid())
        fail("no temporary folder: " + m_dir->errorString());
    m_folder = m_dir->path();
    // The folder becomes current before the template is copied. Later code that opens files by
    // bare name, such as DataModuleCreate reading velbrano.ini, finds them here.
    enter();
    if (yearTemplate == YearTemplate::Copy &&
        !QFile::copy(YearFiles::builtTemplate(), filePath("dbVelbrano.mdb")))
        fail("cannot copy the template " + YearFiles::builtTemplate());
}

// Has no QTemporaryDir, so the folder is left in place when the workspace ends. Only the working
// folder and the session database name are switched.
Workspace::Workspace(const QString& folder, const QString& database)
    : m_folder(QDir(folder).absolutePath()), m_oldCwd(QDir::currentPath()),
      m_oldDatabaseName(Session::databaseName()), m_database(database)
{
    if (!QDir(m_folder).exists())
        fail("no folder " + m_folder);
    enter();
    Session::setDatabaseName(database);
}

void Workspace::enter()
{
    // setDialogs returns the service it replaces, so swapping in null and then straight back reads
    // the installed service without changing it.
    m_oldDialogs = setDialogs(nullptr);
    setDialogs(m_oldDialogs);
    if (!QDir::setCurrent(m_folder))
        fail("cannot enter " + m_folder);
}

// closeYear() runs first, so the main model and data module are gone before the clock, database
// name, dialogs and folder are restored. The temporary folder is removed only after this body,
// when m_dir is destroyed, which is after the working folder has moved out of it.
Workspace::~Workspace()
{
    closeYear();
    if (m_clockFixed)
        Clock::reset();
    Session::setDatabaseName(m_oldDatabaseName);
    setDialogs(m_oldDialogs);
    QDir::setCurrent(m_oldCwd);
}

QString Workspace::folder() const
{
    return m_folder;
}

QString Workspace::filePath(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

void Workspace::setClock(const QDateTime& when)
{
    Clock::setFixed(when);
    m_clockFixed = true;
}

// The database name is stored before the fixtures load, because loadFixture() refuses to run while
// m_database is empty.
QString Workspace::useServer(const QString& serverTemplate, const QStringList& fixtures)
{
    m_database = TestServer::freshDatabase(serverTemplate);
    for (const QString& name : fixtures)
        loadFixture(name);
    return m_database;
}

QString Workspace::fixtureSql(const QString& name)
{
    // VELBRANO_SOURCE_DIR is a compile-time string literal, so the path points into the source
    // tree whatever the working folder is.
    const QString path = QStringLiteral(VELBRANO_SOURCE_DIR "/tests/fixtures/accounting/") + name +
                         QStringLiteral(".sql");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("no accounting fixture " + path);
    return QString::fromUtf8(f.readAll());
}

void Workspace::loadFixture(const QString& name)
{
    if (m_database.isEmpty())
        fail("fixture " + name + " loaded before useServer()");
    serverExec(fixtureSql(name));
}

void Workspace::serverExec(const QString& sql) const
{
    TestServer::superExec(m_database, sql);
}

QString Workspace::serverValue(const QString& sql) const
{
    // The fixtures' search_path stays on the superuser's connection to the database.
    return TestServer::superScalar(m_database, sql).toString();
}

// Each column is cast to text, with nulls shown as "-". Each row is joined with "|" and rows are
// joined with ";". Example: columns {"id","nome"} over rows (1,'a') and (2,NULL) give "1|a;2|-".
// With no rows string_agg yields null, so the result is "".
QString Workspace::serverRows(const QStringList& columns, const QString& fromWhere) const
{
    QStringList c;
    for (const QString& col : columns)
        c << "coalesce((" + col + ")::text, '-')";
    return serverValue("SELECT string_agg(concat_ws('|', " + c.join(", ") +
                       "), ';') FROM (SELECT * " + fromWhere + ") r");
}

TdTabelle& Workspace::connect(const QString& codIstat, const QString& server)
{
    // The main model is dropped before the data module it was built on is replaced.
    m_main.reset();
    m_dm = std::make_unique<TdTabelle>();
    m_dm->CodIstat = codIstat;
    const QString host = server.isEmpty() ? TestServer::serverText() : server;
    if (!m_dm->ApriCorval(host))
        fail("the accounting session did not open on " + m_database + " at " + host);
    return *m_dm;
}

TdTabelle& Workspace::start(const QByteArray& settings)
{
    // The main model is dropped before the data module it was built on is replaced. The settings
    // must be fully written and closed before DataModuleCreate reads them.
    m_main.reset();
    QFile ini(filePath("velbrano.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settings) != settings.size())
        fail("cannot write " + ini.fileName());
    ini.close();
    m_dm = std::make_unique<TdTabelle>();
    m_dm->DataModuleCreate("velbrano");
    return *m_dm;
}

void Workspace::openYear(const QString& year, bool fresh)
{
    m_main.reset();
    // There are three cases. An existing data module is reused. Without a server database, a bare
    // data module with no accounting session is made. Otherwise connect() opens one with the
    // default authority.
    if (!m_dm && m_database.isEmpty())
        m_dm = std::make_unique<TdTabelle>();
    else if (!m_dm)
        connect();
    const QString file = filePath("db" + year + ".mdb");
    if (fresh)
        QFile::remove(file);
    // With fresh false, an existing year file is kept with its rows. If the copy source
    // dbVelbrano.mdb is missing, as with YearTemplate::None, the setup stops here.
    if (!QFile::exists(file) && !QFile::copy(filePath("dbVelbrano.mdb"), file))
        fail("cannot make " + file + " from dbVelbrano.mdb");
    m_main = std::make_unique<MainModel>(*m_dm);
    m_main->ApriAnno(year);
    m_main->Anno = year;
}

void Workspace::closeYear()
{
    m_main.reset();
    m_dm.reset();
}

TdTabelle& Workspace::dm() const
{
    if (!m_dm)
        fail("no data module: call connect() or openYear() first");
    return *m_dm;
}

MainModel& Workspace::main() const
{
    if (!m_main)
        fail("no year open: call openYear() first");
    return *m_main;
}

void Workspace::group(int id, const QString& nome, const QString& tipo, const QVariant& descrizione,
                      bool multiplo)
{
    dm().acAccess.execute(
        "INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione, Multiplo) "
        "VALUES (:id, :n, :t, :d, :m)",
        {{"id", id}, {"n", nome}, {"t", tipo}, {"d", descrizione}, {"m", multiplo ? 1 : 0}});
}

void Workspace::line(int id, int progr, const QVariantMap& values)
{
    QStringList cols{"IdGruppo", "Progr"}, marks{":IdGruppo", ":Progr"};
    QVector<QPair<QString, QVariant>> params{{"IdGruppo", id}, {"Progr", progr}};
    // A QVariantMap iterates in key order, so the columns follow the keys alphabetically, after
    // IdGruppo and Progr. Example: {Ritenute:"1,5", Descrizione:"x"} gives IdGruppo, Progr,
    // Descrizione, Ritenute.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        marks << ":" + it.key();
        QVariant v = it.value();
        // Only text values of these two columns are parsed. A number passed for Importo is bound
        // unchanged.
        if ((it.key() == "Importo" || it.key() == "Ritenute") &&
            v.metaType().id() == QMetaType::QString) {
            const auto amount = Currency::parse(v.toString(), QLocale(QLocale::Italian));
            if (!amount)
                fail("not an amount: " + v.toString());
            v = QVariant::fromValue(*amount);
        }
        params.append({it.key(), v});
    }
    dm().acAccess.execute(
        "INSERT INTO Dettagli (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", params);
}

void Workspace::select(int id)
{
    // The requery lets rows just inserted through group() be found by locate.
    main().qGruppi.requery();
    if (!main().qGruppi.locate("Id", id))
        fail("no group " + QString::number(id));
}

QString Workspace::localValue(const QString& sql) const
{
    return dm().acAccess.scalar(sql).toString();
}
