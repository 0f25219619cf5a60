/*
 * Tests the boxes the program shows through dialogs(), using a ScriptedDialogs object that, while
 * alive, answers each box from a queue of expectations and records what was shown. Each
 * expectation matches a box by a text matcher, its kind and sometimes its type, and supplies the
 * answer. A box that matches nothing throws ScriptedDialogFailure, and later boxes keep failing.
 * createYear acts as the calling code. The tests also check captions and button texts, nested
 * scripted objects, and the error raised when none is installed.
 */
#include "ScriptedDialogs.h"
#include "db/Dialogs.h"

#include <QtTest>
#include <stdexcept>

// A flow of the kind the core runs: asks, and acts on the answer.
static QString createYear(const QString& year)
{
    // Only an explicit Yes creates the year; any other answer returns declined without showing the
    // second box.
    if (dialogs().messageDlg("Anno di elaborazione " + year + " non ancora generato. Lo creo?",
                             MsgType::Confirmation,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        return QStringLiteral("declined");
    dialogs().showMessage(QStringLiteral("Creato"));
    return QStringLiteral("created");
}

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void captionsAndButtons()
    {
        // Each message type has a fixed Italian caption, except Custom, which takes the
        // application name.
        QCOMPARE(Dialogs::captionFor(MsgType::Warning), QString("Attenzione"));
        QCOMPARE(Dialogs::captionFor(MsgType::Error), QString("Errore"));
        QCOMPARE(Dialogs::captionFor(MsgType::Information), QString("Informazione"));
        QCOMPARE(Dialogs::captionFor(MsgType::Confirmation), QString("Conferma"));
        QCOMPARE(Dialogs::captionFor(MsgType::Custom), QCoreApplication::applicationName());
        // The & mnemonic marker is part of the Yes and No texts but not of OK and Annulla.
        QCOMPARE(Dialogs::buttonText(DialogButton::Yes), QString("&Si"));
        QCOMPARE(Dialogs::buttonText(DialogButton::No), QString("&No"));
        QCOMPARE(Dialogs::buttonText(DialogButton::OK), QString("OK"));
        QCOMPARE(Dialogs::buttonText(DialogButton::Cancel), QString("Annulla"));
    }

    void answersInOrderAndRecordsEveryBox()
    {
        ScriptedDialogs d;
        // Expectations are chained and consumed in order: the first answers Yes, which makes
        // createYear show Creato, and the third answers No for 2019.
        d.expectMessage(Contains("Lo creo?"), MsgType::Confirmation, DialogResult::Yes)
            .expectShowMessage(Equals("Creato"))
            .expectMessage(Contains("2019"), DialogResult::No);
        QCOMPARE(createYear("2018"), QString("created"));
        QCOMPARE(createYear("2019"), QString("declined"));
        VERIFY_DIALOGS(d);
        QCOMPARE(d.texts(),
                 (QStringList{"Anno di elaborazione 2018 non ancora generato. Lo creo?", "Creato",
                              "Anno di elaborazione 2019 non ancora generato. Lo creo?"}));
        // A record keeps the caption chosen for its type, Conferma for a confirmation, while the
        // plain message gets the application name.
        const DialogRecord& first = d.shown().first();
        QCOMPARE(first.kind, DialogKind::Message);
        QCOMPARE(first.caption, QString("Conferma"));
        QCOMPARE(first.type, MsgType::Confirmation);
        QCOMPARE(first.buttons, DialogButton::Yes | DialogButton::No);
        QCOMPARE(d.shown().at(1).kind, DialogKind::PlainMessage);
        QCOMPARE(d.shown().at(1).caption, QCoreApplication::applicationName());
    }

    void inputBoxesAndPickers()
    {
        ScriptedDialogs d;
        d.expectInput(Equals("Manutenzione"), "tulipano")
            .expectInputCancel(Equals("Nuovo Gruppo"))
            .expectFileOpen("/dati/paghe.txt")
            .expectFolderBrowseCancel(Contains("Corval"));

        QString password;
        // The last argument asks for masked input, and the record below keeps that flag.
        QVERIFY(dialogs().inputQuery("Manutenzione", "Password:", password, true));
        QCOMPARE(password, QString("tulipano"));

        QString name = "COPIA DI STIPENDI";
        QVERIFY(!dialogs().inputQuery("Nuovo Gruppo", "Nome del Gruppo", name));
        QCOMPARE(name, QString("COPIA DI STIPENDI")); // untouched on cancel

        QString file;
        QVERIFY(dialogs().fileOpen("Apri", QString(), "/", file));
        QCOMPARE(file, QString("/dati/paghe.txt"));

        QString folder = "//";
        QVERIFY(!dialogs().folderBrowse("Ricerca Server Corval", folder));
        QCOMPARE(folder, QString("//"));
        VERIFY_DIALOGS(d);

        // Records keep the prompt in text and the starting value in value: the initial name for
        // the input box and the starting directory / for the file dialog.
        QCOMPARE(d.shown().at(0).text, QString("Password:"));
        QVERIFY(d.shown().at(0).masked);
        QCOMPARE(d.shown().at(1).value, QString("COPIA DI STIPENDI"));
        QVERIFY(!d.shown().at(1).masked);
        QCOMPARE(d.shown().at(2).value, QString("/"));
        QCOMPARE(d.shown().at(3).caption, QString("Ricerca Server Corval"));
    }

    void unexpectedBoxesFail_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("nothing expected") << 0;
        QTest::newRow("other text") << 1;
        QTest::newRow("other type") << 2;
        QTest::newRow("other kind") << 3;
        QTest::newRow("answer is not a button of the box") << 4;
    }
    void unexpectedBoxesFail()
    {
        QFETCH(int, scenario);
        ScriptedDialogs d;
        // Scenario 0 expects nothing, 1 differs in text, 2 in type (Error against Confirmation), 3
        // in kind (a plain message against a message box), and 4 answers Cancel, which is not one
        // of Yes and No.
        switch (scenario) {
        case 1:
            d.expectMessage(Equals("Elimino il record?"), DialogResult::OK);
            break;
        case 2:
            d.expectMessage(Anything(), MsgType::Error, DialogResult::OK);
            break;
        case 3:
            d.expectShowMessage(Anything());
            break;
        case 4:
            d.expectMessage(Anything(), DialogResult::Cancel);
            break;
        default:
            break;
        }
        // The code under test stops at the box instead of waiting for an answer.
        QVERIFY_THROWS_EXCEPTION(ScriptedDialogFailure, createYear("2020"));
        // The failure is recorded once, its description quotes the box text, and the box still
        // counts as shown.
        QVERIFY(!d.clean());
        QCOMPARE(d.failures().size(), 1);
        QVERIFY2(d.problems().contains("Lo creo?"), qPrintable(d.problems()));
        QCOMPARE(d.shown().size(), 1);
        // Every later box fails too: a failure cannot be hidden by the code going on.
        QVERIFY_THROWS_EXCEPTION(ScriptedDialogFailure, dialogs().showMessage("dopo"));
        QCOMPARE(d.failures().size(), 2);
    }

    void unmetExpectationsAreReported()
    {
        ScriptedDialogs d;
        d.expectMessage(Contains("Lo creo?"), DialogResult::Yes).expectShowMessage(Equals("Fatto"));
        QCOMPARE(dialogs().messageDlg("Lo creo?", MsgType::Confirmation,
                                      DialogButton::Yes | DialogButton::No),
                 DialogResult::Yes);
        // One unused expectation makes the object unclean and is reported by its text; reset
        // clears it.
        QVERIFY(!d.clean());
        QCOMPARE(d.pending(), 1);
        QVERIFY2(d.problems().contains("Fatto"), qPrintable(d.problems()));
        d.reset();
        QVERIFY(d.clean());
    }

    void installsAndRestores()
    {
        {
            ScriptedDialogs outer;
            outer.expectShowMessage(Equals("esterno"));
            {
                ScriptedDialogs inner;
                inner.expectShowMessage(Equals("interno"));
                // The innermost live ScriptedDialogs receives the boxes; once it is destroyed the
                // outer one takes them again.
                dialogs().showMessage("interno");
                VERIFY_DIALOGS(inner);
            }
            dialogs().showMessage("esterno");
            VERIFY_DIALOGS(outer);
        }
        // With nothing installed a box raises instead of blocking.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, dialogs().showMessage("nessuno"));
    }
};

QTEST_GUILESS_MAIN(TestDialogs)
#include "tst_dialogs.moc"
