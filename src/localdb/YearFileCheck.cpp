/*
 * Checks a year file in two stages and raises EDatabaseError with a LocalFileErrors message at the
 * first problem. beforeOpen only looks at the file on disk and its first 100 bytes, without the
 * engine, so it must run before the connection opens. afterOpen needs the open connection: it runs
 * the engine's quick check, then compares each table of the fixed layout() list with the file's
 * columns and types. For the amount and key columns it also counts rows whose values are not
 * stored as integers.
 */
#include "localdb/YearFileCheck.h"

#include "db/Errors.h"
#include "db/FieldType.h"
#include "db/LocalConnection.h"
#include "db/LocalFileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
// `oldest` true means a missing column is damage; false means older files may lack it, and it is
// skipped.
struct Column {
    const char* name;
    FieldType type;
    bool oldest; // in every year file, from the first template on
};

// When `required` is false, a missing table is skipped instead of reported.
struct Table {
    const char* name;
    bool required;
    QList<Column> columns;
};

// Built once on first call and shared; tables are checked in this order.
const QList<Table>& layout()
{
    using F = FieldType;
    static const QList<Table> tables{
        {"Gruppi",
         true,
         {{"Id", F::Long, true},
          {"Nome", F::Text, true},
          {"Tipo", F::Text, true},
          {"Descrizione", F::Text, true},
          {"Data", F::Date, true},
          {"PelCod", F::Short, false},
          {"PelDesc", F::Text, false},
          {"Multiplo", F::Bool, false}}},
        {"Dettagli",
         true,
         {{"IdGruppo", F::Long, true},
          {"Progr", F::Long, true},
          {"Intervento", F::Text, true},
          {"IdCap", F::Long, true},
          {"Cap", F::Long, true},
          {"Art", F::Long, true},
          {"ImpAcc", F::Long, true},
          {"AnnoImp", F::Long, true},
          {"Importo", F::Currency, true},
          {"Ritenute", F::Currency, true},
          {"TipoRit", F::Long, true},
          {"DescrTipoRit", F::Text, true},
          {"IdCredDeb", F::Long, true},
          {"RagSoc", F::Text, true},
          {"Descrizione", F::Text, true},
          {"Siope", F::Long, true},
          {"DescrSiope", F::Text, true},
          {"IdrCdc", F::Short, false},
          {"IdrContrib", F::Short, false},
          {"DescrContrib", F::Text, false},
          {"CodVoce", F::Long, false},
          {"DesVoce", F::Text, false},
          {"CodIrpef", F::Text, false},
          {"DesIrpef", F::Text, false},
          {"ManRev", F::Long, false},
          {"FlCop", F::Text, false},
          {"F24", F::Bool, false},
          {"UEB118", F::Text, false},
          {"IDDESPFIN", F::Text, false},
          {"DESCRPFIN", F::Text, false},
          {"BOLLO", F::Text, false},
          {"DESBOLLO", F::Text, false},
          {"IDTIPORISC", F::Long, false},
          {"DESTIPORISC", F::Text, false},
          {"CODSPESE", F::Text, false},
          {"DESSPESE", F::Text, false},
          {"CODTIPOIMP", F::Text, false},
          {"DESTIPOIMP", F::Text, false},
          {"CODCONTOTESOR", F::Text, false},
          {"DESCONTO", F::Text, false},
          {"CODCDR", F::Long, false}}},
        {"Parametri", false, {{"TipoImport", F::Short, false}, {"PathVendrel", F::Text, false}}},
        {"VENDREL", false, {{"ID", F::Short, false},           {"Anno", F::Short, false},
                            {"NumOrd", F::Short, false},       {"Des", F::Text, false},
                            {"Eser", F::Short, false},         {"Cap", F::Long, false},
                            {"Art", F::Long, false},           {"UEB", F::Long, false},
                            {"VoceEc", F::Short, false},       {"CentroRes", F::Short, false},
                            {"Responsabile", F::Short, false}, {"Tipo", F::Text, false},
                            {"CCosto", F::Short, false},       {"EserImpAcc", F::Short, false},
                            {"ImpAcc", F::Long, false},        {"CredDeb", F::Long, false},
                            {"TipoAtto", F::Long, false},      {"NumAtto", F::Long, false},
                            {"DataAtto", F::Date, false},      {"DataScad", F::Date, false},
                            {"Importo", F::Currency, false},   {"Siope", F::Short, false},
                            {"Ritenute", F::Currency, false}}},
    };
    return tables;
}

// The columns whose stored values must be whole numbers: amounts (ten-thousandths) and keys.
bool wholeNumbers(const Table& t, const Column& c)
{
    // Every Currency column counts, plus three key columns chosen by table and column name.
    if (c.type == FieldType::Currency)
        return true;
    const QString table = QString::fromLatin1(t.name);
    const QString column = QString::fromLatin1(c.name);
    return (table == QLatin1String("Gruppi") && column == QLatin1String("Id")) ||
           (table == QLatin1String("Dettagli") &&
            (column == QLatin1String("IdGruppo") || column == QLatin1String("Progr")));
}

// Reads `size` bytes from `at`, most significant first: bytes 0x10 0x00 give 4096. The caller must
// keep at + size within `b`; the header is at least 100 bytes before any call.
quint32 bigEndian(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// Never returns, so callers use it like a throw.
[[noreturn]] void damaged(const QString& file, const QString& reason)
{
    throw EDatabaseError(LocalFileErrors::damaged(file, reason));
}
} // namespace

bool YearFileCheck::present(const QString& file)
{
    const QFileInfo fi(file);
    // exists() follows links, so a link to nothing is false there; isSymLink() still reports it.
    return fi.exists() || fi.isSymLink();
}

