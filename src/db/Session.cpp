#include "db/Session.h"

#include "db/BatchText.h"
#include "db/Errors.h"
#include "db/Finally.h"
#include "db/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{
QString g_databaseName;
int g_counter = 0;

// A batch is sent when it reaches either size, so that a run's writes go in a few large texts
// without any one of them growing without bound.
constexpr qsizetype kBatchStatements = 500;
constexpr qsizetype kBatchChars = 512 * 1024;
const QString kSavepoint = BatchText::savepoint();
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
    m_queue.clear();
    m_marks.clear();
    m_queueChars = 0;
    closeDatabase(m_name, m_inTransaction);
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
    m_savepoint = false;
    m_refusedMark = -1;
    statementSent(QStringLiteral("BEGIN"));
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
    if (!m_inTransaction) {
        m_changes = false;
        m_savepoint = false;
        m_refusedMark = -1;
        statementSent(QStringLiteral("BEGIN"));
        if (database().transaction()) {
            m_inTransaction = true;
        } else {
            const QString message = database().lastError().text();
            if (answers())
                raise(message);
            reopen();
        }
    }
    // Whatever comes next may read what the queued writes change.
    flush();
}

void Session::commit()
{
    requireOpen();
    if (!m_inTransaction)
        return;
    flush();
    statementSent(QStringLiteral("COMMIT"));
    if (!database().commit())
        raise(database().lastError().text());
    // Committed. The next transaction begins later, by itself: its failure (a connection lost
    // just now) belongs to whatever comes next, not to this commit.
    m_inTransaction = false;
    m_changes = false;
}

void Session::rollback()
{
    m_queue.clear();
    m_marks.clear();
    m_queueChars = 0;
    requireOpen();
    // On a lost connection the server has dropped the transaction already.
    if (m_inTransaction && connected()) {
        statementSent(QStringLiteral("ROLLBACK"));
        database().rollback();
    }
    m_inTransaction = false;
    m_changes = false;
    m_refusedMark = -1;
}

void Session::statementFailed()
{
    // The server has spoilt the whole transaction; with nothing pending it can be restarted
    // without losing anything, as an Oracle session would go on after a failed look-up.
    if (!m_changes && m_inTransaction && connected()) {
        statementSent(QStringLiteral("ROLLBACK"));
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
    if (pending)
        changesLost();
    reopen();
    return true;
}

void Session::changesLost()
{
    m_inTransaction = false;
    m_changes = false;
    m_savepoint = false;
    m_queue.clear();
    m_marks.clear();
    m_queueChars = 0;
    m_lost = true;
    throw EOraError(QStringLiteral("La connessione con la banca dati ") + which() +
                    QStringLiteral(" sul server ") + m_server +
                    QStringLiteral(" si è interrotta: le modifiche in corso non sono state "
                                   "registrate. Il programma si ricollega al prossimo comando."));
}

void Session::statementSent(const QString& text)
{
    if (m_observer)
        m_observer(text);
}

bool Session::run(const QString& sql, QString* message)
{
    statementSent(sql);
    QSqlQuery q(database());
    if (q.exec(sql)) {
        // Several statements answer one result each: a refusal past the first comes later.
        while (q.nextResult()) {
        }
        if (!q.lastError().isValid())
            return true;
    }
    const QSqlError err = q.lastError();
    *message = err.databaseText().trimmed();
    if (message->isEmpty())
        *message = err.text().trimmed();
    return false;
}

QString Session::batchText(const QStringList& statements)
{
    return BatchText::postgres(statements);
}

QString Session::refusedMessage(const QString& serverMessage, const QString& statement)
{
    return serverMessage + QStringLiteral("\nIstruzione non eseguita: ") + statement;
}

void Session::queue(const QString& sql, qint64 mark)
{
    requireOpen();
    // As every statement: a NUL would end the text early on the server.
    try {
        SqlText::refuseNul(sql);
    } catch (const VelbranoError& e) {
        raise(e.message());
    }
    if (!m_batching) {
        if (!m_inTransaction)
            begin();
        m_refusedMark = -1;
        QString message;
        if (!run(sql, &message)) {
            // A write that never reached the server is no refusal of the statement: what the
            // transaction held is gone with the connection.
            if (!answers())
                changesLost();
            m_refusedMark = mark;
            statementFailed();
            raise(refusedMessage(message, sql));
        }
        m_changes = true;
        return;
    }
    m_queue << sql;
    m_marks << mark;
    m_queueChars += sql.size();
    if (m_queue.size() >= kBatchStatements || m_queueChars >= kBatchChars)
        flush();
}

void Session::flush()
{
    if (m_queue.isEmpty() || m_flushing)
        return;
    requireOpen();
    const QStringList batch = m_queue;
    const QList<qint64> marks = m_marks;
    m_queue.clear();
    m_marks.clear();
    m_queueChars = 0;
    m_refusedMark = -1;
    m_flushing = true;
    Finally done([this] { m_flushing = false; });
    if (!m_inTransaction)
        begin();
    QString message;
    // A batch the server refuses may have run in part, or not at all when it could not even
    // read it: either way the transaction goes back to where the batch began, which a savepoint
    // marks (set once, then moved by every batch).
    if (!m_savepoint) {
        if (!run(QStringLiteral("SAVEPOINT ") + kSavepoint, &message)) {
            if (!answers())
                changesLost();
            raise(message);
        }
        m_savepoint = true;
    }
    m_changes = true;
    if (run(batchText(batch), &message))
        return;
    if (!answers())
        changesLost();
    // The server says what went wrong but not where: the batch is halved until the statement
    // refused is alone, and named with its own message (a few round trips, on failure only).
    qsizetype lo = 0;
    qsizetype hi = batch.size();
    while (hi > lo) {
        QString ignored;
        if (!run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint, &ignored))
            raise(message);
        if (hi - lo == 1) {
            // Alone, as it would have been sent one by one (its message then reads the same).
            QString own;
            if (run(batch[lo], &own))
                break;
            m_refusedMark = marks[lo];
            raise(refusedMessage(own, batch[lo]));
        }
        const qsizetype mid = lo + (hi - lo) / 2;
        QString own;
        if (run(batchText(batch.mid(lo, mid - lo)), &own)) {
            // The first half went through (the savepoint moved past it): the rest goes again.
            lo = mid;
            if (run(batchText(batch.mid(lo, hi - lo)), &own)) {
                if (hi == batch.size())
                    return; // the whole batch went through in parts: nothing to name
                break;
            }
        } else {
            hi = mid;
        }
    }
    raise(message);
}
