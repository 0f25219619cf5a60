/*
 * Turns any exception into the text users see: VelbranoError subclasses supply their class name
 * and message, and other exceptions show as "Exception" with what() read as local 8-bit text.
 */
#include "db/Errors.h"

QString errorClassName(const std::exception& e)
{
    if (auto* v = dynamic_cast<const VelbranoError*>(&e))
        return v->className();
    return QStringLiteral("Exception");
}

QString errorReport(const std::exception& e)
{
    QString message;
    if (auto* v = dynamic_cast<const VelbranoError*>(&e))
        message = v->message();
    else
        message = QString::fromLocal8Bit(e.what());
    return QStringLiteral("Si è verificato un errore ") + errorClassName(e) + QStringLiteral(": ") +
           message;
}
