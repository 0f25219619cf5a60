/*
 * Tests the dialogs behind QtDialogs and the progress window by letting each run modally and
 * inspecting it from a timer. whenModal polls for the active modal widget, records what it shows,
 * then presses a button or key so the blocking call returns and its result can be compared.
 * Data-driven cases cover message boxes by type and button set, masked and rejected input, and the
 * table message box with its default and Esc handling. They also cover the progress window's
 * delay, cancel paths and elapsed-time text, and printing the table to PDF from a preview opened
 * inside the box.
 */
#include "report/ReportPreview.h"
#include "ui/ProgressWindow.h"
#include "ui/QtDialogs.h"
#include "ui/TableMessageBox.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

// Runs `inspect` on the modal box once it is up, from inside its own event loop; a box that
// the inspection leaves open is closed, so that no test waits on it.
static void whenModal(std::function<void(QWidget*)> inspect)
{
    // The timer has no parent and outlives this function, firing inside whatever event loop the
    // following modal call runs; it removes itself with deleteLater once it stops.
    auto* timer = new QTimer;
    // The counter is shared because the lambda is copied into the connection; at 10 ms a tick, the
    // 200th empty tick stops the timer after about two seconds without calling inspect.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, inspect] {
        QWidget* box = QApplication::activeModalWidget();
        // Ticks 1 to 199 without a modal widget just wait; the 200th falls through to stop the
        // timer.
        if (!box && ++*tries < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (!box)
            return;
        inspect(box);
        if (box->isVisible())
            box->close();
    });
    // whenModal must be called before the call that blocks on the box, since the timer only fires
    // from that call's event loop.
    timer->start(10);
}

