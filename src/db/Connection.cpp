/*
 * Runs statements for both kinds of connection and converts values between the program and the
 * engine. execute() first checks that the connection is open, refuses NUL characters and calls
 * beforeStatement. It then sends the text in one of three ways: as it is when it has no named
 * parameters, with the values written into the text when parametersInText(), or prepared and
 * bound. On failure the connection may be reopened and the statement sent once more; otherwise
 * statementFailed runs and the connection's own error class is raised.
 */
#include "db/Connection.h"

#include "db/Currency.h"
#include "db/Errors.h"
#include "db/Finally.h"
#include "db/SqlText.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

void Connection::requireOpen() const
{
    if (!isOpen())
        raise(QStringLiteral("Connessione non aperta"));
}

QSqlQuery Connection::execute(const QString& sql, const QVector<QPair<QString, QVariant>>& params)
{
    requireOpen();
    // A NUL would end the statement early on a server and be stored in a year file: refused
    // before anything is sent, by the error class of this connection.
    try {
        SqlText::refuseNul(sql);
        for (const auto& p : params)
            if (p.second.metaType() == QMetaType::fromType<QString>())
                SqlText::refuseNul(p.second.toString());
    } catch (const VelbranoError& e) {
        raise(e.message());
    }
    beforeStatement();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // Under the high-precision policy the driver hands numeric columns back as text rather than as
    // doubles, so no digits are lost.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The names found in the text decide which path is taken, and entries of params that the text
    // does not name are ignored.
    const QStringList names = SqlText::parameterNames(sql);
    bool ok;
    // The first entry whose name matches, ignoring case, wins; a name absent from params gives an
    // invalid QVariant.
    auto valueOf = [&](const QString& name) {
        for (const auto& p : params)
            if (p.first.compare(name, Qt::CaseInsensitive) == 0)
                return p.second;
        return QVariant();
    };
    if (names.isEmpty()) {
        statementSent(sql);
        ok = q.exec(sql);
    } else if (parametersInText()) {
        QSqlDriver* driver = database().driver();
        const QString text =
            SqlText::substituteParameters(SqlText::stripComments(sql), [&](const QString& name) {
                const QVariant v = toEngine(valueOf(name));
                // A null or invalid value is written as the bare word NULL, without quotes.
                if (v.isNull() || !v.isValid())
                    return QStringLiteral("NULL");
                QString plain;
                switch (v.metaType().id()) {
                // Dates and timestamps are written in a fixed ISO form, and every other type goes
                // through QVariant::toString.
                case QMetaType::QDateTime:
                    plain = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                    break;
                case QMetaType::QDate:
                    plain = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                    break;
                default:
                    plain = v.toString();
                }
                // Each value, numbers included, is formatted by the driver as a string field, so
                // it reaches the server quoted as text.
                QSqlField f(QString(), QMetaType::fromType<QString>());
                f.setValue(plain);
                return driver->formatValue(f);
            });
        statementSent(text);
        ok = q.exec(text);
    } else {
        // Comments are stripped on both parameter paths, while a statement without parameters goes
        // out with its comments.
        const QString text = SqlText::stripComments(sql);
        statementSent(text);
        ok = q.prepare(text);
        if (ok) {
            for (const QString& name : names)
                q.bindValue(u':' + name, toEngine(valueOf(name)));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError err = q.lastError();
        // The server's own message is preferred, and the driver's text is used only when the
        // server gave none.
        QString message = err.databaseText().trimmed();
        if (message.isEmpty())
            message = err.text().trimmed();
        q = QSqlQuery();
        // A connection found lost with nothing pending is opened again and the statement sent
        // once more.
        if (!m_retrying && reopenAfterFailure()) {
            m_retrying = true;
            const Finally done([this] { m_retrying = false; });
            return execute(sql, params);
        }
        statementFailed();
        raise(message);
    }
    // isSelect() is false for writes, and the hook gets the original sql rather than the text with
    // values written in.
    statementSucceeded(!q.isSelect(), sql);
    return q;
}

QVariant Connection::scalar(const QString& sql, const QVector<QPair<QString, QVariant>>& params)
{
    QSqlQuery q = execute(sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

QStringList Connection::tableColumns(const QString& table)
{
    // WHERE 1 = 0 returns no rows but still fills in the record, which gives the column names in
    // table order.
    QSqlQuery q =
        execute(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    const QSqlRecord r = q.record();
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

QVariant Connection::fromEngine(const QVariant& v, FieldType type, const QString& column) const
{
    (void)column;
    // A null stays null whatever the field type.
    if (v.isNull())
        return v;
    switch (type) {
    case FieldType::Short:
    case FieldType::Long:
        return QVariant(v.toInt());
    // A Float field is held as text, so a number that the high-precision policy returned as text
    // keeps its digits.
    case FieldType::Float:
    case FieldType::Text:
        return QVariant(v.toString());
    case FieldType::Date:
        return QVariant(v.toDateTime());
    default:
        return v;
    }
}

QVariant Connection::toEngine(const QVariant& v) const
{
    // Amounts go to a server as exact decimal text.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QVariant(v.value<Currency>().statement());
    return v;
}

void Connection::closeDatabase(const QString& name, bool inTransaction)
{
    if (!QSqlDatabase::contains(name))
        return;
    // Passing false fetches the connection without opening it, so a connection that is not open is
    // not opened just to be closed.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) {
        if (inTransaction)
            db.rollback();
        db.close();
    }
}
