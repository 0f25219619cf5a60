#include "db/LocalConnection.h"

#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Errors.h"
#include "db/LocalFileErrors.h"
#include "db/SqlText.h"
#include "db/TextOrder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace
{
// Numbers every connection, so the names "local-<name>-<n>" stay distinct in Qt's connection
// registry even when two connections share a name.
int g_counter = 0;
// The text form that toStorage writes dates in and that fromStorage reads first; its year-first
// order makes text order follow time order.
const char* kDateFormat = "yyyy-MM-dd hh:mm:ss";
} // namespace

LocalConnection::LocalConnection(QString name)
    : m_name(QStringLiteral("local-%1-%2").arg(name).arg(++g_counter))
{
}

LocalConnection::~LocalConnection()
{
    // Data sets are closed before they are told the connection is gone, and the Qt registration is
    // removed last, once nothing uses it.
    close();
    for (DataSet* ds : std::as_const(m_dataSets))
        ds->connectionGone();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase LocalConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool LocalConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void LocalConnection::raise(const QString& message) const
{
    // A problem of the file itself (locked, read-only, damaged) is told as such, naming it.
    const QString file = LocalFileErrors::explain(m_file, message);
    // When LocalFileErrors gives no explanation (an empty text), the engine's message is raised as
    // it is.
    throw EDatabaseError(file.isEmpty() ? message : file);
}

bool LocalConnection::isJetFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    // Only the first 32 bytes are read, and the signature text sits at byte offset 4.
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

void LocalConnection::open()
{
    // Closing first means a reopen closes the attached data sets and drops the column cache before
    // the file is opened again.
    close();
    if (!QFileInfo::exists(m_file))
        raise(QStringLiteral("Il file %1 non esiste.").arg(m_file));
    if (isJetFile(m_file))
        raise(QStringLiteral("Il file %1 è un archivio Access/Jet del programma per Windows: "
                             "questa versione non lo può aprire.")
                  .arg(m_file));
    QSqlDatabase db =
        QSqlDatabase::contains(m_name) ? database() : QSqlDatabase::addDatabase("QSQLITE", m_name);
    db.setDatabaseName(m_file);
    // Waits up to 5000 ms on a file locked by another connection before failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        raise(db.lastError().text());
    // SQLite reads the file lazily: make a damaged or foreign file fail here, with the
    // engine's own message.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString message = probe.lastError().databaseText();
        // The probe query is released before db.close(), so no statement is still active on the
        // connection being closed.
        probe = QSqlQuery();
        db.close();
        raise(QStringLiteral("%1: %2").arg(m_file, message));
    }
    try {
        TextOrder::registerOn(db);
    } catch (...) {
        probe = QSqlQuery();
        db.close();
        throw;
    }
}

void LocalConnection::close()
{
    for (DataSet* ds : std::as_const(m_dataSets))
        ds->close();
    m_columns.clear();
    closeDatabase(m_name, m_inTransaction);
    m_inTransaction = false;
}

void LocalConnection::beginTransaction()
{
    requireOpen();
    // Transactions do not nest: a second begin is refused while one is open.
    if (m_inTransaction)
        raise(QStringLiteral("Una transazione è già in corso."));
    if (!database().transaction())
        raise(database().lastError().text());
    m_inTransaction = true;
}

void LocalConnection::commit()
{
    requireOpen();
    if (!database().commit())
        raise(database().lastError().text());
    m_inTransaction = false;
}

void LocalConnection::rollback()
{
    if (!isOpen())
        return;
    // On a closed connection rollback does nothing. The flag is cleared before the rollback runs,
    // so it is false even when the rollback raises.
    m_inTransaction = false;
    m_columns.clear(); // a layout change may have been undone
    if (!database().rollback())
        raise(database().lastError().text());
}

void LocalConnection::statementSucceeded(bool changes, const QString& sql)
{
    // A change of layout (ALTER, CREATE, DROP) makes the cached column types stale.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(ALTER|CREATE|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Only statements that reported changes and start with ALTER, CREATE or DROP, in any letter
    // case, clear the cache.
    if (changes && ddl.match(sql).hasMatch())
        m_columns.clear();
}

QList<QPair<QString, ColumnType>> LocalConnection::columns(const QString& table)
{
    // Keys are lower-cased, so "Tab" and "tab" share one cache entry.
    const QString key = table.toLower();
    auto it = m_columns.constFind(key);
    if (it != m_columns.constEnd())
        return *it;
    QList<QPair<QString, ColumnType>> cols;
    if (isOpen()) {
        QSqlQuery q(database());
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlText::quotedIdentifier(table)))) {
            while (q.next())
                cols.append(
                    {q.value(1).toString(), columnTypeFromDeclaration(q.value(2).toString())});
        }
    }
    // The list is cached even when empty (connection closed or query failed) and stays until the
    // cache is next cleared.
    m_columns.insert(key, cols);
    return cols;
}

