/*
 * Fills the caller's record from the system clock through localtime_r.
 */
#include "platform/base/local_time.h"

#include <ctime>

namespace platform {

bool LocalTimeNow(CalendarTime& out) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &tm)) return false;
  out.second = tm.tm_sec;
  out.minute = tm.tm_min;
  out.hour = tm.tm_hour;
  out.day = tm.tm_mday;
  // tm_mon counts from 0 and tm_year from 1900, so 124 becomes 2024.
  out.month = tm.tm_mon + 1;
  out.year = tm.tm_year + 1900;
  return true;
}

}  // namespace platform
