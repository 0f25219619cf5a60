#pragma once
// The statement a lookup dialog sends: its entry's lines with the rebuilt ones filled in from
// what the dialog holds at that moment (search text, inputs, tag, the current group and line),
// and the named parameters to bind.
//
// The search text never becomes part of the statement's text: it is bound as the parameter
// :Cerca, as a LIKE pattern whose wildcards typed by the user ("%", "_") and the escape
// character are escaped, so an apostrophe, a percent sign or a comment marker is searched for
// literally. The other rebuilt lines are fixed texts chosen by the rules; TfSiope's table name
// accepts only the inputs "s" and "e" (any other Tipo raises EOraError before anything is sent).

#include "editor/LookupEntry.h"

#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct LookupState {
    QString searchText; // as typed (the dialogs turn letters to capitals while typing)
    QString tipo;       // input Tipo (TfCerca: C or D; TfSiope: s or e)
    QString app;        // input App of TfPeg: S or E
    int tag = 0;        // TfReparti, TfVoci: 0 or 1
    QString tipoGruppo; // TfPianoF: the current group's type
    QString ueb118;     // TfPianoF: the current line's UEB118
    QString anno;       // TfPeg: the working year
    int pegField = -1;  // TfPeg: the active search field, 0 UEB, 1 UEB118, 2 chapter, 3 article
    int pegSort = 0;    // TfPeg: sorted by UEB (0) or UEB118 (1)
};

struct LookupStatement {
    QStringList lines;
    QVector<QPair<QString, QVariant>> params;
    QString text() const { return lines.join(u'\n'); }
};

namespace LookupStatements
{
// The text read as a whole number above 0 ("12" yes; "0", "12A", "-3", "" no).
bool positiveInteger(const QString& t);
// `t` as a LIKE pattern that matches it literally (escape character "\").
QString likeLiteral(const QString& t);
// The lines rebuilt on showing (TfReparti, TfVoci by tag), applied to `lines`.
void applyShowRules(const LookupEntry& e, const LookupState& s, QStringList& lines);
// The lines rebuilt before every execution, applied to `lines`; the parameters to bind.
QVector<QPair<QString, QVariant>> applySearchRules(const LookupEntry& e, const LookupState& s,
                                                   QStringList& lines);
// The whole statement from the entry's lines: show rules, then search rules.
LookupStatement build(const LookupEntry& e, const LookupState& s);
// TfPianoF's Filtro: "_" + title and macro-aggregate of UEB118 ("E": characters 1 to 3,
// otherwise 5 to 7) + "%"; characters beyond the end are taken as nothing.
QString pianoFiltro(const QString& tipoGruppo, const QString& ueb118);
} // namespace LookupStatements
