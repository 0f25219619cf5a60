// The chapter chooser over the real chapter look-up of the stand-in server and a line of a year
// file: its caption, label and columns, a double click giving OK with that row, any other close
// giving cancel.

#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/DataSet.h"
#include "orders/ElaboraStatements.h"
#include "orders/gui/TfFlCop.h"
#include "ui/DBGrid.h"
#include "ui/DBText.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QtTest>
#include <functional>

// Shares one workspace, opened once in initTestCase, across all tests. Before each test, init
// closes and reopens both data sets, so every test starts from freshly opened queries whatever an
// earlier choice left as current.
class TestTfFlCop : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // The chapter query the grid shows. After OK its current record is the row that was double
    // clicked, so recNo gives row + 1.
    std::unique_ptr<DataSet> m_qFlCop;
    // Reads RagSoc from the year file's lines. With the one line written in initTestCase, the
    // dialog's bold caption shows ELETTRA ENERGIA SPA.
    std::unique_ptr<DataSet> m_qTotali;

    // Runs `inside` once the dialog is up, then shows it; returns the dialog's answer.
    bool mostra(TfFlCop& dlg, const std::function<void()>& inside)
    {
        // scegli blocks in the dialog's own loop, so the zero-delay timer fires only once that
        // loop runs. ran records that the callback did run, since a QVERIFY failing inside the
        // lambda only returns from the lambda and skips the rest.
        bool ran = false;
        QTimer::singleShot(0, &dlg, [&] {
            QVERIFY(dlg.isVisible());
            inside();
            ran = true;
            if (dlg.isVisible()) // a failed check must not leave the box waiting
                dlg.reject();
        });
        const bool ok = dlg.scegli(*m_qFlCop, *m_qTotali);
        // On failure QVERIFY expands to a bare return, which cannot appear in a function returning
        // bool, hence the immediately called lambda.
        [&] { QVERIFY(ran); }();
        return ok;
    }
    void doppioClick(DBGrid* grid, int row)
    {
        // A plain click first makes the row current, then the double click lands on the same point
        // of column 1.
        const QRect r = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    void initTestCase()
    {
        // Italian formatting gives the Stanziato column a dot as thousands separator and a comma
        // for decimals, as in 1.234.567,89.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer("tpl_empty", {"flcop"});
        m_ws->openYear("2024");
        m_ws->line(1, 1, {{"RagSoc", "ELETTRA ENERGIA SPA"}});

        // The chapters come through the acCorval connection, the lines through acAccess.
        m_qFlCop = std::make_unique<DataSet>("qFlCop", &m_ws->dm().acCorval);
        m_qFlCop->setSql(ElaboraStatements::qFlCop());
        // Runs before every open and fills the five positional parameters. With these values the
        // flcop rows give the two-row grid the tests expect.
        m_qFlCop->beforeOpen = [](DataSet& ds) {
            ds.setParam(0, "2024");
            ds.setParam(1, 12);
            ds.setParam(2, 1010203);
            ds.setParam(3, 1310);
            ds.setParam(4, 1);
        };
        m_qTotali = std::make_unique<DataSet>("qTotali", &m_ws->dm().acAccess);
        m_qTotali->setSql({"SELECT RagSoc FROM Dettagli"});
    }
    void init()
    {
        m_qFlCop->close();
        // Sorting on FLCOPFPLUR fixes the row order, N before S, which the data rows of
        // doubleClickChoosesTheRow rely on.
        m_qFlCop->setSql(ElaboraStatements::qFlCop() + QStringList{"ORDER BY FLCOPFPLUR"});
        m_qFlCop->open();
        m_qTotali->close();
        m_qTotali->open();
    }

    void looksAsItShould()
    {
        TfFlCop dlg;
        QCOMPARE(dlg.windowTitle(), QString("[fFlCop] Scegli il capitolo"));
        QVERIFY(dlg.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
        // The callback only checks, so mostra's own reject closes the dialog and the answer is
        // cancel.
        const bool ok = mostra(dlg, [&] {
            QVERIFY(dlg.isModal());
            QCOMPARE(dlg.DBText1->text(), QString("ELETTRA ENERGIA SPA"));
            QVERIFY(dlg.DBText1->font().bold());
            DBGrid* g = dlg.DBGrid3;
            QCOMPARE(g->toolTip(), QString("Fare doppio click sul capitolo scelto"));
            QCOMPARE(g->model()->rowCount(), 2);
            const QStringList titles{"CAP", "ART", "UEB", "Coperto da fondo", "Stanziato"};
            const QList<int> widths{60, 60, 60, 92, 82};
            for (int c = 0; c < titles.size(); ++c) {
                QCOMPARE(g->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
                QCOMPARE(g->horizontalHeader()->sectionSize(c), widths[c]);
                const int align = g->model()->index(0, c).data(Qt::TextAlignmentRole).toInt();
                // Columns 0 to 3 are centred, column 4 (Stanziato) is right-aligned.
                QVERIFY((align & Qt::AlignHorizontal_Mask) ==
                        (c < 4 ? Qt::AlignHCenter : Qt::AlignRight));
            }
            QCOMPARE(g->cellText(0, 0), QString("1310"));
            QCOMPARE(g->cellText(0, 3), QString("N"));
            QCOMPARE(g->cellText(0, 4), QString("1.234.567,89"));
            QCOMPARE(g->cellText(1, 4), QString("3.000,00"));
            QVERIFY(g->editTriggers() == QAbstractItemView::NoEditTriggers);
        });
        QVERIFY(!ok);
    }

    void doubleClickChoosesTheRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("flCop");
        QTest::newRow("first") << 0 << "N";
        QTest::newRow("second") << 1 << "S";
    }
    void doubleClickChoosesTheRow()
    {
        QFETCH(int, row);
        QFETCH(QString, flCop);
        TfFlCop dlg;
        const bool ok = mostra(dlg, [&] { doppioClick(dlg.DBGrid3, row); });
        QVERIFY(ok);
        QCOMPARE(m_qFlCop->recNo(), row + 1);
        QCOMPARE(m_qFlCop->fieldByName("FLCOPFPLUR").asString(), flCop);
    }

    void anyOtherCloseIsCancel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("window closed") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("single click, then closed") << 2;
    }
    void anyOtherCloseIsCancel()
    {
        QFETCH(int, how);
        TfFlCop dlg;
        const bool ok = mostra(dlg, [&] {
            if (how == 0) {
                dlg.close();
            } else if (how == 1) {
                QTest::keyClick(&dlg, Qt::Key_Escape);
            } else {
                // A single click on row 1 must not choose it: the dialog stays open until it is
                // closed.
                const QRect r = dlg.DBGrid3->visualRect(dlg.DBGrid3->model()->index(1, 0));
                QTest::mouseClick(dlg.DBGrid3->viewport(), Qt::LeftButton, {}, r.center());
                QVERIFY(dlg.isVisible());
                dlg.close();
            }
        });
        QVERIFY(!ok);
        QVERIFY(!dlg.isVisible());
        // Shown again, the dialog still answers OK to a double click.
        QVERIFY(mostra(dlg, [&] { doppioClick(dlg.DBGrid3, 0); }));
    }
};

// QTEST_MAIN builds a QApplication, which the dialog's widgets and the simulated mouse and key
// events need.
QTEST_MAIN(TestTfFlCop)
#include "tst_tfflcop.moc"
