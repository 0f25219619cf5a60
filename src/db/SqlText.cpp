/*
 * Scans SQL text character by character, treating any span between matching single or double
 * quotes as opaque, to drop comments, list the named parameters and substitute values for them.
 * parameterNames strips comments first and then applies the same quote and parameter rules as
 * substituteParameters, so both find the same names in a stripped statement. quoted and
 * quotedIdentifier wrap a text by doubling its quote character, and quoted refuses a NUL first.
 */
#include "db/SqlText.h"

#include "db/Errors.h"

namespace
{
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

QString SqlText::stripComments(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quote runs to the next identical character, so a doubled quote as in 'l''anno' is read
        // as two adjacent quoted spans and copied unchanged; an unterminated quote is copied to
        // the end.
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n && sql[i] != c)
                ++i;
            out += sql.mid(start, i - start + 1);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            // The newline that ends a line comment is kept, so the line count stays the same; a
            // comment on a last line without newline leaves nothing.
            if (i < n)
                out += u'\n';
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(sql[i] == u'*' && sql[i + 1] == u'/'))
                ++i;
            ++i;
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QStringList SqlText::parameterNames(const QString& sqlWithComments)
{
    const QString sql = stripComments(sqlWithComments);
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n && sql[i] != c)
                ++i;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_') &&
                   (i == 0 || sql[i - 1] != u':')) {
            // A name starts with a letter or underscore after a colon that is not preceded by
            // another colon, so neither colon in "x::int" counts and ":1" is not a parameter.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Names compare without case: ":Id" followed by ":ID" give one entry, spelled "Id".
            bool seen = false;
            for (const QString& s : names)
                if (s.compare(name, Qt::CaseInsensitive) == 0)
                    seen = true;
            if (!seen)
                names << name;
            // Resumes at the name's last character, so the loop's increment lands just after it.
            i = j - 1;
        }
    }
    return names;
}

bool SqlText::hasNul(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

QString SqlText::shownWithNul(QStringView text)
{
    // The cut is taken before NULs are expanded, so the shown text can be longer than 60
    // characters; a 100-character text gives its first 60 followed by "...".
    const bool cut = text.size() > 60;
    QString t = text.left(60).toString();
    t.replace(QChar(u'\0'), QStringLiteral("<NUL>"));
    return cut ? t + QStringLiteral("...") : t;
}

void SqlText::refuseNul(QStringView text)
{
    if (hasNul(text))
        throw EDatabaseError(QStringLiteral("Il testo \"%1\" contiene il carattere nullo (NUL), "
                                            "che non può essere registrato né inviato al server: "
                                            "correggere il testo e riprovare.")
                                 .arg(shownWithNul(text)));
}

QString SqlText::quoted(const QString& text)
{
    refuseNul(text);
    QString t = text;
    // Example: l'anno becomes 'l''anno'.
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString SqlText::quotedIdentifier(const QString& name)
{
    QString t = name;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString SqlText::substituteParameters(const QString& sql,
                                      const std::function<QString(const QString&)>& value)
{
    QString out;
    out.reserve(sql.size() + 64);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n && sql[i] != c)
                ++i;
            out += sql.mid(start, i - start + 1);
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_') &&
                   (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out += value(sql.mid(i + 1, j - i - 1));
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}
