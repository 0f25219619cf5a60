#include "db/Connection.h"

#include "db/Currency.h"
#include "db/SqlText.h"

#include <QSqlError>

void Connection::requireOpen() const
{
    if (!isOpen())
        raise(QStringLiteral("Connessione non aperta"));
}

QSqlQuery Connection::execute(const QString& sql, const QVector<QPair<QString, QVariant>>& params)
{
    requireOpen();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QStringList names = SqlText::parameterNames(sql);
    bool ok;
    if (names.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(SqlText::stripComments(sql));
        if (ok) {
            for (const QString& name : names) {
                QVariant value;
                for (const auto& p : params)
                    if (p.first.compare(name, Qt::CaseInsensitive) == 0)
                        value = p.second;
                q.bindValue(u':' + name, toEngine(value));
            }
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError err = q.lastError();
        QString message = err.databaseText().trimmed();
        if (message.isEmpty())
            message = err.text().trimmed();
        statementFailed();
        raise(message);
    }
    statementSucceeded(!q.isSelect(), sql);
    return q;
}

QVariant Connection::scalar(const QString& sql)
{
    QSqlQuery q = execute(sql);
    if (q.next())
        return q.value(0);
    return {};
}

QVariant Connection::toEngine(const QVariant& v) const
{
    // Amounts go to a server as exact decimal text.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QVariant(v.value<Currency>().statement());
    return v;
}
