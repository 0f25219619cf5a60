/*
 * Builds the eight lookup entries. Each statement is a list of lines whose empty or placeholder
 * lines are later overwritten by index, at showing or at search time, so every index an entry
 * stores must match the line's position in its list. The code-and-description dialogs share one
 * layout through codeList, and the others are written out in full. Each accessor builds its entry
 * once, in a function-local static, and returns a reference that stays valid for the whole
 * program.
 */
#include "editor/LookupEntry.h"

namespace
{

// The navigator hints are in the order first, prior, next, last. TfCerca has its own wording, and
// every other dialog shares kHints.
const QStringList kHintsCerca{QStringLiteral("Inizio archivio"), QStringLiteral("Indietro"),
                              QStringLiteral("Avanti"), QStringLiteral("Fine archivio")};
const QStringList kHints{QStringLiteral("Inizio"), QStringLiteral("Record Precedente"),
                         QStringLiteral("Prossimo record"), QStringLiteral("Fine")};

// The two columns of the code-and-description lists.
QVector<LookupColumn> codeAndText(const QString& code, const QString& text, int codeWidth,
                                  int textWidth)
{
    // The code column is right-aligned under "Codice"; the description column keeps the default
    // alignment.
    return {{code, QStringLiteral("Codice"), codeWidth, {}, Qt::AlignRight},
            {text, QStringLiteral("Descrizione"), textWidth}};
}

// The lists of one code and one description: "SELECT", code + ",", description, "FROM", table,
// "WHERE", the search condition, "ORDER BY", description.
LookupEntry codeList(const QString& name, const QString& title, const QString& query,
                     const QString& table, const QString& code, const QString& text,
                     const QString& codeOut, const QString& textOut)
{
    LookupEntry e;
    e.name = name;
    // The form name drops the first two letters of the class name, so "TfTipiRit" gives
    // "frTipiRit".
    e.formName = QStringLiteral("fr") + name.mid(2);
    e.title = title;
    e.clientSize = QSize(410, 524);
    e.kind = LookupKind::Codice;
    e.queryName = query;
    // The positions are: 0 SELECT, 1 the code with its comma, 2 the description, 3 FROM, 4 the
    // table, 5 WHERE, 6 the empty search condition, 7 ORDER BY and 8 the description. The makers
    // below that insert lines shift every later index.
    e.sql = QStringList{QStringLiteral("SELECT"),
                        code + u',',
                        text,
                        QStringLiteral("FROM"),
                        table,
                        QStringLiteral("WHERE"),
                        QString(),
                        QStringLiteral("ORDER BY"),
                        text};
    e.searchLine = 6;
    e.codeColumn = code;
    e.textColumn = text;
    // Outputs and grid columns name the result columns in upper case, while the statement keeps
    // the spelling it was given.
    e.outputs = {{codeOut, code.toUpper()}, {textOut, text.toUpper()}};
    e.columns = codeAndText(code.toUpper(), text.toUpper(), 52, 323);
    e.navigatorHints = kHints;
    return e;
}

LookupEntry makeCerca()
{
    LookupEntry e;
    e.name = QStringLiteral("TfCerca");
    e.formName = QStringLiteral("frCerca");
    e.title = QStringLiteral("[frCerca] Tabella creditori/debitori di Corval");
    e.clientSize = QSize(666, 524);
    e.kind = LookupKind::Cerca;
    e.queryName = QStringLiteral("qAnagrafica");
    // The search condition takes index 13, right after WHERE, so each fixed condition after it can
    // begin with "and". Nominativo is the company name for subjects of kind G and D, and the
    // trimmed surname and name otherwise; it is also the default sort, at index 19. Rows marked
    // 'E' in flcreddeb are offered whatever Tipo is bound.
    e.sql = QStringList{QStringLiteral("SELECT"),
                        QStringLiteral("idcreddeb,"),
                        QStringLiteral("case"),
                        QStringLiteral("when fltiposogg in ('G', 'D') then ragsoc"),
                        QStringLiteral("else Trim(cognome || ' ' || nome)"),
                        QStringLiteral("end AS Nominativo,"),
                        QStringLiteral("dtanas,"),
                        QStringLiteral("codfisc,"),
                        QStringLiteral("indirizzo,"),
                        QStringLiteral("indattivo"),
                        QStringLiteral("FROM"),
                        QStringLiteral("cfanagrcreddeb"),
                        QStringLiteral("WHERE"),
                        QString(),
                        QStringLiteral("and indattivo = 'S'"),
                        QStringLiteral("and fltiposogg in ('G', 'F', 'D')"),
                        QStringLiteral("and (ragsoc is not null or cognome || nome is not null)"),
                        QStringLiteral("and (flcreddeb = 'E' or flcreddeb = :Tipo)"),
                        QStringLiteral("ORDER BY"),
                        QStringLiteral("Nominativo")};
    // These two indexes are the lines the search rules overwrite. The search line gets a code or a
    // name condition, and the sort line gets idcreddeb or Nominativo.
    e.searchLine = 13;
    e.sortLine = 19;
    e.codeColumn = QStringLiteral("idcreddeb");
    e.inputs = {QStringLiteral("Tipo")};
    e.outputs = {{QStringLiteral("IdCredDeb"), QStringLiteral("IDCREDDEB")},
                 {QStringLiteral("RagSoc"), QStringLiteral("NOMINATIVO")}};
    e.columns = {{QStringLiteral("IDCREDDEB"), QStringLiteral("Codice"), 48, {}, Qt::AlignRight},
                 {QStringLiteral("NOMINATIVO"), QStringLiteral("Ragione sociale"), 204},
                 {QStringLiteral("DTANAS"), QStringLiteral("Data nascita"), 72},
                 {QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"), 193},
                 {QStringLiteral("CODFISC"), QStringLiteral("Cod. fiscale"), 111}};
    e.navigatorHints = kHintsCerca;
    return e;
}

LookupEntry makeSiope()
{
    // No table is given, so index 4 stays empty until the search rules write "cfcodgest" followed
    // by the Tipo input.
    LookupEntry e = codeList(
        QStringLiteral("TfSiope"), QStringLiteral("[frSiope] Tabella codici gestionali di Corval"),
        QStringLiteral("qSiope"), QString(), QStringLiteral("codgest"), QStringLiteral("desgest"),
        QStringLiteral("CodGest"), QStringLiteral("DesGest"));
    e.tableLine = 4;
    e.inputs = {QStringLiteral("Tipo")};
    return e;
}

LookupEntry makePianoF()
{
    LookupEntry e = codeList(QStringLiteral("TfPianoF"),
                             QStringLiteral("[frPianoF] Tabella Piano Finanziario di Corval"),
                             QStringLiteral("qPianoF"), QStringLiteral("cfdespianofin"),
                             QStringLiteral("iddespfin"), QStringLiteral("des"),
                             QStringLiteral("Codice"), QStringLiteral("Descr"));
    e.kind = LookupKind::PianoF;
    e.clientSize = QSize(596, 524);
    // The fixed filter goes in before the search condition and ends in AND, which moves the empty
    // search line from 6 to 7. :Tipo and :Filtro are bound from the group's type and the line's
    // UEB118.
    e.sql.insert(6,
                 QStringLiteral("numlivello = 5 AND app = :Tipo AND iddespfin like :Filtro AND"));
    e.searchLine = 7;
    // The grid columns are set again, with widths 80 and 482 in place of codeList's 52 and 323.
    e.columns = codeAndText(QStringLiteral("IDDESPFIN"), QStringLiteral("DES"), 80, 482);
    return e;
}

LookupEntry makeVoci()
{
    LookupEntry e =
        codeList(QStringLiteral("TfVoci"), QStringLiteral("[frVoci] Tabella Voci Collettive"),
                 QStringLiteral("qVoci"), QStringLiteral("gpvoce"), QStringLiteral("codvoce"),
                 QStringLiteral("desvoce"), QStringLiteral("CodVoce"), QStringLiteral("DesVoce"));
    e.kind = LookupKind::Voci;
    // This list is read through the Pel session rather than the Corval one.
    e.session = LookupSession::Pel;
    // The two insertions give index 6 the column filter, index 7 an empty line filled on showing
    // by tag, and index 8 the search condition. Each filled line therefore sits between WHERE and
    // ORDER BY.
    e.sql.insert(6, QStringLiteral("codcolonna = :CodColonna AND"));
    e.sql.insert(7, QString());
    e.showLines = {7};
    e.searchLine = 8;
    return e;
}

LookupEntry makeReparti()
{
    LookupEntry e;
    e.name = QStringLiteral("TfReparti");
    e.formName = QStringLiteral("frReparti");
    e.title = QStringLiteral("Oneri/Contributi");
    e.clientSize = QSize(532, 545);
    e.session = LookupSession::Pel;
    e.kind = LookupKind::Reparti;
    e.queryName = QStringLiteral("qReparti");
    // Indexes 1 and 3 are the first and last select columns, and 10 is a fixed condition; all
    // three are filled on showing. Index 11 is the search condition and closes the WHERE clause,
    // which is why the condition at 10, when present, ends in AND.
    e.sql = QStringList{
        QStringLiteral("SELECT DISTINCT"),
        QString(),
        QStringLiteral("gpsocced.idrcontrib,"),
        QString(),
        QStringLiteral("FROM"),
        QStringLiteral("gpsocced"),
        QStringLiteral("LEFT OUTER JOIN gpcontabpers ON gpsocced.idrrlav = gpcontabpers.idrrlav"),
        QStringLiteral("INNER JOIN gplcdc ON gpcontabpers.idrcdc = gplcdc.idrcdc"),
        QStringLiteral("INNER JOIN gpcontrib ON gpsocced.idrcontrib = gpcontrib.idrcontrib"),
        QStringLiteral("WHERE"),
        QString(),
        QString(),
        QStringLiteral("ORDER BY"),
        QStringLiteral("IDRCDC, IDRCONTRIB")};
    e.showLines = {1, 3, 10};
    e.searchLine = 11;
    // The search matches the cost-centre and contribution descriptions joined by a blank. There is
    // no code column, so a number typed in the search is matched as text.
    e.textColumn = QStringLiteral("gplcdc.DESCDC || ' ' || gpcontrib.descontrib");
    e.outputs = {{QStringLiteral("IdrCdc"), QStringLiteral("IDRCDC")},
                 {QStringLiteral("IdrContrib"), QStringLiteral("IDRCONTRIB")},
                 {QStringLiteral("Contributo"), QStringLiteral("CONTRIBUTO")}};
    // Only the description is shown. IDRCDC and IDRCONTRIB are read just for the outputs.
    e.columns = {{QStringLiteral("CONTRIBUTO"), QStringLiteral("Descrizione"), 500}};
    e.navigatorHints = kHints;
    return e;
}

LookupEntry makePeg()
{
    LookupEntry e;
    e.name = QStringLiteral("TfPeg");
    e.formName = QStringLiteral("frPeg");
    e.title = QStringLiteral("[frPeg] Tabella capitoli PEG di Corval");
    e.clientSize = QSize(900, 545);
    e.kind = LookupKind::Peg;
    e.queryName = QStringLiteral("qPeg");
    // Index 9 holds a match-all condition that stays while no search field is active; choosing a
    // field replaces it with a prefix search on that column. Index 10 is the ORDER BY line,
    // switched between ueb and ueb118. :Anno comes from the working year and :App from the input.
    e.sql = QStringList{
        QStringLiteral("SELECT"),
        QStringLiteral("ueb, ueb118,"),
        QStringLiteral("cfcapitolipeg.cap,"),
        QStringLiteral("cfcapitolipeg.art, CodGest, iddespfin, desanagrcap, FLCOPFPLUR, CODCDR, "
                       "STANZINI as Stanziato"),
        QStringLiteral("FROM"),
        QStringLiteral("cfcapitolipeg LEFT OUTER JOIN cfanagraficacapitoli ON cfcapitolipeg.app "
                       "= cfanagraficacapitoli.app AND cfcapitolipeg.cap = "
                       "cfanagraficacapitoli.cap AND cfcapitolipeg.art = cfanagraficacapitoli.art"),
        QStringLiteral("WHERE"),
        QStringLiteral("eser = :Anno AND"),
        QStringLiteral("cfcapitolipeg.app = :App AND"),
        QStringLiteral("ueb like '%%'"),
        QStringLiteral("ORDER BY ueb")};
    e.searchLine = 9;
    e.sortLine = 10;
    e.inputs = {QStringLiteral("App")};
    e.outputs = {{QStringLiteral("Ueb"), QStringLiteral("UEB")},
                 {QStringLiteral("Ueb118"), QStringLiteral("UEB118")},
                 {QStringLiteral("Cap"), QStringLiteral("CAP")},
                 {QStringLiteral("Art"), QStringLiteral("ART")},
                 {QStringLiteral("Siope"), QStringLiteral("CODGEST")},
                 {QStringLiteral("iddespfin"), QStringLiteral("IDDESPFIN")},
                 {QStringLiteral("FlCop"), QStringLiteral("FLCOPFPLUR")},
                 {QStringLiteral("CodCdr"), QStringLiteral("CODCDR")}};
    // Columns with no title show their field name. STANZIATO is the alias the statement gives to
    // STANZINI.
    e.columns = {{QStringLiteral("UEB"), QString(), 64},
                 {QStringLiteral("UEB118"), QString(), 65},
                 {QStringLiteral("CAP"), QString(), 48},
                 {QStringLiteral("ART"), QString(), 36},
                 {QStringLiteral("DESANAGRCAP"), QStringLiteral("Descrizione Capitolo"), 414},
                 {QStringLiteral("FLCOPFPLUR"), QStringLiteral("Cop. da fondo"), 86,
                  Qt::AlignHCenter, Qt::AlignHCenter},
                 {QStringLiteral("CODCDR"), QString(), 47},
                 {QStringLiteral("STANZIATO"), QString(), 67}};
    e.navigatorHints = kHints;
    return e;
}

} // namespace

namespace LookupEntries
{

const LookupEntry& TfCerca()
{
    // The entry is built on the first call and kept for the program's life. Lookup stores a
    // reference to it, so the returned reference must outlive every Lookup.
    static const LookupEntry e = makeCerca();
    return e;
}

const LookupEntry& TfSiope()
{
    static const LookupEntry e = makeSiope();
    return e;
}

const LookupEntry& TfTipiRit()
{
    static const LookupEntry e = codeList(
        QStringLiteral("TfTipiRit"), QStringLiteral("[frTipiRit] Tabella tipi ritenute di Corval"),
        QStringLiteral("qTipiRit"), QStringLiteral("cftipiritenute"), QStringLiteral("idtiporit"),
        QStringLiteral("destiporit"), QStringLiteral("IdTipoRit"), QStringLiteral("DesTipoRit"));
    return e;
}

const LookupEntry& TfTipiRisc()
{
    static const LookupEntry e =
        codeList(QStringLiteral("TfTipiRisc"),
                 QStringLiteral("[frTipiRisc] Tabella Tipi Riscossioni di Corval"),
                 QStringLiteral("qTipiRisc"), QStringLiteral("cftipiriscossione"),
                 QStringLiteral("idtiporisc"), QStringLiteral("destiporisc"),
                 QStringLiteral("IdTipoRisc"), QStringLiteral("DesTipoRisc"));
    return e;
}

const LookupEntry& TfPianoF()
{
    static const LookupEntry e = makePianoF();
    return e;
}

const LookupEntry& TfPeg()
{
    static const LookupEntry e = makePeg();
    return e;
}

const LookupEntry& TfReparti()
{
    static const LookupEntry e = makeReparti();
    return e;
}

const LookupEntry& TfVoci()
{
    static const LookupEntry e = makeVoci();
    return e;
}

QVector<const LookupEntry*> all()
{
    // This is the creation order: TfPeg comes fourth and TfPianoF seventh, unlike the declaration
    // order.
    return {&TfCerca(),   &TfSiope(), &TfTipiRit(), &TfPeg(),
            &TfReparti(), &TfVoci(),  &TfPianoF(),  &TfTipiRisc()};
}

} // namespace LookupEntries
