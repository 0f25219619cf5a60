/*
 * Removes one column's default value from an SQLite table by rebuilding the table, because SQLite
 * cannot change a column definition in place. A small lexer splits the stored CREATE TABLE text
 * into tokens that keep their positions. withoutDefault uses them to cut exactly one DEFAULT
 * clause, and renamed uses them to give the definition a new table name. dropColumnDefault records
 * the table's columns, indexes, dependents and row count, then copies the rows into the rebuilt
 * table. It swaps the names, recreates indexes and triggers, and compares the result with what it
 * expected before it commits the transaction.
 */
#include "localdb/TableRebuild.h"

#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/SqlText.h"

#include <QSqlQuery>

namespace
{

// ---------------------------------------------------------------- a small SQL lexer

enum class Kind { Word, Identifier, String, Punct };

// begin and end index into the original SQL text, so a clause can be cut out without printing the
// rest again.
struct Token {
    Kind kind;
    qsizetype begin; // first character
    qsizetype end;   // one past the last character
    QString text;    // the word, the identifier unquoted, the punctuation character
};

// Dots and dollars count as word characters, so a qualified name such as main.t and a number such
// as 1.5 are each a single Word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.';
}

// Tokens of an SQL text; whitespace and comments are skipped. Quoted identifiers ("x", `x`, [x])
// come unquoted; a string keeps its quotes in the text.
QList<Token> lex(const QString& sql)
{
    QList<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment runs up to the newline, which is left for the whitespace branch.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // A block comment with no closing mark swallows the rest of the text.
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // [ closes with ] and the other quotes close with themselves. Only quote-closed tokens
            // read a doubled closing character as one escaped character.
            const QChar closing = c == u'[' ? QChar(u']') : c;
            const qsizetype start = i++;
            QString text;
            while (i < n) {
                if (sql[i] == closing) {
                    // A doubled quote is one quote inside the text.
                    if (closing != u']' && i + 1 < n && sql[i + 1] == closing) {
                        text += closing;
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += sql[i++];
            }
            // Steps past the closing quote, or stops at the end if none was found. For example,
            // 'it''s' becomes a String whose text keeps the quotes as written, while "a""b"
            // becomes an Identifier whose text is a"b.
            i = qMin(i + 1, n);
            if (c == u'\'')
                tokens.append({Kind::String, start, i, sql.mid(start, i - start)});
            else
                tokens.append({Kind::Identifier, start, i, text});
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            tokens.append({Kind::Word, start, i, sql.mid(start, i - start)});
        } else {
            // Any other character, such as ( ) , + or -, becomes a one-character Punct token.
            tokens.append({Kind::Punct, i, i + 1, QString(c)});
            ++i;
        }
    }
    return tokens;
}

bool isPunct(const Token& t, char16_t c)
{
    // The kind is checked first, so text[0] is read only on Punct tokens, which always hold one
    // character.
    return t.kind == Kind::Punct && t.text[0] == c;
}

