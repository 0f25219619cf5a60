/*
 * Connects tests to a PostgreSQL test server whose port is read once from the state file named by
 * VELBRANO_TEST_PGSTATE. Superuser connections, one named connection per database, run setup SQL;
 * freshDatabase() clones a template into a new database and points Session at it. Any failure
 * prints to stderr and aborts.
 */
#include "TestServer.h"

#include "db/Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace
{
// Cached port; 0 means the state file has not been read yet.
int g_port = 0;
// Numbers the databases created by this process so their names differ.
int g_counter = 0;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "TestServer: %s\n", qPrintable(what));
    std::abort();
}

QSqlDatabase superConnection(const QString& database)
{
    // Reuses the connection already opened for this database instead of adding a second one under
    // the same name.
    const QString name = QStringLiteral("test-super-") + database;
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName("127.0.0.1");
    db.setPort(TestServer::port());
    db.setUserName("postgres");
    db.setDatabaseName(database);
    if (!db.open())
        fail("cannot connect as superuser: " + db.lastError().text());
    return db;
}
} // namespace

int TestServer::port()
{
    if (g_port)
        return g_port;
    const QString state = qEnvironmentVariable("VELBRANO_TEST_PGSTATE");
    QFile f(state);
    if (state.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        // Started outside ctest: say what the test needs and stop, without a core dump.
        std::fprintf(stderr,
                     "%s needs the test server: run it through ctest (ctest -R <name>), or "
                     "start one with scripts/test-server.sh start <file> and set "
                     "VELBRANO_TEST_PGSTATE=<file> (now: \"%s\")\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(state));
        // Exits with status 2 rather than aborting, so no core dump is left.
        std::exit(2);
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // If the file holds several PORT= lines, the last one wins; a non-numeric value gives 0
        // and fails below.
        if (line.startsWith("PORT="))
            g_port = line.mid(5).toInt();
    }
    if (!g_port)
        fail("no port in " + state);
    return g_port;
}

QString TestServer::serverText()
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString TestServer::freshDatabase(const QString& templateName)
{
    // E.g. pid 4321, third call, template "base" gives t_4321_3_base; the pid keeps concurrent
    // test processes apart.
    const QString name = QStringLiteral("t_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++g_counter)
                             .arg(templateName);
    // The names go into the SQL unquoted, so templateName must be a plain identifier.
    superExec("postgres", QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName));
    Session::setDatabaseName(name);
    return name;
}

void TestServer::superExec(const QString& database, const QString& sql)
{
    QSqlQuery q(superConnection(database));
    if (!q.exec(sql))
        fail("superExec failed: " + q.lastError().text() + "\n" + sql);
}

QVariant TestServer::superScalar(const QString& database, const QString& sql)
{
    QSqlQuery q(superConnection(database));
    // High precision makes Qt return numeric values as strings rather than doubles, so exact
    // decimals can be compared.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        fail("superScalar failed: " + q.lastError().text() + "\n" + sql);
    // A query with no rows gives an invalid QVariant instead of failing.
    return q.next() ? q.value(0) : QVariant();
}
