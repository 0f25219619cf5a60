#pragma once
// The texts of the accounting statements of the payment and collection runs, in one place: the
// generation act, the counters read once per run, the finders of commitments and assessments,
// the heads of the inserts (the values follow, joined by ", ", then ")": insert), the links
// between settlements, commitments, assessments and orders, and the withholding row.
//
// The statements are in the Oracle dialect the authority's server speaks; the values are written
// into the text as the runs write them (numbers as they are, texts quoted with their inner quotes
// doubled, dates through to_date).

#include <QString>
#include <QStringList>

namespace OrdersStatements
{
// ---- values as the runs write them
// Between single quotes, inner quotes doubled.
QString quoted(const QString& text);
// Trimmed and quoted, or NULL when empty.
QString code(const QString& text);
// to_date('<text>', 'DD/MM/YYYY'): the text is written as it is, quoted.
QString toDate(const QString& ddmmyyyy);
// An insert: `head` (one of the heads below), the values joined by ", ", and ")".
QString insert(const QString& head, const QStringList& values);

// ---- the generation act
// The act of the runs, found by type -3 and its object `oggettoQuoted`.
QStringList generationAct(const QString& oggettoQuoted);
// The execution date of an act found without one.
QStringList actDateUpdate(const QString& dateQuoted, const QString& idAtto);
QStringList actTypeCount();
QStringList actTypeInsert();
QStringList lastActId();
QStringList actInsert(const QString& idAtto, const QString& dateQuoted);

// ---- counters (the highest id, the highest number of year `anno`)
QStringList lastSettlementId();
QStringList lastSettlementNumber(const QString& anno);
QStringList lastPaymentOrderId();
QStringList lastPaymentOrderNumber(const QString& anno);
QStringList lastCollectionOrderId();
QStringList lastCollectionOrderNumber(const QString& anno);

// ---- payment runs
// The act of commitment `numero` of year `anno`.
QStringList commitmentAct(const QString& anno, const QString& numero);
// The id of commitment `numero` of year `anno`.
QStringList commitmentId(const QString& anno, const QString& numero);
QStringList nextCommitmentId();
QStringList nextCommitmentNumber(const QString& anno);
// The creditor's detail of the commitment under the act (idimp, numdettimp).
QStringList creditorCommitmentDetail(const QString& anno, const QString& numero,
                                     const QString& idCredDeb, const QString& idAtto);
// The detail found above grows by `amount`.
QStringList commitmentDetailIncrease(const QString& amount, const QString& idImp,
                                     const QString& numDettImp, const QString& idAtto);
// The highest detail number of the commitment.
QStringList lastCommitmentDetail(const QString& anno, const QString& numero);
// The lowest COFOG id of a mission and programme (`codeQuoted`: four characters, quoted).
QStringList cofog(const QString& codeQuoted);
QString commitmentSettlementLink(const QString& idImp, const QString& idLiq);
QString settlementOrderLink(const QString& idLiq, const QString& idMand);
// One withholding of an order detail: `amount` as amount, withheld amount and taxable base.
QString withholding(const QString& idMand, const QString& numDettMand, const QString& tipoRit,
                    const QString& amount);
const QString& settlementHead();
const QString& commitmentHead();
const QString& commitmentDetailHead();
const QString& settlementDetailHead();
const QString& paymentOrderHead();
const QString& paymentDetailHead();

// ---- collection runs
QStringList assessmentAct(const QString& anno, const QString& numero);
QStringList assessmentId(const QString& anno, const QString& numero);
QStringList nextAssessmentId();
QStringList nextAssessmentNumber(const QString& anno);
// The debtor's detail of the assessment under the act (idacc, numdettacc).
QStringList debtorAssessmentDetail(const QString& anno, const QString& numero,
                                   const QString& idCredDeb, const QString& idAtto);
QStringList assessmentDetailIncrease(const QString& amount, const QString& idAcc,
                                     const QString& numDettAcc, const QString& idAtto);
QStringList lastAssessmentDetail(const QString& anno, const QString& numero);
QString assessmentCollectionLink(const QString& idAcc, const QString& idRev);
const QString& collectionOrderHead();
const QString& assessmentHead();
const QString& assessmentDetailHead();
const QString& collectionDetailHead();

// ---- what a run finds or writes the same way for a commitment (payments) and for an
// assessment (collections)
struct Budget {
    QStringList (*act)(const QString& anno, const QString& numero);
    QStringList (*id)(const QString& anno, const QString& numero);
    QStringList (*nextId)();
    QStringList (*nextNumber)(const QString& anno);
    QStringList (*detail)(const QString& anno, const QString& numero, const QString& idCredDeb,
                          const QString& idAtto);
    QStringList (*detailIncrease)(const QString& amount, const QString& id, const QString& numDett,
                                  const QString& idAtto);
    QStringList (*lastDetail)(const QString& anno, const QString& numero);
    const QString& (*head)();
    const QString& (*detailHead)();
};
const Budget& commitments();
const Budget& assessments();
} // namespace OrdersStatements
