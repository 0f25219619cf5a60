#pragma once
// The payroll group the run benchmarks share, written into the open year of a workspace whose
// server holds the accounting fixture bench-payroll (and bench-payroll-revenue for a collection
// group): group 1 "STIPENDI", "MESE DI MARZO 2024", of 2,000 lines. Line i pays employee
// 1000 + i ("DIPENDENTE 0001" ...) 1,500 + i * 0.1234 on commitment (assessment) 1..20, 100
// lines each, with a withholding of 300 (IRPEF) on every odd line.

#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "db/Transactional.h"

#include <QVariantMap>

namespace bench
{

constexpr int kPayrollLines = 2000;

// `revenue`: a collection group ("E") instead of a payment group ("U"); `flCop`: the lines'
// FlCop, left null when not given.
inline void payrollGroup(Workspace& w, bool revenue, bool multiplo, const QVariant& flCop = {})
{
    w.group(1, QStringLiteral("STIPENDI"), revenue ? QStringLiteral("E") : QStringLiteral("U"),
            QStringLiteral("MESE DI MARZO 2024"), multiplo);
    TransactionGuard tx(w.dm().acAccess);
    for (int i = 1; i <= kPayrollLines; ++i) {
        const int commitment = (i - 1) / (kPayrollLines / 20) + 1;
        QVariantMap v{
            {"Intervento", QStringLiteral("1010101")},
            {"IdCap", revenue ? 20 + commitment : commitment},
            {"Cap", 100 + commitment},
            {"Art", 1},
            {"ImpAcc", commitment},
            {"AnnoImp", 2024},
            {"Importo", QVariant::fromValue(Currency::fromUnits(15000000 + i * 1234))},
            {"Ritenute", QVariant::fromValue(i % 2 ? Currency::fromWhole(300) : Currency())},
            {"TipoRit", i % 2 ? QVariant(1) : QVariant()},
            {"IdCredDeb", 1000 + i},
            {"RagSoc", QStringLiteral("DIPENDENTE %1").arg(i, 4, 10, QChar('0'))},
            {"Descrizione", QStringLiteral("Stipendio marzo")},
            {"Siope", 1102},
            {"UEB118", QStringLiteral("0102101")},
            {"IDDESPFIN", QStringLiteral("U1010101002")},
        };
        if (!flCop.isNull())
            v.insert(QStringLiteral("FlCop"), flCop);
        w.line(1, i, v);
    }
    tx.commit();
}

} // namespace bench
