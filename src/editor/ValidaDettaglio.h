#pragma once
// The check of a line before the group editor stores it (the line navigator's Save): budget data
// present, withholding type given with withholdings, SIOPE code present or confirmed, budget code
// and chapter/article existing in the working year's plan of the group's kind, and the commitment
// or assessment named existing (or, with none named, the line belonging to the working year).
// On the way it stores the line's chapter id IdCap.
//
// Each refusal shows its message through dialogs() and raises EAbort (the save does not happen,
// the line stays in editing). Errors of the accounting session (EOraError) go on to the caller.
// Values reach the server as bound parameters; the statements are given by the sql*() functions.

#include <QString>
#include <QVariant>
#include <QVector>

class Connection;
class DataSet;

class ValidaDettaglio
{
public:
    // What the check reads: the texts shown in the line's fields and a few columns.
    struct Riga {
        QString bilancio; // budget code shown (Intervento or UEB118, by the year)
        QString cap;
        QString art;
        QString numero;   // ImpAcc
        QString ritenute; // amount in the user's locale; not a number counts as 0
        QString tipoRit;  // not an integer counts as 0
        QString siope;
        QString codCdr;
        QString annoImp;
        QString flCop; // "S" covered by the fund, anything else "N"
        QString tipo;  // the group's type: U expense, anything else revenue
    };

    // `annoLavoro` is the working year (Anno); `annoColonna` the year that chooses the budget-code
    // column (the open year file's). Writes IdCap into `qDettagli` (in editing).
    ValidaDettaglio(Connection& acCorval, const QString& annoLavoro, int annoColonna);

    // Reads the inputs from the line data set's current record.
    static Riga daDettaglio(DataSet& qDettagli, const QString& tipoGruppo, int annoColonna);

    void esegui(const Riga& r, DataSet& qDettagli);

    // The statements, with their parameters (:eser, :bilancio, :cap, :art, :codcdr, :annoimp,
    // :numero).
    QString sqlBilancio(const QString& tipo) const;
    QString sqlCapitolo(const QString& tipo, bool conCdr) const;
    static QString sqlImpegno(const QString& colonna);
    static QString sqlAccertamento();
    // The budget-code column of the statements (ueb before 2016, ueb118 from 2016).
    const QString& colonna() const { return m_colonna; }
    // The values every statement of the check binds, from a line: the working year, the budget
    // code as text, the numbers as numbers (not a number counts as 0) and the commitment's year
    // (the working year when the line has none).
    QVector<QPair<QString, QVariant>> parametri(const Riga& r) const;

private:
    [[noreturn]] static void rifiuta(const QString& message);

    Connection& m_session;
    QString m_anno;
    QString m_colonna;
};
