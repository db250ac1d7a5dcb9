/*
 * Checks the calendar steps, the sorted date lists, the repeat rules and the entries of the
 * schedule book through its public calls. Each book is built with a fixed today, so the results do
 * not depend on the device clock. Expected days are spelled out as calendar dates, and helpers
 * copy the book's arrays into vectors that compare in one statement. Repeat texts are compared by
 * address where it matters that days point to the rule's own text.
 */
#include "ScheduleBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

ScheduleDate D(int y, int m, int d)
{
    return MakeDate(y, m, d);
}

std::vector<ScheduleDate> Dates(const DateList& list)
{
    return { list.begin(), list.end() };
}

std::vector<ScheduleDate> EntryDates(const ScheduleBook& book)
{
    std::vector<ScheduleDate> out;
    for (const auto& e : book.Entries())
        out.push_back(e.GetDate());
    return out;
}

// The steps run in the time zone of the machine, with both sides of each case made by MakeDate.
// The month cases give the wanted day apart from the date: 28 February with 31 goes on to 31
// March, while 30 March with 30 falls back to 28 February.
TEST(ScheduleDateTest, CalendarStepsLandOnLocalMidnights)
{
    struct Case {
        const char* name;
        ScheduleDate from;
        void (*step)(ScheduleEntry&);
        ScheduleDate to;
    };
    const Case cases[] = {
        { "next day over month end", D(2027, 1, 31), [](ScheduleEntry& e) { e.NextDay(); }, D(2027, 2, 1) },
        { "prev day over year", D(2027, 1, 1), [](ScheduleEntry& e) { e.PrevDay(); }, D(2026, 12, 31) },
        { "next week", D(2027, 2, 25), [](ScheduleEntry& e) { e.NextWeek(); }, D(2027, 3, 4) },
        { "prev week", D(2027, 3, 4), [](ScheduleEntry& e) { e.PrevWeek(); }, D(2027, 2, 25) },
        { "31 Jan to end of Feb", D(2027, 1, 31), [](ScheduleEntry& e) { e.NextMonth(31); }, D(2027, 2, 28) },
        { "leap Feb", D(2028, 1, 31), [](ScheduleEntry& e) { e.NextMonth(31); }, D(2028, 2, 29) },
        { "then back to 31", D(2027, 2, 28), [](ScheduleEntry& e) { e.NextMonth(31); }, D(2027, 3, 31) },
        { "Dec to Jan", D(2027, 12, 15), [](ScheduleEntry& e) { e.NextMonth(15); }, D(2028, 1, 15) },
        { "30 Mar back to Feb", D(2027, 3, 30), [](ScheduleEntry& e) { e.PrevMonth(30); }, D(2027, 2, 28) },
        { "Jan back to Dec", D(2027, 1, 10), [](ScheduleEntry& e) { e.PrevMonth(10); }, D(2026, 12, 10) },
        { "2nd Tue to Feb", D(2027, 1, 12), [](ScheduleEntry& e) { e.NextMonthSameWeek(); }, D(2027, 2, 9) },
        { "4th Sun back", D(2027, 3, 28), [](ScheduleEntry& e) { e.PrevMonthSameWeek(); }, D(2027, 2, 28) },
        { "day 29 stays", D(2027, 1, 29), [](ScheduleEntry& e) { e.NextMonthSameWeek(); }, D(2027, 1, 29) },
        { "Tuesday stays", D(2027, 3, 2), [](ScheduleEntry& e) { e.ToWeekStart(); }, D(2027, 3, 2) },
        { "Monday stays", D(2027, 3, 1), [](ScheduleEntry& e) { e.ToWeekStart(); }, D(2027, 3, 1) },
        { "Wednesday to Monday", D(2027, 3, 3), [](ScheduleEntry& e) { e.ToWeekStart(); }, D(2027, 3, 1) },
        { "Sunday six back", D(2027, 3, 7), [](ScheduleEntry& e) { e.ToWeekStart(); }, D(2027, 3, 1) },
        { "month start", D(2027, 3, 17), [](ScheduleEntry& e) { e.ToMonthStart(); }, D(2027, 3, 1) },
    };
    for (const auto& c : cases) {
        ScheduleEntry e(c.from);
        c.step(e);
        EXPECT_EQ(c.to, e.GetDate()) << c.name;
        DateParts p;
        ASSERT_TRUE(SplitDate(e.GetDate(), p));
        EXPECT_EQ(p.day, e.DayOfMonth()) << c.name;
    }
}

