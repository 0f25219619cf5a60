// The payment run against the stand-in server and a real year file: the rows written for each
// way lines group into orders, the commitment and detail rules, the order rows with bank data and
// classification, the user's answer, failures that must leave both databases as they were, and a
// run killed before its question.
//
// Run with "--child WORKDIR DATABASE" the executable is the helper of the kill test: it runs the
// payment run of group 1 of db2024.mdb in WORKDIR and, at the final question, writes the file
// "question" and waits to be killed.

#include "OrdersFixture.h"
#include "ScriptedDialogs.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "orders/GeneraMandati.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

using namespace OrdersFixture;

namespace
{

// A line on commitment 5 of 2024 (chapter 101), creditor `cred` named `rag`.
QVariantMap line(int cred, const QString& rag, const QString& importo)
{
    return {{"IdCredDeb", cred},
            {"RagSoc", rag},
            {"Importo", importo},
            {"ImpAcc", 5},
            {"AnnoImp", 2024},
            {"IdCap", 101},
            {"Cap", 1310},
            {"Art", 1},
            {"Intervento", "1010203"},
            {"Siope", 1312},
            {"Descrizione", "Energia " + rag},
            {"UEB118", "0102103"},
            {"IDDESPFIN", "U1030205004"}};
}

const QStringList kLiq{"idliq", "numliq", "idatto", "oggetto", "impini"};
const QStringList kDettLiq{"idliq", "numdettliq", "idimp", "numdettimp", "idatto", "impini"};
const QStringList kDettImp{"idimp", "numdettimp", "idatto", "idcreddeb", "impini", "oggetto"};
const QStringList kMand{"idmand", "nummand", "idatto", "oggetto", "impini", "stanzini"};
const QStringList kDettMand{"idmand",    "numdettmand", "idliq",      "numdettliq",
                            "impini",    "idtipopag",   "codiban",    "idragenzia",
                            "iddespfin", "idcofog",     "idallegpag", "idatto"};

// The dialog service of the child: answers nothing, announces the final question and waits.
class BlockingDialogs : public Dialogs
{
public:
    QString marker;
    DialogResult messageDlg(const QString& text, MsgType, DialogButtons) override
    {
        if (text.startsWith("Elaborazione terminata.")) {
            QFile f(marker);
            f.open(QIODevice::WriteOnly);
            f.write("1");
            f.close();
            for (;;)
                QThread::sleep(1);
        }
        return DialogResult::No;
    }
    void showMessage(const QString& text) override
    {
        std::fprintf(stderr, "child message: %s\n", qPrintable(text));
    }
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    bool fileOpen(const QString&, const QString&, const QString&, QString&) override
    {
        return false;
    }
    bool folderBrowse(const QString&, QString&) override { return false; }
};

int childRun(const QString& workDir, const QString& database)
{
    Workspace w(workDir, database);
    BlockingDialogs d;
    d.marker = w.filePath("question");
    setDialogs(&d);
    w.openYear("2024");
    w.main().qGruppi.locate("Id", 1);
    DataSet qTemp("qTemp", &w.dm().acCorval);
    GeneraMandati(w.main(), w.dm(), qTemp);
    return 3; // never reached: the run waits at its question
}

} // namespace

class TestGeneraMandati : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    void run(int group)
    {
        m_ws->select(group);
        DataSet qTemp("qTemp", &m_ws->dm().acCorval);
        GeneraMandati(m_ws->main(), m_ws->dm(), qTemp);
    }
    // A run answered Yes, with the question it must ask.
    void runYes(int group, const QString& expectedQuestion)
    {
        ScriptedDialogs d;
        d.expectMessage(Equals(expectedQuestion), MsgType::Confirmation, DialogResult::Yes);
        run(group);
        VERIFY_DIALOGS(d);
    }
    // A run that must end in the error message, leaving both databases as they were.
    void runFailing(int group, const QString& messageStart)
    {
        const auto before = counts(*m_ws);
        const QString manRev = OrdersFixture::manRev(*m_ws, group);
        ScriptedDialogs d;
        d.expectShowMessage(Contains(messageStart));
        run(group);
        VERIFY_DIALOGS(d);
        QVERIFY2(d.texts().first().startsWith(messageStart), qPrintable(d.texts().first()));
        QCOMPARE(counts(*m_ws), before);
        QCOMPARE(OrdersFixture::manRev(*m_ws, group), manRev);
        QCOMPARE(groupDate(*m_ws, group), QString());
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        // Nothing is pending in the accounting session either.
        QCOMPARE(
            m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti WHERE idtipoatto = -3").toInt(),
            0);
    }