bool LocalConnection::columnType(const QString& table, const QString& column, ColumnType& out)
{
    // Names match case-insensitively and the first match wins; when no column matches, the result
    // is false and out is left untouched.
    for (const auto& c : columns(table))
        if (c.first.compare(column, Qt::CaseInsensitive) == 0) {
            out = c.second;
            return true;
        }
    return false;
}

void LocalConnection::checkValue(const QString& table, const QString& column, const QVariant& value)
{
    ColumnType t;
    // Nulls and columns of unknown type pass unchecked, and only integer and text columns are
    // checked below.
    if (value.isNull() || !columnType(table, column, t))
        return;
    auto refuse = [&](const QString& why) {
        raise(QStringLiteral("Valore non valido per il campo %1.%2 (%3): %4")
                  .arg(table, column, fieldTypeName(t.type), why));
    };
    switch (t.type) {
    case FieldType::Short:
    case FieldType::Long: {
        bool ok = false;
        // Integers are checked through their text, so a stored bool's 1 passes while 2.5 is
        // refused as not an integer.
        const qlonglong n = value.toString().toLongLong(&ok);
        if (!ok)
            refuse(QStringLiteral("\"%1\" non è un numero intero").arg(value.toString()));
        const qlonglong lo = t.type == FieldType::Short ? std::numeric_limits<qint16>::min()
                                                        : std::numeric_limits<qint32>::min();
        const qlonglong hi = t.type == FieldType::Short ? std::numeric_limits<qint16>::max()
                                                        : std::numeric_limits<qint32>::max();
        if (n < lo || n > hi)
            refuse(QStringLiteral("%1 è fuori dall'intervallo da %2 a %3").arg(n).arg(lo).arg(hi));
        break;
    }
    case FieldType::Text: {
        const QString text = value.toString();
        const qsizetype len = text.size();
        if (t.size > 0 && len > t.size)
            refuse(QStringLiteral("il testo ha %1 caratteri, al massimo %2").arg(len).arg(t.size));
        if (SqlText::hasNul(text))
            refuse(QStringLiteral("il testo \"%1\" contiene il carattere nullo (NUL)")
                       .arg(SqlText::shownWithNul(text)));
        break;
    }
    default:
        break;
    }
}

QStringList LocalConnection::tableColumns(const QString& table)
{
    QStringList names;
    for (const auto& c : columns(table))
        names << c.first;
    return names;
}

void LocalConnection::checkWritable(const QString& table, const QString& column,
                                    const QVariant& value)
{
    // The value is checked in its stored form: a Currency as its integer units, a bool as 1 or 0,
    // and a date as its kDateFormat text.
    checkValue(table, column, toStorage(value));
}

void LocalConnection::attach(DataSet* ds)
{
    if (!m_dataSets.contains(ds))
        m_dataSets.append(ds);
}

void LocalConnection::detach(DataSet* ds)
{
    m_dataSets.removeAll(ds);
}

QVariant LocalConnection::toStorage(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QVariant(v.value<Currency>().units());
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return QVariant(v.toDate().startOfDay().toString(kDateFormat));
    case QMetaType::QDateTime:
        return QVariant(v.toDateTime().toString(kDateFormat));
    default:
        return v;
    }
}

QVariant LocalConnection::fromStorage(const QVariant& v, FieldType type, const QString& column)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (type) {
    case FieldType::Currency: {
        const auto c = Currency::fromStoredUnits(v);
        // A stored value that Currency::fromStoredUnits rejects raises EDatabaseError naming the
        // column and the value.
        if (!c)
            throw EDatabaseError(
                QStringLiteral("La colonna di importi %1 contiene il valore \"%2\", "
                               "che non è un importo (il file registra gli importi "
                               "in decimillesimi interi).")
                    .arg(column, v.toString()));
        return QVariant::fromValue(*c);
    }
    case FieldType::Date: {
        QDateTime dt = QDateTime::fromString(v.toString(), kDateFormat);
        // Falls back to the ISO form; a text that neither form reads becomes null rather than an
        // error.
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Bool:
        return QVariant(v.toLongLong() != 0);
    case FieldType::Short:
    case FieldType::Long:
        return QVariant(v.toInt());
    case FieldType::Text:
        return QVariant(v.toString());
    case FieldType::Float:
        // Float columns pass the stored value through unchanged.
        return v;
    }
    return v;
}
