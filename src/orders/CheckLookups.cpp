/*
 * Gathers, in at most four selects per run, the look-ups that the availability checks would
 * otherwise send line by line, and answers them from memory. load walks qTotali once to collect
 * the distinct keys of its lines, then sends one select per kind of look-up and stores what comes
 * back. The query methods answer only after load has finished and only for keys it gathered;
 * otherwise they return an unknown Value or nullopt, and the caller asks the server itself. The
 * chooser and cash look-ups are gathered only when the object is built for impegni, and the
 * appropriation look-up in both modes.
 */
#include "orders/CheckLookups.h"

#include "db/DataSet.h"
#include "db/Session.h"
#include "db/SqlText.h"
#include "orders/GatheredReads.h"

#include <QStringList>

namespace
{
// Every Value made here is known. It is found only when the field is not null, and then both the
// amount and the text come from the field. A null field gives known true and found false, so the
// caller learns there is no value without asking again.
CheckLookups::Value valueOf(const Field& f)
{
    CheckLookups::Value v;
    v.known = true;
    v.found = !f.isNull();
    if (v.found) {
        v.amount = f.asCurrency();
        v.text = f.asString();
    }
    return v;
}
} // namespace

using GatheredReads::each;
using GatheredReads::integer;
using GatheredReads::tuples;

// m_impegni is passed negated to budgetTables, and the chooser and cash gatherings run only when
// it is true.
CheckLookups::CheckLookups(bool impegni) : m_impegni(impegni) {}

