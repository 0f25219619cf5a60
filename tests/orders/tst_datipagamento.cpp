// The payment-data check before a run: IBAN check digits and Italian structure on a table of
// codes, every kind of problem of a group listed at once, nothing listed for clean data, and the
// "Elabora" command showing the list only when there is something in it, stopping with nothing
// written on "No".

#include "OrdersFixture.h"
#include "ScriptedDialogs.h"
#include "orders/DatiPagamento.h"
#include "orders/Elabora.h"
#include "orders/GeneraMandati.h"
#include "orders/Iban.h"

using namespace OrdersFixture;

namespace
{
// Builds a payment line on commitment 5 of 2024, chapter 1310, article 1. Importo is text in
// Italian form ("12,5"). idCap defaults to 101, while an empty QVariant leaves IdCap without a
// value.
QVariantMap riga(int creditore, const QString& nome, const QString& importo, QVariant idCap = 101)
{
    return {{"IdCredDeb", creditore},
            {"RagSoc", nome},
            {"Importo", importo},
            {"IdCap", idCap},
            {"Cap", 1310},
            {"Art", 1},
            {"Intervento", "1010203"},
            {"AnnoImp", 2024},
            {"ImpAcc", 5},
            {"UEB118", "0102103"},
            {"Descrizione", "Energia"},
            {"Siope", 1312}};
}
} // namespace

// Checks go through DatiPagamento::verifica directly, and through Elabora with its list window and
// generator replaced by lambdas, so every outcome is read from data rather than from windows.
class TestDatiPagamento : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    // Group 1 ("Multiplo"): a line for each kind of problem, and two clean lines (8 and 9).
    void gruppoConProblemi()
    {
        m_ws->loadFixture("bankdata");
        m_ws->group(1, "Problemi", "U", "Marzo", true);
        m_ws->line(1, 1, riga(41, "VERDI IDRAULICA", "10"));
        m_ws->line(1, 2, riga(50, "SENZA BANCA SRL", "10"));
        m_ws->line(1, 3, riga(51, "CIFRE ERRATE SNC", "10"));
        m_ws->line(1, 4, riga(52, "CONTO DIVERSO", "10"));
        m_ws->line(1, 5, riga(53, "CIN ERRATO", "10"));
        m_ws->line(1, 6, riga(12, "ELETTRA SPA", "0"));
        m_ws->line(1, 7, riga(12, "ELETTRA SPA", "12,5", QVariant()));
        m_ws->line(1, 8, riga(112, "ROSSI MARIO", "10"));
        m_ws->line(1, 9, riga(12, "ELETTRA SPA", "10"));
        m_ws->select(1);
    }
    void gruppoPulito()
    {
        // No bankdata fixture is loaded here: creditors 12 and 112, with positive amounts and
        // chapter 101, give an empty list.
        m_ws->group(2, "Pulito", "U", "Aprile", true);
        m_ws->line(2, 1, riga(12, "ELETTRA SPA", "100"));
        m_ws->line(2, 2, riga(112, "ROSSI MARIO", "50,25"));
        m_ws->select(2);
    }
    QList<ProblemaPagamento> verifica(int gruppo)
    {
        // Lines come from the year file through acAccess and payment data from accounting through
        // acCorval, for one group id.
        return DatiPagamento::verifica(m_ws->dm().acAccess, m_ws->dm().acCorval, gruppo);
    }

