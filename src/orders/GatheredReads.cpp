/*
 * Shared helpers of the gathered reads: one read-only select whose rows are handed in turn to a
 * callback, a strict whole-number parse, the joining of key sets into IN-list text, and the table
 * and column names of commitments or assessments.
 */
#include "orders/GatheredReads.h"

#include "db/DataSet.h"
#include "db/Session.h"

#include <QRegularExpression>

void GatheredReads::each(Session& session, const QStringList& sql,
                         const std::function<void(DataSet&)>& row)
{
    DataSet ds(QStringLiteral("qRaccolta"), &session);
    ds.setSql(sql);
    ds.setReadOnly(true);
    ds.open();
    for (ds.first(); !ds.eof(); ds.next())
        row(ds);
    ds.close();
}

std::optional<qint64> GatheredReads::integer(const QString& text)
{
    // At most 18 digits, so every match fits a qint64: "-007" gives -7, while "12 ", "1.5" or an
    // empty text give nullopt.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

QString GatheredReads::list(const QSet<qint64>& values)
{
    QStringList out;
    for (qint64 v : values)
        out << QString::number(v);
    return out.join(QStringLiteral(", "));
}

QString GatheredReads::tuples(const QSet<QList<qint64>>& keys)
{
    QStringList out;
    for (const QList<qint64>& k : keys) {
        QStringList parts;
        for (qint64 v : k)
            parts << QString::number(v);
        // A key {3, 4} becomes "(3, 4)"; an empty set yields an empty string.
        out << u'(' + parts.join(QStringLiteral(", ")) + u')';
    }
    return out.join(QStringLiteral(", "));
}

GatheredReads::BudgetTables GatheredReads::budgetTables(bool revenue)
{
    if (revenue)
        return {QStringLiteral("cfaccertamenti"), QStringLiteral("cfdettaccertamenti"),
                QStringLiteral("idacc"), QStringLiteral("numacc"), QStringLiteral("numdettacc")};
    return {QStringLiteral("cfimpegni"), QStringLiteral("cfdettimpegni"), QStringLiteral("idimp"),
            QStringLiteral("numimp"), QStringLiteral("numdettimp")};
}
