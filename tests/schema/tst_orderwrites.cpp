// The statements of the payment and collection runs write the accounting schema as the runs
// send them (heads, value conventions, dates through to_date, NULL for empty codes, empty quoted
// texts for missing bank data), and the writes that must fail at an authority fail here too.
// Every statement goes through Session::execute as the accounting user, and the rows are then
// checked as the superuser.

#include "SchemaTestSupport.h"
#include "db/Errors.h"
#include "orders/OrdersStatements.h"

#include <QtTest>
#include <functional>

using namespace SchemaTest;
namespace St = OrdersStatements;

namespace
{

// The runs' own statement heads.
const QString kLiq = St::settlementHead();
const QString kImp = St::commitmentHead();
const QString kDettImp = St::commitmentDetailHead();
const QString kDettLiq = St::settlementDetailHead();
const QString kMand = St::paymentOrderHead();
const QString kDettMand = St::paymentDetailHead();
const QString kRev = St::collectionOrderHead();
const QString kAcc = St::assessmentHead();
const QString kDettAcc = St::assessmentDetailHead();
const QString kDettRev = St::collectionDetailHead();

// Values as the runs write them: a quoted text; an optional code, or NULL when empty.
QString q(const QString& t)
{
    return St::quoted(t);
}
QString code(const QString& t)
{
    return St::code(t);
}
QString toDate(const QString& ddmmyyyy)
{
    return St::toDate(ddmmyyyy);
}
QString insert(const QString& head, const QStringList& values)
{
    return St::insert(head, values);
}
// Turns the int counters of the run bodies into the text values that insert takes. An int argument
// reaches this function through QVariant's implicit constructor.
QString n(const QVariant& v)
{
    return v.toString();
}

// A fixed run date, so the stored order date can be compared with 2024-03-15 00:00:00.
const QString kToday = QStringLiteral("15/03/2024");

// The generation act: found, or created with its type.
QString prepareAct(Session& s)
{
    // The act is looked up by its description, and the idatto of the first row found is returned.
    // A second call therefore gives the same id; the end of paymentRunsBody checks this.
    QSqlQuery found = s.execute(lines(St::generationAct(q("Retribuzione A"))));
    if (found.next())
        return found.value("idatto").toString();
    // The act type is inserted only when none is counted, so repeated calls never add a second
    // one.
    if (s.scalar(lines(St::actTypeCount())).toInt() == 0)
        s.execute(lines(St::actTypeInsert()));
    // The new id is the last act id plus one. On a fresh fixture this gives 3, which
    // paymentRunsBody asserts.
    const QString id = QString::number(s.scalar(lines(St::lastActId())).toInt() + 1);
    // The act's execution date is 01/01/2024, and paymentRunsBody reads it back as a timestamp.
    s.execute(lines(St::actInsert(id, q("01/01/2024"))));
    return id;
}

// Callers treat an empty list as "not found" and use value(0, fallback) to fall back to a default.
QStringList firstRow(Session& s, const QString& sql, const Params& params = {})
{
    QSqlQuery r = s.execute(sql, params);
    const Rows rows = readRows(r);
    return rows.isEmpty() ? QStringList() : rows.first();
}

Params credDebParams(int creditor, int ueb, int cap, int art, const QString& flCop)
{
    // The named parameters of qCredDeb. The year is fixed at 2024 for every lookup.
    return {{"Anno", "2024"}, {"idcreddeb", creditor}, {"ueb", ueb}, {"cap", cap},
            {"art", art},     {"FlCop", flCop}};
}

// qCredDeb's row as the statements write it: empty bank fields become empty quoted texts.
struct Payee {
    // Fields in the column order of qCredDeb's row; payee copies them from r[0] to r[9].
    QString idTipoPag, idRAgenzia, codAbi, codCab, checkDigit, cin, ccBanc, bban, codIban, stanzini;
};
Payee payee(Session& s, bool revenue, const Params& p)
{
    QStringList r = firstRow(s, qCredDeb(revenue), p);
    // When the creditor has no row, every bank field is empty and stanzini is 0. The statements
    // then write empty quoted texts and a zero allocation.
    if (r.isEmpty())
        return {"", "", "", "", "", "", "", "", "", "0"};
    // readRows gives the text NULL for a null column. Clearing it lets q() write '', which the
    // schema stores as null again.
    for (QString& v : r)
        if (v == "NULL")
            v.clear();
    return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9]};
}

// The run bodies commit before calling this. The queries passed here name their tables with the
// corval000000 schema.
QString superText(const QString& db, const QString& sql)
{
    return text(TestServer::superScalar(db, sql));
}

} // namespace

