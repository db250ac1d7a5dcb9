// Schedule's one window: the book, the controls the user hears and reads, and
// the input layers that decide where a braille key goes.
#pragma once

#include "Announce.h"
#include "ListSelection.h"
#include "ScheduleBook.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

#include <memory>

// Which handler gets the next braille key. LayerScreens is the resting state that the other layers
// return to.
enum ScheduleLayer {
    LayerMainMenu = 0,
    LayerScreens = 1,
    LayerPrompt = 2,
    LayerHelpMenu = 3,
    LayerHelpText = 4
};

// A rule screen's number is its add screen's plus 3, which ShowRules and BackToAddScreen use to
// move between them: 2 + 3 = 5 for weekly. ScreenCount sizes m_rememberedItems.
enum ScheduleScreen {
    ScreenDay = 0,
    ScreenAddDaily = 1,
    ScreenAddWeekly = 2,
    ScreenAddMonthly = 3,
    ScreenDailyRules = 4,
    ScreenWeeklyRules = 5,
    ScreenMonthlyRules = 6,
    ScreenCount = 7
};

// The numeric order is used in the code: 9 to 12 minus ItemRegister index m_pButtons, and
// OnCursorKey tests 6 to 8 as a range, so a new item must not split these runs.
enum ScheduleItem {
    ItemDayView = 0,
    ItemWeekList = 1,
    ItemWeekdayList = 2,
    ItemStartDate = 3,
    ItemEndDate = 4,
    ItemRuleDate = 5,
    ItemMonthlyRuleList = 6,
    ItemWeeklyRuleList = 7,
    ItemDailyRuleList = 8,
    ItemRegister = 9,
    ItemShowRules = 10,
    ItemDelete = 11,
    ItemBack = 12,
    ItemTextEdit = 13
};

// What a yes will do, kept in m_purpose from Ask until the answer comes.
enum PromptPurpose { PromptSaveAndClose = 0, PromptSave = 1, PromptDeletePast = 2, PromptDeleteText = 3 };

// The values equal the menu ids that choose the mode. 0 can't be a mode, because the help rows use
// it for either one.
enum NavigationMode { NavigateByCalendar = 10, NavigateByEntries = 11 };

// Weekday names, entry 0 empty and 1-7 Sunday to Saturday.
struct WeekdayNames {
    CString speech[8];
    CString braille[8];
    CString file[8];
};

// One listed rule: week 0-3 (255 daily and weekly), weekday 0-6 (255 daily), slot 0-2.
struct RuleListItem {
    BYTE week;
    BYTE weekday;
    BYTE slot;
};

class CMainFrame : public CTivFrameWnd, public CAnnouncer {
public:
    // Room for every combination a RuleListItem can hold for monthly rules: 4 weeks x 7 weekdays x
    // 3 slots = 84.
    static constexpr int kMaxRules = 84;
    static constexpr const char16_t* kSchedulePath = u"\\flashdisk\\schedule\\MySchedule.csv";

    CMainFrame();
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void Announce(const CString& text, int brlPos, int brlMode, BOOL wait) override;
    void AnnounceBrailleOnly(const CString& text, int brlPos, int brlMode) override;

    CString LoadMenuText(UINT id) const;
    CString LoadMsgText(UINT id) const;

