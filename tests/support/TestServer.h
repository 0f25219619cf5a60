#pragma once
// The throwaway PostgreSQL cluster of a test run (started by the ctest fixture "pg").
// Each test takes its own database, cloned from a template database:
//   tpl_empty - roles, compatibility schema, accounting/personnel/registry schemas, no rows
//   tpl_demo  - the same with the demo data of a small authority

#include <QString>
#include <QVariant>

namespace TestServer
{
int port();
// "127.0.0.1:<port>", the server text a settings file would hold.
QString serverText();
// Creates a fresh database cloned from the template, makes it the database of every
// Session opened afterwards and returns its name.
QString freshDatabase(const QString& templateName = QStringLiteral("tpl_empty"));
// Runs SQL as the superuser on the given database (fixtures). Fails the process on error.
void superExec(const QString& database, const QString& sql);
// First value of the first row of a select run as superuser (checks in tests).
QVariant superScalar(const QString& database, const QString& sql);
} // namespace TestServer
