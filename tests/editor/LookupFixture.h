#pragma once
// A small accounting and personnel registry for the lookup dialogs' tests: the statement tests'
// accounting fixture, creditors whose names hold the characters a search must take literally,
// and a few contributions and payroll voices.

#include "../schema/SchemaTestSupport.h"

namespace LookupFixture
{

inline QString sql()
{
    return SchemaTest::accountingFixture() + Workspace::fixtureSql(QStringLiteral("lookups"));
}

} // namespace LookupFixture
