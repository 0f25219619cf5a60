// The printed form of a table shown with a message (a run's proposal, the list of payment-data
// problems): title, message and column titles on every page, every row and the total once, in
// the order shown, in the PDF that the preview writes.

#include "ReportFixture.h"
#include "orders/gui/TfProblemiPagamento.h"
#include "report/ReportPainter.h"
#include "report/TableReport.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace ReportFixture;

namespace
{

DialogTable proposal(int rows)
{
    DialogTable t;
    t.title = "Mandati proposti";
    t.columns =
        QStringList{"Numero", "Creditore", "Righe", "Importo", "Modalità di pagamento", "IBAN"};
    t.rightAligned = {0, 2, 3};
    for (int i = 0; i < rows; ++i)
        t.rows << QStringList{QString::number(100 + i),
                              QString("CREDITORE %1 (%2)").arg(i).arg(5000 + i),
                              "1",
                              QString("%1,25").arg(i + 1),
                              "BONIFICO BANCARIO (2)",
                              QString(23, u'*') + QString::number(1000 + i)};
    t.total = QStringList{"Totale", "", QString::number(rows), "9.999,99", "", ""};
    return t;
}

// The texts of every page, each page's boxes joined by new lines.
QStringList pageTexts(const PreparedReport& r)
{
    QStringList out;
    for (const ReportPage& p : r.pages) {
        QStringList texts;
        for (const ReportText& t : p.texts)
            texts << t.text();
        out << texts.join('\n');
    }
    return out;
}

} // namespace

class TestTableReport : public QObject
{
    Q_OBJECT

private slots:
    // One page or several: the headings repeat on every page, each row and the total appear
    // exactly once, in order, and the PDF written holds them.
    void everyRowOnceHeadingsOnEveryPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("severalPages");
        QTest::newRow("three orders") << 3 << false;
        QTest::newRow("two hundred orders") << 200 << true;
    }
    void everyRowOnceHeadingsOnEveryPage()
    {
        QFETCH(int, rows);
        QFETCH(bool, severalPages);
        const DialogTable t = proposal(rows);
        const QString question = "Elaborazione terminata. Confermi?\rSe rispondi \"Si\" "
                                 "l'elaborazione diventerà definitiva.";
        const PreparedReport r = TableReport::build(question, t);
        QCOMPARE(r.title, t.title);
        QCOMPARE(r.pageCount() > 1, severalPages);
        const QStringList pages = pageTexts(r);
        for (const QString& page : pages) {
            QVERIFY(page.startsWith("Mandati proposti\nElaborazione terminata. Confermi?"));
            QVERIFY(page.contains("Modalità di pagamento"));
        }
        const QString all = pages.join('\n');
        int from = 0;
        for (const QStringList& row : t.rows) {
            const int at = all.indexOf(row.join('\n'), from);
            QVERIFY2(at > from, qPrintable(row.join('|')));
            from = at;
            QCOMPARE(all.count(row[1] + '\n'), 1);
        }
        QVERIFY(all.indexOf("Totale\n" + QString::number(rows) + "\n9.999,99", from) > from);
        QCOMPARE(all.count("Totale"), 1);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("proposta.pdf");
        QVERIFY(ReportPainter::writePdf(r, pdf));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains("Mandati proposti"));
        QVERIFY(text.contains(t.rows.last()[1]));
        QVERIFY(text.contains(t.rows.last()[5]));
        QVERIFY(text.contains("9.999,99"));
    }

    // The list of payment-data problems: the window's table has a row per problem with line,
    // creditor or debtor, amount and problem, and its print holds the same rows and the question.
    void problemsListPrints()
    {
        const QList<ProblemaPagamento> problemi{
            {3, "ROSSI MARIO (112)", Currency::fromWhole(1200),
             "nessuna modalità di pagamento "
             "predefinita"},
            {7, "VERDI IDRAULICA (41)", Currency::fromUnits(995000),
             "IBAN IT00X0542811101000000123456: cifre di controllo errate"}};
        TfProblemiPagamento w;
        w.mostra(problemi);
        QStringList header;
        for (int c = 0; c < w.tabella->columnCount(); ++c)
            header << w.tabella->horizontalHeaderItem(c)->text();
        QCOMPARE(header, (QStringList{"Riga", "Creditore/Debitore", "Importo", "Problema"}));
        QCOMPARE(w.tabella->rowCount(), 2);
        QCOMPARE(w.tabella->item(1, 2)->text(), QString("99,50"));
        QCOMPARE(w.stampaButton->accessibleName(), QString("Stampa"));

        const QString printed = pageTexts(w.stampato()).join('\n');
        QVERIFY(printed.contains("Continuo lo stesso?"));
        QVERIFY(printed.contains("3\nROSSI MARIO (112)\n1.200,00\nnessuna modalità di pagamento "
                                 "predefinita"));
        QVERIFY(printed.contains("7\nVERDI IDRAULICA (41)\n99,50\nIBAN"));
    }
};

QTEST_MAIN(TestTableReport)
#include "tst_tablereport.moc"
