#pragma once
// The eight lookup dialogs (pick lists over the accounting and personnel registries) share one
// design; what sets them apart is one entry each in this table: title, client size, session,
// the statement's lines and which of them are rebuilt, inputs, outputs, grid columns and the
// navigator's hints. LookupEntries::TfCerca() ... LookupEntries::TfVoci() give the entries by
// the dialogs' names; the Lookup class runs any of them.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

// How a dialog rebuilds its statement before every execution.
enum class LookupKind {
    Cerca,   // creditors and debtors: code or names, and the sort column by the kind of search
    Codice,  // a code column or a description column (TfSiope also picks its table by Tipo)
    PianoF,  // like Codice, within the codes compatible with the line's UEB118
    Reparti, // the description only; cost-centre lines by tag on showing
    Voci,    // like Codice; the voice list and column by tag on showing
    Peg      // four prefix search fields, sorted by the clicked title
};

enum class LookupSession { Corval, Pel };

// One grid column: a result column with its title (empty: the column's name) and width.
struct LookupColumn {
    QString field;
    QString title;
    int width = 64;
    Qt::Alignment alignment = {};      // empty: numbers right, texts left
    Qt::Alignment titleAlignment = {}; // empty: left
};

// One output: the caller reads `name`, the dialog copies it from result column `column`.
struct LookupOutput {
    QString name;
    QString column;
};

struct LookupEntry {
    QString name;     // the dialog's class name, "TfCerca"
    QString formName; // the unit's form name, "frCerca" (the title's prefix)
    QString title;
    QSize clientSize;
    LookupSession session = LookupSession::Corval;
    LookupKind kind = LookupKind::Codice;
    QString queryName;      // "qAnagrafica"
    QStringList sql;        // the statement's lines as they stand before any rebuild
    int searchLine = -1;    // the search condition, rebuilt before every execution
    int sortLine = -1;      // TfCerca: the sort column; TfPeg: the first line with "ORDER BY"
    int tableLine = -1;     // TfSiope: "cfcodgest" + Tipo
    QVector<int> showLines; // TfReparti, TfVoci: the lines rebuilt on showing
    QString codeColumn;     // searched when the text is a whole number above 0
    QString textColumn;     // searched otherwise (through UPPER)
    QStringList inputs;
    QVector<LookupOutput> outputs;
    QVector<LookupColumn> columns;
    QStringList navigatorHints; // first, prior, next, last
};

namespace LookupEntries
{
const LookupEntry& TfCerca();
const LookupEntry& TfSiope();
const LookupEntry& TfTipiRit();
const LookupEntry& TfTipiRisc();
const LookupEntry& TfPianoF();
const LookupEntry& TfPeg();
const LookupEntry& TfReparti();
const LookupEntry& TfVoci();
// The eight, in the order the program creates them.
QVector<const LookupEntry*> all();
} // namespace LookupEntries