void CheckLookups::load(Session& session, DataSet& q, const QString& anno)
{
    // A year that is not a whole number leaves m_loaded false, so every query method then answers
    // unknown or nullopt.
    if (!integer(anno))
        return; // every look-up goes to the server, which answers for such a year
    const GatheredReads::BudgetTables b = GatheredReads::budgetTables(!m_impegni);
    const QString &t = b.head, &d = b.detail, &id = b.id, &num = b.number;

    // The sets drop repeated keys, so each tuple is written once in the IN lists, however many
    // lines share it.
    QSet<QList<qint64>> dispKeys, chooserKeys, chapterKeys;
    for (q.first(); !q.eof(); q.next()) {
        auto f = [&](const char* name) -> Field& {
            return q.fieldByName(QString::fromLatin1(name));
        };
        dispKeys.insert({f("AnnoImp").asInteger(), f("ImpAcc").asInteger()});
        // Chooser keys come only from commitment lines with an empty FlCop, in the order creditor,
        // Intervento, Cap, Art. That order matches the select's (idcreddeb, ueb, cap, art), where
        // Intervento stands for ueb.
        if (m_impegni && f("FlCop").asString().isEmpty())
            chooserKeys.insert({f("IdCredDeb").asInteger(), f("Intervento").asInteger(),
                                f("Cap").asInteger(), f("Art").asInteger()});
        // A line whose Cap, Intervento or Art is not a whole number adds no chapter key, so
        // appropriation() later answers unknown for it.
        const auto cap = integer(f("Cap").asString());
        const auto ueb = integer(f("Intervento").asString());
        const auto art = integer(f("Art").asString());
        if (cap && ueb && art)
            chapterKeys.insert({*cap, *ueb, *art});
        if (m_impegni)
            m_cashAsked.insert(f("Ueb118").asString().left(5));
    }

    // What is left of each commitment: grouped as the per-line select groups, by amount.
    if (!dispKeys.isEmpty()) {
        // Every requested key is entered with an empty list before the select runs. A commitment
        // the server returns no row for is then still answered: disp gives known true and found
        // false instead of unknown.
        for (const QList<qint64>& k : dispKeys)
            m_disp.insert({k[0], k[1]}, {});
        // The right outer join keeps a head without detail rows: its NVL sum is 0, so its Disp is
        // its whole impini. Grouping also by impini can give one key more than one row.
        each(session,
             {QStringLiteral("SELECT ") + t + QStringLiteral(".eser, ") + t + u'.' + num +
                  QStringLiteral(", ") + t + QStringLiteral(".impini - SUM(NVL(") + d +
                  QStringLiteral(".impini, 0)) AS Disp"),
              QStringLiteral("FROM ") + d,
              QStringLiteral("RIGHT OUTER JOIN ") + t + QStringLiteral(" ON ") + d + u'.' + id +
                  QStringLiteral(" = ") + t + u'.' + id,
              QStringLiteral("WHERE (") + t + QStringLiteral(".eser, ") + t + u'.' + num +
                  QStringLiteral(") IN (") + tuples(dispKeys) + u')',
              QStringLiteral("GROUP BY ") + t + QStringLiteral(".eser, ") + t + u'.' + num +
                  QStringLiteral(", ") + t + QStringLiteral(".impini")},
             [&](DataSet& r) {
                 // Rows are appended rather than overwritten, so disp can tell when the server
                 // returned several rows for one key.
                 m_disp[{r.field(0).asInteger(), r.field(1).asInteger()}].append(
                     valueOf(r.field(2)));
             });
    }

    // The chapter rows of each creditor's line that may have to be chosen.
    if (!chooserKeys.isEmpty()) {
        // Each key starts at 0, so a line with no matching chapter row gets a count of 0 rather
        // than nullopt.
        for (const QList<qint64>& k : chooserKeys)
            m_chapterRows.insert(k, 0);
        each(session,
             {QStringLiteral("SELECT DISTINCT cfdettimpegni.idcreddeb, cfcapitolipeg.idcapitolo, "
                             "cfcapitolipeg.cap, cfcapitolipeg.art, cfcapitolipeg.ueb, "
                             "cfcapitolipeg.FLCOPFPLUR, cfcapitolipeg.STANZINI"),
              QStringLiteral("FROM cfcapitolipeg"),
              QStringLiteral("JOIN cfimpegni ON cfcapitolipeg.idcapitolo = cfimpegni.idcapitolo"),
              QStringLiteral("JOIN cfdettimpegni ON cfimpegni.idimp = cfdettimpegni.idimp"),
              QStringLiteral("   WHERE cfcapitolipeg.eser = ") + SqlText::quoted(anno) +
                  QStringLiteral(" AND"),
              QStringLiteral("   (cfdettimpegni.idcreddeb, cfcapitolipeg.ueb, cfcapitolipeg.cap, "
                             "cfcapitolipeg.art) IN (") +
                  tuples(chooserKeys) + u')'},
             [&](DataSet& r) {
                 // Columns 4, 2 and 3 are ueb, cap and art, so the key is rebuilt in chooserKeys'
                 // order. The contains test keeps operator[] from adding keys that were never
                 // requested.
                 const QList<qint64> k{r.field(0).asInteger(), r.field(4).asInteger(),
                                       r.field(2).asInteger(), r.field(3).asInteger()};
                 if (m_chapterRows.contains(k))
                     ++m_chapterRows[k];
             });
    }

    // The appropriation left on each chapter, every fund-covered flag.
    if (!chapterKeys.isEmpty()) {
        // Recording the requested keys lets appropriation() answer a key with no rows as known and
        // not found, instead of unknown.
        m_appropriationAsked = chapterKeys;
        each(session,
             {QStringLiteral("select cap, ueb, art, FLCOPFPLUR,"), QStringLiteral("  stanzini +"),
              QStringLiteral("  varaum -"), QStringLiteral("  vardim -"),
              QStringLiteral("  NVL((select sum(impini) from ") + t +
                  QStringLiteral(" join cfcapitolipeg cfcp on ") + t +
                  QStringLiteral(".idcapitolo = cfcp.idcapitolo"),
              QStringLiteral("   where ") + t + QStringLiteral(".eser = cfcapitolipeg.eser and ") +
                  t + QStringLiteral(".idcapitolo = cfcapitolipeg.idcapitolo), 0) as impini"),
              QStringLiteral("from cfcapitolipeg"),
              QStringLiteral("where eser = ") + SqlText::quoted(anno) +
                  QStringLiteral(" and (cap, ueb, art) IN (") + tuples(chapterKeys) + u')'},
             [&](DataSet& r) {
                 // An empty flCop is answered before any search, so a row with a null flag can
                 // never match and is dropped.
                 if (r.field(3).isNull())
                     return; // no flag equals it
                 const QList<qint64> k{r.field(0).asInteger(), r.field(1).asInteger(),
                                       r.field(2).asInteger()};
                 // The two lists grow in step, so index i of each describes the same row;
                 // appropriation() pairs them by index.
                 m_appropriation[k].append(valueOf(r.field(4)));
                 m_appropriationFlCop[k].append(r.field(3).asString());
             });
    }

    // The cash left on each budget unit, every fund-covered flag.
    if (m_impegni && !m_cashAsked.isEmpty()) {
        QStringList prefixes;
        for (const QString& p : std::as_const(m_cashAsked))
            prefixes << SqlText::quoted(p);
        each(session,
             {QStringLiteral("SELECT"), QStringLiteral("  sub_ueb118, FLCOPFPLUR,"),
              QStringLiteral("  Somma -"),
              QStringLiteral("  NVL((select SUM(DISTINCT cfmandati.impini) FROM cfmandati"),
              QStringLiteral("    JOIN cfliqmand ON cfmandati.idmand = cfliqmand.idmand"),
              QStringLiteral("    JOIN cfimpliq ON cfliqmand.idliq = cfimpliq.idliq"),
              QStringLiteral("    JOIN cfimpegni ON cfimpliq.idimp = cfimpegni.idimp"),
              QStringLiteral("    JOIN cfcapitolipeg cfp ON cfimpegni.idcapitolo = cfp.idcapitolo"),
              QStringLiteral("    WHERE cfmandati.eser = cfp_main.eser AND cfp.app = 'S' AND "
                             "substr(cfp.ueb118, 1, 5) = sub_ueb118), 0) AS impcassa"),
              QStringLiteral("FROM"),
              QStringLiteral("  (SELECT eser, FLCOPFPLUR, SUM(impcassa + varaumcas - vardimcas) AS "
                             "Somma, substr(cfcapitolipeg.ueb118, 1, 5) AS sub_ueb118"),
              QStringLiteral("   FROM cfcapitolipeg"),
              QStringLiteral("   WHERE cfcapitolipeg.App = 'S' AND cfcapitolipeg.eser = ") +
                  SqlText::quoted(anno) +
                  QStringLiteral(" AND substr(cfcapitolipeg.ueb118, 1, 5) IN (") +
                  prefixes.join(QStringLiteral(", ")) + u')',
              QStringLiteral(
                  "   GROUP BY eser, FLCOPFPLUR, substr(cfcapitolipeg.ueb118, 1, 5)) cfp_main")},
             [&](DataSet& r) {
                 // A prefix and flag pair with no row stays absent, and cash() reports it as known
                 // and not found.
                 if (!r.field(1).isNull())
                     m_cash.insert({r.field(0).asString(), r.field(1).asString()},
                                   valueOf(r.field(2)));
             });
    }
    // This is set last. If a gathering select raises, control leaves before this line, and every
    // answer stays unknown.
    m_loaded = true;
}

