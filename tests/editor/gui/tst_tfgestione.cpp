/*
 * Drives the TfGestione editor over a year file's groups and detail lines as a user would, through
 * navigators, search panels, lists and keys, while ScriptedDialogs scripts the message boxes it
 * raises. Each test calls apri, which opens the year file and inserts one revenue and one expense
 * group with two lines each. apri then requeries the main model and builds the editor over two
 * DataSources on its group and line datasets. Searches are answered either by lambdas set on the
 * editor's ricerche hooks, which record their input, or by real Lookups dialogs joined with
 * collegaRicerche.
 */
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/DataSource.h"
#include "editor/Lookups.h"
#include "editor/gui/TfGestione.h"
#include "main/MainModel.h"
#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBCtrlGrid.h"
#include "ui/DBNavigator.h"
#include "ui/DBText.h"
#include "ui/PanelButton.h"
#include "ui/TDBEditRev.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using Nav = DBNavigator::Button;

// The editor over the lists of a year file made from the template, on the demo authority's
// accounting schema. Group 1 is a revenue group, group 2 an expense group of payroll category 2;
// each has two lines.
class TestTfGestione : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<Workspace> m_offline; // a year opened while the server cannot be reached
    int m_anno = 0;                       // the demo's current year
    // Both DataSources point into the main model's datasets; cleanup destroys them after the
    // window that reads them and before the year closes.
    std::unique_ptr<DataSource> m_dsG, m_dsD;
    // Built by apri, or directly in listsFilledOnShowWhenTheServerCameBack.
    std::unique_ptr<TfGestione> m_win;

    // Opens year file db<annoFile>.mdb with the working year `anno` and shows the editor.
    void apri(int annoFile, int anno, bool collegamento = false)
    {
        // With collegamento the payroll connection is opened and Pelmar is set;
        // rowsByTypeAndCategory shows this decides the link-only rows and GroupBox1.
        TdTabelle& dm = m_ws->connect();
        if (collegamento) {
            QVERIFY(dm.ApriPelmar(TestServer::serverText()));
            dm.Pelmar = true;
        }
        // The file year and the working year Anno are set apart, so a file of one year can be
        // edited under another, as after a roll-over.
        m_ws->openYear(QString::number(annoFile), true);
        m_ws->main().Anno = QString::number(anno);
        LocalConnection& a = dm.acAccess;
        // TipoImport follows the link flag, 1 with it and 2 without; PathVendrel stays null.
        a.execute("INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (:t, NULL)",
                  {{"t", collegamento ? 1 : 2}});
        // Group 1 has type E and no payroll category, group 2 type U and category 2; tests that
        // need another category update PelCod afterwards.
        a.execute("INSERT INTO Gruppi (Id, Nome, Tipo, PelCod, PelDesc) VALUES "
                  "(1, 'AFFITTI', 'E', NULL, NULL), (2, 'CESSIONI', 'U', 2, '2 - Cessioni')");
        // Two lines per group, all with the working year as AnnoImp. Amounts carry four implied
        // decimals, as 150,25 stored as 1502500 in savingALineRunsTheCheck shows, so 10000000 is
        // 1000,00. Only group 2's first line has a withholding description.
        a.execute("INSERT INTO Dettagli (IdGruppo, Progr, Intervento, UEB118, Cap, Art, AnnoImp, "
                  "Importo, Siope, DescrSiope, IdCredDeb, RagSoc, DescrTipoRit) VALUES "
                  "(1, 1, '3020010', '3010301', 600, 1, :a, 10000000, 3202, 'FITTI', 40, "
                  "'ROSSI MARIO', NULL),"
                  "(1, 2, '3020010', '3010301', 600, 1, :a, 20000000, NULL, NULL, 41, "
                  "'BIANCHI ANNA', NULL),"
                  "(2, 1, '1010203', '0102103', 1310, 1, :a, 5000000, 1312, 'ENERGIA', 1, "
                  "'ENEL ENERGIA', 'RITENUTA D''ACCONTO'),"
                  "(2, 2, '1010203', '0102103', 1320, 1, :a, 7000000, 1311, 'TELEFONIA', 2, "
                  "'TIM', NULL)",
                  {{"a", anno}});
        // Rows inserted by plain SQL stay invisible to the datasets until they are requeried.
        dm.tParametri.requery();
        m_ws->main().qGruppi.requery();
        m_dsG = std::make_unique<DataSource>("dsGruppi", &m_ws->main().qGruppi);
        m_dsD = std::make_unique<DataSource>("dsDettagli", &m_ws->main().qDettagli);
        // The editor is built only once the rows exist, so its first showing already finds both
        // groups.
        m_win = std::make_unique<TfGestione>(m_ws->main(), m_dsG.get(), m_dsD.get());
        m_win->show();
        // Waiting for exposure lets later mouse and key events reach mapped widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    }
    // Moving the group cursor also moves the line dataset to that group's lines, which the tests
    // then read through righe and riga.
    void gruppo(int id) { QVERIFY(m_ws->main().qGruppi.locate("Id", id)); }
    DataSet& righe() { return m_ws->main().qDettagli; }
    // A null field reads as an empty string, which closingWithALineInEditing compares against
    // QString().
    QString riga(const QString& col) { return righe().fieldByName(col).asString(); }
    // isVisibleTo answers as if the window were shown, so the visibility rules hold even while it
    // is hidden.
    bool visibile(QWidget* w) { return w->isVisibleTo(m_win.get()); }
    // Search panels and Delete keys act only in editing, as lookupPanels and
    // deleteOnTheSiopeDescriptionOnlyInEditing show, so tests that fill a line start here.
    void modifica()
    {
        m_win->DBNavigator2->btnClick(Nav::Edit);
        QVERIFY(righe().isEditing());
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        // Every test's server work runs on the tpl_demo schema, and rows added here or by a test
        // stay for the rest of the run.
        m_ws->useServer(QStringLiteral("tpl_demo"));
        // The current year is both working year and file year in most tests; only
        // budgetCodeFollowsTheYearFile uses fixed years.
        m_anno = QDate::currentDate().year();
        // A spending code holding "-" in its code: the list keeps codes by position.
        m_ws->serverExec("INSERT INTO corval000000.cfcodspese VALUES ('SP-2', 'Spese postali')");
    }
    // The window goes first, then the data sources it reads, then the offline workspace, and only
    // then the year, so nothing still points into closed datasets.
    void cleanup()
    {
        m_win.reset();
        m_dsD.reset();
        m_dsG.reset();
        m_offline.reset();
        m_ws->closeYear();
    }
    void cleanupTestCase() { m_ws.reset(); }

    void layoutNamesAndHints()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        QCOMPARE(m_win->windowTitle(), QString("[frGestione]"));
        // Window size, panel sizes and the grid's panel size are fixed values the layout must
        // keep.
        QCOMPARE(m_win->size(), QSize(945, 741));
        QCOMPARE(m_win->PageControl1->tabText(0), QString("Dati principali"));
        QCOMPARE(m_win->PageControl1->tabText(1), QString("Altri dati"));
        QCOMPARE(m_win->DBNavigator1->hint(Nav::Post), QString("Registra"));
        QCOMPARE(m_win->DBNavigator2->hint(Nav::Cancel), QString("Annulla modifiche"));
        const QList<QPair<PanelButton*, QString>> panels{
            {m_win->Panel5, "Cerca codici di bilancio"},
            {m_win->Panel2, "Cerca nell'anagrafica"},
            {m_win->Panel3, "Cerca codice gestionale"},
            {m_win->Panel4, "Cerca tipo ritenuta"},
            {m_win->Panel8, "Cerca piano finanziario"},
            {m_win->Panel6, "Ricerca oneri/contributi"},
            {m_win->Panel7, "Ricerca voci collettive"}};
        for (const auto& [panel, hint] : panels) {
            QCOMPARE(panel->accessibleName(), hint);
            QCOMPARE(panel->toolTip(), hint);
            QCOMPARE(panel->size(), QSize(25, 25));
        }
        // Pressed, a panel looks lowered in the inactive-caption colour; released, raised again.
        QTest::mousePress(m_win->Panel3, Qt::LeftButton);
        QVERIFY(m_win->Panel3->isDown());
        // Pixel (12, 6) lies inside the 25 by 25 panel, so each grab samples its face colour in
        // the pressed and released state.
        QCOMPARE(QColor(m_win->Panel3->grab().toImage().pixel(12, 6)),
                 PanelButton::coloreInattivo());
        QTest::mouseRelease(m_win->Panel3, Qt::LeftButton);
        QVERIFY(!m_win->Panel3->isDown());
        QCOMPARE(QColor(m_win->Panel3->grab().toImage().pixel(12, 6)), PanelButton::coloreAttivo());
        QCOMPARE(m_win->DBEditRev14->accessibleName(), QString("Anno"));
        QCOMPARE(m_win->DBComboBox4->accessibleName(), QString("Cod. Spesa"));
        QCOMPARE(m_win->DBCtrlGrid1->panelSize(), QSize(920, 260));
        QCOMPARE(m_win->DBCtrlGrid1->rowCount(), 2);
        // Every control that takes the focus has a name a person can find it by.
        for (QWidget* w : m_win->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(m_win.get()) &&
                (qobject_cast<DBEdit*>(w) || qobject_cast<DBComboBox*>(w) ||
                 qobject_cast<DBCheckBox*>(w)))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        VERIFY_DIALOGS(d);
    }

    // For file 2015 the budget field binds Intervento under the label UEB, and for 2016 it binds
    // UEB118 under UEB 118. The shown values are group 1's first line from apri, 3020010 and
    // 3010301.
    void budgetCodeFollowsTheYearFile_data()
    {
        QTest::addColumn<int>("annoFile");
        QTest::addColumn<int>("anno");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("2015") << 2015 << 2015 << "Intervento"
                              << "UEB"
                              << "3020010";
        QTest::newRow("2016") << 2016 << 2016 << "UEB118"
                              << "UEB 118"
                              << "3010301";
        // After a roll-over the working year still names the old year: the file decides.
        QTest::newRow("file 2015, year 2016") << 2015 << 2016 << "Intervento"
                                              << "UEB"
                                              << "3020010";
    }
    void budgetCodeFollowsTheYearFile()
    {
        QFETCH(int, annoFile);
        QFETCH(int, anno);
        QFETCH(QString, colonna);
        QFETCH(QString, etichetta);
        QFETCH(QString, mostrato);
        ScriptedDialogs d;
        apri(annoFile, anno);
        gruppo(1);
        // All three checks read group 1's current line, so the field's binding, its label and its
        // shown value must agree.
        QCOMPARE(m_win->DBEditRev2->dataField(), colonna);
        QCOMPARE(m_win->LabelBilancio->text(), etichetta);
        QCOMPARE(m_win->DBEditRev2->text(), mostrato);
        VERIFY_DIALOGS(d);
        QFile::remove(QString("db%1.mdb").arg(annoFile));
    }

    // pelCod is written over group 2's category before the check and is unused for group 1. Take
    // row 3 Irpef: group 2, category 3, link on, so F and T show, meaning DBCheckBox3 and
    // DBComboBox2 are visible and the contribution and voice rows hidden. Without the link only F
    // or R remain, whatever the category.
    void rowsByTypeAndCategory_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("pelCod");
        QTest::addColumn<bool>("collegamento");
        QTest::addColumn<QString>(
            "righe"); // R riscossione, F f24, C contributo, V voce, T tassazione
        QTest::addColumn<QString>("multiplo");
        QTest::newRow("revenue") << 1 << 0 << false << "R"
                                 << "Reversale multipla?";
        QTest::newRow("expense, link off") << 2 << 2 << false << "F"
                                           << "Mandato multiplo?";
        QTest::newRow("2 Cessioni") << 2 << 2 << true << "FV"
                                    << "Mandato multiplo?";
        QTest::newRow("1 Contributi Ente") << 2 << 1 << true << "FC"
                                           << "Mandato multiplo?";
        QTest::newRow("3 Irpef") << 2 << 3 << true << "FT"
                                 << "Mandato multiplo?";
        QTest::newRow("5 Trattenute sociali") << 2 << 5 << true << "FC"
                                              << "Mandato multiplo?";
        QTest::newRow("6 730") << 2 << 6 << true << "FV"
                               << "Mandato multiplo?";
        QTest::newRow("4 Netto") << 2 << 4 << true << "F"
                                 << "Mandato multiplo?";
        QTest::newRow("9 Trattenute Bonus") << 2 << 9 << true << "F"
                                            << "Mandato multiplo?";
    }
    void rowsByTypeAndCategory()
    {
        QFETCH(int, id);
        QFETCH(int, pelCod);
        QFETCH(bool, collegamento);
        QFETCH(QString, righe);
        QFETCH(QString, multiplo);
        ScriptedDialogs d;
        apri(m_anno, m_anno, collegamento);
        // The update touches only group 2, so the revenue row's group keeps its empty category.
        m_ws->dm().acAccess.execute("UPDATE Gruppi SET PelCod = :c WHERE Id = 2", {{"c", pelCod}});
        m_ws->main().qGruppi.requery();
        gruppo(id);
        // AggiornaCampi is called by hand after the category change and the requery, so the
        // visibility reflects the new PelCod.
        m_win->AggiornaCampi();
        QCOMPARE(visibile(m_win->DBEditRev19), righe.contains('R'));
        QCOMPARE(visibile(m_win->Panel9), righe.contains('R'));
        QCOMPARE(visibile(m_win->DBCheckBox3), righe.contains('F'));
        // With the link, C rows appear for categories 1 and 5, V for 2 and 6, and T for 3, as the
        // data rows list.
        QCOMPARE(visibile(m_win->DBEditRev15), righe.contains('C'));
        QCOMPARE(visibile(m_win->LabelContributo), righe.contains('C'));
        QCOMPARE(visibile(m_win->DBEditRev17), righe.contains('V'));
        QCOMPARE(visibile(m_win->Panel7), righe.contains('V'));
        QCOMPARE(visibile(m_win->DBComboBox2), righe.contains('T'));
        // GroupBox1 shows exactly when the payroll link is on.
        QCOMPARE(visibile(m_win->GroupBox1), collegamento);
        // The multiple-order box reads Reversale for the revenue group and Mandato for expense
        // groups, in its text and accessible name alike.
        QCOMPARE(m_win->DBCheckBox1->text(), multiplo);
        QCOMPARE(m_win->DBCheckBox1->accessibleName(), multiplo);
        VERIFY_DIALOGS(d);
    }

    void imputationTypesFollowTheGroupType()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // The imputation list follows the group type: PGIRO only for the expense group, VINC and
        // COMP for the revenue one.
        QVERIFY(m_win->DBComboBox5->items().contains("PGIRO-Partite di giro"));
        QVERIFY(!m_win->DBComboBox5->items().contains("VINC-Entrate vincolate"));
        gruppo(1);
        QVERIFY(m_win->DBComboBox5->items().contains("VINC-Entrate vincolate"));
        QVERIFY(m_win->DBComboBox5->items().contains("COMP-Competenza"));
        QVERIFY(!m_win->DBComboBox5->items().contains("PGIRO-Partite di giro"));
        // Hidden, the editor asks the server nothing while the main window moves.
        m_win->hide();
        // With acCorval closed any server read would end in an error box that this script does not
        // expect.
        m_ws->dm().acCorval.close();
        gruppo(2);
        gruppo(1);
        VERIFY_DIALOGS(d);
    }

    // There are three ways out with a line in editing. Yes tries to save, but the editor then asks
    // to post or cancel first, so the window stays. Cancel keeps it open too, and No discards the
    // typing and closes.
    void closingWithALineInEditing()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        modifica();
        // Entering edit sets the main model's Click to 1; a successful post sets it back to 0, as
        // savingALineRunsTheCheck shows.
        QCOMPARE(m_ws->main().Click, 1);
        QTest::keyClicks(m_win->DBEditRev9, "cambiata");
        // The typed text is stored upper-cased.
        QCOMPARE(riga("Descrizione"), QString("CAMBIATA"));
        d.expectMessage(Equals("Vuoi salvare le modifiche prima di uscire?"), MsgType::Confirmation,
                        DialogResult::Yes)
            .expectMessage(Equals("Devi prima registrare o annullare le modifiche."),
                           MsgType::Error, DialogResult::OK);
        QTest::mouseClick(m_win->BitBtn1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(m_win->isVisible());
        QVERIFY(righe().isEditing());

        d.expectMessage(Equals("Vuoi salvare le modifiche prima di uscire?"), DialogResult::Cancel);
        // close() goes through the same question as the exit button BitBtn1.
        m_win->close();
        VERIFY_DIALOGS(d);
        QVERIFY(m_win->isVisible());
        QVERIFY(righe().isEditing());

        // No discards the typed text without any save attempt, and the window closes.
        d.expectMessage(Equals("Vuoi salvare le modifiche prima di uscire?"), DialogResult::No);
        QTest::mouseClick(m_win->BitBtn1, Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(!m_win->isVisible());
        QVERIFY(!righe().isEditing());
        // apri never set Descrizione, so the stored row and the dataset are both empty again after
        // discarding.
        QCOMPARE(m_ws->dm()
                     .acAccess
                     .scalar("SELECT Descrizione FROM Dettagli WHERE IdGruppo = 2 AND Progr = 1")
                     .toString(),
                 QString());
        QCOMPARE(riga("Descrizione"), QString());
    }

    void navigatorsSetTheEditingState()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // TabSheet2 and DBComboBox2 are enabled only while a line is being inserted or edited.
        QVERIFY(!m_win->TabSheet2->isEnabled());
        m_win->DBNavigator2->btnClick(Nav::Insert);
        QCOMPARE(m_ws->main().Click, 1);
        QVERIFY(m_win->TabSheet2->isEnabled());
        QVERIFY(m_win->DBComboBox2->isEnabled());
        // A new line takes the working year as AnnoImp.
        QCOMPARE(riga("AnnoImp"), QString::number(m_anno));
        QVERIFY(!m_win->DBNavigator1->isEnabled()); // the group navigator waits
        m_win->DBNavigator2->btnClick(Nav::Cancel);
        QVERIFY(!m_win->TabSheet2->isEnabled());
        QVERIFY(!m_win->DBComboBox2->isEnabled());
        QVERIFY(m_win->DBNavigator1->isEnabled());
        // Cancelling the insert leaves the two stored lines.
        QCOMPARE(righe().recordCount(), 2);

        // A group being edited locks the lines and the copy command.
        m_win->DBNavigator1->btnClick(Nav::Edit);
        // GroupBox1 is enabled only while the group itself is in editing, and turns off again on
        // Cancel.
        QVERIFY(m_win->GroupBox1->isEnabled());
        QVERIFY(!m_win->DBNavigator2->isEnabled());
        QVERIFY(!m_win->DuplicaGruppo1->isEnabled());
        m_win->DBNavigator1->btnClick(Nav::Cancel);
        QVERIFY(!m_win->GroupBox1->isEnabled());
        QVERIFY(m_win->DuplicaGruppo1->isEnabled());

        // Delete asks first: Cancel keeps the line, and OK removes it from the dataset and from
        // the table.
        d.expectMessage(Equals("Elimino il record?"), DialogResult::Cancel);
        m_win->DBNavigator2->btnClick(Nav::Delete);
        QCOMPARE(righe().recordCount(), 2);
        d.expectMessage(Equals("Elimino il record?"), DialogResult::OK);
        m_win->DBNavigator2->btnClick(Nav::Delete);
        QCOMPARE(righe().recordCount(), 1);
        QCOMPARE(
            m_ws->dm().acAccess.scalar("SELECT COUNT(*) FROM Dettagli WHERE IdGruppo = 2").toInt(),
            1);
        VERIFY_DIALOGS(d);

        // A click on a line panel marks the line as touched by the editor.
        m_ws->main().Click = 0;
        // Point (900, 250) lies inside the 920 by 260 line panel checked in layoutNamesAndHints.
        QTest::mouseClick(m_win->DBCtrlGrid1->panel(), Qt::LeftButton, {}, QPoint(900, 250));
        QCOMPARE(m_ws->main().Click, 1);
    }

    void fieldRulesWhileEditing()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        modifica();
        // "0" in Imp-Acc. empties the number.
        QTest::keyClicks(m_win->DBEditRev5, "0");
        // The field becomes null and the editor shows empty text rather than 0, so typing 12 next
        // starts from empty.
        QVERIFY(righe().fieldByName("ImpAcc").isNull());
        QCOMPARE(m_win->DBEditRev5->text(), QString());
        QTest::keyClicks(m_win->DBEditRev5, "12");
        QCOMPARE(riga("ImpAcc"), QString("12"));
        // A year above the working year is refused and put back.
        m_win->DBEditRev14->selectAll();
        d.expectMessage(Equals("L'anno dell'impegno/accertamento non può essere superiore all'anno "
                               "di elaborazione."),
                        MsgType::Error, DialogResult::OK);
        // m_anno + 1 is the smallest refused year; after the error both the field and the editor
        // hold the working year again.
        QTest::keyClicks(m_win->DBEditRev14, QString::number(m_anno + 1));
        VERIFY_DIALOGS(d);
        QCOMPARE(riga("AnnoImp"), QString::number(m_anno));
        QCOMPARE(m_win->DBEditRev14->text(), QString::number(m_anno));
        // Leaving Articolo empty stores 0.
        righe().fieldByName("Art").clear();
        // Focus events reach the fields only while the window is active; focus leaving DBEditRev4
        // for DBEditRev9 is what stores 0 in the cleared Art.
        m_win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_win.get()));
        m_win->DBEditRev4->setFocus();
        m_win->DBEditRev9->setFocus();
        QCOMPARE(riga("Art"), QString("0"));
        VERIFY_DIALOGS(d);
    }

    // Each row names a list, an item, the code column and the text column. The stored code is the
    // item's leading code: empty for Nessun bollo, and for the code added in initTestCase, SP-2
    // kept whole despite its own dash.
    void listChoicesStoreTheirCodes_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("codice");
        QTest::newRow("no stamp duty") << "DBComboBox3"
                                       << "Nessun bollo"
                                       << "BOLLO"
                                       << "DESBOLLO"
                                       << "";
        QTest::newRow("treasury stamp") << "DBComboBox3"
                                        << "(T) A carico Tesoreria"
                                        << "BOLLO"
                                        << "DESBOLLO"
                                        << "T";
        QTest::newRow("spending code") << "DBComboBox4"
                                       << "BEN-Spese a carico del beneficiario"
                                       << "CODSPESE"
                                       << "DESSPESE"
                                       << "BEN";
        QTest::newRow("code holding a dash") << "DBComboBox4"
                                             << "SP-2-Spese postali"
                                             << "CODSPESE"
                                             << "DESSPESE"
                                             << "SP-2";
        QTest::newRow("imputation") << "DBComboBox5"
                                    << "FPV-Fondo pluriennale vincolato"
                                    << "CODTIPOIMP"
                                    << "DESTIPOIMP"
                                    << "FPV";
        QTest::newRow("treasury") << "DBComboBox6"
                                  << "LIBERI-Fondi liberi presso il tesoriere"
                                  << "CODCONTOTESOR"
                                  << "DESCONTO"
                                  << "LIBERI";
        QTest::newRow("taxation") << "DBComboBox2"
                                  << "S - Tassazione Separata"
                                  << "CodIrpef"
                                  << "DesIrpef"
                                  << "S";
    }
    void listChoicesStoreTheirCodes()
    {
        QFETCH(QString, lista);
        QFETCH(QString, voce);
        QFETCH(QString, colonna);
        QFETCH(QString, testo);
        QFETCH(QString, codice);
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        modifica();
        auto* c = m_win->findChild<DBComboBox*>(lista);
        QVERIFY(c);
        const int i = c->items().indexOf(voce);
        QVERIFY2(i >= 0, qPrintable(c->items().join(" | ")));
        // Presetting the code column to X makes the choice visibly overwrite it, even with the
        // empty code of Nessun bollo.
        righe().fieldByName(colonna).setValue("X");
        // choose selects item i as a user would, which writes both columns.
        c->choose(i);
        QCOMPARE(riga(colonna), codice);
        QCOMPARE(riga(testo), voce);
        // Delete in the list empties both columns.
        QTest::keyClick(c, Qt::Key_Delete);
        QVERIFY(righe().fieldByName(colonna).isNull());
        QVERIFY(righe().fieldByName(testo).isNull());
        VERIFY_DIALOGS(d);
    }

    void categoryChoiceAndDelete()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno, true);
        gruppo(2);
        // The category is a group column, so the group navigator, not the line one, opens editing.
        m_win->DBNavigator1->btnClick(Nav::Edit);
        m_win->DBComboBox1->choose(int(m_win->DBComboBox1->items().indexOf("6 - 730")));
        QCOMPARE(m_ws->main().qGruppi.fieldByName("PelCod").asInteger(), 6);
        QCOMPARE(m_ws->main().qGruppi.fieldByName("PelDesc").asString(), QString("6 - 730"));
        QTest::keyClick(m_win->DBComboBox1, Qt::Key_Backspace);
        QVERIFY(m_ws->main().qGruppi.fieldByName("PelCod").isNull());
        QVERIFY(m_ws->main().qGruppi.fieldByName("PelDesc").isNull());
        QCOMPARE(m_win->DBComboBox1->currentIndex(), -1);
        VERIFY_DIALOGS(d);
    }

    void deleteOnTheSiopeDescriptionOnlyInEditing()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // Outside editing, Delete leaves group 2's first line as apri inserted it, with 1312 and
        // ENERGIA.
        QTest::keyClick(m_win->DBEditRev12, Qt::Key_Delete);
        QCOMPARE(riga("Siope"), QString("1312"));
        QCOMPARE(riga("DescrSiope"), QString("ENERGIA"));
        modifica();
        QTest::keyClick(m_win->DBEditRev12, Qt::Key_Delete);
        QVERIFY(righe().fieldByName("Siope").isNull());
        QVERIFY(righe().fieldByName("DescrSiope").isNull());
        VERIFY_DIALOGS(d);
    }

    // Each group type gives the letters the searches receive: S or E for chapters, C or D for the
    // registry, and lower-case s or e for SIOPE.
    void lookupPanels_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("anagrafica");
        QTest::addColumn<QString>("siope");
        QTest::newRow("expense") << 2 << "S"
                                 << "C"
                                 << "s";
        QTest::newRow("revenue") << 1 << "E"
                                 << "D"
                                 << "e";
    }
    void lookupPanels()
    {
        QFETCH(int, id);
        QFETCH(QString, app);
        QFETCH(QString, anagrafica);
        QFETCH(QString, siope);
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(id);
        QStringList inputs;
        // Each hook records its call in inputs and returns a fixed answer; the chapter answer's
        // codes land in Intervento, UEB118, Cap, Siope, FlCop and CODCDR, as checked below.
        m_win->ricerche.peg = [&](const QString& a) {
            inputs << "peg " + a;
            return std::optional(TfGestione::Capitolo{"1010203", "0102103", "1320", "1", "9999",
                                                      "U1030205001", "N", "3"});
        };
        m_win->ricerche.descrizioneSiope = [&](const QString& t, const QString& c) {
            inputs << "siope? " + t + " " + c;
            return std::optional<QString>(); // not listed
        };
        m_win->ricerche.descrizionePianoF = [&](const QString& c) {
            inputs << "pianof? " + c;
            // Two spaces and 120 X make 122 characters. The first 100 are two spaces and 98 X,
            // which trimming leaves as 98 X.
            return std::optional<QString>("  " + QString(120, 'X'));
        };
        m_win->ricerche.cerca = [&](const QString& t) {
            inputs << "cerca " + t;
            // A 300-character name is cut to the 100 that RagSoc holds.
            return std::optional(qMakePair(QString("77"), QString(300, 'N')));
        };
        m_win->ricerche.siope = [&](const QString& t) {
            inputs << "siope " + t;
            // The spaces around the description are trimmed before it is stored.
            return std::optional(qMakePair(QString("1311"), QString(" TELEFONIA ")));
        };
        m_win->ricerche.tipiRit = [&] {
            inputs << "tipirit";
            // 150 R become a 100-character DescrTipoRit.
            return std::optional(qMakePair(QString("4"), QString(150, 'R')));
        };

        // Out of editing a panel does nothing and moves nothing.
        const int recNo = righe().recNo();
        QTest::mouseClick(m_win->Panel5, Qt::LeftButton);
        QTest::mouseClick(m_win->Panel2, Qt::LeftButton);
        QVERIFY(inputs.isEmpty());
        QCOMPARE(righe().recNo(), recNo);
        QVERIFY(!righe().isEditing());

        modifica();
        // The SIOPE hook answers not listed, so the description read here must survive the chapter
        // search.
        const QString descrSiope = riga("DescrSiope");
        QTest::mouseClick(m_win->Panel5, Qt::LeftButton);
        // The calls come in order: the chapter search with the application letter, then the SIOPE
        // description for the chapter's code 9999, then the financial-plan description for its
        // code.
        QCOMPARE(inputs,
                 QStringList({"peg " + app, "siope? " + siope + " 9999", "pianof? U1030205001"}));
        QCOMPARE(riga("Intervento"), QString("1010203"));
        QCOMPARE(riga("UEB118"), QString("0102103"));
        QCOMPARE(riga("Cap"), QString("1320"));
        QCOMPARE(riga("Siope"), QString("9999"));
        QCOMPARE(riga("DescrSiope"), descrSiope);      // not listed: left as it was
        QCOMPARE(riga("DESCRPFIN"), QString(98, 'X')); // first 100 characters, trimmed
        QCOMPARE(riga("CODCDR"), QString("3"));
        QCOMPARE(riga("FlCop"), QString("N"));
        inputs.clear();
        QTest::mouseClick(m_win->Panel2, Qt::LeftButton);
        QTest::mouseClick(m_win->Panel3, Qt::LeftButton);
        QTest::mouseClick(m_win->Panel4, Qt::LeftButton);
        // Panel2 asks the registry with its letter, Panel3 asks the SIOPE list with the lower-case
        // one, and Panel4 asks the withholding types with no input.
        QCOMPARE(inputs, QStringList({"cerca " + anagrafica, "siope " + siope, "tipirit"}));
        QCOMPARE(riga("IdCredDeb"), QString("77"));
        QCOMPARE(riga("RagSoc"), QString(100, 'N')); // cut to the column
        QCOMPARE(riga("DescrSiope"), QString("TELEFONIA"));
        QCOMPARE(riga("TipoRit"), QString("4"));
        QCOMPARE(riga("DescrTipoRit"), QString(100, 'R'));
        // The withholding type's description is its field's hint.
        QTest::mouseRelease(m_win->DBEditRev13, Qt::LeftButton);
        QCOMPARE(m_win->DBEditRev13->toolTip(), QString(100, 'R'));
        QCOMPARE(m_win->DBEditRev13->accessibleDescription(), QString(100, 'R'));
        VERIFY_DIALOGS(d);
    }

    void savingALineRunsTheCheck()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // The chapter hook fills the new line with chapter 1310 of centre 1 and SIOPE 1312.
        m_win->ricerche.peg = [](const QString&) {
            return std::optional(TfGestione::Capitolo{"1010203", "0102103", "1310", "1", "1312",
                                                      "U1030205004", "N", "1"});
        };
        m_win->DBNavigator2->btnClick(Nav::Insert);
        QTest::mouseClick(m_win->Panel5, Qt::LeftButton);
        QTest::keyClicks(m_win->DBEditRev6, "150,25");
        QTest::keyClicks(m_win->DBEditRev7, "5");
        // Withholdings without their type: refused, the line stays in editing.
        d.expectMessage(Contains("Il tipo ritenuta è obbligatorio"), MsgType::Error,
                        DialogResult::OK);
        QTest::mouseClick(m_win->DBNavigator2->button(Nav::Post), Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(righe().isEditing());
        // Click stays 1 while the refused line is open and falls to 0 once the post succeeds.
        QCOMPARE(m_ws->main().Click, 1);
        // Giving the type, here 3, lets the same post pass.
        QTest::keyClicks(m_win->DBEditRev13, "3");
        QTest::mouseClick(m_win->DBNavigator2->button(Nav::Post), Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(!righe().isEditing());
        QCOMPARE(m_ws->main().Click, 0);
        QSqlQuery q = m_ws->dm().acAccess.execute(
            "SELECT Progr, IdCap, Importo, AnnoImp FROM Dettagli WHERE IdGruppo = 2 AND Progr = 3");
        QVERIFY(q.next());
        // IdCap 109 comes from the save's check on the server for chapter 1310 of centre 1.
        QCOMPARE(q.value(1).toInt(), 109);
        // 150,25 typed with a decimal comma is stored as 1502500.
        QCOMPARE(q.value(2).toLongLong(), 1502500LL);
        QCOMPARE(q.value(3).toInt(), m_anno);
        QCOMPARE(riga("Progr"), QString("3")); // the refreshed list stays on the new line
    }

    void onlySaveRunsTheCheck()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // With the accounting session closed any check would end in an error box.
        m_ws->dm().acCorval.close();
        auto click = [this](Nav b) {
            QTest::mouseClick(m_win->DBNavigator2->button(b), Qt::LeftButton);
        };
        // Insert and Edit are each cancelled, so no line is open when Delete is pressed.
        for (Nav b : {Nav::Last, Nav::Prior, Nav::Next, Nav::First, Nav::Insert, Nav::Cancel,
                      Nav::Edit, Nav::Cancel})
            click(b);
        d.expectMessage(Equals("Elimino il record?"), DialogResult::Cancel);
        click(Nav::Delete);
        VERIFY_DIALOGS(d);
        // Moving and cancelling never asked the server, and the refused delete kept both lines.
        QCOMPARE(righe().recordCount(), 2);
        // Save does check: here the server is not there, and the line stays in editing.
        click(Nav::Edit);
        // Any error text is accepted; what matters is that the post stops.
        d.expectMessage(Anything(), MsgType::Error, DialogResult::OK);
        click(Nav::Post);
        VERIFY_DIALOGS(d);
        QVERIFY(righe().isEditing());
        QCOMPARE(m_ws->main().Click, 1);
    }

    void duplicatingALine()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // Copies start from the second stored line, on chapter 1320.
        QVERIFY(righe().locate("Progr", 2));
        QStringList tipi;
        std::optional<QPair<QString, QString>> risposta;
        m_win->ricerche.cerca = [&](const QString& t) {
            tipi << t;
            return risposta;
        };
        // risposta is still empty, so the search returns nothing and the copy ends without a
        // question.
        m_win->DuplicaGruppo1Click(); // cancelled
        risposta = qMakePair(QString("77"), QString("L'ANGOLO DEL CAFFE'"));
        d.expectMessage(Equals("Nuovo Dettaglio L'ANGOLO DEL CAFFE'"), MsgType::Confirmation,
                        DialogResult::No);
        // With a name chosen the copy asks for confirmation, and No adds nothing.
        m_win->DuplicaGruppo1Click();
        QCOMPARE(righe().recordCount(), 2);
        d.expectMessage(Equals("Nuovo Dettaglio L'ANGOLO DEL CAFFE'"), DialogResult::Yes);
        // Triggering the action reaches the same handler as calling DuplicaGruppo1Click.
        m_win->DuplicaGruppo1->trigger();
        VERIFY_DIALOGS(d);
        // Three searches for three attempts, each with C because group 2 is an expense group.
        QCOMPARE(tipi, QStringList({"C", "C", "C"}));
        QCOMPARE(righe().recordCount(), 3);
        QCOMPARE(riga("Progr"), QString("3"));
        QCOMPARE(riga("RagSoc"), QString("L'ANGOLO DEL CAFFE'"));
        QCOMPARE(riga("Cap"), QString("1320"));
        // No stored line to copy: a line being inserted, or an empty group.
        m_win->DBNavigator2->btnClick(Nav::Insert);
        m_win->DuplicaGruppo1Click();
        m_win->DBNavigator2->btnClick(Nav::Cancel);
        // Group 3 has no lines, so there is nothing to copy.
        m_ws->dm().acAccess.execute("INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (3, 'VUOTO', 'E')");
        m_ws->main().qGruppi.requery();
        gruppo(3);
        m_win->DuplicaGruppo1Click();
        // tipi still has three entries: neither the insert case nor the empty group reached the
        // search.
        QCOMPARE(tipi.size(), 3);
        VERIFY_DIALOGS(d);
    }

    void chapterAndCreditorThroughTheLookupDialogs()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // Real Lookups over the data module, joined to the editor's hooks by collegaRicerche.
        Lookups lookups(m_ws->dm(), &m_ws->main());
        collegaRicerche(*m_win, lookups);
        // The dialogs' windows stand aside: each picks a row of its real list as a user would.
        auto sceglie = [](const char* colonna, QVariant valore, const char* altra = nullptr,
                          QVariant altro = QVariant()) {
            // prepareShow loads the list with the inputs the editor set. The pick succeeds only if
            // locate finds the row on all given columns and choose takes it.
            return [=](Lookup& l) {
                l.prepareShow();
                QStringList campi{colonna};
                QVariantList valori{valore};
                if (altra) {
                    campi << altra;
                    valori << altro;
                }
                return l.list().locate(campi, valori) && l.choose();
            };
        };
        // Chapter 1320 of centre 3 and creditor 2 are picked from the server's lists.
        lookups.TfPeg.showModal = sceglie("CAP", 1320, "CODCDR", 3);
        lookups.TfCerca.showModal = sceglie("IDCREDDEB", 2);
        modifica();
        QTest::mouseClick(m_win->Panel5, Qt::LeftButton);
        // The editor handed the chapter search S and the SIOPE lookup s, the expense group's
        // letters.
        QCOMPARE(lookups.TfPeg.input("App"), QString("S"));
        QCOMPARE(lookups.TfSiope.input("Tipo"), QString("s"));
        QCOMPARE(riga("Intervento"), QString("1010203"));
        QCOMPARE(riga("UEB118"), QString("0102103"));
        QCOMPARE(riga("Cap"), QString("1320"));
        QCOMPARE(riga("Art"), QString("1"));
        QCOMPARE(riga("CODCDR"), QString("3"));
        QCOMPARE(riga("FlCop"), QString("N"));
        QCOMPARE(riga("Siope"), QString("1311"));
        QCOMPARE(riga("DescrSiope"),
                 QString("Utenze e canoni per telefonia e reti di trasmissione"));
        QCOMPARE(riga("IDDESPFIN"), QString("U1030205001"));
        QCOMPARE(riga("DESCRPFIN"), QString("Telefonia fissa"));
        QTest::mouseClick(m_win->Panel2, Qt::LeftButton);
        QCOMPARE(lookups.TfCerca.input("Tipo"), QString("C"));
        QCOMPARE(riga("IdCredDeb"), QString("2"));
        // The stored name is the dialog's output cut to 100 characters.
        QCOMPARE(riga("RagSoc"), lookups.TfCerca.output("RagSoc").left(100));
        QVERIFY(!riga("RagSoc").isEmpty());
        // Saved through the navigator: the check finds the chapter of centre 3.
        QTest::mouseClick(m_win->DBNavigator2->button(Nav::Post), Qt::LeftButton);
        VERIFY_DIALOGS(d);
        QVERIFY(!righe().isEditing());
        // The value is 111 here, against 109 for chapter 1310 of centre 1 in
        // savingALineRunsTheCheck, because the check picks the chapter row by its codes.
        QCOMPARE(riga("IdCap"), QString("111"));
    }

    void chapterHintIsReadOncePerChapter()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        // Hovering the chapter field reads its description from the server's chapter registry.
        QTest::mouseMove(m_win->DBEditRev3, QPoint(5, 5));
        QCOMPARE(m_win->DBEditRev3->toolTip(),
                 QString("Spese per energia elettrica degli uffici comunali"));
        // Read once per chapter while the window is shown: a later change on the server shows
        // at the next showing.
        m_ws->serverExec("UPDATE corval000000.cfanagraficacapitoli SET desanagrcap = "
                         "'NUOVA' WHERE app = 'S' AND cap = 1310 AND art = 1");
        // The second line is on chapter 1320, which is read here for the first time.
        righe().next();
        QTest::mouseMove(m_win->DBEditRev3, QPoint(6, 6));
        QCOMPARE(m_win->DBEditRev3->toolTip(), QString("Spese telefoniche degli uffici comunali"));
        righe().prior();
        // Back on chapter 1310 the first reading is reused, so the server change does not show
        // yet.
        QTest::mouseMove(m_win->DBEditRev3, QPoint(5, 5));
        QCOMPARE(m_win->DBEditRev3->toolTip(),
                 QString("Spese per energia elettrica degli uffici comunali"));
        // Hiding and showing again drops what was read.
        m_win->hide();
        m_win->show();
        QTest::mouseMove(m_win->DBEditRev3, QPoint(6, 6));
        QCOMPARE(m_win->DBEditRev3->toolTip(), QString("NUOVA"));
        // The server row is put back for the tests that run later on the same schema.
        m_ws->serverExec("UPDATE corval000000.cfanagraficacapitoli SET desanagrcap = "
                         "'Spese per energia elettrica degli uffici comunali' WHERE "
                         "app = 'S' AND cap = 1310 AND art = 1");
        VERIFY_DIALOGS(d);
    }

    void longTextsShowWholeInTheirHint()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        gruppo(2);
        m_ws->dm().acAccess.execute(
            "UPDATE Dettagli SET RagSoc = :r WHERE IdGruppo = 2 AND Progr = 1",
            {{"r", "SOCIETA' ITALIANA PER L'ENERGIA ELETTRICA E IL GAS NATURALE "
                   "DELLE PROVINCE SETTENTRIONALI S.P.A."}});
        // refresh re-reads the changed row, and locate then puts the cursor back on Progr 1.
        righe().refresh();
        QVERIFY(righe().locate("Progr", 1));
        QTest::mouseMove(m_win->DBEditRev8, QPoint(5, 5));
        QCOMPARE(m_win->DBEditRev8->toolTip(), riga("RagSoc"));
        QEvent leave(QEvent::Leave);
        // A Leave event sent by hand clears the hint, as the pointer leaving would.
        QApplication::sendEvent(m_win->DBEditRev8, &leave);
        QCOMPARE(m_win->DBEditRev8->toolTip(), QString());
        QVERIFY(righe().locate("Progr", 2)); // "TIM" fits: no hint
        QTest::mouseMove(m_win->DBEditRev8, QPoint(7, 7));
        QCOMPARE(m_win->DBEditRev8->toolTip(), QString());
        VERIFY_DIALOGS(d);
    }

    void chapterDescriptionsAreFoundWithAnEmptySearch()
    {
        ScriptedDialogs d;
        apri(m_anno, m_anno);
        Lookups lookups(m_ws->dm(), &m_ws->main());
        collegaRicerche(*m_win, lookups);
        // The user's last search in the SIOPE dialog does not hide the chapter's code.
        lookups.TfSiope.setSearchText("TELEFONIA");
        QCOMPARE(m_win->ricerche.descrizioneSiope("s", "1312"),
                 std::optional<QString>("Utenze e canoni per energia elettrica"));
        // An unknown code gives no value, and the dialog's list is not left open after the reads.
        QCOMPARE(m_win->ricerche.descrizioneSiope("s", "424242"), std::optional<QString>());
        QVERIFY(!lookups.TfSiope.list().isActive());
        VERIFY_DIALOGS(d);
    }

    void listsFilledOnShowWhenTheServerCameBack()
    {
        // A workspace of its own without a server session, on this test case's database.
        m_offline = std::make_unique<Workspace>();
        ScriptedDialogs d;
        // The window is created while the accounting server is unreachable: no box at start.
        m_offline->openYear(QString::number(m_anno));
        MainModel& model = m_offline->main();
        // The window is built directly on the offline model's datasets, because apri would connect
        // the main workspace instead.
        m_dsG = std::make_unique<DataSource>("dsGruppi", &model.qGruppi);
        m_dsD = std::make_unique<DataSource>("dsDettagli", &model.qDettagli);
        m_win = std::make_unique<TfGestione>(model, m_dsG.get(), m_dsD.get());
        // Built with no server, the lists stay empty.
        QVERIFY(m_win->DBComboBox4->items().isEmpty());
        VERIFY_DIALOGS(d);
        // Shown with the server still down: one clear message, empty lists.
        d.expectMessage(Contains("restano vuoti"), MsgType::Error, DialogResult::OK);
        m_win->show();
        VERIFY_DIALOGS(d);
        QVERIFY(m_win->DBComboBox6->items().isEmpty());
        m_win->hide();
        // Reconnected: shown again, the lists are there.
        m_offline->dm().CodIstat = "CORVAL000000";
        QVERIFY(m_offline->dm().ApriCorval(TestServer::serverText()));
        m_win->show();
        // Showing again refills all three lists from the reconnected server.
        QVERIFY(m_win->DBComboBox4->items().contains("ESE-Esente da spese"));
        QVERIFY(m_win->DBComboBox6->items().contains("LIBERI-Fondi liberi presso il tesoriere"));
        QVERIFY(m_win->DBComboBox5->items().contains("COMP-Competenza"));
        VERIFY_DIALOGS(d);
    }
};

QTEST_MAIN(TestTfGestione)
#include "tst_tfgestione.moc"
