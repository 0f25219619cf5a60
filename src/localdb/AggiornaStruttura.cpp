#include "localdb/AggiornaStruttura.h"

#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "localdb/TableRebuild.h"

namespace
{

struct Step {
    QStringList probe;
    // Each change statement as its lines. SQLite adds one column per ALTER TABLE, so a Jet
    // statement adding several columns becomes several statements, applied together.
    QList<QStringList> changes;
};

QStringList addColumn(const QString& table, const QString& column)
{
    return {QStringLiteral("ALTER TABLE ") + table, QStringLiteral("ADD COLUMN ") + column};
}

QList<QStringList> addColumns(const QString& table, const QStringList& columns)
{
    QList<QStringList> out;
    for (const QString& c : columns)
        out << addColumn(table, c);
    return out;
}

QStringList columnProbe(const QString& column, const QString& table)
{
    return {QStringLiteral("SELECT"), QStringLiteral("  ") + column, QStringLiteral("FROM"),
            QStringLiteral("  ") + table};
}

QStringList tableProbe(const QString& table)
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM"), QStringLiteral("  ") + table};
}

const QList<Step>& steps()
{
    static const QList<Step> list = {
        // 1: payroll link of groups, payroll keys of lines
        {columnProbe("PelCod", "Gruppi"),
         addColumns("Gruppi", {"PelCod SHORT", "PelDesc TEXT(100)"}) +
             addColumns("Dettagli", {"IdrCdc SHORT", "IdrContrib SHORT", "DescrContrib TEXT(255)",
                                     "CodVoce LONG", "DesVoce TEXT(255)", "CodIrpef TEXT(1)",
                                     "DesIrpef TEXT(100)"})},
        // 2: multiple-order flag
        {columnProbe("Multiplo", "Gruppi"), addColumns("Gruppi", {"Multiplo YESNO DEFAULT 0"})},
        // 3: order number of a line
        {columnProbe("ManRev", "Dettagli"), addColumns("Dettagli", {"ManRev LONG"})},
        // 4: fund-coverage flag
        {columnProbe("FlCop", "Dettagli"), addColumns("Dettagli", {"FlCop TEXT(1)"})},
        // 5: parameters table, created empty
        {tableProbe("Parametri"),
         {{"CREATE TABLE Parametri", "(TipoImport SHORT DEFAULT 1, PathVendrel TEXT(100))"}}},
        // 6: payroll-file records. A Jet primary key never holds null: said so explicitly,
        // since SQLite would accept null in a key that is not an INTEGER PRIMARY KEY.
        {tableProbe("VENDREL"),
         {{"CREATE TABLE VENDREL",
           "(ID SHORT NOT NULL PRIMARY KEY, Anno SHORT, NumOrd SHORT, Des TEXT(100), Eser SHORT, "
           "Cap LONG, Art LONG, UEB LONG, VoceEc SHORT, CentroRes SHORT, Responsabile SHORT, "
           "Tipo TEXT(1), CCosto SHORT, EserImpAcc SHORT, ImpAcc LONG, CredDeb LONG, "
           "TipoAtto LONG, NumAtto LONG, DataAtto DATETIME, DataScad DATETIME, "
           "Importo CURRENCY, Siope SHORT, Ritenute CURRENCY)"}}},
        // 7: F24 flag
        {columnProbe("F24", "Dettagli"), addColumns("Dettagli", {"F24 YESNO DEFAULT 0"})},
        // 8: chapter code and financial plan
        {columnProbe("UEB118", "Dettagli"),
         addColumns("Dettagli", {"UEB118 TEXT(15)", "IDDESPFIN TEXT(20)", "DESCRPFIN TEXT(100)"})},
        // 9: stamp duty
        {columnProbe("BOLLO", "Dettagli"),
         addColumns("Dettagli", {"BOLLO TEXT(1)", "DESBOLLO TEXT(30)"})},
        // 10: collection type
        {columnProbe("IDTIPORISC", "Dettagli"),
         addColumns("Dettagli", {"IDTIPORISC LONG", "DESTIPORISC TEXT(255)"})},
        // 11: expense code, imputation type, treasury account
        {columnProbe("CODSPESE", "Dettagli"),
         addColumns("Dettagli",
                    {"CODSPESE TEXT(10)", "DESSPESE TEXT(255)", "CODTIPOIMP TEXT(6)",
                     "DESTIPOIMP TEXT(255)", "CODCONTOTESOR TEXT(10)", "DESCONTO TEXT(255)"})},
        // 12: the chapter's CODCDR
        {columnProbe("CODCDR", "Dettagli"), addColumns("Dettagli", {"CODCDR LONG"})},
    };
    return list;
}

} // namespace

AggiornaStruttura::AggiornaStruttura(LocalConnection& acAccess, DataSet& qAggiorna)
    : m_acAccess(acAccess), m_qAggiorna(qAggiorna)
{
    if (m_qAggiorna.connection() != &m_acAccess)
        m_qAggiorna.setConnection(&m_acAccess);
}

QStringList AggiornaStruttura::probe(int step)
{
    return steps().at(step - 1).probe;
}

QStringList AggiornaStruttura::columnsWithoutDefault()
{
    return {QStringLiteral("ImpAcc"), QStringLiteral("Importo"), QStringLiteral("Ritenute"),
            QStringLiteral("TipoRit")};
}

QStringList AggiornaStruttura::fundFlagStatement()
{
    return {
        QStringLiteral("UPDATE Dettagli SET FlCop = 'N' WHERE FlCop IS NULL OR Trim(FlCop) = ''")};
}

void AggiornaStruttura::run()
{
    m_stepsApplied.clear();
    m_defaultsRemoved.clear();
    for (int step = 1; step <= int(steps().size()); ++step)
        runStep(step);

    // Step 13, on every open.
    m_qAggiorna.close();
    for (const QString& column : columnsWithoutDefault())
        if (TableRebuild::dropColumnDefault(m_acAccess, QStringLiteral("Dettagli"), column))
            m_defaultsRemoved << column;
    execute(fundFlagStatement());
}

void AggiornaStruttura::runStep(int step)
{
    const Step& s = steps().at(step - 1);
    m_qAggiorna.close();
    m_qAggiorna.setSql(s.probe);
    try {
        m_qAggiorna.open();
        return; // the layout already has it; the probe stays open
    } catch (const std::exception&) {
        // Any failure of the probe leads to the changes; their own errors are the ones reported.
    }
    TransactionGuard guard(m_acAccess);
    for (const QStringList& statement : s.changes)
        if (!columnPresent(statement))
            execute(statement);
    guard.commit();
    m_stepsApplied << step;
}

// A step whose probe fails may find some of its columns already there (a file whose Dettagli
// went ahead of its Gruppi): adding them again would fail on every open, so each column is added
// only when the table lacks it.
bool AggiornaStruttura::columnPresent(const QStringList& statement)
{
    static const QString alter = QStringLiteral("ALTER TABLE ");
    static const QString add = QStringLiteral("ADD COLUMN ");
    if (statement.size() != 2 || !statement[0].startsWith(alter) || !statement[1].startsWith(add))
        return false;
    const QString table = statement[0].mid(alter.size()).trimmed();
    const QString column = statement[1].mid(add.size()).section(u' ', 0, 0);
    for (const auto& c : m_acAccess.columns(table))
        if (c.first.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void AggiornaStruttura::execute(const QStringList& lines)
{
    m_qAggiorna.close();
    m_qAggiorna.setSql(lines);
    m_acAccess.execute(m_qAggiorna.sqlText());
}
