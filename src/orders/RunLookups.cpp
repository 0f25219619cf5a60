/*
 * Caches, for one run, the server rows that the run's per-line statements would read, so that
 * their answers can come from memory. The cache holds commitments or assessments (per m_entrate)
 * by (year, number) with their details, the id and number counters, creditors' default payment
 * methods, the chapters with their appropriation and creditor links, and COFOG codes. load() must
 * come first; until then every lookup returns an unknown answer. Each lookup gives known = false
 * when the cache cannot reproduce the server's answer: the key was not gathered, several rows make
 * the order the server's choice, or the state was disturbed. commitmentCreated and detailCreated
 * bring the rows the run inserts into the cache. When they cannot place a row, they clear the
 * details or mark the links unsure, which turns later answers to unknown.
 */
#include "orders/RunLookups.h"

#include "db/DataSet.h"
#include "db/Session.h"
#include "db/SqlText.h"
#include "orders/GatheredReads.h"

namespace
{
// The integer a line's field gives a statement, as the creditor query binds it: its text, 0 when
// empty or not a number.
qint64 lineInteger(DataSet& line, const char* name)
{
    // Trimmed text through toLongLong, which gives 0 on failure: " 42 " gives 42, while "" or "4a"
    // gives 0.
    return line.fieldByName(QString::fromLatin1(name)).asString().trimmed().toLongLong();
}

// Builds an Oracle multi-column IN list such as "(2023, 15), (2023, 16)"; the set's order does not
// matter to IN.
QString pairs(const QSet<QPair<qint64, qint64>>& keys)
{
    QStringList out;
    for (const auto& k : keys)
        out << QStringLiteral("(%1, %2)").arg(k.first).arg(k.second);
    return out.join(QStringLiteral(", "));
}

// The payment-method columns read by name from each row; the whole set identifies a distinct
// default method.
const QStringList kPaymentFields{"IDTIPOPAG", "IDRAGENZIA", "CODABI", "CODCAB", "CHECKDIGIT",
                                 "CIN",       "CCBANC",     "BBAN",   "CODIBAN"};
} // namespace

using GatheredReads::each;
using GatheredReads::integer;
using GatheredReads::list;

// entrate selects the assessment (collection) tables instead of the commitment (payment) ones.
RunLookups::RunLookups(bool entrate) : m_entrate(entrate) {}

