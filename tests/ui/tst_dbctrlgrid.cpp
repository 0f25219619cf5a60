/*
 * Each test gets a fresh SQLite file whose Righe table holds five lines, opened through a
 * LocalConnection, a DataSet ordered by Progr and a DataSource feeding both the grid and the
 * controls on its single live panel. The tests move the data set and check where that panel stands
 * and how far the grid scrolls. They compare grabbed slot images for the active colour and for
 * copies that follow their own line, and drive the grid by mouse, keys, wheel and scroll bar.
 * cleanup releases the objects in the reverse order of their creation.
 */
#include "ScriptedDialogs.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "ui/DBCheckBox.h"
#include "ui/DBCtrlGrid.h"
#include "ui/DBEdit.h"

#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

// A control grid of two panels of 300 × 60 over five lines, an edit and a check box on its panel.
class TestDBCtrlGrid : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<LocalConnection> m_conn;
    std::unique_ptr<DataSet> m_q;
    std::unique_ptr<DataSource> m_ds;
    std::unique_ptr<DBCtrlGrid> m_grid;
    DBEdit* m_nome = nullptr;

    // Grabs only the area slotRect(slot) returns, so a test can read pixels of one slot whether
    // the live panel or a painted copy sits there.
    QImage slotImage(int slot) { return m_grid->grab(m_grid->slotRect(slot)).toImage(); }

