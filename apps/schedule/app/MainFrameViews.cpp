/*
 * Turns the main frame's state into what the user reads and hears, and takes control values back
 * into that state. UpdateDisplay picks a view by m_item, and the list views share ShowList.
 * StoreControlValue goes the other way: a changed week or weekday moves the start date through
 * AlignStartDate, and a changed rule resets the date index. The rule lists and SelectedRule read
 * m_rules, so CollectRules must have run for the screen's own kind first.
 */
#include "MainFrame.h"

namespace {

// The fullwidth colon between a rule's day and its text.
constexpr const char16_t* kRuleItemFormat = u"%s\uFF1A%s";
// Fills the week or weekday that a rule does not have. Readers take it modulo 4 or 7, so it still
// lands inside a table (255 % 7 is 3) but on a meaningless day; the screen decides which fields
// may be read.
constexpr BYTE kNoWeek = 255;

int WeekdayIndex(int weekday)
{
    return (weekday + 6) % 7; // Monday 0 .. Sunday 6
}

} // namespace

// The name table is shifted by one: weekday 0, Sunday, is at index 1. A date that cannot be split
// gives an empty name.
CString CMainFrame::WeekdayName(int year, int month, int day) const
{
    DateParts p;
    if (!SplitDate(MakeDate(year, month, day), p) || p.weekday < 0 || p.weekday > 6) return CString();
    return m_names.speech[p.weekday + 1];
}

CString CMainFrame::WeekdayBrailleName(int year, int month, int day) const
{
    DateParts p;
    if (!SplitDate(MakeDate(year, month, day), p) || p.weekday < 0 || p.weekday > 6) return CString();
    return m_names.braille[p.weekday + 1];
}

// brlWith and speechWith name the texts with the year; the next number is the one without.
void CMainFrame::DateLine(ScheduleDate date, UINT brlWith, UINT speechWith, CString& brl, CString& speech)
{
    DateParts p;
    SplitDate(date, p);
    const CString brlName = WeekdayBrailleName(p.year, p.month, p.day);
    const CString speechName = WeekdayName(p.year, p.month, p.day);
    // Braille has to test m_lastYear before the speech branch overwrites it. With -1 and a date in
    // 2030 both lines carry the year; m_lastYear is then 2030, and another date in 2030 drops the
    // year from both.
    if (m_lastYear == -1)
        brl.Format(LoadMsgText(brlWith), p.year, p.month, p.day, brlName);
    else
        brl.Format(LoadMsgText(brlWith + 1), p.month, p.day, brlName);
    if (p.year == m_lastYear) {
        speech.Format(LoadMsgText(speechWith + 1), p.month, p.day, speechName);
    } else {
        speech.Format(LoadMsgText(speechWith), p.year, p.month, p.day, speechName);
        m_lastYear = p.year;
    }
}

void CMainFrame::UpdateDisplay()
{
    if (m_layer != LayerScreens) return;
    switch (m_item) {
    case ItemDayView:
        ShowDayView();
        break;
    case ItemWeekList:
        ShowWeekList();
        break;
    case ItemWeekdayList:
        ShowWeekdayList();
        break;
    case ItemStartDate:
        // Each number is the first of a pair, with and without the year: 40 and 41 for braille, 18
        // and 19 for speech.
        ShowDateItem(m_start.GetDate(), 40, 18);
        break;
    case ItemEndDate:
        ShowDateItem(m_end.GetDate(), 42, 20);
        break;
    case ItemRuleDate:
        // With no selected rule, or an index outside its dates, nothing is drawn.
        if (const RepeatRule* rule = SelectedRule();
            rule && m_ruleDate.nIndex >= 0 && m_ruleDate.nIndex < rule->dates.GetSize())
            ShowDateItem(rule->dates[m_ruleDate.nIndex], 44, 22);
        break;
    case ItemMonthlyRuleList:
        ShowMonthlyRuleList();
        break;
    case ItemWeeklyRuleList:
        ShowWeeklyRuleList();
        break;
    case ItemDailyRuleList:
        ShowDailyRuleList();
        break;
    case ItemRegister:
    case ItemShowRules:
    case ItemDelete:
    case ItemBack:
        // The four button items must stay consecutive and in the order of m_pButtons, since their
        // difference is the array index.
        m_pButtons[m_item - ItemRegister]->DisplayItem(1);
        break;
    case ItemTextEdit:
        ShowTextEdit(LoadMsgText(76), m_text);
        break;
    }
}

