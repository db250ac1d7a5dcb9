/*
 * Keeps a calendar of texts by date: titles for single days and repeat rules that cover many. A
 * rule owns its text and a list of dates, and the entries of those days are given a pointer to
 * that text, so adding and removing work on both sides. The date lists and m_entries stay sorted
 * with one item a date, which the searches rely on. Adding picks a slot, walks the dates from
 * start to end and records them; removing clears the field and drops entries left empty.
 */
#include "ScheduleBook.h"

#include <algorithm>
#include <string_view>

namespace {

std::u16string_view View(const CString& s)
{
    return std::u16string_view(s, s.GetLength());
}

ScheduleDate DateOf(ScheduleDate d)
{
    return d;
}
ScheduleDate DateOf(const ScheduleEntry& e)
{
    return e.GetDate();
}

// Stepping search: large strides first, so long lists need few compares.
template <class List> int StepLowerBound(const List& list, ScheduleDate date)
{
    // Gives the first position whose date is not before the one sought, the size if all are
    // earlier, and -1 for an empty list, which callers turn into 0 before inserting. With dates 3,
    // 5 and 9, seeking 5 gives 1, 6 gives 2 and 10 gives 3.
    const int size = static_cast<int>(list.GetSize());
    if (size == 0) return -1;
    int pos = 0;
    for (int step : { 65536, 4096, 256, 16, 1 }) {
        // Ends on the last date not after the one sought, or on 0 if even the first is later.
        // Strides below the largest are taken at most 15 times each, since 16 would make up one of
        // the stride before.
        while (pos + step < size && DateOf(list[pos + step]) <= date)
            pos += step;
    }
    if (DateOf(list[pos]) < date) ++pos;
    return pos;
}

// Takes a LowerBound result as it comes, including -1 and the size.
bool Holds(const DateList& list, int pos, ScheduleDate date)
{
    return pos >= 0 && pos < list.GetSize() && list[pos] == date;
}

} // namespace

// Gives one shared copy of each text, sorted so that lower_bound can find it. An insertion shifts
// the unique_ptrs but not the strings, so pointers handed out earlier stay valid.
const CString* TextPool::Intern(const CString& text)
{
    auto it = std::lower_bound(m_texts.begin(), m_texts.end(), View(text),
        [](const std::unique_ptr<CString>& a, std::u16string_view b) { return View(*a) < b; });
    if (it != m_texts.end() && View(**it) == View(text)) return it->get();
    return m_texts.insert(it, std::make_unique<CString>(text))->get();
}

ScheduleBook::ScheduleBook()
    : m_today(TodayDate())
{
}

ScheduleBook::ScheduleBook(ScheduleDate today)
    : m_today(today)
{
}

int ScheduleBook::LowerBound(const DateList& list, ScheduleDate date)
{
    return StepLowerBound(list, date);
}

int ScheduleBook::LowerBound(const EntryList& list, ScheduleDate date)
{
    return StepLowerBound(list, date);
}

// A day without an entry gives a new one for that date, so callers need no check.
ScheduleEntry ScheduleBook::GetEntry(ScheduleDate date) const
{
    const int pos = LowerBound(m_entries, date);
    if (pos >= 0 && pos < m_entries.GetSize() && m_entries[pos].GetDate() == date) return m_entries[pos];
    return ScheduleEntry(date);
}

// Returns the date itself when nothing follows. With entries on 3, 5 and 9, asking for 4 gives 5,
// 5 gives 9 and 9 gives 9.
ScheduleDate ScheduleBook::NextEntryDate(ScheduleDate date) const
{
    int pos = LowerBound(m_entries, date);
    if (pos < 0) return date;
    if (pos < m_entries.GetSize() && m_entries[pos].GetDate() == date) ++pos;
    return pos < m_entries.GetSize() ? m_entries[pos].GetDate() : date;
}

ScheduleDate ScheduleBook::PrevEntryDate(ScheduleDate date) const
{
    const int pos = LowerBound(m_entries, date);
    // pos counts the entries before the date, whether or not the date has one itself.
    return pos > 0 ? m_entries[pos - 1].GetDate() : date;
}

