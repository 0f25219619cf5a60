#pragma once
// The error classes of the system. Every error carries the name of its class, because the
// messages shown to the user print it: "Si è verificato un errore " + class name + ": " + message.
// EAbort is the silent abort: it stops a handler and is swallowed without any message.

#include <QString>
#include <exception>

class VelbranoError : public std::exception
{
public:
    VelbranoError(QString className, QString message)
        : m_className(std::move(className)), m_message(std::move(message)),
          m_what(m_message.toUtf8())
    {
    }
    const QString& className() const { return m_className; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_className;
    QString m_message;
    QByteArray m_what;
};

// Raised to stop an action without a message (a refused save, a declined question).
class EAbort : public VelbranoError
{
public:
    EAbort() : VelbranoError(QStringLiteral("EAbort"), QStringLiteral("Operation aborted")) {}
};

// Errors of the local year files' engine.
class EDatabaseError : public VelbranoError
{
public:
    explicit EDatabaseError(QString message)
        : VelbranoError(QStringLiteral("EDatabaseError"), std::move(message))
    {
    }
};

// Errors of the accounting, personnel and registry servers.
class EOraError : public VelbranoError
{
public:
    explicit EOraError(QString message)
        : VelbranoError(QStringLiteral("EOraError"), std::move(message))
    {
    }
};

// Files that cannot be opened, read or written.
class EInOutError : public VelbranoError
{
public:
    explicit EInOutError(QString message)
        : VelbranoError(QStringLiteral("EInOutError"), std::move(message))
    {
    }
};

// Arithmetic on amounts past the range of the currency type.
class EOverflow : public VelbranoError
{
public:
    explicit EOverflow(QString message)
        : VelbranoError(QStringLiteral("EOverflow"), std::move(message))
    {
    }
};

// Values that do not convert (a text that is not a number, a date that does not exist).
class EConvertError : public VelbranoError
{
public:
    explicit EConvertError(QString message)
        : VelbranoError(QStringLiteral("EConvertError"), std::move(message))
    {
    }
};

// "Si è verificato un errore " + class name + ": " + message, for any exception.
QString errorReport(const std::exception& e);
// The class name printed for any exception (VelbranoError's own, "Exception" otherwise).
QString errorClassName(const std::exception& e);