void RunLookups::load(Session& session, DataSet& lines, const QString& anno)
{
    // The head and detail table names and their id, number and detail-number columns, per run
    // kind.
    const GatheredReads::BudgetTables b = GatheredReads::budgetTables(m_entrate);
    const QString &t = b.head, &d = b.detail, &id = b.id, &num = b.number,
                  &numDett = b.detailNumber;
    // m_year is 0 when anno is not an integer; the counters and chapter queries then match no
    // year.
    const auto year = integer(anno);
    m_year = year.value_or(0);

    QSet<Key> keys;
    QSet<qint64> creditors;
    QSet<QList<qint64>> chapterKeys;
    for (lines.first(); !lines.eof(); lines.next()) {
        // Lines with a zero or negative amount add no key, creditor, chapter or COFOG code.
        if (lines.fieldByName(QStringLiteral("Importo")).asCurrency() <= Currency())
            continue;
        // Only a line whose AnnoImp is an integer gives a (year, number) key.
        if (const auto e = integer(lines.fieldByName(QStringLiteral("AnnoImp")).asString()))
            keys.insert({*e, lines.fieldByName(QStringLiteral("ImpAcc")).asInteger()});
        // Creditor and chapter triple are read through lineInteger, as creditor() reads them
        // later, so the gathered keys match its lookups.
        creditors.insert(lineInteger(lines, "IdCredDeb"));
        chapterKeys.insert({lineInteger(lines, "Intervento"), lineInteger(lines, "Cap"),
                            lineInteger(lines, "Art")});
        // The first four characters of UEB118 are the mission-and-programme code that cofog() is
        // later asked for.
        const QString code = lines.fieldByName(QStringLiteral("UEB118")).asString().left(4);
        m_cofogAsked.insert(code);
    }

    // Commitments (assessments) of the lines' keys, with their details.
    if (!keys.isEmpty()) {
        // Every key starts with an empty list, so a key the server lacks gives a known "not found"
        // instead of an unknown answer.
        for (const Key& k : keys)
            m_commitments.insert(k, {});
        each(session,
             {QStringLiteral("SELECT ") + id + QStringLiteral(", eser, ") + num +
                  QStringLiteral(", idatto, idcapitolo"),
              QStringLiteral("FROM ") + t,
              QStringLiteral("WHERE (eser, ") + num + QStringLiteral(") IN (") + pairs(keys) +
                  QStringLiteral(")"),
              QStringLiteral("ORDER BY ") + id},
             [&](DataSet& r) {
                 Commitment c;
                 c.id = r.field(0).asInteger();
                 // The act is kept as text ("NULL" when null), so act() can compare and hand back
                 // the value as a statement would write it. A null chapter becomes 0.
                 c.atto = r.field(3).isNull() ? QStringLiteral("NULL")
                                              : QString::number(r.field(3).asInteger());
                 c.capitolo = r.field(4).isNull() ? 0 : r.field(4).asInteger();
                 const Key k{r.field(1).asInteger(), r.field(2).asInteger()};
                 // Rows arrive ordered by id, so rows.first() is the lowest id. m_keyOf and
                 // m_chapterOf let detailCreated find a commitment's key and chapter from its id.
                 m_commitments[k].append(c);
                 m_keyOf.insert(c.id, k);
                 m_chapterOf.insert(c.id, c.capitolo);
             });
        // Same empty-first rule as above, for the details.
        for (const Key& k : keys)
            m_details.insert(k, {});
        each(session,
             {QStringLiteral("SELECT ") + t + QStringLiteral(".eser, ") + t + u'.' + num +
                  QStringLiteral(", ") + d + u'.' + id + QStringLiteral(", ") + d + u'.' + numDett +
                  QStringLiteral(", ") + d + QStringLiteral(".idcreddeb, ") + d +
                  QStringLiteral(".idatto"),
              QStringLiteral("FROM ") + d,
              QStringLiteral("JOIN ") + t + QStringLiteral(" ON ") + d + u'.' + id +
                  QStringLiteral(" = ") + t + u'.' + id,
              QStringLiteral("WHERE (") + t + QStringLiteral(".eser, ") + t + u'.' + num +
                  QStringLiteral(") IN (") + pairs(keys) + QStringLiteral(")")},
             [&](DataSet& r) {
                 Detail det;
                 det.id = r.field(2).asInteger();
                 det.numero = r.field(3).asInteger();
                 // A null creditor becomes -1. A null act is flagged separately so that detail()
                 // never matches it.
                 det.creditor = r.field(4).isNull() ? -1 : r.field(4).asInteger();
                 det.attoNull = r.field(5).isNull();
                 det.atto = det.attoNull ? 0 : r.field(5).asInteger();
                 m_details[{r.field(0).asInteger(), r.field(1).asInteger()}].append(det);
             });
    }
    // The counters: ids over all years, numbers within the working year.
    each(session,
         {QStringLiteral("SELECT NVL(MAX(") + id + QStringLiteral("), 0),"),
          QStringLiteral("  (SELECT NVL(MAX(") + num + QStringLiteral("), 0) FROM ") + t +
              QStringLiteral(" WHERE eser = ") + (year ? anno : QStringLiteral("NULL")) +
              QStringLiteral(")"),
          QStringLiteral("FROM ") + t},
         [&](DataSet& r) {
             // NVL gives 0 on an empty table. With a non-integer year, "eser = NULL" matches
             // nothing and the number counter is 0. For example, a highest id of 812 and a highest
             // number of 57 in the year give m_maxId 812 and m_maxNumber 57.
             m_maxId = r.field(0).asInteger();
             m_maxNumber = r.field(1).asInteger();
         });

    // The creditors' default payment methods, as the creditor query reads them.
    m_creditors = creditors;
    // Skipped when no line has a creditor to look up.
    if (!creditors.isEmpty())
        each(session,
             {QStringLiteral("SELECT DISTINCT"), QStringLiteral("  cfanagrcredtipipag.idcreddeb,"),
              QStringLiteral("  IdTipoPag,"), QStringLiteral("  cfanagrcredtipipag.idragenzia,"),
              QStringLiteral("  codabi,"), QStringLiteral("  codcab,"),
              QStringLiteral("  checkdigit,"), QStringLiteral("  cin,"),
              QStringLiteral("  ccbanc,"), QStringLiteral("  bban,"), QStringLiteral("  codiban"),
              QStringLiteral("FROM"), QStringLiteral("  cfanagrcredtipipag"),
              QStringLiteral(
                  "LEFT JOIN cpagenzia ON cfanagrcredtipipag.idragenzia = cpagenzia.idragenzia"),
              QStringLiteral("LEFT JOIN cpbanca ON cpagenzia.idrbanca = cpbanca.idrbanca"),
              QStringLiteral("WHERE"),
              QStringLiteral("  cfanagrcredtipipag.idcreddeb IN (") + list(creditors) +
                  QStringLiteral(")"),
              QStringLiteral("AND fldefault = 'S'")},
             [&](DataSet& r) {
                 // DISTINCT and the contains check keep one copy of each method whose nine fields
                 // are all equal. Joins that repeat a row therefore do not count as a second
                 // default.
                 QHash<QString, QString> row;
                 for (const QString& f : kPaymentFields)
                     row.insert(f, r.fieldByName(f).asString());
                 QList<QHash<QString, QString>>& rows = m_payments[r.field(0).asInteger()];
                 if (!rows.contains(row))
                     rows.append(row);
             });

    // The chapters of the lines in the working year, and which creditors hold a detail on them.
    if (year && !chapterKeys.isEmpty()) {
        // One (ueb, cap, art) triple per distinct line chapter.
        QStringList triples;
        for (const QList<qint64>& k : chapterKeys)
            triples << QStringLiteral("(%1, %2, %3)").arg(k[0]).arg(k[1]).arg(k[2]);
        QSet<qint64> ids;
        each(session,
             {QStringLiteral("SELECT idcapitolo, ueb, cap, art, FLCOPFPLUR,"),
              QStringLiteral("  cfcapitolipeg.STANZINI + cfcapitolipeg.varaum - "
                             "cfcapitolipeg.vardim AS STANZINI"),
              QStringLiteral("FROM cfcapitolipeg"),
              QStringLiteral("WHERE eser = ") + SqlText::quoted(anno) +
                  QStringLiteral(" AND (ueb, cap, art) IN (") + triples.join(QStringLiteral(", ")) +
                  QStringLiteral(")")},
             [&](DataSet& r) {
                 // STANZINI is the initial appropriation plus increases minus decreases. Its text
                 // is kept for equality checks and its currency value for the answer.
                 Chapter c;
                 c.id = r.field(0).asInteger();
                 c.ueb = r.field(1).asInteger();
                 c.cap = r.field(2).asInteger();
                 c.art = r.field(3).asInteger();
                 // A null FLCOPFPLUR becomes an empty string, which never equals the "N" or own
                 // flag that creditor() compares against.
                 c.flCop = r.field(4).isNull() ? QString() : r.field(4).asString();
                 c.valueNull = r.field(5).isNull();
                 if (!c.valueNull) {
                     c.value = r.field(5).asString();
                     c.amount = r.field(5).asCurrency();
                 }
                 // Rows with an empty key field never match the creditor query's equalities.
                 if (!r.field(1).isNull() && !r.field(2).isNull() && !r.field(3).isNull() &&
                     !r.field(4).isNull())
                     m_chapters.append(c);
                 // Every chapter id is kept for the link query, including the rows left out of
                 // m_chapters.
                 ids.insert(c.id);
             });
        // Links are read only when there are both chapters and creditors.
        if (!ids.isEmpty() && !creditors.isEmpty())
            each(session,
                 {QStringLiteral("SELECT DISTINCT ") + d + QStringLiteral(".idcreddeb, ") + t +
                      QStringLiteral(".idcapitolo"),
                  QStringLiteral("FROM ") + t,
                  QStringLiteral("JOIN ") + d + QStringLiteral(" ON ") + t + u'.' + id +
                      QStringLiteral(" = ") + d + u'.' + id,
                  QStringLiteral("WHERE ") + d + QStringLiteral(".idcreddeb IN (") +
                      list(creditors) + QStringLiteral(") AND ") + t +
                      QStringLiteral(".idcapitolo IN (") + list(ids) + QStringLiteral(")")},
                 [&](DataSet& r) {
                     // A (creditor, chapter) pair means that creditor has a detail on that
                     // chapter, which creditor() requires.
                     m_links.insert({r.field(0).asInteger(), r.field(1).asInteger()});
                 });
    }

    // COFOG codes of the lines' missions and programmes (payments from 2016).
    if (!m_entrate && year && *year >= 2016 && !m_cofogAsked.isEmpty()) {
        // Each code is quoted for the IN list.
        QStringList codes;
        for (const QString& c : std::as_const(m_cofogAsked))
            codes << SqlText::quoted(c);
        each(session,
             {QStringLiteral("SELECT codmispro, MIN(idcofog) FROM cfcofogmispro"),
              QStringLiteral("WHERE codmispro IN (") + codes.join(QStringLiteral(", ")) +
                  QStringLiteral(")"),
              QStringLiteral("GROUP BY codmispro")},
             [&](DataSet& r) {
                 // A code with no COFOG id is left out of m_cofog. cofog() then gives an empty
                 // string for it, since it was still asked.
                 if (!r.field(1).isNull())
                     m_cofog.insert(r.field(0).asString(), QString::number(r.field(1).asInteger()));
             });
    } else {
        // Without the query, no code counts as asked, so cofog() gives nullopt for every code.
        m_cofogAsked.clear();
    }
    m_loaded = true;
}

