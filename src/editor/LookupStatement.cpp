#include "editor/LookupStatement.h"

#include "db/Errors.h"

namespace
{

const QString kCerca = QStringLiteral(":Cerca");
const QString kEscape = QStringLiteral(" ESCAPE '\\'");

// "column like :Cerca ESCAPE '\'" (the pattern is bound).
QString likeCerca(const QString& column)
{
    return column + QStringLiteral(" like ") + kCerca + kEscape;
}

QString contains(const QString& t)
{
    // Builds a substring pattern, so "50%" becomes "%50\%%".
    return u'%' + LookupStatements::likeLiteral(t) + u'%';
}

QString pegCondition(const LookupState& s, const QString& current)
{
    static const char* const columns[] = {"ueb", "ueb118", "cfcapitolipeg.cap",
                                          "cfcapitolipeg.art"};
    // Outside 0 to 3 no field is active, and the line keeps its current text, which is TfPeg's
    // match-all condition.
    if (s.pegField < 0 || s.pegField > 3)
        return current;
    return likeCerca(QString::fromLatin1(columns[s.pegField]));
}

} // namespace

namespace LookupStatements
{

bool positiveInteger(const QString& t)
{
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // Only whole numbers from 1 upward choose the code search. "12" does, while "0", "-3", "12a",
    // an empty text and numbers beyond the qlonglong range go to the text search.
    return ok && n > 0;
}

QString likeLiteral(const QString& t)
{
    QString r;
    r.reserve(t.size() + 4);
    for (const QChar c : t) {
        if (c == u'\\' || c == u'%' || c == u'_')
            r += u'\\';
        r += c;
    }
    return r;
}

QString pianoFiltro(const QString& tipoGruppo, const QString& ueb118)
{
    // For an E group, the code's second to fourth characters must equal the first three of UEB118;
    // for other groups they must equal the fifth to seventh. With "1234567" that gives "_123%" or
    // "_567%".
    if (tipoGruppo == QLatin1String("E"))
        return u'_' + ueb118.mid(0, 1) + ueb118.mid(1, 2) + u'%';
    return u'_' + ueb118.mid(4, 1) + ueb118.mid(5, 2) + u'%';
}

void applyShowRules(const LookupEntry& e, const LookupState& s, QStringList& lines)
{
    if (e.kind == LookupKind::Reparti) {
        // Tag 1 lists contributions alone, with idrcdc fixed at 0 and no social-type condition.
        // Any other tag lists them per cost centre, only where codtiposociale is 'E'.
        const bool byContribution = s.tag == 1;
        lines[e.showLines[0]] = byContribution
                                    ? QStringLiteral("CAST(0 AS smallint) as idrcdc,")
                                    : QStringLiteral("CAST(gplcdc.idrcdc AS smallint) AS idrcdc,");
        lines[e.showLines[1]] =
            byContribution
                ? QStringLiteral("gpcontrib.descontrib AS Contributo")
                : QStringLiteral("gplcdc.DESCDC || ' ' || gpcontrib.descontrib AS Contributo");
        lines[e.showLines[2]] =
            byContribution ? QString() : QStringLiteral("gpsocced.codtiposociale = 'E' AND");
    } else if (e.kind == LookupKind::Voci) {
        // Tag 1 limits the list to six fixed voice codes; any other tag clears the line.
        lines[e.showLines[0]] =
            s.tag == 1 ? QStringLiteral("CODVOCE in (15005, 15006, 18026, 18027, 18028, 18029) AND")
                       : QString();
    }
}

QVector<QPair<QString, QVariant>> applySearchRules(const LookupEntry& e, const LookupState& s,
                                                   QStringList& lines)
{
    QVector<QPair<QString, QVariant>> params;
    const QString& t = s.searchText;
    const bool code = positiveInteger(t);
    switch (e.kind) {
    case LookupKind::Cerca:
        // A code searches idcreddeb and sorts by it. A text searches the upper-cased company name
        // and the surname with name, and sorts by Nominativo.
        lines[e.searchLine] =
            code ? u'(' + likeCerca(QStringLiteral("idcreddeb")) + u')'
                 : u'(' + likeCerca(QStringLiteral("Upper(ragsoc)")) + QStringLiteral(" OR ") +
                       likeCerca(QStringLiteral("Upper(cognome || ' ' || nome)")) + u')';
        lines[e.sortLine] = code ? QStringLiteral("idcreddeb") : QStringLiteral("Nominativo");
        params.append({QStringLiteral("Cerca"), contains(t)});
        params.append({QStringLiteral("Tipo"), s.tipo});
        break;
    case LookupKind::Codice:
    case LookupKind::PianoF:
    case LookupKind::Voci:
        // Only TfSiope has a table line. A Tipo other than lower-case s or e raises EOraError
        // before any line is changed.
        if (e.tableLine >= 0) {
            // The table's name comes from the input: only the two SIOPE tables exist.
            if (s.tipo != QLatin1String("s") && s.tipo != QLatin1String("e"))
                throw EOraError(QStringLiteral("Tipo dei codici gestionali non valido: \"%1\" "
                                               "(atteso s o e)")
                                    .arg(s.tipo));
            lines[e.tableLine] = QStringLiteral("cfcodgest") + s.tipo;
        }
        lines[e.searchLine] = code ? u'(' + likeCerca(e.codeColumn) + u')'
                                   : likeCerca(QStringLiteral("UPPER(") + e.textColumn + u')');
        params.append({QStringLiteral("Cerca"), contains(t)});
        if (e.kind == LookupKind::PianoF) {
            // A group of type E binds Tipo E, and any other type binds S.
            params.append({QStringLiteral("Tipo"), s.tipoGruppo == QLatin1String("E")
                                                       ? QStringLiteral("E")
                                                       : QStringLiteral("S")});
            params.append({QStringLiteral("Filtro"), pianoFiltro(s.tipoGruppo, s.ueb118)});
        } else if (e.kind == LookupKind::Voci) {
            // Tag 1 reads column C, and any other tag reads column T.
            params.append({QStringLiteral("CodColonna"),
                           s.tag == 1 ? QStringLiteral("C") : QStringLiteral("T")});
        }
        break;
    case LookupKind::Reparti:
        // This kind always uses a text search, even when the search text is a number.
        lines[e.searchLine] =
            u'(' + likeCerca(QStringLiteral("UPPER(") + e.textColumn + u')') + u')';
        params.append({QStringLiteral("Cerca"), contains(t)});
        break;
    case LookupKind::Peg:
        lines[e.searchLine] = pegCondition(s, lines[e.searchLine]);
        // The prefix pattern is bound only when a field is active, because the match-all line has
        // no :Cerca.
        if (s.pegField >= 0 && s.pegField <= 3)
            params.append({QStringLiteral("Cerca"), likeLiteral(t) + u'%'});
        params.append({QStringLiteral("Anno"), s.anno});
        params.append({QStringLiteral("App"), s.app});
        // The first line holding ORDER BY is rewritten; sortLine is not used here.
        for (QString& line : lines)
            if (line.contains(QLatin1String("ORDER BY"))) {
                line = s.pegSort == 1 ? QStringLiteral("ORDER BY ueb118")
                                      : QStringLiteral("ORDER BY ueb");
                break;
            }
        break;
    }
    return params;
}

LookupStatement build(const LookupEntry& e, const LookupState& s)
{
    LookupStatement st;
    st.lines = e.sql;
    // Starts from the entry's own lines and applies both rule sets, without any page clause.
    applyShowRules(e, s, st.lines);
    st.params = applySearchRules(e, s, st.lines);
    return st;
}

} // namespace LookupStatements
