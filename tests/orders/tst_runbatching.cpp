// Runs with the session's batching on (writes travel together, reads gathered before the loop)
// against the same runs with one statement per round trip: a 200-line payment run and a
// 200-line collection run, with and without Multiplo, must leave every accounting table and
// every line of the year file the same, row by row; a run that fails half-way must fail with the
// same message, naming the refused statement, and leave both databases as they were.

#include "OrdersFixture.h"
#include "ScriptedDialogs.h"
#include "db/Session.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"

using namespace OrdersFixture;

namespace
{

// Line i of a 200-line expense group: commitments that exist (2024 n.5 with creditor 12's
// detail, 2023 n.9), one that does not (2024 n.77) and none at all; creditors by bank transfer,
// in cash and with two default methods; zero and negative amounts; withholdings, F24 and the
// optional codes on some lines; a mission code with and without COFOG.
QVariantMap paymentLine(int i)
{
    static const int creditors[] = {12, 112, 13, 12, 112};
    const int kind = i % 4;
    QVariantMap m{{"IdCredDeb", creditors[i % 5]},
                  {"RagSoc", QStringLiteral("CREDITORE %1").arg(creditors[i % 5])},
                  {"Importo", QStringLiteral("%1,%2").arg(10 + i % 37).arg(i % 100)},
                  {"Siope", 1312},
                  {"Descrizione", QStringLiteral("Riga %1 'x'").arg(i)},
                  {"IDDESPFIN", i % 6 ? "U1030205004" : ""},
                  {"UEB118", i % 7 ? "0102103" : "9901103"}};
    if (kind == 0)
        m.insert({{"ImpAcc", 5}, {"AnnoImp", 2024}, {"IdCap", 101}});
    else if (kind == 1)
        m.insert({{"ImpAcc", 9}, {"AnnoImp", 2023}, {"IdCap", 101}});
    else if (kind == 2)
        m.insert({{"ImpAcc", 77}, {"AnnoImp", 2024}, {"IdCap", 102}});
    else
        m.insert({{"AnnoImp", 2024}, {"IdCap", 101}});
    if (kind == 2)
        m.insert({{"Cap", 1320}, {"Art", 1}, {"Intervento", "1010204"}});
    else
        m.insert({{"Cap", 1310}, {"Art", 1}, {"Intervento", "1010203"}});
    if (i % 3 == 0)
        m.insert({{"Ritenute", "2,5"}, {"TipoRit", 1}});
    if (i % 11 == 0)
        m.insert("Importo", i % 22 ? "0" : "-5");
    if (i % 8 == 0)
        m.insert({{"F24", 1}, {"BOLLO", " E "}, {"CODSPESE", "ESE"}, {"CODTIPOIMP", "COMP"}});
    if (i % 9 == 0)
        m.insert("CODCONTOTESOR", "LIBERI");
    if (i % 10 == 0)
        m.insert("FlCop", "N");
    return m;
}

// Line i of a 200-line revenue group: the existing assessment 2024 n.3 (debtor 20's detail), a
// new one with a number (n.88) and none at all; three debtors; collection type on some lines.
QVariantMap collectionLine(int i)
{
    const int debtor = 20 + i % 3;
    const int kind = i % 3;
    QVariantMap m{{"IdCredDeb", debtor},
                  {"RagSoc", QStringLiteral("DEBITORE %1").arg(debtor)},
                  {"Importo", QStringLiteral("%1,%2").arg(5 + i % 23).arg(i % 100)},
                  {"Siope", 3202},
                  {"IdCap", 104},
                  {"Cap", 600},
                  {"Art", 1},
                  {"Intervento", "3020010"},
                  {"AnnoImp", 2024},
                  {"Descrizione", QStringLiteral("Fitto %1").arg(i)},
                  {"IDDESPFIN", "E3010301002"}};
    if (kind == 0)
        m.insert("ImpAcc", 3);
    else if (kind == 1)
        m.insert("ImpAcc", 88);
    if (i % 4 == 0)
        m.insert("IDTIPORISC", 2);
    if (i % 13 == 0)
        m.insert("Importo", "0");
    if (i % 5 == 0)
        m.insert({{"Ritenute", "1"}, {"BOLLO", "N"}, {"CODSPESE", "ESE"}});
    return m;
}

// Everything a run may leave behind: every written table, row by row, and the lines' ManRev and
// the group's date in the year file.
QStringList snapshot(const Workspace& w)
{
    QStringList out;
    for (const QString& t : writtenTables())
        out << t + ": " +
                   w.serverValue(
                       "SELECT coalesce(string_agg(r::text, E'\\n' ORDER BY r::text), '') "
                       "FROM " +
                       t + " r");
    out << "ManRev: " + manRev(w, 1) << "Data: " + groupDate(w, 1);
    return out;
}

// A workspace on the orders fixture with the year 2024 open.
void prepare(Workspace& w)
{
    w.useServer("tpl_empty", {"orders"});
    w.setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    w.openYear("2024");
}

} // namespace

