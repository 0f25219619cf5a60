/*
 * Copies one line of a group as a new line at the end of the same group, with IdCredDeb and RagSoc
 * replaced, inside a transaction. It then reloads the data set and moves to the new line. The
 * INSERT's select list is built from the data set's fields, so every other column is copied as
 * stored.
 */
#include "editor/DuplicaDettaglio.h"

#include "db/DataSet.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"

#include <QSqlQuery>

namespace
{
bool is(const Field& f, const char* name)
{
    return f.name().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
}
} // namespace

DuplicaDettaglio::DuplicaDettaglio(LocalConnection& acAccess, DataSet& qDettagli)
    : m_access(acAccess), m_dettagli(qDettagli)
{
}

QString DuplicaDettaglio::sqlCopia() const
{
    QStringList lines{QStringLiteral("INSERT INTO Dettagli SELECT :IdGruppo AS IdGruppo,"),
                      QStringLiteral(":LastProgr AS Progr")};
    // Fields 0 and 1 are skipped because the first two select items stand for them. An INSERT
    // without a column list maps columns by position, so the data set's field order must match the
    // table's column order.
    for (int i = 2; i < m_dettagli.fieldCount(); ++i) {
        const Field& f = m_dettagli.field(i);
        if (is(f, "IdCredDeb"))
            lines << QStringLiteral(",:IdCredDeb AS IdCredDeb");
        else if (is(f, "RagSoc"))
            lines << QStringLiteral(",:RagSoc AS RagSoc");
        else
            lines << QStringLiteral(",") + f.name();
    }
    lines << QStringLiteral("FROM Dettagli")
          << QStringLiteral("WHERE IdGruppo = :IdGruppo AND Progr = :Progr");
    return lines.join(u'\n');
}

qint64 DuplicaDettaglio::esegui(qint64 idGruppo, qint64 progr, qint64 idCredDeb,
                                const QString& ragSoc)
{
    const QVariant last = m_access.scalar(
        QStringLiteral(
            "SELECT MAX(Progr) + 1 AS LastProgr FROM Dettagli WHERE IdGruppo = :IdGruppo"),
        {{QStringLiteral("IdGruppo"), idGruppo}});
    // MAX is NULL for a group with no lines, which gives 1; a group whose lines go up to Progr 4
    // gives 5.
    const qint64 lastProgr = last.isNull() ? 1 : last.toLongLong();
    // The registry's display name may be longer than the line's column.
    const Field* colonna = m_dettagli.findField(QStringLiteral("RagSoc"));
    const QString nome = colonna && colonna->size() > 0 ? ragSoc.left(colonna->size()) : ragSoc;
    bool copiato = false;
    try {
        TransactionGuard tx(m_access);
        QSqlQuery q = m_access.execute(sqlCopia(), {{QStringLiteral("IdGruppo"), idGruppo},
                                                    {QStringLiteral("LastProgr"), lastProgr},
                                                    {QStringLiteral("Progr"), progr},
                                                    {QStringLiteral("IdCredDeb"), idCredDeb},
                                                    {QStringLiteral("RagSoc"), nome}});
        // The line counts as copied only when exactly one row was inserted; a missing source line
        // inserts none, and the method then returns 0.
        copiato = q.numRowsAffected() == 1;
        tx.commit();
    } catch (const VelbranoError& e) {
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        dialogs().showMessage(errorReport(e));
    }
    m_dettagli.requery();
    m_dettagli.refresh();
    m_dettagli.locate({QStringLiteral("IdGruppo"), QStringLiteral("Progr")}, {idGruppo, lastProgr});
    return copiato ? lastProgr : 0;
}