// ---------------------------------------------------------------- commitments

RunLookups::Answer RunLookups::act(const QString& eser, qint64 num) const
{
    // A default Answer is unknown.
    Answer a;
    const auto e = integer(eser);
    // Not loaded, a non-integer year, or a key not gathered gives unknown.
    if (!m_loaded || !e || !m_commitments.contains({*e, num}))
        return a;
    // An empty list for a gathered key is a known "not found".
    const QList<Commitment>& rows = m_commitments.value({*e, num});
    QSet<QString> acts;
    // For example, acts "12" and "12" are one value and the answer is known; "12" and "NULL" are
    // two, so it is unknown.
    for (const Commitment& c : rows)
        acts.insert(c.atto);
    // Two different acts: which comes first is the server's choice.
    if (acts.size() > 1)
        return a;
    a.known = true;
    a.found = !rows.isEmpty();
    if (a.found)
        a.value = rows.first().atto;
    return a;
}

RunLookups::Answer RunLookups::id(const QString& eser, qint64 num) const
{
    Answer a;
    const auto e = integer(eser);
    if (!m_loaded || !e || !m_commitments.contains({*e, num}))
        return a;
    const QList<Commitment>& rows = m_commitments.value({*e, num});
    // Two commitments under one key cannot be a single id, so the answer is unknown.
    if (rows.size() > 1)
        return a;
    a.known = true;
    a.found = !rows.isEmpty();
    if (a.found)
        a.value = QString::number(rows.first().id);
    return a;
}

