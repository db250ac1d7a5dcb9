/*
 * Turns braille keys into actions on the day, add and rule screens. OnScreenKey gives a key first
 * to an open text entry, then to the handler of the current screen and last, if that returned 0,
 * to the control with the focus. Handlers change shared state such as m_current, m_start, m_end or
 * m_selectedField and then call UpdateDisplay. ShowRules leads from an add screen to its rule
 * screen, and BackToAddScreen and BackToDay lead back. These moves call StoreControlValue first,
 * while m_screen and m_item still name what is being left.
 */
#include "MainFrame.h"
#include "ScheduleKeys.h"

namespace {

using namespace schedule_keys;

bool IsPrevious(UINT key)
{
    return key == kKeyPrevious || key == kKeyScrollUp;
}
bool IsNext(UINT key)
{
    return key == kKeyNext || key == kKeyScrollDown;
}

// The calendar steps of the day view.
struct DayStep {
    UINT key;
    void (*step)(ScheduleEntry& day);
};
// StepDay searches this table, and only in calendar mode. The steps don't check the calendar's
// range; StepDay does that with the result. Keys with an enter variant have a second row for the
// same step.
const DayStep kDaySteps[] = {
    { kKeyPrevious, [](ScheduleEntry& d) { d.PrevDay(); } },
    { kKeyScrollUp, [](ScheduleEntry& d) { d.PrevDay(); } },
    { kKeyNext, [](ScheduleEntry& d) { d.NextDay(); } },
    { kKeyScrollDown, [](ScheduleEntry& d) { d.NextDay(); } },
    { kKeyPrevWeek, [](ScheduleEntry& d) { d.PrevWeek(); } },
    { kKeyNextWeek, [](ScheduleEntry& d) { d.NextWeek(); } },
    { kKeyNextWeekEnter, [](ScheduleEntry& d) { d.NextWeek(); } },
    { kKeyPrevMonth, [](ScheduleEntry& d) { d.PrevMonth(d.DayOfMonth()); } },
    { kKeyNextMonth, [](ScheduleEntry& d) { d.NextMonth(d.DayOfMonth()); } },
    { kKeyNextMonthEnter, [](ScheduleEntry& d) { d.NextMonth(d.DayOfMonth()); } },
    { kKeyPrevMonthSameWeek, [](ScheduleEntry& d) { d.PrevMonthSameWeek(); } },
    { kKeyNextMonthSameWeek, [](ScheduleEntry& d) { d.NextMonthSameWeek(); } },
    { kKeyNextMonthSameWeekEnter, [](ScheduleEntry& d) { d.NextMonthSameWeek(); } },
    { kKeyMonthStart, [](ScheduleEntry& d) { d.ToMonthStart(); } },
    { kKeyWeekStart, [](ScheduleEntry& d) { d.ToWeekStart(); } },
};

// The order in which the item keys walk through an add screen. The weekly and monthly rings put
// their lists before the daily items.
const int kDailyRing[] = { ItemStartDate, ItemEndDate, ItemTextEdit, ItemRegister, ItemShowRules, ItemBack };
const int kWeeklyRing[]
    = { ItemWeekdayList, ItemStartDate, ItemEndDate, ItemTextEdit, ItemRegister, ItemShowRules, ItemBack };
const int kMonthlyRing[] = { ItemWeekList, ItemWeekdayList, ItemStartDate, ItemEndDate, ItemTextEdit,
    ItemRegister, ItemShowRules, ItemBack };

} // namespace

void CMainFrame::OnScreenKey(UINT key, LPARAM lParam)
{
    // Text entry comes before everything else, so that keys used as shortcuts can be typed. The
    // key that ends it does nothing more on the screen: after an enter here, it takes a second
    // enter to store the title or register the rule.
    if (m_textEntry) {
        // Leaving text entry with the exit key types nothing into the text.
        if (key != kKeyExit) m_pEdit->OnBrailleKey(key, lParam);
        if (key == kKeyExit || key == kKeyBack || key == kKeyNo || key == kKeyYes || key == kKeyEnter)
            m_textEntry = 0;
        return;
    }
    // The remembered item wins over m_item, so an item set without FocusItem lasts only until the
    // next key.
    m_item = static_cast<ScheduleItem>(m_rememberedItems[m_screen]);
    int handled = 0;
    switch (m_screen) {
    case ScreenDay:
        handled = OnDayKey(key);
        break;
    case ScreenAddDaily:
        handled = OnAddDailyKey(key);
        break;
    case ScreenAddWeekly:
        handled = OnAddWeeklyKey(key);
        break;
    case ScreenAddMonthly:
        handled = OnAddMonthlyKey(key);
        break;
    case ScreenDailyRules:
        handled = OnDailyRulesKey(key);
        break;
    case ScreenWeeklyRules:
        handled = OnWeeklyRulesKey(key);
        break;
    case ScreenMonthlyRules:
        handled = OnMonthlyRulesKey(key);
        break;
    default:
        break;
    }
    if (handled) return;
    switch (m_item) {
    case ItemWeekList:
    case ItemWeekdayList:
    case ItemMonthlyRuleList:
    case ItemWeeklyRuleList:
    case ItemDailyRuleList:
        m_pList->OnBrailleKeyProc(key, lParam);
        break;
    case ItemRegister:
    case ItemShowRules:
    case ItemDelete:
    case ItemBack:
        m_pButtons[m_item - ItemRegister]->OnBrailleKeyProc(key, lParam);
        break;
    default:
        if (key == kKeyTextEntry) m_textEntry = 1;
        m_pEdit->OnBrailleKey(key, lParam);
        break;
    }
}

