// The personnel statements run unchanged as the personnel user: the eleven refresh queries of
// the group update (after their placeholders are replaced) and the two personnel look-ups with
// their rebuilt lines, on a fresh database with a small payroll.

#include "SchemaTestSupport.h"
#include "editor/LookupEntry.h"
#include "editor/LookupStatement.h"
#include "payroll/PelmarStatements.h"

#include <QtTest>

using namespace SchemaTest;
using namespace PelmarStatements;

namespace
{

// Payroll of 2024: run 10 with three payslips, run 20 with one, and run 10 of 2023.
//   employee 501 (relationship 1): pay 2000 + bonus 100 + refund 18026 20, assignment 250,
//            contributions CPDEL E 476 / D 176 and TFS E 72, taxes N 380 and R 20
//   employee 502 (relationship 2, moved from cost centre 1 to 2): pay 2200 + refund 15005 150,
//            union dues 15.50, CPDEL E 523.60 / D 193.60, income tax refunded (N -50)
//   employee 503 (relationship 3): pay 1800 less a bonus recovery of 40, CPDEL E 428.40 /
//            D 158.40, N 300
const char* const kPayroll = R"SQL(
SET search_path = pelmar, pg_catalog;
INSERT INTO gppersona (idrpersona, cognome, nome) VALUES (1, 'ROSSI', 'ANNA'), (2, 'VERDI', 'LUCA'), (3, 'NERI', 'SARA');
INSERT INTO gpraplav (idrrlav, idrpersona, codmatricola, dtainizio) VALUES
  (1, 1, 501, '2001-01-01'), (2, 2, 502, '2005-01-01'), (3, 3, 503, '2010-01-01');
INSERT INTO gplcdc VALUES (1, 'SEGRETERIA'), (2, 'RAGIONERIA');
INSERT INTO gpcontrib VALUES (1, 'CPDEL'), (2, 'TFS');
INSERT INTO gpcontabpers (idrrlav, qtaprogcontab, idrcdc) VALUES (1, 1, 1), (2, 1, 1), (2, 2, 2), (3, 1, 2);
INSERT INTO gpelab (idrelab, codannoelab, codprogelab) VALUES (1, 2024, 10), (2, 2024, 20), (3, 2023, 10);
INSERT INTO gpvoce VALUES (1000, 'STIPENDIO', 'C'), (15005, 'RIMBORSO IRPEF 730', 'C'),
  (18026, 'RIMBORSO ADDIZIONALE COMUNALE 730', 'C'), (18550, 'BONUS', 'C'),
  (20001, 'CESSIONE DEL QUINTO', 'T'), (20010, 'QUOTA SINDACALE', 'T');
INSERT INTO gpcedolino (idrelab, idrrlav, impcompetenze, imptrattenute, imptrsoc, imptrfisc) VALUES
  (1, 1, 2120, 250, 176, 400), (1, 2, 2350, 15.50, 193.60, -50), (1, 3, 1760, 0, 158.40, 300),
  (2, 1, 2100, 0, 176, 380), (3, 1, 1900, 0, 160, 350);
INSERT INTO gpvoxced VALUES
  (1, 1, 18550, 100), (1, 1, 18026, 20), (1, 1, 20001, 250), (1, 2, 15005, 150), (1, 2, 20010, 15.50),
  (1, 3, 18550, -40), (2, 1, 18550, 100), (3, 1, 18550, 77), (3, 1, 20001, 250);
INSERT INTO gpsocced (idrelab, idrrlav, idrcontrib, codtiposociale, imptrattenuta) VALUES
  (1, 1, 1, 'E', 476), (1, 1, 2, 'E', 72), (1, 1, 1, 'D', 176),
  (1, 2, 1, 'E', 523.60), (1, 2, 1, 'D', 193.60),
  (1, 3, 1, 'E', 428.40), (1, 3, 1, 'D', 158.40),
  (2, 1, 1, 'E', 476), (2, 1, 1, 'D', 176), (3, 1, 1, 'E', 999), (3, 1, 2, 'D', 55);
INSERT INTO gpfisced (idrelab, idrrlav, codtipotass, impimpostanetta) VALUES
  (1, 1, 'N', 380), (1, 1, 'R', 20), (1, 2, 'N', -50), (1, 3, 'N', 300), (2, 1, 'N', 380),
  (3, 1, 'N', -999);
)SQL";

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
        TestServer::superExec(db, kPayroll);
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
