#include "db/Session.h"

#include "db/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{
QString g_databaseName;
int g_counter = 0;
} // namespace

Session::Session(QString name) : m_name(std::move(name))
{
    m_name = QStringLiteral("session-%1-%2").arg(m_name).arg(++g_counter);
}

Session::~Session()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QString Session::databaseName()
{
    if (!g_databaseName.isEmpty())
        return g_databaseName;
    const QString env = qEnvironmentVariable("VELBRANO_PGDATABASE");
    return env.isEmpty() ? QStringLiteral("velbrano") : env;
}

void Session::setDatabaseName(const QString& name)
{
    g_databaseName = name;
}

QSqlDatabase Session::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Session::connected() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void Session::raise(const QString& message) const
{
    throw EOraError(message);
}

void Session::open()
{
    close();
    const qsizetype colon = m_server.indexOf(u':');
    const QString host = colon < 0 ? m_server : m_server.left(colon);
    const QString portText = colon < 0 ? QString() : m_server.mid(colon + 1);
    if (host.trimmed().isEmpty())
        throw EOraError(QStringLiteral("Nome del server non indicato"));
    int port = 1521;
    if (!portText.isEmpty()) {
        bool ok = false;
        port = portText.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw EOraError(QStringLiteral("Porta del server non valida: ") + portText);
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase("QPSQL", m_name);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(databaseName());
    db.setUserName(m_user.toLower());
    db.setPassword(m_password);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, m_connectTimeout)));
    if (!db.open()) {
        const QString message = db.lastError().text().trimmed();
        throw EOraError(message.isEmpty() ? QStringLiteral("Connessione non riuscita") : message);
    }
    begin();
}

void Session::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = database();
        if (db.isOpen()) {
            if (m_inTransaction)
                db.rollback();
            db.close();
        }
    }
    m_changes = false;
    m_inTransaction = false;
}

void Session::copyLogin(const Session& other)
{
    m_server = other.m_server;
    m_user = other.m_user;
    m_password = other.m_password;
    m_connectTimeout = other.m_connectTimeout;
}

void Session::begin()
{
    m_changes = false;
    if (!database().transaction())
        raise(database().lastError().text());
    m_inTransaction = true;
}

void Session::beginTransaction()
{
    requireOpen();
    if (!m_inTransaction)
        begin();
}

void Session::beforeStatement()
{
    // Never a statement outside a transaction: automatic commit stays off.
    if (!m_inTransaction)
        begin();
}

void Session::commit()
{
    requireOpen();
    if (!m_inTransaction)
        return;
    if (!database().commit())
        raise(database().lastError().text());
    // Committed. The next transaction begins later, by itself: its failure (a connection lost
    // just now) belongs to whatever comes next, not to this commit.
    m_inTransaction = false;
    m_changes = false;
}

void Session::rollback()
{
    requireOpen();
    if (m_inTransaction)
        database().rollback();
    m_inTransaction = false;
    m_changes = false;
}

void Session::statementFailed()
{
    // The server has spoilt the whole transaction; with nothing pending it can be restarted
    // without losing anything, as an Oracle session would go on after a failed look-up.
    if (!m_changes && m_inTransaction && connected()) {
        database().rollback();
        m_inTransaction = false;
    }
}

void Session::statementSucceeded(bool changes, const QString&)
{
    if (changes)
        m_changes = true;
}
