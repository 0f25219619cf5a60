/*
 * GUI tests of the data-aware controls against a small SQLite file. Each test gets a new Fixture
 * with its own file, holding three groups and a window whose edits, label, grid and navigator
 * share one DataSource over one DataSet. Tests drive the controls with simulated clicks and keys,
 * then compare what the widgets show, the data set state and the rows read through a separate
 * connection. Message boxes are scripted by ScriptedDialogs. The Italian default locale set once
 * in initTestCase() fixes the expected number and date texts.
 */
#include "ScriptedDialogs.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "ui/Application.h"
#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/TDBEditRev.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <stdexcept>

using Button = DBNavigator::Button;

namespace
{

// The Access-style type names are accepted by SQLite. TEXT(100) is what limits Nome edits to 100
// characters.
const char* const kSchema =
    "CREATE TABLE Gruppi (Id LONG PRIMARY KEY, Nome TEXT(100), Tipo TEXT(1), "
    "Totale CURRENCY, Data DATETIME, Multiplo YESNO)";

// A year-file-like SQLite file with three groups, a data set and its source over it, and a
// window holding the controls under test.
struct Fixture {
    QString file;
    LocalConnection conn;
    DataSet q{QStringLiteral("qGruppi"), &conn};
    DataSource ds{QStringLiteral("dsGruppi"), &q};
    QWidget window;
    DBEdit* id = new DBEdit(&window);
    DBEdit* nome = new DBEdit(&window);
    TDBEditRev* totale = new TDBEditRev(&window);
    DBEdit* data = new DBEdit(&window);
    DBText* label = new DBText(&window);
    DBGrid* grid = new DBGrid(&window);
    DBNavigator* nav = new DBNavigator(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);

