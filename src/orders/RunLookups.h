#pragma once
// What a run reads from the accounting schema, gathered before its loop in a few selects instead
// of one select per line: the commitments (or assessments) of the group's lines with their
// details, the counters of new commitments and details, the creditors' default payment methods,
// the chapters of the lines with the creditors' links to them, and the COFOG codes.
//
// The answers are the ones the run's own selects would give inside the same transaction: every
// row the run writes into these tables is added here as it is queued (commitmentCreated,
// detailCreated). Where the gathered rows cannot say for certain what a select would return
// (several rows whose order the server decides, a key that was not gathered, a value that would
// make the select fail), the answer is "unknown" and the run sends its own select.
//
// The table names follow the kind: cfimpegni / cfdettimpegni for payment runs, cfaccertamenti /
// cfdettaccertamenti for collection runs. Raises EOraError when a gathering select fails.

#include "db/Currency.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class DataSet;
class Session;

class RunLookups
{
public:
    explicit RunLookups(bool entrate);

    // The gathering selects, for the lines of `lines` (the run's qReport, read from first to
    // last and left at its end) in the working year `anno` under the generation act `idAtto`.
    void load(Session& session, DataSet& lines, const QString& anno);
    bool loaded() const { return m_loaded; }

    // An answer: known false means the run must ask the server.
    struct Answer {
        bool known = false;
        bool found = false;
        QString value;  // first column of the first row
        QString value2; // second column
    };

    // "SELECT DISTINCT idatto FROM <commitments> WHERE eser = e AND num = n".
    Answer act(const QString& eser, qint64 num) const;
    // "SELECT id FROM <commitments> WHERE eser = e AND num = n".
    Answer id(const QString& eser, qint64 num) const;
    // "SELECT NVL(MAX(id), 0) + 1 FROM <commitments>" and, within the working year, the number.
    qint64 nextId() const { return m_maxId + 1; }
    qint64 nextNumber() const { return m_maxNumber + 1; }
    // The creditor's detail under the act: id of the commitment and detail number.
    Answer detail(const QString& eser, qint64 num, const QString& creditor, qint64 atto) const;
    // "SELECT NVL(MAX(numdett), 0) ..." of the commitment's details.
    Answer maxDetail(const QString& eser, qint64 num) const;

    // The creditor query of the current line (qCredDeb / qCredDebE): its first row's fields by
    // name (IDTIPOPAG, CODABI, ..., STANZINI as Currency in `stanzini`); found false when the
    // query has no row.
    struct Creditor {
        bool known = false;
        bool found = false;
        QHash<QString, QString> fields;
        Currency stanzini;
    };
    Creditor creditor(DataSet& line, const QString& anno) const;

    // "SELECT MIN(idcofog) FROM cfcofogmispro WHERE codmispro = code": empty when none.
    std::optional<QString> cofog(const QString& code) const;

    // Rows the run writes.
    void commitmentCreated(const QString& id, const QString& eser, qint64 num, qint64 atto,
                           const QString& idCapitolo);
    void detailCreated(const QString& id, const QString& numDett, const QString& creditor,
                       qint64 atto);

private:
    struct Commitment {
        qint64 id = 0;
        QString atto; // "NULL" when empty
        qint64 capitolo = 0;
    };
    struct Detail {
        qint64 id = 0;
        qint64 numero = 0;
        qint64 creditor = 0;
        qint64 atto = 0;
        bool attoNull = false;
    };
    struct Chapter {
        qint64 id = 0;
        qint64 ueb = 0, cap = 0, art = 0;
        QString flCop;
        bool valueNull = false;
        QString value; // the appropriation's exact text, to tell values apart
        Currency amount;
    };
    using Key = QPair<qint64, qint64>;

    bool m_entrate;
    bool m_loaded = false;
    qint64 m_year = 0;
    QHash<Key, QList<Commitment>> m_commitments; // every key gathered, found or not
    QHash<qint64, Key> m_keyOf;                  // commitment id -> its key
    QHash<qint64, qint64> m_chapterOf;           // commitment id -> its chapter
    QHash<Key, QList<Detail>> m_details;         // for the keys gathered
    qint64 m_maxId = 0;
    qint64 m_maxNumber = 0;
    QHash<qint64, QList<QHash<QString, QString>>> m_payments; // creditor -> distinct rows
    QSet<qint64> m_creditors;                                 // creditors gathered
    QList<Chapter> m_chapters;
    QSet<Key> m_links;       // (creditor, chapter) with a detail
    bool m_linksSure = true; // false once a detail was written under an unknown commitment
    QHash<QString, QString> m_cofog;
    QSet<QString> m_cofogAsked;
};
