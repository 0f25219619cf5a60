/*
 * Supplies the Italian text order both to C++ callers and to SQLite, as a collation installed on
 * each connection. compare() uses one process-wide QCollator. registerOn() finds the connection's
 * sqlite3 handle through the Qt driver and installs compareForEngine, which wraps SQLite's UTF-16
 * buffers as string views and calls compare().
 */
#include "db/TextOrder.h"

#include "db/Errors.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <sqlite3.h>

namespace
{
const QCollator& collator()
{
    // Built once, on first use; the static initialization runs only once even with several
    // threads.
    static const QCollator c = [] {
        QCollator k(QLocale(QLocale::Italian, QLocale::Italy));
        // Letters first, then accents; case never decides.
        k.setCaseSensitivity(Qt::CaseInsensitive);
        k.setNumericMode(false);
        k.setIgnorePunctuation(false);
        return k;
    }();
    return c;
}

// The engine hands over its texts in UTF-16 (native order) with their length in bytes.
QStringView view(const void* p, int bytes, QString& copy)
{
    const qsizetype n = bytes / qsizetype(sizeof(char16_t));
    // A misaligned buffer cannot be read as char16_t in place, so it is copied into `copy`, which
    // must outlive the returned view. An odd byte count drops its last byte.
    if (reinterpret_cast<quintptr>(p) % alignof(char16_t) != 0) {
        copy.resize(n);
        memcpy(copy.data(), p, size_t(n) * sizeof(char16_t));
        return copy;
    }
    return QStringView(static_cast<const char16_t*>(p), n);
}

int compareForEngine(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    QString copyA, copyB;
    return TextOrder::compare(view(a, lengthA, copyA), view(b, lengthB, copyB));
}
} // namespace

int TextOrder::compare(QStringView a, QStringView b)
{
    const int d = collator().compare(a, b);
    // Clamped to -1, 0 or 1, whatever magnitude the collator returns.
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

void TextOrder::registerOn(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* engine = nullptr;
    // The Qt SQLite driver reports its handle as a sqlite3*; a handle of any other type leaves
    // engine null.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        engine = *static_cast<sqlite3* const*>(handle.constData());
    if (!engine)
        throw EDatabaseError(QStringLiteral("Ordinamento italiano dei testi non disponibile: "
                                            "l'archivio non è un file SQLite aperto."));
    // SQLITE_UTF16 asks for native byte order, which is what view() reads; no user data and no
    // destructor are passed.
    const int rc = sqlite3_create_collation_v2(engine, kCollation, SQLITE_UTF16, nullptr,
                                               compareForEngine, nullptr);
    if (rc != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("Ordinamento italiano dei testi non registrato: %1")
                                 .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}
