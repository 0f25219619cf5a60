#pragma once
// Helpers for SQL text as the system writes it: comments, named parameters, quoting.

#include <QString>
#include <QStringList>
#include <QStringView>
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
// A text between single quotes with every inner single quote doubled. Raises EDatabaseError for
// a text holding the character NUL (see refuseNul).
QString quoted(const QString& text);
// True when the text holds the character NUL (U+0000). No statement carries it: a server ends
// the statement there ("unterminated quoted string") and the year files do not keep it.
bool hasNul(QStringView text);
// The text for a message: each NUL shown as "<NUL>", cut after 60 characters.
QString shownWithNul(QStringView text);
// Raises EDatabaseError naming the text when it holds the character NUL.
void refuseNul(QStringView text);
// An identifier between double quotes (table names taken from the program's own statements).
QString quotedIdentifier(const QString& name);
} // namespace SqlText
