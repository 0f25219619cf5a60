#pragma once
// The texts in which several writes travel to a server in one round trip, in each server's own
// form, and how a refusal names the statement.
//
// PostgreSQL (the stand-in): the statements one after the other, each ended by ";", then the
// savepoint that marks where the next batch begins moved to the end of this one (a refused
// batch is undone to it and narrowed down to the statement, see Session::flush).
//
// Oracle: one anonymous PL/SQL block. A step counter is set before each statement; an error
// leaves the block through its handler, which raises it again as ORA-20001 with the step and
// the original message. The server undoes the whole block (a block is one statement to it), so
// no savepoint is needed, and the step names the statement refused.

#include <QString>
#include <QStringList>
#include <optional>

namespace BatchText
{
// The savepoint the stand-in's batches move along.
QString savepoint();
// The stand-in's text for `statements`.
QString postgres(const QStringList& statements);
// The Oracle block for `statements`.
QString oracle(const QStringList& statements);
// The step (0-based index into the statements) named by the message of a refused Oracle block,
// and the server's own message for it; none when the message is not the block's.
struct OracleRefusal {
    int step = -1;
    QString message;
};
std::optional<OracleRefusal> oracleRefusal(const QString& serverMessage);
} // namespace BatchText
