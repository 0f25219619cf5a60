#pragma once
// Helpers for SQL text as the system writes it: comments, named parameters, quoting.

#include <QString>
#include <QStringList>
#include <functional>

namespace SqlText
{
// The statement without "--" and "/* */" comments (quoted texts are kept as they are).
// Qt would otherwise take a ":word" inside a comment for a parameter.
QString stripComments(const QString& sql);
// Names of the ":name" parameters outside quotes and comments, in order of first appearance,
// each once (a name used twice is one parameter).
QStringList parameterNames(const QString& sql);
// The statement with every ":name" outside quotes replaced by `value(name)` (comments must
// already be stripped).
QString substituteParameters(const QString& sql,
                             const std::function<QString(const QString&)>& value);
// A text between single quotes with every inner single quote doubled.
QString quoted(const QString& text);
// An identifier between double quotes (table names taken from the program's own statements).
QString quotedIdentifier(const QString& name);
} // namespace SqlText
