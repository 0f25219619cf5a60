#pragma once
// The one source of "today" and "now": the month guard, order dates and description stamps
// read it. Tests set a fixed date; the program leaves it on the system clock.

#include <QDate>
#include <QDateTime>

namespace Clock
{
QDate today();
QDateTime now();
void setFixed(const QDateTime& when); // tests only
void reset();
} // namespace Clock