// Keeps m_item and the memory of the current screen in step. When changing screens set m_screen
// first, or the item is filed under the old one.
void CMainFrame::FocusItem(ScheduleItem item)
{
    m_item = item;
    m_rememberedItems[m_screen] = item;
}

// While the title is edited, ordinary keys return 0 so that they reach the edit control. Enter
// passes the text to SetTitle, even when it is empty; back and exit leave the title as it was.
int CMainFrame::OnDayKey(UINT key)
{
    if (key == kKeyMainMenu || key == kKeyHelpMenu) {
        StoreControlValue();
        m_lastYear = 0;
        if (key == kKeyMainMenu)
            ShowMainMenu();
        else
            ShowHelpMenu();
        return 1;
    }
    if (m_item == ItemTextEdit) {
        if (key == kKeyEnter) {
            StoreControlValue();
            m_book.SetTitle(m_current.GetDate(), m_text);
        } else if (key != kKeyBack && key != kKeyExit) {
            return 0;
        }
        FocusItem(ItemDayView);
        m_lastYear = 0;
        UpdateDisplay();
        return 1;
    }
    if (m_item != ItemDayView) return 0;
    return OnDayViewKey(key);
}

// Returns 1 for every key, with a beep for unknown ones, so nothing goes on to the edit control.
// Cases that open a question or close the window return without a redraw.
int CMainFrame::OnDayViewKey(UINT key)
{
    switch (key) {
    case kKeyPrevItem:
        m_selectedField = m_current.PrevField(m_selectedField);
        break;
    case kKeyNextItem:
        m_selectedField = m_current.NextField(m_selectedField);
        break;
    case kKeyRepeat:
        break;
    case kKeyNavigation:
        if (m_navigation == NavigateByCalendar) {
            m_navigation = NavigateByEntries;
            Announce(LoadMsgText(84), -1, -1, TRUE);
        } else {
            m_navigation = NavigateByCalendar;
            Announce(LoadMsgText(83), -1, -1, TRUE);
        }
        m_lastYear = 0;
        break;
    case kKeyExit:
        if (m_book.IsModified())
            Ask(96, PromptSaveAndClose);
        else
            CloseWindow();
        return 1;
    case kKeyFullDate:
        m_lastYear = -1;
        break;
    case kKeySave:
        if (!m_book.IsModified()) return 1;
        Ask(96, PromptSave);
        return 1;
    default:
        if (!StepDay(key)) {
            if (key == kKeyFirst || key == kKeyLast) {
                const EntryList& entries = m_book.Entries();
                if (entries.IsEmpty()) {
                    Beep();
                } else {
                    m_current.SetDate(entries[key == kKeyFirst ? 0 : entries.GetSize() - 1].GetDate());
                    m_selectedField = -1;
                }
            } else if (key == kKeyDeleteText) {
                if (m_selectedField >= 0 && !m_current.GetField(m_selectedField).IsEmpty()) {
                    Ask(98, PromptDeleteText, m_current.GetField(m_selectedField), 1);
                    return 1;
                }
                Beep();
            } else if (key == kKeyEnter) {
                // With no field or the title selected, enter edits the title. Rule texts can't be
                // edited from the day view.
                if (m_selectedField == -1 || m_selectedField == 0) {
                    FocusItem(ItemTextEdit);
                    m_text = m_current.GetTitle();
                    m_lastYear = 0;
                } else {
                    Beep();
                }
            } else {
                Beep();
            }
        }
        break;
    }
    UpdateDisplay();
    return 1;
}

