#pragma once
// A session on one of the authority's database servers (accounting, personnel, registry),
// standing in for an Oracle session in direct TCP mode.
//
// The server text is "host:port", passed on unchanged and split at the first ":". The user name
// is folded to lower case (Oracle user names are case-insensitive), the password is sent as
// given. Automatic commit is off: every statement runs inside a transaction. commit() and
// rollback() end it; the next one begins with the next statement (or beginTransaction()), so a
// connection lost right after a successful COMMIT never turns that commit into a failure.
//
// Errors: open() raises EOraError with the server's message and leaves the session closed; a
// blank host raises without trying. Statements raise EOraError. As on Oracle, a failed statement
// does not spoil a session that holds no changes: the session starts afresh, so later look-ups
// work. A failure after changes leaves the transaction to be rolled back by its owner.
//
// A lost connection (the server restarted, the network dropped) is found when a statement or the
// beginning of a transaction fails and the server no longer answers on it. With nothing pending
// the session opens again once with the same settings and sends the statement again; with
// changes pending the statement raises that the connection was lost and the changes were not
// recorded, and the next statement opens again. When opening again fails, the statement raises
// in Italian which database cannot be reached; the session stays ready to try again at the next
// statement (isOpen() stays true until close()).
//
// Round trips: a server far away costs a round trip per statement, so writes whose results
// nothing reads before the next statement (the inserts and updates of a run) may be queued and
// travel together in one text (batching, on unless switched off). The queue is sent before any
// other statement, before a commit, by flush() and whenever it grows large; a rollback drops it.
// A statement of a batch that fails raises EOraError with the server's message followed by the
// statement itself; the batch is undone up to its start, the transaction is left to its owner.

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

class Session : public Connection
{
public:
    explicit Session(QString name);
    ~Session() override;

    void setServer(const QString& server) { m_server = server; }
    void setUserName(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    const QString& server() const { return m_server; }
    const QString& userName() const { return m_user; }
    // How long open() waits for the server to answer, in seconds (10 unless set). Reads that must
    // not hold a window up, like the parameters dialog's registry lists, use a short one.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    int connectTimeout() const { return m_connectTimeout; }

    void open();
    void close();
    bool connected() const;

    // The database on the server that holds the schemas: a setting of the access layer
    // (VELBRANO_PGDATABASE, "velbrano" by default), never of the settings file.
    static QString databaseName();
    static void setDatabaseName(const QString& name);

    QSqlDatabase database() const override;
    // Connected, or opened before and not closed since (the next statement opens it again).
    bool isOpen() const override { return connected() || m_reopen; }
    bool isLocal() const override { return false; }
    [[noreturn]] void raise(const QString& message) const override;

    // Begins a transaction unless one is open; raises EOraError when the server does not answer.
    void beginTransaction() override;
    // Raises EOraError only when the COMMIT itself failed (the server may then have committed or
    // not: the caller cannot tell).
    void commit() override;
    void rollback() override;
    bool inTransaction() const { return m_inTransaction; }

    // Takes the server, user, password and connection timeout of another session (to open a second
    // connection with the same login).
    void copyLogin(const Session& other);

    // Called with every text sent to the server, once per round trip: statements with their
    // values as the driver writes them (quotes included), a batch as the one text it travels
    // as, and the transaction's BEGIN, COMMIT and ROLLBACK. Empty: nobody is told.
    using Observer = std::function<void(const QString& text)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    // Batching of writes (on by default). Off, queue() runs each statement at once.
    void setBatching(bool on) { m_batching = on; }
    bool batching() const { return m_batching; }
    // A write whose result nothing reads; it raises (at once, or when its batch is sent)
    // EOraError naming the statement when the server refuses it. `mark` is the caller's own
    // note of where the statement came from, given back by refusedMark() after a refusal.
    void queue(const QString& sql, qint64 mark = 0);
    // The mark of the last write refused, -1 when none was refused since the last batch began.
    qint64 refusedMark() const { return m_refusedMark; }
    // Sends the queued writes, if any, in one round trip.
    void flush();
    int queued() const { return int(m_queue.size()); }
    // The text a batch of statements travels as: each statement ended by ";" and a line break,
    // then the savepoint that lets the next batch, if refused, be undone to its start moved to
    // the end of this one.
    static QString batchText(const QStringList& statements);
    // The message of a refused write: the server's message and the statement.
    static QString refusedMessage(const QString& serverMessage, const QString& statement);

protected:
    bool parametersInText() const override { return true; }
    void beforeStatement() override;
    void statementFailed() override;
    void statementSucceeded(bool changes, const QString& sql) override;
    bool reopenAfterFailure() override;
    void statementSent(const QString& text) override;

private:
    // The connection was lost with changes in the transaction: everything pending is dropped
    // and the error says, in Italian, that the changes were not recorded (the next statement
    // reconnects).
    [[noreturn]] void changesLost();
    void begin();
    // True when the server still answers on this connection (an error of its own, such as a
    // transaction already failed, counts as an answer).
    bool answers();
    // Opens the session again with the same settings; raises the Italian message naming the
    // database when it cannot.
    void reopen();
    // "della contabilità", "del personale" ...: the database, for the messages.
    QString which() const;
    // Runs one statement of the program's own (no result read); false with the server's message.
    bool run(const QString& sql, QString* message);

    QString m_name;
    QString m_server;
    QString m_user;
    QString m_password;
    bool m_changes = false;
    int m_connectTimeout = 10;
    bool m_inTransaction = false;
    QString m_role;        // the name given to the constructor (acCorval, acPel ...)
    bool m_reopen = false; // opened, not closed since: a lost connection is opened again
    bool m_lost = false;   // found lost with changes pending: opened again at the next statement
    QString m_openFailure; // the server's own text of the last failed opening
    bool m_batching = true;
    bool m_flushing = false;
    bool m_savepoint = false; // set in the current transaction, where the next batch begins
    QStringList m_queue;
    QList<qint64> m_marks;
    qint64 m_refusedMark = -1;
    qsizetype m_queueChars = 0;
    Observer m_observer;
};
