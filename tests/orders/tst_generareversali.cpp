// The collection run against the stand-in server and a real year file: orders grouped by
// assessment, the assessment and its debtor details found, created or increased, the order
// details with their collection type, every processed line recording its order, and the user's
// answer or an error leaving both databases as they were.

#include "OrdersFixture.h"
#include "ScriptedDialogs.h"
#include "db/Errors.h"
#include "orders/GeneraReversali.h"

using namespace OrdersFixture;

namespace
{

// A line on assessment 3 of 2024 (chapter 104), debtor `deb` named `rag`.
QVariantMap line(int deb, const QString& rag, const QString& importo)
{
    return {{"IdCredDeb", deb},
            {"RagSoc", rag},
            {"Importo", importo},
            {"ImpAcc", 3},
            {"AnnoImp", 2024},
            {"IdCap", 104},
            {"Cap", 600},
            {"Art", 1},
            {"Intervento", "3020010"},
            {"Siope", 3202},
            {"Descrizione", "Fitto " + rag},
            {"UEB118", "3010301"},
            {"IDDESPFIN", "E3010301002"}};
}

const QStringList kRev{"idrev", "numrev", "idatto", "oggetto", "impini", "stanzini", "codgest"};
const QStringList kDettRev{"idrev",  "numdettrev", "idacc",      "numdettacc", "idatto",
                           "impini", "flselrit",   "idtiporisc", "iddespfin",  "oggetto"};
const QStringList kDettAcc{"idacc", "numdettacc", "idatto", "idcreddeb", "impini"};

} // namespace

class TestGeneraReversali : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    void run(int group)
    {
        m_ws->select(group);
        DataSet qTemp("qTemp", &m_ws->dm().acCorval);
        GeneraReversali(m_ws->main(), m_ws->dm(), qTemp);
    }
    void runYes(int group, const QString& expectedQuestion)
    {
        ScriptedDialogs d;
        d.expectMessage(Equals(expectedQuestion), MsgType::Confirmation, DialogResult::Yes);
        run(group);
        VERIFY_DIALOGS(d);
    }

