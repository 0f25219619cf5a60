// The accounting look-ups and checks run unchanged on the stand-in server: availability checks
// and their parameters, creditor and chapter look-ups, the counters and finders of the runs,
// the line validation, the lookup dialogs with their rebuilt lines, the editor's lists, the
// maintenance queries, the authority's options and the connection registry. Each statement is
// the program's own text with the values the program binds, and runs through Session::execute
// as the program's user on a fresh database with a small fixture.

#include "SchemaTestSupport.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "editor/DescrizioneCapitolo.h"
#include "editor/ElencoCodici.h"
#include "editor/LookupEntry.h"
#include "editor/LookupStatement.h"
#include "editor/ValidaDettaglio.h"
#include "orders/ElaboraStatements.h"
#include "orders/OrdersStatements.h"
#include "payroll/Manutenzione.h"
#include "settings/ParamModel.h"

#include <QtTest>

using namespace SchemaTest;
namespace St = OrdersStatements;

namespace
{

// The check statements are the program's own texts, so what is proven here is what it sends.
QString qDispNew(const QString& table)
{
    // The table name picks the statement: "cfimpegni" selects the commitment check qDispNew, and
    // every other name falls to the assessment check qDispNewE. A misspelt commitment table would
    // therefore silently run the revenue check.
    return lines(table == QLatin1String("cfimpegni") ? ElaboraStatements::qDispNew()
                                                     : ElaboraStatements::qDispNewE());
}

QString qFlCop()
{
    // Only the program's text is taken here; its named parameters (Anno, idcreddeb, ueb, cap, art)
    // are bound later from each table row.
    return lines(ElaboraStatements::qFlCop());
}

QString qDispCassa()
{
    // Like the other checks, the text carries named parameters (Anno, Ueb118, FlCop) that the row
    // supplies at execution.
    return lines(ElaboraStatements::qDispCassa());
}

QString dispImpegno(const QString& anno, const QString& numero)
{
    // Year and number are built into the text as integers. QString::toLongLong gives 0 for text
    // that is not a number, so such input asks for number 0, as the not-found rows below do.
    return lines(ElaboraStatements::dispImpegno(anno.toLongLong(), numero.toLongLong()));
}

QString dispAccertamento(const QString& anno, const QString& numero)
{
    // Same conversion as dispImpegno. Number "0" matches no assessment and yields no row at all,
    // rather than a zero.
    return lines(ElaboraStatements::dispAccertamento(anno.toLongLong(), numero.toLongLong()));
}

// Lookup dialogs: the program's own statements with their lines rebuilt from the dialog's state
// (search text, inputs, the group and line it reads), as the dialogs send them.
LookupState cerca(const QString& tipo, const QString& t)
{
    // Only the kind and the search text are set; every other LookupState field keeps its default.
    // "C" and "D" choose creditors or debtors for TfCerca, "s" and "e" expense or revenue codes
    // for TfSiope.
    LookupState s;
    s.tipo = tipo;
    s.searchText = t;
    return s;
}

LookupState searchFor(const QString& t)
{
    // For look-ups whose rows pass no kind: tipo stays a null QString.
    return cerca(QString(), t);
}

LookupState pianoF(const QString& tipoGruppo, const QString& ueb118, const QString& t)
{
    // The group type ("U" or "E") and UEB118 narrow the financial-plan lines. An empty ueb118
    // widens the list, as the "line without UEB118" row shows with a third, salary line.
    LookupState s;
    s.tipoGruppo = tipoGruppo;
    s.ueb118 = ueb118;
    s.searchText = t;
    return s;
}

// TfPeg with the active search field (-1: none yet) holding `t`, sorted by UEB (0) or UEB118 (1).
LookupState peg(const QString& app, int field, const QString& t, int sort = 0)
{
    LookupState s;
    // Every TfPeg row reads year 2024, so the expected chapters are the 2024 ones. Chapter 105,
    // which the recalculation rows find only for 2023, never appears.
    s.anno = QStringLiteral("2024");
    s.app = app;
    // The field index chooses what the search text is matched against: 0 UEB, 1 UEB118, 2 chapter,
    // 3 article, -1 nothing yet.
    s.pegField = field;
    s.searchText = t;
    s.pegSort = sort;
    return s;
}

QVariantMap toMap(const QVector<QPair<QString, QVariant>>& params)
{
    // Turns the ordered pair list into a QVariantMap keyed by name. Pair order is lost, so binding
    // works by name only, and a repeated name keeps its last value.
    QVariantMap map;
    for (const auto& p : params)
        map.insert(p.first, p.second);
    return map;
}

// A line as the line check reads it: the group's type, its budget code, chapter, article,
// responsibility centre, commitment or assessment year and number.
ValidaDettaglio::Riga riga(const QString& tipo, const QString& bilancio, const QString& cap,
                           const QString& art, const QString& codCdr = QString(),
                           const QString& annoImp = QString(), const QString& numero = QString())
{
    // Fields not passed stay as empty QStrings. An empty annoImp is read as the working year,
    // which is why "commitment without year" still finds commitment 5 of 2024.
    ValidaDettaglio::Riga r;
    r.tipo = tipo;
    r.bilancio = bilancio;
    r.cap = cap;
    r.art = art;
    r.codCdr = codCdr;
    r.annoImp = annoImp;
    r.numero = numero;
    return r;
}

// The accounting user the shared session logs in as. connectionRegistry later registers the same
// name as a registry entry.
const QString kAccounting = QStringLiteral("CORVAL000000");
// Sentinel for the count column: -1 compares the rows themselves, any value from 0 up compares
// only how many rows came back.
constexpr int kCompareRows = -1;

} // namespace