CheckLookups::Value CheckLookups::disp(qint64 anno, qint64 num) const
{
    // The answer is unknown when load has not finished or the key was never gathered, for example
    // when no line carried that commitment.
    if (!m_loaded || !m_disp.contains({anno, num}))
        return {};
    const QList<Value>& rows = m_disp.value({anno, num});
    if (rows.size() > 1)
        return {}; // which amount comes first is the server's choice
    // With no rows the answer is known and not found; a single row replaces v with its own known
    // Value.
    Value v;
    v.known = true;
    if (!rows.isEmpty())
        v = rows.first();
    return v;
}

std::optional<int> CheckLookups::chapterRows(qint64 creditor, qint64 ueb, qint64 cap,
                                             qint64 art) const
{
    const QList<qint64> k{creditor, ueb, cap, art};
    // The answer is nullopt when load has not finished, in assessment mode, or for a line whose
    // FlCop was set, since none of these keys were gathered.
    if (!m_loaded || !m_chapterRows.contains(k))
        return std::nullopt;
    return m_chapterRows.value(k);
}

CheckLookups::Value CheckLookups::appropriation(const QString& cap, const QString& ueb,
                                                const QString& art, const QString& flCop) const
{
    Value v;
    if (!m_loaded)
        return v;
    // An empty parameter is null to the server: no row.
    if (cap.isEmpty() || ueb.isEmpty() || art.isEmpty() || flCop.isEmpty()) {
        v.known = true;
        return v;
    }
    // A Cap, Ueb or Art that is not a whole number, or a key that was not gathered, leaves v
    // unknown.
    const auto c = integer(cap);
    const auto u = integer(ueb);
    const auto a = integer(art);
    if (!c || !u || !a || !m_appropriationAsked.contains({*c, *u, *a}))
        return v;
    const QList<qint64> k{*c, *u, *a};
    const QList<Value> rows = m_appropriation.value(k);
    const QList<QString> flags = m_appropriationFlCop.value(k);
    // Counts the rows whose flag equals flCop. With rows flagged S, N and S, an flCop of S gives 2
    // (unknown), N gives that row, and any other flag gives known but not found.
    int matching = 0;
    Value found;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (flags[i] == flCop) {
            ++matching;
            found = rows[i];
        }
    if (matching > 1)
        return v; // which row comes first is the server's choice
    if (matching == 1)
        return found;
    v.known = true;
    return v;
}

CheckLookups::Value CheckLookups::cash(const QString& ueb118, const QString& flCop) const
{
    Value v;
    const QString prefix = ueb118.left(5);
    if (!m_loaded || !m_cashAsked.contains(prefix))
        return v;
    // This is reached only when an empty prefix was gathered, from a line whose Ueb118 was empty.
    if (prefix.isEmpty()) {
        v.known = true; // null to the server: no row
        return v;
    }
    // QHash::value gives a default Value for a missing pair. Setting known afterwards turns that
    // absence into known and not found.
    v = m_cash.value({prefix, flCop});
    v.known = true;
    return v;
}