private slots:
    void init()
    {
        const QString file = m_dir.filePath("righe.mdb");
        // init runs before every test function while m_dir lasts for the whole object, so the
        // previous test's file is removed first and CREATE TABLE starts from nothing.
        QFile::remove(file);
        {
            // db and s live in this inner scope so they are destroyed before removeDatabase below;
            // Qt warns that a connection is still in use if a QSqlDatabase copy survives its
            // removal.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery s(db);
            QVERIFY(
                s.exec("CREATE TABLE Righe (Progr LONG PRIMARY KEY, Nome TEXT(50), F24 YESNO)"));
            for (int i = 1; i <= 5; ++i)
                QVERIFY(s.exec(
                    QString("INSERT INTO Righe VALUES (%1, 'RIGA %1', %2)").arg(i).arg(i % 2)));
        }
        QSqlDatabase::removeDatabase("setup");
        m_conn = std::make_unique<LocalConnection>();
        m_conn->setDataSource(file);
        m_conn->open();
        m_q = std::make_unique<DataSet>("qRighe", m_conn.get());
        m_q->setSql({"SELECT * FROM Righe ORDER BY Progr"});
        m_q->setUpdateTable("Righe", {"Progr"});
        m_q->open();
        m_ds = std::make_unique<DataSource>("dsRighe", m_q.get());
        m_grid = std::make_unique<DBCtrlGrid>();
        m_grid->setPanelSize(QSize(300, 60));
        // Two rows of 60 give the minimum height of 120 checked first; with five lines the top row
        // can only range from 0 to 3.
        m_grid->setRowCount(2);
        m_nome = new DBEdit(m_grid->panel());
        m_nome->setGeometry(10, 10, 200, 22);
        m_nome->setDataSource(m_ds.get());
        m_nome->setDataField("Nome");
        auto* f24 = new DBCheckBox(m_grid->panel());
        f24->setText("F24");
        f24->setGeometry(220, 10, 60, 22);
        f24->setDataSource(m_ds.get());
        f24->setDataField("F24");
        m_grid->setDataSource(m_ds.get());
        m_grid->show();
        // The tests grab pixels and send mouse events at fixed points, which needs the window
        // actually on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    }
    void cleanup()
    {
        m_grid.reset();
        m_ds.reset();
        m_q.reset();
        m_conn.reset();
    }

    void theLivePanelStandsInTheCurrentSlot()
    {
        QCOMPARE(m_grid->minimumHeight(), 120);
        QCOMPARE(m_grid->topRow(), 0);
        QCOMPARE(m_grid->panel()->pos(), QPoint(0, 0));
        m_q->next();
        QCOMPARE(m_grid->panelIndex(), 1);
        QCOMPARE(m_grid->panel()->pos(), QPoint(0, 60));
        QCOMPARE(m_nome->text(), QString("RIGA 2"));
        m_q->next(); // scrolls by one
        QCOMPARE(m_grid->topRow(), 1);
        QCOMPARE(m_grid->panelIndex(), 1);
        // The fifth line is last; with two slots the top row can go no further than 5 − 2 = 3, so
        // it lands in slot 1.
        m_q->last();
        QCOMPARE(m_grid->topRow(), 3);
        QCOMPARE(m_grid->panelIndex(), 1);
        // The first prior reaches the fourth line, still visible in slot 0; the second goes above
        // the view, so the top row follows to 2 and the slot stays 0.
        m_q->prior();
        m_q->prior();
        QCOMPARE(m_grid->topRow(), 2);
        QCOMPARE(m_grid->panelIndex(), 0);
        m_q->first();
        QCOMPARE(m_grid->topRow(), 0);
        QCOMPARE(m_grid->panel()->pos(), QPoint(0, 0));
    }

    void theCurrentPanelIsPaintedActiveAndTheCopyShowsItsLine()
    {
        // Pixel (290, 50) lies right of the check box (x 220–280) and below both controls (y
        // 10–32), so it reads the panel's background fill rather than a control.
        const QImage current = slotImage(0);
        QCOMPARE(QColor(current.pixel(290, 50)), DBCtrlGrid::coloreAttivo());
        const QImage copy = slotImage(1);
        QVERIFY(QColor(copy.pixel(290, 50)) != DBCtrlGrid::coloreAttivo());
        // The copy changes with its own line's value, the live panel stays where it is.
        m_conn->execute("UPDATE Righe SET Nome = 'ALTRO NOME ASSAI PIU LUNGO' WHERE Progr = 2");
        // refresh leaves the data set on the first line (recNo 1), so the longer text for Progr 2
        // can only reach the screen through slot 1's painted copy.
        m_q->refresh();
        QCOMPARE(m_q->recNo(), 1);
        QVERIFY(slotImage(1) != copy);
        // With the second line current the first slot becomes the copy.
        m_q->next();
        QVERIFY(QColor(slotImage(0).pixel(290, 50)) != DBCtrlGrid::coloreAttivo());
        QCOMPARE(QColor(slotImage(1).pixel(290, 50)), DBCtrlGrid::coloreAttivo());
    }

    void aClickOnACopyMakesItsLineCurrent()
    {
        QSignalSpy clicked(m_grid.get(), &DBCtrlGrid::clicked);
        // With top row 0, y 90 falls in the second 60-pixel slot (60–119), so the click selects
        // the second line, recNo 2.
        QTest::mouseClick(m_grid.get(), Qt::LeftButton, {}, QPoint(150, 90));
        QCOMPARE(m_q->recNo(), 2);
        QCOMPARE(clicked.count(), 1);
        // A click on the live panel's background moves nothing but is a click.
        QTest::mouseClick(m_grid->panel(), Qt::LeftButton, {}, QPoint(290, 50));
        QCOMPARE(m_q->recNo(), 2);
        QCOMPARE(clicked.count(), 2);
        // A refused store keeps the line being edited.
        m_q->beforePost = [](DataSet&) { throw EAbort(); };
        m_q->edit();
        m_q->fieldByName("Nome").setValue("CAMBIATO");
        QTest::mouseClick(m_grid.get(), Qt::LeftButton, {}, QPoint(150, 30));
        QCOMPARE(m_q->recNo(), 2);
        QVERIFY(m_q->isEditing());
        QCOMPARE(clicked.count(), 3);
    }

    void keysWheelAndScrollBarMoveTheLines()
    {
        // From recNo 1: Down gives 2, PageDown moves by the two visible rows to 4, and Up gives 3.
        QTest::keyClick(m_grid.get(), Qt::Key_Down);
        QCOMPARE(m_q->recNo(), 2);
        QTest::keyClick(m_grid.get(), Qt::Key_PageDown);
        QCOMPARE(m_q->recNo(), 4);
        QTest::keyClick(m_grid.get(), Qt::Key_Up);
        QCOMPARE(m_q->recNo(), 3);
        // An angle delta of 240 is two notches of 120 away from the user, moving up two lines from
        // 3 to 1.
        QWheelEvent wheel(QPointF(50, 50), m_grid->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_grid.get(), &wheel);
        QCOMPARE(m_q->recNo(), 1);
        auto* bar = m_grid->findChild<QScrollBar*>();
        QVERIFY(bar);
        // The scroll bar's maximum matches the highest top row, 5 − 2 = 3; one single step down
        // from the top moves the data set to recNo 2.
        QCOMPARE(bar->maximum(), 3);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(m_q->recNo(), 2);
    }
};

QTEST_MAIN(TestDBCtrlGrid)
#include "tst_dbctrlgrid.moc"