// The test functions share one fresh database and one accounting session opened in initTestCase.
// QtTest runs initTestCase before any data function, so the data functions can already build
// ValidaDettaglio on m_corval.
class TestStatements : public QObject
{
    Q_OBJECT
    QString m_db;
    // One session serves every test. valuesTheServerCannotUse relies on it staying usable after
    // the server refuses a statement.
    std::unique_ptr<Session> m_corval;

    // One statement of the table: who runs it, its text and named parameters, and what it
    // returns: the column names (when given), and either the rows (compared in order when
    // `ordered`) or only their number (`count` >= 0, for "SELECT *").
    static void row(const char* name, const QString& sql, const QVariantMap& params,
                    const QStringList& columns, const Rows& rows, bool ordered = true,
                    int count = kCompareRows)
    {
        // Values must be streamed in the order the data function adds columns: sql, params,
        // columns, rows, ordered, count.
        QTest::newRow(name) << sql << params << columns << rows << ordered << count;
    }

    // A lookup dialog's statement in a given state, with the parameters it binds.
    static void lookupRow(const char* name, const LookupEntry& entry, const LookupState& state,
                          const QStringList& columns, const Rows& rows, bool ordered = true)
    {
        // The statement text is rebuilt from the entry and the dialog state exactly as the program
        // would send it. Its bound parameters travel with it as a map, so they are matched by name
        // when executed.
        const LookupStatement st = LookupStatements::build(entry, state);
        row(name, st.text(), toMap(st.params), columns, rows, ordered);
    }

private slots:
    void initTestCase()
    {
        // The database name is kept because later tests add registry rows and a chapter to it as
        // superuser.
        m_db = TestServer::freshDatabase();
        // The fixture is loaded as superuser before the accounting user connects, so that session
        // sees the finished data.
        TestServer::superExec(m_db, accountingFixture());
        // All table rows run as the accounting user, never as superuser, so grants and the search
        // path are part of what is proven.
        m_corval = openAs(kAccounting);
    }

