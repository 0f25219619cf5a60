#pragma once
// The dialog service of the program: Qt's message box, input box and file and folder pickers
// with the Italian captions and button texts. Installed by the program at start
// (setDialogs()); every box is modal over the active window.

#include "db/Dialogs.h"

class QtDialogs : public Dialogs
{
public:
    DialogResult messageDlg(const QString& text, MsgType type, DialogButtons buttons) override;
    void showMessage(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value,
                    bool masked = false) override;
    bool fileOpen(const QString& caption, const QString& filter, const QString& initialPath,
                  QString& chosen) override;
    bool folderBrowse(const QString& caption, QString& folder) override;
    // A TableMessageBox.
    DialogResult messageTable(const QString& text, const DialogTable& table, MsgType type,
                              DialogButtons buttons) override;
    // A ProgressWindow over the active window.
    std::unique_ptr<Progress> progress(const QString& caption, qint64 total) override;
};
