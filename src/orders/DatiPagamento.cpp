/*
 * Checks a group's lines before a run and lists the problems in their payment data. verifica reads
 * the lines through the local connection and collects the creditors of lines with a positive
 * amount. It fetches all their default payment methods in one select on the accounting connection,
 * then walks the lines again and reports amount, IdCap, missing-method and bank-data problems.
 * intestazione, tabella and domanda supply the heading, the table and the question that present
 * that list, one row per problem, so one line may produce several rows.
 */
#include "orders/DatiPagamento.h"

#include "db/Connection.h"
#include "db/DataSet.h"
#include "main/GroupLinesQuery.h"
#include "orders/Iban.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

namespace
{
// The default payment method of a subject, with the bank data beside it.
struct Modalita {
    QString descrizione;
    bool banca = false;
    QString abi, cab, checkDigit, cin, conto, iban;
};

// A null column gives an empty text, and any other value is trimmed.
QString testo(const QSqlQuery& q, int i)
{
    return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed();
}

// The default methods of every subject of `ids` (several rows for a subject with more than one
// default), in one select. The codes are integers written into the text.
QHash<qint64, QList<Modalita>> leggiModalita(Connection& contabilita, const QSet<qint64>& ids)
{
    QHash<qint64, QList<Modalita>> out;
    if (ids.isEmpty())
        return out;
    // The codes are numbers, so they are written in without quotes. Sorting gives the same
    // statement text for the same set.
    QStringList codici;
    for (qint64 id : ids)
        codici << QString::number(id);
    codici.sort();
    QSqlQuery q = contabilita.execute(
        QStringLiteral("SELECT t.idcreddeb, p.destipopag, p.flbanca, b.codabi, a.codcab, "
                       "t.checkdigit, t.cin, t.ccbanc, t.codiban "
                       "FROM cfanagrcredtipipag t "
                       "LEFT JOIN cftipipagamento p ON p.idtipopag = t.idtipopag "
                       "LEFT JOIN cpagenzia a ON a.idragenzia = t.idragenzia "
                       "LEFT JOIN cpbanca b ON b.idrbanca = a.idrbanca "
                       "WHERE t.fldefault = 'S' AND t.idcreddeb IN (") +
        codici.join(QStringLiteral(", ")) +
        QStringLiteral(") ORDER BY t.idcreddeb, t.progtipopag"));
    // The ORDER BY keeps each subject's methods in progtipopag order within its list.
    while (q.next()) {
        Modalita m;
        m.descrizione = testo(q, 1);
        m.banca = testo(q, 2) == QLatin1String("S");
        m.abi = testo(q, 3);
        m.cab = testo(q, 4);
        m.checkDigit = testo(q, 5);
        m.cin = testo(q, 6);
        m.conto = testo(q, 7);
        m.iban = Iban::normalizzato(testo(q, 8));
        out[q.value(0).toLongLong()].append(m);
    }
    return out;
}

// The problems of a method's bank data.
QStringList problemiBanca(const Modalita& m)
{
    QStringList p;
    // Without an IBAN, only a bank method with no account is reported. A method with an account
    // but no IBAN passes unreported.
    if (m.iban.isEmpty()) {
        if (m.banca && m.conto.isEmpty())
            p << QStringLiteral("la modalità di pagamento ") + m.descrizione +
                     QStringLiteral(" richiede le coordinate bancarie, che mancano");
        return p;
    }
    const QString iban = QStringLiteral("IBAN ") + m.iban + QStringLiteral(": ");
    if (!Iban::cifreControlloValide(m.iban))
        p << iban + QStringLiteral("cifre di controllo errate");
    // An IBAN that is not Italian is checked only for its check digits.
    if (!m.iban.startsWith(QLatin1String("IT")))
        return p;
    const QString struttura = Iban::erroreStrutturaItaliana(m.iban);
    // Once the Italian structure is wrong, the part positions below cannot be trusted to line up,
    // so no parts are compared.
    if (!struttura.isEmpty()) {
        p << iban + struttura;
        return p;
    }
    // The parts stored beside the code must be the code's own.
    const struct {
        const char* nome;
        QString salvato;
        QString nelCodice;
    } parti[] = {{"cifre di controllo", m.checkDigit, m.iban.mid(2, 2)},
                 {"CIN", m.cin.toUpper(), m.iban.mid(4, 1)},
                 {"ABI", m.abi, m.iban.mid(5, 5)},
                 {"CAB", m.cab, m.iban.mid(10, 5)},
                 {"conto", m.conto.toUpper().rightJustified(12, u'0'), m.iban.mid(15, 12)}};
    for (const auto& parte : parti) {
        // An empty account becomes twelve zeros after padding, so the all-zero test skips it along
        // with any empty part.
        if (parte.salvato.isEmpty() || parte.salvato == QLatin1String("000000000000"))
            continue;
        if (parte.salvato != parte.nelCodice)
            p << iban + QString::fromLatin1(parte.nome) + QStringLiteral(" registrato a parte (") +
                     parte.salvato + QStringLiteral(") diverso da quello dell'IBAN (") +
                     parte.nelCodice + QStringLiteral(")");
    }
    return p;
}
} // namespace

