// The group update from the personnel system on a real year file and the personnel schema of
// the stand-in server, with a small payroll (accounting fixture "payroll") and one group or more
// per payroll category (fixtures/pelmar-groups.sql).

#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "db/Errors.h"
#include "payroll/PelmarStatements.h"
#include "payroll/PelmarUpdate.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace
{
const QString kConfirm =
    QStringLiteral("Si stanno per aggiornare i gruppi in base ai dati presenti in "
                   "Pelmar. L'operazione è irreversibile, continuo?");

QString fixture(const QString& name)
{
    return QStringLiteral(VELBRANO_SOURCE_DIR "/tests/payroll/fixtures/") + name;
}

// An amount as the tests write it: "-" for empty, else plain with a point (0.0001, 498.4).
QString amountText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("-");
    return Currency::fromUnits(v.toLongLong()).statement();
}

// Every line after a run of 2016/10: Importo|Ritenute, in key order. Lines start as 0.0001|0.0002.
QStringList januaryLines(const QString& netto503)
{
    return {"1/1 476|0.0002",     "1/2 72|0.0002",     "1/3 952|0.0002",
            "1/4 -|0.0002",       "1/5 0.0001|0.0002", "2/1 250|0.0002",
            "2/2 15.5|0.0002",    "2/3 0.0001|0.0002", "2/4 -|0.0002",
            "3/1 570|0.0002",     "3/2 20|0.0002",     "3/3 -|0.0002",
            "3/4 0.0001|0.0002",  "3/5 0.0001|0.0002", "3/6 -|0.0002",
            "4/1 630|0.0002",     "4/2 20|0.0002",     "5/1 2000|826",
            "5/2 2200|209.1",     "5/3 " + netto503,   "5/4 -|-",
            "5/5 0.0001|0.0002",  "6/1 20|0.0002",     "6/2 150|0.0002",
            "6/3 -|0.0002",       "6/4 30|0.0002",     "7/1 100|0.0002",
            "7/2 -|0.0002",       "8/1 50|0.0002",     "8/2 -|0.0002",
            "9/1 50|0.0002",      "9/2 50|0.0002",     "9/3 0.0001|0.0002",
            "10/1 40|0.0002",     "10/2 40|0.0002",    "11/1 0.0001|0.0002",
            "12/1 0.0001|0.0002", "13/1 528|0.0002",   "13/2 -|0.0002"};
}

const QStringList kLinkedGroups{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "13"};
} // namespace

