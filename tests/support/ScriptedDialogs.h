#pragma once
// The dialog service of the tests: answers every box from a queue of expected interactions, in
// order, records every box shown, and never blocks.
//
//     ScriptedDialogs d;                       // installed until it goes out of scope
//     d.expectMessage(Contains("Lo creo?"), MsgType::Confirmation, DialogResult::Yes)
//      .expectInput(Equals("Manutenzione"), "tulipano");
//     ... run the code ...
//     VERIFY_DIALOGS(d);                      // every expectation met, no unexpected box
//     QCOMPARE(d.texts(), QStringList{...});
//
// A box that is not the next expected one (another kind, a text that does not match, a type
// that differs, an answer that is not one of the box's buttons) is recorded as a failure and
// raises ScriptedDialogFailure, so the code under test stops at once instead of waiting for a
// user. After a failure every further box fails the same way. ScriptedDialogFailure is not one of
// the system's error classes, so handlers that catch those do not mistake it for theirs; one that
// catches every std::exception and shows a box fails again on that box.
//
// Expectations on input boxes and pickers match their caption; on message boxes, their text.
// A ScriptedDialogs destroyed with failures nobody looked at (through clean() or failures())
// ends the process with the failures, so no test passes over an unexpected box.

#include "db/Dialogs.h"

#include <QList>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

// A condition on a text: equal to, containing, or anything.
class TextMatch
{
public:
    static TextMatch equals(QString text) { return TextMatch(Mode::Equals, std::move(text)); }
    static TextMatch contains(QString text) { return TextMatch(Mode::Contains, std::move(text)); }
    static TextMatch anything() { return TextMatch(Mode::Anything, QString()); }

    bool matches(const QString& text) const;
    QString describe() const;

private:
    enum class Mode { Equals, Contains, Anything };
    TextMatch(Mode m, QString t) : m_mode(m), m_text(std::move(t)) {}
    Mode m_mode;
    QString m_text;
};

inline TextMatch Equals(const QString& text)
{
    return TextMatch::equals(text);
}
inline TextMatch Contains(const QString& text)
{
    return TextMatch::contains(text);
}
inline TextMatch Anything()
{
    return TextMatch::anything();
}

enum class DialogKind { Message, PlainMessage, Input, FileOpen, FolderBrowse };

// One box as it was shown.
struct DialogRecord {
    DialogKind kind = DialogKind::Message;
    QString caption;
    QString text;                   // the message, or the input box's prompt
    MsgType type = MsgType::Custom; // message boxes
    DialogButtons buttons;          // message boxes (OK for a plain message)
    QString value;                  // input box: the pre-filled text; pickers: the initial path
    QString filter;                 // file-open picker
    bool masked = false;            // input box
    DialogTable table;              // message box with a table (messageTable)
};

// One progress window as it was opened, and how far the work went.
struct ProgressRecord {
    QString caption;
    qint64 total = 0;
    qint64 lastStep = 0; // the last line announced (0: none)
    qint64 cancelAt = 0; // the line at which "Annulla" was pressed (0: never)
    bool closed = false;
};

// Raised by ScriptedDialogs on a box it did not expect.
class ScriptedDialogFailure : public std::exception
{
public:
    explicit ScriptedDialogFailure(QString message)
        : m_message(std::move(message)), m_what(m_message.toUtf8())
    {
    }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

class ScriptedDialogs : public Dialogs
{
public:
    // Installs itself as the dialog service; the destructor puts back the one it replaced.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // A messageDlg whose text matches, answered with `answer` (one of the box's buttons).
    ScriptedDialogs& expectMessage(TextMatch text, DialogResult answer);
    // The same, and the box must be of `type`.
    ScriptedDialogs& expectMessage(TextMatch text, MsgType type, DialogResult answer);
    // A showMessage whose text matches.
    ScriptedDialogs& expectShowMessage(TextMatch text);
    // An input box whose caption matches, answered OK with `answer`, or cancelled.
    ScriptedDialogs& expectInput(TextMatch caption, QString answer);
    ScriptedDialogs& expectInputCancel(TextMatch caption);
    // A file-open picker answered with `chosen`, or cancelled.
    ScriptedDialogs& expectFileOpen(QString chosen, TextMatch caption = Anything());
    ScriptedDialogs& expectFileOpenCancel(TextMatch caption = Anything());
    // A folder picker answered with `chosen`, or cancelled.
    ScriptedDialogs& expectFolderBrowse(QString chosen, TextMatch caption = Anything());
    ScriptedDialogs& expectFolderBrowseCancel(TextMatch caption = Anything());

    // "Annulla" pressed in the next progress window that is opened, when the work announces line
    // `step` (counted from 1).
    ScriptedDialogs& cancelProgressAt(qint64 step);

    // Every box shown, in order, expected or not. A message with a table is a message box
    // (matched by expectMessage) whose record holds the table.
    const QList<DialogRecord>& shown() const { return m_shown; }
    // The text of every box shown (the prompt for input boxes, the caption for pickers).
    QStringList texts() const;
    // Expectations not yet met.
    int pending() const { return int(m_queue.size()); }
    // What went wrong: unexpected boxes and wrong answers.
    const QStringList& failures() const;
    // True when nothing failed and every expectation was met.
    bool clean() const;
    // The failures and the expectations still pending, for a test's failure message.
    QString problems() const;
    // Forgets the queue, the records and the failures.
    void reset();

    DialogResult messageDlg(const QString& text, MsgType type, DialogButtons buttons) override;
    void showMessage(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value,
                    bool masked = false) override;
    bool fileOpen(const QString& caption, const QString& filter, const QString& initialPath,
                  QString& chosen) override;
    bool folderBrowse(const QString& caption, QString& folder) override;
    DialogResult messageTable(const QString& text, const DialogTable& table, MsgType type,
                              DialogButtons buttons) override;
    std::unique_ptr<Progress> progress(const QString& caption, qint64 total) override;

    // Every progress window opened, in order.
    QList<ProgressRecord> progresses() const;

private:
    struct Expectation {
        DialogKind kind;
        TextMatch match;
        std::optional<MsgType> type;
        DialogResult answer = DialogResult::None;
        bool ok = false;
        QString value;
    };
    ScriptedDialogs& push(Expectation e);
    // Records the box and returns the expectation it meets; raises on a mismatch.
    Expectation take(const DialogRecord& record, const QString& matched);
    [[noreturn]] void fail(const QString& why);
    static QString describe(const DialogRecord& r);
    static QString describe(const Expectation& e);

    Dialogs* m_previous = nullptr;
    QList<Expectation> m_queue;
    QList<DialogRecord> m_shown;
    QList<std::shared_ptr<ProgressRecord>> m_progresses;
    QList<qint64> m_cancels;
    QStringList m_failures;
    mutable bool m_failuresSeen = true;
};

// In a QtTest function: every expectation met and no unexpected box.
#define VERIFY_DIALOGS(d) QVERIFY2((d).clean(), qPrintable((d).problems()))
