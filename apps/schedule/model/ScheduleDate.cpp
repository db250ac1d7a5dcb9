/*
 * Turns calendar days into local time values and back through the C library, with day steps made
 * on the day number rather than in seconds, so days of 23 or 25 hours do not shift them.
 */
#include "ScheduleDate.h"

#include <windows.h>

#include <ctime>

ScheduleDate MakeDate(int year, int month, int day)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return static_cast<ScheduleDate>(std::mktime(&t));
}

bool SplitDate(ScheduleDate date, DateParts& parts)
{
    const std::time_t value = static_cast<std::time_t>(date);
    const std::tm* t = std::localtime(&value); // single UI thread
    if (t == nullptr) return false;
    parts.year = t->tm_year + 1900;
    parts.month = t->tm_mon + 1;
    parts.day = t->tm_mday;
    parts.weekday = t->tm_wday;
    return true;
}

bool InCalendar(ScheduleDate date)
{
    DateParts p;
    return SplitDate(date, p) && p.year >= kFirstYear && p.year <= kLastYear;
}

ScheduleDate AddDays(ScheduleDate date, int days)
{
    DateParts p;
    if (!SplitDate(date, p)) return date;
    // 31 January plus 1 asks for day 32, which mktime turns into 1 February.
    return MakeDate(p.year, p.month, p.day + days);
}

ScheduleDate TodayDate()
{
    SYSTEMTIME st {};
    GetLocalTime(&st);
    return MakeDate(st.wYear, st.wMonth, st.wDay);
}