class TestPelmarUpdate : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    QString m_netto503; // Importo|Ritenute of the first net pay row of employee 503
    std::unique_ptr<PelmarUpdate> m_update;

    LocalConnection& local() { return m_ws->dm().acAccess; }

    // Every line as "group/progr Importo|Ritenute".
    QStringList lines()
    {
        QStringList out;
        QSqlQuery q = local().execute(
            "SELECT IdGruppo, Progr, Importo, Ritenute FROM Dettagli ORDER BY IdGruppo, Progr");
        while (q.next())
            out << QStringLiteral("%1/%2 %3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), amountText(q.value(2)),
                            amountText(q.value(3)));
        return out;
    }
    // Every group as "id Descrizione|Data" ("-" for an empty date).
    QMap<QString, QString> groups()
    {
        QMap<QString, QString> out;
        QSqlQuery q = local().execute("SELECT Id, Descrizione, Data FROM Gruppi");
        while (q.next())
            out[q.value(0).toString()] =
                q.value(1).toString() + u'|' + (q.value(2).isNull() ? "-" : q.value(2).toString());
        return out;
    }
    // The groups as they are before any run, with the linked ones given `description`.
    QMap<QString, QString> groupsWith(const QString& description)
    {
        QMap<QString, QString> out;
        for (int id = 1; id <= 13; ++id)
            out[QString::number(id)] = kLinkedGroups.contains(QString::number(id))
                                           ? description + "|-"
                                           : "VECCHIA|2016-01-31 00:00:00";
        return out;
    }
    QMap<QString, QString> untouchedGroups()
    {
        QMap<QString, QString> out;
        for (int id = 1; id <= 13; ++id)
            out[QString::number(id)] = "VECCHIA|2016-01-31 00:00:00";
        return out;
    }
    QStringList untouchedLines()
    {
        QStringList out;
        for (const QString& l : januaryLines({}))
            out << l.section(u' ', 0, 0) + " 0.0001|0.0002";
        return out;
    }
    void reopenPersonnel()
    {
        m_ws->dm().acPel.close();
        QVERIFY(m_ws->dm().ApriPelmar(TestServer::serverText()));
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_empty"), {"payroll"});
        m_ws->setClock(QDateTime(QDate(2017, 3, 3), QTime(9, 0)));
        // Every year file of the case starts with the groups of the payroll categories.
        LocalConnection c("prepare");
        c.setDataSource(m_ws->filePath("dbVelbrano.mdb"));
        c.open();
        YearFiles::runScript(c, fixture("pelmar-groups.sql"));
        c.close();

        // The net pay query gives employee 503 two rows that differ: the update takes the first
        // the personnel system returns.
        TdTabelle& dm = m_ws->connect();
        QVERIFY(dm.ApriPelmar(TestServer::serverText()));
        QSqlQuery q = dm.acPel.execute(
            PelmarStatements::withPlaceholders(PelmarStatements::mNetto(), "2016", 10));
        QStringList rows503;
        while (q.next())
            if (q.value(0).toInt() == 503)
                rows503 << Currency::fromDecimalText(q.value(1).toString())->statement() + u'|' +
                               Currency::fromDecimalText(q.value(2).toString())->statement();
        QCOMPARE(rows503.size(), 2);
        QVERIFY(rows503[0] != rows503[1]);
        m_netto503 = rows503[0];
    }
    void init()
    {
        TdTabelle& dm = m_ws->connect();
        QVERIFY(dm.ApriPelmar(TestServer::serverText()));
        m_ws->openYear("2016", true);
        m_update = std::make_unique<PelmarUpdate>(dm.acAccess, dm.acPel);
    }
    void cleanup()
    {
        m_update.reset();
        m_ws->closeYear();
    }
    void cleanupTestCase() { m_ws.reset(); }

    // Progressive 10 on 3 March 2017 with working year 2016: the description proposed is of
    // today's year, the queries run on 2016 (run 10 of 2017 has other amounts). The entered
    // text is stored in capitals with its apostrophe, every category refreshed by its key, the
    // lines without their key and the groups outside the categories left alone, and the closing
    // message counts each step's lines and those left without an amount.
    void januaryRun()
    {
        ScriptedDialogs d;
        d.expectMessage(Equals(kConfirm), MsgType::Warning, DialogResult::Yes)
            .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "mese di gennaio dell'anno")
            .expectMessage(
                Equals("Elaborazione terminata.\n\n"
                       "1 - Contributi Ente: 4 righe aggiornate, 1 rimasta senza importo\n"
                       "2 - Cessioni: 3 righe aggiornate, 1 rimasta senza importo\n"
                       "3 - Irpef (spesa): 4 righe aggiornate, 2 rimaste senza importo\n"
                       "3 - Irpef (entrata): 2 righe aggiornate\n"
                       "4 - Netto: 4 righe aggiornate, 1 rimasta senza importo\n"
                       "5 - Trattenute sociali: 2 righe aggiornate, 1 rimasta senza importo\n"
                       "6 - 730: 4 righe aggiornate, 1 rimasta senza importo\n"
                       "7 - Bonus DL/64: 2 righe aggiornate, 1 rimasta senza importo\n"
                       "8 - Conguagli Irpef (spesa): 2 righe aggiornate, 1 rimasta senza importo\n"
                       "8 - Conguagli Irpef (entrata): 2 righe aggiornate\n"
                       "9 - Trattenute Bonus DL/64 (entrata): 2 righe aggiornate"),
                MsgType::Information, DialogResult::OK);
        m_update->Elabora("2016", "10");
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().at(0).buttons, DialogButton::Yes | DialogButton::No);
        QCOMPARE(d.shown().at(1).text, QString("Nuova descrizione:"));
        QCOMPARE(d.shown().at(1).value, QString("MESE DI GENNAIO 2017"));
        QCOMPARE(lines(), januaryLines(m_netto503));
        QCOMPARE(groups(), groupsWith("MESE DI GENNAIO DELL'ANNO"));
    }

    // The input box proposes a month only for 10, 20, ... 120; OK on an empty box, or Annulla,
    // leaves every description and date as it was while the amounts are still refreshed from
    // the run read as an integer (" 20" is run 20, which has employee 501 only).
    void descriptionProposed_data()
    {
        QTest::addColumn<QString>("progressivo");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("netto501");
        QTest::newRow("10") << "10"
                            << "MESE DI GENNAIO 2017" << false << "2000|826";
        QTest::newRow("120") << "120"
                             << "MESE DI DICEMBRE 2017" << false << "-|-";
        QTest::newRow("130") << "130"
                             << "" << false << "-|-";
        QTest::newRow("15") << "15"
                            << "" << false << "-|-";
        QTest::newRow("0") << "0"
                           << "" << false << "-|-";
        QTest::newRow("blank 20 cancelled") << " 20"
                                            << "MESE DI FEBBRAIO 2017" << true << "2000|556";
    }
    void descriptionProposed()
    {
        QFETCH(QString, progressivo);
        QFETCH(QString, proposed);
        QFETCH(bool, cancel);
        QFETCH(QString, netto501);
        ScriptedDialogs d;
        d.expectMessage(Equals(kConfirm), DialogResult::Yes);
        if (cancel)
            d.expectInputCancel(Equals("DESCRIZIONE AGGIUNTIVA"));
        else
            d.expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "");
        d.expectMessage(Contains("Elaborazione terminata."), MsgType::Information,
                        DialogResult::OK);
        m_update->Elabora("2016", progressivo);
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().at(1).value, proposed);
        QCOMPARE(groups(), untouchedGroups());
        QVERIFY2(lines().contains("5/1 " + netto501), qPrintable(lines().join(", ")));
    }

    // A run the personnel system does not have: every selected line ends empty (Ritenute too
    // for the net pay), the lines without their key and the other groups keep theirs, and the
    // description is still stamped.
    void runWithoutData()
    {
        const QList<PelmarUpdate::StepCount> counts = m_update->run("2016", 30, "MESE DI MARZO");
        QStringList expected;
        for (const QString& l : januaryLines(m_netto503)) {
            const QString key = l.section(u' ', 0, 0);
            const QString values = l.section(u' ', 1);
            if (values.startsWith("0.0001"))
                expected << l;
            else if (key.startsWith("5/"))
                expected << key + " -|-";
            else
                expected << key + " -|0.0002";
        }
        QCOMPARE(lines(), expected);
        QCOMPARE(groups(), groupsWith("MESE DI MARZO"));
        int saved = 0;
        for (const auto& c : counts) {
            QCOMPARE(c.empty, c.lines);
            saved += c.lines;
        }
        QCOMPARE(saved, 31);
    }

    // Nothing is read or written when the confirmation is declined or the progressive is not an
    // integer (the conversion error goes on, before the description is asked).
    void nothingWritten_data()
    {
        QTest::addColumn<QString>("progressivo");
        QTest::addColumn<DialogResult>("answer");
        QTest::newRow("declined") << "10" << DialogResult::No;
        QTest::newRow("letter") << "1O" << DialogResult::Yes;
        QTest::newRow("blank") << "" << DialogResult::Yes;
        QTest::newRow("decimal") << "10,5" << DialogResult::Yes;
    }
    void nothingWritten()
    {
        QFETCH(QString, progressivo);
        QFETCH(DialogResult, answer);
        ScriptedDialogs d;
        d.expectMessage(Equals(kConfirm), answer);
        if (answer == DialogResult::Yes) {
            try {
                m_update->Elabora("2016", progressivo);
                QFAIL("the progressive was taken");
            } catch (const EConvertError& e) {
                QCOMPARE(e.message(), "'" + progressivo + "' non è un valore intero valido");
            }
        } else {
            m_update->Elabora("2016", progressivo);
        }
        VERIFY_DIALOGS(d);
        QCOMPARE(lines(), untouchedLines());
        QCOMPARE(groups(), untouchedGroups());
    }

    // A personnel query that fails (here the net pay query, step 4, on a schema that lacks a
    // column) stops the run there: the steps before keep their amounts and descriptions, the
    // rest of the file is as it was, and the personnel error goes on.
    void failingPersonnelQuery()
    {
        {
            // The personnel session moves to a database of its own; new sessions keep this
            // case's database.
            Workspace broken(Workspace::YearTemplate::None);
            broken.useServer(QStringLiteral("tpl_empty"), {"payroll"});
            broken.serverExec("ALTER TABLE pelmar.gpcedolino RENAME COLUMN imptrfisc TO imptrf");
            reopenPersonnel();
        }
        try {
            m_update->run("2016", 10, "MESE DI GENNAIO 2017");
            QFAIL("the run went on");
        } catch (const EOraError& e) {
            QVERIFY2(e.message().contains("imptrfisc"), qPrintable(e.message()));
        }
        QStringList expected;
        for (const QString& l : januaryLines(m_netto503)) {
            const int group = l.section(u'/', 0, 0).toInt();
            expected << (group <= 4 ? l : l.section(u' ', 0, 0) + " 0.0001|0.0002");
        }
        QCOMPARE(lines(), expected);
        QMap<QString, QString> g = untouchedGroups();
        for (const char* id : {"1", "2", "3", "4"})
            g[id] = "MESE DI GENNAIO 2017|-";
        QCOMPARE(groups(), g);
        QVERIFY(!local().inTransaction());
    }

    // A line that cannot be saved (a trigger of the file refuses line 5/3) stops the run in the
    // middle of step 4: the lines saved before it keep their amounts whether their batch was
    // committed already or not, the line and those after it are as they were, and the file is
    // left with no transaction open.
    void failingLineKeepsTheLinesBefore_data()
    {
        QTest::addColumn<int>("batchSize");
        QTest::newRow("one batch") << 1000;
        QTest::newRow("a commit after every line") << 1;
        QTest::newRow("batches of three, two lines pending") << 3;
    }
    void failingLineKeepsTheLinesBefore()
    {
        QFETCH(int, batchSize);
        local().execute("CREATE TRIGGER refuse BEFORE UPDATE ON Dettagli "
                        "WHEN new.IdGruppo = 5 AND new.Progr = 3 "
                        "BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END");
        m_update->batchSize = batchSize;
        try {
            m_update->run("2016", 10, "MESE DI GENNAIO 2017");
            QFAIL("the run went on");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains("riga bloccata"), qPrintable(e.message()));
        }
        QVERIFY(!local().inTransaction());
        // What was committed is on disk: a second connection to the file sees it.
        m_update.reset();
        m_ws->closeYear();
        m_ws->openYear("2016");
        QStringList expected;
        for (const QString& l : januaryLines(m_netto503)) {
            const QString key = l.section(u' ', 0, 0);
            const int group = key.section(u'/', 0, 0).toInt();
            const bool done = group <= 4 || key == "5/1" || key == "5/2";
            expected << (done ? l : key + " 0.0001|0.0002");
        }
        QCOMPARE(lines(), expected);
        QMap<QString, QString> g = untouchedGroups();
        for (const char* id : {"1", "2", "3", "4"})
            g[id] = "MESE DI GENNAIO 2017|-";
        QCOMPARE(groups(), g);
    }

    // A description longer than the column holds is refused before anything is written.
    void descriptionTooLong()
    {
        ScriptedDialogs d;
        d.expectMessage(Equals(kConfirm), DialogResult::Yes)
            .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), QString(256, u'x'));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_update->Elabora("2016", "10"));
        VERIFY_DIALOGS(d);
        QCOMPARE(lines(), untouchedLines());
        QCOMPARE(groups(), untouchedGroups());
    }
};

QTEST_GUILESS_MAIN(TestPelmarUpdate)
#include "tst_pelmarupdate.moc"
