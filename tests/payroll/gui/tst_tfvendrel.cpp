/*
 * Tests the payroll-file import window over a 2017 year whose parameters point at a paghe.txt in
 * the workspace, with one expense group holding a line for creditor 100. Importa loads the file
 * and enables Elabora; Elabora asks for confirmation and a description, then rewrites the amounts
 * and the group's description. The tests also check the captions and hints, the month and Elabora
 * state that each showing resets, what a failed load leaves behind, and how the main window's
 * Importa picks this window or the personnel update by TipoImport.
 */
#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/TextFile.h"
#include "main/MainModel.h"
#include "main/gui/TfMain.h"
#include "payroll/gui/TfVendrel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace
{
// One semicolon-separated record in which only the creditor and the amount vary; amounts take a
// comma for decimals and a dot for thousands, as "1.500,00" loads while "1500.00" is refused.
QString record(const QString& credDeb, const QString& importo)
{
    return "2017;1;STIPENDI;2017;10;1;;;;;S;;;45;" + credDeb + ";;;;;" + importo + ";";
}
} // namespace

class TestTfVendrel : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    QString m_paghe;
    std::unique_ptr<TfVendrel> m_win;

    LocalConnection& db() { return m_ws->dm().acAccess; }

    // Qt ignores a click on a hidden or disabled button, so checking first makes such a click fail
    // the test instead of passing silently.
    void click(QPushButton* b)
    {
        QVERIFY(b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void show()
    {
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    }
    // A good load ends with its message box and is what enables Elabora.
    void load()
    {
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Importazione terminata."));
        click(m_win->bImporta);
        VERIFY_DIALOGS(d);
        QVERIFY(m_win->bElabora->isEnabled());
    }

private slots:
    void init()
    {
        m_ws = std::make_unique<Workspace>();
        // The clock set to 10 March makes each showing start the month list on "03 - MARZO".
        m_ws->setClock(QDateTime(QDate(2017, 3, 10), QTime(9, 0)));
        m_ws->openYear("2017");
        m_paghe = m_ws->filePath("paghe.txt");
        db().execute("INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (2, :p)",
                     {{"p", m_paghe}});
        db().execute("INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (1, 'STIPENDI', 'U')");
        db().execute(
            "INSERT INTO Dettagli (IdGruppo, Progr, AnnoImp, Cap, Art, IdCredDeb, Importo) "
            "VALUES (1, 1, 2017, 10, 1, 100, 10000)");
        TextFile::writeLines(m_paghe, {record("100", "1.500,00")});
        m_win = std::make_unique<TfVendrel>(m_ws->dm());
    }
    void cleanup()
    {
        m_win.reset();
        m_ws.reset();
    }

    void controlsCarryTheirCaptionsAndHints()
    {
        show();
        QCOMPARE(m_win->windowTitle(), QString("Import dati paghe"));
        QStringList items;
        for (int i = 0; i < m_win->cbMese->count(); ++i)
            items << m_win->cbMese->itemText(i);
        QCOMPARE(items,
                 QStringList({"01 - GENNAIO", "02 - FEBBRAIO", "03 - MARZO", "04 - APRILE",
                              "05 - MAGGIO", "06 - GIUGNO", "07 - LUGLIO", "08 - AGOSTO",
                              "09 - SETTEMRE", "10 - OTTOBRE", "11 - NOVEMBRE", "12 - DICEMBRE"}));
        QVERIFY(!m_win->cbMese->isEditable());
        QCOMPARE(m_win->lMese->buddy(), static_cast<QWidget*>(m_win->cbMese));
        const QList<QPair<QWidget*, QStringList>> expected{
            {m_win->cbMese, {"Mese", ""}},
            {m_win->bImporta, {"Importa...", ""}},
            {m_win->bElabora, {"Elabora", "Avvia l'elaborazione"}},
            {m_win->bChiudi, {"Chiudi", ""}}};
        // Each control's tooltip is the same text as its accessible description, empty where there
        // is none.
        for (const auto& [w, names] : expected) {
            QCOMPARE(w->accessibleName(), names[0]);
            QCOMPARE(w->accessibleDescription(), names[1]);
            QCOMPARE(w->toolTip(), names[1]);
        }
        QCOMPARE(m_win->bChiudi->text(), QString("&Chiudi"));
    }

    void elaboraWaitsForALoadInEachShowing()
    {
        show();
        QVERIFY(!m_win->bElabora->isEnabled());
        QCOMPARE(m_win->cbMese->currentText(), QString("03 - MARZO"));
        load();
        m_win->cbMese->setCurrentIndex(4);
        click(m_win->bChiudi);
        QVERIFY(!m_win->isVisible());

        // The month picked before closing is not kept: the second showing is back on the clock's
        // month, with Elabora off until a new load.
        show();
        QVERIFY(!m_win->bElabora->isEnabled());
        QCOMPARE(m_win->cbMese->currentText(), QString("03 - MARZO"));
        load();
    }

    void aFailedLoadRestoresTheCursorAndKeepsElaboraDisabled_data()
    {
        QTest::addColumn<QStringList>("file"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kept");
        // A missing file fails at once; in the other case "1,00" on row 1 is read and "1500.00" on
        // row 2 stops the load, and the message names the row and the file path.
        QTest::newRow("missing file")
            << QStringList() << "Non è stato trovato il file da importare: " << 0;
        QTest::newRow("bad amount")
            << QStringList({record("100", "1,00"), record("200", "1500.00")}) << "Riga 2 del file "
            << 1;
    }
    void aFailedLoadRestoresTheCursorAndKeepsElaboraDisabled()
    {
        QFETCH(QStringList, file);
        QFETCH(QString, message);
        QFETCH(int, kept);
        show();
        // A good load first enables Elabora and puts one row in VENDREL, so the test shows the
        // failure turning both back.
        load();
        if (file.isEmpty())
            QVERIFY(QFile::remove(m_paghe));
        else
            TextFile::writeLines(m_paghe, file);
        ScriptedDialogs d;
        d.expectMessage(Contains(message + m_paghe), MsgType::Error, DialogResult::OK);
        click(m_win->bImporta);
        VERIFY_DIALOGS(d);
        QVERIFY(!m_win->bElabora->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The earlier load's row is gone either way: 0 rows after a missing file, 1 after a bad
        // amount, where the row read before the bad one stays.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM VENDREL").toInt(), kept);
    }

    void elaboraRefreshesWithTheChosenMonth()
    {
        show();
        load();
        m_win->cbMese->setCurrentIndex(8);
        ScriptedDialogs d;
        d.expectMessage(Contains("L'operazione è irreversibile, continuo?"), MsgType::Warning,
                        DialogResult::Yes)
            .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "MESE DI SETTEMRE 2017")
            .expectMessage(Equals("Elaborazione terminata."), MsgType::Information,
                           DialogResult::OK);
        click(m_win->bElabora);
        VERIFY_DIALOGS(d);
        // Entry 1 of the dialogs shown is the description input.
        QCOMPARE(d.shown()[1].value, QString("MESE DI SETTEMRE 2017"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The seeded raw 10000 reads back as a total of 1 whole in the main-window test, so
        // 1.500,00 for creditor 100 is stored as 15000000.
        QCOMPARE(db().scalar("SELECT Importo FROM Dettagli").toLongLong(), 15000000);
        QCOMPARE(db().scalar("SELECT Descrizione FROM Gruppi").toString(),
                 QString("MESE DI SETTEMRE 2017"));
    }

    void importaInTheMainWindowChoosesByTipoImport_data()
    {
        QTest::addColumn<QVariant>("tipoImport");
        QTest::addColumn<bool>("vendrel");
        QTest::newRow("1: personnel update") << QVariant(1) << false;
        QTest::newRow("2: payroll file") << QVariant(2) << true;
        QTest::newRow("not chosen: payroll file") << QVariant() << true;
    }
    void importaInTheMainWindowChoosesByTipoImport()
    {
        QFETCH(QVariant, tipoImport);
        QFETCH(bool, vendrel);
        // A null TipoImport picks the payroll file, like 2.
        db().execute("UPDATE Parametri SET TipoImport = :t", {{"t", tipoImport}});
        db().execute("INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (2, 'ALTRO', 'U')");
        {
            ScriptedDialogs d;
            m_ws->openYear("2017");
            VERIFY_DIALOGS(d);
        }
        MainModel& model = m_ws->main();
        TfMain fMain(model);
        QVERIFY(model.qGruppi.locate("Id", 1));
        QString opened;
        fMain.showPelmar = [&] { opened = "pelmar"; };
        // The stub runs the real window modally, with the clicks queued to run inside its loop.
        fMain.showVendrel = [&] {
            opened = "vendrel";
            // The user loads, refreshes and closes; the window is modal.
            QTimer::singleShot(0, m_win.get(), [this] {
                click(m_win->bImporta);
                click(m_win->bElabora);
                click(m_win->bChiudi);
            });
            m_win->exec();
        };
        ScriptedDialogs d;
        // The description input is cancelled, yet the amounts are still rewritten, as the total of
        // 1500 below shows.
        if (vendrel)
            d.expectShowMessage(Equals("Importazione terminata."))
                .expectMessage(Contains("continuo?"), DialogResult::Yes)
                .expectInputCancel(Equals("DESCRIZIONE AGGIUNTIVA"))
                .expectMessage(Equals("Elaborazione terminata."), DialogResult::OK);
        fMain.BitBtn7Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(opened, QString(vendrel ? "vendrel" : "pelmar"));
        // Back on the same group, its total read again.
        QCOMPARE(model.qGruppi.fieldByName("Id").asInteger(), 1);
        // Under the personnel-update stub nothing ran, so the total stays at the seeded 1.
        QCOMPARE(model.qGruppi.fieldByName("Totale").asCurrency(),
                 Currency::fromWhole(vendrel ? 1500 : 1));
        QVERIFY(!model.qGruppi.controlsDisabled());
    }
};

QTEST_MAIN(TestTfVendrel)
#include "tst_tfvendrel.moc"