    explicit Fixture(const QString& path) : file(path)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
            db.setDatabaseName(file);
            db.open();
            QSqlQuery s(db);
            s.exec(kSchema);
            s.exec(
                "INSERT INTO Gruppi VALUES (1, 'ALFA', 'U', 15000000, '2024-03-05 00:00:00', 0)");
            s.exec("INSERT INTO Gruppi VALUES (2, 'BETA', 'E', NULL, NULL, 1)");
            s.exec("INSERT INTO Gruppi VALUES (3, 'GAMMA', 'U', -12345678910, NULL, 0)");
        }
        QSqlDatabase::removeDatabase("setup");
        conn.setDataSource(file);
        conn.open();
        q.setSql({"SELECT Id, Nome, Tipo, Totale, Data, Multiplo", "FROM Gruppi", "ORDER BY Id"});
        q.setUpdateTable("Gruppi", {"Id"});
        q.open();
        // The format is set after open(), because the field is reached through the open data set.
        q.fieldByName("Totale").setDisplayFormat(QStringLiteral("#,0.00"));

        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             std::initializer_list<QWidget*>{nav, id, nome, totale, data, label, elsewhere, grid})
            layout->addWidget(w);
        for (auto [edit, name] : {std::pair<DBEdit*, const char*>{id, "Id"},
                                  {nome, "Nome"},
                                  {totale, "Totale"},
                                  {data, "Data"}}) {
            edit->setDataSource(&ds);
            edit->setDataField(name);
        }
        label->setDataSource(&ds);
        label->setDataField("Nome");
        nav->setDataSource(&ds);
        grid->addColumn("Nome", "Nome", 120);
        const int tot = grid->addColumn("Totale");
        DBGridColumn c = grid->column(tot);
        c.displayFormat = QStringLiteral("#,0.00");
        c.titleAlignment = Qt::AlignRight;
        // column() returns a copy, so the changed column has to be stored back with setColumn().
        grid->setColumn(tot, c);
        grid->addColumn("Data", "Data", 68);
        grid->setDataSource(&ds);
        window.resize(500, 600);
        window.show();
        window.activateWindow();
    }

    // The rows of the file as another reader sees them.
    QStringList fileRows() const
    {
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
            db.setDatabaseName(file);
            db.open();
            QSqlQuery s(db);
            s.exec("SELECT Id, Nome, Tipo, Totale, Data, Multiplo FROM Gruppi ORDER BY Id");
            while (s.next()) {
                QStringList cells;
                for (int i = 0; i < 6; ++i)
                    cells << (s.value(i).isNull() ? QStringLiteral("NULL") : s.value(i).toString());
                rows << cells.join(u'|');
            }
        }
        QSqlDatabase::removeDatabase("check");
        return rows;
    }

    void click(Button b) { QTest::mouseClick(nav->button(b), Qt::LeftButton); }

    void clickGridRow(int row)
    {
        // The click goes to the centre of the row's first cell, in viewport coordinates.
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    static void type(QLineEdit* e, const QString& text)
    {
        // selectAll() makes the typed text replace the field's contents rather than being appended
        // to them.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

const QStringList kInitialRows{"1|ALFA|U|15000000|2024-03-05 00:00:00|0", "2|BETA|E|NULL|NULL|1",
                               "3|GAMMA|U|-12345678910|NULL|0"};

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the files db1.mdb, db2.mdb and so on, so no test reads rows written by an earlier
    // test.
    int m_files = 0;
    std::unique_ptr<Fixture> f;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    void init()
    {
        f = std::make_unique<Fixture>(m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_files)));
        QVERIFY(QTest::qWaitForWindowActive(&f->window));
        QCOMPARE(f->fileRows(), kInitialRows);
    }
    void cleanup() { f.reset(); }

    void showsTheCurrentRecordAndFollowsIt()
    {
        QCOMPARE(f->nome->text(), QString("ALFA"));
        // Unfocused, the edit shows the display format. Focused, it shows plain text (see the
        // focused-edit test).
        QCOMPARE(f->totale->text(), QString("1.500,00")); // display format, not focused
        QCOMPARE(f->data->text(), QString("05/03/2024"));
        QCOMPARE(f->label->text(), QString("ALFA"));
        QCOMPARE(f->grid->model()->rowCount(), 3);
        QCOMPARE(f->grid->cellText(0, 1), QString("1.500,00"));
        QCOMPARE(f->grid->cellText(1, 1), QString());
        QCOMPARE(f->grid->cellText(2, 1), QString("-1.234.567,89"));
        QCOMPARE(f->grid->cellText(0, 2), QString("05/03/2024"));
        QCOMPARE(f->grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Totale"));
        QCOMPARE(f->grid->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                     Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight));
        QCOMPARE(f->grid->columnWidth(0), 120);
        QCOMPARE(f->grid->currentRow(), 0);

        f->click(Button::Last);
        QCOMPARE(f->q.recNo(), 3);
        QCOMPARE(f->nome->text(), QString("GAMMA"));
        QCOMPARE(f->grid->currentRow(), 2);

        f->clickGridRow(1);
        QCOMPARE(f->q.recNo(), 2);
        QCOMPARE(f->nome->text(), QString("BETA"));
        QCOMPARE(f->grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f->grid->selectionModel()->selectedRows().first().row(), 1);

        // Widths survive a re-read of the rows.
        f->grid->setColumnWidth(2, 90);
        // The requery moves the current record back to the first row while keeping the column
        // widths.
        f->q.requery();
        QCOMPARE(f->grid->columnWidth(0), 120);
        QCOMPARE(f->grid->columnWidth(2), 90);
        QCOMPARE(f->grid->currentRow(), 0);
    }

    void navigatorWalksInsertPostEditCancelDelete()
    {
        ScriptedDialogs d;
        QSignalSpy after(f->nav, &DBNavigator::clicked);

        f->click(Button::Insert);
        QCOMPARE(f->q.state(), DataSet::State::Insert);
        QVERIFY(!f->nome->isReadOnly());
        Fixture::type(f->id, "10");
        Fixture::type(f->nome, "NUOVO");
        // "1.500,50" is stored as 15005000. Tipo and Multiplo were never typed, so they stay NULL.
        Fixture::type(f->totale, "1.500,50");
        Fixture::type(f->data, "31/12/2024");
        QCOMPARE(f->fileRows(), kInitialRows); // nothing written before the save
        f->click(Button::Post);
        QCOMPARE(f->q.state(), DataSet::State::Browse);
        QCOMPARE(f->fileRows(),
                 kInitialRows + QStringList{"10|NUOVO|NULL|15005000|2024-12-31 00:00:00|NULL"});
        QCOMPARE(f->totale->text(), QString("1.500,50"));

        f->click(Button::Edit);
        QCOMPARE(f->q.state(), DataSet::State::Edit);
        Fixture::type(f->nome, "MODIFICATO");
        QCOMPARE(f->label->text(), QString("MODIFICATO")); // the edit buffer, shown at once
        f->click(Button::Post);
        QCOMPARE(f->fileRows().last(),
                 QString("10|MODIFICATO|NULL|15005000|2024-12-31 00:00:00|NULL"));

        f->click(Button::Edit);
        Fixture::type(f->nome, "SCARTATO");
        f->click(Button::Cancel);
        QCOMPARE(f->q.state(), DataSet::State::Browse);
        QCOMPARE(f->nome->text(), QString("MODIFICATO"));
        QCOMPARE(f->fileRows().last(),
                 QString("10|MODIFICATO|NULL|15005000|2024-12-31 00:00:00|NULL"));

        // Two confirmations are scripted. The first delete is cancelled and leaves four rows, and
        // the second removes row 10.
        d.expectMessage(Equals("Elimino il record?"), MsgType::Confirmation, DialogResult::Cancel)
            .expectMessage(Equals("Elimino il record?"), MsgType::Confirmation, DialogResult::OK);
        f->click(Button::Delete);
        QCOMPARE(f->fileRows().size(), 4);
        f->click(Button::Delete);
        QCOMPARE(f->fileRows(), kInitialRows);
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().first().buttons, DialogButton::OK | DialogButton::Cancel);
        // The eight clicks are Insert, Post, Edit, Post, Edit, Cancel, Delete and Delete. The
        // delete refused at the confirmation is counted as well.
        QCOMPARE(after.size(), 8);
        QCOMPARE(after.last().first().value<Button>(), Button::Delete);
    }

    void navigatorButtonsFollowTheState()
    {
        auto enabled = [this] {
            QString s;
            for (int i = 0; i < DBNavigator::ButtonCount; ++i)
                s += f->nav->isButtonEnabled(Button(i)) ? u'1' : u'0';
            return s;
        };
        QList<DataSet::State> states;
        // The hook is installed after open(), so only the Edit and Browse changes caused below are
        // recorded.
        f->ds.onStateChange = [&](DataSource& s) { states << s.state(); };
        // first prior next last insert delete edit post cancel
        QCOMPARE(enabled(), QString("001111100"));
        f->click(Button::Next);
        QCOMPARE(enabled(), QString("111111100"));
        f->click(Button::Last);
        // On the last record, Next and Last are off. Edit then turns off Insert, Delete and Edit
        // and turns on Post and Cancel.
        QCOMPARE(enabled(), QString("110011100"));
        f->click(Button::Edit);
        QCOMPARE(enabled(), QString("110011011"));
        f->click(Button::Cancel);
        QCOMPARE(states, (QList<DataSet::State>{DataSet::State::Edit, DataSet::State::Browse}));
        f->q.close();
        QCOMPARE(enabled(), QString("000000000"));
        f->q.open();
        // A disabled source turns off every button and empties the bound edits until it is enabled
        // again.
        f->ds.setEnabled(false);
        QCOMPARE(enabled(), QString("000000000"));
        QCOMPARE(f->nome->text(), QString());
        f->ds.setEnabled(true);
        QCOMPARE(f->nome->text(), QString("ALFA"));
        QCOMPARE(f->nav->hint(Button::First), QString("Primo record"));
        QCOMPARE(f->nav->hint(Button::Cancel), QString("Annulla modifiche"));
    }

    void typingInBrowseStateDoesNotEdit()
    {
        f->nome->setFocus();
        QVERIFY(f->nome->isReadOnly());
        // In Browse state the edit is read-only, so neither the typing nor the backspace reaches
        // the field.
        QTest::keyClicks(f->nome, "XYZ");
        QTest::keyClick(f->nome, Qt::Key_Backspace);
        QCOMPARE(f->nome->text(), QString("ALFA"));
        QCOMPARE(f->q.state(), DataSet::State::Browse);
        QCOMPARE(f->q.fieldByName("Nome").asString(), QString("ALFA"));
        f->elsewhere->setFocus();
        QCOMPARE(f->fileRows(), kInitialRows);

        // The same edit takes typing once the record is in editing.
        f->click(Button::Edit);
        QTest::keyClicks(f->nome, "X");
        QCOMPARE(f->q.fieldByName("Nome").asString(), QString("ALFAX"));
        f->click(Button::Cancel);
    }

    void autoEditingSourceStartsTheEditOnTyping()
    {
        f->ds.setAutoEdit(true);
        f->click(Button::Last);
        QVERIFY(!f->nome->isReadOnly());
        f->nome->setFocus();
        // The cursor is moved to the end so the typed text is appended to GAMMA.
        f->nome->end(false);
        QTest::keyClicks(f->nome, "XY");
        QCOMPARE(f->q.state(), DataSet::State::Edit);
        QCOMPARE(f->nome->text(), QString("GAMMAXY"));
        QCOMPARE(f->q.fieldByName("Nome").asString(), QString("GAMMAXY"));
        f->click(Button::Post);
        QCOMPARE(f->fileRows().last(), QString("3|GAMMAXY|U|-12345678910|NULL|0"));
    }

    void textEditLimitedToTheFieldSize()
    {
        f->click(Button::Edit);
        QCOMPARE(f->nome->maxLength(), 100);
        Fixture::type(f->nome, QString(105, u'A'));
        QCOMPARE(f->q.fieldByName("Nome").asString().size(), 100);
        f->click(Button::Cancel);
    }

    void editRevHighlightsWhileFocused()
    {
        const QColor normal = f->totale->palette().color(QPalette::Base);
        QVERIFY(normal != QColor(0, 255, 255));
        QCOMPARE(f->totale->colorRev(), QColor(0, 255, 255));
        QVERIFY(f->totale->parentColor());

        f->totale->setFocus();
        QVERIFY(f->totale->hasFocus());
        QCOMPARE(f->totale->palette().color(QPalette::Base), QColor(0, 255, 255));
        QVERIFY(f->totale->font().bold());
        f->elsewhere->setFocus();
        QCOMPARE(f->totale->palette().color(QPalette::Base), normal);
        QVERIFY(!f->totale->font().bold());

        f->totale->setColorRev(QColor(255, 255, 0));
        QVERIFY(!f->totale->parentColor());
        f->totale->setFocus();
        QCOMPARE(f->totale->palette().color(QPalette::Base), QColor(255, 255, 0));
        f->elsewhere->setFocus();
        QCOMPARE(f->totale->palette().color(QPalette::Base), normal);
    }

    void focusedEditShowsThePlainTextAndStoresOnExit()
    {
        ScriptedDialogs d;
        f->click(Button::Edit);
        f->totale->setFocus();
        // Focused in Edit state, the edit shows the stored value as plain text, without the
        // display format.
        QCOMPARE(f->totale->text(), QString("1500"));
        Fixture::type(f->totale, "12,5x");
        // Each keystroke whose text converts is written to the field straight away. The trailing
        // "x" leaves the text pending and the field at "12,5".
        QVERIFY(f->totale->isPending());
        QCOMPARE(f->q.fieldByName("Totale").asString(),
                 QString("12,5")); // last text that converted
        // Leaving with a text that does not convert: the error box, and the focus comes back.
        d.expectMessage(Contains("12,5x"), MsgType::Error, DialogResult::OK);
        f->elsewhere->setFocus();
        VERIFY_DIALOGS(d);
        QTRY_VERIFY(f->totale->hasFocus());
        QCOMPARE(f->totale->palette().color(QPalette::Base), QColor(0, 255, 255));
        Fixture::type(f->totale, "-7,25");
        f->elsewhere->setFocus();
        QCOMPARE(f->totale->text(), QString("-7,25"));
        QVERIFY(!f->totale->font().bold());
        f->click(Button::Post);
        // "-7,25" is stored as -72500 ten-thousandths.
        QCOMPARE(f->fileRows().first(), QString("1|ALFA|U|-72500|2024-03-05 00:00:00|0"));
    }

    void beforeActionHookRefusesSilently()
    {
        ScriptedDialogs d; // no box may appear
        QSignalSpy after(f->nav, &DBNavigator::clicked);
        QList<Button> seen;
        // Throwing EAbort from the hook cancels that button's action without any message box.
        // Delete and Post are refused, while Edit goes through.
        f->nav->beforeAction = [&](Button b) {
            seen << b;
            if (b == Button::Delete || b == Button::Post)
                throw EAbort();
        };
        f->click(Button::Delete);
        QCOMPARE(f->fileRows(), kInitialRows);
        f->click(Button::Edit);
        Fixture::type(f->nome, "RIFIUTATO");
        f->click(Button::Post);
        QCOMPARE(f->q.state(), DataSet::State::Edit); // refused: still editing
        QCOMPARE(f->fileRows(), kInitialRows);
        QCOMPARE(seen, (QList<Button>{Button::Delete, Button::Edit, Button::Post}));
        // Only the Edit click acted, so only it emits clicked.
        QCOMPARE(after.size(), 1); // only the click that acted
        VERIFY_DIALOGS(d);
        QVERIFY(d.shown().isEmpty());
        f->q.cancel();
    }

    void gridStaysWhenTheStoreIsRefused()
    {
        ScriptedDialogs d;
        // Moving to another row in Edit state triggers the post. Here the post shows the box and
        // aborts, which keeps record 1 current and the grid on row 0.
        f->q.beforePost = [](DataSet&) {
            dialogs().messageDlg("Devi prima registrare o annullare le modifiche.", MsgType::Error,
                                 DialogButton::OK);
            throw EAbort();
        };
        f->click(Button::Edit);
        Fixture::type(f->nome, "PENDENTE");
        d.expectMessage(Equals("Devi prima registrare o annullare le modifiche."), MsgType::Error,
                        DialogResult::OK);
        f->clickGridRow(2);
        VERIFY_DIALOGS(d);
        QCOMPARE(f->q.recNo(), 1);
        QCOMPARE(f->q.state(), DataSet::State::Edit);
        QCOMPARE(f->grid->currentRow(), 0);
        QCOMPARE(f->grid->selectionModel()->selectedRows().first().row(), 0);
        QCOMPARE(f->nome->text(), QString("PENDENTE"));
        f->click(Button::Cancel);
        // With the hook cleared and the edit cancelled, the same click moves to row 3 and nothing
        // is written.
        f->q.beforePost = nullptr;
        f->clickGridRow(2);
        QCOMPARE(f->q.recNo(), 3);
        QCOMPARE(f->fileRows(), kInitialRows);
    }

    void controlsHonourDisableControls()
    {
        // While controls are disabled, moves and a requery leave the widgets unchanged.
        // enableControls() then shows the record the data set is actually on.
        f->q.disableControls();
        f->q.next();
        f->q.next();
        QCOMPARE(f->nome->text(), QString("ALFA"));
        QCOMPARE(f->grid->currentRow(), 0);
        QVERIFY(!f->nav->isButtonEnabled(Button::First));
        f->q.enableControls();
        QCOMPARE(f->nome->text(), QString("GAMMA"));
        QCOMPARE(f->grid->currentRow(), 2);
        QVERIFY(f->nav->isButtonEnabled(Button::First));

        f->q.disableControls();
        f->q.requery();
        QCOMPARE(f->nome->text(), QString("GAMMA"));
        f->q.enableControls();
        QCOMPARE(f->nome->text(), QString("ALFA"));
        QCOMPARE(f->grid->currentRow(), 0);
    }

    void choiceControlsChangeOnlyWhileEditing()
    {
        DBCheckBox check(&f->window);
        check.setText("Mandato multiplo?");
        check.setDataSource(&f->ds);
        check.setDataField("Multiplo");
        DBRadioGroup radio(&f->window);
        radio.setItems({"Entrate", "Uscite"});
        radio.setValues({"E", "U"});
        radio.setColumns(2);
        radio.setDataSource(&f->ds);
        radio.setDataField("Tipo");
        DBComboBox combo(&f->window);
        combo.setItems({"E", "U", "X"});
        combo.setDataSource(&f->ds);
        combo.setDataField("Tipo");
        QSignalSpy radioChanged(&radio, &DBRadioGroup::changed);
        QSignalSpy comboChanged(&combo, &DBComboBox::changed);
        check.show();
        radio.show();
        combo.show();

        QVERIFY(!check.isChecked());
        QCOMPARE(radio.itemIndex(), 1);
        QCOMPARE(combo.currentText(), QString("U"));
        f->click(Button::Next);
        QVERIFY(check.isChecked());
        // BETA has Tipo "E", which is item 0 of the group, and Multiplo 1.
        QCOMPARE(radio.itemIndex(), 0); // a move is a change of the group
        QCOMPARE(radioChanged.size(), 1);

        // Browse state: clicks change nothing.
        QTest::mouseClick(&check, Qt::LeftButton);
        QTest::mouseClick(radio.button(1), Qt::LeftButton);
        combo.choose(2);
        QVERIFY(check.isChecked());
        QCOMPARE(radio.itemIndex(), 0);
        QCOMPARE(combo.currentText(), QString("E"));
        QCOMPARE(f->q.state(), DataSet::State::Browse);
        QCOMPARE(comboChanged.size(), 0);

        f->click(Button::Edit);
        QTest::mouseClick(&check, Qt::LeftButton);
        QVERIFY(!check.isChecked());
        QTest::mouseClick(radio.button(1), Qt::LeftButton);
        QCOMPARE(radio.itemIndex(), 1);
        // The radio group and the combo box are both bound to Tipo, so the radio click also
        // updates the combo box.
        QCOMPARE(combo.currentText(), QString("U")); // both bound to Tipo
        combo.choose(2);
        QCOMPARE(comboChanged.size(), 1);
        QCOMPARE(radio.itemIndex(), -1); // "X" is no item of the group
        f->click(Button::Post);
        // After the edits BETA has Tipo "X" and Multiplo 0, with the other columns untouched.
        QCOMPARE(f->fileRows().at(1), QString("2|BETA|X|NULL|NULL|0"));
    }

    void applicationShowsEscapedErrorsOnce()
    {
        ScriptedDialogs d;
        QPushButton button("Elabora", &f->window);
        button.show();
        int runs = 0;
        // Each click throws a different kind of exception. Application is expected to catch any
        // that escapes a slot: a database error or std::runtime_error shows its message once,
        // EAbort shows nothing, and the event loop keeps running.
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++runs;
            switch (runs) {
            case 1:
                throw EDatabaseError("Tabella Dettagli inesistente");
            case 2:
                throw EAbort();
            case 3:
                throw std::runtime_error("guasto");
            default:
                break;
            }
        });
        d.expectMessage(Equals("Tabella Dettagli inesistente"), MsgType::Error, DialogResult::OK);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(d.shown().size(), 1);
        QTest::mouseClick(&button, Qt::LeftButton); // EAbort: silent
        QCOMPARE(d.shown().size(), 1);
        d.expectMessage(Equals("guasto"), MsgType::Error, DialogResult::OK);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton); // the program goes on
        QCOMPARE(runs, 4);
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().first().buttons, DialogButtons(DialogButton::OK));
        QCOMPARE(d.shown().first().caption, QString("Errore"));
    }
};

int main(int argc, char** argv)
{
    // Application is created first, because it is what turns exceptions escaping slots into error
    // boxes, as tested above.
    Application app(argc, argv);
    TestControls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_controls.moc"
