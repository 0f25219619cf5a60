/*
 * Runs the refresh described by the step table. Elabora asks for confirmation and a description,
 * then wraps run() in the busy hook. run() opens one transaction guarded by CommitOnExit and calls
 * runStep for each step in table order, passing along a counter of lines saved since the last
 * commit. runStep indexes the personnel rows by key, writes each local line's amounts, commits
 * every batchSize lines and at the end of the step, and returns counts that closingMessage turns
 * into text. After a successful commit, commitBatch opens the next transaction straight away.
 */
#include "payroll/PelmarUpdate.h"

#include "db/Clock.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "payroll/PelmarStatements.h"

#include <QHash>

namespace
{

using namespace PelmarStatements;

// These local columns are looked up by name outside the step's written list: every line's Importo
// is cleared and tested, and Ritenute is cleared only in step 4.
const QString kImporto = QStringLiteral("Importo");
const QString kRitenute = QStringLiteral("Ritenute");

// A key value in one comparable form: numbers in decimal without the zeros of a scale ("501.00"
// from the server is 501), texts exactly as they are (case counts).
QString keyPart(const QVariant& v, bool number)
{
    // A null value gives the empty string, so a null key part compares equal to an empty text.
    if (v.isNull())
        return QString();
    QString s = v.toString();
    // Only values containing a point are trimmed: "501.00" becomes "501" and "501.50" becomes
    // "501.5". Without the check, "500" would lose its zeros.
    if (number && s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

bool isNumber(const Field& f)
{
    // Only Short and Long local fields count as numbers. The local field decides the trimming for
    // both sides, so a personnel "501.00" matches a local Long 501.
    return f.type() == FieldType::Short || f.type() == FieldType::Long;
}

QVariant amount(const QVariant& v)
{
    // A value that Currency::fromVariant cannot convert gives a null QVariant.
    const std::optional<Currency> c = Currency::fromVariant(v);
    return c ? QVariant::fromValue(*c) : QVariant();
}

// Whatever stops the run commits what was saved before it (the lines saved so far keep their
// values, as when every line was committed on its own); the error then goes on.
class CommitOnExit
{
public:
    // Opens the transaction that commitBatch then keeps renewing for the rest of the run.
    explicit CommitOnExit(LocalConnection& c) : m_c(c) { m_c.beginTransaction(); }
    ~CommitOnExit()
    {
        // When a failed commit in commitBatch left no transaction open, there is nothing left to
        // end.
        if (!m_c.inTransaction())
            return;
        // A commit that fails during unwinding is rolled back, and errors from both are swallowed,
        // because a destructor must not throw while another exception is in flight.
        try {
            m_c.commit();
        } catch (...) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    CommitOnExit(const CommitOnExit&) = delete;
    CommitOnExit& operator=(const CommitOnExit&) = delete;

private:
    LocalConnection& m_c;
};

} // namespace

// Each entry fills Step in declaration order: name, category, side, personnel query, group
// condition, description WHERE, columns, key tests, local keys, personnel keys, written pairs,
// oneTotal. The local and personnel keys pair up by position. 8E and 9E have no keys and take one
// total.
const QList<PelmarUpdate::Step>& PelmarUpdate::steps()
{
    const QString spesa = QStringLiteral("spesa");
    const QString entrata = QStringLiteral("entrata");
    static const QList<Step> s{
        {"1",
         "1 - Contributi Ente",
         {},
         &mCente,
         "PelCod = 1",
         "WHERE PelCod = 1",
         {"Importo", "IdrCdc", "IdrContrib"},
         {"Dettagli.IdrCdc IS NOT NULL", "Dettagli.IdrContrib IS NOT NULL"},
         {"IdrCdc", "IdrContrib"},
         {"IDRCDC", "IDRCONTRIB"},
         {{"Importo", "IMPORTO"}},
         false},
        {"2",
         "2 - Cessioni",
         {},
         &mCessioni,
         "PelCod = 2",
         "WHERE PelCod = 2",
         {"Importo", "CodVoce"},
         {"Dettagli.CodVoce IS NOT NULL"},
         {"CodVoce"},
         {"CODVOCE"},
         {{"Importo", "IMPORTO"}},
         false},
        {"3U",
         "3 - Irpef",
         spesa,
         &mIrpefU,
         "PelCod = 3 AND Gruppi.Tipo = 'U'",
         "WHERE PelCod = 3 AND Tipo = 'U'",
         {"CodIrpef", "Importo"},
         {"Dettagli.CodIrpef <> ''"},
         {"CodIrpef"},
         {"CODTIPOTASS"},
         {{"Importo", "IMPORTO"}},
         false},
        {"3E",
         "3 - Irpef",
         entrata,
         &mIrpefE,
         "PelCod = 3 AND Gruppi.Tipo = 'E'",
         "WHERE PelCod = 3 AND Tipo = 'E'",
         {"CodIrpef", "Importo"},
         {"Dettagli.CodIrpef <> ''"},
         {"CodIrpef"},
         {"CODTIPOTASS"},
         {{"Importo", "IMPORTO"}},
         false},
        {"4",
         "4 - Netto",
         {},
         &mNetto,
         "PelCod = 4",
         "WHERE PelCod = 4",
         {"IdCredDeb", "Importo", "Ritenute"},
         {"Dettagli.IdCredDeb IS NOT NULL"},
         {"IdCredDeb"},
         {"CODMATRICOLA"},
         {{"Importo", "IMPCOMPETENZE"}, {"Ritenute", "IMPRITENUTE"}},
         false},
        {"5",
         "5 - Trattenute sociali",
         {},
         &mTrSoc,
         "PelCod = 5",
         "WHERE PelCod = 5",
         {"IdrContrib", "Importo"},
         {"Dettagli.IdrContrib IS NOT NULL"},
         {"IdrContrib"},
         {"IDRCONTRIB"},
         {{"Importo", "IMPORTO"}},
         false},
        {"6",
         "6 - 730",
         {},
         &m730,
         "PelCod = 6",
         "WHERE PelCod = 6",
         {"IdCredDeb", "CodVoce", "Importo", "Ritenute"},
         {"Dettagli.IdCredDeb IS NOT NULL", "Dettagli.CodVoce IS NOT NULL"},
         {"IdCredDeb", "CodVoce"},
         {"CODMATRICOLA", "CODVOCE"},
         {{"Importo", "IMPVOX"}},
         false},
        {"7",
         "7 - Bonus DL/64",
         {},
         &mBDorlan,
         "PelCod = 7",
         "WHERE PelCod = 7",
         {"IdCredDeb", "Importo", "Ritenute"},
         {"Dettagli.IdCredDeb IS NOT NULL"},
         {"IdCredDeb"},
         {"CODMATRICOLA"},
         {{"Importo", "IMPVOX"}},
         false},
        {"8U",
         "8 - Conguagli Irpef",
         spesa,
         &mIrpefUcong,
         "PelCod = 8 AND Gruppi.Tipo = 'U'",
         "WHERE PelCod = 8 AND Tipo = 'U'",
         {"IdCredDeb", "Importo"},
         {"Dettagli.IdCredDeb IS NOT NULL"},
         {"IdCredDeb"},
         {"CODMATRICOLA"},
         {{"Importo", "Importo"}},
         false},
        {"8E",
         "8 - Conguagli Irpef",
         entrata,
         &mIrpefEcong,
         "PelCod = 8 AND Gruppi.Tipo = 'E'",
         "WHERE PelCod = 8 AND Tipo = 'E'",
         {"CodIrpef", "Importo"},
         {"Dettagli.CodIrpef <> ''"},
         {},
         {},
         {{"Importo", "IMPORTO"}},
         true},
        {"9E",
         "9 - Trattenute Bonus DL/64",
         entrata,
         &mBonusRec,
         "PelCod = 9 AND Gruppi.Tipo = 'E'",
         "WHERE PelCod = 9 AND Tipo = 'E'",
         {"Importo"},
         {},
         {},
         {},
         {{"Importo", "IMPORTO"}},
         true},
    };
    return s;
}

PelmarUpdate::PelmarUpdate(LocalConnection& acAccess, Session& acPel)
    : m_local(acAccess), m_personnel(acPel)
{
}

// Text that is not an integer, such as "abc" or "", throws before any question or write.
int PelmarUpdate::parseProgressive(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' non è un valore intero valido").arg(text));
    return n;
}

// Progressive 30 gives "MESE DI MARZO" followed by today's year. 35, 5 and 130 give an empty text.
// rightJustified pads a year to four digits.
QString PelmarUpdate::proposedDescription(int progr, const QDate& today)
{
    static const char* const mesi[] = {"GENNAIO",   "FEBBRAIO", "MARZO",    "APRILE",
                                       "MAGGIO",    "GIUGNO",   "LUGLIO",   "AGOSTO",
                                       "SETTEMBRE", "OTTOBRE",  "NOVEMBRE", "DICEMBRE"};
    if (progr < 10 || progr > 120 || progr % 10 != 0)
        return QString();
    return QStringLiteral("MESE DI ") + QLatin1String(mesi[progr / 10 - 1]) + u' ' +
           QString::number(today.year()).rightJustified(4, u'0');
}

void PelmarUpdate::Elabora(const QString& anno, const QString& progressivo)
{
    if (dialogs().messageDlg(QStringLiteral("Si stanno per aggiornare i gruppi in base ai dati "
                                            "presenti in Pelmar. L'operazione è irreversibile, "
                                            "continuo?"),
                             MsgType::Warning,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        return;
    const int progr = parseProgressive(progressivo);
    QString description = proposedDescription(progr, Clock::today());
    // inputQuery edits `description` in place. Accepted text is upper-cased; a cancel empties it,
    // so no group description is written.
    if (dialogs().inputQuery(QStringLiteral("DESCRIZIONE AGGIUNTIVA"),
                             QStringLiteral("Nuova descrizione:"), description))
        description = description.toUpper();
    else
        description.clear();
    // A description the column cannot hold is refused before anything is written.
    if (!description.isEmpty())
        m_local.checkValue(QStringLiteral("Gruppi"), QStringLiteral("Descrizione"), description);
    QList<StepCount> counts;
    {
        // Guard that calls attesa(false) whether run returns or throws, so the wait state ends
        // before the closing message or before the error leaves Elabora. An empty hook is skipped.
        struct Busy {
            const std::function<void(bool)>& f;
            explicit Busy(const std::function<void(bool)>& hook) : f(hook)
            {
                if (f)
                    f(true);
            }
            ~Busy()
            {
                if (f)
                    f(false);
            }
        } busy(attesa);
        counts = run(anno, progr, description);
    }
    // Reached only when run returned normally.
    dialogs().messageDlg(closingMessage(counts), MsgType::Information, DialogButton::OK);
}

// If a step throws, the counts gathered so far are lost, and the destructor of batch commits what
// was posted.
QList<PelmarUpdate::StepCount> PelmarUpdate::run(const QString& anno, int progr,
                                                 const QString& description)
{
    QList<StepCount> counts;
    CommitOnExit batch(m_local);
    int sinceCommit = 0;
    for (const Step& step : steps())
        counts << runStep(step, anno, progr, description, sinceCommit);
    return counts;
}

void PelmarUpdate::commitBatch()
{
    m_local.commit();
    m_local.beginTransaction();
}

PelmarUpdate::StepCount PelmarUpdate::runStep(const Step& step, const QString& anno, int progr,
                                              const QString& description, int& sinceCommit)
{
    // The side is appended only for the split categories: "3 - Irpef (spesa)", but plain "4 -
    // Netto".
    StepCount count{step.name,
                    step.side.isEmpty() ? step.category
                                        : step.category + QStringLiteral(" (") + step.side + u')',
                    0, 0};

    DataSet q(QStringLiteral("qStep") + step.name, &m_local);
    q.setSql(localQuery(step.columns, step.groupCondition, step.keyTests));
    // The update key is IdGruppo and Progr, the two columns localQuery always selects first, so
    // post can locate each line.
    q.setUpdateTable(QStringLiteral("Dettagli"),
                     {QStringLiteral("IdGruppo"), QStringLiteral("Progr")});
    q.open();

    DataSet qPelmar(QStringLiteral("qPelmar"), &m_personnel);
    // The filled text is split at newlines into the statement's lines.
    qPelmar.setSql(withPlaceholders(step.personnelText(), anno, progr).split(u'\n'));
    qPelmar.open();

    // Personnel columns read, and the first row of every key (the first match in the query's
    // order is the one a search from the top finds).
    QList<int> keyCols;
    for (const QString& k : step.personnelKeys)
        keyCols << qPelmar.fieldByName(k).index();
    QList<QPair<Field*, int>> writes;
    for (const auto& w : step.written)
        writes.append({&q.fieldByName(w.first), qPelmar.fieldByName(w.second).index()});
    QList<Field*> localKeys;
    QList<bool> numberKey;
    for (const QString& k : step.localKeys) {
        localKeys << &q.fieldByName(k);
        // The number flag comes from the local field and is applied to the personnel column at the
        // same position as well.
        numberKey << isNumber(*localKeys.last());
    }
    const int rows = qPelmar.recordCount();
    QHash<QString, int> firstRow;
    if (!step.oneTotal) {
        // Walked from the last row, so that the row kept for a key is its first.
        firstRow.reserve(rows);
        // insert overwrites, so walking backwards keeps the lowest row: rows 5 and 2 with the same
        // key store 5, then 2. Each key part ends in \x1f, so ("1","23") and ("12","3") give
        // different keys.
        for (int r = rows - 1; r >= 0; --r) {
            QString key;
            for (int i = 0; i < keyCols.size(); ++i)
                key += keyPart(qPelmar.rowValue(r, keyCols[i]), numberKey[i]) + u'\x1f';
            firstRow.insert(key, r);
        }
    }
    QVariant total;
    // Only the first row's first written column is read. Zero, a negative or a null amount leaves
    // total null, so every line ends with no amount.
    if (step.oneTotal && rows > 0) {
        const QVariant v = amount(qPelmar.rowValue(0, writes.first().second));
        if (!v.isNull() && v.value<Currency>() > Currency())
            total = v;
    }

    Field& importo = q.fieldByName(kImporto);
    Field* ritenute = step.name == QLatin1String("4") ? &q.fieldByName(kRitenute) : nullptr;
    const int lineCount = q.recordCount();
    for (q.first(); !q.eof(); q.next()) {
        // Every line is cleared before it is filled, so a line without a matching row ends empty
        // instead of keeping its old amount.
        q.edit();
        importo.clear();
        if (ritenute)
            ritenute->clear();
        if (step.oneTotal) {
            importo.setValue(total);
        } else {
            QString key;
            for (int i = 0; i < localKeys.size(); ++i) {
                const QVariant v = localKeys[i]->value();
                key += keyPart(v, numberKey[i]) + u'\x1f';
            }
            const auto it = firstRow.constFind(key);
            // A line with no matching key is still posted with its cleared amounts, and is counted
            // as empty.
            if (it != firstRow.cend())
                for (const auto& w : writes)
                    w.first->setValue(amount(qPelmar.rowValue(*it, w.second)));
        }
        // cancel drops the failed edit before the error goes on to run, where CommitOnExit commits
        // the earlier posts.
        try {
            q.post();
        } catch (...) {
            q.cancel();
            throw;
        }
        ++count.lines;
        // Only Importo decides the empty count, in step 4 as well.
        if (importo.isNull())
            ++count.empty;
        if (++sinceCommit >= batchSize) {
            commitBatch();
            sinceCommit = 0;
        }
        if (progress)
            progress(step, count.lines, lineCount);
    }

    // The description update runs in the same transaction as the step's lines and is committed by
    // the next line. 3U and 3E each update only their own groups.
    if (!description.isEmpty())
        m_local.execute(descriptionUpdate(description, step.where).join(u'\n'));
    // The commit at the end of the step resets the counter, so the next step starts a fresh batch.
    commitBatch();
    sinceCommit = 0;
    return count;
}

// An empty list gives only the first sentence. Counts {"2 - Cessioni", 1, 0} and {"4 - Netto", 12,
// 3} add a blank line, then "2 - Cessioni: 1 riga aggiornata" and "4 - Netto: 12 righe aggiornate,
// 3 rimaste senza importo". Zero lines reads "0 righe aggiornate".
QString PelmarUpdate::closingMessage(const QList<StepCount>& counts)
{
    QString text = QStringLiteral("Elaborazione terminata.");
    if (counts.isEmpty())
        return text;
    text += QStringLiteral("\n");
    for (const StepCount& c : counts) {
        text += u'\n' + c.label + QStringLiteral(": ") +
                (c.lines == 1 ? QStringLiteral("1 riga aggiornata")
                              : QStringLiteral("%1 righe aggiornate").arg(c.lines));
        if (c.empty > 0)
            text += c.empty == 1 ? QStringLiteral(", 1 rimasta senza importo")
                                 : QStringLiteral(", %1 rimaste senza importo").arg(c.empty);
    }
    return text;
}