RunLookups::Answer RunLookups::detail(const QString& eser, qint64 num, const QString& creditor,
                                      qint64 atto) const
{
    Answer a;
    const auto e = integer(eser);
    const auto c = integer(creditor);
    // The creditor text must be an integer, and the key must have been gathered.
    if (!m_loaded || !e || !c || !m_details.contains({*e, num}))
        return a;
    QList<Detail> matching;
    // A detail matches only on equal creditor and a non-null act equal to atto.
    for (const Detail& d : m_details.value({*e, num}))
        if (d.creditor == *c && !d.attoNull && d.atto == atto)
            matching.append(d);
    // Several matching details make the choice the server's, so the answer is unknown.
    if (matching.size() > 1)
        return a;
    a.known = true;
    a.found = !matching.isEmpty();
    if (a.found) {
        // value is the commitment id and value2 the detail number, the pair the detail statement
        // yields.
        a.value = QString::number(matching.first().id);
        a.value2 = QString::number(matching.first().numero);
    }
    return a;
}

RunLookups::Answer RunLookups::maxDetail(const QString& eser, qint64 num) const
{
    Answer a;
    const auto e = integer(eser);
    if (!m_loaded || !e || !m_details.contains({*e, num}))
        return a;
    // A gathered key without details gives 0.
    qint64 max = 0;
    for (const Detail& d : m_details.value({*e, num}))
        max = qMax(max, d.numero);
    a.known = true;
    a.found = true;
    a.value = QString::number(max);
    return a;
}

void RunLookups::commitmentCreated(const QString& id, const QString& eser, qint64 num, qint64 atto,
                                   const QString& idCapitolo)
{
    const auto i = integer(id);
    const auto e = integer(eser);
    // An id or year that is not an integer leaves the cache as it is.
    if (!i || !e)
        return;
    m_maxId = qMax(m_maxId, *i);
    // A number past every number of its year: no other commitment and no detail has it.
    const bool fresh = *e == m_year && num > m_maxNumber;
    if (*e == m_year)
        m_maxNumber = qMax(m_maxNumber, num);
    const auto cap = integer(idCapitolo);
    m_chapterOf.insert(*i, cap.value_or(0));
    // An unknown chapter gives no creditor-chapter link for its details, so creditor() stops
    // answering.
    if (!cap)
        m_linksSure = false;
    const Key k{*e, num};
    Commitment c{*i, QString::number(atto), cap.value_or(0)};
    if (m_commitments.contains(k)) {
        // A second row under a gathered key makes id() unknown for that key from then on.
        m_commitments[k].append(c);
        m_keyOf.insert(*i, k);
    } else if (fresh) {
        m_commitments.insert(k, {c});
        m_details.insert(k, {});
        m_keyOf.insert(*i, k);
    }
}

