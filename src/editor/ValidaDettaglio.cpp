/*
 * Checks a line against the accounting server before it is stored: the dialog reads the line's
 * texts into a Riga with daDettaglio, builds a ValidaDettaglio for the working year and for the
 * year that picks the budget column, then calls esegui. esegui runs the local checks first and the
 * server queries after, each bound with the same parameter list from parametri. Each refusal
 * raises EAbort, so no later check runs. The chapter query also writes IdCap into the line, so
 * that write happens only after the budget code has been found.
 */
#include "editor/ValidaDettaglio.h"

#include "db/Connection.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "editor/RegoleCampi.h"

#include <QSqlQuery>

namespace
{
// Only U reads expense chapters 'S'; any other type, empty included, reads revenue chapters 'E'.
// The quotes belong to the returned text because it is pasted into the statement.
QString app(const QString& tipo)
{
    return tipo == QStringLiteral("U") ? QStringLiteral("'S'") : QStringLiteral("'E'");
}

// Whether the trimmed text is a whole number; *v gets the number or 0: " 12 " gives true and 12,
// "12A" gives false and 0.
bool intero(const QString& s, qint64* v = nullptr)
{
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    if (v)
        *v = ok ? n : 0;
    return ok;
}
} // namespace

ValidaDettaglio::ValidaDettaglio(Connection& acCorval, const QString& annoLavoro, int annoColonna)
    : m_session(acCorval), m_anno(annoLavoro),
      m_colonna(RegoleCampi::colonnaBilancioServer(annoColonna))
{
}

ValidaDettaglio::Riga ValidaDettaglio::daDettaglio(DataSet& q, const QString& tipoGruppo,
                                                   int annoColonna)
{
    auto text = [&q](const char* name) {
        return q.fieldByName(QString::fromLatin1(name)).asString();
    };
    Riga r;
    // The budget code is read from Intervento or UEB118 by the same year rule that FormShow uses
    // to bind the budget-code edit, so the check sees what the user sees.
    r.bilancio = q.fieldByName(RegoleCampi::colonnaBilancio(annoColonna)).asString();
    r.cap = text("Cap");
    r.art = text("Art");
    r.numero = text("ImpAcc");
    r.ritenute = text("Ritenute");
    r.tipoRit = text("TipoRit");
    r.siope = text("Siope");
    r.codCdr = text("CODCDR");
    r.annoImp = text("AnnoImp");
    r.flCop = text("FlCop");
    r.tipo = tipoGruppo;
    return r;
}

QString ValidaDettaglio::sqlBilancio(const QString& tipo) const
{
    // APP is pasted in as 'S' or 'E' and the column name comes from m_colonna; every value taken
    // from the line is bound.
    return QStringLiteral("SELECT *\nFROM cfcapitolipeg\nWHERE APP = ") + app(tipo) +
           QStringLiteral(" and eser = :eser and ") + m_colonna + QStringLiteral(" = :bilancio");
}

QString ValidaDettaglio::sqlCapitolo(const QString& tipo, bool conCdr) const
{
    QString s = QStringLiteral("SELECT idcapitolo, flcopfplur\nFROM cfcapitolipeg\nWHERE APP = ") +
                app(tipo) + QStringLiteral(" and eser = :eser and cap = :cap and ") + m_colonna +
                QStringLiteral(" = :bilancio and art = :art");
    // Without a responsibility centre, rows of every centre match and the ordering by idcapitolo
    // decides which one comes first.
    if (conCdr)
        s += QStringLiteral(" and codcdr = :codcdr");
    return s + QStringLiteral("\nORDER BY idcapitolo");
}

QString ValidaDettaglio::sqlImpegno(const QString& colonna)
{
    return QStringLiteral(
               "SELECT *\nFROM cfimpegni\n"
               "JOIN cfcapitolipeg ON cfimpegni.idcapitolo = cfcapitolipeg.idcapitolo AND "
               "cfimpegni.eser = cfcapitolipeg.eser\n"
               "WHERE cfimpegni.eser = :annoimp and numimp = :numero\n"
               "AND cfcapitolipeg.cap = :cap AND cfcapitolipeg.art = :art\n"
               "AND cfcapitolipeg.") +
           colonna + QStringLiteral(" = :bilancio");
}

QString ValidaDettaglio::sqlAccertamento()
{
    return QStringLiteral(
        "SELECT *\nFROM cfaccertamenti\nWHERE eser = :annoimp and numacc = :numero");
}

void ValidaDettaglio::rifiuta(const QString& message)
{
    dialogs().messageDlg(message, MsgType::Error, DialogButton::OK);
    throw EAbort();
}