QString DatiPagamento::intestazione()
{
    return QStringLiteral("Nei dati di pagamento del gruppo ci sono questi problemi:");
}

DialogTable DatiPagamento::tabella(const QList<ProblemaPagamento>& problemi)
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    DialogTable t;
    t.title = QStringLiteral("Problemi nei dati di pagamento");
    t.columns = {QStringLiteral("Riga"), QStringLiteral("Creditore/Debitore"),
                 QStringLiteral("Importo"), QStringLiteral("Problema")};
    // Columns 0 and 2 are the line number and the amount.
    t.rightAligned = {0, 2};
    for (const ProblemaPagamento& p : problemi)
        t.rows << QStringList{QString::number(p.riga), p.soggetto, p.importo.display(italiano),
                              p.problema};
    return t;
}

QString DatiPagamento::domanda()
{
    return QStringLiteral("Continuo lo stesso?");
}

QList<ProblemaPagamento> DatiPagamento::verifica(Connection& locale, Connection& contabilita,
                                                 const QVariant& idGruppo)
{
    std::unique_ptr<DataSet> righe = GroupLinesQuery::create(&locale);
    righe->setParam(QStringLiteral("Id"), idGruppo);
    righe->open();

    QSet<qint64> ids;
    // Only positive lines need a payment method, so only their creditors are fetched; other lines
    // are reported without a look-up.
    for (righe->first(); !righe->eof(); righe->next())
        if (righe->fieldByName(QStringLiteral("Importo")).asCurrency() > Currency())
            ids.insert(righe->fieldByName(QStringLiteral("IdCredDeb")).asString().toLongLong());
    const QHash<qint64, QList<Modalita>> modalita = leggiModalita(contabilita, ids);

    QList<ProblemaPagamento> out;
    for (righe->first(); !righe->eof(); righe->next()) {
        // A creditor code that is not a number gives 0 and finds no method.
        const qint64 id = righe->fieldByName(QStringLiteral("IdCredDeb")).asString().toLongLong();
        ProblemaPagamento base;
        base.riga = righe->fieldByName(QStringLiteral("Progr")).asInteger();
        base.soggetto = righe->fieldByName(QStringLiteral("RagSoc")).asString().trimmed() +
                        QStringLiteral(" (") + QString::number(id) + QStringLiteral(")");
        base.importo = righe->fieldByName(QStringLiteral("Importo")).asCurrency();
        // Each problem copies the line's base data, so one line can add several rows.
        auto aggiungi = [&out, &base](const QString& problema) {
            ProblemaPagamento p = base;
            p.problema = problema;
            out.append(p);
        };
        // A line with a zero or negative amount gets only this problem.
        if (base.importo <= Currency()) {
            aggiungi(QStringLiteral("importo zero o negativo: la riga non sarà elaborata"));
            continue;
        }
        const bool multiplo = righe->fieldByName(QStringLiteral("Multiplo")).asBoolean();
        const bool senzaNumero = righe->fieldByName(QStringLiteral("ImpAcc")).asInteger() <= 0;
        // IdCap is required only on a line that is Multiplo or has no ImpAcc above 0.
        if ((multiplo || senzaNumero) &&
            righe->fieldByName(QStringLiteral("IdCap")).asString().toLongLong() <= 0)
            aggiungi(QStringLiteral("manca l'id del capitolo (IdCap)"));
        const auto trovate = modalita.constFind(id);
        if (trovate == modalita.constEnd()) {
            aggiungi(QStringLiteral("nessuna modalità di pagamento predefinita"));
            continue;
        }
        // A subject with several default methods has each of them checked.
        for (const Modalita& m : *trovate)
            for (const QString& p : problemiBanca(m))
                aggiungi(p);
    }
    righe->close();
    return out;
}
