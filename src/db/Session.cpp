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
    m_role = m_name;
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
    m_openFailure.clear();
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
        m_openFailure = db.lastError().databaseText().simplified();
        const QString message = db.lastError().text().trimmed();
        throw EOraError(message.isEmpty() ? QStringLiteral("Connessione non riuscita") : message);
    }
    begin();
    m_reopen = true;
    m_lost = false;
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
    m_reopen = false;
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
    if (m_lost || !connected())
        reopen();
    // Never a statement outside a transaction: automatic commit stays off.
    if (m_inTransaction)
        return;
    m_changes = false;
    if (database().transaction()) {
        m_inTransaction = true;
        return;
    }
    const QString message = database().lastError().text();
    if (answers())
        raise(message);
    reopen();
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
    // On a lost connection the server has dropped the transaction already.
    if (m_inTransaction && connected())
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

QString Session::which() const
{
    if (m_role == QLatin1String("acCorval"))
        return QStringLiteral("della contabilità (") + m_user + u')';
    if (m_role == QLatin1String("acPel"))
        return QStringLiteral("del personale (") + m_user + u')';
    if (m_role.startsWith(QLatin1String("acVOXA")))
        return QStringLiteral("del registro delle connessioni (") + m_user + u')';
    return QStringLiteral("dell'utente ") + m_user;
}

bool Session::answers()
{
    if (!connected())
        return false;
    QSqlQuery q(database());
    if (q.exec(QStringLiteral("SELECT 1")))
        return true;
    // Connection classes (08...) and shut-downs (57P..) mean no one answers any more; a server
    // that answers without a code of its own is not there either.
    const QString code = q.lastError().nativeErrorCode();
    return !code.isEmpty() && !code.startsWith(QLatin1String("08")) &&
           !code.startsWith(QLatin1String("57P"));
}

void Session::reopen()
{
    try {
        open();
    } catch (const EOraError& e) {
        m_reopen = true; // the next statement tries again
        m_lost = true;
        throw EOraError(QStringLiteral("Non è possibile raggiungere la banca dati ") + which() +
                        QStringLiteral(" sul server ") + m_server +
                        QStringLiteral(": la connessione si è interrotta e riaprirla non è "
                                       "riuscito (") +
                        (m_openFailure.isEmpty() ? e.message() : m_openFailure) +
                        QStringLiteral(").\rControllare la rete e il server e riprovare: il "
                                       "programma si ricollega al prossimo comando."));
    }
}

bool Session::reopenAfterFailure()
{
    if (answers())
        return false; // the statement's own error
    const bool pending = m_changes;
    m_inTransaction = false;
    m_changes = false;
    if (pending) {
        m_lost = true;
        throw EOraError(QStringLiteral("La connessione con la banca dati ") + which() +
                        QStringLiteral(" sul server ") + m_server +
                        QStringLiteral(" si è interrotta: le modifiche in corso non sono state "
                                       "registrate. Il programma si ricollega al prossimo "
                                       "comando."));
    }
    reopen();
    return true;
}
