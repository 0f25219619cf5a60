/*
 * Runs one SQL statement directly on the SQLite handle beneath the open local connection. The
 * constructor takes the raw handle from the Qt driver and prepares the text. lega binds
 * parameters, esegui runs a statement that returns no rows, and riga with nullo, numero and testo
 * walks a select. Each failure throws EDatabaseError with a place and the engine's message, and
 * the statement is finalized when the object goes.
 */
#include "payroll/VendrelIstruzione.h"

#include "db/Errors.h"
#include "db/LocalConnection.h"

#include <QSqlDriver>
#include <sqlite3.h>

VendrelIstruzione::VendrelIstruzione(LocalConnection& connection, const QString& sql)
    : m_file(connection.dataSource())
{
    const QVariant handle =
        connection.isOpen() ? connection.database().driver()->handle() : QVariant();
    // The driver's handle is used only when its type name shows it wraps a sqlite3 pointer; a
    // closed connection gives an invalid variant and the same error.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("Il file %1 non è aperto.").arg(m_file));
    m_db = *static_cast<sqlite3* const*>(handle.constData());
    const QByteArray testo = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, testo.constData(), int(testo.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        fallita(m_file);
}

VendrelIstruzione::~VendrelIstruzione()
{
    sqlite3_finalize(m_stmt);
}

void VendrelIstruzione::fallita(const QString& dove) const
{
    const QString messaggio =
        m_errore.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_errore;
    throw EDatabaseError(dove + QStringLiteral(": ") + messaggio);
}

void VendrelIstruzione::lega(int i, const QVariant& valore)
{
    int rc;
    if (valore.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else if (valore.metaType().id() == QMetaType::QString) {
        const QString s = valore.toString();
        // The length is in bytes, two per UTF-16 unit ("abc" gives 6), and SQLITE_TRANSIENT makes
        // the engine take its own copy, since s ends with this branch.
        rc = sqlite3_bind_text16(m_stmt, i, s.utf16(), int(s.size() * sizeof(char16_t)),
                                 SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_int64(m_stmt, i, valore.toLongLong());
    }
    if (rc != SQLITE_OK)
        fallita(m_file);
}

void VendrelIstruzione::lega(int i, std::optional<qint64> valore)
{
    const int rc = valore ? sqlite3_bind_int64(m_stmt, i, *valore) : sqlite3_bind_null(m_stmt, i);
    if (rc != SQLITE_OK)
        fallita(m_file);
}

bool VendrelIstruzione::eseguito()
{
    const int rc = sqlite3_step(m_stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok)
        m_errore = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    return ok;
}

bool VendrelIstruzione::riga()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fallita(m_file);
    return false;
}

bool VendrelIstruzione::nullo(int c) const
{
    return sqlite3_column_type(m_stmt, c) == SQLITE_NULL;
}

std::optional<qint64> VendrelIstruzione::numero(int c) const
{
    if (nullo(c))
        return std::nullopt;
    return sqlite3_column_int64(m_stmt, c);
}

QString VendrelIstruzione::testo(int c) const
{
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, c));
    // A NULL column gives a null pointer and so an empty string; the byte count is halved to get
    // UTF-16 units.
    return p ? QString::fromUtf16(p, sqlite3_column_bytes16(m_stmt, c) / int(sizeof(char16_t)))
             : QString();
}
