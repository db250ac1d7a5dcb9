// The schedule book: days with titles and the daily, weekly and monthly
// repeat rules whose texts the days refer to.
#pragma once

#include "ScheduleEntry.h"

#include <afx.h>

#include <memory>
#include <vector>

using DateList = CArray<ScheduleDate, ScheduleDate>;
using EntryList = CArray<ScheduleEntry, const ScheduleEntry&>;

// One slot of a repeat kind: the days it covers and its text.
struct RepeatRule {
    DateList dates;
    CString text;

    bool InUse() const { return !dates.IsEmpty(); }
    void Clear()
    {
        dates.RemoveAll();
        text = CString();
    }
};

// Ascending unique strings, each owned by the pool; their addresses stay put.
class TextPool {
public:
    // The pool's copy of the text, added when absent.
    const CString* Intern(const CString& text);
    int GetSize() const { return static_cast<int>(m_texts.size()); }
    void RemoveAll() { m_texts.clear(); }

private:
    std::vector<std::unique_ptr<CString>> m_texts;
};

class ScheduleBook {
public:
    static constexpr int Slots = 3;

    ScheduleBook();
    explicit ScheduleBook(ScheduleDate today);
    ScheduleBook(const ScheduleBook&) = delete; // days point into the rules
    ScheduleBook& operator=(const ScheduleBook&) = delete;
    virtual ~ScheduleBook() = default;

    static int LowerBound(const DateList& list, ScheduleDate date);
    static int LowerBound(const EntryList& list, ScheduleDate date);

    ScheduleEntry GetEntry(ScheduleDate date) const;
    ScheduleDate NextEntryDate(ScheduleDate date) const;
    ScheduleDate PrevEntryDate(ScheduleDate date) const;

    int SetTitle(ScheduleDate date, const CString& text);
    int RemoveTitle(ScheduleDate date);
    int AddDaily(ScheduleDate start, ScheduleDate end, const CString& text, int slot);
    int AddWeekly(ScheduleDate start, ScheduleDate end, const CString& text, int slot);
    int AddMonthly(ScheduleDate start, ScheduleDate end, const CString& text, int slot);
    int RemoveDaily(ScheduleDate start, ScheduleDate end, int slot);
    int RemoveWeekly(ScheduleDate start, ScheduleDate end, int slot);
    int RemoveMonthly(ScheduleDate start, ScheduleDate end, int slot);
    void DeletePast();
    void Clear();

    // The schedule file: a header line, then one CR LF line per day with the date and
    // its ten texts. weekdayNames[1..7] name Sunday to Saturday in the date column.
    // Save: 0, or -1 when the file could not be written whole (the old file then stays).
    int Save(const CString& path, const CString& header, const CString* weekdayNames);
    // Load: 0; -1 when the file cannot be opened (the book is unchanged); -2 when a
    // repeat text found its slot taken by another text.
    int Load(const CString& path);

    int IsModified() const { return m_modified; }
    void SetModified(int value) { m_modified = value; }
    ScheduleDate Today() const { return m_today; }
    const DateList& TitleDates() const { return m_titleDates; }
    const EntryList& Entries() const { return m_entries; }
    const RepeatRule& DailyRule(int slot) const { return m_daily[slot]; }
    const RepeatRule& WeeklyRule(int weekday, int slot) const { return m_weekly[weekday][slot]; }
    const RepeatRule& MonthlyRule(int week, int weekday, int slot) const
    {
        return m_monthly[week][weekday][slot];
    }
    TextPool& Pool() { return m_pool; }

private:
    void LoadLine(const CString& line, ScheduleDate& lastDate, int& status);
    bool AcceptDate(const CString& column, ScheduleDate lastDate, ScheduleDate& date) const;
    void LoadText(int position, int field, const CString& text, int& status);

    enum class Step { Day, Week, MonthSameWeek };

    static ScheduleDate StepDate(ScheduleDate date, Step step);
    static int ChooseSlot(RepeatRule* rules, const CString& text, int slot);
    int AddRule(RepeatRule* rules, int fieldBase, Step step, ScheduleDate start, ScheduleDate end,
        const CString& text, int slot);
    static constexpr size_t kMergeThreshold = 256;
    void InsertRuleDate(RepeatRule& rule, int field, ScheduleDate d);
    void MergeRule(RepeatRule& rule, int field, const std::vector<ScheduleDate>& walk);
    static void RemoveRuleDates(RepeatRule& rule, ScheduleDate start, ScheduleDate end);
    void DropField(int position, int field);
    void RemoveStepped(RepeatRule& rule, int field, Step step, ScheduleDate start, ScheduleDate end);
    // Rules of the start date's weekday (weekly) or week and weekday (monthly);
    // null with the error code when the start date does not name one.
    RepeatRule* WeeklyRules(ScheduleDate start, int& error);
    RepeatRule* MonthlyRules(ScheduleDate start, int& error);

    int m_modified = 0;
    ScheduleDate m_today;
    DateList m_titleDates;
    RepeatRule m_daily[Slots];
    RepeatRule m_weekly[7][Slots];
    RepeatRule m_monthly[4][7][Slots];
    TextPool m_pool;
    EntryList m_entries;
};
