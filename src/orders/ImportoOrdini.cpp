/*
 * Reads one group's lines from the year file and gathers, in one refusal message, each positive
 * line of a "Multiplo" order that would not carry a positive ImpIni. That happens when the line
 * has no chapter id, or when its ImpIni is empty, zero or negative. An empty result means the run
 * may go on, and nothing is ever written.
 */
#include "orders/ImportoOrdini.h"

#include "db/Currency.h"
#include "db/DataSet.h"
#include "main/GroupLinesQuery.h"

#include <QLocale>
#include <QStringList>

QString ImportoOrdini::verifica(Connection& locale, const QVariant& idGruppo, bool mandati)
{
    std::unique_ptr<DataSet> righe = GroupLinesQuery::create(&locale);
    righe->setParam(QStringLiteral("Id"), idGruppo);
    righe->open();
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QString nomeGruppo;
    QStringList elenco;
    for (righe->first(); !righe->eof(); righe->next()) {
        // Every row overwrites the name, so the message names the group as the last line read
        // gives it.
        nomeGruppo = righe->fieldByName(QStringLiteral("NomeGruppo")).asString();
        const Currency importo = righe->fieldByName(QStringLiteral("Importo")).asCurrency();
        // Lines of zero or less are not processed, and only "Multiplo" orders carry ImpIni.
        if (importo <= Currency() || !righe->fieldByName(QStringLiteral("Multiplo")).asBoolean())
            continue;
        Field& impIni = righe->fieldByName(QStringLiteral("ImpIni"));
        const bool senzaCapitolo = righe->fieldByName(QStringLiteral("IdCap")).isNull();
        // A line with a chapter id and a positive ImpIni passes. Lines of 100 and -100 under one
        // chapter and commitment give ImpIni 0, and the 100 line is listed; the -100 line was
        // already skipped above.
        if (!senzaCapitolo && !impIni.isNull() && impIni.asCurrency() > Currency())
            continue;
        QString riga = QStringLiteral("riga ") +
                       QString::number(righe->fieldByName(QStringLiteral("Progr")).asInteger()) +
                       QStringLiteral(", ") +
                       righe->fieldByName(QStringLiteral("RagSoc")).asString().trimmed() +
                       QStringLiteral(" (") +
                       righe->fieldByName(QStringLiteral("IdCredDeb")).asString() +
                       QStringLiteral("), € ") + importo.display(italiano) + QStringLiteral(": ");
        if (senzaCapitolo)
            riga += QStringLiteral("manca l'id del capitolo (IdCap)");
        else
            riga += QStringLiteral("le righe dello stesso capitolo e impegno sommano € ") +
                    impIni.asCurrency().display(italiano);
        elenco << riga;
    }
    righe->close();
    if (elenco.isEmpty())
        return QString();
    const QString ordine = mandati ? QStringLiteral("un mandato multiplo risulterebbe")
                                   : QStringLiteral("una reversale multipla risulterebbe");
    // Listed lines are separated by carriage returns, after a heading worded for payment or
    // collection orders.
    return QStringLiteral("Il gruppo ") + nomeGruppo +
           QStringLiteral(" non può essere elaborato: ") + ordine +
           QStringLiteral(" di importo zero o negativo a causa di queste righe:") + u'\r' +
           elenco.join(u'\r') + u'\r' +
           QStringLiteral("Correggere le righe (per l'id del capitolo: \"Ricalcolo idcap\") e "
                          "ripetere l'elaborazione. Non è stato scritto nulla.");
}
