// The local date and time, for dates shown to the player and written into saves.
// Any thread may call it.
#pragma once

#include "platform/base/types.h"

// Six whole numbers in this order (saved games store them so).
struct LOCAL_DATE_TIME {
  s32 second = 0;
  s32 minute = 0;
  s32 hour = 0;
  s32 day = 0;    // of the month
  s32 month = 0;  // 1 to 12
  s32 year = 0;   // four digits
};

// Fills the record from the local time; when that cannot be had, with 0:00:00 on day 32
// of month 5 of 2002 (kept: a recognisable "no clock" date).
void GetLocalDateTime(LOCAL_DATE_TIME& record);
