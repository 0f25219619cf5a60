// The lookup windows over real sessions on the stand-in server, offscreen: each dialog's
// caption, size, columns and hints; typing (capitals, one search for a burst of keystrokes, the
// arrows moving the grid); OK, double click, Esc and OK over an empty list; TfPeg's active
// field, title sorting and show sequence.

#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "editor/Lookups.h"
#include "editor/gui/TfLookup.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace
{
QPoint titleCentre(DBGrid* grid, int column)
{
    QHeaderView* h = grid->horizontalHeader();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
}

QPoint cellCentre(DBGrid* grid, int row)
{
    return grid->visualRect(grid->model()->index(row, 0)).center();
}
} // namespace

class TestTfLookup : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<Lookups> m_lookups;
    QWidget m_owner;
    ScriptedDialogs m_dialogs;

    TfLookup* window(Lookup& l)
    {
        for (TfLookup* w : m_owner.findChildren<TfLookup*>())
            if (&w->lookup() == &l)
                return w;
        return nullptr;
    }

    // Shows the dialog and runs `inside` while it is up; returns what ShowModal() returned.
    bool show(Lookup& l, const std::function<void(TfLookup&)>& inside)
    {
        TfLookup* w = window(l);
        bool ran = false;
        QTimer::singleShot(0, w, [&] {
            ran = true;
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            inside(*w);
            if (w->isVisible()) // a failed check must not leave the dialog waiting
                w->reject();
        });
        const bool ok = l.ShowModal();
        [&] { QVERIFY(ran); }();
        return ok;
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>(Workspace::YearTemplate::None);
        m_ws->useServer(QStringLiteral("tpl_empty"), {"statements", "lookups"});
        QVERIFY(m_ws->connect().ApriPelmar(TestServer::serverText()));
        m_lookups = std::make_unique<Lookups>(m_ws->dm(), nullptr);
        m_lookups->TfPianoF.tipoGruppo = [] { return QStringLiteral("U"); };
        m_lookups->TfPianoF.ueb118 = [] { return QStringLiteral("0102103"); };
        m_lookups->TfPeg.anno = [] { return QStringLiteral("2024"); };
        creaLookupGui(*m_lookups, &m_owner);
        setDialogs(&m_dialogs);
    }

    void cleanupTestCase() { setDialogs(nullptr); }

    // The eight windows as created at start: caption, client size, the grid's titles and
    // widths, the navigator's four buttons with their hints, and every control named.
    void layout_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("hints");
        const QStringList hints{"Inizio", "Record Precedente", "Prossimo record", "Fine"};
        const QStringList codeText{"Codice", "Descrizione"};
        QTest::newRow("TfCerca") << "TfCerca"
                                 << "[frCerca] Tabella creditori/debitori di Corval"
                                 << QSize(666, 524)
                                 << QStringList{"Codice", "Ragione sociale", "Data nascita",
                                                "Indirizzo", "Cod. fiscale"}
                                 << QList<int>{48, 204, 72, 193, 111}
                                 << QStringList{"Inizio archivio", "Indietro", "Avanti",
                                                "Fine archivio"};
        QTest::newRow("TfSiope") << "TfSiope"
                                 << "[frSiope] Tabella codici gestionali di Corval"
                                 << QSize(410, 524) << codeText << QList<int>{52, 323} << hints;
        QTest::newRow("TfTipiRit") << "TfTipiRit"
                                   << "[frTipiRit] Tabella tipi ritenute di Corval"
                                   << QSize(410, 524) << codeText << QList<int>{52, 323} << hints;
        QTest::newRow("TfTipiRisc") << "TfTipiRisc"
                                    << "[frTipiRisc] Tabella Tipi Riscossioni di Corval"
                                    << QSize(410, 524) << codeText << QList<int>{52, 323} << hints;
        QTest::newRow("TfVoci") << "TfVoci"
                                << "[frVoci] Tabella Voci Collettive" << QSize(410, 524) << codeText
                                << QList<int>{52, 323} << hints;
        QTest::newRow("TfPianoF") << "TfPianoF"
                                  << "[frPianoF] Tabella Piano Finanziario di Corval"
                                  << QSize(596, 524) << codeText << QList<int>{80, 482} << hints;
        QTest::newRow("TfReparti") << "TfReparti"
                                   << "Oneri/Contributi" << QSize(532, 545)
                                   << QStringList{"Descrizione"} << QList<int>{500} << hints;
        QTest::newRow("TfPeg")
            << "TfPeg"
            << "[frPeg] Tabella capitoli PEG di Corval" << QSize(900, 545)
            << QStringList{"UEB",           "UEB118", "CAP",      "ART", "Descrizione Capitolo",
                           "Cop. da fondo", "CODCDR", "STANZIATO"}
            << QList<int>{-1, 65, -1, -1, 414, -1, 47, 67} << hints;
    }

    void layout()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        QFETCH(QStringList, hints);
        Lookup* l = nullptr;
        for (Lookup* x : m_lookups->all())
            if (x->name() == dialog)
                l = x;
        QVERIFY(l);
        TfLookup* w = window(*l);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        QCOMPARE(w->minimumSize(), size); // a fixed border
        QCOMPARE(w->maximumSize(), size);
        QCOMPARE(w->DBGrid1->columns().size(), titles.size());
        for (int c = 0; c < titles.size(); ++c) {
            const DBGridColumn col = w->DBGrid1->column(c);
            QCOMPARE(col.title.isEmpty() ? col.fieldName : col.title, titles[c]);
            if (widths[c] > 0)
                QCOMPARE(col.width, widths[c]);
        }
        const DBNavigator::Button moves[] = {DBNavigator::Button::First, DBNavigator::Button::Prior,
                                             DBNavigator::Button::Next, DBNavigator::Button::Last};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(w->DBNavigator1->isButtonVisible(moves[i]));
            QCOMPARE(w->DBNavigator1->hint(moves[i]), hints[i]);
            QCOMPARE(w->DBNavigator1->button(moves[i])->accessibleName(), hints[i]);
        }
        QVERIFY(!w->DBNavigator1->isButtonVisible(DBNavigator::Button::Insert));
        QVERIFY(!w->DBNavigator1->isButtonVisible(DBNavigator::Button::Edit));
        QVERIFY(w->BitBtn1->isDefault());
        QCOMPARE(w->BitBtn1->text(), QStringLiteral("OK"));
        QCOMPARE(w->BitBtn2->text(), QStringLiteral("Annulla"));
        for (QWidget* c : {static_cast<QWidget*>(w->Edit1), static_cast<QWidget*>(w->BitBtn1),
                           static_cast<QWidget*>(w->BitBtn2), static_cast<QWidget*>(w->DBGrid1)})
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        QCOMPARE(w->searchFields().size(), dialog == QLatin1String("TfPeg") ? 4 : 1);
    }

    // Letters turn to capitals; a burst of keystrokes runs one search, on the latest text; the
    // arrows move the grid and leave the text alone; OK copies the row and closes the list.
    void typingAndChoosing()
    {
        Lookup& cerca = m_lookups->TfCerca;
        cerca.setInput(QStringLiteral("Tipo"), QStringLiteral("C"));
        int opens = 0;
        QStringList second; // code and name of the second row, chosen below
        cerca.list().afterOpen = [&opens](DataSet&) { ++opens; };
        const bool ok = show(cerca, [&](TfLookup& w) {
            QVERIFY(w.Edit1->hasFocus());
            QCOMPARE(cerca.list().recordCount(), 10);
            opens = 0;
            QTest::keyClicks(w.Edit1, QStringLiteral("servizi"));
            QCOMPARE(w.Edit1->text(), QStringLiteral("SERVIZI"));
            QTRY_COMPARE(cerca.list().recordCount(), 2);
            QCOMPARE(opens, 1);
            QCOMPARE(QSet<QString>({w.DBGrid1->cellText(0, 1), w.DBGrid1->cellText(1, 1)}),
                     QSet<QString>({"A_B SERVIZI", "AXB SERVIZI"}));
            second = {w.DBGrid1->cellText(1, 0), w.DBGrid1->cellText(1, 1)};
            QTest::keyClick(w.Edit1, Qt::Key_Down);
            QCOMPARE(cerca.list().recNo(), 2);
            QCOMPARE(w.DBGrid1->currentRow(), 1);
            QTest::keyClick(w.Edit1, Qt::Key_Up);
            QCOMPARE(cerca.list().recNo(), 1);
            QTest::keyClick(w.Edit1, Qt::Key_Down);
            QCOMPARE(w.Edit1->text(), QStringLiteral("SERVIZI"));
            QTest::keyClick(w.Edit1, Qt::Key_Return);
        });
        cerca.list().afterOpen = nullptr;
        QVERIFY(ok);
        QCOMPARE(cerca.output(QStringLiteral("IdCredDeb")), second.value(0));
        QCOMPARE(cerca.output(QStringLiteral("RagSoc")), second.value(1));
        QVERIFY(!cerca.list().isActive());

        // Shown again: the field is empty and the whole list is back; OK over an empty list
        // acts as Annulla and the outputs of the last choice stay.
        const bool okEmpty = show(cerca, [&](TfLookup& w) {
            QCOMPARE(w.Edit1->text(), QString());
            QCOMPARE(cerca.list().recordCount(), 10);
            QTest::keyClicks(w.Edit1, QStringLiteral("nessuno"));
            QTRY_VERIFY(cerca.list().isEmpty());
            QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
            QVERIFY(!w.isVisible());
        });
        QVERIFY(!okEmpty);
        QCOMPARE(cerca.output(QStringLiteral("IdCredDeb")), second.value(0));
        QVERIFY(!cerca.list().isActive());
    }

    // A double click on a row chooses it; Esc closes with Annulla.
    void doubleClickAndEscape()
    {
        Lookup& rit = m_lookups->TfTipiRit;
        QVERIFY(show(rit, [&](TfLookup& w) {
            QCOMPARE(rit.list().recordCount(), 3); // by description: ADDIZIONALE, IRPEF, SPLIT
            QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(w.DBGrid1, 2));
        }));
        QCOMPARE(rit.output(QStringLiteral("IdTipoRit")), QStringLiteral("12"));
        QCOMPARE(rit.output(QStringLiteral("DesTipoRit")), QStringLiteral("SPLIT PAYMENT IVA"));

        QVERIFY(!show(rit, [&](TfLookup& w) {
            QTest::keyClick(w.Edit1, Qt::Key_Down);
            QTest::keyClick(w.Edit1, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        }));
        QCOMPARE(rit.output(QStringLiteral("IdTipoRit")), QStringLiteral("12"));
    }

    // TfPeg: shown sorted by UEB with its title in maroon bold; entering a field empties the
    // others; a click on the CAP title changes nothing; a double click on the UEB118 title
    // sorts by it without choosing; a double click on a row chooses.
    void pegFieldsAndTitles()
    {
        Lookup& peg = m_lookups->TfPeg;
        peg.setInput(QStringLiteral("App"), QStringLiteral("S"));
        const QColor maroon(128, 0, 0);
        const bool ok = show(peg, [&](TfLookup& w) {
            QCOMPARE(w.DBGrid1->column(0).titleColor, maroon);
            QVERIFY(w.DBGrid1->column(0).titleBold);
            QVERIFY(w.ClickTitolo);
            QCOMPARE(peg.statement().lines.last(), QStringLiteral("ORDER BY ueb"));
            QCOMPARE(peg.list().recordCount(), 3);

            w.Edit2->setFocus();
            QTest::keyClicks(w.Edit2, QStringLiteral("132"));
            QTRY_COMPARE(peg.list().recordCount(), 1);
            QCOMPARE(peg.list().fieldByName(QStringLiteral("CAP")).asString(),
                     QStringLiteral("1320"));
            w.Edit1->setFocus();
            QCOMPARE(w.Edit2->text(), QString());
            QTRY_COMPARE(peg.list().recordCount(), 3);

            QTest::mouseClick(w.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              titleCentre(w.DBGrid1, 2));
            QCOMPARE(peg.statement().lines.last(), QStringLiteral("ORDER BY ueb"));
            QCOMPARE(w.DBGrid1->column(0).titleColor, maroon);
            QVERIFY(!w.DBGrid1->column(2).titleBold);

            // A double click: the click of its first press, then the double click itself.
            QTest::mouseClick(w.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              titleCentre(w.DBGrid1, 1));
            QTest::mouseDClick(w.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                               titleCentre(w.DBGrid1, 1));
            QVERIFY(w.isVisible());
            QCOMPARE(peg.statement().lines.last(), QStringLiteral("ORDER BY ueb118"));
            QCOMPARE(w.DBGrid1->column(1).titleColor, maroon);
            QVERIFY(w.DBGrid1->column(1).titleBold);
            QVERIFY(!w.DBGrid1->column(0).titleColor.isValid());
            QVERIFY(!w.DBGrid1->column(0).titleBold);

            QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(w.DBGrid1, 0));
            QVERIFY(!w.ClickTitolo);
            QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(w.DBGrid1, 0));
        });
        QVERIFY(ok);
        QCOMPARE(peg.output(QStringLiteral("Ueb")), QStringLiteral("1010203"));
        QVERIFY(!peg.output(QStringLiteral("Cap")).isEmpty());
    }

    // The personnel dialogs take their mode from the tag set before showing.
    void tagsOfThePersonnelDialogs()
    {
        Lookup& voci = m_lookups->TfVoci;
        voci.setTag(1);
        show(voci, [&](TfLookup&) { QCOMPARE(voci.list().recordCount(), 2); });
        voci.setTag(0);
        show(voci, [&](TfLookup&) {
            QCOMPARE(voci.list().recordCount(), 2);
            QCOMPARE(voci.list().fieldByName(QStringLiteral("CODVOCE")).asString(),
                     QStringLiteral("20001"));
        });
        Lookup& reparti = m_lookups->TfReparti;
        reparti.setTag(1);
        show(reparti, [&](TfLookup& w) {
            QCOMPARE(reparti.list().recordCount(), 3);
            QCOMPARE(w.DBGrid1->cellText(0, 0), QStringLiteral("CPDEL"));
        });
    }
};

QTEST_MAIN(TestTfLookup)
#include "tst_tflookup.moc"