TEST(ScheduleBookTest, LowerBoundFindsFirstNotEarlier)
{
    DateList list;
    // An empty list gives -1, whereas a date after the last one gives the list's size.
    EXPECT_EQ(-1, ScheduleBook::LowerBound(list, 5));
    list.Add(5);
    EXPECT_EQ(0, ScheduleBook::LowerBound(list, 5));
    EXPECT_EQ(0, ScheduleBook::LowerBound(list, 4));
    EXPECT_EQ(1, ScheduleBook::LowerBound(list, 6));

    // Long enough for every stride of the stepping search.
    DateList big;
    std::vector<ScheduleDate> ref;
    // 70000 dates 3 apart, from 10 to 210007. Probe 196609 is element 65533 itself, 196610 falls
    // behind it and gives 65534, and the last two probes lie past the end and give 70000.
    for (ScheduleDate d = 10; d < 10 + 3 * 70000; d += 3) {
        big.Add(d);
        ref.push_back(d);
    }
    for (ScheduleDate probe : { 0, 10, 11, 12, 13, 4106, 65546, 196609, 196610, 210010, 300000 }) {
        const int expected = static_cast<int>(std::lower_bound(ref.begin(), ref.end(), probe) - ref.begin());
        EXPECT_EQ(expected, ScheduleBook::LowerBound(big, probe)) << probe;
    }
}

TEST(ScheduleBookTest, DailyRuleCreatesAndExtendsDays)
{
    ScheduleBook book(D(2027, 1, 1));
    // Slot -1 lets the book choose a slot, and the result is the slot used.
    EXPECT_EQ(0, book.AddDaily(D(2027, 3, 1), D(2027, 3, 3), u"walk", -1));
    ASSERT_EQ(3, book.Entries().GetSize());
    const CString* text = &book.DailyRule(0).text;
    for (const auto& e : book.Entries())
        EXPECT_EQ(text, e.GetReference(1));
    EXPECT_EQ(1, book.IsModified());

    // The same text goes to its old slot, and 2 and 3 March, already covered, are not stored
    // twice.
    EXPECT_EQ(0, book.AddDaily(D(2027, 3, 2), D(2027, 3, 5), u"walk", -1));
    std::vector<ScheduleDate> days;
    for (int d = 1; d <= 5; ++d)
        days.push_back(D(2027, 3, d));
    EXPECT_EQ(days, Dates(book.DailyRule(0).dates));
    EXPECT_EQ(days, EntryDates(book));

    EXPECT_EQ(1, book.AddDaily(D(2027, 3, 2), D(2027, 3, 2), u"b", -1));
    EXPECT_EQ(2, book.AddDaily(D(2027, 3, 2), D(2027, 3, 2), u"c", -1));
    // All three slots hold other texts, so the call fails without adding a day, even though 6 to 9
    // March are still free.
    EXPECT_EQ(-1, book.AddDaily(D(2027, 3, 2), D(2027, 3, 9), u"d", -1));
    EXPECT_EQ(-1, book.AddDaily(D(2027, 3, 9), D(2027, 3, 9), u"d", 1)); // slot holds another text
    EXPECT_EQ(days, EntryDates(book));
    EXPECT_EQ(CString(u"b"), book.GetEntry(D(2027, 3, 2)).GetField(2));
    EXPECT_EQ(2, book.AddDaily(D(2027, 3, 2), D(2027, 3, 2), u"c", 2)); // same text in the slot
}

