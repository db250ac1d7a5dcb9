// Dates of the schedule book: the 64-bit time value of a local midnight.
#pragma once

#include <cstdint>

using ScheduleDate = std::int64_t;

struct DateParts {
    int year = 0;
    int month = 0; // 1-12
    int day = 0; // 1-31
    int weekday = 0; // 0 = Sunday
};

// The book's calendar: local dates of these years.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 3000;

// Local midnight of the given calendar day (month and day may overflow).
ScheduleDate MakeDate(int year, int month, int day);
// False when the value cannot be converted to local time.
bool SplitDate(ScheduleDate date, DateParts& parts);
// True for a date of the book's calendar.
bool InCalendar(ScheduleDate date);
// Moves by whole calendar days, local midnight to local midnight.
ScheduleDate AddDays(ScheduleDate date, int days);
// Local midnight of today on the device clock.
ScheduleDate TodayDate();
// 0-3 for days 1-28, 4 for days 29-31.
inline int WeekOfMonth(int day)
{
    return (day - 1) / 7;
}