int ScheduleBook::SetTitle(ScheduleDate date, const CString& text)
{
    if (text.IsEmpty()) return RemoveTitle(date);
    m_modified = 1;
    // Title dates and entries are separate lists, so a position in one means nothing in the other
    // and each is searched.
    int pos = LowerBound(m_titleDates, date);
    if (!Holds(m_titleDates, pos, date)) m_titleDates.InsertAt(pos < 0 ? 0 : pos, date);
    pos = LowerBound(m_entries, date);
    if (pos >= 0 && pos < m_entries.GetSize() && m_entries[pos].GetDate() == date) {
        m_entries[pos].SetTitle(text);
    } else {
        ScheduleEntry entry(date);
        entry.SetTitle(text);
        m_entries.InsertAt(pos < 0 ? 0 : pos, entry);
    }
    return 0;
}

int ScheduleBook::RemoveTitle(ScheduleDate date)
{
    m_modified = 1;
    int pos = LowerBound(m_titleDates, date);
    if (Holds(m_titleDates, pos, date)) m_titleDates.RemoveAt(pos);
    pos = LowerBound(m_entries, date);
    if (pos >= 0 && pos < m_entries.GetSize() && m_entries[pos].GetDate() == date) {
        m_entries[pos].SetTitle(CString());
        // Rule texts may still need the entry, so it goes only when nothing is left in it.
        if (m_entries[pos].IsEmpty()) m_entries.RemoveAt(pos);
    }
    return 0;
}

ScheduleDate ScheduleBook::StepDate(ScheduleDate date, Step step)
{
    if (step == Step::Day) return AddDays(date, 1);
    if (step == Step::Week) return AddDays(date, 7);
    ScheduleEntry e(date);
    e.NextMonthSameWeek();
    return e.GetDate();
}

// A named slot is taken only if it is free or already has this text. With -1, the same text is
// looked for before a free slot, so that adding it again extends its rule. With "A", a free slot
// and "B", the text "B" gives 2, "C" gives 1, and "C" for slot 0 gives -1.
int ScheduleBook::ChooseSlot(RepeatRule* rules, const CString& text, int slot)
{
    if (slot >= 0 && slot < Slots) {
        const RepeatRule& rule = rules[slot];
        return !rule.InUse() || View(rule.text) == View(text) ? slot : -1;
    }
    if (slot != -1) return -1;
    for (int i = 0; i < Slots; ++i)
        if (View(rules[i].text) == View(text)) return i;
    for (int i = 0; i < Slots; ++i)
        if (!rules[i].InUse()) return i;
    return -1;
}

int ScheduleBook::AddRule(RepeatRule* rules, int fieldBase, Step step, ScheduleDate start, ScheduleDate end,
    const CString& text, int slot)
{
    // A refused slot returns before anything changes, m_modified included.
    const int chosen = ChooseSlot(rules, text, slot);
    if (chosen < 0) return -1;
    m_modified = 1;
    RepeatRule& rule = rules[chosen];
    rule.text = text;
    std::vector<ScheduleDate> walk;
    for (ScheduleDate d = start; d <= end;) {
        walk.push_back(d);
        const ScheduleDate next = StepDate(d, step);
        if (next <= d) break; // the calendar ends; never loop
        d = next;
    }
    if (walk.size() > kMergeThreshold)
        MergeRule(rule, fieldBase + chosen, walk);
    else
        for (ScheduleDate d : walk)
            InsertRuleDate(rule, fieldBase + chosen, d);
    return chosen;
}

void ScheduleBook::InsertRuleDate(RepeatRule& rule, int field, ScheduleDate d)
{
    // A date the rule already has is not added twice, and an existing entry keeps its other
    // fields, so a rule can be extended over days it covers.
    int pos = LowerBound(rule.dates, d);
    if (!Holds(rule.dates, pos, d)) rule.dates.InsertAt(pos < 0 ? 0 : pos, d);
    pos = LowerBound(m_entries, d);
    if (pos >= 0 && pos < m_entries.GetSize() && m_entries[pos].GetDate() == d) {
        m_entries[pos].SetReference(field, &rule.text);
    } else {
        ScheduleEntry entry(d);
        entry.SetReference(field, &rule.text);
        m_entries.InsertAt(pos < 0 ? 0 : pos, entry);
    }
}