    // State that tests read.
    ScheduleBook& Book() { return m_book; }
    ScheduleLayer Layer() const { return m_layer; }
    ScheduleScreen Screen() const { return m_screen; }
    ScheduleItem Item() const { return m_item; }
    const ScheduleEntry& CurrentDay() const { return m_current; }
    const ScheduleEntry& StartDate() const { return m_start; }
    const ScheduleEntry& EndDate() const { return m_end; }

    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* record);
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM cell, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOptions(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStop(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    using KeyHandler = int (CMainFrame::*)(UINT key);

    // Window (start-up, output, menus, prompts, help).
    void CreateControls();
    void AttachControls();
    void LoadWeekdayNames();
    void ShowLine(const CString& brlText, const CString& speechText, const CString& text);
    void ShowTextEdit(const CString& label, const CString& text);
    void Beep();
    void Ask(UINT textId, PromptPurpose purpose, const CString& argument = CString(), int choice = 0);
    void CloseWindow();
    void ShowMainMenu();
    void ShowHelpMenu();
    void ShowHelpText(UINT topic, NavigationMode navigation);
    void OnMenuKey(UINT key);
    void OnPromptKey(UINT key);
    void AnswerYes();
    void OnHelpMenuKey(UINT key);
    void OnHelpTextKey(UINT key);
    int SaveBook();

    // Views.
    void UpdateDisplay();
    void DateLine(ScheduleDate date, UINT brlWith, UINT speechWith, CString& brl, CString& speech);
    void ShowDayView();
    void ShowDateItem(ScheduleDate date, UINT brlWith, UINT speechWith);
    void ShowList(int mask, UINT label, const CStringArray& items, int selection);
    void ShowWeekList();
    void ShowWeekdayList();
    void ShowMonthlyRuleList();
    void ShowWeeklyRuleList();
    void ShowDailyRuleList();
    void StoreControlValue();
    void BeginAddScreen(int kind);
    void AlignStartDate();
    // True for a date of the weekday (and week) chosen on the weekly or monthly add screen.
    bool IsSelectedDay(ScheduleDate date) const;
    int CollectRules(int kind);
    CString WeekdayName(int year, int month, int day) const;
    CString WeekdayBrailleName(int year, int month, int day) const;
    const RepeatRule* SelectedRule() const;
    CListSelection& RuleSelection();

    // Screens and keys.
    void OnScreenKey(UINT key, LPARAM lParam);
    // The key handlers that return int give 1 when they have dealt with the key, and 0 to let
    // OnScreenKey pass it to the focused control.
    int OnDayKey(UINT key);
    int OnDayViewKey(UINT key);
    bool StepDay(UINT key);
    bool StepByEntries(UINT key);
    int OnAddKey(UINT key);
    int OnAddDailyKey(UINT key) { return OnAddKey(key); }
    int OnAddWeeklyKey(UINT key) { return OnAddKey(key); }
    int OnAddMonthlyKey(UINT key) { return OnAddKey(key); }
    int OnStartDateKey(UINT key);
    int OnEndDateKey(UINT key);
    void RegisterRule();
    void ShowRules();
    void BackToDay();
    int OnRulesKey(UINT key);
    int OnDailyRulesKey(UINT key) { return OnRulesKey(key); }
    int OnWeeklyRulesKey(UINT key) { return OnRulesKey(key); }
    int OnMonthlyRulesKey(UINT key) { return OnRulesKey(key); }
    int OnRuleDateKey(UINT key);
    void DeleteRuleDates();
    void BackToAddScreen();
    void MoveInRing(const int* ring, int count, int direction);
    void MoveInRuleRing(int direction);
    void FocusItem(ScheduleItem item);
    bool StepPeriod(ScheduleEntry& date, int direction) const;

    // Both modules are owned here: loaded in OnCreate and freed in the destructor.
    HMODULE m_hMenuModule = nullptr;
    HMODULE m_hMsgModule = nullptr;
    CStringArray m_helpLines;
    int m_helpLine = 0;
    std::unique_ptr<CTivMenuCtrl> m_pMenu;
    std::unique_ptr<CTivFileDialog> m_pFileDialog;
    std::unique_ptr<CTivEdit> m_pEdit;
    // Indexed by item minus ItemRegister: register, show rules, delete, back.
    std::unique_ptr<CTivButtonCtrl> m_pButtons[4];
    std::unique_ptr<CTivListboxCtrl> m_pList;
    std::unique_ptr<CTivPromptCtrl> m_pPrompt;
    ScheduleLayer m_layer = LayerScreens;
    // 0 silences Announce and AnnounceBrailleOnly.
    int m_outputEnabled = 1;
    // While 1, screen keys go to the edit control before any shortcut is looked up.
    int m_textEntry = 0;
    ScheduleScreen m_screen = ScreenDay;
    ScheduleItem m_item = ItemDayView;
    // The focused item of each screen. OnScreenKey reloads m_item from here before it handles a
    // key, so change the two together, as FocusItem does.
    int m_rememberedItems[ScreenCount] = {};
    PromptPurpose m_purpose = PromptSaveAndClose;
    ScheduleBook m_book;
    ScheduleEntry m_current;
    // -1 means nothing is selected, 0 is the title and higher numbers are rule texts. It returns
    // to -1 when a key moves the day.
    int m_selectedField = -1;
    // The date keys copy m_start here whenever they change it.
    ScheduleEntry m_anchor;
    // The key handlers set 0 on a change of item, screen or mode, and -1 for the full-date key.
    int m_lastYear = 0;
    CListSelection m_weekSelection;
    CListSelection m_weekdaySelection;
    // The date keys never leave m_start after m_end: when one date would pass the other, the other
    // is moved along.
    ScheduleEntry m_start;
    ScheduleEntry m_end;
    CListSelection m_ruleDate;
    CListSelection m_monthlyRuleSelection;
    CListSelection m_weeklyRuleSelection;
    CListSelection m_dailyRuleSelection;
    // The list selection of a rule screen indexes this array, and the entry's slot tells
    // DeleteRuleDates which text to remove.
    RuleListItem m_rules[kMaxRules] = {};
    int m_ruleCount = 0;
    // The text for a title or a new rule; RegisterRule refuses an empty one.
    CString m_text;
    int m_firstDisplay = 1;
    NavigationMode m_navigation = NavigateByCalendar;
    WeekdayNames m_names;
};
