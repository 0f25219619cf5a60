/*
 * Catches exceptions in two places, around each event delivery in notify() and around a callable
 * in guarded(), and hands both to handleCurrentException. That function sorts the exception by
 * type: EAbort is dropped silently, and any other exception shows an error box.
 */
#include "ui/Application.h"

#include "db/Dialogs.h"
#include "db/Errors.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
        // Returning true tells Qt the event was handled.
        return true;
    }
}

QString Application::messageOf(const std::exception& e)
{
    // A VelbranoError supplies its own message; any other exception uses what(), decoded from the
    // local 8-bit encoding.
    if (auto* v = dynamic_cast<const VelbranoError*>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

void Application::handleCurrentException()
{
    try {
        // The bare throw rethrows the exception in flight, so this must be called inside a catch
        // block; with none active, std::terminate is called.
        throw;
    } catch (const EAbort&) {
        // The silent abort: the handler stops and nothing is shown.
    } catch (const std::exception& e) {
        dialogs().messageDlg(messageOf(e), MsgType::Error, DialogButton::OK);
    } catch (...) {
        dialogs().messageDlg(QStringLiteral("Errore sconosciuto"), MsgType::Error,
                             DialogButton::OK);
    }
}

bool Application::guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleCurrentException();
        return false;
    }
}
