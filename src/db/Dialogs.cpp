/*
 * Supplies the process-wide dialog service and the shared texts of boxes. dialogs() returns
 * whatever setDialogs() installed, or else a fallback whose every box raises std::logic_error
 * carrying the box's text or caption. The static helpers give the Italian captions, button texts
 * and progress line that implementations show. The default progress() returns a window that never
 * shows and never cancels.
 */
#include "db/Dialogs.h"

#include <QCoreApplication>
#include <stdexcept>

namespace
{

// Stands in while nothing is installed: refuses every box loudly instead of blocking.
class NoDialogs final : public Dialogs
{
public:
    DialogResult messageDlg(const QString& text, MsgType, DialogButtons) override { refuse(text); }
    void showMessage(const QString& text) override { refuse(text); }
    bool inputQuery(const QString& caption, const QString&, QString&, bool) override
    {
        refuse(caption);
    }
    bool fileOpen(const QString& caption, const QString&, const QString&, QString&) override
    {
        refuse(caption);
    }
    bool folderBrowse(const QString& caption, QString&) override { refuse(caption); }

private:
    // Declared [[noreturn]] so each override above may end in it without a return statement; the
    // error text names the box that found no service.
    [[noreturn]] static void refuse(const QString& text)
    {
        throw std::logic_error(
            QStringLiteral("No dialog service installed for the box: %1").arg(text).toStdString());
    }
};

// A single fallback object for the whole program, returned by dialogs() whenever g_installed is
// null.
NoDialogs g_none;
Dialogs* g_installed = nullptr;

} // namespace

namespace
{
class NoProgress final : public Progress
{
public:
    // Every line is allowed, so work driven by this object never stops for a cancel.
    bool step(qint64) override { return true; }
};
} // namespace

std::unique_ptr<Progress> Dialogs::progress(const QString&, qint64)
{
    return std::make_unique<NoProgress>();
}

QString Dialogs::progressText(qint64 n, qint64 total)
{
    return QStringLiteral("Riga ") + QString::number(n) + QStringLiteral(" di ") +
           QString::number(total);
}

QString Dialogs::captionFor(MsgType type)
{
    switch (type) {
    case MsgType::Warning:
        return QStringLiteral("Attenzione");
    case MsgType::Error:
        return QStringLiteral("Errore");
    case MsgType::Information:
        return QStringLiteral("Informazione");
    case MsgType::Confirmation:
        return QStringLiteral("Conferma");
    case MsgType::Custom:
        break;
    }
    // Custom, and any value outside the listed cases, takes the application's title.
    return applicationTitle();
}

QString Dialogs::buttonText(DialogButton button)
{
    switch (button) {
    case DialogButton::Yes:
        return QStringLiteral("&Si");
    case DialogButton::No:
        return QStringLiteral("&No");
    case DialogButton::OK:
        return QStringLiteral("OK");
    case DialogButton::Cancel:
        return QStringLiteral("Annulla");
    }
    // A combination of flags or an unlisted value gives an empty text.
    return QString();
}

QString Dialogs::applicationTitle()
{
    return QCoreApplication::applicationName();
}

Dialogs& dialogs()
{
    return g_installed ? *g_installed : static_cast<Dialogs&>(g_none);
}

Dialogs* setDialogs(Dialogs* d)
{
    Dialogs* previous = g_installed;
    g_installed = d;
    return previous;
}
