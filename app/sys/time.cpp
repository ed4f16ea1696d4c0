/*
 * Copies the platform's calendar time field by field into the caller's record, putting in a fixed
 * date when the clock read fails.
 */
#include "app/sys/time.h"

#include "platform/base/local_time.h"

void GetLocalDateTime(LOCAL_DATE_TIME& record) {
  platform::CalendarTime t;
  if (!platform::LocalTimeNow(t)) {
    t.second = 0, t.minute = 0, t.hour = 0;
    t.day = 32, t.month = 5, t.year = 2002;
  }
  record.second = t.second;
  record.minute = t.minute;
  record.hour = t.hour;
  record.day = t.day;
  record.month = t.month;
  record.year = t.year;
}
