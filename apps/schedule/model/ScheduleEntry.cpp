/*
 * Holds one day's title and pointers to its repeat texts, and moves that day through the calendar.
 * A move works out a new date and ends in SetDate, which keeps the cached day of the month in step
 * and leaves the texts alone. The texts behind the pointers belong to others, so copying an entry
 * shares them.
 */
#include "ScheduleEntry.h"

ScheduleEntry::ScheduleEntry()
{
    SetDate(TodayDate());
}

ScheduleEntry::ScheduleEntry(ScheduleDate date)
{
    SetDate(date);
}

ScheduleEntry& ScheduleEntry::operator=(const ScheduleEntry& other)
{
    m_title = other.m_title;
    for (int i = 0; i < 9; ++i)
        m_refs[i] = other.m_refs[i];
    SetDate(other.m_date);
    return *this;
}

const CString* ScheduleEntry::GetReference(int index) const
{
    return index >= 1 && index <= 9 ? m_refs[index - 1] : nullptr;
}

void ScheduleEntry::SetReference(int index, const CString* text)
{
    if (index >= 1 && index <= 9) m_refs[index - 1] = text;
}

CString ScheduleEntry::GetField(int index) const
{
    if (index == 0) return m_title;
    const CString* ref = GetReference(index);
    return ref != nullptr ? *ref : CString();
}

bool ScheduleEntry::IsEmpty() const
{
    if (!m_title.IsEmpty()) return false;
    // A set pointer counts even when its text is empty, whereas the field walks skip such a field.
    for (const CString* ref : m_refs)
        if (ref != nullptr) return false;
    return true;
}

void ScheduleEntry::Clear()
{
    m_title = CString();
    for (auto& ref : m_refs)
        ref = nullptr;
}

int ScheduleEntry::NextField(int index) const
{
    for (int i = index + 1 < 0 ? 0 : index + 1; i <= 9; ++i)
        if (!GetField(i).IsEmpty()) return i;
    return -1;
}

int ScheduleEntry::PrevField(int index) const
{
    for (int i = (index < 0 || index > 10) ? 9 : index - 1; i >= 0; --i)
        if (!GetField(i).IsEmpty()) return i;
    return -1;
}

void ScheduleEntry::SetDate(ScheduleDate date)
{
    m_date = date;
    DateParts p;
    m_dayOfMonth = SplitDate(date, p) ? static_cast<std::uint8_t>(p.day) : 0;
}

int ScheduleEntry::Month() const
{
    DateParts p;
    return SplitDate(m_date, p) ? p.month : 0;
}

void ScheduleEntry::NextMonth(int day)
{
    // 28 days reach at most the next month, so no month is skipped. With 31 January 2027 and day
    // 31 this lands on 28 February, walks to 1 March without meeting day 31 and goes back one day.
    const int start = Month();
    ScheduleDate d = AddDays(m_date, 28);
    DateParts p;
    while (SplitDate(d, p) && p.month == start)
        d = AddDays(d, 1);
    const int next = p.month;
    while (SplitDate(d, p) && p.month == next && p.day != day)
        d = AddDays(d, 1);
    if (p.month != next) d = AddDays(d, -1);
    SetDate(d);
}

void ScheduleEntry::PrevMonth(int day)
{
    const int start = Month();
    ScheduleDate d = AddDays(m_date, -28);
    DateParts p;
    while (SplitDate(d, p) && p.month == start)
        d = AddDays(d, -1);
    // Only walks down, so a day the month lacks leaves its last day: 30 March 2027 goes to 28
    // February.
    while (SplitDate(d, p) && day < p.day)
        d = AddDays(d, -1);
    SetDate(d);
}

void ScheduleEntry::NextMonthSameWeek()
{
    const int week = WeekOfMonth(m_dayOfMonth);
    // Day 0 has to be tested by itself, since WeekOfMonth gives 0 for it as for days 1-7.
    if (m_dayOfMonth == 0 || week > 3) return;
    ScheduleEntry e(AddDays(m_date, 7));
    // 12 January 2027 has week 1; the steps to 19 January, 26 January and 2 February give 2, 3 and
    // 0, and 9 February gives 1 again.
    while (WeekOfMonth(e.m_dayOfMonth) != week)
        e.SetDate(AddDays(e.m_date, 7));
    SetDate(e.m_date);
}

void ScheduleEntry::PrevMonthSameWeek()
{
    const int week = WeekOfMonth(m_dayOfMonth);
    if (m_dayOfMonth == 0 || week > 3) return;
    ScheduleEntry e(AddDays(m_date, -7));
    while (WeekOfMonth(e.m_dayOfMonth) != week)
        e.SetDate(AddDays(e.m_date, -7));
    SetDate(e.m_date);
}

void ScheduleEntry::ToWeekStart()
{
    DateParts p;
    if (!SplitDate(m_date, p)) return;
    if (p.weekday == 0)
        SetDate(AddDays(m_date, -6));
    else if (p.weekday >= 3)
        SetDate(AddDays(m_date, 1 - p.weekday));
}

void ScheduleEntry::ToMonthStart()
{
    DateParts p;
    if (SplitDate(m_date, p)) SetDate(MakeDate(p.year, p.month, 1));
}
