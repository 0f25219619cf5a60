#pragma once
// The one service every message box, confirmation, input box and file or folder picker goes
// through. The core calls it when a flow asks the user something midway; the GUI installs the Qt
// implementation (ui/QtDialogs) at start and tests install ScriptedDialogs.
//
// Captions by message type: "Attenzione" (warning), "Errore" (error), "Informazione"
// (information), "Conferma" (confirmation); a custom box and showMessage() carry the
// application's title. Button texts: "&Si", "&No", "OK", "Annulla".
//
// Ownership: setDialogs() does not take ownership; the installer keeps the object alive while it
// is installed. With nothing installed, every call raises std::logic_error: a box nobody can
// answer must never block.

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

enum class DialogButton { Yes = 0x1, No = 0x2, OK = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

// None: the box was closed without choosing a button.
enum class DialogResult { None, Yes, No, OK, Cancel };

// A table shown under a message (and printable from it): its heading, the column titles, the
// rows (as many texts as columns) and a closing row such as a total (empty when none). The
// columns listed in `rightAligned` (counted from 0) hold numbers or amounts.
struct DialogTable {
    QString title;
    QStringList columns;
    QList<int> rightAligned;
    QList<QStringList> rows;
    QStringList total;

    bool operator==(const DialogTable&) const = default;
};

// The progress of a long piece of work done line by line: a modal window with "Riga N di M",
// the elapsed time and an "Annulla" button, which appears only when the work lasts more than
// half a second. The window closes when the object is destroyed.
class Progress
{
public:
    virtual ~Progress() = default;
    // Line `n` (from 1) is starting. False once the user has pressed "Annulla": the work must
    // stop and undo what it did.
    virtual bool step(qint64 n) = 0;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message box of a type with its icon and caption; the buttons are shown in the order
    // Yes, No, OK, Cancel. Returns the button chosen.
    virtual DialogResult messageDlg(const QString& text, MsgType type, DialogButtons buttons) = 0;
    // A plain message box: no icon, an OK button, the application's title as caption.
    virtual void showMessage(const QString& text) = 0;
    // A one-line input box with OK and Annulla, `value` pre-filled; on OK `value` takes the text
    // entered and the result is true. `masked` hides the characters typed (passwords).
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value,
                            bool masked = false) = 0;
    // The file-open picker: an existing file; `filter` in Qt's form ("Testo (*.txt)"), empty for
    // every file. On OK `chosen` takes the full path. Never changes the current directory.
    virtual bool fileOpen(const QString& caption, const QString& filter, const QString& initialPath,
                          QString& chosen) = 0;
    // The folder picker, starting at `folder`; on OK `folder` takes the chosen folder. Started at
    // the network root (two backslashes) it browses for a computer: `folder` then takes the
    // computer's name as chosen or typed, or the network folder picked.
    virtual bool folderBrowse(const QString& caption, QString& folder) = 0;

    // A message box (as messageDlg: type, buttons, default button) with a table under its text
    // that can be printed or saved as PDF. Without a table of its own, a service shows the text
    // alone.
    virtual DialogResult messageTable(const QString& text, const DialogTable& table, MsgType type,
                                      DialogButtons buttons)
    {
        Q_UNUSED(table);
        return messageDlg(text, type, buttons);
    }
    // The progress window of `total` lines of work captioned `caption`. Without a window of its
    // own, a service shows nothing and never cancels.
    virtual std::unique_ptr<Progress> progress(const QString& caption, qint64 total);

    // "Riga N di M".
    static QString progressText(qint64 n, qint64 total);

    // "Attenzione", "Errore", "Informazione", "Conferma"; the application's title for Custom.
    static QString captionFor(MsgType type);
    // "&Si", "&No", "OK", "Annulla".
    static QString buttonText(DialogButton button);
    // The caption of custom and plain boxes: the application's name.
    static QString applicationTitle();
};

// The installed service (raises std::logic_error on use when none is installed).
Dialogs& dialogs();
// Installs `d` (nullptr uninstalls) and returns the one installed before.
Dialogs* setDialogs(Dialogs* d);