void YearFileCheck::beforeOpen(const QString& file)
{
    const QFileInfo fi(file);
    if (fi.isSymLink() && !fi.exists())
        damaged(file, QStringLiteral("è un collegamento a ") + fi.symLinkTarget() +
                          QStringLiteral(", che non esiste"));
    if (fi.isDir())
        damaged(file, QStringLiteral("al suo posto c'è una cartella"));
    if (!fi.isFile())
        damaged(file, QStringLiteral("non è un file normale"));
    // A Jet file skips the SQLite header checks below.
    if (LocalConnection::isJetFile(file))
        return; // the connection names it
    QFile f(file);
    // Read-write is tried first; if only read-only succeeds, the file is read-only rather than
    // unreadable.
    if (!f.open(QIODevice::ReadWrite)) {
        if (!f.open(QIODevice::ReadOnly))
            throw EDatabaseError(LocalFileErrors::unreadable(file));
        throw EDatabaseError(LocalFileErrors::readOnly(file));
    }
    const QByteArray head = f.read(100);
    const qint64 size = f.size();
    f.close();
    // Tested before the header so an empty file gets its own message.
    if (size == 0)
        damaged(file, QStringLiteral("è vuoto (0 byte)"));
    // The 16-byte SQLite magic includes its trailing NUL; a header under 100 bytes also fails.
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)) || head.size() < 100)
        damaged(file, QStringLiteral("non è un archivio SQLite"));
    // The engine writes its journal in the file's folder, so an unwritable folder makes the file
    // read-only too.
    if (!QFileInfo(fi.absolutePath()).isWritable())
        throw EDatabaseError(LocalFileErrors::readOnly(file, true));
    // The size the header gives (valid when its two change counters agree). A journal left
    // beside the file by a write cut short gives the engine what it needs to restore the file:
    // the comparison is left to it then.
    const quint32 pageSize = bigEndian(head, 16, 2) == 1 ? 65536 : bigEndian(head, 16, 2);
    const quint32 pages = bigEndian(head, 28, 4);
    // The page count at offset 28 is only trusted when the change counter at 24 equals the one at
    // 92.
    const bool sizeValid = pages > 0 && bigEndian(head, 24, 4) == bigEndian(head, 92, 4);
    // An empty -journal is ignored; a -wal of any size counts.
    const bool journal = QFileInfo(file + QStringLiteral("-journal")).size() > 0 ||
                         QFileInfo::exists(file + QStringLiteral("-wal"));
    // Only a shorter file is damage; extra bytes past the declared size are accepted.
    if (sizeValid && !journal && size < qint64(pageSize) * pages)
        damaged(file, QStringLiteral("è più corto di quanto dichiara (%1 byte invece di %2): è "
                                     "stato troncato")
                          .arg(size)
                          .arg(qint64(pageSize) * pages));
}

void YearFileCheck::afterOpen(LocalConnection& c)
{
    // The data source names the file in every message below.
    const QString file = c.dataSource();
    {
        QSqlQuery q(c.database());
        // quick_check(1) returns a single row, "ok" when clean. If it cannot run, explain() gives
        // a clearer message when it recognises the engine's text; otherwise the engine's text is
        // reported as damage.
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next()) {
            const QString message = q.lastError().databaseText();
            const QString clear = LocalFileErrors::explain(file, message);
            throw EDatabaseError(clear.isEmpty() ? LocalFileErrors::damaged(file, message) : clear);
        }
        const QString esito = q.value(0).toString();
        if (esito != QLatin1String("ok"))
            damaged(file, QStringLiteral("il controllo di integrità segnala \"") + esito +
                              QStringLiteral("\""));
    }
    for (const Table& t : layout()) {
        const QString table = QString::fromLatin1(t.name);
        const auto columns = c.columns(table);
        // An empty column list is taken as a missing table.
        if (columns.isEmpty()) {
            if (t.required)
                damaged(file, QStringLiteral("manca la tabella ") + table);
            continue;
        }
        QStringList wrongValues;
        for (const Column& col : t.columns) {
            const QString name = QString::fromLatin1(col.name);
            ColumnType type;
            // False means the column is absent; only `oldest` columns must be there.
            if (!c.columnType(table, name, type)) {
                if (col.oldest)
                    damaged(file, QStringLiteral("manca la colonna ") + table + u'.' + name);
                continue;
            }
            // A type mismatch raises at once, so the value count below never runs for that table.
            if (type.type != col.type)
                damaged(file, QStringLiteral("la colonna ") + table + u'.' + name +
                                  QStringLiteral(" è di tipo ") + fieldTypeName(type.type) +
                                  QStringLiteral(" invece che ") + fieldTypeName(col.type));
            // NULL passes; only stored reals, text or blobs count.
            if (wholeNumbers(t, col))
                wrongValues << QStringLiteral("typeof(%1) NOT IN ('integer', 'null')").arg(name);
        }
        if (wrongValues.isEmpty())
            continue;
        // Names from the list above, never from the file.
        QSqlQuery q(c.database());
        // One count per table, joining each column's condition with OR, for example
        // "typeof(IdGruppo) NOT IN ('integer', 'null') OR typeof(Progr) ..." for Dettagli.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                        .arg(table, wrongValues.join(QStringLiteral(" OR ")))) ||
            !q.next()) {
            const QString message = q.lastError().databaseText();
            const QString clear = LocalFileErrors::explain(file, message);
            throw EDatabaseError(clear.isEmpty() ? LocalFileErrors::damaged(file, message) : clear);
        }
        // Any row at all fails the file, and the message gives the number of rows found.
        if (q.value(0).toLongLong() > 0)
            damaged(file, QStringLiteral("%1 righe della tabella %2 hanno importi o chiavi che "
                                         "non sono numeri interi")
                              .arg(q.value(0).toLongLong())
                              .arg(table));
    }
}
