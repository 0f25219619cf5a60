/*
 * Implements the test dialog service: the expect* methods append Expectation entries to a queue,
 * and each Dialogs override builds a DialogRecord of the box and hands it to take(). take()
 * records the box, checks it against the head of the queue, and returns that expectation or throws
 * through fail(). fail() also marks the failures as unseen, so the destructor ends the process
 * unless failures(), clean() or problems() was called afterwards. Progress windows stay outside
 * that queue: cancelProgressAt() queues cancel lines, progress() hands them out one per window,
 * and each window writes into a shared ProgressRecord that progresses() copies.
 */
#include "ScriptedDialogs.h"

#include <QtGlobal>

namespace
{

// Phrase for a box kind in failure messages, e.g. "file-open picker"; a value outside the enum
// gives an empty string.
QString kindName(DialogKind k)
{
    switch (k) {
    case DialogKind::Message:
        return QStringLiteral("message box");
    case DialogKind::PlainMessage:
        return QStringLiteral("plain message");
    case DialogKind::Input:
        return QStringLiteral("input box");
    case DialogKind::FileOpen:
        return QStringLiteral("file-open picker");
    case DialogKind::FolderBrowse:
        return QStringLiteral("folder picker");
    }
    return QString();
}

// Type name appended as " of type X" by both describe() overloads.
QString typeName(MsgType t)
{
    switch (t) {
    case MsgType::Warning:
        return QStringLiteral("Warning");
    case MsgType::Error:
        return QStringLiteral("Error");
    case MsgType::Information:
        return QStringLiteral("Information");
    case MsgType::Confirmation:
        return QStringLiteral("Confirmation");
    case MsgType::Custom:
        return QStringLiteral("Custom");
    }
    return QString();
}

// Answer name used in " answered X" and in the not-a-button failure.
QString resultName(DialogResult r)
{
    switch (r) {
    case DialogResult::None:
        return QStringLiteral("None");
    case DialogResult::Yes:
        return QStringLiteral("Yes");
    case DialogResult::No:
        return QStringLiteral("No");
    case DialogResult::OK:
        return QStringLiteral("OK");
    case DialogResult::Cancel:
        return QStringLiteral("Cancel");
    }
    return QString();
}

// The button that gives `r`; false for None.
bool offered(DialogResult r, DialogButtons buttons)
{
    // Each real answer maps to the button flag of the same name, so an expected Cancel fails on a
    // Yes/No box.
    switch (r) {
    case DialogResult::Yes:
        return buttons.testFlag(DialogButton::Yes);
    case DialogResult::No:
        return buttons.testFlag(DialogButton::No);
    case DialogResult::OK:
        return buttons.testFlag(DialogButton::OK);
    case DialogResult::Cancel:
        return buttons.testFlag(DialogButton::Cancel);
    case DialogResult::None:
        return false;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- TextMatch

bool TextMatch::matches(const QString& text) const
{
    // Equals is an exact, case-sensitive comparison; Contains is a substring test; Anything
    // accepts every text.
    switch (m_mode) {
    case Mode::Equals:
        return text == m_text;
    case Mode::Contains:
        return text.contains(m_text);
    case Mode::Anything:
        return true;
    }
    return false;
}

QString TextMatch::describe() const
{
    switch (m_mode) {
    case Mode::Equals:
        return QStringLiteral("equal to \"%1\"").arg(m_text);
    case Mode::Contains:
        return QStringLiteral("containing \"%1\"").arg(m_text);
    case Mode::Anything:
        return QStringLiteral("with any text");
    }
    return QString();
}

// ---------------------------------------------------------------- ScriptedDialogs

ScriptedDialogs::ScriptedDialogs()
{
    // Keeps the service being replaced so the destructor can put it back; scripted services can
    // therefore nest.
    m_previous = setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // The previous service is restored before the check, so the process ends with the real service
    // back in place.
    setDialogs(m_previous);
    // Only failures raised since the last failures(), clean(), problems() or reset() trigger this;
    // expectations left pending alone do not.
    if (!m_failuresSeen)
        qFatal("ScriptedDialogs: failures nobody checked:\n%s",
               qPrintable(m_failures.join(QLatin1Char('\n'))));
}

ScriptedDialogs& ScriptedDialogs::push(Expectation e)
{
    // Expectations are met strictly in the order they are pushed; returning *this lets expect*
    // calls chain.
    m_queue.append(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessage(TextMatch text, DialogResult answer)
{
    // No type is stored, so take() accepts a message box of any type here; the answer is still
    // checked against the box's buttons.
    return push({DialogKind::Message, std::move(text), std::nullopt, answer, false, {}});
}

ScriptedDialogs& ScriptedDialogs::expectMessage(TextMatch text, MsgType type, DialogResult answer)
{
    return push({DialogKind::Message, std::move(text), type, answer, false, {}});
}

ScriptedDialogs& ScriptedDialogs::expectShowMessage(TextMatch text)
{
    // ok is true and the answer is OK, matching the single OK button that showMessage records.
    return push(
        {DialogKind::PlainMessage, std::move(text), std::nullopt, DialogResult::OK, true, {}});
}

ScriptedDialogs& ScriptedDialogs::expectInput(TextMatch caption, QString answer)
{
    // ok true makes inputQuery() write `answer` into the caller's value and return true.
    return push({DialogKind::Input, std::move(caption), std::nullopt, DialogResult::OK, true,
                 std::move(answer)});
}

ScriptedDialogs& ScriptedDialogs::expectInputCancel(TextMatch caption)
{
    // ok false leaves the caller's value untouched and makes inputQuery() return false.
    return push(
        {DialogKind::Input, std::move(caption), std::nullopt, DialogResult::Cancel, false, {}});
}

ScriptedDialogs& ScriptedDialogs::expectFileOpen(QString chosen, TextMatch caption)
{
    return push({DialogKind::FileOpen, std::move(caption), std::nullopt, DialogResult::OK, true,
                 std::move(chosen)});
}

ScriptedDialogs& ScriptedDialogs::expectFileOpenCancel(TextMatch caption)
{
    return push(
        {DialogKind::FileOpen, std::move(caption), std::nullopt, DialogResult::Cancel, false, {}});
}

ScriptedDialogs& ScriptedDialogs::expectFolderBrowse(QString chosen, TextMatch caption)
{
    return push({DialogKind::FolderBrowse, std::move(caption), std::nullopt, DialogResult::OK, true,
                 std::move(chosen)});
}

ScriptedDialogs& ScriptedDialogs::expectFolderBrowseCancel(TextMatch caption)
{
    return push({DialogKind::FolderBrowse,
                 std::move(caption),
                 std::nullopt,
                 DialogResult::Cancel,
                 false,
                 {}});
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    // Pickers record no text, only a caption, so their caption stands in; a picker with caption
    // "Apri" contributes "Apri".
    for (const DialogRecord& r : m_shown)
        out << (r.kind == DialogKind::FileOpen || r.kind == DialogKind::FolderBrowse ? r.caption
                                                                                     : r.text);
    return out;
}

const QStringList& ScriptedDialogs::failures() const
{
    // Reading the failures counts as looking at them, so the destructor no longer ends the
    // process.
    m_failuresSeen = true;
    return m_failures;
}

bool ScriptedDialogs::clean() const
{
    m_failuresSeen = true;
    // Pending expectations count as unclean here, though they never make the destructor end the
    // process.
    return m_failures.isEmpty() && m_queue.isEmpty();
}

QString ScriptedDialogs::problems() const
{
    m_failuresSeen = true;
    QStringList out = m_failures;
    for (const Expectation& e : m_queue)
        out << QStringLiteral("never shown: ") + describe(e);
    return out.join(QLatin1Char('\n'));
}

void ScriptedDialogs::reset()
{
    m_progresses.clear();
    m_cancels.clear();
    m_queue.clear();
    m_shown.clear();
    m_failures.clear();
    // With no failures left, nothing remains to be seen.
    m_failuresSeen = true;
}

void ScriptedDialogs::fail(const QString& why)
{
    m_failures << why;
    // A new failure is unseen again even if earlier ones were read.
    m_failuresSeen = false;
    // The exception unwinds through the code under test, so the box never returns a value to it.
    throw ScriptedDialogFailure(why);
}

QString ScriptedDialogs::describe(const DialogRecord& r)
{
    // E.g. a Warning with text "Errore" and caption "Attenzione" reads: message box "Errore" of
    // type Warning captioned "Attenzione".
    QString s = QStringLiteral("%1 \"%2\"").arg(kindName(r.kind), r.text);
    if (r.kind == DialogKind::Message)
        s += QStringLiteral(" of type %1").arg(typeName(r.type));
    if (!r.caption.isEmpty())
        s += QStringLiteral(" captioned \"%1\"").arg(r.caption);
    return s;
}

QString ScriptedDialogs::describe(const Expectation& e)
{
    // E.g. a message box containing "Lo creo?" of type Confirmation answered Yes.
    QString s = QStringLiteral("a %1 %2").arg(kindName(e.kind), e.match.describe());
    if (e.type)
        s += QStringLiteral(" of type %1").arg(typeName(*e.type));
    // Only message expectations name their answer; input and picker answers are given through ok
    // and value.
    if (e.kind == DialogKind::Message)
        s += QStringLiteral(" answered %1").arg(resultName(e.answer));
    return s;
}

ScriptedDialogs::Expectation ScriptedDialogs::take(const DialogRecord& record,
                                                   const QString& matched)
{
    // Recorded before any check, so shown() includes the box that failed.
    m_shown.append(record);
    // Checked first, so once a failure has happened every later box fails too, even one that
    // matches the queue.
    if (!m_failures.isEmpty())
        fail(QStringLiteral("box after an earlier failure: ") + describe(record));
    if (m_queue.isEmpty())
        fail(QStringLiteral("unexpected ") + describe(record));
    const Expectation& next = m_queue.first();
    // `matched` is the text for message boxes and the caption for input boxes and pickers, as
    // passed by each override.
    if (next.kind != record.kind || !next.match.matches(matched) ||
        (next.type && *next.type != record.type))
        fail(QStringLiteral("expected %1, shown %2").arg(describe(next), describe(record)));
    // Only message boxes are checked against their buttons; a plain message always expects OK and
    // has only OK.
    if (record.kind == DialogKind::Message && !offered(next.answer, record.buttons))
        fail(QStringLiteral("the answer %1 is not a button of %2")
                 .arg(resultName(next.answer), describe(record)));
    // Returns a copy and removes it from the queue; `next` is not used after this.
    return m_queue.takeFirst();
}

DialogResult ScriptedDialogs::messageDlg(const QString& text, MsgType type, DialogButtons buttons)
{
    DialogRecord r;
    r.kind = DialogKind::Message;
    // The caption comes from the message type and is only recorded; matching uses the text.
    r.caption = captionFor(type);
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    return take(r, text).answer;
}

void ScriptedDialogs::showMessage(const QString& text)
{
    DialogRecord r;
    r.kind = DialogKind::PlainMessage;
    r.caption = applicationTitle();
    r.text = text;
    r.buttons = DialogButton::OK;
    take(r, text);
}

bool ScriptedDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value,
                                 bool masked)
{
    DialogRecord r;
    r.kind = DialogKind::Input;
    r.caption = caption;
    r.text = prompt;
    // Keeps the pre-filled value before it may be overwritten below.
    r.value = value;
    r.masked = masked;
    const Expectation e = take(r, caption);
    // On cancel the caller's value stays as it was.
    if (e.ok)
        value = e.value;
    return e.ok;
}

bool ScriptedDialogs::fileOpen(const QString& caption, const QString& filter,
                               const QString& initialPath, QString& chosen)
{
    DialogRecord r;
    r.kind = DialogKind::FileOpen;
    r.caption = caption;
    r.value = initialPath;
    r.filter = filter;
    const Expectation e = take(r, caption);
    if (e.ok)
        chosen = e.value;
    return e.ok;
}

bool ScriptedDialogs::folderBrowse(const QString& caption, QString& folder)
{
    DialogRecord r;
    r.kind = DialogKind::FolderBrowse;
    r.caption = caption;
    r.value = folder;
    const Expectation e = take(r, caption);
    if (e.ok)
        folder = e.value;
    return e.ok;
}

DialogResult ScriptedDialogs::messageTable(const QString& text, const DialogTable& table,
                                           MsgType type, DialogButtons buttons)
{
    DialogRecord r;
    r.kind = DialogKind::Message;
    // Recorded as an ordinary message box, so expectMessage matches it; only the stored table sets
    // it apart.
    r.caption = captionFor(type);
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    r.table = table;
    return take(r, text).answer;
}

ScriptedDialogs& ScriptedDialogs::cancelProgressAt(qint64 step)
{
    // Each queued line serves one progress window, in the order windows are opened.
    m_cancels.append(step);
    return *this;
}

namespace
{
// A progress window of the tests: records how far the work went and presses "Annulla" at the
// line it was told.
class ScriptedProgress final : public Progress
{
public:
    // The record is shared with m_progresses, so what the window writes stays readable after the
    // code under test destroys it.
    explicit ScriptedProgress(std::shared_ptr<ProgressRecord> record) : m_record(std::move(record))
    {
    }
    // Lets a test check that the code under test destroyed the window.
    ~ScriptedProgress() override { m_record->closed = true; }
    bool step(qint64 n) override
    {
        m_record->lastStep = n;
        // Returning false reports the cancel. With cancelAt 3, steps 1 and 2 return true and step
        // 3 returns false; with cancelAt 0 every step returns true.
        return m_record->cancelAt == 0 || n < m_record->cancelAt;
    }

private:
    std::shared_ptr<ProgressRecord> m_record;
};
} // namespace

std::unique_ptr<Progress> ScriptedDialogs::progress(const QString& caption, qint64 total)
{
    auto r = std::make_shared<ProgressRecord>();
    r->caption = caption;
    r->total = total;
    // A window opened with no queued line keeps cancelAt 0 and is never cancelled.
    if (!m_cancels.isEmpty())
        r->cancelAt = m_cancels.takeFirst();
    m_progresses.append(r);
    return std::make_unique<ScriptedProgress>(r);
}

QList<ProgressRecord> ScriptedDialogs::progresses() const
{
    QList<ProgressRecord> out;
    for (const auto& r : m_progresses)
        out << *r;
    return out;
}
