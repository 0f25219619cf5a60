#pragma once
// The statements of the group update from the personnel system, in one place: the eleven
// personnel queries of the refresh steps (held as the update window has always held them, with
// the placeholders "<anno>" and "<progr>" still in place) and the local statements of the steps.
//
// The personnel queries go to the personnel schema unchanged once their placeholders are
// replaced (withPlaceholders); they are in the Oracle dialect that schema speaks.

#include <QString>
#include <QStringList>

namespace PelmarStatements
{
// Employer contributions per cost centre (the relationship's latest accounting assignment) and
// contribution.
const QString& mCente();
// Deduction items of the run, totalled per item.
const QString& mCessioni();
// Net tax per taxation type; for type 'N' the run's total of item 18550 is subtracted.
const QString& mIrpefU();
// Net tax per taxation type, without the subtraction.
const QString& mIrpefE();
// Per employee: gross pay less the bonus and tax-return items, and the total of deductions.
const QString& mNetto();
// Employee contributions per contribution (two lines commented out, part of the text).
const QString& mTrSoc();
// Positive tax-return items per employee and item.
const QString& m730();
// Positive bonus item per employee.
const QString& mBDorlan();
// Income tax refunded to each employee through the payroll adjustment.
const QString& mIrpefUcong();
// The same refunds as one total.
const QString& mIrpefEcong();
// The bonus reclaimed, as one total.
const QString& mBonusRec();

// `text` with every "<anno>" replaced by `anno` and every "<progr>" by the number `progr`,
// whatever the case of the placeholders.
QString withPlaceholders(const QString& text, const QString& anno, int progr);

// The local query of a step: Dettagli.IdGruppo, Dettagli.Progr and `columns` of the lines whose
// group meets `groupCondition` ("PelCod = 3 AND Gruppi.Tipo = 'U'") and that pass `keyTests`
// ("Dettagli.CodIrpef <> ''"), in the order of their key.
QStringList localQuery(const QStringList& columns, const QString& groupCondition,
                       const QStringList& keyTests);

// "UPDATE Gruppi SET Descrizione = " + the description quoted + ",", "Data = NULL", then
// `where` ("WHERE PelCod = 1").
QStringList descriptionUpdate(const QString& description, const QString& where);
} // namespace PelmarStatements
