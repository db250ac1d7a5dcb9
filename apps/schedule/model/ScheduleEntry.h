// One day of the schedule book: its own title and up to nine repeat texts.
#pragma once

#include "ScheduleDate.h"

#include <afx.h>

#include <cstdint>

// Does not keep its reference texts alive: their owner has to outlive the entry and every copy
// that points to them.
class ScheduleEntry {
public:
    static constexpr int FieldCount = 10; // title + 9 references
    // First field of each repeat kind, with the kind's slot added to it: weekly slot 1 is field 5.
    static constexpr int DailyField = 1;
    static constexpr int WeeklyField = 4;
    static constexpr int MonthlyField = 7;

    ScheduleEntry(); // today, no texts
    explicit ScheduleEntry(ScheduleDate date);
    ScheduleEntry(const ScheduleEntry& other) { *this = other; }
    ScheduleEntry& operator=(const ScheduleEntry& other);

    ScheduleDate GetDate() const { return m_date; }
    int DayOfMonth() const { return m_dayOfMonth; }
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }
    // Field 1-9: the referenced text, not owned; null for none.
    const CString* GetReference(int index) const;
    void SetReference(int index, const CString* text);

    CString GetField(int index) const;
    bool IsEmpty() const;
    void Clear();
    int NextField(int index) const;
    int PrevField(int index) const;

    void SetDate(ScheduleDate date);
    void NextDay() { SetDate(AddDays(m_date, 1)); }
    void PrevDay() { SetDate(AddDays(m_date, -1)); }
    void NextWeek() { SetDate(AddDays(m_date, 7)); }
    void PrevWeek() { SetDate(AddDays(m_date, -7)); }
    // The day is the wanted one, not the current one: passing 31 each time takes 31 January to the
    // end of February and then to 31 March.
    void NextMonth(int day);
    void PrevMonth(int day);
    void NextMonthSameWeek();
    void PrevMonthSameWeek();
    void ToWeekStart();
    void ToMonthStart();

private:
    int Month() const;

    ScheduleDate m_date = 0;
    CString m_title;
    const CString* m_refs[9] = {};
    // Derived from m_date in SetDate, so the two must change together; 0 when the date has no
    // local time.
    std::uint8_t m_dayOfMonth = 0;
};