class TestRunBatching : public QObject
{
    Q_OBJECT
    struct Outcome {
        QStringList rows;
        QStringList texts; // the messages shown
        int roundTrips = 0;
    };

    Outcome run(bool revenue, bool multiplo, int failAt, bool constraint, bool batching)
    {
        Outcome o;
        Workspace w;
        prepare(w);
        w.dm().acCorval.setBatching(batching);
        w.group(1, "GRUPPO", revenue ? "E" : "U", "MARZO 2024", multiplo);
        for (int i = 1; i <= 200; ++i) {
            QVariantMap l = revenue ? collectionLine(i) : paymentLine(i);
            // A creditor without a default payment method, or a collection line without SIOPE:
            // refused by the server half-way through the run.
            // Or a stamp duty the table's check refuses.
            if (i == failAt && constraint)
                l.insert("BOLLO", "Z");
            else if (i == failAt && revenue)
                l.remove("Siope");
            else if (i == failAt)
                l.insert("IdCredDeb", 41);
            w.line(1, i, l);
        }
        w.select(1);
        w.main().DataScadenza = "30/04/2024";
        w.dm().acCorval.setObserver([&o](const QString&) { ++o.roundTrips; });
        {
            ScriptedDialogs d;
            if (failAt)
                d.expectShowMessage(Contains("Si è verificato un errore EOraError: "));
            else
                d.expectMessage(Contains("Elaborazione terminata."), DialogResult::Yes);
            DataSet qTemp("qTemp", &w.dm().acCorval);
            if (revenue)
                GeneraReversali(w.main(), w.dm(), qTemp);
            else
                GeneraMandati(w.main(), w.dm(), qTemp);
            [&] { VERIFY_DIALOGS(d); }();
            o.texts = d.texts();
        }
        w.dm().acCorval.setObserver({});
        o.rows = snapshot(w);
        return o;
    }

private slots:
    void sameRowsEitherWay_data()
    {
        QTest::addColumn<bool>("revenue");
        QTest::addColumn<bool>("multiplo");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("constraint");
        QTest::newRow("payments") << false << false << 0 << false;
        QTest::newRow("payments, Multiplo") << false << true << 0 << false;
        QTest::newRow("collections") << true << false << 0 << false;
        QTest::newRow("collections, Multiplo") << true << true << 0 << false;
        QTest::newRow("payments, Multiplo, unreadable at line 150")
            << false << true << 150 << false;
        QTest::newRow("payments, refused by a check at line 78") << false << false << 78 << true;
        QTest::newRow("collections, unreadable at line 120") << true << false << 120 << false;
        QTest::newRow("collections, refused by a check at line 31") << true << false << 31 << true;
    }
    void sameRowsEitherWay()
    {
        QFETCH(bool, revenue);
        QFETCH(bool, multiplo);
        QFETCH(int, failAt);
        QFETCH(bool, constraint);
        const Outcome one = run(revenue, multiplo, failAt, constraint, false);
        const Outcome batched = run(revenue, multiplo, failAt, constraint, true);
        QCOMPARE(batched.rows.size(), one.rows.size());
        for (qsizetype i = 0; i < one.rows.size(); ++i)
            QCOMPARE(batched.rows[i], one.rows[i]);
        QCOMPARE(batched.texts, one.texts);
        if (failAt) {
            // The message names the statement refused; nothing stays on either side.
            QVERIFY2(one.texts.first().contains("Istruzione non eseguita: INSERT INTO "),
                     qPrintable(one.texts.first()));
            Workspace w;
            prepare(w);
            const QStringList untouched = snapshot(w);
            for (qsizetype i = 0; i < untouched.size() - 2; ++i)
                QCOMPARE(batched.rows[i], untouched[i]);
        } else {
            // Both runs wrote their orders (an empty table on both sides would compare equal).
            const QString details = revenue ? "cfdettreversali: " : "cfdettmandati: ";
            const QString rows = one.rows.filter(details).value(0).mid(details.size());
            QVERIFY(rows.count(u'\n') > 100);
        }
        // Far fewer round trips: the whole point.
        QVERIFY2(batched.roundTrips * 5 < one.roundTrips,
                 qPrintable(
                     QStringLiteral("%1 against %2").arg(batched.roundTrips).arg(one.roundTrips)));
    }
};

QTEST_GUILESS_MAIN(TestRunBatching)
#include "tst_runbatching.moc"