TEST(ScheduleBookTest, WeeklyAndMonthlyRulesFollowTheStartDay)
{
    ScheduleBook book(D(2027, 1, 1));
    // Wednesday 3 March to nine days later: that Wednesday and the next only.
    EXPECT_EQ(0, book.AddWeekly(D(2027, 3, 3), D(2027, 3, 12), u"gym", -1));
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 3, 3), D(2027, 3, 10) }), EntryDates(book));
    EXPECT_EQ(2, static_cast<int>(book.WeeklyRule(3, 0).dates.GetSize()));
    EXPECT_EQ(CString(u"gym"), book.GetEntry(D(2027, 3, 10)).GetField(4));

    // Second Tuesday of January to the end of April.
    EXPECT_EQ(0, book.AddMonthly(D(2027, 1, 12), D(2027, 4, 30), u"club", -1));
    const std::vector<ScheduleDate> tuesdays { D(2027, 1, 12), D(2027, 2, 9), D(2027, 3, 9), D(2027, 4, 13) };
    // 12 January has week (12 - 1) / 7 = 1 and weekday 2, which select the monthly rule.
    EXPECT_EQ(tuesdays, Dates(book.MonthlyRule(1, 2, 0).dates));
    for (ScheduleDate d : tuesdays)
        EXPECT_EQ(CString(u"club"), book.GetEntry(d).GetField(7));

    // Days 29 to 31 have week 4, for which there are no monthly rules, so both calls give -3 and
    // the count stays at two Wednesdays plus four Tuesdays.
    EXPECT_EQ(-3, book.AddMonthly(D(2027, 1, 29), D(2027, 4, 30), u"x", -1));
    EXPECT_EQ(-3, book.RemoveMonthly(D(2027, 1, 30), D(2027, 4, 30), 0));
    EXPECT_EQ(6, book.Entries().GetSize());

    // 9 February and 9 March fall in the range; their entries go too, as nothing else is on those
    // days.
    EXPECT_EQ(0, book.RemoveMonthly(D(2027, 2, 9), D(2027, 3, 31), 0));
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 1, 12), D(2027, 4, 13) }),
        Dates(book.MonthlyRule(1, 2, 0).dates));
    EXPECT_EQ(4, book.Entries().GetSize());
    EXPECT_EQ(0, book.AddWeekly(D(2027, 3, 3), D(2027, 3, 12), CString(), 0)); // empty text removes
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 1, 12), D(2027, 4, 13) }), EntryDates(book));
    EXPECT_TRUE(book.WeeklyRule(3, 0).text.IsEmpty());
}

TEST(ScheduleBookTest, LongRuleMergesWithExistingDays)
{
    ScheduleBook book(D(2027, 1, 1));
    // These days exist before the long daily rule arrives, which covers far more dates than
    // kMergeThreshold: Wednesdays inside its range, one overlap at its end, and one day on each
    // side.
    book.AddWeekly(D(2027, 1, 6), D(2029, 12, 31), u"gym", -1); // Wednesdays
    book.AddDaily(D(2030, 1, 2), D(2030, 1, 3), u"walk", 0);
    book.SetTitle(D(2026, 12, 31), u"eve");
    ASSERT_EQ(0, book.AddDaily(D(2027, 1, 1), D(2030, 1, 2), u"walk", -1));

    // 1098 days from 1 January 2027 to 2 January 2030. The rule has one more, 3 January 2030, and
    // the entries also hold the title's day before the range, 31 December 2026.
    const int days = static_cast<int>((D(2030, 1, 2) - D(2027, 1, 1)) / 86400) + 1;
    EXPECT_EQ(days + 1, static_cast<int>(book.DailyRule(0).dates.GetSize()));
    ASSERT_EQ(days + 2, static_cast<int>(book.Entries().GetSize()));
    EXPECT_EQ(CString(u"eve"), book.Entries()[0].GetTitle());
    int wednesdays = 0;
    // Starts after the title's day, the one entry without the daily text.
    for (INT_PTR i = 1; i < book.Entries().GetSize(); ++i) {
        const ScheduleEntry& e = book.Entries()[i];
        ASSERT_LT(book.Entries()[i - 1].GetDate(), e.GetDate());
        EXPECT_EQ(&book.DailyRule(0).text, e.GetReference(1));
        if (e.GetReference(4) != nullptr) ++wednesdays;
    }
    EXPECT_EQ(static_cast<int>(book.WeeklyRule(3, 0).dates.GetSize()), wednesdays);
    const auto dates = Dates(book.DailyRule(0).dates);
    // In a sorted list a date stored twice would stand side by side; 2 January 2030 was in the
    // rule before.
    EXPECT_TRUE(std::adjacent_find(dates.begin(), dates.end()) == dates.end());
}

TEST(ScheduleBookTest, RemoveDailyClearsRangeAndDropsEmptyDays)
{
    ScheduleBook book(D(2027, 1, 1));
    book.AddDaily(D(2027, 3, 1), D(2027, 3, 5), u"walk", 0);
    book.SetTitle(D(2027, 3, 3), u"trip");
    // 2 and 4 March lose their only text and vanish, while 3 March stays for its title.
    EXPECT_EQ(0, book.RemoveDaily(D(2027, 3, 2), D(2027, 3, 4), 0));
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 3, 1), D(2027, 3, 3), D(2027, 3, 5) }), EntryDates(book));
    EXPECT_EQ(nullptr, book.GetEntry(D(2027, 3, 3)).GetReference(1));
    EXPECT_EQ(CString(u"trip"), book.GetEntry(D(2027, 3, 3)).GetField(0));
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 3, 1), D(2027, 3, 5) }), Dates(book.DailyRule(0).dates));

    // Taking the last date out of a rule also empties its text.
    book.RemoveDaily(D(2027, 2, 1), D(2027, 4, 1), 0);
    EXPECT_TRUE(book.DailyRule(0).text.IsEmpty());
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 3, 3) }), EntryDates(book));
    // The title was the last thing on this day, so the entry goes with it.
    book.RemoveTitle(D(2027, 3, 3));
    EXPECT_EQ(0, book.Entries().GetSize());
    EXPECT_EQ(0, book.TitleDates().GetSize());
}

