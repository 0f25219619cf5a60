#pragma once
// Helpers shared by the schema tests: sessions as the three server users, reading result rows
// in a comparable text form, statement texts built from their lines, and the small accounting
// fixture that the statement tests run against (a fresh database cloned from tpl_empty).

#include "TestServer.h"
#include "Workspace.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "orders/CreditorQuery.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>

namespace SchemaTest
{

using Params = QVector<QPair<QString, QVariant>>;
using Rows = QList<QStringList>;

// The server users and the passwords the program sends.
inline std::unique_ptr<Session> openAs(const QString& user)
{
    auto s = std::make_unique<Session>(user);
    s->setServer(TestServer::serverText());
    s->setUserName(user);
    if (user.compare("VOXA", Qt::CaseInsensitive) == 0)
        s->setPassword("VOXAREG");
    else
        s->setPassword(user);
    s->open();
    return s;
}

// A statement as the program holds it: its lines joined by line breaks.
inline QString lines(const QStringList& l)
{
    return l.join(u'\n');
}

inline Params toParams(const QVariantMap& map)
{
    Params p;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        p.append({it.key(), it.value()});
    return p;
}

// Runs a statement; when the server refuses it, returns false with the server's message, so
// that a test reports the refusal instead of stopping on the exception.
inline bool tryExecute(Session& s, const QString& sql, const Params& params, QSqlQuery& result,
                       QString& error)
{
    try {
        result = s.execute(sql, params);
        return true;
    } catch (const VelbranoError& e) {
        error = e.className() + ": " + e.message();
        return false;
    }
}

// One value as comparable text: NULL for null, numbers without trailing zeros after the point
// (the server's scale is not the point of these tests), timestamps as yyyy-MM-dd hh:mm:ss.
inline QString text(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString s = v.toString();
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (decimal.match(s).hasMatch()) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

inline Rows readRows(QSqlQuery& q)
{
    Rows rows;
    while (q.next()) {
        QStringList row;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            row << text(q.value(i));
        rows << row;
    }
    return rows;
}

inline QStringList columnNames(const QSqlQuery& q)
{
    QStringList names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toLower();
    return names;
}

// The creditor look-up of the runs (payments; with revenue, the collections' form), as the
// program sends it.
inline QString qCredDeb(bool revenue)
{
    return lines(CreditorQuery::sqlLines(revenue));
}

// tests/fixtures/accounting/statements.sql
inline QString accountingFixture()
{
    return Workspace::fixtureSql(QStringLiteral("statements"));
}

} // namespace SchemaTest