// Long walks are merged in one pass; inserting day by day would move the
// whole array for every new day.
void ScheduleBook::MergeRule(RepeatRule& rule, int field, const std::vector<ScheduleDate>& walk)
{
    DateList dates;
    size_t w = 0;
    // The walk must rise without repeats, as AddRule builds it. Rule dates 3 and 5 with a walk of
    // 4, 5 and 6 give 3, 4, 5, 6: the shared 5 is skipped in the walk and taken from the rule.
    for (ScheduleDate d : rule.dates) {
        for (; w < walk.size() && walk[w] < d; ++w)
            dates.Add(walk[w]);
        if (w < walk.size() && walk[w] == d) ++w;
        dates.Add(d);
    }
    for (; w < walk.size(); ++w)
        dates.Add(walk[w]);
    rule.dates.Copy(dates);

    EntryList entries;
    w = 0;
    for (const ScheduleEntry& e : m_entries) {
        for (; w < walk.size() && walk[w] < e.GetDate(); ++w) {
            ScheduleEntry entry(walk[w]);
            entry.SetReference(field, &rule.text);
            entries.Add(entry);
        }
        // The old entry is copied first and the field set on the copy, so its other texts carry
        // over.
        const INT_PTR at = entries.Add(e);
        if (w < walk.size() && walk[w] == e.GetDate()) {
            entries[at].SetReference(field, &rule.text);
            ++w;
        }
    }
    for (; w < walk.size(); ++w) {
        ScheduleEntry entry(walk[w]);
        entry.SetReference(field, &rule.text);
        entries.Add(entry);
    }
    m_entries.Copy(entries);
}

// The weekday of start chooses the group of slots, so a removal must start on the rule's own
// weekday to reach it. error is written only when null is returned.
RepeatRule* ScheduleBook::WeeklyRules(ScheduleDate start, int& error)
{
    DateParts p;
    if (!SplitDate(start, p) || p.weekday < 0 || p.weekday > 6) {
        error = -2;
        return nullptr;
    }
    return m_weekly[p.weekday];
}

RepeatRule* ScheduleBook::MonthlyRules(ScheduleDate start, int& error)
{
    DateParts p;
    if (!SplitDate(start, p) || p.weekday < 0 || p.weekday > 6) {
        error = -2;
        return nullptr;
    }
    const int week = WeekOfMonth(p.day);
    // Only weeks 0 to 3 have rules; a start later in the month is refused with -3.
    if (week > 3) {
        error = -3;
        return nullptr;
    }
    return m_monthly[week][p.weekday];
}

int ScheduleBook::AddDaily(ScheduleDate start, ScheduleDate end, const CString& text, int slot)
{
    // Empty text means removal, which needs a named slot; -1 does not search for one here.
    if (text.IsEmpty()) {
        if (slot < 0 || slot >= Slots) return -1;
        RemoveDaily(start, end, slot);
        return slot;
    }
    return AddRule(m_daily, ScheduleEntry::DailyField, Step::Day, start, end, text, slot);
}

int ScheduleBook::AddWeekly(ScheduleDate start, ScheduleDate end, const CString& text, int slot)
{
    int error = 0;
    RepeatRule* rules = WeeklyRules(start, error);
    if (rules == nullptr) return error;
    // A successful removal returns 0, not the slot as adding does.
    if (text.IsEmpty()) return slot >= 0 && slot < Slots ? RemoveWeekly(start, end, slot) : -1;
    return AddRule(rules, ScheduleEntry::WeeklyField, Step::Week, start, end, text, slot);
}

int ScheduleBook::AddMonthly(ScheduleDate start, ScheduleDate end, const CString& text, int slot)
{
    int error = 0;
    RepeatRule* rules = MonthlyRules(start, error);
    if (rules == nullptr) return error;
    if (text.IsEmpty()) return slot >= 0 && slot < Slots ? RemoveMonthly(start, end, slot) : -1;
    return AddRule(rules, ScheduleEntry::MonthlyField, Step::MonthSameWeek, start, end, text, slot);
}