void CMainFrame::ShowDayView()
{
    // Fetched again for each drawing, so that changes made to the book meanwhile show up.
    m_current = m_book.GetEntry(m_current.GetDate());
    CString brl, speech, text;
    if (m_selectedField == -1) {
        DateLine(m_current.GetDate(), 38, 16, brl, speech);
        // The texts apart, so that two of them are not heard as one.
        for (int field = 0; field < ScheduleEntry::FieldCount; ++field) {
            const CString one = m_current.GetField(field);
            if (one.IsEmpty()) continue;
            if (!text.IsEmpty()) text += u"、";
            text += one;
        }
        text.TrimRight(u' ');
    } else {
        const int f = m_selectedField;
        // Three slots a kind: field 5 gives (5 - 1) / 3 + 1 = 2, weekly, and so texts 48 and 26.
        const int kind = f == 0 ? 0 : (f - 1) / 3 + 1; // title, daily, weekly, monthly
        brl = LoadMsgText(46 + kind);
        speech = LoadMsgText(24 + kind);
        text = m_current.GetField(f);
    }
    // The opening label replaces the one just built, so this has to follow the branch above.
    if (m_firstDisplay) {
        brl = LoadMsgText(50);
        speech = LoadMsgText(28);
        m_firstDisplay = 0;
    }
    // Text is marked at the front of both lines. An empty day gets a space there and a message
    // instead: 51 from today on, 52 for past days.
    if (!text.IsEmpty()) {
        ShowLine(u"\uFF92" + brl, u"*" + speech, text);
    } else {
        text = LoadMsgText(m_current.GetDate() >= m_book.Today() ? 51 : 52);
        ShowLine(u" " + brl, u" " + speech, text);
    }
}

void CMainFrame::ShowDateItem(ScheduleDate date, UINT brlWith, UINT speechWith)
{
    CString brl, speech;
    DateLine(date, brlWith, speechWith, brl, speech);
    ShowLine(brl, speech, u" ");
}

// The order matters: old items go before new ones are added, and the selection is set once the
// items it counts exist.
void CMainFrame::ShowList(int mask, UINT label, const CStringArray& items, int selection)
{
    m_pList->ResetContent();
    m_pList->SetMask(mask);
    m_pList->SetLabel(LoadMsgText(label));
    for (const CString& item : items)
        m_pList->AddString(item);
    m_pList->SetCurSel(selection);
    m_pList->DisplayItem(1);
}

void CMainFrame::ShowWeekList()
{
    CStringArray items;
    for (UINT id = 58; id <= 61; ++id)
        items.Add(LoadMsgText(id));
    ShowList(3, 57, items, m_weekSelection.nIndex);
}

void CMainFrame::ShowWeekdayList()
{
    CStringArray items;
    for (UINT id = 64; id <= 69; ++id)
        items.Add(LoadMsgText(id));
    // Text 63 goes last to match WeekdayIndex, which puts Sunday at 6.
    items.Add(LoadMsgText(63));
    ShowList(3, 62, items, m_weekdaySelection.nIndex);
}

void CMainFrame::ShowMonthlyRuleList()
{
    CStringArray items;
    for (int i = 0; i < m_ruleCount; ++i) {
        const RuleListItem& r = m_rules[i];
        const CString& name = m_names.speech[r.weekday % 7 + 1];
        CString day, item;
        // Texts 71 to 74 are formats, one for each week, that take the weekday's name.
        day.Format(LoadMsgText(71 + r.week % 4), name);
        item.Format(kRuleItemFormat, day, m_book.MonthlyRule(r.week % 4, r.weekday % 7, r.slot % 3).text);
        items.Add(item);
    }
    ShowList(0, 70, items, m_monthlyRuleSelection.nIndex);
}

