#pragma once
// The local clock every "now" and "today" of the module reads, so tests can
// set the time instead of depending on the machine's.

#include <QDate>
#include <QDateTime>

namespace valto {

class Clock {
public:
    static QDateTime currentDateTime();
    static QDateTime currentDateTimeUtc();
    static QDate currentDate() { return currentDateTime().date(); }

    // Tests: "now" stays at `now` (local time) until reset.
    static void setNow(const QDateTime &now);
    static void reset();
};

} // namespace valto
