/*
 * Fills a drop-down from a two-column query as two lists kept side by side. One holds the display
 * items, made of code, "-" and description, and the other holds the bare codes at the same
 * positions, so a chosen item maps back to its code by index or by text.
 */
#include "editor/ElencoCodici.h"

#include "db/Connection.h"

#include <QSqlQuery>

QString ElencoCodici::sqlSpese()
{
    return QStringLiteral("SELECT CODSPESE, DESSPESE FROM cfcodspese ORDER BY 1");
}

QString ElencoCodici::sqlConti()
{
    return QStringLiteral("SELECT CODCONTO, DESCONTO FROM cfcontitesoreria ORDER BY 1");
}

QString ElencoCodici::sqlTipiImputazione(const QString& tipoGruppo)
{
    // Rows with no APP are offered for either kind of group.
    const QString app =
        tipoGruppo == QStringLiteral("U") ? QStringLiteral("'S'") : QStringLiteral("'E'");
    return QStringLiteral("SELECT CODTIPOIMP, DESTIPOIMP FROM cftipiimputaz WHERE APP = ") + app +
           QStringLiteral(" OR APP IS NULL ORDER BY 1, 2");
}

void ElencoCodici::leggi(Connection& session, const QString& sql, int dimensioneTesto)
{
    // The list is cleared first, so a failing query leaves it empty.
    svuota();
    QSqlQuery q = session.execute(sql);
    QStringList voci, codici;
    while (q.next()) {
        const QString codice = q.value(0).toString();
        QString voce = codice + QStringLiteral("-") + q.value(1).toString();
        if (dimensioneTesto > 0)
            voce.truncate(dimensioneTesto);
        voci << voce;
        codici << codice;
    }
    m_voci = voci;
    m_codici = codici;
}

void ElencoCodici::svuota()
{
    m_voci.clear();
    m_codici.clear();
}

QString ElencoCodici::codice(int index) const
{
    return m_codici.value(index);
}

QString ElencoCodici::codiceDi(const QString& voce) const
{
    const int i = m_voci.indexOf(voce);
    return i < 0 ? QString() : m_codici[i];
}