bool isKeyword(const Token& t, const char* word)
{
    // The match is case-insensitive and on Words only, so a quoted identifier never matches a
    // keyword.
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Index of the first "(" at the top level: where the definition of the table starts.
qsizetype definitionStart(const QList<Token>& tokens)
{
    // Returns -1 when the text has no parenthesis at all.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (isPunct(tokens[i], u'('))
            return i;
    return -1;
}

// The token ranges [first, last) of the comma-separated elements inside the definition.
QList<QPair<qsizetype, qsizetype>> definitionElements(const QList<Token>& tokens)
{
    QList<QPair<qsizetype, qsizetype>> elements;
    const qsizetype open = definitionStart(tokens);
    if (open < 0)
        return elements;
    // The depth count keeps commas inside parentheses from splitting elements. For example, (a
    // NUMERIC(10,2), b TEXT) yields two ranges, because the comma in (10,2) is at depth 2. Table
    // constraints come out as elements too. If the definition is never closed, only the elements
    // ended by a comma are returned.
    int depth = 1;
    qsizetype first = open + 1;
    for (qsizetype i = open + 1; i < tokens.size(); ++i) {
        if (isPunct(tokens[i], u'(')) {
            ++depth;
        } else if (isPunct(tokens[i], u')')) {
            if (--depth == 0) {
                elements.append({first, i});
                break;
            }
        } else if (depth == 1 && isPunct(tokens[i], u',')) {
            elements.append({first, i});
            first = i + 1;
        }
    }
    return elements;
}

// One past the last token of the default value that starts at `i` (a literal, a signed number,
// a keyword such as NULL or CURRENT_TIMESTAMP, a blob X'..' or an expression in parentheses).
qsizetype defaultValueEnd(const QList<Token>& tokens, qsizetype i, qsizetype last)
{
    // An empty range returns i itself, which the caller reads as no value.
    if (i >= last)
        return i;
    // A parenthesised expression ends at its matching ), or at the element's end when it is
    // unbalanced.
    if (isPunct(tokens[i], u'(')) {
        int depth = 0;
        for (; i < last; ++i) {
            if (isPunct(tokens[i], u'('))
                ++depth;
            else if (isPunct(tokens[i], u')') && --depth == 0)
                return i + 1;
        }
        return last;
    }
    // A sign is skipped and the value after it is measured, so DEFAULT -1 covers both tokens.
    if (isPunct(tokens[i], u'+') || isPunct(tokens[i], u'-'))
        return defaultValueEnd(tokens, i + 1, last);
    // A blob literal is the word x followed by a string with no space between them, as in X'...';
    // both tokens belong to the value.
    if (tokens[i].kind == Kind::Word &&
        tokens[i].text.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0 && i + 1 < last &&
        tokens[i + 1].kind == Kind::String && tokens[i + 1].begin == tokens[i].end)
        return i + 2;
    // Anything else is one token: a string, a number, an identifier or a keyword such as NULL.
    return i + 1;
}

// ---------------------------------------------------------------- the table as the engine sees it

struct ColumnInfo {
    QString name;
    QString type;
    bool notNull = false;
    QVariant defaultValue;
    int pk = 0;

    bool hasDefault() const
    {
        // A default written as the word NULL counts as none, so a column declared DEFAULT NULL is
        // reported as having no default and is left alone.
        return !defaultValue.isNull() && defaultValue.toString().trimmed().compare(
                                             QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
    }
    bool operator==(const ColumnInfo& o) const
    {
        // Defaults are compared by nullness and by text, so a default that is lost or changed
        // makes two layouts differ.
        return name == o.name && type == o.type && notNull == o.notNull && pk == o.pk &&
               defaultValue.isNull() == o.defaultValue.isNull() &&
               defaultValue.toString() == o.defaultValue.toString();
    }
};

QList<ColumnInfo> tableInfo(LocalConnection& c, const QString& table)
{
    QList<ColumnInfo> cols;
    // Columns come back in table order. A missing table gives an empty list rather than an error.
    QSqlQuery q =
        c.execute(QStringLiteral("PRAGMA table_info(%1)").arg(SqlText::quotedIdentifier(table)));
    while (q.next())
        cols.append({q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0,
                     q.value(4), q.value(5).toInt()});
    return cols;
}

// The table's indexes (automatic ones included) with their columns, one text each, by name.
QStringList indexSignature(LocalConnection& c, const QString& table)
{
    QList<QStringList> indexes;
    {
        // index_list columns 1 to 4 are name, unique, origin and partial, so automatic indexes
        // from PRIMARY KEY or UNIQUE are included with their origin.
        QSqlQuery q = c.execute(
            QStringLiteral("PRAGMA index_list(%1)").arg(SqlText::quotedIdentifier(table)));
        while (q.next())
            indexes.append({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString()});
    }
    QStringList out;
    for (QStringList& idx : indexes) {
        // Each index's column names are appended in index order and the whole entry is joined into
        // one text, for example sqlite_autoindex_t_1|1|pk|0|ID. The list is then sorted so
        // creation order does not count.
        QSqlQuery q = c.execute(
            QStringLiteral("PRAGMA index_info(%1)").arg(SqlText::quotedIdentifier(idx[0])));
        while (q.next())
            idx << q.value(2).toString();
        out << idx.join(u'|');
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Sets PRAGMA legacy_alter_table for a scope and puts the previous value back: the copy takes
// the table's name without SQLite re-checking the views that name the table while it is gone.
class LegacyAlterTable
{
public:
    // The current setting is read before it is switched on, so the destructor can restore it.
    explicit LegacyAlterTable(LocalConnection& c) : m_c(c)
    {
        m_previous = c.scalar(QStringLiteral("PRAGMA legacy_alter_table")).toInt();
        c.execute(QStringLiteral("PRAGMA legacy_alter_table = 1"));
    }
    ~LegacyAlterTable()
    {
        // A failure to restore is swallowed, because a destructor must not throw, and this one may
        // run while a raise unwinds.
        try {
            m_c.execute(QStringLiteral("PRAGMA legacy_alter_table = %1").arg(m_previous));
        } catch (...) {
        }
    }

private:
    LocalConnection& m_c;
    int m_previous = 0;
};

} // namespace

// Returns the CREATE text without the named column's DEFAULT clause. It returns empty when the
// column is not found, when no top-level DEFAULT exists, or when the clause has no value. Only the
// first element whose first token is the column's name is examined.
QString TableRebuild::withoutDefault(const QString& createSql, const QString& column)
{
    const QList<Token> tokens = lex(createSql);
    for (const auto& [first, last] : definitionElements(tokens)) {
        if (first >= last)
            continue;
        // A column element starts with its name; any element whose first token differs, table
        // constraints included, is skipped.
        const Token& name = tokens[first];
        if ((name.kind != Kind::Word && name.kind != Kind::Identifier) ||
            name.text.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // Only a DEFAULT at the element's top level counts, so the word inside a CHECK (...)
        // expression is not taken.
        int depth = 0;
        for (qsizetype i = first + 1; i < last; ++i) {
            if (isPunct(tokens[i], u'('))
                ++depth;
            else if (isPunct(tokens[i], u')'))
                --depth;
            if (depth != 0 || !isKeyword(tokens[i], "DEFAULT"))
                continue;
            qsizetype from = i;
            // A named clause of the form CONSTRAINT name DEFAULT ... is removed whole. The
            // condition from - 2 > first keeps the column's own name out of the cut.
            if (from - 2 > first && isKeyword(tokens[from - 2], "CONSTRAINT"))
                from -= 2;
            const qsizetype to = defaultValueEnd(tokens, i + 1, last);
            if (to == i + 1)
                return {}; // DEFAULT with nothing after it: not a text SQLite wrote
            // Take out the blanks just before the clause with it, keep everything else.
            qsizetype cutFrom = tokens[from].begin;
            // Blanks are trimmed back to the previous token but never into it. For example, (a INT
            // DEFAULT 0, b TEXT) is cut from the end of INT to the end of 0, leaving (a INT, b
            // TEXT).
            while (cutFrom > tokens[from - 1].end && createSql[cutFrom - 1].isSpace())
                --cutFrom;
            const qsizetype cutTo = tokens[to - 1].end;
            return createSql.left(cutFrom) + createSql.mid(cutTo);
        }
        return {};
    }
    return {};
}

// Keeps everything from the definition's ( onward and puts CREATE TABLE and the quoted new name
// before it, so whatever preceded the ( is replaced. Returns empty when there is no (.
QString TableRebuild::renamed(const QString& createSql, const QString& newName)
{
    const QList<Token> tokens = lex(createSql);
    const qsizetype open = definitionStart(tokens);
    if (open < 0)
        return {};
    return QStringLiteral("CREATE TABLE ") + SqlText::quotedIdentifier(newName) + u' ' +
           createSql.mid(tokens[open].begin);
}

// Returns false, writing nothing, when the column has no default. It raises through the connection
// when the table or column is missing, when the definition cannot be cut, when the copy's name is
// taken, or when the rebuilt table differs from the old one in anything besides that default.
bool TableRebuild::dropColumnDefault(LocalConnection& c, const QString& table,
                                     const QString& column)
{
    const QList<ColumnInfo> before = tableInfo(c, table);
    if (before.isEmpty())
        c.raise(QStringLiteral("La tabella %1 non esiste.").arg(table));
    qsizetype target = -1;
    // The comparison is case-insensitive, and the last match wins.
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i].name.compare(column, Qt::CaseInsensitive) == 0)
            target = i;
    if (target < 0)
        c.raise(QStringLiteral("Il campo %1 non esiste nella tabella %2.").arg(column, table));
    if (!before[target].hasDefault())
        return false;

    QString tableName, createSql;
    {
        // The stored name and CREATE text are read back with the engine's spelling of the name,
        // which is used from here on.
        QSqlQuery q = c.execute(QStringLiteral("SELECT name, sql FROM sqlite_master "
                                               "WHERE type = 'table' AND name = :t COLLATE NOCASE"),
                                {{QStringLiteral("t"), table}});
        if (q.next()) {
            tableName = q.value(0).toString();
            createSql = q.value(1).toString();
        }
    }
    const QString definition = withoutDefault(createSql, column);
    if (definition.isEmpty())
        c.raise(QStringLiteral("Impossibile togliere il valore predefinito del campo %1.%2: "
                               "definizione della tabella non riconosciuta.")
                    .arg(table, column));
    // An existing object of the copy's name, of any type, stops the rebuild before anything is
    // written.
    const QString copy = tableName + QStringLiteral("_ricostruita");
    bool copyExists = false;
    {
        QSqlQuery q =
            c.execute(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = :n COLLATE NOCASE"),
                      {{QStringLiteral("n"), copy}});
        copyExists = q.next();
    }
    if (copyExists)
        c.raise(QStringLiteral("La tabella %1 esiste già.").arg(copy));

    // Indexes and triggers go with the dropped table: their own CREATE texts make them again.
    QStringList dependents;
    {
        // Index and trigger texts are read before the drop, indexes first and then triggers, each
        // in creation order. Automatic indexes have no sql and are made again by the new
        // definition.
        QSqlQuery q = c.execute(QStringLiteral("SELECT sql FROM sqlite_master "
                                               "WHERE type IN ('index', 'trigger') "
                                               "AND tbl_name = :t COLLATE NOCASE "
                                               "AND sql IS NOT NULL "
                                               "ORDER BY type = 'trigger', rowid"),
                                {{QStringLiteral("t"), tableName}});
        while (q.next())
            dependents << q.value(0).toString();
    }
    // The index list and the row count are captured now, so the result can be checked against
    // them.
    const QStringList indexesBefore = indexSignature(c, tableName);
    const qint64 rowsBefore =
        c.scalar(QStringLiteral("SELECT count(*) FROM ") + SqlText::quotedIdentifier(tableName))
            .toLongLong();

    // Every column is named explicitly in table order, so the copy does not rely on SELECT * and
    // the columns line up between the two tables.
    QStringList columnList;
    for (const ColumnInfo& col : before)
        columnList << SqlText::quotedIdentifier(col.name);
    const QString columns = columnList.join(QStringLiteral(", "));

    // Every write, from the copy through the recreated dependents, runs in one transaction that is
    // committed only after the checks pass.
    TransactionGuard guard(c);
    c.execute(renamed(definition, copy));
    c.execute(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
            .arg(SqlText::quotedIdentifier(copy), columns, SqlText::quotedIdentifier(tableName)));
    c.execute(QStringLiteral("DROP TABLE ") + SqlText::quotedIdentifier(tableName));
    {
        // legacy_alter_table is on only for the rename; it is restored when `legacy` leaves scope.
        LegacyAlterTable legacy(c);
        c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                      .arg(SqlText::quotedIdentifier(copy), SqlText::quotedIdentifier(tableName)));
    }
    // Dependents are recreated after the rename, so their texts name the table under its original
    // name.
    for (const QString& sql : dependents)
        c.execute(sql);

    // The expected layout is the old one with only the target's default cleared. Any other
    // difference, such as a changed type or a lost NOT NULL, fails the check, as do changed
    // indexes or a changed row count.
    QList<ColumnInfo> expected = before;
    expected[target].defaultValue = QVariant();
    const QList<ColumnInfo> after = tableInfo(c, tableName);
    const qint64 rowsAfter =
        c.scalar(QStringLiteral("SELECT count(*) FROM ") + SqlText::quotedIdentifier(tableName))
            .toLongLong();
    if (after != expected || indexSignature(c, tableName) != indexesBefore ||
        rowsAfter != rowsBefore)
        c.raise(QStringLiteral("Ricostruzione della tabella %1 non riuscita: la struttura o i dati "
                               "sono cambiati oltre il valore predefinito del campo %2.")
                    .arg(tableName, column));
    // The commit is reached only after every check has passed; a raise above leaves the guard
    // uncommitted.
    guard.commit();
    return true;
}
