// The line query of the summary report and of order generation, over a real year file.

#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "main/GroupLinesQuery.h"

#include <QtTest>

// Each test gets a new workspace from init and loses it in cleanup, so the rows written in init
// are the only lines and groups the query can see.
class TestGroupLinesQuery : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    // The accounting connection of the workspace's data module. The helpers write through it and
    // the query under test reads through it, so the query sees every row inserted here.
    LocalConnection& db() { return m_ws->dm().acAccess; }

    // Inserts one Dettagli row with plain SQL, so no model defaults apply, and a QVariant()
    // argument is stored as NULL. The amount is given in currency units and passed through
    // Currency::fromUnits, so asCurrency().units() reads the same number back.
    void line(int group, int progr, QVariant idCap, QVariant cap, QVariant art, QVariant impAcc,
              int annoImp, qint64 importoUnits, const QString& ragSoc)
    {
        db().execute(QStringLiteral(
                         "INSERT INTO Dettagli (IdGruppo, Progr, IdCap, Cap, Art, ImpAcc, AnnoImp, "
                         "Importo, RagSoc) VALUES (:g, :p, :ic, :c, :a, :ia, :ai, :im, :rs)"),
                     {{"g", group},
                      {"p", progr},
                      {"ic", idCap},
                      {"c", cap},
                      {"a", art},
                      {"ia", impAcc},
                      {"ai", annoImp},
                      {"im", QVariant::fromValue(Currency::fromUnits(importoUnits))},
                      {"rs", ragSoc}});
    }

    // Binds the parameter Id to the group before opening. The caller owns the returned data set.
    std::unique_ptr<DataSet> open(int group)
    {
        auto q = GroupLinesQuery::create(&db());
        q->setParam(QStringLiteral("Id"), group);
        q->open();
        return q;
    }

private slots:
    void init()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->openYear("2017");
        // Group 2 has a NULL description and group 3 has no lines; the rows of
        // groupNamesForTheTitle rely on both.
        db().execute("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) VALUES "
                     "(1, 'Stipendi', 'U', 'MESE DI MARZO'), (2, 'Altro', 'U', NULL), (3, "
                     "'Vuoto', 'E', 'Niente')");
        // Group 1: chapter 4001 has two lines of commitment 12/2017, one without a commitment
        // number and one with a zero one (both count as 0), one of 2016; chapter 4002 one line.
        line(1, 1, 4001, 1010, 3, 12, 2017, 15000000, "Rossi");
        line(1, 2, 4001, 1010, 3, 12, 2017, 2000000, "Bianchi");
        line(1, 3, 4001, 1010, 3, QVariant(), 2017, 10000, "Neri");
        line(1, 4, 4001, 1010, 3, 0, 2017, 20000, "Blu");
        line(1, 5, 4001, 1010, 3, 12, 2016, 5000, "Verdi");
        // This line has a NULL article, so its CapArt ends in a bare space.
        line(1, 6, 4002, 1010, QVariant(), 12, 2017, 70000, "Gialli");
        // Group 2 shares chapter and commitment: its lines never count in group 1's sums.
        line(2, 1, 4001, 1010, 3, 12, 2017, 990000, "Altro");
    }
    void cleanup() { m_ws.reset(); }

    void readsTheGroupsLinesInOrderWithComputedColumns()
    {
        auto q = open(1);
        QCOMPARE(q->recordCount(), 6);
        QStringList order, capArt;
        QList<qint64> impIni;
        // Walks every row from first to eof. Each row must carry the same group name and
        // description, because all six lines belong to group 1.
        for (q->first(); !q->eof(); q->next()) {
            order << q->fieldByName("RagSoc").asString();
            capArt << q->fieldByName("CapArt").asString();
            impIni << q->fieldByName("ImpIni").asCurrency().units();
            QCOMPARE(q->fieldByName("NomeGruppo").asString(), QString("Stipendi"));
            QCOMPARE(q->fieldByName("OggettoGruppo").asString(), QString("MESE DI MARZO"));
        }
        // By chapter id, commitment year, commitment number (empty first), creditor.
        QCOMPARE(order, QStringList({"Verdi", "Neri", "Blu", "Bianchi", "Rossi", "Gialli"}));
        // CapArt is Cap, a space, then Art. Gialli's NULL article leaves "1010 " with a trailing
        // space.
        QCOMPARE(capArt, QStringList({"1010 3", "1010 3", "1010 3", "1010 3", "1010 3", "1010 "}));
        // ImpIni sums Importo over the lines of the same group, chapter, commitment year and
        // number. Rossi and Bianchi give 15000000 + 2000000 = 17000000. Neri (NULL) and Blu (0)
        // share number 0, so 10000 + 20000 = 30000. Verdi stands alone in 2016 with 5000, and
        // Gialli alone in chapter 4002 with 70000. Group 2's 990000 is never added.
        QCOMPARE(impIni, QList<qint64>({5000, 30000, 30000, 17000000, 17000000, 70000}));
        QCOMPARE(q->fieldByName("ImpIni").type(), FieldType::Currency);
        QCOMPARE(q->fieldByName("Importo").type(), FieldType::Currency);
    }

    // Posting through the joined query must update only the located line. The count of non-null
    // ManRev stays at 1, and the group's name in Gruppi is left as it was.
    void writesOrderNumbersToTheLines()
    {
        auto q = open(1);
        QVERIFY(q->locate("RagSoc", "Rossi"));
        q->edit();
        q->fieldByName("ManRev").setValue(321);
        q->post();
        QCOMPARE(
            db().scalar("SELECT ManRev FROM Dettagli WHERE IdGruppo = 1 AND Progr = 1").toInt(),
            321);
        QCOMPARE(db().scalar("SELECT count(*) FROM Dettagli WHERE ManRev IS NOT NULL").toInt(), 1);
        QCOMPARE(db().scalar("SELECT Nome FROM Gruppi WHERE Id = 1").toString(),
                 QString("Stipendi"));
    }

    // The cases are a group with lines, a NULL description that reads as empty, a group without
    // lines that still yields its name and description, and an unknown Id that yields two empty
    // strings.
    void groupNamesForTheTitle_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("from the rows") << 1 << "Stipendi"
                                       << "MESE DI MARZO";
        QTest::newRow("no description") << 2 << "Altro"
                                        << "";
        QTest::newRow("group without lines") << 3 << "Vuoto"
                                             << "Niente";
        QTest::newRow("no such group") << 99 << ""
                                       << "";
    }
    void groupNamesForTheTitle()
    {
        QFETCH(int, group);
        QFETCH(QString, nome);
        QFETCH(QString, descrizione);
        auto q = open(group);
        // groupNames reads from the opened data set, including when that set has no rows.
        const GroupLinesQuery::GroupNames names = GroupLinesQuery::groupNames(*q);
        QCOMPARE(names.nome, nome);
        QCOMPARE(names.descrizione, descrizione);
    }

    // No Id parameter is set: the query takes the group from its master's current row. Locating Id
    // 2 before opening selects group 2, whose only line is Altro.
    void takesTheGroupFromItsMaster()
    {
        DataSet groups(QStringLiteral("qGruppi"), &db());
        groups.setSql({"SELECT Id, Nome FROM Gruppi ORDER BY Id"});
        groups.open();
        auto q = GroupLinesQuery::create(&db());
        q->setMaster(&groups);
        QVERIFY(groups.locate("Id", 2));
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->fieldByName("RagSoc").asString(), QString("Altro"));
    }
};

// Generates the main function that runs every private slot of the test object.
QTEST_MAIN(TestGroupLinesQuery)
#include "tst_grouplinesquery.moc"
