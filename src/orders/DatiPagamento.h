#pragma once
// The payment-data check of a group before a run: every line is checked against the data the
// run will use, and every problem is listed at once, so that the user sees them all before
// anything is written.
//
// Problems, one entry each (a line may have more than one):
//  - amount of zero or below (the run skips the line: nothing else is checked on it);
//  - no chapter id (IdCap empty or 0) on a line of a "Multiplo" group, whose orders are grouped
//    by chapter id, or on a line without a commitment or assessment number, for which the run
//    creates one on that chapter;
//  - the creditor or debtor has no default payment method (the run's creditor query, which
//    reads the default method, finds no row);
//  - the default method needs bank coordinates (cftipipagamento.flbanca 'S') and neither an IBAN
//    nor an account is stored;
//  - the IBAN fails its check digits, or is Italian and fails the Italian structure, or
//    disagrees with the check digits, CIN, ABI, CAB or account stored beside it.
//
// Cost: one read of the group's lines from the year file and one select on the accounting
// session for all the creditors of the group, whatever their number. Nothing is written.

#include "db/Currency.h"
#include "db/Dialogs.h"

#include <QList>
#include <QString>
#include <QVariant>

class Connection;

struct ProblemaPagamento {
    qint64 riga = 0;  // the line's Progr
    QString soggetto; // creditor or debtor: name and code
    Currency importo;
    QString problema;
};

namespace DatiPagamento
{
// The problems of group `idGruppo` of the year file `locale` against the accounting session
// `contabilita`, in the order of the run's lines. Raises the connections' errors.
QList<ProblemaPagamento> verifica(Connection& locale, Connection& contabilita,
                                  const QVariant& idGruppo);
// The question under the list: "Continuo lo stesso?".
QString domanda();
// The heading above the list.
QString intestazione();
// The list as a table (line, creditor or debtor, amount, problem), for the window and its print.
DialogTable tabella(const QList<ProblemaPagamento>& problemi);
} // namespace DatiPagamento