QVector<QPair<QString, QVariant>> ValidaDettaglio::parametri(const Riga& r) const
{
    qint64 cap = 0, art = 0, numero = 0, anno = 0, annoImp = 0;
    intero(r.cap, &cap);
    intero(r.art, &art);
    intero(r.numero, &numero);
    intero(m_anno, &anno);
    // A number without its year is the working year's, as the line rule stores it.
    if (!intero(r.annoImp, &annoImp))
        annoImp = anno;
    // Example: cap "12", art "", AnnoImp blank and working year "2020" bind cap 12, art 0 and
    // annoimp 2020; the budget code stays text, trimmed, so "U.1.01" and a numeric code bind
    // alike.
    return {{QStringLiteral("eser"), anno},
            {QStringLiteral("bilancio"), r.bilancio.trimmed()},
            {QStringLiteral("cap"), cap},
            {QStringLiteral("art"), art},
            {QStringLiteral("codcdr"), r.codCdr.trimmed().toLongLong()},
            {QStringLiteral("annoimp"), annoImp},
            {QStringLiteral("numero"), numero}};
}

void ValidaDettaglio::esegui(const Riga& r, DataSet& qDettagli)
{
    // 1. Budget data.
    if (r.bilancio.trimmed().isEmpty() || r.cap.trimmed().isEmpty() || r.art.trimmed().isEmpty())
        rifiuta(QStringLiteral("Il codice di bilancio, il capitolo e l'articolo sono obbligatori, "
                               "non posso salvare."));
    // 2. Withholding type.
    const Currency ritenute = Currency::parse(r.ritenute).value_or(Currency());
    qint64 tipoRit = 0;
    intero(r.tipoRit, &tipoRit);
    // Withholdings that do not parse count as 0, so only a positive amount demands a type, and a
    // TipoRit of "0" or of text counts as missing.
    if (ritenute > Currency() && tipoRit == 0)
        rifiuta(QStringLiteral(
            "Il tipo ritenuta è obbligatorio in presenza di ritenute, non posso salvare."));
    // 3. SIOPE.
    if (r.siope.trimmed().isEmpty() &&
        dialogs().messageDlg(QStringLiteral("Manca il codice SIOPE, Salvo lo stesso?"),
                             MsgType::Confirmation,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        throw EAbort();

    // 4-5. Budget code. The old layout's code is a number: any other text cannot exist.
    const auto params = parametri(r);
    const QString codice = r.bilancio.trimmed();
    // With ueb a non-numeric code is refused without asking the server; with ueb118 any text is
    // sent. Example: "10A" in the old layout gets the not-exists message straight away.
    const bool numerico = m_colonna != QStringLiteral("ueb") || intero(codice);
    // Only whether a row comes back matters; none of its columns is read.
    if (!numerico || !m_session.execute(sqlBilancio(r.tipo), params).next())
        rifiuta(QStringLiteral("Non esiste il codice di bilancio ") + codice + QStringLiteral("."));

    // 6. Chapter and article, under the responsibility centre when the line has one. Of two rows
    // that differ only by the fund flag, the one of the line's flag.
    const bool conCdr = !r.codCdr.trimmed().isEmpty();
    QSqlQuery q = m_session.execute(sqlCapitolo(r.tipo, conCdr), params);
    const QString fondo =
        r.flCop.trimmed() == QStringLiteral("S") ? QStringLiteral("S") : QStringLiteral("N");
    // primo is the lowest idcapitolo, scelto the lowest whose flcopfplur equals the line's flag,
    // and IdCap takes scelto when there is one. Example: rows 40 (N) and 41 (S) with FlCop "S"
    // give 41; with FlCop blank they give 40.
    QVariant scelto, primo;
    while (q.next()) {
        if (primo.isNull())
            primo = q.value(0);
        if (scelto.isNull() && q.value(1).toString().trimmed() == fondo)
            scelto = q.value(0);
    }
    if (primo.isNull())
        rifiuta(QStringLiteral("Non esiste il capitolo/articolo ") + r.cap.trimmed() +
                QStringLiteral("/") + r.art.trimmed() + QStringLiteral("."));
    // IdCap is written before the commitment checks, so it stays in the edited record even when a
    // later check refuses the line.
    qDettagli.fieldByName(QStringLiteral("IdCap"))
        .setValue((scelto.isNull() ? primo : scelto).toString().toLongLong());

    // 7-8. Commitment or assessment.
    const QString numero = r.numero.trimmed();
    // Type U checks commitments joined to the chapter, article and budget code; any other type
    // checks only the assessment's number and year.
    const bool uscita = r.tipo == QStringLiteral("U");
    if (!numero.isEmpty()) {
        if (uscita) {
            // The join compares the chapter table's ueb or ueb118 with the line's code, so a
            // commitment that belongs to another chapter or code is refused.
            if (!m_session.execute(sqlImpegno(m_colonna), params).next())
                rifiuta(QStringLiteral("Non esiste l'impegno ") + numero +
                        QStringLiteral(" per l'anno ed il capitolo/articolo/ueb indicati."));
        } else if (!m_session.execute(sqlAccertamento(), params).next()) {
            rifiuta(QStringLiteral("Non esiste l'accertamento ") + numero + QStringLiteral("."));
        }
    } else if (r.annoImp.trimmed() != m_anno) {
        rifiuta(uscita ? QStringLiteral("Non si possono creare impegni a residuo.")
                       : QStringLiteral("Non si possono creare accertamenti a residuo."));
    }
}
