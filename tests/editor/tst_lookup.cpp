// The lookup dialogs' logic against the stand-in server, as the program's users: the searches of
// the eight dialogs (codes or names, inputs, tags, the group and line TfPianoF reads, TfPeg's
// prefix fields), search texts that must be taken literally and must never change the database,
// the outputs copied on OK, OK on an empty list, the lists used while hidden, and paging.

#include "../schema/SchemaTestSupport.h"
#include "Workspace.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "editor/Lookup.h"

#include <QtTest>
#include <algorithm>

using namespace SchemaTest;

namespace
{
// Scans the registered entries by name; qFatal stops the run when a data row names a dialog that
// does not exist, so no reference is ever returned for a missing name.
const LookupEntry& entryNamed(const QString& name)
{
    for (const LookupEntry* e : LookupEntries::all())
        if (e->name == name)
            return *e;
    qFatal("no lookup entry %s", qPrintable(name));
}

// Reads one column of every row, in list order and as text, so numeric codes are compared as
// strings such as "112".
QStringList columnValues(DataSet& ds, const QString& name)
{
    QStringList values;
    const int c = ds.fieldByName(name).index();
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.rowValue(r, c).toString();
    return values;
}

// Counts the tables of both schemas; a search that created or dropped a table would change this
// number.
const char* const kTables =
    "SELECT count(*) FROM pg_tables WHERE schemaname IN ('corval000000', 'pelmar')";
} // namespace

class TestLookup : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // Sessions for the two schemas; make picks one by the entry's session field.
    std::unique_ptr<Session> m_corval;
    std::unique_ptr<Session> m_pel;
    // Table count taken once before any test runs, the baseline every search is checked against.
    int m_tables = 0;

    std::unique_ptr<Lookup> make(const LookupEntry& e)
    {
        // Entries not marked Pel all use the CORVAL000000 session.
        Session* s = e.session == LookupSession::Pel ? m_pel.get() : m_corval.get();
        auto l = std::make_unique<Lookup>(e, s);
        return l;
    }

    // What the database holds that a search must never change.
    QString footprint()
    {
        // Joins three counts with '/', so a change in the table count or in either registry's row
        // count changes the whole string.
        return m_ws->serverValue(kTables) + u'/' +
               m_ws->serverValue("SELECT count(*) FROM corval000000.cfanagrcreddeb") + u'/' +
               m_ws->serverValue("SELECT count(*) FROM corval000000.cfcodgests");
    }