// True when the key moved the day (or was refused at the calendar's ends).
bool CMainFrame::StepDay(UINT key)
{
    if (m_navigation == NavigateByEntries) return StepByEntries(key);
    for (const DayStep& s : kDaySteps) {
        if (s.key != key) continue;
        // Steps a copy, so a step beyond the calendar leaves m_current alone. That case still
        // returns true, or OnDayViewKey would beep a second time.
        ScheduleEntry day(m_current.GetDate());
        s.step(day);
        if (!InCalendar(day.GetDate())) {
            Beep();
            return true;
        }
        m_current.SetDate(day.GetDate());
        m_selectedField = -1;
        return true;
    }
    return false;
}

// The target stays at the present day for other keys and when there is no further entry. The false
// result then lets OnDayViewKey try its remaining keys and, failing those, beep.
bool CMainFrame::StepByEntries(UINT key)
{
    const ScheduleDate day = m_current.GetDate();
    ScheduleDate target = day;
    if (IsNext(key)) target = m_book.NextEntryDate(day);
    if (IsPrevious(key)) target = m_book.PrevEntryDate(day);
    if (target == day) return false;
    m_current.SetDate(target);
    m_selectedField = -1;
    return true;
}

// One period of the add screen's kind; false when the step leaves the calendar.
bool CMainFrame::StepPeriod(ScheduleEntry& date, int direction) const
{
    // Kept to undo a refused step: the date keys pass m_start or m_end itself and rely on it being
    // unchanged after a false result.
    const ScheduleDate before = date.GetDate();
    if (m_screen == ScreenAddDaily)
        direction > 0 ? date.NextDay() : date.PrevDay();
    else if (m_screen == ScreenAddWeekly)
        direction > 0 ? date.NextWeek() : date.PrevWeek();
    else
        direction > 0 ? date.NextMonthSameWeek() : date.PrevMonthSameWeek();
    if (date.GetDate() != before && InCalendar(date.GetDate())) return true;
    date.SetDate(before);
    return false;
}

void CMainFrame::MoveInRing(const int* ring, int count, int direction)
{
    StoreControlValue();
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (ring[i] == m_item) at = i;
    // Adding count keeps the sum from going negative: on the first of the 6 daily items, previous
    // gives (0 - 1 + 6) % 6 = 5, ItemBack. An item that isn't in the ring leads to the first one.
    const int next = at < 0 ? 0 : (at + direction + count) % count;
    FocusItem(static_cast<ScheduleItem>(ring[next]));
    m_lastYear = 0;
    UpdateDisplay();
}

// Item keys and the leaving keys are tested before the date keys, so they work on every item.
// Enter registers the rule from either date, the text or the register button, and beeps on the
// week and weekday lists.
int CMainFrame::OnAddKey(UINT key)
{
    const int* ring = kDailyRing;
    int count = std::size(kDailyRing);
    if (m_screen == ScreenAddWeekly) {
        ring = kWeeklyRing;
        count = std::size(kWeeklyRing);
    } else if (m_screen == ScreenAddMonthly) {
        ring = kMonthlyRing;
        count = std::size(kMonthlyRing);
    }
    if (key == kKeyNextItem || key == kKeyPrevItem) {
        MoveInRing(ring, count, key == kKeyNextItem ? 1 : -1);
        return 1;
    }
    if (key == kKeyBack || key == kKeyExit) {
        BackToDay();
        return 1;
    }
    if (m_item == ItemStartDate && OnStartDateKey(key)) return 1;
    if (m_item == ItemEndDate && OnEndDateKey(key)) return 1;
    if (key != kKeyEnter) return 0;
    switch (m_item) {
    case ItemStartDate:
    case ItemEndDate:
    case ItemRegister:
    case ItemTextEdit:
        RegisterRule();
        break;
    case ItemShowRules:
        ShowRules();
        break;
    case ItemBack:
        BackToDay();
        break;
    default:
        Beep();
        break;
    }
    return 1;
}

// The start can't go back before today, and moving it past the end takes the end along. Unknown
// keys return 0, so OnAddKey still sees enter.
int CMainFrame::OnStartDateKey(UINT key)
{
    const ScheduleDate today = m_book.Today();
    if (IsPrevious(key)) {
        ScheduleEntry earlier(m_start);
        if (!StepPeriod(earlier, -1) || earlier.GetDate() < today) {
            Beep();
        } else {
            m_start = earlier;
            m_anchor = m_start;
        }
    } else if (key == kKeyFirst) {
        ScheduleEntry earlier(m_start);
        // Goes back as far as allowed: on the weekly screen, with today the 10th and a start on
        // the 22nd, the 15th is accepted and the 8th refused, so the start becomes the 15th.
        while (StepPeriod(earlier, -1) && earlier.GetDate() >= today)
            m_start = earlier;
        m_anchor = m_start;
    } else if (IsNext(key)) {
        if (!StepPeriod(m_start, 1))
            Beep();
        else if (m_end.GetDate() < m_start.GetDate())
            m_end = m_start;
        m_anchor = m_start;
    } else if (key == kKeyLast) {
        m_start = m_end;
        m_anchor = m_start;
    } else if (key == kKeyFullDate) {
        m_lastYear = -1;
    } else if (key != kKeyRepeat) {
        return 0;
    }
    UpdateDisplay();
    return 1;
}