void CMainFrame::ShowWeeklyRuleList()
{
    CStringArray items;
    for (int i = 0; i < m_ruleCount; ++i) {
        const RuleListItem& r = m_rules[i];
        CString item;
        item.Format(kRuleItemFormat, m_names.speech[r.weekday % 7 + 1],
            m_book.WeeklyRule(r.weekday % 7, r.slot % 3).text);
        items.Add(item);
    }
    ShowList(0, 70, items, m_weeklyRuleSelection.nIndex);
}

void CMainFrame::ShowDailyRuleList()
{
    CStringArray items;
    for (int i = 0; i < m_ruleCount; ++i)
        items.Add(m_book.DailyRule(m_rules[i].slot % 3).text);
    ShowList(0, 70, items, m_dailyRuleSelection.nIndex);
}

// Every screen but the monthly and weekly ones gets the daily selection, where SelectedRule gives
// null for a screen without rules.
CListSelection& CMainFrame::RuleSelection()
{
    if (m_screen == ScreenMonthlyRules) return m_monthlyRuleSelection;
    if (m_screen == ScreenWeeklyRules) return m_weeklyRuleSelection;
    return m_dailyRuleSelection;
}

// The result points into m_book. m_rules must have been collected for this same screen: daily
// items read on the weekly screen would quietly pick weekday 3, from 255 % 7.
const RepeatRule* CMainFrame::SelectedRule() const
{
    const CListSelection* selection = nullptr;
    if (m_screen == ScreenDailyRules) selection = &m_dailyRuleSelection;
    if (m_screen == ScreenWeeklyRules) selection = &m_weeklyRuleSelection;
    if (m_screen == ScreenMonthlyRules) selection = &m_monthlyRuleSelection;
    if (!selection || selection->nIndex < 0 || selection->nIndex >= m_ruleCount) return nullptr;
    const RuleListItem& r = m_rules[selection->nIndex];
    if (m_screen == ScreenDailyRules) return &m_book.DailyRule(r.slot % 3);
    if (m_screen == ScreenWeeklyRules) return &m_book.WeeklyRule(r.weekday % 7, r.slot % 3);
    return &m_book.MonthlyRule(r.week % 4, r.weekday % 7, r.slot % 3);
}

void CMainFrame::StoreControlValue()
{
    if (m_layer != LayerScreens) return;
    // Tells whether the selection moved, so that confirming the same choice leaves the start date
    // or the rule date where the user put it.
    auto take = [this](CListSelection& selection) {
        const int before = selection.nIndex;
        selection.SaveFrom(*m_pList);
        return selection.nIndex != before;
    };
    switch (m_item) {
    case ItemWeekList:
        // The screen is tested first, so on other screens the list is not read into the selection.
        if (m_screen == ScreenAddMonthly && take(m_weekSelection)) AlignStartDate();
        break;
    case ItemWeekdayList:
        if ((m_screen == ScreenAddWeekly || m_screen == ScreenAddMonthly) && take(m_weekdaySelection))
            AlignStartDate();
        break;
    case ItemMonthlyRuleList:
        // The index counted within the old rule's dates and means nothing for another rule.
        if (take(m_monthlyRuleSelection)) m_ruleDate.nIndex = 0;
        break;
    case ItemWeeklyRuleList:
        if (take(m_weeklyRuleSelection)) m_ruleDate.nIndex = 0;
        break;
    case ItemDailyRuleList:
        if (take(m_dailyRuleSelection)) m_ruleDate.nIndex = 0;
        break;
    case ItemTextEdit:
        m_text = m_pEdit->GetText(0);
        break;
    default:
        break;
    }
}

