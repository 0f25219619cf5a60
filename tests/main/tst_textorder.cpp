// The order of texts in the year files: the group list, the line list and the line query of
// the report and the runs sort names alphabetically in Italian, without regard to case, accented
// letters beside their base letter; the files stay readable by the sqlite3 command line.

#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "db/TextOrder.h"
#include "main/GroupLinesQuery.h"
#include "main/MainModel.h"

#include <QProcess>
#include <QtTest>

// Each test opens 2017 on the tpl_demo template, with no dialog expected, and closes it in
// cleanup.
class TestTextOrder : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    // Leaves the cursor at eof, so a caller that needs a current row must move it again.
    static QStringList column(DataSet& ds, const QString& field)
    {
        QStringList out;
        ds.first();
        while (!ds.eof()) {
            out << ds.fieldByName(field).asString();
            ds.next();
        }
        return out;
    }
    // Every line shares group, chapter, commitment and Intervento, so only RagSoc can decide where
    // a line sorts.
    void addLine(int progr, const QString& intervento, const QString& ragSoc)
    {
        m_ws->dm().acAccess.execute(
            "INSERT INTO Dettagli (IdGruppo, Progr, Intervento, IdCap, Cap, Art, AnnoImp, "
            "ImpAcc, Importo, RagSoc) VALUES (1, :p, :i, 4001, 1010, 3, 2017, 12, :im, :r)",
            {{"p", progr},
             {"i", intervento},
             {"im", QVariant::fromValue(Currency::fromUnits(10000))},
             {"r", ragSoc}});
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_demo"));
    }
    void init()
    {
        ScriptedDialogs d;
        m_ws->openYear("2017", true);
        VERIFY_DIALOGS(d);
    }
    void cleanup() { m_ws->closeYear(); }
    void cleanupTestCase() { m_ws.reset(); }

    // Èrcole sorting between Beta and Zeta shows that È sorts as E. Elia before Èlia shows that
    // the accent breaks a tie only when the letters are equal. Èlia before Elio shows that the
    // letters decide first. Case alone gives 0.
    void comparesWithoutCaseAccentsBesideTheirLetter_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("small before capital") << "alfa"
                                              << "Beta" << -1;
        QTest::newRow("accent beside its letter") << "Èrcole"
                                                  << "Zeta" << -1;
        QTest::newRow("accent after the letters before") << "Beta"
                                                         << "Èrcole" << -1;
        QTest::newRow("case alone does not decide") << "ROSSI Mario"
                                                    << "rossi mario" << 0;
        QTest::newRow("accent decides after the letters") << "Elia"
                                                          << "Èlia" << -1;
        QTest::newRow("letters decide before accents") << "Èlia"
                                                       << "Elio" << -1;
        QTest::newRow("shorter first") << "Ros"
                                       << "rossi" << -1;
        QTest::newRow("digits before letters") << "10 Rossi"
                                               << "Abate" << -1;
    }
    void comparesWithoutCaseAccentsBesideTheirLetter()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        QCOMPARE(TextOrder::compare(a, b), sign);
        // Swapping the arguments must flip the sign.
        QCOMPARE(TextOrder::compare(b, a), -sign);
        // The engine sorts with the same rule.
        const QString sql = "SELECT CASE WHEN x COLLATE ITALIAN < y THEN -1 WHEN x COLLATE "
                            "ITALIAN = y THEN 0 ELSE 1 END FROM (SELECT :a AS x, :b AS y)";
        // SQLite's ITALIAN collation must give the same sign. The schema names no such collation,
        // so the connection has to provide it.
        QCOMPARE(m_ws->dm().acAccess.scalar(sql, {{"a", a}, {"b", b}}).toInt(), sign);
    }

    void groupListIsInAlphabeticalOrderByKind()
    {
        int id = 0;
        for (const char* nome : {"Zeta", "alfa", "Èrcole", "Beta", "Alfa"})
            YearFiles::insertGroup(m_ws->dm().acAccess, ++id, QString::fromUtf8(nome), "U");
        YearFiles::insertGroup(m_ws->dm().acAccess, ++id, "zeta entrate", "E");
        YearFiles::insertGroup(m_ws->dm().acAccess, ++id, "minuscolo", "u");
        // Kind E comes before U, and lowercase "u" sorts with "U", which puts minuscolo between
        // Èrcole and Zeta. alfa (Id 2) comes before Alfa (Id 5) because equal names fall back to
        // Id.
        m_ws->main().qGruppi.requery();
        // Revenue before expense whatever the case of the kind; equal names by Id.
        QCOMPARE(
            column(m_ws->main().qGruppi, "Nome"),
            QStringList({"zeta entrate", "alfa", "Alfa", "Beta", "Èrcole", "minuscolo", "Zeta"}));
    }

    void linesAndTheLineQueryAreInAlphabeticalOrder()
    {
        YearFiles::insertGroup(m_ws->dm().acAccess, 1, "Stipendi", "U");
        addLine(1, "1010203", "Rossi Mario");
        addLine(2, "1010203", "bianchi anna");
        addLine(3, "1010203", QString::fromUtf8("Èlia Franco"));
        addLine(4, "1010203", "Zanetti");
        addLine(5, "1010203", "elia Bruno");
        m_ws->main().qGruppi.requery();
        QVERIFY(m_ws->main().qGruppi.locate("Id", 1));
        // elia Bruno precedes Èlia Franco because the letters already differ at B and F, before
        // any accent counts.
        const QStringList expected{"bianchi anna", "elia Bruno", "Èlia Franco", "Rossi Mario",
                                   "Zanetti"};
        QCOMPARE(column(m_ws->main().qDettagli, "RagSoc"), expected);
        auto q = GroupLinesQuery::create(&m_ws->dm().acAccess);
        q->setParam("Id", 1);
        q->open();
        QCOMPARE(column(*q, "RagSoc"), expected);
    }

    // The group list is re-read first, so the schema check runs after the ordered query has been
    // used. The schema must contain no ITALIAN. Once the year is closed, the sqlite3 command line
    // must find the file intact and read it with its own NOCASE collation.
    void theFileNamesNoCollationAndTheCommandLineReadsIt()
    {
        YearFiles::insertGroup(m_ws->dm().acAccess, 1, "Beta", "U");
        YearFiles::insertGroup(m_ws->dm().acAccess, 2, "alfa", "U");
        m_ws->main().qGruppi.requery();
        QCOMPARE(
            m_ws->dm()
                .acAccess.scalar("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%ITALIAN%'")
                .toInt(),
            0);
        // The year is closed before an external process reads the file.
        m_ws->closeYear();
        QProcess p;
        p.start("sqlite3", {"db2017.mdb", "PRAGMA integrity_check; SELECT Nome FROM Gruppi "
                                          "ORDER BY Nome COLLATE NOCASE;"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString("ok\nalfa\nBeta\n"));
    }
};

QTEST_MAIN(TestTextOrder)
#include "tst_textorder.moc"