    void accountingStatements_data()
    {
        // Columns must match the value order that row() streams. count defaults to kCompareRows,
        // so most rows compare their contents.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<int>("count");

        // Availability of a chapter for a new commitment or assessment: appropriation plus
        // increases less decreases less what the chapter's commitments already hold.
        const QVariantMap chapter{
            {"Anno", "2024"}, {"Cap", "1310"}, {"Ueb", "1010203"}, {"Art", "1"}, {"FlCop", "N"}};
        // With FlCop N the check reads the ordinary chapter row (4300); the next row flips only
        // FlCop to S and gets the fund-covered row's 1000.
        row("qDispNew", qDispNew("cfimpegni"), chapter, {"impini"}, {{"4300"}});
        QVariantMap fund = chapter;
        fund["FlCop"] = "S";
        row("qDispNew fund-covered row", qDispNew("cfimpegni"), fund, {"impini"}, {{"1000"}});
        // Chapter 1320 has no commitments, so nothing is subtracted and the whole 4000 is
        // available.
        row("qDispNew chapter without commitments", qDispNew("cfimpegni"),
            {{"Anno", "2024"}, {"Cap", "1320"}, {"Ueb", "1010203"}, {"Art", "1"}, {"FlCop", "N"}},
            {"impini"}, {{"4000"}});
        // An unknown year gives no row at all, not a zero, so a caller must treat an empty result
        // as nothing available.
        row("qDispNew unknown chapter", qDispNew("cfimpegni"),
            {{"Anno", "2025"}, {"Cap", "1310"}, {"Ueb", "1010203"}, {"Art", "1"}, {"FlCop", "N"}},
            {"impini"}, {});
        // Passing "cfaccertamenti" selects the revenue form of the check through the table-name
        // switch above.
        row("qDispNewE", qDispNew("cfaccertamenti"),
            {{"Anno", "2024"}, {"Cap", "600"}, {"Ueb", "3020010"}, {"Art", "1"}, {"FlCop", "N"}},
            {"impini"}, {{"4000"}});

        // Chapter rows among which a creditor's line must be chosen.
        const QStringList flCopColumns{"idcapitolo", "cap", "art", "ueb", "flcopfplur", "stanzini"};
        // Creditor 12 holds commitments on both rows of chapter 1310, the ordinary one (101) and
        // the fund-covered one (102). The server gives no fixed order, so both sides are sorted.
        row("qFlCop two rows", qFlCop(),
            {{"Anno", "2024"}, {"idcreddeb", 12}, {"ueb", 1010203}, {"cap", 1310}, {"art", 1}},
            flCopColumns,
            {{"101", "1310", "1", "1010203", "N", "10000"},
             {"102", "1310", "1", "1010203", "S", "3000"}},
            false);
        // Creditor 112 reaches only the ordinary row 101, so the line's chapter needs no choice.
        row("qFlCop one row", qFlCop(),
            {{"Anno", "2024"}, {"idcreddeb", 112}, {"ueb", 1010203}, {"cap", 1310}, {"art", 1}},
            flCopColumns, {{"101", "1310", "1", "1010203", "N", "10000"}});

        // Cash of a budget unit: the cash appropriations of its chapters less the distinct
        // amounts of the year's orders on them (12000+1000-500 + 4000 - 1000 - 250.50).
        row("qDispCassa", qDispCassa(), {{"Anno", "2024"}, {"Ueb118", "01021"}, {"FlCop", "N"}},
            {"impcassa"}, {{"15249.5"}});
        // FlCop S restricts the sum to the fund-covered chapters of the unit, giving 1749.5
        // instead of 15249.5.
        row("qDispCassa fund-covered", qDispCassa(),
            {{"Anno", "2024"}, {"Ueb118", "01021"}, {"FlCop", "S"}}, {"impcassa"}, {{"1749.5"}});
        // The same unit in 2023 sums only that year's appropriations and orders.
        row("qDispCassa earlier year", qDispCassa(),
            {{"Anno", "2023"}, {"Ueb118", "01021"}, {"FlCop", "N"}}, {"impcassa"}, {{"8700"}});
        // An unknown unit returns no row, not a zero total.
        row("qDispCassa unknown unit", qDispCassa(),
            {{"Anno", "2024"}, {"Ueb118", "99017"}, {"FlCop", "N"}}, {"impcassa"}, {});

        // Creditor's default payment method and bank coordinates, with the chapter's
        // appropriation.
        const QStringList credDebColumns{"idtipopag",  "idragenzia", "codabi", "codcab",
                                         "checkdigit", "cin",        "ccbanc", "bban",
                                         "codiban",    "stanzini"};
        // The base parameters; each later case copies them and changes a single key, so a
        // difference in results comes from that key alone.
        const QVariantMap creditor12{{"Anno", "2024"}, {"idcreddeb", 12}, {"ueb", 1010203},
                                     {"cap", 1310},    {"art", 1},        {"FlCop", "N"}};
        // bban joins cin, ABI, CAB and account ("X" + "05428" + "11101" + "000000123456"), and
        // codiban puts "IT" and check digit "60" in front of it, as the expected row shows.
        row("qCredDeb bank transfer", qCredDeb(false), creditor12, credDebColumns,
            {{"2", "1", "05428", "11101", "60", "X", "000000123456", "X0542811101000000123456",
              "IT60X0542811101000000123456", "10300"}});
        QVariantMap creditor12Fund = creditor12;
        creditor12Fund["FlCop"] = "S";
        // Only FlCop changes, and the appropriation becomes 3000, the fund-covered chapter 102's
        // figure in the qFlCop rows.
        row("qCredDeb fund-covered row", qCredDeb(false), creditor12Fund, credDebColumns,
            {{"2", "1", "05428", "11101", "60", "X", "000000123456", "X0542811101000000123456",
              "IT60X0542811101000000123456", "3000"}});
        QVariantMap creditor112 = creditor12;
        creditor112["idcreddeb"] = 112;
        // Creditor 112 pays by method 1, and every bank column comes back null; the chapter's
        // appropriation is unchanged.
        row("qCredDeb cash", qCredDeb(false), creditor112, credDebColumns,
            {{"1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "10300"}});
        QVariantMap creditor7 = creditor12;
        creditor7["idcreddeb"] = 7;
        // With no commitment on the chapter a row still comes back, with appropriation 0, so
        // absence shows as zero here rather than as no row.
        row("qCredDeb no commitment on the chapter", qCredDeb(false), creditor7, credDebColumns,
            {{"1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"}});
        QVariantMap creditor41 = creditor12;
        creditor41["idcreddeb"] = 41;
        // Creditor 41 has no default payment method, and the statement then returns no row at all.
        row("qCredDeb no default method", qCredDeb(false), creditor41, credDebColumns, {});
        // The revenue form takes the same parameters and columns, here for debtor 20 on revenue
        // chapter 600.
        row("qCredDebE", qCredDeb(true),
            {{"Anno", "2024"},
             {"idcreddeb", 20},
             {"ueb", 3020010},
             {"cap", 600},
             {"art", 1},
             {"FlCop", "N"}},
            credDebColumns,
            {{"1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "24000"}});

        // What is left of a commitment or assessment.
        row("Disp commitment with details", dispImpegno("2024", "5"), {}, {"disp"}, {{"500"}});
        // A commitment with no detail lines keeps its whole remaining amount.
        row("Disp commitment without details", dispImpegno("2023", "9"), {}, {"disp"}, {{"800"}});
        // Number 0 matches nothing and no row comes back, unlike the counters below, which answer
        // 0.
        row("Disp commitment not found", dispImpegno("2024", "0"), {}, {"disp"}, {});
        row("Disp assessment", dispAccertamento("2024", "3"), {}, {"disp"}, {{"10000"}});
        // The assessment form behaves the same way on a missing number: no row.
        row("Disp assessment not found", dispAccertamento("2024", "0"), {}, {"disp"}, {});

        // The generation act and the counters of the runs.
        row("act of the generation", lines(St::generationAct(St::quoted("Retribuzione A"))), {}, {},
            {}, true, 0);
        // With no columns listed, only the values are checked. Each counter answers a single row
        // even when nothing is counted.
        row("act type", lines(St::actTypeCount()), {}, {}, {{"0"}});
        row("act counter", lines(St::lastActId()), {}, {}, {{"2"}});
        row("settlement id", lines(St::lastSettlementId()), {}, {}, {{"3"}});
        row("settlement number", lines(St::lastSettlementNumber("2024")), {}, {}, {{"2"}});
        // A year with no settlements gives 0 rather than no row, so the next number can be
        // computed without a special case.
        row("settlement number, new year", lines(St::lastSettlementNumber("2025")), {}, {},
            {{"0"}});
        row("order id", lines(St::lastPaymentOrderId()), {}, {}, {{"3"}});
        row("order number", lines(St::lastPaymentOrderNumber("2024")), {}, {}, {{"2"}});
        // No collection orders exist in the fixture, so both the id and the number counters answer
        // 0.
        row("collection order id", lines(St::lastCollectionOrderId()), {}, {}, {{"0"}});
        row("collection order number", lines(St::lastCollectionOrderNumber("2024")), {}, {},
            {{"0"}});

        // Settlement and commitment finders of a payment run.
        row("act of the line's commitment", lines(St::commitmentAct("2024", "5")), {}, {"idatto"},
            {{"1"}});
        // Commitment 5 of 2024 resolves to id 201, the same commitment whose act is 1 in the row
        // above.
        row("commitment of the line", lines(St::commitmentId("2024", "5")), {}, {"idimp"},
            {{"201"}});
        // 204 is the id that creditorOnTwoChaptersOfTheSameNumbers later inserts by hand, which is
        // why that test is declared last and runs after this table.
        row("next commitment id", lines(St::nextCommitmentId()), {}, {}, {{"204"}});
        row("next commitment number", lines(St::nextCommitmentNumber("2024")), {}, {}, {{"7"}});
        // Creditor 112, under act 1, is found on detail 2 of commitment 201.
        row("creditor's commitment detail under the act",
            lines(St::creditorCommitmentDetail("2024", "5", "112", "1")), {},
            {"idimp", "numdettimp"}, {{"201", "2"}});
        // The last detail number of commitment 5 is 2, matching the creditor's detail just found.
        row("last commitment detail number", lines(St::lastCommitmentDetail("2024", "5")), {}, {},
            {{"2"}});
        row("COFOG of a mission and programme", lines(St::cofog(St::quoted("0102"))), {}, {},
            {{"1"}});
        // A missing mission and programme still yields one row, holding NULL, instead of no row.
        row("COFOG missing", lines(St::cofog(St::quoted("9901"))), {}, {}, {{"NULL"}});

        // Assessment finders of a collection run.
        row("act of the line's assessment", lines(St::assessmentAct("2024", "3")), {}, {"idatto"},
            {{"1"}});
        row("assessment of the line", lines(St::assessmentId("2024", "3")), {}, {"idacc"},
            {{"301"}});
        // 302 follows the single assessment 301 in the fixture.
        row("next assessment id", lines(St::nextAssessmentId()), {}, {}, {{"302"}});
        row("next assessment number", lines(St::nextAssessmentNumber("2024")), {}, {}, {{"4"}});
        // Debtor 20 has detail 1 of assessment 301, which is also the last detail number checked
        // next.
        row("debtor's assessment detail under the act",
            lines(St::debtorAssessmentDetail("2024", "3", "20", "1")), {}, {"idacc", "numdettacc"},
            {{"301", "1"}});
        row("last assessment detail number", lines(St::lastAssessmentDetail("2024", "3")), {}, {},
            {{"1"}});

        // Line validation as the group editor runs it in 2024: the budget code in the harmonised
        // column (text) from 2016 and in the old one (a number) before; chapters of the line's
        // flag first chosen by the check among the rows it reads in order.
        const ValidaDettaglio from2016(*m_corval, "2024", 2024);
        // The second argument selects the budget-code column: 2015 takes the old numeric one,
        // while the working year stays "2024".
        const ValidaDettaglio before2016(*m_corval, "2024", 2015);
        // The parameters are what ValidaDettaglio binds for the line, so each row tests the
        // program's own binding along with its text.
        auto check = [](const ValidaDettaglio& v, const ValidaDettaglio::Riga& r) {
            return toMap(v.parametri(r));
        };
        // Reused by several rows; with the harmonised code 0102103 it finds three rows on the
        // expense side and none on the revenue side.
        const auto expense = riga("U", "0102103", "1310", "1");
        // Compared by count only (count 3), since the statement returns whole rows.
        row("budget code from 2016", from2016.sqlBilancio("U"), check(from2016, expense), {}, {},
            true, 3);
        row("budget code before 2016", before2016.sqlBilancio("U"),
            check(before2016, riga("U", "1010203", "1310", "1")), {}, {}, true, 3);
        row("budget code of revenue", from2016.sqlBilancio("E"),
            check(from2016, riga("E", "3010301", "600", "1")), {}, {}, true, 1);
        // An expense code checked on the revenue side matches nothing, so the check keeps the two
        // sides apart.
        row("budget code of expense on the revenue side", from2016.sqlBilancio("E"),
            check(from2016, expense), {}, {}, true, 0);
        row("budget code unknown", from2016.sqlBilancio("U"),
            check(from2016, riga("U", "0999999", "1310", "1")), {}, {}, true, 0);
        // The padded code still finds the same three rows, so the surrounding blanks do not stop
        // the match.
        row("budget code with blanks around it", from2016.sqlBilancio("U"),
            check(from2016, riga("U", " 0102103 ", "1310", "1")), {}, {}, true, 3);
        const QStringList chapterColumns{"idcapitolo", "flcopfplur"};
        // Compared in order: 101 (N) comes before 102 (S), and that order is the one the check
        // chooses from.
        row("chapter with responsibility centre", from2016.sqlCapitolo("U", true),
            check(from2016, riga("U", "0102103", "1310", "1", "1")), chapterColumns,
            {{"101", "N"}, {"102", "S"}});
        // Without a responsibility centre, chapter 1320 is found through its own row 103.
        row("chapter without responsibility centre", from2016.sqlCapitolo("U", false),
            check(from2016, riga("U", "0102103", "1320", "1")), chapterColumns, {{"103", "N"}});
        // Centre 2 does not own chapter 1310 before 2016, so no row is returned.
        row("chapter under another responsibility centre", before2016.sqlCapitolo("U", true),
            check(before2016, riga("U", "1010203", "1310", "1", "2")), chapterColumns, {});
        row("chapter of revenue", from2016.sqlCapitolo("E", false),
            check(from2016, riga("E", "3010301", "600", "1")), chapterColumns, {{"104", "N"}});
        row("commitment on the line's chapter", ValidaDettaglio::sqlImpegno(from2016.colonna()),
            check(from2016, riga("U", "0102103", "1310", "1", "", "2024", "5")), {}, {}, true, 1);
        // An empty commitment year is taken as the working year, so commitment 5 of 2024 is still
        // found.
        row("commitment without year is the working year's",
            ValidaDettaglio::sqlImpegno(from2016.colonna()),
            check(from2016, riga("U", "0102103", "1310", "1", "", "", "5")), {}, {}, true, 1);
        // The earlier-year commitment 9 of 2023 is found through the old numeric budget code.
        row("commitment of an earlier year", ValidaDettaglio::sqlImpegno(before2016.colonna()),
            check(before2016, riga("U", "1010203", "1310", "1", "", "2023", "9")), {}, {}, true, 1);
        // Commitment 5 sits on chapter 1310, so asking under 1320 finds nothing.
        row("commitment on another chapter", ValidaDettaglio::sqlImpegno(from2016.colonna()),
            check(from2016, riga("U", "0102103", "1320", "1", "", "2024", "5")), {}, {}, true, 0);
        row("commitment of another year", ValidaDettaglio::sqlImpegno(from2016.colonna()),
            check(from2016, riga("U", "0102103", "1310", "1", "", "2023", "5")), {}, {}, true, 0);
        row("assessment exists", ValidaDettaglio::sqlAccertamento(),
            check(from2016, riga("E", "3010301", "600", "1", "", "2024", "3")), {}, {}, true, 1);
        // Assessment 4 does not exist, although 3 does; the count drops to 0.
        row("assessment missing", ValidaDettaglio::sqlAccertamento(),
            check(from2016, riga("E", "3010301", "600", "1", "", "2024", "4")), {}, {}, true, 0);

        // Creditor and debtor look-up: a number searches the codes, anything else the names;
        // subjects without a name, inactive ones and other kinds are never listed.
        const QStringList anagraficaColumns{"idcreddeb", "nominativo", "dtanas",
                                            "codfisc",   "indirizzo",  "indattivo"};
        // Columns that are null in the database are expected as the text "NULL".
        const QStringList elettra{"12",          "ELETTRA ENERGIA SPA", "NULL",
                                  "01234567890", "Via Roma 1",          "S"};
        const QStringList rossi{
            "112", "ROSSI MARIO", "1970-05-04 00:00:00", "RSSMRA70E04H501X", "Via Verdi 2", "S"};
        const QStringList farmacia{"7", "FARMACIA DELL'OSPEDALE", "NULL", "NULL", "NULL", "S"};
        const QStringList verdi{"41", "VERDI IDRAULICA", "NULL", "NULL", "NULL", "S"};
        const QStringList bianchi{"20", "BIANCHI LUCIA", "NULL", "NULL", "NULL", "S"};
        // Code 12 also lists 112, so the code search is not an exact match. Rows are compared in
        // order: 12 before 112.
        lookupRow("TfCerca code 12", LookupEntries::TfCerca(), cerca("C", "12"), anagraficaColumns,
                  {elettra, rossi});
        lookupRow("TfCerca name FARMACIA, creditors", LookupEntries::TfCerca(),
                  cerca("C", "FARMACIA"), anagraficaColumns, {farmacia});
        lookupRow("TfCerca name FARMACIA, debtors", LookupEntries::TfCerca(),
                  cerca("D", "FARMACIA"), anagraficaColumns, {farmacia});
        // All active, named creditors come back in name order. Bianchi is not among them, being
        // listed only as a debtor.
        lookupRow("TfCerca all creditors", LookupEntries::TfCerca(), cerca("C", ""),
                  anagraficaColumns, {elettra, farmacia, rossi, verdi});
        // Farmacia appears as both creditor and debtor.
        lookupRow("TfCerca all debtors", LookupEntries::TfCerca(), cerca("D", ""),
                  anagraficaColumns, {bianchi, farmacia});
        lookupRow("TfCerca surname and name", LookupEntries::TfCerca(), cerca("C", "ROSSI M"),
                  anagraficaColumns, {rossi});
        // "0" is a number, yet it is searched as a name, as the row title says, and matches
        // nothing.
        lookupRow("TfCerca 0 searches names", LookupEntries::TfCerca(), cerca("C", "0"),
                  anagraficaColumns, {});
        lookupRow("TfCerca 12A searches names", LookupEntries::TfCerca(), cerca("C", "12A"),
                  anagraficaColumns, {});

        // Compared in order: 1312 comes before 1311, which matches the alphabetical order of their
        // descriptions rather than the order of the codes.
        lookupRow("TfSiope expense by code", LookupEntries::TfSiope(), cerca("s", "131"),
                  {"codgest", "desgest"},
                  {{"1312", "Utenze e canoni per energia elettrica"},
                   {"1311", "Utenze e canoni per telefonia"}});
        lookupRow("TfSiope expense by text", LookupEntries::TfSiope(), cerca("s", "TELEFONIA"),
                  {"codgest", "desgest"}, {{"1311", "Utenze e canoni per telefonia"}});
        lookupRow("TfSiope revenue", LookupEntries::TfSiope(), cerca("e", ""),
                  {"codgest", "desgest"}, {{"3202", "Fitti attivi di fabbricati"}});
        // Code 1 also lists 12.
        lookupRow("TfTipiRit by code", LookupEntries::TfTipiRit(), searchFor("1"),
                  {"idtiporit", "destiporit"},
                  {{"1", "IRPEF LAVORO DIPENDENTE"}, {"12", "SPLIT PAYMENT IVA"}});
        lookupRow("TfTipiRit by text", LookupEntries::TfTipiRit(), searchFor("ADDIZ"),
                  {"idtiporit", "destiporit"}, {{"2", "ADDIZIONALE REGIONALE"}});
        // 12 appears for "2", so the code search is not a prefix match.
        lookupRow("TfTipiRisc by code", LookupEntries::TfTipiRisc(), searchFor("2"),
                  {"idtiporisc", "destiporisc"}, {{"2", "BONIFICO BANCARIO"}, {"12", "PAGOPA"}});
        lookupRow("TfTipiRisc by text", LookupEntries::TfTipiRisc(), searchFor("CONT"),
                  {"idtiporisc", "destiporisc"}, {{"1", "CONTANTI"}});
        // Expense lines for UEB118 0102103, again ordered by description rather than by code.
        lookupRow("TfPianoF expense line", LookupEntries::TfPianoF(), pianoF("U", "0102103", ""),
                  {"iddespfin", "des"},
                  {{"U1030205004", "Energia elettrica"}, {"U1030205001", "Telefonia fissa"}});
        lookupRow("TfPianoF by code", LookupEntries::TfPianoF(), pianoF("U", "0102103", "5001"),
                  {"iddespfin", "des"}, {{"U1030205001", "Telefonia fissa"}});
        // With no UEB118 the list is no longer narrowed, and the salary line U1010101002 joins the
        // two utility lines.
        lookupRow("TfPianoF line without UEB118", LookupEntries::TfPianoF(), pianoF("U", "", ""),
                  {"iddespfin", "des"},
                  {{"U1030205004", "Energia elettrica"},
                   {"U1030205001", "Telefonia fissa"},
                   {"U1010101002", "Voci stipendiali"}});
        lookupRow("TfPianoF revenue line", LookupEntries::TfPianoF(), pianoF("E", "3010301", ""),
                  {"iddespfin", "des"}, {{"E3010301002", "Fitti di fabbricati a uso abitativo"}});

        const QStringList pegColumns{"ueb",     "ueb118",    "cap",         "art",
                                     "codgest", "iddespfin", "desanagrcap", "flcopfplur",
                                     "codcdr",  "stanziato"};
        const QStringList peg101{
            "1010203", "0102103", "1310", "1", "1312", "U1030205004", "Energia elettrica uffici",
            "N",       "1",       "10000"};
        const QStringList peg102{
            "1010203", "0102103", "1310", "1", "1312", "U1030205004", "Energia elettrica uffici",
            "S",       "1",       "3000"};
        // Chapter 103 has no description, which is also why the chapter hint for 1320 below
        // returns no row.
        const QStringList peg103{"1010203",     "0102103", "1320", "1", "1311",
                                 "U1030205001", "NULL",    "N",    "2", "4000"};
        const auto& tfPeg = LookupEntries::TfPeg();
        // Unordered: the three chapters are sorted on both sides before comparing.
        lookupRow("TfPeg at first", tfPeg, peg("S", -1, ""), pegColumns, {peg101, peg102, peg103},
                  false);
        // "10102" finds UEB 1010203, so a partial UEB is enough.
        lookupRow("TfPeg by UEB", tfPeg, peg("S", 0, "10102"), pegColumns, {peg101, peg102, peg103},
                  false);
        // Sort mode 1 orders by UEB118; the comparison stays unordered, so only the set of rows is
        // checked.
        lookupRow("TfPeg by UEB118", tfPeg, peg("S", 1, "0102", 1), pegColumns,
                  {peg101, peg102, peg103}, false);
        // Chapter "132" finds only 1320, so 1310 is not a match.
        lookupRow("TfPeg by chapter", tfPeg, peg("S", 2, "132"), pegColumns, {peg103});
        // No chapter has article 2, so nothing is listed.
        lookupRow("TfPeg by article", tfPeg, peg("S", 3, "2"), pegColumns, {});
        lookupRow("TfPeg revenue", tfPeg, peg("E", -1, ""), pegColumns,
                  {{"3020010", "3010301", "600", "1", "3202", "E3010301002", "Fitti attivi", "N",
                    "2", "24000"}});

        // Group editor: chapter hint and the three lists filled from the accounting schema.
        row("chapter hint", DescrizioneCapitolo::sql(),
            toMap(DescrizioneCapitolo::parametri("U", 1310, 1)), {"desanagrcap"},
            {{"Energia elettrica uffici"}});
        // The revenue side reads the description of chapter 600.
        row("chapter hint of revenue", DescrizioneCapitolo::sql(),
            toMap(DescrizioneCapitolo::parametri("E", 600, 1)), {"desanagrcap"},
            {{"Fitti attivi"}});
        // Chapter 1320 has a null description, and the hint then returns no row at all.
        row("chapter hint without a description", DescrizioneCapitolo::sql(),
            toMap(DescrizioneCapitolo::parametri("U", 1320, 1)), {"desanagrcap"}, {});
        row("spending codes", ElencoCodici::sqlSpese(), {}, {"codspese", "desspese"},
            {{"BEN", "A carico del beneficiario"}, {"ESE", "Esente"}});
        row("treasury accounts", ElencoCodici::sqlConti(), {}, {"codconto", "desconto"},
            {{"0071234", "Tesoreria unica"}, {"LIBERI", "Fondi liberi"}});
        row("imputation types, expense", ElencoCodici::sqlTipiImputazione("U"), {},
            {"codtipoimp", "destipoimp"},
            {{"COMP", "Competenza"}, {"FPV", "Fondo pluriennale vincolato"}});
        // COMP appears for both expense and revenue, while FPV and VINC each belong to one side
        // only.
        row("imputation types, revenue", ElencoCodici::sqlTipiImputazione("E"), {},
            {"codtipoimp", "destipoimp"}, {{"COMP", "Competenza"}, {"VINC", "Entrate vincolate"}});

        // Maintenance: recalculation of a line's chapter and the list of matching chapters.
        row("chapter recalculation", Manutenzione::sqlRicalcolo(),
            toMap(Manutenzione::parametriRicalcolo("S", "2024", 1310, 1, 1010203, "N")),
            {"idcapitolo", "ueb118", "iddespfin", "des", "flcopfplur"},
            {{"101", "0102103", "U1030205004", "ENERGIA ELETTRICA", "N"}});
        // Only FlCop changes, and the recalculation picks the fund-covered chapter 102 in place of
        // 101.
        row("chapter recalculation, fund-covered part", Manutenzione::sqlRicalcolo(),
            toMap(Manutenzione::parametriRicalcolo("S", "2024", 1310, 1, 1010203, "S")),
            {"idcapitolo", "ueb118", "iddespfin", "des", "flcopfplur"},
            {{"102", "0102103", "U1030205004", "ENERGIA ELETTRICA", "S"}});
        // The same numbers in 2023 resolve to chapter 105, that year's row.
        row("chapter recalculation, another year", Manutenzione::sqlRicalcolo(),
            toMap(Manutenzione::parametriRicalcolo("S", "2023", 1310, 1, 1010203, "N")),
            {"idcapitolo", "ueb118", "iddespfin", "des", "flcopfplur"},
            {{"105", "0102103", "U1030205004", "ENERGIA ELETTRICA", "N"}});
        // This statement names its parameters in lower case (tipo, eser, intervento), unlike the
        // checks above. Both 2024 rows of 1310/1 come back.
        row("matching chapters", lines(Manutenzione::sqlCapitoli()),
            {{"tipo", "S"}, {"eser", "2024"}, {"cap", 1310}, {"art", 1}, {"intervento", 1010203}},
            {"idcapitolo", "app", "cap", "art", "ueb", "codcdr", "stanzini"},
            {{"101", "S", "1310", "1", "1010203", "1", "10000"},
             {"102", "S", "1310", "1", "1010203", "1", "3000"}},
            false);

        // The authority's options, read at start.
        row("authority options", lines(TdTabelle::sqlEnte()), {}, {"desopzione", "opzione"},
            {{"NOMENTE", "Comune di Prova"}, {"TIPENTE", "Comune"}}, false);
    }

    void accountingStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QFETCH(bool, ordered);
        QFETCH(int, count);

        QSqlQuery q;
        QString error;
        // A failing statement fails this row and shows the server's error text as its message.
        QVERIFY2(tryExecute(*m_corval, sql, toParams(params), q, error), qPrintable(error));
        // An empty list skips the name check, which the counters and count-only rows rely on.
        if (!columns.isEmpty())
            QCOMPARE(columnNames(q), columns);
        Rows got = readRows(q);
        // Count mode returns early, so the expected rows of such a row are never read and are left
        // empty.
        if (count != kCompareRows) {
            QCOMPARE(got.size(), count);
            return;
        }
        // Both sides are sorted the same way, lexically as text, so only membership and
        // multiplicity count.
        if (!ordered) {
            std::sort(got.begin(), got.end());
            std::sort(rows.begin(), rows.end());
        }
        QCOMPARE(got, rows);
    }

    // A value the server cannot read in the place the line check puts it (a text that is not a
    // number for the old budget code, which is a number) is refused, and the session stays
    // usable: the check never sends such a code. A value missing from the line matches nothing.
    void valuesTheServerCannotUse_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("refused");
        // The data function builds its own checks on the shared session; the session is already
        // open by then.
        const ValidaDettaglio before2016(*m_corval, "2024", 2015);
        const ValidaDettaglio from2016(*m_corval, "2024", 2024);
        // "ABC" lands where the old numeric code is expected, so the server refuses it.
        QTest::newRow("budget code that is not a number")
            << before2016.sqlBilancio("U")
            << toMap(before2016.parametri(riga("U", "ABC", "1310", "1"))) << true;
        // An empty code is bound and runs, matching nothing, and is not refused.
        QTest::newRow("budget code missing")
            << from2016.sqlBilancio("U") << toMap(from2016.parametri(riga("U", "", "1310", "1")))
            << false;
        // intervento is passed as a null QVariant; the recalculation runs and returns no row.
        QTest::newRow("chapter recalculation without a budget code")
            << Manutenzione::sqlRicalcolo()
            << QVariantMap{{"tipo", "S"}, {"eser", "2024"},
                           {"cap", 1310}, {"intervento", QVariant()},
                           {"art", 1},    {"flcop", "N"}}
            << false;
        // intervento is again a null QVariant; the statement runs and finds nothing.
        QTest::newRow("matching chapters of a budget code that is not a number")
            << lines(Manutenzione::sqlCapitoli())
            << QVariantMap{{"tipo", "S"},
                           {"eser", "2024"},
                           {"cap", 1310},
                           {"art", 1},
                           {"intervento", QVariant()}}
            << false;
    }
    void valuesTheServerCannotUse()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(bool, refused);
        if (refused) {
            // execute reports a server refusal by throwing EOraError, unlike tryExecute, which
            // returns it.
            QVERIFY_THROWS_EXCEPTION(EOraError, m_corval->execute(sql, toParams(params)));
        } else {
            QSqlQuery q;
            QString error;
            QVERIFY2(tryExecute(*m_corval, sql, toParams(params), q, error), qPrintable(error));
            // A statement that runs must match nothing here.
            QCOMPARE(readRows(q), Rows());
        }
        // Runs after every case: the session must still answer, and the five chapters must be
        // untouched. The count would become 6 only after the last test adds chapter 106.
        QCOMPARE(m_corval->scalar("SELECT count(*) FROM cfcapitolipeg").toInt(), 5);
    }

    // The parameters dialog reads the registry as its own user.
    void connectionRegistry()
    {
        // Three entries are registered, two with "S" and one with "P", to show which ones the
        // parameters dialog lists.
        TestServer::superExec(m_db, "INSERT INTO voxa.cfconnessioni VALUES "
                                    "('Comune di Prova', 'CORVAL000000', 'CORVAL000000', 'S'), "
                                    "('Archivio', 'CORVAL000099', 'CORVAL000099', 'S'), "
                                    "('Personale', 'PELMAR', 'PELMAR', 'P')");
        // A separate session as the registry's owner, closed when this test ends; the shared
        // accounting session is not used here.
        auto voxa = openAs("VOXA");
        QSqlQuery q = voxa->execute(lines(ParamModel::sqlConnessioni()));
        QCOMPARE(columnNames(q),
                 QStringList({"desconnessione", "username", "pwd", "codapplicativo"}));
        // Only the "S" entries come back, in description order (Archivio before Comune di Prova);
        // the "P" personnel entry is left out.
        const Rows expected{{"Archivio", "CORVAL000099", "CORVAL000099", "S"},
                            {"Comune di Prova", "CORVAL000000", "CORVAL000000", "S"}};
        QCOMPARE(readRows(q), expected);
    }

    // Each user sees its own schema first: the accounting user does not reach the registry
    // or the personnel tables without naming them, and cannot read them at all.
    void schemasAreSeparate()
    {
        // Without its schema the registry table is not found, so the accounting user's search path
        // does not include it.
        QVERIFY_THROWS_EXCEPTION(EOraError, m_corval->execute("SELECT * FROM cfconnessioni"));
        // Naming the personnel schema does not help either, so the accounting user has no right to
        // read it.
        QVERIFY_THROWS_EXCEPTION(EOraError, m_corval->execute("SELECT * FROM pelmar.gpelab"));
        auto pelmar = openAs("PELMAR");
        // The separation holds the other way: the personnel user cannot read the accounting
        // chapters.
        QVERIFY_THROWS_EXCEPTION(EOraError, pelmar->execute("SELECT * FROM cfcapitolipeg"));
    }

    // A creditor with commitments on two chapters of the same numbers (another responsibility
    // centre): the appropriation is the line's own chapter's. Runs last: it adds a chapter.
    void creditorOnTwoChaptersOfTheSameNumbers_data()
    {
        QTest::addColumn<QVariant>("idCap");
        QTest::addColumn<QString>("stanzini");
        // Chapter 101 keeps the 10300 that qCredDeb returned earlier without IdCap.
        QTest::newRow("first chapter") << QVariant(101) << "10300";
        // The new chapter 106 added below carries appropriation 7000, and that is what comes back
        // for it.
        QTest::newRow("second chapter") << QVariant(106) << "7000";
    }
    void creditorOnTwoChaptersOfTheSameNumbers()
    {
        // Static so the insert runs once, although QtTest calls this function once per data row. A
        // second insert of the same chapter would clash.
        static bool added = false;
        if (!added) {
            // The search path makes the unqualified names resolve to the accounting schema. The
            // new chapter 106 copies year, type, chapter, article and UEB from 101, with centre 2
            // and appropriation 7000, plus a commitment 204 and its detail.
            TestServer::superExec(m_db, R"SQL(
SET search_path = corval000000, pg_catalog;
INSERT INTO cfcapitolipeg (idcapitolo, eser, app, cap, art, ueb, ueb118, codcdr, codgest, iddespfin, flcopfplur, stanzini, varaum, vardim, impcassa, varaumcas, vardimcas) VALUES
  (106, 2024, 'S', 1310, 1, 1010203, '0102103', 2, 1312, 'U1030205004', 'N', 7000, 0, 0, 7000, 0, 0);
INSERT INTO cfimpegni VALUES (204, 2024, 7, '2024-01-10', 1, 'Energia elettrica 2024 - cdr 2', 2, 106, 1000);
INSERT INTO cfdettimpegni VALUES (204, 1, '2024-01-10', 1, 'Energia elettrica 2024 - cdr 2', 1, 12, 1000, 'U1030205004');
)SQL");
            // Set only after superExec returns, so the insert is attempted again if it threw.
            added = true;
        }
        QFETCH(QVariant, idCap);
        QFETCH(QString, stanzini);
        // Params are built directly, not through toMap; IdCap is the only key not used by the
        // earlier qCredDeb rows.
        const Params params{{"Anno", "2024"}, {"idcreddeb", 12}, {"ueb", 1010203}, {"cap", 1310},
                            {"art", 1},       {"FlCop", "N"},    {"IdCap", idCap}};
        QSqlQuery q;
        QString error;
        // The same program text as earlier, with the extra IdCap parameter choosing the line's own
        // chapter.
        QVERIFY2(tryExecute(*m_corval, qCredDeb(false), params, q, error), qPrintable(error));
        const Rows got = readRows(q);
        // Exactly one row comes back even though creditor 12 now holds commitments on two chapters
        // of 1310/1.
        QCOMPARE(got.size(), 1);
        // The appropriation is the last column of the qCredDeb result.
        QCOMPARE(got[0].last(), stanzini);
    }
};

// Builds main around a QCoreApplication, with no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
