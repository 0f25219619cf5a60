// The final question of the payment and collection runs with the table of the orders it
// confirms, and the progress of a run with its "Annulla": the table shown is the orders written
// after "Si", "No" writes nothing, and a run cancelled midway leaves both databases as they were.

#include "OrdersFixture.h"
#include "ScriptedDialogs.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"

#include <QLocale>

using namespace OrdersFixture;

namespace
{

// A line of a payment group on commitment 5 of 2024 (chapter 101), or of a collection group on
// assessment 3 of 2024 (chapter 104), for creditor or debtor `cred` named `rag`.
QVariantMap line(bool mandati, int cred, const QString& rag, const QString& importo)
{
    if (mandati)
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
                {"UEB118", "0102103"},
                {"IDDESPFIN", "U1030205004"},
                {"Descrizione", "Energia " + rag}};
    return {{"IdCredDeb", cred},
            {"RagSoc", rag},
            {"Importo", importo},
            {"ImpAcc", 3},
            {"AnnoImp", 2024},
            {"IdCap", 104},
            {"Cap", 600},
            {"Art", 1},
            {"Intervento", "3020010"},
            {"Siope", 3202},
            {"UEB118", "3010301"},
            {"IDDESPFIN", "E3010301002"},
            {"Descrizione", "Fitto " + rag}};
}

QString euro(const QString& plain)
{
    return Currency::parse(plain, QLocale::c())->display(QLocale(QLocale::Italian, QLocale::Italy));
}

QString masked(const QString& iban)
{
    return iban.isEmpty() ? QString() : QString(iban.size() - 4, u'*') + iban.right(4);
}

} // namespace