// The end date is included. With dates 3, 5 and 9 and a range of 4 to 9, p is 1 and q goes from 2
// to 3, so two dates go. A rule that loses its last date loses its text too.
void ScheduleBook::RemoveRuleDates(RepeatRule& rule, ScheduleDate start, ScheduleDate end)
{
    const int p = LowerBound(rule.dates, start);
    if (p < 0) return;
    int q = LowerBound(rule.dates, end);
    if (Holds(rule.dates, q, end)) ++q;
    if (q > p) rule.dates.RemoveAt(p, q - p);
    if (rule.dates.IsEmpty()) rule.text = CString();
}

// May remove the entry and shift those after it, so callers walk backward or search again.
void ScheduleBook::DropField(int position, int field)
{
    m_entries[position].SetReference(field, nullptr);
    if (m_entries[position].IsEmpty()) m_entries.RemoveAt(position);
}

int ScheduleBook::RemoveDaily(ScheduleDate start, ScheduleDate end, int slot)
{
    if (slot < 0 || slot >= Slots) return -1;
    m_modified = 1;
    RemoveRuleDates(m_daily[slot], start, end);
    const int p = LowerBound(m_entries, start);
    if (p < 0) return 0;
    // q cannot be -1 here, since p has shown that the list is not empty.
    int q = LowerBound(m_entries, end);
    if (q < m_entries.GetSize() && m_entries[q].GetDate() == end) ++q;
    // Going backward, a removed entry shifts only entries already handled.
    for (int i = q - 1; i >= p; --i)
        DropField(i, ScheduleEntry::DailyField + slot);
    return 0;
}

void ScheduleBook::RemoveStepped(RepeatRule& rule, int field, Step step, ScheduleDate start, ScheduleDate end)
{
    m_modified = 1;
    RemoveRuleDates(rule, start, end);
    // Steps from start as AddRule does, so it meets the same days. Each one is searched afresh
    // because DropField may have shortened m_entries.
    for (ScheduleDate d = start; d <= end;) {
        const int pos = LowerBound(m_entries, d);
        if (pos >= 0 && pos < m_entries.GetSize() && m_entries[pos].GetDate() == d) DropField(pos, field);
        const ScheduleDate next = StepDate(d, step);
        if (next <= d) break;
        d = next;
    }
}

int ScheduleBook::RemoveWeekly(ScheduleDate start, ScheduleDate end, int slot)
{
    int error = 0;
    RepeatRule* rules = WeeklyRules(start, error);
    if (rules == nullptr) return error;
    if (slot < 0 || slot >= Slots) return -1;
    RemoveStepped(rules[slot], ScheduleEntry::WeeklyField + slot, Step::Week, start, end);
    return 0;
}

int ScheduleBook::RemoveMonthly(ScheduleDate start, ScheduleDate end, int slot)
{
    int error = 0;
    RepeatRule* rules = MonthlyRules(start, error);
    if (rules == nullptr) return error;
    if (slot < 0 || slot >= Slots) return -1;
    RemoveStepped(rules[slot], ScheduleEntry::MonthlyField + slot, Step::MonthSameWeek, start, end);
    return 0;
}

void ScheduleBook::DeletePast()
{
    // pos is the number of titles before today, so today's own stays; -1 and 0 both mean there is
    // nothing to remove.
    int pos = LowerBound(m_titleDates, m_today);
    if (pos > 0) m_titleDates.RemoveAt(0, pos);
    m_pool.RemoveAll();
    pos = LowerBound(m_entries, m_today);
    if (pos > 0) m_entries.RemoveAt(0, pos);
    m_modified = 1;
}

// Rules and entries are emptied together, so no entry is left pointing at the text of a cleared
// rule. m_modified keeps its value.
void ScheduleBook::Clear()
{
    m_titleDates.RemoveAll();
    for (auto& rule : m_daily)
        rule.Clear();
    for (auto& day : m_weekly)
        for (auto& rule : day)
            rule.Clear();
    for (auto& week : m_monthly)
        for (auto& day : week)
            for (auto& rule : day)
                rule.Clear();
    m_pool.RemoveAll();
    m_entries.RemoveAll();
}
