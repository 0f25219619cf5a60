#pragma once
// The application object of the program. It overrides notify() once, as the original's
// application did: an exception that escapes an event handler is handled here, so the handler
// stops where it stands and the program goes on. EAbort (the silent abort) is swallowed; any
// other exception shows the default error box: its message alone, in an error box with OK,
// through dialogs(). The event is then treated as handled.
//
// Controls call guarded() around their own handlers, which applies the same handling without
// letting the exception travel through the toolkit's code.

#include <QApplication>
#include <exception>
#include <functional>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The default handling of the exception being handled (call from a catch block).
    static void handleCurrentException();
    // Runs `fn`; an exception is handled as notify() handles it. True when `fn` completed.
    static bool guarded(const std::function<void()>& fn);
    // The text the default error box shows for an exception: its message.
    static QString messageOf(const std::exception& e);
};
