/*
 * Implements the program's dialog service on Qt widgets: message boxes, a plain message, a text
 * prompt, file and folder pickers, a table message box and a progress window. Each box gets the
 * application's active window from parentWindow() as its parent, so it is modal over whatever
 * window is in front. Message buttons are mapped from the program's DialogButton values to Qt
 * roles and back, while MessageButtons decides their order, the default, the escape button and the
 * result returned. The pickers return false on cancel and write the caller's out-parameter only
 * when a choice was made.
 */
#include "ui/QtDialogs.h"

#include "ui/MessageButtons.h"
#include "ui/ProgressWindow.h"
#include "ui/ScegliServer.h"
#include "ui/TableMessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace
{

// Custom, and any value outside the listed cases, falls through to no icon.
QMessageBox::Icon iconFor(MsgType type)
{
    switch (type) {
    case MsgType::Warning:
        return QMessageBox::Warning;
    case MsgType::Error:
        return QMessageBox::Critical;
    case MsgType::Information:
        return QMessageBox::Information;
    case MsgType::Confirmation:
        return QMessageBox::Question;
    case MsgType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The role tells QMessageBox how to place and treat each button; a value outside the four gets
// InvalidRole.
QMessageBox::ButtonRole roleFor(DialogButton b)
{
    switch (b) {
    case DialogButton::Yes:
        return QMessageBox::YesRole;
    case DialogButton::No:
        return QMessageBox::NoRole;
    case DialogButton::OK:
        return QMessageBox::AcceptRole;
    case DialogButton::Cancel:
        return QMessageBox::RejectRole;
    }
    return QMessageBox::InvalidRole;
}

// activeWindow() is null when no window of the application is active, and the boxes are then
// top-level.
QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

} // namespace

DialogResult QtDialogs::messageDlg(const QString& text, MsgType type, DialogButtons buttons)
{
    // Created with no buttons, so only the requested ones are added, in MessageButtons' order and
    // with the program's own texts.
    QMessageBox box(iconFor(type), captionFor(type), text, QMessageBox::NoButton, parentWindow());
    // Pairs each Qt button with the DialogButton it stands for, because clickedButton() gives back
    // only the Qt pointer.
    QList<QPair<QAbstractButton*, DialogButton>> made;
    for (DialogButton b : MessageButtons::ordered(buttons))
        made.append({box.addButton(buttonText(b), roleFor(b)), b});
    // Null when `b` was not among the buttons added.
    auto find = [&](DialogButton b) -> QPushButton* {
        for (const auto& m : made)
            if (m.second == b)
                return qobject_cast<QPushButton*>(m.first);
        return nullptr;
    };
    box.setDefaultButton(find(MessageButtons::defaultButton(buttons)));
    // The escape button is set only when MessageButtons names one.
    if (const auto esc = MessageButtons::escapeButton(buttons))
        box.setEscapeButton(find(*esc));
    box.exec();
    // When no added button was clicked, the loop finds nothing and None is returned.
    for (const auto& m : made)
        if (box.clickedButton() == m.first)
            return MessageButtons::resultFor(m.second);
    return DialogResult::None;
}

void QtDialogs::showMessage(const QString& text)
{
    // Titled with the application title rather than a type caption, with one OK button that Esc
    // also presses.
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::NoButton,
                    parentWindow());
    QAbstractButton* ok = box.addButton(buttonText(DialogButton::OK), QMessageBox::AcceptRole);
    box.setEscapeButton(ok);
    box.exec();
}

// `value` is both input and output: its text is shown first and is overwritten only when the user
// accepts; `masked` uses Qt's password echo.
bool QtDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value,
                           bool masked)
{
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setTextValue(value);
    dlg.setOkButtonText(buttonText(DialogButton::OK));
    dlg.setCancelButtonText(buttonText(DialogButton::Cancel));
    // Cancel or closing the box returns false and leaves `value` unchanged.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

bool QtDialogs::fileOpen(const QString& caption, const QString& filter, const QString& initialPath,
                         QString& chosen)
{
    // An empty result means the picker was cancelled, so `chosen` keeps its old text.
    const QString file = QFileDialog::getOpenFileName(parentWindow(), caption, initialPath, filter);
    if (file.isEmpty())
        return false;
    chosen = file;
    return true;
}

bool QtDialogs::folderBrowse(const QString& caption, QString& folder)
{
    // The literal is two backslashes; only that exact value opens the host chooser, and any other
    // value is the starting folder of Qt's directory picker.
    if (folder == QStringLiteral("\\\\")) {
        // The network root: the computers of the network, or a host name typed.
        ScegliServer dialog(caption, parentWindow());
        // The wait cursor covers the host search, which can block for up to its timeout (3000 ms
        // by default) before the dialog appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dialog.setHosts(ScegliServer::hostInRete());
        QApplication::restoreOverrideCursor();
        // An accepted dialog with a blank choice counts as cancelled, and `folder` keeps its
        // value.
        if (dialog.exec() != QDialog::Accepted || dialog.scelta().isEmpty())
            return false;
        folder = dialog.scelta();
        return true;
    }
    // ShowDirsOnly hides files; an empty result means cancelled.
    const QString dir = QFileDialog::getExistingDirectory(parentWindow(), caption, folder,
                                                          QFileDialog::ShowDirsOnly);
    if (dir.isEmpty())
        return false;
    folder = dir;
    return true;
}

DialogResult QtDialogs::messageTable(const QString& text, const DialogTable& table, MsgType type,
                                     DialogButtons buttons)
{
    // ask() runs the box modally and returns None when it was closed without a message button.
    TableMessageBox box(text, table, type, buttons, parentWindow());
    return box.ask();
}

namespace
{
// Adapts a ProgressWindow to the Progress interface; the window is a member, so it lives exactly
// as long as the object the caller's unique_ptr holds.
class WindowProgress final : public Progress
{
public:
    WindowProgress(const QString& caption, qint64 total) : m_window(caption, total, parentWindow())
    {
    }
    // Forwards each line number; false once "Annulla" was pressed.
    bool step(qint64 n) override { return m_window.step(n); }

private:
    ProgressWindow m_window;
};
} // namespace

// The window is parented to the window that is active when the work starts.
std::unique_ptr<Progress> QtDialogs::progress(const QString& caption, qint64 total)
{
    return std::make_unique<WindowProgress>(caption, total);
}
