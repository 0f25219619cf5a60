#include "ui/QtDialogs.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

// Runs `inspect` on the modal box once it is up, from inside its own event loop; a box that
// the inspection leaves open is closed, so that no test waits on it.
static void whenModal(std::function<void(QWidget*)> inspect)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, inspect] {
        QWidget* box = QApplication::activeModalWidget();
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
            std::sort(list.begin(), list.end(),
                      [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            for (QAbstractButton* b : list)
                seenButtons << b->text();
            if (press == "<esc>") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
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
            dlg->setTextValue("tulipano");
            dlg->accept();
        });
        QtDialogs d;
        QString value;
        QVERIFY(d.inputQuery("Manutenzione", "Password:", value, true));
        QCOMPARE(value, QString("tulipano"));
        QCOMPARE(echo, int(QLineEdit::Password));
        QCOMPARE(title, QString("Manutenzione"));
        QCOMPARE(label, QString("Password:"));
        QCOMPARE(ok, QString("OK"));
        QCOMPARE(cancel, QString("Annulla"));

        whenModal([](QWidget* w) {
            if (auto* dlg = qobject_cast<QInputDialog*>(w))
                dlg->reject();
        });
        QString name = "COPIA DI ALFA";
        QVERIFY(!d.inputQuery("Nuovo Gruppo", "Nome del Gruppo", name));
        QCOMPARE(name, QString("COPIA DI ALFA"));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