private slots:
    void init() { m_ws = OrdersFixture::runWorkspace(); }
    void cleanup() { m_ws.reset(); }

    // Three debtors on one assessment: with "Multiplo" one order of the whole amount with three
    // details numbered by the debtors' assessment details; without, one order per line. Every
    // line records its order; withholdings are never written; a line without a collection type
    // writes NULL. The group's type is not looked at ("X" runs like "E").
    void threeDebtors_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("multiplo");
        QTest::addColumn<QString>("rev");
        QTest::addColumn<QString>("accRev");
        QTest::addColumn<QString>("dettRev");
        QTest::addColumn<QString>("manRev");
        QTest::newRow("Multiplo")
            << "E" << true << "2|2|1|FITTI APRILE|350.0000|24000.0000|3202"
            << "301|2"
            << "2|2|301|2|2|100.0000|N|2|E3010301002|Fitto A BIANCHI - APRILE;"
               "2|3|301|3|2|200.0000|N|-|E3010301002|Fitto B NERI - APRILE;"
               "2|4|301|4|2|50.0000|N|-|E3010301002|Fitto C BRUNI - APRILE"
            << "1=2 2=2 3=2";
        QTest::newRow("one order per line, type X")
            << "X" << false
            << "2|2|1|Fitto A BIANCHI - APRILE|100.0000|24000.0000|3202;"
               "3|3|1|Fitto B NERI - APRILE|200.0000|0.0000|3202;"
               "4|4|1|Fitto C BRUNI - APRILE|50.0000|0.0000|3202"
            << "301|2;301|3;301|4"
            << "2|2|301|2|2|100.0000|N|2|E3010301002|Fitto A BIANCHI - APRILE;"
               "3|3|301|3|2|200.0000|N|-|E3010301002|Fitto B NERI - APRILE;"
               "4|4|301|4|2|50.0000|N|-|E3010301002|Fitto C BRUNI - APRILE"
            << "1=2 2=3 3=4";
    }
    void threeDebtors()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, multiplo);
        QFETCH(QString, rev);
        QFETCH(QString, accRev);
        QFETCH(QString, dettRev);
        QFETCH(QString, manRev);
        m_ws->group(1, "FITTI", tipo, "APRILE", multiplo);
        QVariantMap first = line(20, "A BIANCHI", "100");
        first["IDTIPORISC"] = 2;
        m_ws->line(1, 1, first);
        QVariantMap second = line(21, "B NERI", "200");
        second["Ritenute"] = "30";
        second["TipoRit"] = 1;
        m_ws->line(1, 2, second);
        m_ws->line(1, 3, line(22, "C BRUNI", "50"));
        runYes(1, question("Create le reversali da ", 2, multiplo ? 2 : 4, "350"));

        QCOMPARE(m_ws->serverRows(kRev, "FROM cfreversali WHERE idrev > 1 ORDER BY idrev"), rev);
        QCOMPARE(m_ws->serverRows({"idacc", "idrev"}, "FROM cfaccrev ORDER BY idrev"), accRev);
        QCOMPARE(m_ws->serverRows(kDettRev, "FROM cfdettreversali ORDER BY idrev, numdettrev"),
                 dettRev);
        // The debtor of detail 1 had it under another act: each debtor gets a new detail.
        QCOMPARE(m_ws->serverRows(kDettAcc, "FROM cfdettaccertamenti WHERE idatto = 2 ORDER BY "
                                            "numdettacc"),
                 QString("301|2|2|20|100.0000;301|3|2|21|200.0000;301|4|2|22|50.0000"));
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cfdettrit"), QString("0"));
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cfaccertamenti"), QString("1"));
        QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
        QCOMPARE(groupDate(*m_ws, 1), QString("2024-03-15 00:00:00"));
    }

    // Two lines of one debtor share its assessment detail. In one "Multiplo" order the second
    // line's order detail cannot take that detail's number again (the order's key would refuse
    // it): it takes the order's highest number plus one, and so does a later detail whose number
    // is taken by then; the assessment details are numbered and increased as usual. One order
    // per line: every order detail keeps its assessment detail's number.
    void oneDebtorTwiceInAGroup_data()
    {
        QTest::addColumn<bool>("multiplo");
        QTest::addColumn<QString>("dettRev"); // idrev|numdettrev|idacc|numdettacc|impini
        QTest::addColumn<QString>("manRev");
        QTest::newRow("Multiplo") << true
                                  << "2|2|301|2|100.0000;2|3|301|2|50.0000;2|4|301|3|30.0000"
                                  << "1=2 2=2 3=2";
        QTest::newRow("one order per line")
            << false << "2|2|301|2|100.0000;3|2|301|2|50.0000;4|3|301|3|30.0000"
            << "1=2 2=3 3=4";
    }
    void oneDebtorTwiceInAGroup()
    {
        QFETCH(bool, multiplo);
        QFETCH(QString, dettRev);
        QFETCH(QString, manRev);
        m_ws->group(1, "FITTI", "E", "", multiplo);
        m_ws->line(1, 1, line(20, "A BIANCHI 1", "100"));
        m_ws->line(1, 2, line(20, "A BIANCHI 2", "50"));
        m_ws->line(1, 3, line(21, "B NERI", "30"));
        runYes(1, question("Create le reversali da ", 2, multiplo ? 2 : 4, "180"));
        QCOMPARE(m_ws->serverRows({"idrev", "numdettrev", "idacc", "numdettacc", "impini"},
                                  "FROM cfdettreversali ORDER BY idrev, numdettrev"),
                 dettRev);
        QCOMPARE(m_ws->serverRows({"numdettacc", "idcreddeb", "impini"},
                                  "FROM cfdettaccertamenti WHERE idatto = 2 ORDER BY numdettacc"),
                 QString("2|20|150.0000;3|21|30.0000"));
        QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
    }

    // A line without an assessment number: the assessment is created in the working year with
    // the next number and the generation act; a second run adds to the debtor's detail.
    void newAssessmentAndAGrowingDetail()
    {
        m_ws->group(1, "FITTI", "E", "", false);
        QVariantMap l = line(20, "BIANCHI", "120");
        l["ImpAcc"] = QVariant();
        m_ws->line(1, 1, l);
        runYes(1, question("Create le reversali da ", 2, 2, "120"));
        QCOMPARE(m_ws->serverRows({"idacc", "eser", "numacc", "idatto", "idcapitolo", "impini"},
                                  "FROM cfaccertamenti WHERE idacc > 301"),
                 QString("302|2024|4|2|104|120.0000"));
        QCOMPARE(m_ws->serverRows({"idrev", "idatto"}, "FROM cfreversali WHERE idrev = 2"),
                 QString("2|2"));
        // The number is not written back to the line: run again, it creates another assessment.
        runYes(1, question("Create le reversali da ", 3, 3, "120"));
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cfaccertamenti"), QString("3"));
        QCOMPARE(manRev(*m_ws, 1), QString("1=3"));

        // A line on assessment 3 run twice: one debtor detail of the generation act, grown.
        m_ws->group(2, "FITTI2", "E", "", false);
        m_ws->line(2, 1, line(21, "NERI", "10"));
        runYes(2, question("Create le reversali da ", 4, 4, "10"));
        runYes(2, question("Create le reversali da ", 5, 5, "10"));
        QCOMPARE(m_ws->serverRows({"numdettacc", "impini"},
                                  "FROM cfdettaccertamenti WHERE idacc = 301 AND idatto = 2"),
                 QString("2|20.0000"));
        QCOMPARE(m_ws->serverRows({"idrev", "numdettrev", "numdettacc"},
                                  "FROM cfdettreversali WHERE idacc = 301 ORDER BY idrev"),
                 QString("4|2|2;5|2|2"));
    }

    // No, and an error in the middle of the run: nothing stays behind on either side.
    // A "Multiplo" collection whose line has no chapter id would be an order of 0 €: refused
    // before anything is written, naming the group and the line.
    void orderWithoutAmountRefused()
    {
        m_ws->group(1, "FITTI", "E", "", true);
        m_ws->line(1, 1, line(20, "A BIANCHI", "100"));
        QVariantMap b = line(21, "B NERI", "75,25");
        b["IdCap"] = QVariant();
        m_ws->line(1, 2, b);
        const auto before = counts(*m_ws);
        ScriptedDialogs d;
        d.expectMessage(Contains("Il gruppo FITTI non può essere elaborato: una reversale "
                                 "multipla risulterebbe di importo zero o negativo a causa di "
                                 "queste righe:\rriga 2, B NERI (21), € 75,25: manca l'id del "
                                 "capitolo (IdCap)\r"),
                        MsgType::Error, DialogResult::OK);
        run(1);
        VERIFY_DIALOGS(d);
        QCOMPARE(counts(*m_ws), before);
        QCOMPARE(manRev(*m_ws, 1), QString("1= 2="));
        QCOMPARE(groupDate(*m_ws, 1), QString());
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti").toInt(), 1);
    }

    void nothingStaysBehind_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("answer No") << false;
        QTest::newRow("line without SIOPE") << true;
    }
    void nothingStaysBehind()
    {
        QFETCH(bool, failing);
        m_ws->group(1, "FITTI", "E", "", false);
        QVariantMap a = line(20, "A BIANCHI", "100");
        a["ManRev"] = 8;
        m_ws->line(1, 1, a);
        QVariantMap b = line(21, "B NERI", "100");
        b["ImpAcc"] = 12;
        if (failing)
            b["Siope"] = QVariant();
        m_ws->line(1, 2, b);
        const auto before = counts(*m_ws);
        ScriptedDialogs d;
        if (failing) {
            d.expectShowMessage(Contains("Si è verificato un errore EOraError: "));
        } else {
            d.expectMessage(Contains("Create le reversali da 2 a 3"), DialogResult::No)
                .expectMessage(Equals("Creazione reversali annullata."), MsgType::Information,
                               DialogResult::OK);
        }
        run(1);
        VERIFY_DIALOGS(d);
        QCOMPARE(counts(*m_ws), before);
        QCOMPARE(manRev(*m_ws, 1), QString("1=8 2="));
        QCOMPARE(groupDate(*m_ws, 1), QString());
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti").toInt(), 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TestGeneraReversali tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_generareversali.moc"
