#pragma once
// The layout upgrade run on a year file every time it is opened: thirteen steps, always all of
// them, in order.
//
// Steps 1 to 12 each open a probe query through `qAggiorna` (its SQL lines set, then opened; a
// probe that succeeds stays open until the next statement replaces the text). Only when opening
// the probe fails, for whatever reason (a missing column, a missing table, a locked table), the
// step's change statements run, each set as the text of `qAggiorna` and executed on `acAccess`:
// one ALTER TABLE ... ADD COLUMN per column, or a CREATE TABLE, with the Jet type words of the
// layout (SHORT, LONG, TEXT(n), CURRENCY, DATETIME, YESNO) so the connection knows the new
// columns' types. A step's change statements are applied together or not at all (one transaction,
// or the caller's when one is open), so an upgrade that fails midway never leaves a step half done.
//
// Step 13 always runs: ImpAcc, Importo, Ritenute and TipoRit of Dettagli are left without a
// default value (the table is rebuilt, keeping everything else, only when one of them has a
// default; otherwise nothing is written), then every empty or blank FlCop becomes 'N'.
//
// Errors: the change statements are not protected. Their EDatabaseError (engine's message) goes
// on to the caller and stops the upgrade; the steps before it stay applied.

#include <QList>
#include <QStringList>

class DataSet;
class LocalConnection;

class AggiornaStruttura
{
public:
    // `qAggiorna` is put on `acAccess` if it is not already.
    AggiornaStruttura(LocalConnection& acAccess, DataSet& qAggiorna);

    // Runs the thirteen steps.
    void run();

    // After run(): the steps among 1 to 12 whose probe failed, so that their changes ran.
    const QList<int>& stepsApplied() const { return m_stepsApplied; }
    // After run(): the columns whose default step 13 removed.
    const QStringList& defaultsRemoved() const { return m_defaultsRemoved; }

    // The probe of step `step` (1 to 12), as its lines.
    static QStringList probe(int step);
    // The columns of Dettagli that step 13 leaves without a default, in order.
    static QStringList columnsWithoutDefault();
    // The last statement of step 13.
    static QStringList fundFlagStatement();

private:
    void runStep(int step);
    void execute(const QStringList& lines);
    bool columnPresent(const QStringList& statement);

    LocalConnection& m_acAccess;
    DataSet& m_qAggiorna;
    QList<int> m_stepsApplied;
    QStringList m_defaultsRemoved;
};