void CMainFrame::BeginAddScreen(int kind)
{
    m_text.Empty();
    const ScheduleDate today = m_book.Today();
    // A shown day in the past gives way to today.
    m_anchor.SetDate(m_current.GetDate() > today ? m_current.GetDate() : today);
    if (kind == 3) {
        // Monthly texts start in weeks 1-4: days 29-31 move on to the next month, or back to
        // the 28th where the calendar ends.
        ScheduleEntry next(m_anchor);
        // 30 January moves on to 1 February. The copy does the moving, so m_anchor is still
        // unchanged if the calendar runs out.
        while (next.DayOfMonth() >= 29)
            next.NextDay();
        if (InCalendar(next.GetDate())) {
            m_anchor = next;
        } else {
            while (m_anchor.DayOfMonth() >= 29)
                m_anchor.PrevDay();
            Beep();
        }
        // Days 1-7 give 0 and days 22-28 give 3. Day 29 would give 4, beyond the four listed
        // weeks, hence the shift above.
        m_weekSelection.nIndex = (m_anchor.DayOfMonth() - 1) / 7;
    }
    // Set before AlignStartDate, which may return without touching either date.
    m_start = m_anchor;
    m_end = m_anchor;
    DateParts p;
    SplitDate(m_anchor.GetDate(), p);
    m_weekdaySelection.nIndex = WeekdayIndex(p.weekday);
    AlignStartDate();
}

bool CMainFrame::IsSelectedDay(ScheduleDate date) const
{
    DateParts p;
    return SplitDate(date, p) && WeekdayIndex(p.weekday) == m_weekdaySelection.nIndex
        && (m_screen != ScreenAddMonthly || WeekOfMonth(p.day) == m_weekSelection.nIndex);
}

// Moves start and end to the first day from m_anchor on that fits the selection. On the weekly
// screen, an anchor on Wednesday the 10th and a choice of Monday give the 15th. Searching from the
// anchor and not from m_start keeps repeated changes from drifting ahead.
void CMainFrame::AlignStartDate()
{
    if (m_layer != LayerScreens || (m_item != ItemWeekList && m_item != ItemWeekdayList)) return;
    if (m_screen != ScreenAddWeekly && m_screen != ScreenAddMonthly) return;
    // Every weekday of every week comes round within two months; a selection outside the
    // lists matches nothing and leaves the dates alone.
    ScheduleEntry day(m_anchor);
    for (int days = 0; days < 62; ++days, day.NextDay()) {
        if (!InCalendar(day.GetDate())) break;
        if (IsSelectedDay(day.GetDate())) {
            m_start = day;
            m_end = day;
            return;
        }
    }
    // Still inside the calendar means that all 62 days were tried without a match.
    if (InCalendar(day.GetDate())) return;
    // The calendar ends first: the last such day before the anchor, from today on.
    day = m_anchor;
    for (int days = 0; days < 62; ++days) {
        day.PrevDay();
        // Days before today are not accepted; if none fits, the old dates stay. The beep sounds
        // either way.
        if (day.GetDate() < m_book.Today()) break;
        if (IsSelectedDay(day.GetDate())) {
            m_start = day;
            m_end = day;
            break;
        }
    }
    Beep();
}

// Collects the rules in use: kind 4 is daily, 5 weekly, 6 monthly. The lists show m_rules in this
// order, so a list index is also an index into m_rules. Changed rules appear there only after
// another call.
int CMainFrame::CollectRules(int kind)
{
    m_ruleCount = 0;
    const int weeks = kind == 6 ? 4 : 1;
    const int days = kind == 4 ? 1 : 7;
    for (int w = 0; w < weeks; ++w) {
        for (int k = 1; k <= days; ++k) {
            // Monday comes first: k from 1 to 7 gives 1 to 6, then 0 for Sunday.
            const int weekday = k % 7;
            for (int slot = 0; slot < 3; ++slot) {
                const RepeatRule& rule = kind == 4 ? m_book.DailyRule(slot)
                    : kind == 5                    ? m_book.WeeklyRule(weekday, slot)
                                                   : m_book.MonthlyRule(w, weekday, slot);
                // Rules in use beyond kMaxRules are left out of the list.
                if (!rule.InUse() || m_ruleCount >= kMaxRules) continue;
                m_rules[m_ruleCount++] = { static_cast<BYTE>(kind == 6 ? w : kNoWeek),
                    static_cast<BYTE>(kind == 4 ? kNoWeek : weekday), static_cast<BYTE>(slot) };
            }
        }
    }
    return m_ruleCount;
}