class TestProposta : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    // Group 1 of kind U (payments) or E (collections): four lines of three creditors or
    // debtors, the third of amount zero (skipped by the run).
    void fourLines(bool mandati, bool multiplo)
    {
        m_ws->group(1, "STIP", mandati ? "U" : "E", "MARZO", multiplo);
        const int ids[] = {mandati ? 12 : 20, mandati ? 112 : 21, mandati ? 13 : 22,
                           mandati ? 21 : 22};
        m_ws->line(1, 1, line(mandati, ids[0], "A PRIMO", "100"));
        m_ws->line(1, 2, line(mandati, ids[1], "B SECONDO", "200,25"));
        m_ws->line(1, 3, line(mandati, ids[2], "C ZERO", "0"));
        m_ws->line(1, 4, line(mandati, ids[3], "D QUARTO", "300"));
        m_ws->select(1);
    }
    void run(bool mandati)
    {
        DataSet qTemp("qTemp", &m_ws->dm().acCorval);
        if (mandati)
            GeneraMandati(m_ws->main(), m_ws->dm(), qTemp);
        else
            GeneraReversali(m_ws->main(), m_ws->dm(), qTemp);
    }

    // The creditor or debtor of the first line of the group that recorded order `numero`.
    QString subjectOf(qint64 numero)
    {
        QSqlQuery q = m_ws->dm().acAccess.execute(
            "SELECT RagSoc, IdCredDeb FROM Dettagli WHERE IdGruppo = 1 AND ManRev = :n "
            "ORDER BY Progr",
            {{"n", numero}});
        return q.next() ? q.value(0).toString() + " (" + q.value(1).toString() + ")" : QString();
    }

    // The orders of the run as the accounting schema holds them, in the proposal's form.
    DialogTable written(bool mandati)
    {
        // Per order: number, other creditors or debtors, details, amount, and for payments the
        // payment method and IBAN of its first detail.
        const QString sql =
            mandati ? "SELECT m.nummand AS n,"
                      " (SELECT COUNT(DISTINCT di.idcreddeb) - 1 FROM cfdettmandati d"
                      "  JOIN cfdettliquidazioni dl ON dl.idliq = d.idliq AND dl.numdettliq = "
                      "d.numdettliq"
                      "  JOIN cfdettimpegni di ON di.idimp = dl.idimp AND di.numdettimp = "
                      "dl.numdettimp"
                      "  WHERE d.idmand = m.idmand) AS altri,"
                      " (SELECT COUNT(*) FROM cfdettmandati d WHERE d.idmand = m.idmand) AS righe,"
                      " m.impini AS importo,"
                      " (SELECT p.destipopag || ' (' || d.idtipopag || ')' FROM cfdettmandati d"
                      "  JOIN cftipipagamento p ON p.idtipopag = d.idtipopag"
                      "  WHERE d.idmand = m.idmand AND d.numdettmand = 1) AS modalita,"
                      " (SELECT d.codiban FROM cfdettmandati d"
                      "  WHERE d.idmand = m.idmand AND d.numdettmand = 1) AS iban"
                      " FROM cfmandati m WHERE m.idmand > 3 ORDER BY m.nummand"
                    : "SELECT r.numrev AS n,"
                      " (SELECT COUNT(DISTINCT da.idcreddeb) - 1 FROM cfdettreversali d"
                      "  JOIN cfdettaccertamenti da ON da.idacc = d.idacc AND da.numdettacc = "
                      "d.numdettacc"
                      "  WHERE d.idrev = r.idrev) AS altri,"
                      " (SELECT COUNT(*) FROM cfdettreversali d WHERE d.idrev = r.idrev) AS righe,"
                      " r.impini AS importo, NULL AS modalita, NULL AS iban"
                      " FROM cfreversali r WHERE r.idrev > 1 ORDER BY r.numrev";
        const QStringList cols{"n", "altri", "righe", "importo", "modalita", "iban"};
        const QString all = m_ws->serverRows(cols, "FROM (" + sql + ") x");
        DialogTable t;
        Currency totale;
        int righe = 0;
        for (const QString& r : all.split(';', Qt::SkipEmptyParts)) {
            const QStringList v = r.split('|');
            QString soggetto = subjectOf(v[0].toLongLong());
            if (v[1].toInt() > 0)
                soggetto += " e altri " + v[1];
            QStringList row{v[0], soggetto, v[2], euro(v[3])};
            if (mandati)
                row << v[4] << masked(v[5] == "-" ? QString() : v[5]);
            t.rows << row;
            totale += *Currency::parse(v[3], QLocale::c());
            righe += v[2].toInt();
        }
        t.total = QStringList{"Totale", "", QString::number(righe),
                              totale.display(QLocale(QLocale::Italian, QLocale::Italy))};
        if (mandati)
            t.total << ""
                    << "";
        return t;
    }

