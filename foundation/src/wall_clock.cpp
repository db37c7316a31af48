/*
 * Reads the system clock in UTC, whatever the local time zone.
 */
#include "foundation/wall_clock.h"

namespace foundation {

QDateTime SystemWallClock::now() const { return QDateTime::currentDateTimeUtc(); }

} // namespace foundation
