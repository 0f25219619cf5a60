#pragma once
// The creditor query of the runs on the accounting session: the creditor's default payment
// method and bank coordinates ("fldefault = 'S'"), with the appropriation (STANZINI) of the
// line's chapter. qCredDeb reads the chapter through commitments (payments), qCredDebE through
// assessments (collections); collections read only STANZINI.
//
// Parameters, set by position by qCredDebBeforeOpen just before the query opens (the repeated
// idcreddeb is one parameter): the working year as text, the line's IdCredDeb, Intervento, Cap
// and Art as integers, and the line's FlCop or "N" when empty (qCredDebE: "N" always). The one
// handler serves both queries and tells them apart by name.

#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class DataSet;

namespace CreditorQuery
{
// The SQL lines of qCredDeb (entrate false) or qCredDebE (entrate true).
const QStringList& sqlLines(bool entrate);
// A new data set named "qCredDeb" or "qCredDebE" on `connection`, whose before-open handler
// binds the parameters from the current row of `line` (the run's qReport) and the year `anno`.
std::unique_ptr<DataSet> create(Connection* connection, bool entrate, DataSet& line,
                                const QString& anno);
// The before-open handler itself.
void qCredDebBeforeOpen(DataSet& query, DataSet& line, const QString& anno);
} // namespace CreditorQuery
