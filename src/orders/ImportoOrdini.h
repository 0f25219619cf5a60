#pragma once
// The amounts of the orders a run would create, checked before anything is written.
//
// In a "Multiplo" group the settlement and the order of each run of consecutive lines carry
// ImpIni, the group's total of the lines with the same chapter id, commitment year and
// commitment number. A line without a chapter id (IdCap empty) matches no line in that total,
// so ImpIni is empty and the order would be written for 0 € over details that add up to more;
// lines whose negative amounts cancel the positive ones give an order of 0 € or less. Such a
// group is refused with one message that names the group and every such line (number,
// creditor or debtor, amount).
//
// Cost: one read of the group's lines from the year file. Nothing is written.

#include <QString>
#include <QVariant>

class Connection;

namespace ImportoOrdini
{
// The message refusing group `idGruppo` of the year file `locale`, or an empty text when every
// order of a run would carry a positive amount. `mandati`: payment orders (else collection
// orders) for the wording. Raises the year file's errors.
QString verifica(Connection& locale, const QVariant& idGruppo, bool mandati);
} // namespace ImportoOrdini
