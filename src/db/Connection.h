#pragma once
// A database connection that data sets and working queries run on: the local year file
// (LocalConnection) or a server session (Session). Statements raise the connection's own
// error class (EDatabaseError locally, EOraError on a server) with the engine's message.

#include "db/FieldType.h"
#include "db/Transactional.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DataSet;

class Connection : public Transactional
{
public:
    ~Connection() override = default;

    virtual QSqlDatabase database() const = 0;
    virtual bool isOpen() const = 0;
    virtual bool isLocal() const = 0;
    // Raises the error class of this connection.
    [[noreturn]] virtual void raise(const QString& message) const = 0;

    // Runs one statement. Named parameters (":name") are bound by name from `params`
    // (names compared case-insensitively); a statement without parameters goes to the server
    // as it is. Returns the active query (selects can be read from it).
    QSqlQuery execute(const QString& sql, const QVector<QPair<QString, QVariant>>& params = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVector<QPair<QString, QVariant>>& params = {});

    // What differs between the engines, asked by the data sets. The defaults are a server
    // session's: the driver gives the types, the server checks what is written, and the data
    // sets outlive the session.
    //
    // Data sets on this connection register themselves; a connection that closes its data sets
    // when it closes keeps the list.
    virtual void attach(DataSet* ds) { (void)ds; }
    virtual void detach(DataSet* ds) { (void)ds; }
    // The columns of a table, in table order; by default read from a select of no rows.
    virtual QStringList tableColumns(const QString& table);
    // The declared type of a column; false when the connection declares none (the type then
    // comes from the values or from the driver).
    virtual bool columnType(const QString& table, const QString& column, ColumnType& out)
    {
        (void)table;
        (void)column;
        (void)out;
        return false;
    }
    // Raises the connection's error when `value` (as the program holds it) does not fit the
    // column; by default the engine checks it when the row is written.
    virtual void checkWritable(const QString& table, const QString& column, const QVariant& value)
    {
        (void)table;
        (void)column;
        (void)value;
    }
    // A value read from the engine as the program holds it, for a field of `type` (`column`
    // names it in an error); by default the driver's value in the field's own kind.
    virtual QVariant fromEngine(const QVariant& v, FieldType type, const QString& column) const;

protected:
    // Called before every statement (a server session begins its transaction there).
    virtual void beforeStatement() {}
    // Called after a statement failed, before the error is raised (a server session uses it to
    // keep its transaction usable).
    virtual void statementFailed() {}
    // Called first after a statement failed: true when the connection was found lost and has
    // been opened again, so that the statement may be sent once more (a server session with
    // nothing pending). May raise the connection's own error instead of the statement's.
    virtual bool reopenAfterFailure() { return false; }
    // Called after a statement succeeded; `changes` is true for anything but a select.
    virtual void statementSucceeded(bool changes, const QString& sql)
    {
        (void)changes;
        (void)sql;
    }
    // Called with the text that goes to the engine, just before it goes (values written in as
    // the driver writes them when parameters travel in the text).
    virtual void statementSent(const QString& text) { (void)text; }
    // True when parameters go to the engine inside the statement text, each value quoted by the
    // driver (a server session: one round trip a statement instead of prepare, execute and
    // release). The values keep the meaning of bound parameters of unknown type.
    virtual bool parametersInText() const { return false; }
    // Values as the engine stores them (the local file converts currency and dates).
    virtual QVariant toEngine(const QVariant& v) const;

    void requireOpen() const;
    // Closes the driver's connection `name` when there is one, rolling back first when
    // `inTransaction`.
    static void closeDatabase(const QString& name, bool inTransaction);

private:
    bool m_retrying = false;
};
