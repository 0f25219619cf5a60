// The personnel statements run unchanged as the personnel user: the eleven refresh queries of
// the group update (after their placeholders are replaced) and the two personnel look-ups with
// their rebuilt lines, on a fresh database with a small payroll
// (tests/fixtures/accounting/personnel.sql).

#include "SchemaTestSupport.h"
#include "editor/LookupEntry.h"
#include "editor/LookupStatement.h"
#include "payroll/PelmarStatements.h"

#include <QtTest>

using namespace SchemaTest;
using namespace PelmarStatements;

namespace
{

// The two personnel look-ups as the program sends them: their lines rebuilt on showing (by the
// dialog's tag) and from the search text, with the parameters they bind.
LookupStatement lookup(const LookupEntry& entry, int tag, const QString& t)
{
    LookupState s;
    s.tag = tag;
    s.searchText = t;
    return LookupStatements::build(entry, s);
}

QVariantMap paramsOf(const LookupStatement& st)
{
    QVariantMap params;
    for (const auto& p : st.params)
        params.insert(p.first, p.second);
    return params;
}

void lookupRow(const char* name, const LookupEntry& entry, int tag, const QString& t,
               const QStringList& columns, const Rows& rows)
{
    const LookupStatement st = lookup(entry, tag, t);
    QTest::newRow(name) << st.text() << paramsOf(st) << columns << rows;
}

} // namespace

class TestPersonnel : public QObject
{
    Q_OBJECT
    std::unique_ptr<Session> m_pelmar;

private slots:
    void initTestCase()
    {
        const QString db = TestServer::freshDatabase();
        TestServer::superExec(db, Workspace::fixtureSql(QStringLiteral("personnel")));
        m_pelmar = openAs("PELMAR");
    }

    void refreshQueries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("ordered");
        auto row = [](const char* name, const QString& text, int progr, const QStringList& columns,
                      const Rows& rows, bool ordered = true) {
            QTest::newRow(name) << withPlaceholders(text, "2024", progr) << columns << rows
                                << ordered;
        };

        // Employer contributions per current cost centre and contribution.
        row("mCente", mCente(), 10, {"idrcdc", "idrcontrib", "importo"},
            {{"1", "1", "476"}, {"1", "2", "72"}, {"2", "1", "952"}});
        row("mCessioni", mCessioni(), 10, {"codvoce", "importo"},
            {{"20001", "250"}, {"20010", "15.5"}});
        // Net income tax less the run's bonus items (100 paid, 40 recovered).
        row("mIrpefU", mIrpefU(), 10, {"codtipotass", "importo"}, {{"N", "570"}, {"R", "20"}},
            false);
        row("mIrpefE", mIrpefE(), 10, {"codtipotass", "importo"}, {{"N", "630"}, {"R", "20"}},
            false);
        // Employee 501 has two of the listed items, so two rows.
        row("mNetto", mNetto(), 10, {"codmatricola", "impcompetenze", "impritenute"},
            {{"501", "2000", "826"},
             {"501", "2000", "826"},
             {"502", "2200", "209.1"},
             {"503", "1800", "498.4"}});
        row("mTrSoc", mTrSoc(), 10, {"idrcontrib", "importo"}, {{"1", "528"}});
        row("m730", m730(), 10, {"codvoce", "codmatricola", "impvox"},
            {{"18026", "501", "20"}, {"15005", "502", "150"}});
        row("mBDorlan", mBDorlan(), 10, {"codmatricola", "impvox"}, {{"501", "100"}});
        row("mIrpefUcong", mIrpefUcong(), 10, {"codmatricola", "codtipotass", "importo"},
            {{"502", "N", "50"}});
        row("mIrpefEcong", mIrpefEcong(), 10, {"codtipotass", "importo"}, {{"N", "50"}});
        row("mBonusRec", mBonusRec(), 10, {"importo"}, {{"40"}});

        // Run 20 has one payslip only.
        row("mNetto run 20", mNetto(), 20, {"codmatricola", "impcompetenze", "impritenute"},
            {{"501", "2000", "556"}});
        row("mIrpefU run 20", mIrpefU(), 20, {"codtipotass", "importo"}, {{"N", "280"}});