private slots:
    void init() { m_ws = OrdersFixture::runWorkspace(); }
    void cleanup() { m_ws.reset(); }

    // The question keeps its text; under it, one row per order: what "Si" writes, and with "No"
    // nothing at all. Multiplo gathers the lines of one commitment into one order of its
    // creditors.
    void proposalIsWhatTheAnswerConfirms_data()
    {
        QTest::addColumn<bool>("mandati");
        QTest::addColumn<bool>("multiplo");
        QTest::addColumn<bool>("si");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<int>("ordini");
        const QString creati = "Creati i mandati da ";
        const QString create = "Create le reversali da ";
        QTest::newRow("payments, one order a line")
            << true << false << true << question(creati, 2, 4, "600,25") << 3;
        QTest::newRow("payments, Multiplo")
            << true << true << true << question(creati, 2, 2, "600,25") << 1;
        QTest::newRow("payments, No")
            << true << false << false << question(creati, 2, 4, "600,25") << 3;
        QTest::newRow("collections, one order a line")
            << false << false << true << question(create, 2, 4, "600,25") << 3;
        QTest::newRow("collections, Multiplo")
            << false << true << true << question(create, 2, 2, "600,25") << 1;
        QTest::newRow("collections, No")
            << false << true << false << question(create, 2, 2, "600,25") << 1;
    }
    void proposalIsWhatTheAnswerConfirms()
    {
        QFETCH(bool, mandati);
        QFETCH(bool, multiplo);
        QFETCH(bool, si);
        QFETCH(QString, domanda);
        QFETCH(int, ordini);
        fourLines(mandati, multiplo);
        const auto before = counts(*m_ws);
        const QString manRev = OrdersFixture::manRev(*m_ws, 1);
        ScriptedDialogs d;
        d.expectMessage(Equals(domanda), MsgType::Confirmation,
                        si ? DialogResult::Yes : DialogResult::No);
        if (!si)
            d.expectMessage(
                Equals(mandati ? "Creazione mandati annullata." : "Creazione reversali annullata."),
                MsgType::Information, DialogResult::OK);
        run(mandati);
        VERIFY_DIALOGS(d);

        const DialogRecord& shown = d.shown().first();
        QCOMPARE(shown.buttons, DialogButton::Yes | DialogButton::No);
        QCOMPARE(shown.table.rows.size(), ordini);
        QCOMPARE(shown.table.columns.size(), mandati ? 6 : 4);
        if (!si) {
            QCOMPARE(counts(*m_ws), before);
            QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
            QCOMPARE(groupDate(*m_ws, 1), QString());
            return;
        }
        const DialogTable t = written(mandati);
        QCOMPARE(shown.table.rows, t.rows);
        QCOMPARE(shown.table.total, t.total);
        if (mandati) {
            // The creditor paid by bank transfer: its IBAN shows only its last four characters.
            QCOMPARE(shown.table.rows.first()[4], QString("BONIFICO BANCARIO (2)"));
            QCOMPARE(shown.table.rows.first()[5], QString(23, u'*') + "3456");
        }
        // The progress went over every line and was closed before the question.
        QCOMPARE(d.progresses().size(), 1);
        QCOMPARE(d.progresses().first().lastStep, 4);
        QCOMPARE(d.progresses().first().total, 4);
        QVERIFY(d.progresses().first().closed);
    }

    // "Annulla" in the progress window: the run stops at that line, nothing stays on either
    // side (not even the generation act), no question is asked and the message says where.
    void cancelledRunLeavesBothDatabases_data()
    {
        QTest::addColumn<bool>("mandati");
        QTest::addColumn<bool>("multiplo");
        QTest::addColumn<int>("at");
        QTest::newRow("payments, first line") << true << false << 1;
        QTest::newRow("payments, last line") << true << false << 4;
        QTest::newRow("payments, Multiplo") << true << true << 3;
        QTest::newRow("collections") << false << false << 2;
    }
    void cancelledRunLeavesBothDatabases()
    {
        QFETCH(bool, mandati);
        QFETCH(bool, multiplo);
        QFETCH(int, at);
        fourLines(mandati, multiplo);
        const auto before = counts(*m_ws);
        const QString manRev = OrdersFixture::manRev(*m_ws, 1);
        ScriptedDialogs d;
        d.cancelProgressAt(at).expectMessage(
            Equals("Elaborazione interrotta dall'utente alla riga " + QString::number(at) +
                   " di 4.\r" +
                   (mandati ? "Creazione mandati annullata." : "Creazione reversali annullata.")),
            MsgType::Information, DialogResult::OK);
        run(mandati);
        VERIFY_DIALOGS(d);
        QCOMPARE(d.progresses().first().lastStep, at);
        QCOMPARE(counts(*m_ws), before);
        QCOMPARE(OrdersFixture::manRev(*m_ws, 1), manRev);
        QCOMPARE(groupDate(*m_ws, 1), QString());
        QVERIFY(!m_ws->dm().acAccess.inTransaction());
        // Nothing pending in the accounting session either.
        QCOMPARE(
            m_ws->dm().acCorval.scalar("SELECT COUNT(*) FROM cfatti WHERE idtipoatto = -3").toInt(),
            0);
        // The group can be run again and is numbered as if the cancelled run never happened.
        ScriptedDialogs again;
        again.expectMessage(Contains(" da 2 a "), MsgType::Confirmation, DialogResult::Yes);
        run(mandati);
        VERIFY_DIALOGS(again);
        QCOMPARE(again.shown().first().table.rows.first().first(), QString("2"));
    }
};

QTEST_MAIN(TestProposta)
#include "tst_proposta.moc"