// Each run body builds and uses its own fresh database. The refusedWrites rows share one session,
// which the first row creates.
class TestOrderWrites : public QObject
{
    Q_OBJECT
    std::unique_ptr<Session> m_refusals;

    QString freshFixture()
    {
        // The database name is returned so that superText can read the committed rows as the
        // superuser.
        const QString db = TestServer::freshDatabase();
        TestServer::superExec(db, accountingFixture());
        return db;
    }

private slots:
    // Two payment runs: one order per line with a due date, withholdings and every optional
    // code; then a multi-line order on a new commitment with no due date and no codes.
    void paymentRuns()
    {
        // guarded turns a VelbranoError raised by any statement of the body into a test failure
        // that carries the server's message.
        guarded([this] { paymentRunsBody(); });
    }

    // A collection run: an order on an existing assessment, one on a new assessment, and a
    // second order for the same debtor whose assessment detail grows.
    void collectionRun()
    {
        guarded([this] { collectionRunBody(); });
    }

    // Writes that the authority's database refuses, each beside the same write done right:
    // the cause is the value, not the statement.
    void refusedWrites_data()
    {
        // Each row holds one statement and whether the server must refuse it. The passing rows are
        // the same writes with a valid value.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        const QString today = toDate(kToday);
        // Order 10 with number 10. Only the SIOPE code (the eighth value) and the due date (the
        // fifteenth value) change between rows.
        auto mand = [&](const QString& codgest, const QString& dtascad) {
            return insert(kMand,
                          {"10", "2024", "10", today, "1", q("Prova"), "0", codgest, "100", "0",
                           "0", "0", "0", "NULL", dtascad, "'N'", "NULL", "NULL", "NULL"});
        };
        // Detail 2 of order 1. The payment method is the tenth value, and every bank field is an
        // empty quoted text.
        auto dettMand = [&](const QString& idtipopag) {
            return insert(kDettMand, {"2",  "1",     "2",       "1",  today,  "1",  q("Prova"),
                                      "0",  "250.5", idtipopag, "''", "''",   "''", "''",
                                      "''", "''",    "''",      "''", "NULL", "''", "NULL"});
        };
        // A withholding of 100 on order 1, with the type chosen by the row.
        auto rit = [&](const QString& tipo) { return St::withholding("1", "1", tipo, "100"); };
        auto imp = [&](const QString& idcap) {
            return insert(kImp, {"210", "2024", "8", today, "1", q("Prova"), "0", idcap, "100"});
        };
        auto acc = [&](const QString& idcap) {
            return insert(kAcc, {"310", "2024", "8", today, "1", q("Prova"), "0", idcap, "100"});
        };
        // Commitment detail 1 of commitment 203. The creditor is the seventh value.
        auto dettImp = [&](const QString& creditor) {
            return insert(kDettImp,
                          {"203", "1", today, "1", q("Prova"), "0", creditor, "100", "''"});
        };
        auto row = [](const char* name, const QString& sql, bool refused) {
            QTest::newRow(name) << sql << refused;
        };

        row("order detail with a default method", dettMand("1"), false);
        // The empty text leaves the payment-method slot empty, as happens for a creditor with no
        // default method, and the server refuses it.
        row("order detail, creditor without default method", dettMand(""), true);
        row("order detail with method NULL", dettMand("NULL"), true);
        row("order with SIOPE", mand("1312", "NULL"), false);
        row("order without SIOPE", mand("", "NULL"), true);
        row("order with unknown SIOPE", mand("9999", "NULL"), true);
        row("order with due date", mand("1312", toDate("31/03/2024")), false);
        // toDate of an empty text gives null, so the order is accepted without a due date.
        row("order with empty due date", mand("1312", toDate("")), false);
        // DD/MM/YYYY also accepts one-digit days and months.
        row("order with single-digit day and month", mand("1312", toDate("1/3/2024")), false);
        row("due date 31 February", mand("1312", toDate("31/02/2024")), true);
        row("due date cut at the wrong places", mand("1312", toDate("1//3//2024")), true);
        row("due date month 13", mand("1312", toDate("15/13/2024")), true);
        row("due date not a date", mand("1312", toDate("abcdefgh")), true);
        // Number 1 of 2024 is already taken by a fixture order. paymentRunsBody finds that the
        // last 2024 number is 2.
        row("order number already used in the year",
            insert(kMand, {"10", "2024", "1", today, "1", q("Prova"), "0", "1312", "100", "0", "0",
                           "0", "0", "NULL", "NULL", "'N'", "NULL", "NULL", "NULL"}),
            true);
        row("withholding with type", rit("1"), false);
        row("withholding without type", rit(""), true);
        row("withholding of type 0", rit("0"), true);
        row("new commitment on a chapter", imp("101"), false);
        row("new commitment without chapter", imp(""), true);
        row("new commitment on chapter 0", imp("0"), true);
        // Number 5 of 2024 is the fixture commitment that the payment run settles.
        row("new commitment with a number already used",
            insert(kImp, {"210", "2024", "5", today, "1", q("Prova"), "0", "101", "100"}), true);
        row("new assessment on a chapter", acc("104"), false);
        row("new assessment without chapter", acc(""), true);
        row("commitment detail for a creditor", dettImp("112"), false);
        row("commitment detail without creditor", dettImp(""), true);
        // No creditor with id 999 exists in the fixture, so the detail is refused.
        row("commitment detail for an unknown creditor", dettImp("999"), true);
        // Detail numbers repeat inside one order when the first line is numbered 1 and a later
        // line takes its commitment detail's number 1: the keys refuse the second row.
        row("settlement detail number taken twice",
            insert(kDettLiq, {"1", "1", "201", "2", today, "1", q("Prova"), "0", "10"}), true);
        // Detail 1 of order 1 is already in the fixture, so its key refuses the row.
        row("order detail number taken twice",
            insert(kDettMand,
                   {"1",  "1",  "1",  "1",  today, "1",  q("Prova"), "0",    "10", "1",   "''",
                    "''", "''", "''", "''", "''",  "''", "''",       "NULL", "''", "NULL"}),
            true);
        // The only difference from the next row is the empty SIOPE code, the twelfth value.
        row("collection order without SIOPE",
            insert(kRev, {"10", "2024", "10", today, "1", q("Prova"), "0", "100", "0", "0", "NULL",
                          "", "0", "'N'", "NULL", "NULL", "NULL"}),
            true);
        row("collection order with SIOPE",
            insert(kRev, {"10", "2024", "10", today, "1", q("Prova"), "0", "100", "0", "0", "NULL",
                          "3202", "0", "'N'", "NULL", "NULL", "NULL"}),
            false);
        // NOCONTO is not a treasury account that the fixture knows.
        row("order with an unknown treasury account",
            insert(kMand, {"10", "2024", "10", today, "1", q("Prova"), "0", "1312", "100", "0", "0",
                           "0", "0", "NULL", "NULL", "'N'", "'NOCONTO'", "NULL", "NULL"}),
            true);
        // A branch id of A1 in the fourteenth value cannot become a number, just as a text that is
        // not a number is refused in a comparison.
        row("order with a branch id that is not a number",
            insert(kDettMand,
                   {"2",  "1",  "2",    "1",  today, "1",  q("Prova"), "0",    "250.5", "1",   "''",
                    "''", "''", "'A1'", "''", "''",  "''", "''",       "NULL", "''",    "NULL"}),
            true);
    }
    void refusedWrites()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        // The first row creates the database and session; the database name is not kept because
        // the row checks only use the session.
        if (!m_refusals) {
            freshFixture();
            m_refusals = openAs("CORVAL000000");
        }
        Session* s = m_refusals.get();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(EOraError, s->execute(sql));
        } else {
            QSqlQuery done;
            QString error;
            // tryExecute returns false and fills error instead of throwing, so an accepted row
            // that fails shows the server's message.
            QVERIFY2(tryExecute(*s, sql, {}, done, error), qPrintable(error));
            // The rollback removes the accepted write, so the counts below hold for every row in
            // any order.
            s->rollback();
        }
        // Nothing stays behind, and the session goes on.
        QCOMPARE(s->scalar("SELECT count(*) FROM cfmandati").toInt(), 3);
        QCOMPARE(s->scalar("SELECT count(*) FROM cfdettrit").toInt(), 0);
    }

    // Amounts keep their four decimal places.
    void amountsAreExact()
    {
        guarded([this] { amountsAreExactBody(); });
    }