// Mirrors OnStartDateKey: the end can't go back before today, and moving it before the start takes
// the start along. The first key brings the end back to the start.
int CMainFrame::OnEndDateKey(UINT key)
{
    if (IsPrevious(key)) {
        ScheduleEntry earlier(m_end);
        if (!StepPeriod(earlier, -1) || earlier.GetDate() < m_book.Today()) {
            Beep();
        } else {
            m_end = earlier;
            if (m_end.GetDate() < m_start.GetDate()) {
                m_start = m_end;
                m_anchor = m_end;
            }
        }
    } else if (key == kKeyFirst) {
        m_end = m_start;
    } else if (IsNext(key)) {
        if (!StepPeriod(m_end, 1)) Beep();
    } else if (key == kKeyLast) {
        Beep();
    } else if (key == kKeyFullDate) {
        m_lastYear = -1;
    } else if (key != kKeyRepeat) {
        return 0;
    }
    UpdateDisplay();
    return 1;
}

// The control's value is stored before the text is tested. An empty text registers nothing and
// moves the focus to the text item.
void CMainFrame::RegisterRule()
{
    StoreControlValue();
    if (!m_text.IsEmpty()) {
        const ScheduleDate start = m_start.GetDate(), end = m_end.GetDate();
        int result = 0;
        if (m_screen == ScreenAddDaily)
            result = m_book.AddDaily(start, end, m_text, -1);
        else if (m_screen == ScreenAddWeekly)
            result = m_book.AddWeekly(start, end, m_text, -1);
        else
            result = m_book.AddMonthly(start, end, m_text, -1);
        if (result >= 0) {
            Announce(LoadMsgText(85), -1, -1, TRUE);
        } else if (m_screen == ScreenAddDaily) {
            Announce(LoadMsgText(87), -1, -1, TRUE);
        } else {
            DateParts p;
            SplitDate(start, p);
            // Monthly rules pick text 89 to 92 by the week of the month: day 15 gives (15 + 6) / 7
            // - 1 = 2, so text 91. Days 29 to 31 give 4, which % 4 turns into 0, so text 89.
            const UINT id = m_screen == ScreenAddWeekly ? 88 : 89 + ((p.day + 6) / 7 - 1) % 4;
            CString text;
            text.Format(LoadMsgText(id), WeekdayName(p.year, p.month, p.day));
            Announce(text, -1, -1, TRUE);
        }
    } else {
        Announce(LoadMsgText(94), -1, -1, TRUE);
        FocusItem(ItemTextEdit);
    }
    m_lastYear = 0;
    UpdateDisplay();
}

void CMainFrame::ShowRules()
{
    StoreControlValue();
    // Add screens 1 to 3 become rule screens 4 to 6, and the same number tells CollectRules the
    // kind.
    const int kind = m_screen + 3;
    if (CollectRules(kind) > 0) {
        m_screen = static_cast<ScheduleScreen>(kind);
        FocusItem(kind == 4 ? ItemDailyRuleList : kind == 5 ? ItemWeeklyRuleList : ItemMonthlyRuleList);
        m_monthlyRuleSelection.nIndex = m_weeklyRuleSelection.nIndex = m_dailyRuleSelection.nIndex = 0;
        m_ruleDate.nIndex = 0;
        CollectRules(kind);
    } else {
        Announce(LoadMsgText(95), -1, -1, TRUE);
    }
    m_lastYear = 0;
    UpdateDisplay();
}

// The day screen comes back on the item it was left from, not on the one the add screen had.
void CMainFrame::BackToDay()
{
    StoreControlValue();
    m_screen = ScreenDay;
    m_item = static_cast<ScheduleItem>(m_rememberedItems[ScreenDay]);
    m_lastYear = 0;
    UpdateDisplay();
}