void RunLookups::detailCreated(const QString& id, const QString& numDett, const QString& creditor,
                               qint64 atto)
{
    const auto i = integer(id);
    const auto n = integer(numDett);
    const auto c = integer(creditor);
    // An unreadable id, number or creditor cannot be placed, so every detail answer and every
    // creditor answer becomes unknown.
    if (!i || !n || !c) {
        m_linksSure = false;
        m_details.clear(); // where it went cannot be told: every later answer comes from the server
        return;
    }
    // A commitment created but untracked has no m_keyOf entry and falls to the clearing branch
    // below. If the details were cleared earlier, contains fails and nothing is appended.
    if (m_keyOf.contains(*i)) {
        const Key k = m_keyOf.value(*i);
        if (m_details.contains(k))
            m_details[k].append({*i, *n, *c, atto, false});
    } else {
        // A commitment this run knows nothing of may share a key gathered here.
        m_details.clear();
    }
    // The new detail links its creditor to the commitment's chapter, as the link query would now
    // find.
    if (m_chapterOf.contains(*i))
        m_links.insert({*c, m_chapterOf.value(*i)});
    else
        m_linksSure = false;
}

// ---------------------------------------------------------------- creditor query

RunLookups::Creditor RunLookups::creditor(DataSet& line, const QString& anno) const
{
    Creditor out;
    const qint64 cred = lineInteger(line, "IdCredDeb");
    // Unknown when not loaded, when links are unsure, when the creditor was not gathered from a
    // line with a positive amount, or when anno is not an integer.
    if (!m_loaded || !m_linksSure || !m_creditors.contains(cred) || !integer(anno))
        return out;
    const QList<QHash<QString, QString>> rows = m_payments.value(cred);
    // Two default methods: which row comes first is the server's choice (a collection run reads
    // only the appropriation, the same on every row).
    if (rows.size() > 1 && !m_entrate)
        return out;
    const qint64 ueb = lineInteger(line, "Intervento");
    const qint64 cap = lineInteger(line, "Cap");
    const qint64 art = lineInteger(line, "Art");
    // Without an IdCap field, or with a value of 0 or less, any chapter id matches.
    const Field* idCapField = line.findField(QStringLiteral("IdCap"));
    const qint64 idCap = idCapField ? idCapField->asString().trimmed().toLongLong() : 0;
    // Collection runs always compare with "N"; payment runs use the line's own flag when it is not
    // empty.
    QString flCop = QStringLiteral("N");
    if (!m_entrate) {
        const QString own = line.fieldByName(QStringLiteral("FlCop")).asString();
        if (!own.isEmpty())
            flCop = own;
    }
    QSet<QString> values;
    const Chapter* first = nullptr;
    // The appropriations of every chapter matching the triple, the flag, the chapter id (when
    // given) and the creditor link are collected, with a null one written as "NULL".
    for (const Chapter& c : m_chapters) {
        if (c.ueb != ueb || c.cap != cap || c.art != art || c.flCop != flCop)
            continue;
        if (idCap > 0 && c.id != idCap)
            continue;
        if (!m_links.contains({cred, c.id}))
            continue;
        values.insert(c.valueNull ? QStringLiteral("NULL") : c.value);
        // first ends on the last matching chapter; with a single distinct value any of them gives
        // the same amount.
        first = &c;
    }
    // More than one value: the server refuses the query; let it say so.
    if (values.size() > 1)
        return out;
    // No matching chapter is still known, with a zero appropriation.
    out.known = true;
    out.found = !rows.isEmpty();
    if (out.found) {
        // found requires a default payment method; with several methods only a collection run gets
        // here, and it takes the first.
        out.fields = rows.first();
        out.stanzini = first && !first->valueNull ? first->amount : Currency();
    }
    return out;
}

std::optional<QString> RunLookups::cofog(const QString& code) const
{
    // nullopt for a code not asked, or after the query was skipped; an asked code without a row
    // gives an empty string.
    if (!m_loaded || !m_cofogAsked.contains(code))
        return std::nullopt;
    return m_cofog.value(code);
}