class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("result");
        // Button sets travel as ints in QTest columns and are rebuilt with DialogButtons::fromInt
        // in the test.
        const int yesNo = int(DialogButton::Yes | DialogButton::No);
        const int okCancel = int(DialogButton::OK | DialogButton::Cancel);
        QTest::newRow("confirmation, Si") << int(MsgType::Confirmation) << yesNo << "&Si"
                                          << "Conferma" << int(QMessageBox::Question)
                                          << QStringList{"&Si", "&No"} << int(DialogResult::Yes);
        QTest::newRow("confirmation, No") << int(MsgType::Confirmation) << yesNo << "&No"
                                          << "Conferma" << int(QMessageBox::Question)
                                          << QStringList{"&Si", "&No"} << int(DialogResult::No);
        QTest::newRow("confirmation, Annulla")
            << int(MsgType::Confirmation) << okCancel << "Annulla"
            << "Conferma" << int(QMessageBox::Question) << QStringList{"OK", "Annulla"}
            << int(DialogResult::Cancel);
        QTest::newRow("three buttons")
            << int(MsgType::Confirmation) << int(yesNo | int(DialogButton::Cancel)) << "Annulla"
            << "Conferma" << int(QMessageBox::Question) << QStringList{"&Si", "&No", "Annulla"}
            << int(DialogResult::Cancel);
        QTest::newRow("error") << int(MsgType::Error) << int(DialogButton::OK) << "OK"
                               << "Errore" << int(QMessageBox::Critical) << QStringList{"OK"}
                               << int(DialogResult::OK);
        QTest::newRow("warning") << int(MsgType::Warning) << int(DialogButton::OK) << "OK"
                                 << "Attenzione" << int(QMessageBox::Warning) << QStringList{"OK"}
                                 << int(DialogResult::OK);
        QTest::newRow("information") << int(MsgType::Information) << int(DialogButton::OK) << "OK"
                                     << "Informazione" << int(QMessageBox::Information)
                                     << QStringList{"OK"} << int(DialogResult::OK);
        // A Yes/No box has no Cancel button, and the expected answer to Esc there is No.
        QTest::newRow("Esc on Si/No answers No")
            << int(MsgType::Confirmation) << yesNo << "<esc>"
            << "Conferma" << int(QMessageBox::Question) << QStringList{"&Si", "&No"}
            << int(DialogResult::No);
    }
    void messageBoxes()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QStringList, texts);
        QFETCH(int, result);
        QString seenCaption, seenText;
        // -1 is no QMessageBox::Icon value, so if the box never appears the icon comparison fails.
        int seenIcon = -1;
        QStringList seenButtons;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            seenCaption = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            auto* bb = box->findChild<QDialogButtonBox*>();
            QList<QAbstractButton*> list = bb ? bb->buttons() : QList<QAbstractButton*>();
            // The buttons are read left to right, but the check at the end compares them as a set,
            // because the order a QDialogButtonBox uses follows the platform's layout.
            std::sort(list.begin(), list.end(),
                      [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            for (QAbstractButton* b : list)
                seenButtons << b->text();
            if (press == "<esc>") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // Clicking the button whose text equals press, for example '&Si', ends the box's modal
            // loop with that button's answer.
            for (QAbstractButton* b : list)
                if (b->text() == press)
                    b->click();
        });
        QtDialogs d;
        const DialogResult r =
            d.messageDlg("Elimino il record?", MsgType(type), DialogButtons::fromInt(buttons));
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenText, QString("Elimino il record?"));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(QSet<QString>(seenButtons.begin(), seenButtons.end()),
                 QSet<QString>(texts.begin(), texts.end()));
        QCOMPARE(int(r), result);
    }

    void maskedInputBox()
    {
        int echo = -1;
        QString label, title, ok, cancel;
        whenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<QInputDialog*>(w);
            if (!dlg)
                return;
            echo = dlg->textEchoMode();
            label = dlg->labelText();
            title = dlg->windowTitle();
            ok = dlg->okButtonText();
            cancel = dlg->cancelButtonText();
            // The text is set and accepted from inside the dialog's own loop, so inputQuery
            // returns true with 'tulipano' in value.
            dlg->setTextValue("tulipano");
            dlg->accept();
        });
        QtDialogs d;
        QString value;
        // The final true asks for a masked field, which the test reads back as the Password echo
        // mode.
        QVERIFY(d.inputQuery("Manutenzione", "Password:", value, true));
        QCOMPARE(value, QString("tulipano"));
        QCOMPARE(echo, int(QLineEdit::Password));
        QCOMPARE(title, QString("Manutenzione"));
        QCOMPARE(label, QString("Password:"));
        QCOMPARE(ok, QString("OK"));
        QCOMPARE(cancel, QString("Annulla"));

        // A rejected query returns false and leaves the passed string untouched, so name must
        // still be 'COPIA DI ALFA'.
        whenModal([](QWidget* w) {
            if (auto* dlg = qobject_cast<QInputDialog*>(w))
                dlg->reject();
        });
        QString name = "COPIA DI ALFA";
        QVERIFY(!d.inputQuery("Nuovo Gruppo", "Nome del Gruppo", name));
        QCOMPARE(name, QString("COPIA DI ALFA"));
    }

    // A message with a table: the text above, the table with its total last (bold), the same
    // buttons in the same order with the same default and Esc as a message box, and "Stampa".
    void messageWithTable_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<int>("result");
        const int yesNo = int(DialogButton::Yes | DialogButton::No);
        QTest::newRow("Si") << yesNo << "&Si" << QStringList{"&Si", "&No"} << "&Si"
                            << int(DialogResult::Yes);
        QTest::newRow("No") << yesNo << "&No" << QStringList{"&Si", "&No"} << "&Si"
                            << int(DialogResult::No);
        QTest::newRow("Enter takes the default Si")
            << yesNo << "<enter>" << QStringList{"&Si", "&No"} << "&Si" << int(DialogResult::Yes);
        QTest::newRow("Esc on Si/No answers No")
            << yesNo << "<esc>" << QStringList{"&Si", "&No"} << "&Si" << int(DialogResult::No);
        QTest::newRow("Esc on OK/Annulla answers Annulla")
            << int(DialogButton::OK | DialogButton::Cancel) << "<esc>"
            << QStringList{"OK", "Annulla"} << "OK" << int(DialogResult::Cancel);
    }
    void messageWithTable()
    {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultButton);
        QFETCH(int, result);
        DialogTable t;
        t.title = "Mandati proposti";
        t.columns = QStringList{"Numero", "Creditore", "Importo"};
        t.rightAligned = {0, 2};
        // The two data rows plus the total make three table rows, so the bold check below reads
        // row 2.
        t.rows = {{"7", "ROSSI MARIO (112)", "1.200,50"}, {"8", "ELETTRA SPA (12)", "99,50"}};
        t.total = QStringList{"Totale", "", "1.300,00"};
        QString caption, text, title, seenDefault;
        QStringList cells, buttonsSeen;
        bool totalBold = false, printable = false;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<TableMessageBox*>(w);
            if (!box)
                return;
            caption = box->windowTitle();
            // testo, titolo, tabella and stampaButton are read directly as members of
            // TableMessageBox.
            text = box->testo->text();
            title = box->titolo->text();
            for (int r = 0; r < box->tabella->rowCount(); ++r)
                for (int c = 0; c < box->tabella->columnCount(); ++c)
                    cells << box->tabella->item(r, c)->text();
            totalBold = box->tabella->item(box->tabella->rowCount() - 1, 0)->font().bold();
            printable =
                box->stampaButton->isVisible() && box->stampaButton->accessibleName() == "Stampa";
            QList<QPushButton*> list;
            // stampaButton is excluded so list holds only the answer buttons; unlike the message
            // box test, their left-to-right order is compared as a list.
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b != box->stampaButton)
                    list << b;
            std::sort(list.begin(), list.end(),
                      [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
            for (QPushButton* b : list) {
                buttonsSeen << b->text();
                if (b->isDefault())
                    seenDefault = b->text();
            }
            // Esc and Return go to the box itself, so its own default-button and escape handling
            // decides the answer.
            if (press == "<esc>")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (press == "<enter>")
                QTest::keyClick(box, Qt::Key_Return);
            else
                for (QPushButton* b : list)
                    if (b->text() == press)
                        b->click();
        });
        QtDialogs d;
        // The carriage return in the message must come back as a newline in the text label, as the
        // comparison below requires.
        const DialogResult r = d.messageTable("Confermi?\rSe rispondi \"Si\" diventa definitiva.",
                                              t, MsgType::Confirmation, DialogButtons(buttons));
        QCOMPARE(int(r), result);
        QCOMPARE(caption, QString("Conferma"));
        QCOMPARE(text, QString("Confermi?\nSe rispondi \"Si\" diventa definitiva."));
        QCOMPARE(title, t.title);
        QCOMPARE(cells, (QStringList{"7", "ROSSI MARIO (112)", "1.200,50", "8", "ELETTRA SPA (12)",
                                     "99,50", "Totale", "", "1.300,00"}));
        QVERIFY(totalBold);
        QVERIFY(printable);
        QCOMPARE(buttonsSeen, texts);
        QCOMPARE(seenDefault, defaultButton);
    }

    // The progress window: nothing before its delay; then "Riga N di M", the bar and the time;
    // "Annulla" (or closing the window) makes the next step answer false.
    void progressWindow_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("how");
        QTest::newRow("short work shows nothing") << 60000 << false << "";
        QTest::newRow("Annulla") << 0 << true << "annulla";
        QTest::newRow("closing the window") << 0 << true << "close";
        QTest::newRow("Esc") << 0 << true << "esc";
        QTest::newRow("to the end") << 0 << true << "";
    }
    void progressWindow()
    {
        QFETCH(int, delay);
        QFETCH(bool, shown);
        QFETCH(QString, how);
        // 2000 is the total shown in 'Riga N di 2000' and delay is the wait before showing; with
        // 60000 the window stays hidden through both steps of that case.
        ProgressWindow w("Creazione mandati", 2000, nullptr, delay);
        QVERIFY(w.step(1));
        QCOMPARE(w.isVisible(), shown);
        if (!shown) {
            QVERIFY(w.step(2000));
            return;
        }
        QCOMPARE(w.riga->text(), QString("Riga 1 di 2000"));
        QCOMPARE(w.annulla->accessibleName(), QString("Annulla"));
        QVERIFY(w.isModal() || w.windowModality() == Qt::ApplicationModal);
        QTest::qWait(120); // past the repaint interval
        // 1500 of 2000 is three quarters, so the bar's value times 4 must equal its maximum times
        // 3, whatever range the bar uses.
        QVERIFY(w.step(1500));
        QCOMPARE(w.riga->text(), QString("Riga 1500 di 2000"));
        QCOMPARE(w.barra->value() * 4, w.barra->maximum() * 3);
        if (how == "annulla")
            w.annulla->click();
        else if (how == "close")
            w.close();
        else if (how == "esc")
            QTest::keyClick(&w, Qt::Key_Escape);
        // After annulla, close or Esc the next step returns false and cancelled() is true; with no
        // action both checks flip.
        QCOMPARE(w.step(1501), how.isEmpty());
        QCOMPARE(w.cancelled(), !how.isEmpty());
    }

    void elapsedTime_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "Tempo trascorso: 0:00";
        // 9999 ms truncates to 9 seconds, shown as 0:09; 754000 ms is 754 seconds, 12 minutes and
        // 34 seconds, shown as 12:34.
        QTest::newRow("seconds") << qint64(9999) << "Tempo trascorso: 0:09";
        QTest::newRow("minutes") << qint64(754000) << "Tempo trascorso: 12:34";
    }
    void elapsedTime()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(ProgressWindow::elapsedText(ms), text);
    }

    // "Stampa" opens the report preview of the same table, which saves it as PDF; the box is
    // still there to be answered afterwards.
    void printFromTheBox()
    {
        DialogTable t;
        t.title = "Reversali proposte";
        t.columns = QStringList{"Numero", "Debitore", "Righe", "Importo"};
        t.rows = {{"2", "BIANCHI LUCIA (20)", "1", "100,00"}};
        t.total = QStringList{"Totale", "", "1", "100,00"};
        QTemporaryDir dir;
        const QString pdf = dir.filePath("proposta.pdf");
        QString previewTitle;
        bool exported = false;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<TableMessageBox*>(w);
            if (!box)
                return;
            // The inner watcher is armed before Stampa is clicked so it can find the preview once
            // that is up.
            whenModal([&](QWidget* p) {
                auto* preview = qobject_cast<ReportPreview*>(p);
                if (!preview)
                    return;
                previewTitle = preview->report().title;
                exported = preview->exportPdf(pdf);
                preview->close();
            });
            box->stampaButton->click();
            // After the preview is closed, No is clicked, so messageTable must return No, showing
            // the box still answers.
            box->button(DialogButton::No)->click();
        });
        QtDialogs d;
        QCOMPARE(int(d.messageTable("Confermi?", t, MsgType::Confirmation,
                                    DialogButton::Yes | DialogButton::No)),
                 int(DialogResult::No));
        QCOMPARE(previewTitle, t.title);
        QVERIFY(exported);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every PDF file begins with the five bytes '%PDF-', so this checks the export wrote a
        // PDF.
        QVERIFY(f.read(5) == "%PDF-");
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
