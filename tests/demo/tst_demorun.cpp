// The demo as a user meets it: the demo year file on the demo server, "Elabora" on groups of
// both kinds, confirmed. Every group must pass its checks and become orders, so the demo shows
// the whole road.
#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "main/MainModel.h"
#include "orders/Elabora.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// One workspace serves every data row. The demo year file is copied once under the current year's
// name, each row opens that year and runs the elaboration on one group, and cleanup closes the
// year before the next row.
class TestDemoRun : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>(Workspace::YearTemplate::None);
        const QString demo = QFileInfo(YearFiles::builtTemplate()).dir().filePath("demo-year.mdb");
        QVERIFY2(QFile::exists(demo), "the build makes the demo year file");
        // The copy is named db<year>.mdb from Clock::today(), the year the test later opens, so
        // the demo always opens as the current year.
        QVERIFY(QFile::copy(demo, m_ws->filePath(QString("db%1.mdb").arg(Clock::today().year()))));
        m_ws->useServer("tpl_demo");
    }
    void cleanup() { m_ws->closeYear(); }
    void cleanupTestCase() { m_ws.reset(); }

    void demoGroupsBecomeOrders_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("table");
        QTest::newRow("ordinary expense") << "Utenze uffici comunali"
                                          << "cfmandati";
        QTest::newRow("payroll expense, multiple orders") << "Stipendi - netto"
                                                          << "cfmandati";
        QTest::newRow("ordinary revenue") << "Trasferimenti e proventi"
                                          << "cfreversali";
        QTest::newRow("payroll revenue") << "Ritenute Irpef su stipendi"
                                         << "cfreversali";
    }
    void demoGroupsBecomeOrders()
    {
        QFETCH(QString, group);
        QFETCH(QString, table);
        const QString year = QString::number(Clock::today().year());
        {
            ScriptedDialogs d;
            m_ws->openYear(year);
            VERIFY_DIALOGS(d);
        }
        MainModel& model = m_ws->main();
        TdTabelle& dm = m_ws->dm();
        Elabora elabora(model, dm);
        // The real order generators are wired in, and the chapter choice always answers true, so
        // that choice never waits on a user.
        elabora.generaMandati = [&](DataSet& q) { GeneraMandati(model, dm, q); };
        elabora.generaReversali = [&](DataSet& q) { GeneraReversali(model, dm, q); };
        elabora.scegliCapitolo = [](DataSet&, DataSet&) { return true; };
        QVERIFY(model.qGruppi.locate("Nome", group));
        // positive counts the group's lines with an amount above zero; the new orders may be
        // fewer, but never more than these lines.
        const int positive =
            dm.acAccess
                .scalar("SELECT count(*) FROM Dettagli d JOIN Gruppi g ON g.Id = d.IdGruppo "
                        "WHERE g.Nome = :n AND d.Importo > 0",
                        {{"n", group}})
                .toInt();
        QVERIFY(positive > 0);
        // before counts the whole server table, so orders left by earlier rows are included and
        // only the difference is checked.
        const int before = m_ws->serverValue("SELECT count(*) FROM corval000000." + table).toInt();

        ScriptedDialogs d;
        d.expectMessage(Contains("si stanno per creare"), MsgType::Confirmation, DialogResult::Yes);
        // Only expense groups are asked a due date; the scripted answer joins 3112 with the
        // current year.
        if (table == "cfmandati")
            d.expectInput(Equals("Data di scadenza mandati?"), "3112" + year);
        d.expectMessage(Contains("Elaborazione terminata."), MsgType::Confirmation,
                        DialogResult::Yes);
        elabora.BitBtn5Click();
        VERIFY_DIALOGS(d);

        const int after = m_ws->serverValue("SELECT count(*) FROM corval000000." + table).toInt();
        QVERIFY2(after > before,
                 qPrintable(QString("%1 orders before, %2 after").arg(before).arg(after)));
        QVERIFY(after - before <= positive);
        // After the run the group's Data column is filled, so exactly one group of that name has a
        // non-null Data.
        QCOMPARE(dm.acAccess
                     .scalar("SELECT count(*) FROM Gruppi WHERE Nome = :n AND Data IS NOT NULL",
                             {{"n", group}})
                     .toInt(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestDemoRun)
#include "tst_demorun.moc"