void CMainFrame::MoveInRuleRing(int direction)
{
    StoreControlValue();
    const ScheduleItem list = m_screen == ScreenDailyRules ? ItemDailyRuleList
        : m_screen == ScreenWeeklyRules                    ? ItemWeeklyRuleList
                                                           : ItemMonthlyRuleList;
    const ScheduleItem ring[] = { list, ItemRuleDate, ItemDelete, ItemBack };
    int at = -1;
    for (int i = 0; i < 4; ++i)
        if (ring[i] == m_item) at = i;
    ScheduleItem next = at < 0 ? list : ring[(at + direction + 4) % 4];
    // With no rules the date and delete items are skipped: next on the list goes to back, and
    // previous on back goes to the list.
    if (m_ruleCount == 0) {
        if (direction > 0 && next != list) next = ItemBack;
        if (direction < 0 && next != ItemBack) next = list;
    }
    m_lastYear = 0;
    FocusItem(next);
    UpdateDisplay();
}

// Enter acts only on delete and back; on the list and the date it beeps. Other keys return 0, so
// the list control can use them.
int CMainFrame::OnRulesKey(UINT key)
{
    if (key == kKeyNextItem || key == kKeyPrevItem) {
        MoveInRuleRing(key == kKeyNextItem ? 1 : -1);
        return 1;
    }
    if (key == kKeyBack || key == kKeyExit) {
        BackToAddScreen();
        return 1;
    }
    if (m_item == ItemRuleDate && OnRuleDateKey(key)) return 1;
    if (key != kKeyEnter) return 0;
    if (m_item == ItemDelete)
        DeleteRuleDates();
    else if (m_item == ItemBack)
        BackToAddScreen();
    else
        Beep();
    return 1;
}

int CMainFrame::OnRuleDateKey(UINT key)
{
    const RepeatRule* rule = SelectedRule();
    if (!rule) return 0;
    // Dates don't wrap round as help lines do: a step before 0 or after last beeps and the same
    // date is shown again.
    const int last = static_cast<int>(rule->dates.GetSize()) - 1;
    int& i = m_ruleDate.nIndex;
    if (IsPrevious(key)) {
        if (i <= 0)
            Beep();
        else
            --i;
    } else if (key == kKeyFirst) {
        i = 0;
    } else if (IsNext(key)) {
        if (i >= last)
            Beep();
        else
            ++i;
    } else if (key == kKeyLast) {
        if (i == last) Beep();
        i = last;
    } else if (key == kKeyFullDate) {
        m_lastYear = -1;
    } else if (key != kKeyRepeat) {
        return 0;
    }
    UpdateDisplay();
    return 1;
}

// Removes the rule's text from the chosen date up to its last one: with 5 dates and index 2, dates
// 2 to 4 go and the first two stay. Without a valid date nothing is removed, but the rules are
// still collected again.
void CMainFrame::DeleteRuleDates()
{
    StoreControlValue();
    CListSelection& selection = RuleSelection();
    const RepeatRule* rule = SelectedRule();
    const int i = m_ruleDate.nIndex;
    if (rule && i >= 0 && i < rule->dates.GetSize()) {
        // Both dates are copied before the book is changed, since the removal may alter what rule
        // points to.
        const ScheduleDate from = rule->dates[i];
        const ScheduleDate to = rule->dates[rule->dates.GetSize() - 1];
        const int slot = m_rules[selection.nIndex].slot % 3;
        if (m_screen == ScreenDailyRules)
            m_book.RemoveDaily(from, to, slot);
        else if (m_screen == ScreenWeeklyRules)
            m_book.RemoveWeekly(from, to, slot);
        else
            m_book.RemoveMonthly(from, to, slot);
        Announce(LoadMsgText(86), -1, -1, TRUE);
        m_ruleDate.nIndex = 0;
    }
    const ScheduleItem list = m_screen == ScreenDailyRules ? ItemDailyRuleList
        : m_screen == ScreenWeeklyRules                    ? ItemWeeklyRuleList
                                                           : ItemMonthlyRuleList;
    if (CollectRules(m_screen) > 0) {
        // Keeps the selection on a rule that exists: with index 2 chosen and two rules left, it
        // becomes 1.
        if (selection.nIndex >= m_ruleCount) selection.nIndex = m_ruleCount - 1;
        if (selection.nIndex < 0) selection.nIndex = 0;
        FocusItem(list);
    } else {
        FocusItem(ItemBack);
    }
    m_lastYear = 0;
    UpdateDisplay();
}

void CMainFrame::BackToAddScreen()
{
    StoreControlValue();
    // Undoes the + 3 of ShowRules, so weekly rules (5) return to the weekly add screen (2), on the
    // item it was left from.
    m_screen = static_cast<ScheduleScreen>(m_screen - 3);
    m_item = static_cast<ScheduleItem>(m_rememberedItems[m_screen]);
    m_lastYear = 0;
    UpdateDisplay();
}
