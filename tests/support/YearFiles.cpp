/*
 * Builds and fills SQLite year files for tests. statements() splits a script into single
 * statements, runScript() executes them in order on a LocalConnection, and createFromScript() does
 * this on a newly created empty file. insertGroup() and insertLines() add rows through an already
 * open connection, with insertLines() doing bulk inserts in one transaction.
 */
#include "YearFiles.h"

#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/SqlText.h"
#include "db/Transactional.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QString YearFiles::fixture(const QString& name)
{
    return QStringLiteral(VELBRANO_SOURCE_DIR "/tests/localdb/fixtures/") + name;
}

QString YearFiles::builtTemplate()
{
    // The environment variable takes precedence over the build folder compiled in.
    QString dir = qEnvironmentVariable("VELBRANO_BUILD_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(VELBRANO_SOURCE_DIR "/build");
    return dir + QStringLiteral("/dbVelbrano.mdb");
}

QStringList YearFiles::statements(const QString& script)
{
    const QString sql = SqlText::stripComments(script);
    QStringList out;
    QString current;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quoted run is copied whole, including its closing quote, so a semicolon inside it does
        // not split. A doubled quote ('it''s') simply closes one run and opens the next. An
        // unclosed quote takes the rest of the script. Example: "a; 'x;y'; ;b" gives "a", "'x;y'"
        // and "b".
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n && sql[i] != c)
                ++i;
            current += sql.mid(start, i - start + 1);
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // Catches a final statement that has no closing semicolon.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void YearFiles::runScript(LocalConnection& connection, const QString& scriptPath)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(scriptPath, f.errorString()));
    for (const QString& statement : statements(QString::fromUtf8(f.readAll())))
        connection.execute(statement);
}

void YearFiles::createFromScript(const QString& fileName, const QString& scriptPath)
{
    // Any old file is removed first, so the script always runs on an empty database.
    QFile::remove(fileName);
    {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly)) // an empty file is an empty SQLite database
            throw EInOutError(QStringLiteral("%1: %2").arg(fileName, f.errorString()));
    }
    // The connection is opened under the fixed name "yearfile", and it is closed before returning.
    LocalConnection c(QStringLiteral("yearfile"));
    c.setDataSource(fileName);
    c.open();
    runScript(c, scriptPath);
    c.close();
}

void YearFiles::insertGroup(LocalConnection& connection, int id, const QString& nome,
                            const QString& tipo)
{
    connection.execute(
        QStringLiteral("INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (:id, :n, :t)"),
        {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), tipo}});
}

void YearFiles::insertLines(LocalConnection& connection, int idGruppo, int count, int firstProgr)
{
    // Every insert shares one transaction, so commit() is reached only when all count rows went
    // in. The prepared query is released by its scope before the commit.
    TransactionGuard guard(connection);
    {
        QSqlQuery q(connection.database());
        if (!q.prepare(QStringLiteral(
                "INSERT INTO Dettagli (IdGruppo, Progr, Intervento, IdCap, Cap, Art, ImpAcc, "
                "AnnoImp, "
                "Importo, Ritenute, TipoRit, DescrTipoRit, IdCredDeb, RagSoc, Descrizione, Siope, "
                "DescrSiope) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            connection.raise(q.lastError().text());
        for (int i = 0; i < count; ++i) {
            // The values cycle to vary by row. Example, for i = 41: chapter 1020, IdCap 4001, Art
            // 1, ImpAcc 241, Importo 42·12345 = 518490.
            const int chapter = 1010 + (i % 40) * 10;
            q.addBindValue(idGruppo);
            q.addBindValue(firstProgr + i);
            q.addBindValue(QStringLiteral("10%1201").arg(1 + i % 9));
            q.addBindValue(4000 + i % 40);
            q.addBindValue(chapter);
            q.addBindValue(i % 4);
            // Every seventh row has no ImpAcc, every third has no Ritenute, and every fifth has a
            // withholding type.
            q.addBindValue(i % 7 == 0 ? QVariant() : QVariant(100 + i % 300));
            q.addBindValue(2017);
            q.addBindValue(qint64(i + 1) * 12345);                                // 1,2345 per line
            q.addBindValue(i % 3 == 0 ? QVariant() : QVariant(qint64(i) * 1000)); // 0,1 per line
            q.addBindValue(i % 5 == 0 ? QVariant(3) : QVariant());
            q.addBindValue(i % 5 == 0 ? QVariant(QStringLiteral("Irpef")) : QVariant());
            q.addBindValue(1000 + i);
            q.addBindValue(QStringLiteral("Creditore %1 dell'ente").arg(i + 1));
            q.addBindValue(QStringLiteral("Riga %1").arg(firstProgr + i));
            q.addBindValue(1101);
            q.addBindValue(QStringLiteral("Competenze fisse"));
            if (!q.exec())
                connection.raise(q.lastError().text());
        }
    }
    guard.commit();
}