private slots:
    void initTestCase()
    {
        // No year file is opened: these lookups read only the server.
        m_ws = std::make_unique<Workspace>(Workspace::YearTemplate::None);
        m_ws->useServer(QStringLiteral("tpl_empty"), {"statements", "lookups"});
        m_corval = openAs(QStringLiteral("CORVAL000000"));
        m_pel = openAs(QStringLiteral("PELMAR"));
        // All data rows share this one server, so any search that changed it would also change the
        // results of later rows.
        m_tables = m_ws->serverValue(kTables).toInt();
    }

    // One row per search: the dialog and what it reads (input, tag, group type and UEB118,
    // TfPeg's active field), the text typed, and the values of one result column in order.
    // Texts that hold quotes, wildcards, comment markers or a whole statement are searched for
    // literally and change nothing.
    void searches_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("tipoGruppo");
        QTest::addColumn<QString>("ueb118");
        QTest::addColumn<int>("pegField");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");

        // Rows for TfCerca: Tipo from the second argument, tag 0, no group data, no TfPeg field,
        // and results read from IDCREDDEB.
        auto cerca = [](const char* name, const char* tipo, const char* text,
                        const QStringList& codes) {
            QTest::newRow(name) << "TfCerca" << tipo << 0 << ""
                                << "" << -1 << text << "IDCREDDEB" << codes;
        };
        // As these rows expect, "12" matches codes 12 and 112, while "0" and "12A" are matched
        // against names instead.
        cerca("TfCerca 12 searches codes, by code", "C", "12", {"12", "112"});
        cerca("TfCerca FARMACIA searches names", "C", "FARMACIA", {"7"});
        cerca("TfCerca FARMACIA among debtors", "D", "FARMACIA", {"7"});
        cerca("TfCerca 0 searches names, by name", "C", "0", {"300", "301"});
        cerca("TfCerca 12A searches names", "C", "12A", {});
        cerca("TfCerca surname and name", "C", "ROSSI M", {"112"});
        cerca("TfCerca all debtors", "D", "", {"20", "7"});
        // Each of these texts holds a quote, a percent sign, an underscore, a comment marker, a
        // semicolon or a backslash, and finds only the one name holding that character, so none of
        // them acts as a wildcard or as statement syntax.
        cerca("apostrophe", "C", "'", {"7"});
        cerca("name with an apostrophe", "C", "DELL'OSPEDALE", {"7"});
        cerca("percent sign", "C", "%", {"300"});
        cerca("percent sign in a name", "C", "50%", {"300"});
        cerca("underscore", "C", "_", {"302"});
        cerca("underscore in a name", "C", "A_B", {"302"});
        cerca("comment marker", "C", "--", {"304"});
        cerca("semicolon", "C", ";", {"304"});
        cerca("backslash", "C", "\\", {"305"});
        // Texts shaped as statements find nothing; searches then checks that the footprint and the
        // table count are unchanged.
        cerca("statement after a quote", "C", "X'); DROP TABLE cfcodgests; --", {});
        cerca("table created after a quote", "C", "'; CREATE TABLE intruso (x int); --", {});
        cerca("always-true condition", "C", "' OR '1'='1", {});

        // The Tipo value picks the table: s reads cfcodgests and e reads cfcodgeste, each with its
        // own codes.
        QTest::newRow("TfSiope s reads cfcodgests") << "TfSiope"
                                                    << "s" << 0 << ""
                                                    << "" << -1 << ""
                                                    << "CODGEST" << QStringList{"1312", "1311"};
        QTest::newRow("TfSiope e reads cfcodgeste") << "TfSiope"
                                                    << "e" << 0 << ""
                                                    << "" << -1 << ""
                                                    << "CODGEST" << QStringList{"3202"};
        QTest::newRow("TfSiope statement after a quote")
            << "TfSiope"
            << "s" << 0 << ""
            << "" << -1 << "'; DELETE FROM cfcodgests; --"
            << "CODGEST" << QStringList{};
        QTest::newRow("TfTipiRit by text") << "TfTipiRit"
                                           << "" << 0 << ""
                                           << "" << -1 << "ADDIZ"
                                           << "IDTIPORIT" << QStringList{"2"};
        QTest::newRow("TfTipiRisc by code") << "TfTipiRisc"
                                            << "" << 0 << ""
                                            << "" << -1 << "2"
                                            << "IDTIPORISC" << QStringList{"2", "12"};
        // TfPianoF filters by the group type and the line's UEB118; with no UEB118, or one of only
        // five characters, all three expense rows come back.
        QTest::newRow("TfPianoF line without UEB118 (_%)")
            << "TfPianoF"
            << "" << 0 << "U"
            << "" << -1 << ""
            << "IDDESPFIN" << QStringList{"U1030205004", "U1030205001", "U1010101002"};
        // With UEB118 0102103 only the two rows matching _103% remain, dropping U1010101002.
        QTest::newRow("TfPianoF expense line (_103%)")
            << "TfPianoF"
            << "" << 0 << "U"
            << "0102103" << -1 << ""
            << "IDDESPFIN" << QStringList{"U1030205004", "U1030205001"};
        QTest::newRow("TfPianoF revenue line (_301%)") << "TfPianoF"
                                                       << "" << 0 << "E"
                                                       << "3010301" << -1 << ""
                                                       << "IDDESPFIN" << QStringList{"E3010301002"};
        QTest::newRow("TfPianoF short UEB118")
            << "TfPianoF"
            << "" << 0 << "U"
            << "01021" << -1 << ""
            << "IDDESPFIN" << QStringList{"U1030205004", "U1030205001", "U1010101002"};
        // For TfPeg, pegField picks the active field (2 chapter, 1 UEB118) and the text must start
        // that field: "31" finds nothing although 1310 holds "31".
        QTest::newRow("TfPeg chapter prefix 13") << "TfPeg"
                                                 << "S" << 0 << ""
                                                 << "" << 2 << "13"
                                                 << "CAP" << QStringList{"1310", "1310", "1320"};
        QTest::newRow("TfPeg chapter prefix 132") << "TfPeg"
                                                  << "S" << 0 << ""
                                                  << "" << 2 << "132"
                                                  << "CAP" << QStringList{"1320"};
        QTest::newRow("TfPeg chapter is a prefix, not a part") << "TfPeg"
                                                               << "S" << 0 << ""
                                                               << "" << 2 << "31"
                                                               << "CAP" << QStringList{};
        QTest::newRow("TfPeg UEB118 prefix") << "TfPeg"
                                             << "S" << 0 << ""
                                             << "" << 1 << "0102"
                                             << "CAP" << QStringList{"1310", "1310", "1320"};
        // App E with field 0 and no text returns the revenue chapters only.
        QTest::newRow("TfPeg revenue chapters") << "TfPeg"
                                                << "E" << 0 << ""
                                                << "" << 0 << ""
                                                << "CAP" << QStringList{"600"};
        QTest::newRow("TfPeg quote in a field") << "TfPeg"
                                                << "S" << 0 << ""
                                                << "" << 3 << "1'"
                                                << "CAP" << QStringList{};
        // Tag 0 lists cost centre and contribution pairs of type E; tag 1 lists each contribution
        // once whatever its type.
        QTest::newRow("TfReparti tag 0: cost centre and contribution of type E")
            << "TfReparti"
            << "" << 0 << ""
            << "" << -1 << ""
            << "CONTRIBUTO"
            << QStringList{"SEGRETERIA CPDEL", "SEGRETERIA TFS", "RAGIONERIA CPDEL"};
        QTest::newRow("TfReparti tag 1: each contribution once, any type")
            << "TfReparti"
            << "" << 1 << ""
            << "" << -1 << ""
            << "CONTRIBUTO" << QStringList{"CPDEL", "TFS", "INAIL"};
        // The digit "1" is matched against the text and finds no contribution.
        QTest::newRow("TfReparti a number searches the text") << "TfReparti"
                                                              << "" << 0 << ""
                                                              << "" << -1 << "1"
                                                              << "CONTRIBUTO" << QStringList{};
        QTest::newRow("TfReparti by text") << "TfReparti"
                                           << "" << 0 << ""
                                           << "" << -1 << "RAGIONERIA"
                                           << "CONTRIBUTO" << QStringList{"RAGIONERIA CPDEL"};
        // Tag 1 lists the voices of column C, tag 0 those of column T; "150" then narrows tag 1 by
        // code.
        QTest::newRow("TfVoci tag 1: the tax-return voices of column C")
            << "TfVoci"
            << "" << 1 << ""
            << "" << -1 << ""
            << "CODVOCE" << QStringList{"18029", "15005"};
        QTest::newRow("TfVoci tag 0: every voice of column T")
            << "TfVoci"
            << "" << 0 << ""
            << "" << -1 << ""
            << "CODVOCE" << QStringList{"20001", "20010"};
        QTest::newRow("TfVoci by code") << "TfVoci"
                                        << "" << 1 << ""
                                        << "" << -1 << "150"
                                        << "CODVOCE" << QStringList{"15005"};
    }

    // Runs one search row and checks both its result and that the database is unchanged.
    void searches()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, tipo);
        QFETCH(int, tag);
        QFETCH(QString, tipoGruppo);
        QFETCH(QString, ueb118);
        QFETCH(int, pegField);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(QStringList, values);

        const QString before = footprint();
        const LookupEntry& e = entryNamed(dialog);
        auto l = make(e);
        // Tipo and App both come from the tipo column, set only on entries that declare that
        // input.
        if (e.inputs.contains(QStringLiteral("Tipo")))
            l->setInput(QStringLiteral("Tipo"), tipo);
        if (e.inputs.contains(QStringLiteral("App")))
            l->setInput(QStringLiteral("App"), tipo);
        l->setTag(tag);
        // The lookup reads the group type, UEB118 and year through these functions rather than
        // stored values.
        l->tipoGruppo = [tipoGruppo] { return tipoGruppo; };
        l->ueb118 = [ueb118] { return ueb118; };
        l->anno = [] { return QStringLiteral("2024"); };
        // -1 leaves no TfPeg field active for the other dialogs.
        l->setActiveField(pegField);

        l->prepareShow();
        // The list is read after the text is set, so the values are those of the refreshed search.
        l->setSearchText(text);
        QStringList got = columnValues(l->list(), column);
        // TfPeg results are sorted on both sides because rows of one UEB may come in any order.
        if (e.kind == LookupKind::Peg) { // rows of one UEB come in any order
            std::sort(got.begin(), got.end());
            std::sort(values.begin(), values.end());
        }
        QCOMPARE(got, values);
        // Closes the list before the footprint is read again.
        l->closeList();
        QCOMPARE(footprint(), before);
        QCOMPARE(m_ws->serverValue(kTables).toInt(), m_tables);
    }

    // OK copies the current row's columns, as text, into the outputs; OK over an empty list
    // copies nothing and leaves the outputs of the last choice.
    void outputs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("outputs");
        QTest::newRow("TfCerca") << "TfCerca"
                                 << "C" << 0 << "ROSSI"
                                 << QVariantMap{{"IdCredDeb", "112"}, {"RagSoc", "ROSSI MARIO"}};
        QTest::newRow("TfSiope") << "TfSiope"
                                 << "s" << 0 << "TELEFONIA"
                                 << QVariantMap{{"CodGest", "1311"},
                                                {"DesGest", "Utenze e canoni per telefonia"}};
        QTest::newRow("TfTipiRit")
            << "TfTipiRit"
            << "" << 0 << "SPLIT"
            << QVariantMap{{"IdTipoRit", "12"}, {"DesTipoRit", "SPLIT PAYMENT IVA"}};
        QTest::newRow("TfTipiRisc")
            << "TfTipiRisc"
            << "" << 0 << "PAGOPA" << QVariantMap{{"IdTipoRisc", "12"}, {"DesTipoRisc", "PAGOPA"}};
        QTest::newRow("TfPianoF") << "TfPianoF"
                                  << "" << 0 << "TELEFONIA"
                                  << QVariantMap{{"Codice", "U1030205001"},
                                                 {"Descr", "Telefonia fissa"}};
        QTest::newRow("TfPeg") << "TfPeg"
                               << "S" << 0 << "1320"
                               << QVariantMap{{"Ueb", "1010203"}, {"Ueb118", "0102103"},
                                              {"Cap", "1320"},    {"Art", "1"},
                                              {"Siope", "1311"},  {"iddespfin", "U1030205001"},
                                              {"FlCop", "N"},     {"CodCdr", "2"}};
        QTest::newRow("TfReparti")
            << "TfReparti"
            << "" << 0 << "RAGIONERIA"
            << QVariantMap{
                   {"IdrCdc", "2"}, {"IdrContrib", "1"}, {"Contributo", "RAGIONERIA CPDEL"}};
        QTest::newRow("TfVoci") << "TfVoci"
                                << "" << 0 << "QUOTA"
                                << QVariantMap{{"CodVoce", "20010"},
                                               {"DesVoce", "QUOTA SINDACALE"}};
    }

    // Checks that OK copies the current row into the named outputs as text and that OK on an empty
    // list keeps them.
    void outputs()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, input);
        QFETCH(int, tag);
        QFETCH(QString, text);
        QFETCH(QVariantMap, outputs);
        const LookupEntry& e = entryNamed(dialog);
        auto l = make(e);
        // Every declared input gets the same value; the fixed group type U and UEB118 0102103
        // serve TfPianoF.
        for (const QString& name : e.inputs)
            l->setInput(name, input);
        l->setTag(tag);
        l->tipoGruppo = [] { return QStringLiteral("U"); };
        l->ueb118 = [] { return QStringLiteral("0102103"); };
        l->anno = [] { return QStringLiteral("2024"); };
        l->setActiveField(2); // TfPeg: the chapter field

        l->prepareShow();
        l->setSearchText(text);
        // choose succeeds only with a current row; each expected output is compared as a string.
        QVERIFY(l->choose());
        for (auto it = outputs.cbegin(); it != outputs.cend(); ++it)
            QCOMPARE(l->output(it.key()), it.value().toString());

        // A text matching nothing empties the list, so choose fails and the outputs of the
        // previous choice must remain.
        l->setSearchText(QStringLiteral("NESSUNA RIGA COSI"));
        QVERIFY(l->list().isEmpty());
        QVERIFY(!l->choose());
        for (auto it = outputs.cbegin(); it != outputs.cend(); ++it)
            QCOMPARE(l->output(it.key()), it.value().toString());
    }

    // The editor finds descriptions by code through the lists of TfSiope and TfPianoF without
    // showing them: each open applies the current Tipo, search text and line.
    void hiddenLists()
    {
        // openList without prepareShow fills the list for code lookups without showing it.
        auto siope = make(LookupEntries::TfSiope());
        siope->setInput(QStringLiteral("Tipo"), QStringLiteral("s"));
        siope->openList();
        QVERIFY(siope->list().locate(QStringLiteral("CODGEST"), 1311));
        QCOMPARE(siope->list().fieldByName(QStringLiteral("DESGEST")).asString(),
                 QStringLiteral("Utenze e canoni per telefonia"));
        // 3202 is a code of cfcodgeste, so it is absent while Tipo is s and present after
        // reopening with e.
        QVERIFY(!siope->list().locate(QStringLiteral("CODGEST"), 3202));
        siope->closeList();
        siope->setInput(QStringLiteral("Tipo"), QStringLiteral("e"));
        siope->openList();
        QVERIFY(siope->list().locate(QStringLiteral("CODGEST"), 3202));
        siope->closeList();

        auto piano = make(LookupEntries::TfPianoF());
        QString ueb118 = QStringLiteral("0102103");
        piano->tipoGruppo = [] { return QStringLiteral("U"); };
        // Captured by reference, so the change below reaches the next openList without resetting
        // the function.
        piano->ueb118 = [&ueb118] { return ueb118; };
        piano->openList();
        QVERIFY(piano->list().locate(QStringLiteral("IDDESPFIN"), QStringLiteral("U1030205001")));
        // U1010101002 is outside _103%, so it appears only after the UEB118 becomes 0101101.
        QVERIFY(!piano->list().locate(QStringLiteral("IDDESPFIN"), QStringLiteral("U1010101002")));
        piano->closeList();
        ueb118 = QStringLiteral("0101101"); // the line's new UEB118 is read at the next open
        piano->openList();
        QVERIFY(piano->list().locate(QStringLiteral("IDDESPFIN"), QStringLiteral("U1010101002")));
        QCOMPARE(piano->list().fieldByName(QStringLiteral("DES")).asString(),
                 QStringLiteral("Voci stipendiali"));
        piano->closeList();
    }

    // TfSiope takes its table's name from Tipo: only s and e name a table; anything else is
    // refused before a statement is sent, and the session stays usable.
    void siopeTableOnlyFromSOrE()
    {
        auto siope = make(LookupEntries::TfSiope());
        // A Tipo other than s or e must not become part of the statement.
        siope->setInput(QStringLiteral("Tipo"),
                        QStringLiteral("s WHERE 1=0; DROP TABLE cfcodgeste --"));
        // The refusal is an EOraError and leaves the list closed; reopening with e then returns
        // the single cfcodgeste row.
        QVERIFY_THROWS_EXCEPTION(EOraError, siope->openList());
        QVERIFY(!siope->list().isActive());
        siope->setInput(QStringLiteral("Tipo"), QStringLiteral("e"));
        siope->openList();
        QCOMPARE(siope->list().recordCount(), 1);
    }

    // TfPeg: the title click changes only the first ORDER BY line; the active field's prefix.
    void pegSortAndActiveField()
    {
        auto peg = make(LookupEntries::TfPeg());
        peg->setInput(QStringLiteral("App"), QStringLiteral("S"));
        peg->anno = [] { return QStringLiteral("2024"); };
        QCOMPARE(peg->statement().lines.at(9), QStringLiteral("ueb like '%%'"));
        peg->setActiveField(0);
        peg->setSort(1);
        peg->setSearchText(QStringLiteral("1010"));
        const LookupStatement st = peg->statement();
        QCOMPARE(st.lines.size(), 11);
        QCOMPARE(st.lines.at(9), QStringLiteral("ueb like :Cerca ESCAPE '\\'"));
        QCOMPARE(st.lines.at(10), QStringLiteral("ORDER BY ueb118"));
        peg->prepareShow();
        // Three rows have a UEB starting with 1010.
        QCOMPARE(peg->list().recordCount(), 3);
        // Switching the active field to the chapter keeps the same text; search reruns it and no
        // chapter starts with 1010.
        peg->setActiveField(2); // the same text now searches the chapters
        peg->search();
        QVERIFY(peg->list().isEmpty());
    }

    // While a window shows a list it reads one page and more on demand; a hidden list is read
    // whole.
    void paging()
    {
        // With a page size of 3, a shown list reads three rows plus one extra row marking that
        // more follow, hence a count of 4.
        auto cerca = make(LookupEntries::TfCerca());
        cerca->setInput(QStringLiteral("Tipo"), QStringLiteral("C"));
        cerca->setPageSize(3);
        cerca->prepareShow();
        QCOMPARE(cerca->list().recordCount(), 4); // the page and one row that says more follow
        QVERIFY(cerca->canFetchMore());
        // Moving to the marker row and asking for more loads the remaining rows, keeps the current
        // record at 4 and leaves 10 rows with nothing more to fetch.
        cerca->list().setRecNo(4);
        cerca->fetchMore(true);
        QCOMPARE(cerca->list().recNo(), 4);
        QCOMPARE(cerca->list().recordCount(), 10);
        QVERIFY(!cerca->canFetchMore());
        // A list opened without showing it, after the page size is reset to 0, holds all 10 rows
        // at once.
        cerca->setPageSize(0);
        cerca->closeList();
        cerca->openList();
        QCOMPARE(cerca->list().recordCount(), 10);
        QVERIFY(!cerca->canFetchMore());
    }

    // The demo authority's registries fill every list in every mode, so each dialog can be
    // tried on the demo server (runs last: it moves the sessions to a copy of the demo data).
    void demoDataFillsEveryList()
    {
        // The earlier sessions belong to the empty server, so both are reopened after the move to
        // the demo data.
        m_ws->useServer(QStringLiteral("tpl_demo"));
        m_corval = openAs(QStringLiteral("CORVAL000000"));
        m_pel = openAs(QStringLiteral("PELMAR"));
        // The demo rows are looked up for the current year instead of 2024, which the other tests
        // use against the empty template.
        const QString year = QString::number(QDate::currentDate().year());
        struct Mode {
            const char* dialog;
            const char* input;
            int tag;
        };
        // Thirteen modes: both Tipo values of TfCerca and TfSiope, both App values of TfPeg, both
        // tags of TfReparti and TfVoci, and one mode for each other dialog.
        const Mode modes[] = {{"TfCerca", "C", 0},  {"TfCerca", "D", 0},  {"TfSiope", "s", 0},
                              {"TfSiope", "e", 0},  {"TfTipiRit", "", 0}, {"TfTipiRisc", "", 0},
                              {"TfPianoF", "", 0},  {"TfPeg", "S", 0},    {"TfPeg", "E", 0},
                              {"TfReparti", "", 0}, {"TfReparti", "", 1}, {"TfVoci", "", 0},
                              {"TfVoci", "", 1}};
        for (const Mode& m : modes) {
            const LookupEntry& e = entryNamed(QString::fromLatin1(m.dialog));
            auto l = make(e);
            for (const QString& name : e.inputs)
                l->setInput(name, QString::fromLatin1(m.input));
            l->setTag(m.tag);
            l->anno = [year] { return year; };
            l->prepareShow();
            // On failure the message names the dialog, the input and the tag of the empty list.
            QVERIFY2(!l->list().isEmpty(),
                     qPrintable(QStringLiteral("%1 %2 tag %3").arg(e.name, m.input).arg(m.tag)));
        }
    }
};

// No widget application is created; the lookup logic runs without windows.
QTEST_GUILESS_MAIN(TestLookup)
#include "tst_lookup.moc"