private:
    // A statement refused by the server fails the test with the server's message.
    static void guarded(const std::function<void()>& body)
    {
        // Only VelbranoError is turned into a failure; any other exception leaves guarded
        // unchanged.
        try {
            body();
        } catch (const VelbranoError& e) {
            QFAIL(qPrintable(e.className() + ": " + e.message()));
        }
    }

    void paymentRunsBody()
    {
        const QString db = freshFixture();
        auto s = openAs("CORVAL000000");
        const QString act = prepareAct(*s);
        // Act 3 is the generation act that prepareAct creates on a fresh fixture.
        QCOMPARE(act, QString("3"));

        // The counters start from the last ids and numbers, and each insert increments them first.
        // So the first new settlement is id 4, number 3, and the first new order is id 4, number
        // 3.
        int idLiq = s->scalar(lines(St::lastSettlementId())).toInt();
        int numLiq = s->scalar(lines(St::lastSettlementNumber("2024"))).toInt();
        int idMand = s->scalar(lines(St::lastPaymentOrderId())).toInt();
        int numMand = s->scalar(lines(St::lastPaymentOrderNumber("2024"))).toInt();
        QCOMPARE(QList<int>({idLiq, numLiq, idMand, numMand}), QList<int>({3, 2, 3, 2}));
        const QString suffix = " - Utenze di marzo";
        const QString today = toDate(kToday);

        // Run 1, line 1: commitment 5 of 2024, creditor 12, withholding of type 1.
        {
            const QString desc = "Energia elettrica dell'ufficio" + suffix;
            ++idLiq;
            ++numLiq;
            // Commitment 5's own act is used for the settlement. When the commitment has none, the
            // generation act is used instead. Here that act is 1.
            const QString liqAct =
                firstRow(*s, lines(St::commitmentAct("2024", "5"))).value(0, act);
            QCOMPARE(liqAct, QString("1"));
            s->execute(
                insert(kLiq, {n(idLiq), "2024", n(numLiq), today, liqAct, q(desc), "0", "1200.5"}));
            const QString idImp = firstRow(*s, lines(St::commitmentId("2024", "5"))).value(0);
            QCOMPARE(idImp, QString("201"));
            s->execute(St::commitmentSettlementLink(idImp, n(idLiq)));
            // Creditor 12 has no detail under the generation act yet, so a new detail is numbered
            // last plus one, which is 2 + 1 = 3.
            const QStringList found =
                firstRow(*s, lines(St::creditorCommitmentDetail("2024", "5", "12", act)));
            QVERIFY(found.isEmpty());
            const int numDettImp =
                s->scalar(lines(St::lastCommitmentDetail("2024", "5"))).toInt() + 1;
            QCOMPARE(numDettImp, 3);
            s->execute(insert(kDettImp, {idImp, n(numDettImp), today, act, q(desc), "0", "12",
                                         "1200.5", q("U1030205004")}));
            // Settlement detail 1 points at commitment 201's new detail 3.
            s->execute(insert(kDettLiq, {n(idLiq), "1", idImp, n(numDettImp), today, act, q(desc),
                                         "0", "1200.5"}));
            const Payee p = payee(*s, false, credDebParams(12, 1010203, 1310, 1, "N"));
            ++idMand;
            ++numMand;
            // The code " E " is stored as E, with the blanks dropped, and the due date is stored
            // as a timestamp. The check of order 4 expects stanzini 10300.0000.
            s->execute(insert(kMand, {n(idMand), "2024", n(numMand), today, act, q(desc), "0",
                                      "1312", "1200.5", p.stanzini, "0", "0", "0", code(" E "),
                                      toDate("31/03/2024"), "'N'", code("LIBERI"), code("ESE"),
                                      code("COMP")}));
            s->execute(St::settlementOrderLink(n(idLiq), n(idMand)));
            // The COFOG id is looked up by the first four characters of the chapter code, 0102,
            // given as a quoted text, and gives 1.
            const QString cofog = text(s->scalar(lines(St::cofog(q(QString("0102103").left(4))))));
            QCOMPARE(cofog, QString("1"));
            // The bank fields come from the creditor's registry row. A null field goes in as an
            // empty quoted text. Attachment is NULL, and the plan code and COFOG follow.
            s->execute(insert(kDettMand, {n(idMand),   "1",
                                          n(idLiq),    "1",
                                          today,       act,
                                          q(desc),     "0",
                                          "1200.5",    p.idTipoPag,
                                          q(p.codAbi), q(p.codCab),
                                          q(p.ccBanc), q(p.idRAgenzia),
                                          q(p.cin),    q(p.checkDigit),
                                          q(p.bban),   q(p.codIban),
                                          "NULL",      q("U1030205004"),
                                          cofog}));
            // A withholding of type 1 and 100 on order 4, read back as
            // 1/100.0000/100.0000/100.0000.
            s->execute(St::withholding(n(idMand), "1", "1", "100"));
        }

        // Run 1, line 2: the same creditor and commitment; the detail under the act grows.
        {
            const QString desc = "Conguaglio energia" + suffix;
            ++idLiq;
            ++numLiq;
            s->execute(
                insert(kLiq, {n(idLiq), "2024", n(numLiq), today, "1", q(desc), "0", "99.5"}));
            s->execute(St::commitmentSettlementLink("201", n(idLiq)));
            const QStringList found =
                firstRow(*s, lines(St::creditorCommitmentDetail("2024", "5", "12", act)));
            QCOMPARE(found, QStringList({"201", "3"}));
            // The detail grows by 99.5, from 1200.5 to the 1300 that is checked at the end.
            s->execute(lines(St::commitmentDetailIncrease("99.5", "201", "3", act)));
            s->execute(
                insert(kDettLiq, {n(idLiq), "1", "201", "3", today, act, q(desc), "0", "99.5"}));
            const Payee p = payee(*s, false, credDebParams(12, 1010203, 1310, 1, "N"));
            ++idMand;
            ++numMand;
            // code of an empty text and code of a blank both give NULL, so order 5 ends with all
            // four codes null.
            s->execute(insert(kMand, {n(idMand), "2024", n(numMand), today, act, q(desc), "0",
                                      "1312", "99.5", p.stanzini, "0", "0", "0", code(""),
                                      toDate("31/03/2024"), "'N'", code(" "), code(""), code("")}));
            s->execute(St::settlementOrderLink(n(idLiq), n(idMand)));
            s->execute(insert(kDettMand, {n(idMand),   "1",
                                          n(idLiq),    "1",
                                          today,       act,
                                          q(desc),     "0",
                                          "99.5",      p.idTipoPag,
                                          q(p.codAbi), q(p.codCab),
                                          q(p.ccBanc), q(p.idRAgenzia),
                                          q(p.cin),    q(p.checkDigit),
                                          q(p.bban),   q(p.codIban),
                                          "NULL",      q("U1030205004"),
                                          "1"}));
        }
        // Run 1 is committed before run 2 starts, as two separate runs would be.
        s->commit();

        // Run 2 (multi-line order): two lines without a commitment number on chapter 101, the
        // first for creditor 112 (cash, F24), the second for creditor 7; no due date, no codes.
        {
            const QString desc1 = "Bollette aprile - Rossi";
            const QString desc2 = "Bollette aprile - Farmacia";
            ++idLiq;
            ++numLiq;
            // There is no commitment 0, so the lookup is empty. The settlement then takes the
            // generation act.
            const QStringList liqAct = firstRow(*s, lines(St::commitmentAct("2024", "0")));
            QVERIFY(liqAct.isEmpty());
            s->execute(insert(kLiq, {n(idLiq), "2024", n(numLiq), today, act,
                                     q("Bollette Utenze di aprile"), "0", "500"}));
            QVERIFY(firstRow(*s, lines(St::commitmentId("2024", "0"))).isEmpty());
            // The next id and number come from the server: 204 and 7 on this fixture.
            const QString idImp = text(s->scalar(lines(St::nextCommitmentId())));
            const QString numImp = text(s->scalar(lines(St::nextCommitmentNumber("2024"))));
            QCOMPARE(QStringList({idImp, numImp}), QStringList({"204", "7"}));
            s->execute(insert(kImp, {idImp, "2024", numImp, today, act,
                                     q("Bollette Utenze di aprile"), "0", "101", "500"}));
            s->execute(St::commitmentSettlementLink(idImp, n(idLiq)));

            // The same query runs before each line, so the first line reads 0 + 1 = 1 and the
            // second reads 1 + 1 = 2 after line one's insert.
            const QString lastDett = lines(St::lastCommitmentDetail("2024", numImp));
            const int dett1 = s->scalar(lastDett).toInt() + 1;
            QCOMPARE(dett1, 1);
            // The empty plan code is stored as null; a later check on detail 1 of 204 confirms it.
            s->execute(insert(kDettImp,
                              {idImp, n(dett1), today, act, q(desc1), "0", "112", "300", q("")}));
            s->execute(insert(kDettLiq,
                              {n(idLiq), "1", idImp, n(dett1), today, act, q(desc1), "0", "300"}));
            const Payee p1 = payee(*s, false, credDebParams(112, 1010203, 1310, 1, "N"));
            ++idMand;
            ++numMand;
            // One order covers both lines. Its amount of 500 is 300 + 200. An empty due date gives
            // null, which reads back as none.
            s->execute(insert(kMand, {n(idMand), "2024", n(numMand), today, act, q(desc1), "0",
                                      "1312", "500", p1.stanzini, "0", "0", "0", code(""),
                                      toDate(""), "'N'", code(""), code(""), code("")}));
            s->execute(St::settlementOrderLink(n(idLiq), n(idMand)));
            // Attachment 2 and an empty plan code on the first line; both are checked later on
            // detail 1 of order 6.
            s->execute(insert(kDettMand, {n(idMand),    "1",
                                          n(idLiq),     "1",
                                          today,        act,
                                          q(desc1),     "0",
                                          "300",        p1.idTipoPag,
                                          q(p1.codAbi), q(p1.codCab),
                                          q(p1.ccBanc), q(p1.idRAgenzia),
                                          q(p1.cin),    q(p1.checkDigit),
                                          q(p1.bban),   q(p1.codIban),
                                          "2",          q(""),
                                          "1"}));

            const int dett2 = s->scalar(lastDett).toInt() + 1;
            QCOMPARE(dett2, 2);
            s->execute(insert(kDettImp, {idImp, n(dett2), today, act, q(desc2), "0", "7", "200",
                                         q("U1030205004")}));
            // The second line takes number 2 for the commitment detail, the settlement detail and
            // the order detail alike. This keeps the keys distinct and gives the pairs 1:1 and
            // 2:2.
            s->execute(insert(
                kDettLiq, {n(idLiq), n(dett2), idImp, n(dett2), today, act, q(desc2), "0", "200"}));
            const Payee p2 = payee(*s, false, credDebParams(7, 1010203, 1310, 1, "N"));
            // Creditor 7's allocation. The order header keeps the first line's stanzini.
            QCOMPARE(p2.stanzini, QString("10300"));
            s->execute(insert(kDettMand, {n(idMand),    n(dett2),
                                          n(idLiq),     n(dett2),
                                          today,        act,
                                          q(desc2),     "0",
                                          "200",        p2.idTipoPag,
                                          q(p2.codAbi), q(p2.codCab),
                                          q(p2.ccBanc), q(p2.idRAgenzia),
                                          q(p2.cin),    q(p2.checkDigit),
                                          q(p2.bban),   q(p2.codIban),
                                          "NULL",       q("U1030205004"),
                                          "1"}));
        }
        s->commit();

        // What the server holds.
        QCOMPARE(superText(db, "SELECT count(*) FROM corval000000.cfmandati WHERE eser = 2024"),
                 QString("5"));
        QCOMPARE(superText(db, "SELECT dtascad || '/' || bollo || '/' || codcontotesor || '/' || "
                               "codspese || '/' || codtipoimp || '/' || stanzini "
                               "FROM corval000000.cfmandati WHERE idmand = 4"),
                 QString("2024-03-31 00:00:00/E/LIBERI/ESE/COMP/10300.0000"));
        QCOMPARE(superText(db, "SELECT count(*) FROM corval000000.cfmandati WHERE idmand IN (5, 6) "
                               "AND bollo IS NULL AND codcontotesor IS NULL AND codspese IS NULL "
                               "AND codtipoimp IS NULL"),
                 QString("2"));
        QCOMPARE(superText(db, "SELECT dtamand FROM corval000000.cfmandati WHERE idmand = 6"),
                 QString("2024-03-15 00:00:00"));
        QCOMPARE(superText(db, "SELECT coalesce(dtascad::text, 'none') || '/' || impini "
                               "FROM corval000000.cfmandati WHERE idmand = 6"),
                 QString("none/500.0000"));
        // Creditor 12's IBAN and branch 1 come from its registry row. Attachment is null because
        // NULL was sent.
        QCOMPARE(superText(db, "SELECT codiban || '/' || idragenzia || '/' || iddespfin || '/' || "
                               "idcofog || '/' || coalesce(idallegpag::text, 'none') "
                               "FROM corval000000.cfdettmandati WHERE idmand = 4"),
                 QString("IT60X0542811101000000123456/1/U1030205004/1/none"));
        // Empty bank fields and an empty financial-plan code are stored as null, as on Oracle.
        QCOMPARE(superText(db, "SELECT count(*) FROM corval000000.cfdettmandati WHERE idmand = 6 "
                               "AND numdettmand = 1 AND idtipopag = 1 AND codabi IS NULL AND "
                               "codcab IS NULL AND ccbanc IS NULL AND idragenzia IS NULL AND "
                               "cin IS NULL AND checkdigit IS NULL AND bban IS NULL AND "
                               "codiban IS NULL AND idallegpag = 2 AND iddespfin IS NULL"),
                 QString("1"));
        QCOMPARE(superText(db,
                           "SELECT string_agg(numdettmand || ':' || numdettliq || ':' || impini, "
                           "' ' ORDER BY numdettmand) FROM corval000000.cfdettmandati "
                           "WHERE idmand = 6"),
                 QString("1:1:300.0000 2:2:200.0000"));
        // The detail first held 1200.5, and run 1's second line added 99.5.
        QCOMPARE(superText(db, "SELECT impini FROM corval000000.cfdettimpegni "
                               "WHERE idimp = 201 AND numdettimp = 3"),
                 QString("1300"));
        QCOMPARE(superText(db, "SELECT idtiporit || '/' || importo || '/' || imprit || '/' || "
                               "impnsogg FROM corval000000.cfdettrit WHERE idmand = 4"),
                 QString("1/100.0000/100.0000/100.0000"));
        // The new commitment has number 7, chapter 101, the full 500 and act 3.
        QCOMPARE(superText(db, "SELECT eser || '/' || numimp || '/' || idcapitolo || '/' || impini "
                               "|| '/' || idatto FROM corval000000.cfimpegni WHERE idimp = 204"),
                 QString("2024/7/101/500.0000/3"));
        QCOMPARE(superText(db, "SELECT count(*) FROM corval000000.cfdettimpegni "
                               "WHERE idimp = 204 AND numdettimp = 1 AND iddespfin IS NULL"),
                 QString("1"));
        // Settlement 4 keeps commitment 5's own act, 1, not the generation act.
        QCOMPARE(superText(db, "SELECT idatto FROM corval000000.cfliquidazioni WHERE idliq = 4"),
                 QString("1"));
        QCOMPARE(superText(db, "SELECT oggetto FROM corval000000.cfliquidazioni WHERE idliq = 4"),
                 QString("Energia elettrica dell'ufficio - Utenze di marzo"));
        // The act is found again by the next run and keeps its execution date.
        QCOMPARE(prepareAct(*s), act);
        QCOMPARE(superText(db, "SELECT dtaesec FROM corval000000.cfatti WHERE idatto = 3"),
                 QString("2024-01-01 00:00:00"));
    }

    void collectionRunBody()
    {
        const QString db = freshFixture();
        auto s = openAs("CORVAL000000");
        const QString act = prepareAct(*s);
        // The fixture has no collection orders, so both counters start at 0.
        int idRev = s->scalar(lines(St::lastCollectionOrderId())).toInt();
        int numRev = s->scalar(lines(St::lastCollectionOrderNumber("2024"))).toInt();
        QCOMPARE(QList<int>({idRev, numRev}), QList<int>({0, 0}));
        const QString today = toDate(kToday);
        const QString findDetail = lines(St::debtorAssessmentDetail("2024", "3", "20", act));

        // Line 1: assessment 3 of 2024, debtor 20.
        {
            const QString desc = "Affitto di marzo - Canoni";
            // Assessment 3's own act is used when it has one, otherwise the generation act.
            const QString revAct =
                firstRow(*s, lines(St::assessmentAct("2024", "3"))).value(0, act);
            const Payee p = payee(*s, true, credDebParams(20, 3020010, 600, 1, "N"));
            // Debtor 20's allocation of 24000 becomes the order's stanzini.
            QCOMPARE(p.stanzini, QString("24000"));
            ++idRev;
            ++numRev;
            // SIOPE 3202 is sent as the code, and LIBERI and COMP go through code(), which gives
            // NULL for an empty text.
            s->execute(insert(kRev, {n(idRev), "2024", n(numRev), today, revAct, q(desc), "0",
                                     "1000", p.stanzini, "0", code(""), "3202", "0", "'N'",
                                     code("LIBERI"), code(""), code("COMP")}));
            const QString idAcc = firstRow(*s, lines(St::assessmentId("2024", "3"))).value(0);
            QCOMPARE(idAcc, QString("301"));
            s->execute(St::assessmentCollectionLink(idAcc, n(idRev)));
            QVERIFY(firstRow(*s, findDetail).isEmpty());
            // Assessment 3 already has one detail, so the new detail is number 2.
            const int dett = s->scalar(lines(St::lastAssessmentDetail("2024", "3"))).toInt() + 1;
            QCOMPARE(dett, 2);
            s->execute(insert(kDettAcc, {idAcc, n(dett), today, act, q(desc), "0", "20", "1000",
                                         q("E3010301002")}));
            s->execute(insert(kDettRev, {n(idRev), n(dett), today, idAcc, n(dett), act, q(desc),
                                         "0", "1000", "'N'", "2", q("E3010301002")}));
        }

        // Line 2: no assessment number, debtor 7: a new assessment of the working year.
        {
            const QString desc = "Rimborso spese - Canoni";
            QVERIFY(firstRow(*s, lines(St::assessmentAct("2024", "0"))).isEmpty());
            const Payee p = payee(*s, true, credDebParams(7, 3020010, 600, 1, "N"));
            // Debtor 7 has a zero allocation on this chapter.
            QCOMPARE(p.stanzini, QString("0"));
            ++idRev;
            ++numRev;
            s->execute(insert(kRev, {n(idRev), "2024", n(numRev), today, act, q(desc), "0", "500",
                                     p.stanzini, "0", code(""), "3202", "0", "'N'", code(""),
                                     code(""), code("")}));
            QVERIFY(firstRow(*s, lines(St::assessmentId("2024", "0"))).isEmpty());
            const QString idAcc = text(s->scalar(lines(St::nextAssessmentId())));
            const QString numAcc = text(s->scalar(lines(St::nextAssessmentNumber("2024"))));
            // The next assessment is id 302, with number 4 of 2024.
            QCOMPARE(QStringList({idAcc, numAcc}), QStringList({"302", "4"}));
            s->execute(
                insert(kAcc, {idAcc, "2024", numAcc, today, act, q(desc), "0", "104", "500"}));
            s->execute(St::assessmentCollectionLink(idAcc, n(idRev)));
            s->execute(insert(kDettAcc, {idAcc, "1", today, act, q(desc), "0", "7", "500", q("")}));
            // A NULL collection type and an empty plan code. Both read back as null on order 2.
            s->execute(insert(kDettRev, {n(idRev), "1", today, idAcc, "1", act, q(desc), "0", "500",
                                         "'N'", "NULL", q("")}));
        }

        // Line 3: debtor 20 on assessment 3 again: the detail under the act grows.
        {
            const QString desc = "Affitto di aprile - Canoni";
            ++idRev;
            ++numRev;
            s->execute(
                insert(kRev, {n(idRev), "2024", n(numRev), today, "1", q(desc), "0", "250", "24000",
                              "0", code(""), "3202", "0", "'N'", code(""), code(""), code("")}));
            s->execute(St::assessmentCollectionLink("301", n(idRev)));
            QCOMPARE(firstRow(*s, findDetail), QStringList({"301", "2"}));
            // The detail grows by 250, from 1000 to the 1250 checked below.
            s->execute(lines(St::assessmentDetailIncrease("250", "301", "2", act)));
            s->execute(insert(kDettRev, {n(idRev), "2", today, "301", "2", act, q(desc), "0", "250",
                                         "'N'", "2", q("E3010301002")}));
        }
        s->commit();

        // Orders 1 and 3 carry assessment 301's act 1. Order 2 carries the generation act 3.
        QCOMPARE(superText(db,
                           "SELECT string_agg(idrev || ':' || numrev || ':' || impini || ':' || "
                           "idatto, ' ' ORDER BY idrev) FROM corval000000.cfreversali"),
                 QString("1:1:1000.0000:1 2:2:500.0000:3 3:3:250.0000:1"));
        QCOMPARE(superText(db, "SELECT impini FROM corval000000.cfdettaccertamenti "
                               "WHERE idacc = 301 AND numdettacc = 2"),
                 QString("1250"));
        QCOMPARE(superText(db, "SELECT eser || '/' || numacc || '/' || idcapitolo || '/' || impini "
                               "FROM corval000000.cfaccertamenti WHERE idacc = 302"),
                 QString("2024/4/104/500.0000"));
        QCOMPARE(superText(db, "SELECT count(*) FROM corval000000.cfdettreversali WHERE idrev = 2 "
                               "AND idtiporisc IS NULL AND iddespfin IS NULL AND flselrit = 'N'"),
                 QString("1"));
        // Assessment 301 is linked to orders 1 and 3, and the new assessment 302 to order 2.
        QCOMPARE(superText(db, "SELECT string_agg(idacc || '>' || idrev, ' ' ORDER BY idrev) "
                               "FROM corval000000.cfaccrev"),
                 QString("301>1 302>2 301>3"));
    }

    void amountsAreExactBody()
    {
        const QString db = freshFixture();
        auto s = openAs("CORVAL000000");
        // An amount with four decimal places, written through the accounting session.
        s->execute(insert(kLiq, {"9", "2024", "9", toDate(kToday), "1", q("Quattro decimali"), "0",
                                 "1234567.8912"}));
        s->commit();
        // The ::text cast shows the stored digits exactly as the superuser reads them.
        QCOMPARE(
            superText(db, "SELECT impini::text FROM corval000000.cfliquidazioni WHERE idliq = 9"),
            QString("1234567.8912"));
        // Read back through the session, the value's text must keep all four decimals.
        QCOMPARE(s->scalar("SELECT impini FROM cfliquidazioni WHERE idliq = 9").toString(),
                 QString("1234567.8912"));
    }
};

QTEST_GUILESS_MAIN(TestOrderWrites)
#include "tst_orderwrites.moc"
