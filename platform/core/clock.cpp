/*
 * Tells the time from g_fixed while that is valid, and from the system clock otherwise.
 */
#include "clock.h"

namespace valto {
namespace {
// Invalid means the real clock is in use.
QDateTime g_fixed;
} // namespace

QDateTime Clock::currentDateTime() { return g_fixed.isValid() ? g_fixed.toLocalTime() : QDateTime::currentDateTime(); }

QDateTime Clock::currentDateTimeUtc() { return g_fixed.isValid() ? g_fixed.toUTC() : QDateTime::currentDateTimeUtc(); }

void Clock::setNow(const QDateTime &now) { g_fixed = now; }

void Clock::reset() { g_fixed = QDateTime(); }

} // namespace valto