private slots:
    void init() { m_ws = OrdersFixture::runWorkspace(); }
    void cleanup() { m_ws.reset(); }

    void ibanCheckDigits_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("cifreValide");
        // For Italian codes: a part of the structure error, empty when the structure is right.
        QTest::addColumn<QString>("struttura");
        // A struttura of "-" skips the Italian structure check. An empty one requires no error,
        // and any other text must appear in the error.
        QTest::newRow("Italian") << "IT60X0542811101000000123456" << true << "";
        QTest::newRow("Italian, in groups of four")
            << "IT60 X054 2811 1010 0000 0123 456" << true << "";
        QTest::newRow("Italian, small letters") << "it60x0542811101000000123456" << true << "";
        QTest::newRow("Italian, another bank") << "IT39U0306909606100000000012" << true << "";
        // Only the check digits are changed: the checksum fails while the structure error stays
        // empty.
        QTest::newRow("Italian, check digits changed")
            << "IT61X0542811101000000123456" << false << "";
        // Swapping two account digits breaks both the checksum and the CIN, and the structure
        // error names the CIN.
        QTest::newRow("Italian, two digits swapped")
            << "IT60X0542811101000000124356" << false << "il CIN";
        // The opposite case: the check digits pass, but the CIN letter does not match ABI, CAB and
        // account.
        QTest::newRow("Italian, wrong CIN")
            << "IT65A0542811101000000123456" << true << "il CIN A non corrisponde";
        // One account digit short: the checksum still passes, but the structure error asks for 27
        // characters.
        QTest::newRow("Italian, 26 characters")
            << "IT90X054281110100000012345" << true << "27 caratteri";
        QTest::newRow("Italian, letter in ABI")
            << "IT60X05A2811101000000123456" << false << "l'ABI";
        QTest::newRow("Italian, both wrong") << "IT11Y0542811101000000999999" << false << "il CIN";
        QTest::newRow("German") << "DE89370400440532013000" << true << "-";
        QTest::newRow("British") << "GB29NWBK60161331926819" << true << "-";
        QTest::newRow("British, check digits changed") << "GB28NWBK60161331926819" << false << "-";
        QTest::newRow("French, letter in account") << "FR1420041010050500013M02606" << true << "-";
        QTest::newRow("Dutch") << "NL91ABNA0417164300" << true << "-";
        QTest::newRow("Dutch, last digit changed") << "NL91ABNA0417164301" << false << "-";
        // Unlike the spaces of the grouped form, a hyphen makes both checks fail, and the
        // structure error names the CAB.
        QTest::newRow("hyphen") << "IT60X05428-1101000000123456" << false << "il CAB";
        QTest::newRow("empty") << "" << false << "-";
        QTest::newRow("country digits") << "1260X0542811101000000123456" << false << "-";
    }
    void ibanCheckDigits()
    {
        QFETCH(QString, iban);
        QFETCH(bool, cifreValide);
        QFETCH(QString, struttura);
        QCOMPARE(Iban::cifreControlloValide(iban), cifreValide);
        if (struttura == "-")
            return;
        const QString errore = Iban::erroreStrutturaItaliana(iban);
        if (struttura.isEmpty())
            QCOMPARE(errore, QString());
        else
            QVERIFY2(errore.contains(struttura), qPrintable(errore));
    }

    void cinOfKnownAccounts()
    {
        // The letters match the CINs of the two valid Italian codes above. An 11-digit account
        // yields a null QChar rather than a letter.
        QCOMPARE(Iban::cin("05428", "11101", "000000123456"), QChar('X'));
        QCOMPARE(Iban::cin("03069", "09606", "100000000012"), QChar('U'));
        QCOMPARE(Iban::cin("05428", "11101", "00000012345"), QChar());
    }

    void everyProblemListedAtOnce()
    {
        gruppoConProblemi();
        // Equal row counts before and after show that the check writes nothing to accounting.
        const QMap<QString, int> prima = counts(*m_ws);
        // Listed in the run's order of the lines (chapter id first); compared by line here.
        QList<ProblemaPagamento> problemi = verifica(1);
        // stable_sort by line number keeps the comparison independent of where verifica places
        // each line.
        std::stable_sort(problemi.begin(), problemi.end(),
                         [](const auto& a, const auto& b) { return a.riga < b.riga; });
        QStringList elenco;
        for (const ProblemaPagamento& p : problemi)
            elenco << QString::number(p.riga) + "|" + p.soggetto + "|" + p.importo.statement() +
                          "|" + p.problema;
        const QStringList atteso{
            "1|VERDI IDRAULICA (41)|10|nessuna modalità di pagamento predefinita",
            "2|SENZA BANCA SRL (50)|10|la modalità di pagamento BONIFICO BANCARIO richiede le "
            "coordinate bancarie, che mancano",
            "3|CIFRE ERRATE SNC (51)|10|IBAN IT61X0542811101000000123456: cifre di controllo "
            "errate",
            "4|CONTO DIVERSO (52)|10|IBAN IT39U0306909606100000000012: conto registrato a parte "
            "(100000000099) diverso da quello dell'IBAN (100000000012)",
            "5|CIN ERRATO (53)|10|IBAN IT65A0542811101000000123456: il CIN A non corrisponde ad "
            "ABI, CAB e conto (atteso X)",
            "6|ELETTRA SPA (12)|0|importo zero o negativo: la riga non sarà elaborata",
            "7|ELETTRA SPA (12)|12.5|manca l'id del capitolo (IdCap)"};
        QCOMPARE(elenco, atteso);
        QCOMPARE(counts(*m_ws), prima);
    }

    void cleanGroupListsNothing()
    {
        gruppoPulito();
        QCOMPARE(verifica(2).size(), 0);
    }

    // Without "Multiplo", a line naming its commitment does not need a chapter id; a line
    // without a commitment number does.
    void chapterIdNeededOnlyWhereTheGroupUsesIt()
    {
        m_ws->group(3, "Singoli", "U", "Maggio", false);
        m_ws->line(3, 1, riga(12, "ELETTRA SPA", "10", QVariant()));
        QVariantMap nuovo = riga(112, "ROSSI MARIO", "10", 0);
        nuovo.remove("ImpAcc");
        m_ws->line(3, 2, nuovo);
        QStringList elenco;
        for (const ProblemaPagamento& p : verifica(3))
            elenco << QString::number(p.riga) + "|" + p.problema;
        QCOMPARE(elenco, QStringList{"2|manca l'id del capitolo (IdCap)"});
    }

    void elaboraShowsTheListOnlyWithProblems_data()
    {
        QTest::addColumn<bool>("problemi");
        QTest::addColumn<bool>("continua");
        QTest::newRow("clean data: no list") << false << false;
        QTest::newRow("problems, stop") << true << false;
        QTest::newRow("problems, go on") << true << true;
    }
    void elaboraShowsTheListOnlyWithProblems()
    {
        QFETCH(bool, problemi);
        QFETCH(bool, continua);
        problemi ? gruppoConProblemi() : gruppoPulito();
        const QMap<QString, int> prima = counts(*m_ws);
        // The order numbers on the lines, compared at the end to show that no line was marked.
        const QString manRev = OrdersFixture::manRev(*m_ws, problemi ? 1 : 2);
        Elabora elabora(m_ws->main(), m_ws->dm());
        QList<QList<ProblemaPagamento>> mostrati;
        // Replaces the list window: records each list it is given and answers go on or stop as
        // continua says.
        elabora.problemiPagamento = [&](const QList<ProblemaPagamento>& elenco) {
            mostrati << elenco;
            return continua;
        };
        // The real generator is wired in, so only the No to the start question keeps the run from
        // writing.
        elabora.generaMandati = [this](DataSet& qTemp) {
            GeneraMandati(m_ws->main(), m_ws->dm(), qTemp);
        };
        ScriptedDialogs d;
        // Going on leads to the usual question; answered "No" here, so nothing is written.
        if (!problemi || continua)
            d.expectMessage(Contains("Inizio l'elaborazione?"), MsgType::Confirmation,
                            DialogResult::No);
        elabora.BitBtn5Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(mostrati.size(), problemi ? 1 : 0);
        if (problemi)
            QCOMPARE(mostrati[0].size(), 7);
        QCOMPARE(counts(*m_ws), prima);
        QCOMPARE(OrdersFixture::manRev(*m_ws, problemi ? 1 : 2), manRev);
    }
};

QTEST_GUILESS_MAIN(TestDatiPagamento)
#include "tst_datipagamento.moc"