        // A progressive the personnel system does not have: no rows (one empty total).
        row("mCente no run", mCente(), 30, {}, {});
        row("mCessioni no run", mCessioni(), 30, {}, {});
        row("mIrpefU no run", mIrpefU(), 30, {}, {});
        row("mIrpefE no run", mIrpefE(), 30, {}, {});
        row("mNetto no run", mNetto(), 30, {}, {});
        row("mTrSoc no run", mTrSoc(), 30, {}, {});
        row("m730 no run", m730(), 30, {}, {});
        row("mBDorlan no run", mBDorlan(), 30, {}, {});
        row("mIrpefUcong no run", mIrpefUcong(), 30, {}, {});
        row("mIrpefEcong no run", mIrpefEcong(), 30, {}, {});
        row("mBonusRec no run", mBonusRec(), 30, {"importo"}, {{"NULL"}});
    }

    void refreshQueries()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QFETCH(bool, ordered);
        QVERIFY(!sql.contains("<anno>") && !sql.contains("<progr>"));
        QSqlQuery q;
        QString error;
        QVERIFY2(tryExecute(*m_pelmar, sql, {}, q, error), qPrintable(error));
        if (!columns.isEmpty())
            QCOMPARE(columnNames(q), columns);
        Rows got = readRows(q);
        if (!ordered) {
            std::sort(got.begin(), got.end());
            std::sort(rows.begin(), rows.end());
        }
        QCOMPARE(got, rows);
    }

    // The placeholders are replaced whatever their case.
    void placeholdersInAnyCase()
    {
        const QString sql = withPlaceholders(
            "SELECT COUNT(*) FROM gpelab WHERE codannoelab = <ANNO> AND codprogelab = <Progr>",
            "2024", 10);
        QCOMPARE(m_pelmar->scalar(sql).toInt(), 1);
    }

    // The contribution and payroll-item look-ups with their lines rebuilt on showing and on
    // every change of the search text.
    void lookups_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        const QStringList reparti{"idrcdc", "idrcontrib", "contributo"};
        const auto& tfReparti = LookupEntries::TfReparti();
        const auto& tfVoci = LookupEntries::TfVoci();
        lookupRow("TfReparti employer shares", tfReparti, 0, "", reparti,
                  {{"1", "1", "SEGRETERIA CPDEL"},
                   {"1", "2", "SEGRETERIA TFS"},
                   {"2", "1", "RAGIONERIA CPDEL"}});
        lookupRow("TfReparti search", tfReparti, 0, "TFS", reparti, {{"1", "2", "SEGRETERIA TFS"}});
        lookupRow("TfReparti by contribution only", tfReparti, 1, "", reparti,
                  {{"0", "1", "CPDEL"}, {"0", "2", "TFS"}});
        lookupRow("TfReparti a number searches the text", tfReparti, 0, "1", reparti, {});
        const QStringList voci{"codvoce", "desvoce"};
        lookupRow(
            "TfVoci tax-return items", tfVoci, 1, "", voci,
            {{"18026", "RIMBORSO ADDIZIONALE COMUNALE 730"}, {"15005", "RIMBORSO IRPEF 730"}});
        lookupRow("TfVoci tax-return item by code", tfVoci, 1, "150", voci,
                  {{"15005", "RIMBORSO IRPEF 730"}});
        lookupRow("TfVoci deductions", tfVoci, 0, "", voci,
                  {{"20001", "CESSIONE DEL QUINTO"}, {"20010", "QUOTA SINDACALE"}});
        lookupRow("TfVoci deduction by text", tfVoci, 0, "QUOTA", voci,
                  {{"20010", "QUOTA SINDACALE"}});
    }

    void lookups()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QSqlQuery q;
        QString error;
        QVERIFY2(tryExecute(*m_pelmar, sql, toParams(params), q, error), qPrintable(error));
        QCOMPARE(columnNames(q), columns);
        QCOMPARE(readRows(q), rows);
    }
};

QTEST_GUILESS_MAIN(TestPersonnel)
#include "tst_personnel.moc"