private slots:
    void init() { m_ws = OrdersFixture::runWorkspace(); }
    void cleanup() { m_ws.reset(); }

    // Three positive lines on one commitment: one order per line, or one order with three
    // details when the group is "Multiplo". The settlement carries the commitment's own act.
    void threeLines_data()
    {
        QTest::addColumn<bool>("multiplo");
        QTest::addColumn<QString>("liq");
        QTest::addColumn<QString>("dettLiq");
        QTest::addColumn<QString>("mand");
        QTest::addColumn<QString>("dettMand");
        QTest::addColumn<QString>("manRev");
        QTest::newRow("one order per line")
            << false
            << "4|2|1|Energia A ELETTRA - MARZO|100.0000;5|3|1|Energia B ROSSI - MARZO|200.0000;"
               "6|4|1|Energia C NERI - MARZO|300.5000"
            << "4|1|201|2|2|100.0000;5|1|201|3|2|200.0000;6|1|201|4|2|300.5000"
            << "4|2|2|Energia A ELETTRA - MARZO|100.0000|10300.0000;"
               "5|3|2|Energia B ROSSI - MARZO|200.0000|10300.0000;"
               "6|4|2|Energia C NERI - MARZO|300.5000|10300.0000"
            << "4|1|4|1|100.0000|2|IT60X0542811101000000123456|1|U1030205004|1|-|2;"
               "5|1|5|1|200.0000|1|-|-|U1030205004|1|-|2;"
               "6|1|6|1|300.5000|1|-|-|U1030205004|1|-|2"
            << "1=2 2=3 3=4";
        QTest::newRow("Multiplo")
            << true << "4|2|1|STIP MARZO|600.5000"
            << "4|1|201|2|2|100.0000;4|3|201|3|2|200.0000;4|4|201|4|2|300.5000"
            << "4|2|2|Energia A ELETTRA - MARZO|600.5000|10300.0000"
            << "4|1|4|1|100.0000|2|IT60X0542811101000000123456|1|U1030205004|1|-|2;"
               "4|3|4|3|200.0000|1|-|-|U1030205004|1|-|2;"
               "4|4|4|4|300.5000|1|-|-|U1030205004|1|-|2"
            << "1=2 2=99 3=";
    }
    void threeLines()
    {
        QFETCH(bool, multiplo);
        QFETCH(QString, liq);
        QFETCH(QString, dettLiq);
        QFETCH(QString, mand);
        QFETCH(QString, dettMand);
        QFETCH(QString, manRev);
        m_ws->group(1, "STIP", "U", "MARZO", multiplo);
        m_ws->line(1, 1, line(12, "A ELETTRA", "100"));
        QVariantMap second = line(112, "B ROSSI", "200");
        second["ManRev"] = 99;
        m_ws->line(1, 2, second);
        m_ws->line(1, 3, line(21, "C NERI", "300,5"));
        runYes(1, question("Creati i mandati da ", 2, multiplo ? 2 : 4, "600,5"));

        QCOMPARE(m_ws->serverRows(kLiq, "FROM cfliquidazioni WHERE idliq > 3 ORDER BY idliq"), liq);
        QCOMPARE(m_ws->serverRows(kDettLiq,
                                  "FROM cfdettliquidazioni WHERE idliq > 3 ORDER BY idliq, "
                                  "numdettliq"),
                 dettLiq);
        QCOMPARE(m_ws->serverRows(kMand, "FROM cfmandati WHERE idmand > 3 ORDER BY idmand"), mand);
        QCOMPARE(m_ws->serverRows(kDettMand, "FROM cfdettmandati ORDER BY idmand, numdettmand"),
                 dettMand);
        QCOMPARE(
            m_ws->serverRows({"idimp", "idliq"}, "FROM cfimpliq WHERE idliq > 3 ORDER BY idliq"),
            multiplo ? QString("201|4") : QString("201|4;201|5;201|6"));
        QCOMPARE(m_ws->serverRows({"idliq", "idmand"},
                                  "FROM cfliqmand WHERE idmand > 3 ORDER BY idmand"),
                 multiplo ? QString("4|4") : QString("4|4;5|5;6|6"));
        QCOMPARE(
            m_ws->serverRows(kDettImp, "FROM cfdettimpegni WHERE idatto = 2 ORDER BY numdettimp"),
            QString("201|2|2|12|100.0000|Energia A ELETTRA - MARZO;"
                    "201|3|2|112|200.0000|Energia B ROSSI - MARZO;"
                    "201|4|2|21|300.5000|Energia C NERI - MARZO"));
        // The generation act and its type were created (the act dated 1 January).
        QCOMPARE(m_ws->serverRows({"idatto", "idtipoatto", "oggetto", "dtaesec"},
                                  "FROM cfatti WHERE idtipoatto = -3"),
                 QString("2|-3|Retribuzione A|2024-01-01 00:00:00"));
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cftipiatto WHERE idtipoatto = -3"),
                 QString("1"));
        QCOMPARE(m_ws->serverRows({"dtaliq", "codcdr"}, "FROM cfliquidazioni WHERE idliq = 4"),
                 QString("2024-03-15 00:00:00|0"));
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cfdettrit"), QString("0"));
        QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
        QCOMPARE(groupDate(*m_ws, 1), QString("2024-03-15 00:00:00"));
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        // The lists were re-read: the group is current and its lines show the numbers.
        QCOMPARE(m_ws->main().qGruppi.fieldByName("Id").asInteger(), 1);
        QVERIFY(m_ws->main().qDettagli.locate("Progr", 1));
        QCOMPARE(m_ws->main().qDettagli.fieldByName("ManRev").asInteger(), 2);
    }

    // Zero and negative lines get no rows and keep their ManRev, but count in ImpIni and in the
    // total shown; a group with no positive line ends without a question.
    void nonPositiveLines_data()
    {
        QTest::addColumn<QStringList>("importi");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("manRev");
        QTest::addColumn<QString>("total");
        QTest::newRow("zero and negative beside a positive line")
            << QStringList{"100", "0", "-30"} << "2|70.0000"
            << "1=2 2=7 3=7"
            << "70";
        QTest::newRow("all non-positive") << QStringList{"0", "-30"} << ""
                                          << "1=7 2=7"
                                          << "";
    }
    void nonPositiveLines()
    {
        QFETCH(QStringList, importi);
        QFETCH(QString, orders);
        QFETCH(QString, manRev);
        QFETCH(QString, total);
        m_ws->group(1, "STIP", "U", "", true);
        for (int i = 0; i < importi.size(); ++i) {
            QVariantMap l = line(12, "ELETTRA " + QString::number(i), importi[i]);
            l["ManRev"] = 7;
            m_ws->line(1, i + 1, l);
        }
        const auto before = counts(*m_ws);
        ScriptedDialogs d;
        if (total.isEmpty())
            d.expectMessage(Equals("Creazione mandati annullata."), MsgType::Information,
                            DialogResult::OK);
        else
            d.expectMessage(Equals(question("Creati i mandati da ", 2, 2, total)),
                            MsgType::Confirmation, DialogResult::Yes);
        run(1);
        VERIFY_DIALOGS(d);
        QCOMPARE(m_ws->serverRows({"nummand", "impini"}, "FROM cfmandati WHERE idmand > 3"),
                 orders.isEmpty() ? QString() : orders);
        QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
        if (orders.isEmpty()) {
            QCOMPARE(counts(*m_ws), before);
            QCOMPARE(groupDate(*m_ws, 1), QString());
        } else {
            QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cfdettmandati"), QString("1"));
        }
    }

    // A "Multiplo" group whose order would carry 0 € or less (a line without chapter id, whose
    // group total is empty; negative lines cancelling the positive ones) is refused before
    // anything is written, naming the group and each such line with its creditor and amount.
    void orderWithoutAmountRefused_data()
    {
        QTest::addColumn<QVariantList>("idCap");
        QTest::addColumn<QStringList>("importi");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("line without chapter id")
            << QVariantList{101, QVariant()} << QStringList{"100", "250,5"}
            << QStringList{"riga 2, B ROSSI (112), € 250,50: manca l'id del capitolo (IdCap)"};
        QTest::newRow("two lines without chapter id")
            << QVariantList{QVariant(), QVariant()} << QStringList{"100", "40"}
            << QStringList{"riga 1, A ELETTRA (12), € 100,00: manca",
                           "riga 2, B ROSSI (112), € 40,00: manca"};
        QTest::newRow("negative line cancels the order")
            << QVariantList{101, 101, 101} << QStringList{"100", "20", "-120"}
            << QStringList{"riga 1, A ELETTRA (12), € 100,00: le righe dello stesso capitolo e "
                           "impegno sommano € 0,00",
                           "riga 2, B ROSSI (112), € 20,00"};
    }
    void orderWithoutAmountRefused()
    {
        QFETCH(QVariantList, idCap);
        QFETCH(QStringList, importi);
        QFETCH(QStringList, named);
        m_ws->group(1, "STIP", "U", "MARZO", true);
        const QStringList nomi{"A ELETTRA", "B ROSSI", "C NERI"};
        const QList<int> creditori{12, 112, 21};
        for (int i = 0; i < importi.size(); ++i) {
            QVariantMap l = line(creditori[i], nomi[i], importi[i]);
            l["IdCap"] = idCap[i];
            m_ws->line(1, i + 1, l);
        }
        const auto before = counts(*m_ws);
        ScriptedDialogs d;
        d.expectMessage(Contains("Il gruppo STIP non può essere elaborato: un mandato multiplo "
                                 "risulterebbe di importo zero o negativo"),
                        MsgType::Error, DialogResult::OK);
        run(1);
        VERIFY_DIALOGS(d);
        for (const QString& n : named)
            QVERIFY2(d.texts().first().contains(n), qPrintable(d.texts().first()));
        QCOMPARE(counts(*m_ws), before);
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti").toInt(), 1);
        QCOMPARE(manRev(*m_ws, 1).count(u'='), importi.size());
        QVERIFY(!manRev(*m_ws, 1).contains(QRegularExpression("=\\d")));
        QCOMPARE(groupDate(*m_ws, 1), QString());
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
    }

    // No: nothing stays behind on either side, not even the act; the lists are re-read.
    void answerNoLeavesNothing()
    {
        m_ws->group(1, "STIP", "U", "MARZO", true);
        m_ws->line(1, 1, line(12, "A ELETTRA", "100"));
        QVariantMap other = line(112, "B ROSSI", "50");
        other["ImpAcc"] = QVariant();
        other["ManRev"] = 4;
        m_ws->line(1, 2, other);
        QVariantMap rit = line(21, "C NERI", "80");
        rit["Ritenute"] = "20";
        rit["TipoRit"] = 1;
        m_ws->line(1, 3, rit);
        const auto before = counts(*m_ws);
        ScriptedDialogs d;
        d.expectMessage(Contains("Creati i mandati da 2 a 3"), MsgType::Confirmation,
                        DialogResult::No)
            .expectMessage(Equals("Creazione mandati annullata."), MsgType::Information,
                           DialogResult::OK);
        run(1);
        VERIFY_DIALOGS(d);
        QCOMPARE(counts(*m_ws), before);
        QCOMPARE(manRev(*m_ws, 1), QString("1= 2=4 3="));
        QCOMPARE(groupDate(*m_ws, 1), QString());
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti").toInt(), 1);
    }

    // The first order of a year without orders is number 1, its id continues the maximum over
    // all years; a line without a commitment number creates the next commitment of the year with
    // the settlement's amount, and the settlement links to it.
    void firstOrderOfAYearOnANewCommitment()
    {
        m_ws->openYear("2025");
        m_ws->group(1, "STIP", "U", "", false);
        QVariantMap l = line(12, "ELETTRA", "250");
        l["ImpAcc"] = QVariant();
        l["AnnoImp"] = 2025;
        m_ws->line(1, 1, l);
        runYes(1, question("Creati i mandati da ", 1, 1, "250"));
        QCOMPARE(
            m_ws->serverRows({"idmand", "nummand", "eser"}, "FROM cfmandati WHERE eser = 2025"),
            QString("4|1|2025"));
        QCOMPARE(m_ws->serverRows({"idliq", "numliq"}, "FROM cfliquidazioni WHERE eser = 2025"),
                 QString("4|1"));
        QCOMPARE(m_ws->serverRows(
                     {"idimp", "eser", "numimp", "idatto", "idcapitolo", "impini", "oggetto"},
                     "FROM cfimpegni WHERE eser = 2025"),
                 QString("204|2025|1|2|101|250.0000|Energia ELETTRA"));
        QCOMPARE(m_ws->serverRows({"idimp", "idliq"}, "FROM cfimpliq WHERE idliq = 4"),
                 QString("204|4"));
        // The settlement found no commitment: it carries the generation act.
        QCOMPARE(m_ws->serverValue("SELECT idatto FROM cfliquidazioni WHERE idliq = 4"),
                 QString("2"));
        QCOMPARE(m_ws->serverRows({"idimp", "numdettimp", "impini"},
                                  "FROM cfdettimpegni WHERE idimp = 204"),
                 QString("204|1|250.0000"));
        QCOMPARE(m_ws->serverValue("SELECT dtaesec FROM cfatti WHERE idatto = 2"),
                 QString("2025-01-01T00:00:00.000"));
        QCOMPARE(manRev(*m_ws, 1), QString("1=1"));
    }

    // A commitment number of an earlier year that does not exist: the commitment is created in
    // the working year; the detail search by that earlier year finds nothing and numbers it 1.
    void commitmentYearBeforeTheWorkingYear()
    {
        m_ws->group(1, "STIP", "U", "", false);
        QVariantMap l = line(12, "ELETTRA", "40");
        l["ImpAcc"] = 7;
        l["AnnoImp"] = 2023;
        m_ws->line(1, 1, l);
        runYes(1, question("Creati i mandati da ", 2, 2, "40"));
        QCOMPARE(m_ws->serverRows({"idimp", "eser", "numimp", "impini"},
                                  "FROM cfimpegni WHERE idimp > 203"),
                 QString("204|2024|7|40.0000"));
        QCOMPARE(m_ws->serverRows({"idimp", "numdettimp", "idcreddeb"},
                                  "FROM cfdettimpegni WHERE idimp = 204"),
                 QString("204|1|12"));
        QCOMPARE(m_ws->serverRows({"idliq", "numdettliq", "idimp", "numdettimp"},
                                  "FROM cfdettliquidazioni WHERE idliq = 4"),
                 QString("4|1|204|1"));
    }

    // A creditor paid every month: the second run adds to the detail the first one created.
    void monthlyCreditorGrowsOneDetail()
    {
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(12, "ELETTRA", "100"));
        runYes(1, question("Creati i mandati da ", 2, 2, "100"));
        runYes(1, question("Creati i mandati da ", 3, 3, "100"));
        QCOMPARE(m_ws->serverRows({"numdettimp", "impini"},
                                  "FROM cfdettimpegni WHERE idatto = 2 ORDER BY numdettimp"),
                 QString("2|200.0000"));
        QCOMPARE(m_ws->serverRows({"idliq", "numdettliq", "numdettimp"},
                                  "FROM cfdettliquidazioni WHERE idliq > 3 ORDER BY idliq"),
                 QString("4|1|2;5|1|2"));
        QCOMPARE(manRev(*m_ws, 1), QString("1=3"));
        // The act was found the second time, not created again.
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cfatti WHERE idtipoatto = -3"),
                 QString("1"));
    }

    // Two lines of one creditor in one order share the commitment detail; the second takes its
    // number for its settlement and order details.
    void twoLinesOfOneCreditorInOneOrder()
    {
        m_ws->group(1, "STIP", "U", "", true);
        m_ws->line(1, 1, line(12, "ELETTRA", "100"));
        m_ws->line(1, 2, line(12, "ELETTRA SPA", "50"));
        runYes(1, question("Creati i mandati da ", 2, 2, "150"));
        QCOMPARE(m_ws->serverRows({"numdettimp", "impini"}, "FROM cfdettimpegni WHERE idatto = 2"),
                 QString("2|150.0000"));
        QCOMPARE(m_ws->serverRows({"numdettliq", "numdettimp", "impini"},
                                  "FROM cfdettliquidazioni WHERE idliq = 4 ORDER BY numdettliq"),
                 QString("1|2|100.0000;2|2|50.0000"));
        QCOMPARE(m_ws->serverRows({"numdettmand", "numdettliq", "impini"},
                                  "FROM cfdettmandati WHERE idmand = 4 ORDER BY numdettmand"),
                 QString("1|1|100.0000;2|2|50.0000"));
        QCOMPARE(m_ws->serverValue("SELECT impini FROM cfmandati WHERE idmand = 4"),
                 QString("150.0000"));
    }

    // Details of one order never share a number: the settlement detail keeps its usual number
    // ("1" for the line opening the order, otherwise the commitment detail's) when no earlier
    // detail of the same order has it, otherwise it takes the order's highest number plus one;
    // the order detail, its link and the withholding follow it. The commitment details are
    // numbered and increased as usual. Commitment 6 of 2024 has details of the generation act:
    // 1 ROSSI (112), 2 DOPPIA (13), 4 ELETTRA (12). Lines: "commitment|creditor|name|amount|
    // withholding", all in one "Multiplo" group.
    void detailNumbersUniqueInTheOrder_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("lastOrder");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("dettLiq");  // idliq|numdettliq|idimp|numdettimp|impini
        QTest::addColumn<QString>("dettMand"); // idmand|numdettmand|idliq|numdettliq|impini
        QTest::addColumn<QString>("rit");      // idmand|numdettmand|importo|the detail's impini
        QTest::addColumn<QString>("dettImp");  // idimp|numdettimp|idcreddeb|impini
        QTest::addColumn<QString>("manRev");
        QTest::newRow("a later line on commitment detail 1")
            << QStringList{"6|12|A ELETTRA|100|", "6|112|B ROSSI|50|10", "6|13|C DOPPIA|30|",
                           "6|21|D NERI|20|"}
            << 2 << "200"
            << "4|1|202|4|100.0000;4|2|202|1|50.0000;4|3|202|2|30.0000;4|5|202|5|20.0000"
            << "4|1|4|1|100.0000;4|2|4|2|50.0000;4|3|4|3|30.0000;4|5|4|5|20.0000"
            << "4|2|10.0000|50.0000"
            << "202|1|112|1050.0000;202|2|13|1030.0000;202|4|12|1100.0000;202|5|21|20.0000"
            << "1=2 2= 3= 4=";
        QTest::newRow("three lines of one creditor")
            << QStringList{"6|12|ELETTRA 1|100|", "6|12|ELETTRA 2|50|5", "6|12|ELETTRA 3|20|2"} << 2
            << "170"
            << "4|1|202|4|100.0000;4|4|202|4|50.0000;4|5|202|4|20.0000"
            << "4|1|4|1|100.0000;4|4|4|4|50.0000;4|5|4|5|20.0000"
            << "4|4|5.0000|50.0000;4|5|2.0000|20.0000"
            << "202|1|112|1000.0000;202|2|13|1000.0000;202|4|12|1170.0000"
            << "1=2 2= 3=";
        QTest::newRow("numbers start again with each order")
            << QStringList{"5|112|A ROSSI|40|", "6|112|B ROSSI|50|", "6|112|C ROSSI|30|3"} << 3
            << "120"
            << "4|1|201|2|40.0000;5|1|202|1|50.0000;5|2|202|1|30.0000"
            << "4|1|4|1|40.0000;5|1|5|1|50.0000;5|2|5|2|30.0000"
            << "5|2|3.0000|30.0000"
            << "201|2|112|40.0000;202|1|112|1080.0000;202|2|13|1000.0000;202|4|12|1000.0000"
            << "1=2 2=3 3=";
    }
    void detailNumbersUniqueInTheOrder()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, lastOrder);
        QFETCH(QString, total);
        QFETCH(QString, dettLiq);
        QFETCH(QString, dettMand);
        QFETCH(QString, rit);
        QFETCH(QString, dettImp);
        QFETCH(QString, manRev);
        m_ws->serverExec(
            "INSERT INTO cftipiatto VALUES (-3, 'Retribuzione A', 'N');"
            "INSERT INTO cfatti (idatto, idtipoatto, oggetto, dtaesec) VALUES (9, -3, "
            "'Retribuzione A', '2024-01-01');"
            "INSERT INTO cfimpegni VALUES (202, 2024, 6, '2024-01-10', 1, 'Stipendi 2024', 1, "
            "101, 9000);"
            "INSERT INTO cfdettimpegni VALUES "
            "(202, 1, '2024-01-10', 9, 'Rossi', 1, 112, 1000, 'U1030205004'),"
            "(202, 2, '2024-01-10', 9, 'Doppia', 1, 13, 1000, 'U1030205004'),"
            "(202, 4, '2024-01-10', 9, 'Elettra', 1, 12, 1000, 'U1030205004')");
        m_ws->group(1, "STIP", "U", "", true);
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList f = lines[i].split('|');
            QVariantMap l = line(f[1].toInt(), f[2], f[3]);
            l["ImpAcc"] = f[0].toInt();
            if (!f[4].isEmpty()) {
                l["Ritenute"] = f[4];
                l["TipoRit"] = 1;
            }
            m_ws->line(1, i + 1, l);
        }
        runYes(1, question("Creati i mandati da ", 2, lastOrder, total));
        QCOMPARE(
            m_ws->serverRows({"idliq", "numdettliq", "idimp", "numdettimp", "impini"},
                             "FROM cfdettliquidazioni WHERE idliq > 3 ORDER BY idliq, numdettliq"),
            dettLiq);
        QCOMPARE(m_ws->serverRows({"idmand", "numdettmand", "idliq", "numdettliq", "impini"},
                                  "FROM cfdettmandati ORDER BY idmand, numdettmand"),
                 dettMand);
        QCOMPARE(m_ws->serverRows({"idmand", "numdettmand", "importo",
                                   "(SELECT impini FROM cfdettmandati m WHERE m.idmand = r.idmand "
                                   "AND m.numdettmand = r.numdettmand)"},
                                  "FROM cfdettrit ORDER BY idmand, numdettmand"),
                 rit);
        QCOMPARE(m_ws->serverRows({"idimp", "numdettimp", "idcreddeb", "impini"},
                                  "FROM cfdettimpegni WHERE idatto = 9 ORDER BY idimp, numdettimp"),
                 dettImp);
        QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
    }

    // F24, withholdings, optional codes, the due date and the classification by year.
    void orderDetailCodes_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("ueb118");
        QTest::addColumn<QString>("scadenza");
        QTest::addColumn<QString>("expected"); // iddespfin|idcofog|dtascad
        QTest::newRow("2016 with COFOG") << "2016"
                                         << "0102103"
                                         << "31/03/2016"
                                         << "U1030205004|1|2016-03-31 00:00:00";
        QTest::newRow("2016 mission without COFOG") << "2016"
                                                    << "9901103"
                                                    << ""
                                                    << "U1030205004|-|-";
        QTest::newRow("2015") << "2015"
                              << "0102103"
                              << ""
                              << "-|-|-";
    }
    void orderDetailCodes()
    {
        QFETCH(QString, year);
        QFETCH(QString, ueb118);
        QFETCH(QString, scadenza);
        QFETCH(QString, expected);
        m_ws->openYear(year);
        m_ws->main().DataScadenza = scadenza;
        m_ws->group(1, "STIP", "U", "", false);
        QVariantMap l = line(12, "ELETTRA", "100");
        l["ImpAcc"] = QVariant();
        l["AnnoImp"] = year.toInt();
        l["UEB118"] = ueb118;
        l["F24"] = 1;
        l["Ritenute"] = "30";
        l["TipoRit"] = 1;
        l["BOLLO"] = " E ";
        l["CODSPESE"] = "ESE";
        l["CODTIPOIMP"] = "   ";
        l["CODCONTOTESOR"] = "LIBERI";
        m_ws->line(1, 1, l);
        runYes(1, question("Creati i mandati da ", 1, 1, "100"));
        QCOMPARE(m_ws->serverRows({"iddespfin", "idcofog",
                                   "(SELECT dtascad FROM cfmandati m WHERE "
                                   "m.idmand = r.idmand)"},
                                  "FROM cfdettmandati"),
                 expected);
        QCOMPARE(m_ws->serverRows({"idallegpag"}, "FROM cfdettmandati"), QString("2"));
        QCOMPARE(m_ws->serverRows(
                     {"idmand", "numdettmand", "idtiporit", "importo", "imprit", "impnsogg"},
                     "FROM cfdettrit"),
                 QString("4|1|1|30.0000|30.0000|30.0000"));
        QCOMPARE(m_ws->serverRows({"bollo", "codspese", "codtipoimp", "codcontotesor",
                                   "flacopertura", "varaum", "totmandprec"},
                                  "FROM cfmandati WHERE idmand = 4"),
                 QString("E|ESE|-|LIBERI|N|0.0000|0.0000"));
    }

    // A creditor with two default payment methods: one of them, with its own bank data.
    void creditorWithTwoDefaultMethods()
    {
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(13, "DOPPIA", "100"));
        runYes(1, question("Creati i mandati da ", 2, 2, "100"));
        const QString row = m_ws->serverRows({"idtipopag", "codiban"}, "FROM cfdettmandati");
        QVERIFY2(row == "2|IT11Y0542811101000000999999" || row == "1|-", qPrintable(row));
    }

    // A creditor without a default payment method in the middle of a run: both sides as before,
    // the error shown with its class.
    void errorMidRunLeavesBothDatabasesUnchanged()
    {
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(12, "A ELETTRA", "100"));
        m_ws->line(1, 2, line(41, "B VERDI", "100"));
        m_ws->line(1, 3, line(112, "C ROSSI", "100"));
        runFailing(1, "Si è verificato un errore EOraError: ");
    }

    // The act type is there but not the act: the act is created, the type is not inserted again.
    void actTypePresentButNotTheAct()
    {
        m_ws->serverExec("INSERT INTO cftipiatto VALUES (-3, 'Retribuzione A', 'N')");
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(12, "ELETTRA", "100"));
        runYes(1, question("Creati i mandati da ", 2, 2, "100"));
        QCOMPARE(m_ws->serverValue("SELECT COUNT(*) FROM cftipiatto WHERE idtipoatto = -3"),
                 QString("1"));
        QCOMPARE(m_ws->serverValue("SELECT idatto FROM cfatti WHERE idtipoatto = -3"),
                 QString("2"));
    }

    // An act found without an execution date gets 1 January of the year.
    void existingActGetsItsDate()
    {
        m_ws->serverExec("INSERT INTO cftipiatto VALUES (-3, 'Retribuzione A', 'N');"
                         "INSERT INTO cfatti (idatto, idtipoatto, oggetto) VALUES (9, -3, "
                         "'Retribuzione A')");
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(12, "ELETTRA", "100"));
        runYes(1, question("Creati i mandati da ", 2, 2, "100"));
        QCOMPARE(m_ws->serverRows({"idatto", "dtaesec"}, "FROM cfatti WHERE idtipoatto = -3"),
                 QString("9|2024-01-01 00:00:00"));
        QCOMPARE(m_ws->serverValue("SELECT idatto FROM cfmandati WHERE idmand = 4"), QString("9"));
    }

    // An error while the counters are read: the act written just before is rolled back in the
    // session (nothing pending) and the error goes on to the caller.
    void errorInTheCountersRollsTheSessionBack()
    {
        m_ws->serverExec("ALTER TABLE cfliquidazioni RENAME TO cfliq_old");
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(12, "ELETTRA", "100"));
        ScriptedDialogs d;
        m_ws->select(1);
        DataSet qTemp("qTemp", &m_ws->dm().acCorval);
        QVERIFY_THROWS_EXCEPTION(EOraError, GeneraMandati(m_ws->main(), m_ws->dm(), qTemp));
        VERIFY_DIALOGS(d);
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cftipiatto").toInt(), 1);
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti").toInt(), 1);
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        QCOMPARE(manRev(*m_ws, 1), QString("1="));
    }

    // The local commit fails after the accounting commit: the user is told which orders exist
    // in the accounting system and that the lines do not record them; no success is reported.
    void localCommitFailingIsReported()
    {
        m_ws->group(1, "STIP", "U", "", false);
        m_ws->line(1, 1, line(12, "A ELETTRA", "100"));
        m_ws->line(1, 2, line(112, "B ROSSI", "100"));
        // Another process reading the year file keeps the commit from taking its lock.
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
        reader.setDatabaseName(m_ws->filePath("db2024.mdb"));
        reader.setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
        QVERIFY(reader.open());
        {
            QSqlQuery r(reader);
            QVERIFY(r.exec("BEGIN"));
            QVERIFY(r.exec("SELECT COUNT(*) FROM Dettagli"));
            QVERIFY(r.next());
            ScriptedDialogs d;
            d.expectMessage(Contains("Creati i mandati da 2 a 3"), DialogResult::Yes)
                .expectMessage(Contains("i mandati dal n. 2 al n. 3 sono stati creati nella "
                                        "contabilità, ma non è stato possibile registrarli"),
                               MsgType::Error, DialogResult::OK);
            run(1);
            VERIFY_DIALOGS(d);
            r.exec("ROLLBACK");
        }
        reader.close();
        reader = QSqlDatabase();
        QSqlDatabase::removeDatabase("reader");
        QCOMPARE(m_ws->serverRows({"nummand"}, "FROM cfmandati WHERE idmand > 3 ORDER BY idmand"),
                 QString("2;3"));
        QCOMPARE(manRev(*m_ws, 1), QString("1= 2="));
        QCOMPARE(groupDate(*m_ws, 1), QString());
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
    }

    // A run killed before its question leaves nothing on either side, and holds nothing: the
    // next run creates the same numbers.
    void killedRunLeavesNothing()
    {
        m_ws->group(1, "STIP", "U", "MARZO", false);
        m_ws->line(1, 1, line(12, "A ELETTRA", "100"));
        m_ws->line(1, 2, line(112, "B ROSSI", "200"));
        const auto before = counts(*m_ws);
        const QString marker = m_ws->filePath("question");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--child", m_ws->folder(), m_ws->database()});
        QVERIFY(child.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(marker) && t.elapsed() < 60000 && child.state() == QProcess::Running)
            QThread::msleep(50);
        QVERIFY2(QFile::exists(marker), "the child never reached its question");
        // The child has written its rows (uncommitted) by now.
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QCOMPARE(counts(*m_ws), before);
        m_ws->closeYear(); // a fresh connection to the year file the child had open
        m_ws->openYear("2024");
        QCOMPARE(manRev(*m_ws, 1), QString("1= 2="));
        QCOMPARE(groupDate(*m_ws, 1), QString());
        runYes(1, question("Creati i mandati da ", 2, 3, "300"));
        QCOMPARE(manRev(*m_ws, 1), QString("1=2 2=3"));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TestGeneraMandati tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_generamandati.moc"
