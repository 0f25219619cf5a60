#pragma once
// The texts of the statements of the "Elabora" checks, in one place: the local line totals of a
// group (qTotali), the accounting look-ups of the checks (qDispNew, qDispNewE, qDispCassa,
// qFlCop) and the availability selects of a commitment or an assessment, built as text with the
// values written in.
//
// The accounting statements are in the Oracle dialect the authority's server speaks; the
// parameters of the look-ups are bound by position by their before-open handlers (Elabora).

#include <QString>
#include <QStringList>

namespace ElaboraStatements
{
// The positive lines of the group `:Id` with their totals per budget unit, chapter and article
// (Somma) and per commitment or assessment number (SommaImp).
const QStringList& qTotali();
// Remaining appropriation of a chapter for a new commitment (:Anno, :Cap, :Ueb, :Art, :FlCop).
const QStringList& qDispNew();
// The same for a new assessment.
const QStringList& qDispNewE();
// Remaining cash of a budget unit (:Anno, :Ueb118, :FlCop), followed by the comment block the
// statement has always carried (an older correlated form; the server ignores it).
const QStringList& qDispCassa();
// The chapter rows among which a creditor's line must be chosen (:Anno, :idcreddeb, :ueb, :cap,
// :art).
const QStringList& qFlCop();
// What is left of commitment `numero` of year `anno` (Disp); no row when it does not exist.
QStringList dispImpegno(qint64 anno, qint64 numero);
// What is left of assessment `numero` of year `anno` (Disp); no row when it does not exist.
QStringList dispAccertamento(qint64 anno, qint64 numero);
} // namespace ElaboraStatements
