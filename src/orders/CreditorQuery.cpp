/*
 * Builds the two creditor queries and binds their parameters. sqlLines builds each SQL text once,
 * in function statics. create makes a read-only DataSet whose beforeOpen calls qCredDebBeforeOpen
 * with the line set and the year, so every open binds again from the line's current row. Only the
 * line set's address is captured, so it must outlive the query.
 */
#include "orders/CreditorQuery.h"

#include "db/DataSet.h"

namespace
{
// The two texts differ only in the join chain of the inner select and in the table whose idcreddeb
// it filters on.
QStringList buildLines(bool entrate)
{
    QStringList l{QStringLiteral("SELECT DISTINCT"),
                  QStringLiteral("  IdTipoPag,"),
                  QStringLiteral("  cfanagrcredtipipag.idragenzia,"),
                  QStringLiteral("  codabi,"),
                  QStringLiteral("  codcab,"),
                  QStringLiteral("  checkdigit,"),
                  QStringLiteral("  cin,"),
                  QStringLiteral("  ccbanc,"),
                  QStringLiteral("  bban,"),
                  QStringLiteral("  codiban,"),
                  QStringLiteral("  NVL((SELECT DISTINCT cfcapitolipeg.STANZINI + "
                                 "cfcapitolipeg.varaum - cfcapitolipeg.vardim FROM cfcapitolipeg")};
    if (entrate) {
        l << QStringLiteral(
                 "   JOIN cfaccertamenti ON cfcapitolipeg.idcapitolo = cfaccertamenti.idcapitolo")
          << QStringLiteral(
                 "   JOIN cfdettaccertamenti ON cfaccertamenti.idacc = cfdettaccertamenti.idacc");
    } else {
        l << QStringLiteral("   JOIN cfimpegni ON cfcapitolipeg.idcapitolo = cfimpegni.idcapitolo")
          << QStringLiteral("   JOIN cfdettimpegni ON cfimpegni.idimp = cfdettimpegni.idimp");
    }
    // Positions 0 to 6 follow the first appearance of each name: Anno, idcreddeb, ueb, cap, art,
    // IdCap, FlCop. Like idcreddeb, the repeated :IdCap counts once.
    l << QStringLiteral("   WHERE cfcapitolipeg.eser = :Anno AND")
      << (entrate ? QStringLiteral("   cfdettaccertamenti.idcreddeb = :idcreddeb AND")
                  : QStringLiteral("   cfdettimpegni.idcreddeb = :idcreddeb AND"))
      << QStringLiteral("   cfcapitolipeg.ueb = :ueb AND")
      << QStringLiteral("   cfcapitolipeg.cap = :cap AND")
      << QStringLiteral("   cfcapitolipeg.art = :art AND")
      // Chapters of the same numbers under another responsibility centre would give the inner
      // select more than one row, which the server refuses mid-run: the line's own chapter
      // (IdCap) decides. A line without IdCap is looked up by its numbers alone.
      << QStringLiteral("   (:IdCap IS NULL OR cfcapitolipeg.idcapitolo = :IdCap) AND")
      << QStringLiteral("   cfcapitolipeg.FLCOPFPLUR = :FlCop), 0) AS STANZINI")
      << QStringLiteral("FROM") << QStringLiteral("  cfanagrcredtipipag")
      << QStringLiteral(
             "LEFT JOIN cpagenzia ON cfanagrcredtipipag.idragenzia = cpagenzia.idragenzia")
      << QStringLiteral("LEFT JOIN cpbanca ON cpagenzia.idrbanca = cpbanca.idrbanca")
      << QStringLiteral("WHERE") << QStringLiteral("  idcreddeb = :idcreddeb")
      << QStringLiteral("AND fldefault = 'S'");
    return l;
}

// An integer parameter from a line's field: its value, 0 when empty or not a number.
qint64 integer(DataSet& line, const char* name)
{
    // toLongLong returns 0 on failure, so " 42 " gives 42, while "" or "abc" gives 0.
    return line.fieldByName(QString::fromLatin1(name)).asString().trimmed().toLongLong();
}
} // namespace

const QStringList& CreditorQuery::sqlLines(bool entrate)
{
    // Function statics are built on first use, and the C++ language guarantees that initialisation
    // runs only once.
    static const QStringList uscite = buildLines(false);
    static const QStringList entrateLines = buildLines(true);
    return entrate ? entrateLines : uscite;
}

void CreditorQuery::qCredDebBeforeOpen(DataSet& query, DataSet& line, const QString& anno)
{
    query.setParam(0, anno);
    query.setParam(1, integer(line, "IdCredDeb"));
    // The line's Intervento is bound to :ueb.
    query.setParam(2, integer(line, "Intervento"));
    query.setParam(3, integer(line, "Cap"));
    query.setParam(4, integer(line, "Art"));
    // findField lets a line set without an IdCap column through. A missing, zero or negative IdCap
    // binds null, which makes the IS NULL branch true, so the chapter is matched by its numbers
    // alone.
    const Field* idCap = line.findField(QStringLiteral("IdCap"));
    const qint64 cap = idCap ? idCap->asString().trimmed().toLongLong() : 0;
    query.setParam(5, cap > 0 ? QVariant(cap) : QVariant());
    QString flCop = QStringLiteral("N");
    // Only qCredDeb takes the line's own FlCop, and only when it is not empty; qCredDebE keeps
    // "N".
    if (query.name() == QLatin1String("qCredDeb")) {
        const QString own = line.fieldByName(QStringLiteral("FlCop")).asString();
        if (!own.isEmpty())
            flCop = own;
    }
    query.setParam(6, flCop);
}

std::unique_ptr<DataSet> CreditorQuery::create(Connection* connection, bool entrate, DataSet& line,
                                               const QString& anno)
{
    auto q = std::make_unique<DataSet>(
        entrate ? QStringLiteral("qCredDebE") : QStringLiteral("qCredDeb"), connection);
    q->setSql(sqlLines(entrate));
    q->setReadOnly(true);
    DataSet* l = &line;
    // The year is captured by copy and the line set by pointer.
    q->beforeOpen = [l, anno](DataSet& ds) { qCredDebBeforeOpen(ds, *l, anno); };
    return q;
}
