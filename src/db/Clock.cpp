/*
 * Hands out the fixed time while one is set and the system clock otherwise, and reset() clears the
 * fixed time.
 */
#include "db/Clock.h"

namespace
{
QDateTime g_fixed;
}

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& when)
{
    g_fixed = when;
}

void Clock::reset()
{
    g_fixed = QDateTime();
}
