// The local calendar date and time (time zone of the process), for dates shown to the
// user and written into saves. Game time uses the game clock, never this.
// Any thread may call it.
#pragma once

#include "platform/base/types.h"

namespace platform {

struct CalendarTime {
  s32 second = 0;
  s32 minute = 0;
  s32 hour = 0;
  s32 day = 0;    // of the month, 1 to 31
  s32 month = 0;  // 1 to 12
  s32 year = 0;   // four digits
};

// False when the local time cannot be had (the record is then left as it was).
bool LocalTimeNow(CalendarTime& out);

}  // namespace platform
