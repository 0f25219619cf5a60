#pragma once
// A statement of the payroll-file import prepared on the open year file's own engine (SQLite),
// under the local connection's transactions. The load binds some 700,000 values and the refresh
// reads every line: going to the engine directly spares them the per-value cost of the generic
// parameter and row layer. Values are bound as parameters, never written into the text.
//
// Errors: EDatabaseError with the engine's message, after the place given (file, line).

#include <QString>
#include <QVariant>
#include <optional>

class LocalConnection;
struct sqlite3;
struct sqlite3_stmt;

class VendrelIstruzione
{
public:
    VendrelIstruzione(LocalConnection& connection, const QString& sql);
    ~VendrelIstruzione();
    VendrelIstruzione(const VendrelIstruzione&) = delete;
    VendrelIstruzione& operator=(const VendrelIstruzione&) = delete;

    // Binds parameter `i` (from 1): an integer, a text, or null for a null QVariant.
    void lega(int i, const QVariant& valore);
    void lega(int i, std::optional<qint64> valore);

    // Runs a statement that returns no rows and makes it ready to run again. An error is raised
    // as dove() + ": " + the engine's message (the place is only worded when needed).
    template <typename Dove> void esegui(Dove&& dove)
    {
        if (!eseguito())
            fallita(dove());
    }
    // The next row of a select; false after the last.
    bool riga();

    // Column `c` (from 0) of the current row.
    bool nullo(int c) const;
    std::optional<qint64> numero(int c) const;
    QString testo(int c) const;

private:
    bool eseguito();
    [[noreturn]] void fallita(const QString& dove) const;

    QString m_file;
    QString m_errore; // the engine's message of the last failure
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};