TEST(ScheduleBookTest, TitlesNavigationAndPastDays)
{
    ScheduleBook book(D(2027, 3, 10));
    book.SetTitle(D(2027, 3, 12), u"b");
    book.SetTitle(D(2027, 3, 8), u"a");
    // A second title for a day replaces the first, so two title dates remain.
    book.SetTitle(D(2027, 3, 8), u"a2");
    book.AddDaily(D(2027, 3, 9), D(2027, 3, 9), u"w", -1);
    book.Pool().Intern(u"old");
    EXPECT_EQ(2, book.TitleDates().GetSize());
    EXPECT_EQ(CString(u"a2"), book.GetEntry(D(2027, 3, 8)).GetTitle());
    // A day without an entry yields an empty one that carries the asked date.
    EXPECT_TRUE(book.GetEntry(D(2027, 3, 11)).IsEmpty());
    EXPECT_EQ(D(2027, 3, 11), book.GetEntry(D(2027, 3, 11)).GetDate());

    EXPECT_EQ(D(2027, 3, 9), book.NextEntryDate(D(2027, 3, 8)));
    EXPECT_EQ(D(2027, 3, 12), book.NextEntryDate(D(2027, 3, 10)));
    // With no entry further on, the search returns the date it was given.
    EXPECT_EQ(D(2027, 3, 12), book.NextEntryDate(D(2027, 3, 12)));
    EXPECT_EQ(D(2027, 3, 9), book.PrevEntryDate(D(2027, 3, 12)));
    EXPECT_EQ(D(2027, 3, 8), book.PrevEntryDate(D(2027, 3, 8)));

    // Reset first, so that the mark seen below comes from DeletePast.
    book.SetModified(0);
    book.DeletePast();
    EXPECT_EQ(1, book.IsModified());
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 3, 12) }), EntryDates(book));
    EXPECT_EQ((std::vector<ScheduleDate> { D(2027, 3, 12) }), Dates(book.TitleDates()));
    EXPECT_EQ(0, book.Pool().GetSize());
    // The rule still lists 9 March although that day's entry is gone; Clear below empties the
    // rules as well.
    EXPECT_EQ(1, book.DailyRule(0).dates.GetSize()); // rules untouched

    book.Clear();
    EXPECT_EQ(0, book.Entries().GetSize());
    EXPECT_FALSE(book.DailyRule(0).InUse());
    EXPECT_TRUE(book.DailyRule(0).text.IsEmpty());
}

TEST(ScheduleEntryTest, FieldsAndFieldWalk)
{
    const CString a(u"a"), b(u"b");
    ScheduleEntry e(D(2027, 3, 1));
    EXPECT_TRUE(e.IsEmpty());
    e.SetReference(2, &a);
    e.SetReference(8, &b);
    EXPECT_EQ(CString(u"b"), e.GetField(8));
    EXPECT_TRUE(e.GetField(10).IsEmpty());
    // Pairs of start and result, with texts in fields 2 and 8 only. A start of -1 means before the
    // title when going forward and after field 9 when going back.
    const std::pair<int, int> next[] = { { -1, 2 }, { 0, 2 }, { 2, 8 }, { 8, -1 }, { 9, -1 } };
    for (auto [from, to] : next)
        EXPECT_EQ(to, e.NextField(from)) << from;
    const std::pair<int, int> prev[] = { { -1, 8 }, { 9, 8 }, { 8, 2 }, { 2, -1 }, { 0, -1 } };
    for (auto [from, to] : prev)
        EXPECT_EQ(to, e.PrevField(from)) << from;
    ScheduleEntry copy(e);
    // The copy points to the same string, not to a copy of it.
    EXPECT_EQ(&b, copy.GetReference(8));
    EXPECT_EQ(1, copy.DayOfMonth());
    e.Clear();
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(D(2027, 3, 1), e.GetDate());
}

} // namespace
