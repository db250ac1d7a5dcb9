/*
 * Starts the window, puts its messages out in speech and braille, and sorts incoming input.
 * OnCreate builds the controls, opens the text modules, loads the book and draws the first day.
 * From then on m_layer decides whether a key goes to the main menu, a screen, a prompt or the
 * help. Opening a menu or prompt changes m_layer, and its key handler sets LayerScreens again
 * before redrawing. Questions go through Ask, which records the purpose that OnPromptKey and
 * AnswerYes act on later.
 */
#include "MainFrame.h"

#include "KeyNameStrings.h"
#include "MainFrameWindow.h"
#include "ModuleText.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "ScheduleKeys.h"
#include "ShellRequests.h"
#include "tivshellmsg.h"

#include <winmodule.h>

using namespace schedule_keys;

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOptions)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStop)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

// A handle is still null if LoadLibraryW failed or OnCreate never got that far. This body runs
// before the control members are destroyed, so no control may depend on these handles during its
// own teardown.
CMainFrame::~CMainFrame()
{
    if (m_hMenuModule) FreeLibrary(m_hMenuModule);
    if (m_hMsgModule) FreeLibrary(m_hMsgModule);
}

CString CMainFrame::LoadMenuText(UINT id) const
{
    return LoadModuleString(m_hMenuModule, id);
}

CString CMainFrame::LoadMsgText(UINT id) const
{
    return LoadModuleString(m_hMsgModule, id);
}

// The order matters: controls must exist before their resources are opened, and the message module
// must be loaded before weekday names and button labels are read from it. UpdateDisplay comes
// last, once date, book, screen and item are set.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    CreateControls();
    m_pMenu->OpenRes(u"SCHEDULE_MENU.lng");
    m_hMenuModule = LoadLibraryW(u"SCHEDULE_MENU.lng");
    m_hMsgModule = LoadLibraryW(u"SCHEDULE_MSG.lng");
    m_pPrompt->OpenRes(u"\\windows\\tivwrdJpn.lng");
    AttachControls();
    LoadWeekdayNames();
    for (int i = 0; i < 4; ++i) {
        m_pButtons[i]->SetMask(0);
        // Texts 53 to 56 label buttons 0 to 3, in the order of ItemRegister to ItemBack.
        m_pButtons[i]->SetLabel(LoadMsgText(53 + i));
    }
    m_current.SetDate(m_book.Today());
    m_selectedField = -1;
    m_textEntry = 0;
    m_firstDisplay = 1;
    m_navigation = NavigateByCalendar;
    m_book.Load(kSchedulePath);
    m_layer = LayerScreens;
    m_screen = ScreenDay;
    FocusItem(ItemDayView);
    m_lastYear = 0;
    UpdateDisplay();
    return 0;
}

void CMainFrame::CreateControls()
{
    CreateControlOnce(m_pMenu, this);
    CreateControlOnce(m_pFileDialog, nullptr);
    CreateControlOnce(m_pEdit, this);
    for (auto& button : m_pButtons)
        CreateControlOnce(button, this);
    CreateControlOnce(m_pList, this);
    CreateControlOnce(m_pPrompt, this);
}

// Needs CreateControls first, as the pointers are used without a test. The file dialog has setters
// of other names, so it is handled outside the array.
void CMainFrame::AttachControls()
{
    CTivCtrlBase* controls[] = { m_pMenu.get(), m_pEdit.get(), m_pButtons[0].get(), m_pButtons[1].get(),
        m_pButtons[2].get(), m_pButtons[3].get(), m_pList.get(), m_pPrompt.get() };
    for (CTivCtrlBase* control : controls) {
        control->SetCtrlLocalWnd(m_hWnd);
        control->SetCtrlTaskWnd(m_hShellWnd);
    }
    m_pFileDialog->SetLocalWnd(m_hWnd);
    m_pFileDialog->SetTaskWnd(m_hShellWnd);
}

void CMainFrame::LoadWeekdayNames()
{
    m_names.file[0] = m_names.speech[0] = m_names.braille[0] = CString();
    // The three sets are separate runs of message texts: day 1 takes text 2 for the file, 9 for
    // speech and 31 for braille; day 7 takes 8, 15 and 37.
    for (int day = 1; day <= 7; ++day) {
        m_names.file[day] = LoadMsgText(1 + day);
        m_names.speech[day] = LoadMsgText(8 + day);
        m_names.braille[day] = LoadMsgText(30 + day);
    }
}

void CMainFrame::Announce(const CString& text, int brlPos, int brlMode, BOOL wait)
{
    if (!m_outputEnabled || !m_pEdit) return;
    m_pEdit->SetAsciiOnly(0);
    m_pEdit->SetControl(4);
    m_pEdit->PlayBrl(0, CString(), 0);
    m_pEdit->PlayBrl(brlPos, text, brlMode);
    // Callers ask to wait when a redraw, a focus change or the closing of the window follows at
    // once and could cut the message short. Sync mode is switched off again for later speech.
    if (wait) {
        m_pEdit->SetSync(1);
        m_pEdit->PlayTts(CString());
        m_pEdit->PlayTts(text);
        m_pEdit->SetSync(0);
    } else {
        m_pEdit->PlayTts(text);
    }
}

void CMainFrame::AnnounceBrailleOnly(const CString& text, int brlPos, int brlMode)
{
    if (!m_outputEnabled || !m_pEdit) return;
    m_pEdit->PlayBrl(0, CString(), 0);
    m_pEdit->PlayBrl(brlPos, text, brlMode);
}

// Shows a read-only line whose heading differs between braille and speech while the text after it
// is the same. All modes are set each time because ShowTextEdit uses the same edit control with
// other values.
void CMainFrame::ShowLine(const CString& brlText, const CString& speechText, const CString& text)
{
    m_pEdit->Empty();
    m_pEdit->SetMask(0);
    m_pEdit->SetAsciiOnly(0);
    m_pEdit->SetMultiLine(0);
    m_pEdit->SetControl(11);
    m_pEdit->SetLanguMode(0);
    m_pEdit->SetReadOnlyMode(1);
    const CString braille = brlText + u" " + text;
    m_pEdit->SetText(braille, 0); // read-all and routing work on the line shown
    m_pEdit->PlayBrl(-1, braille, -1);
    m_pEdit->PlayTts(speechText + u" " + text);
}

void CMainFrame::ShowTextEdit(const CString& label, const CString& text)
{
    m_pEdit->Empty();
    m_pEdit->SetMask(0);
    m_pEdit->SetAsciiOnly(0);
    m_pEdit->SetMultiLine(0);
    m_pEdit->SetViewMode(1);
    m_pEdit->SetControl(4);
    m_pEdit->SetLanguMode(0);
    m_pEdit->SetReadOnlyMode(0);
    m_pEdit->SetLabel(label);
    m_pEdit->SetText(text, 0);
    m_pEdit->SetFocus(label, 1);
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(kNullMessageBeep);
}

// The answer arrives later through OnPromptKey, which goes by the purpose stored here. A non-empty
// argument is put in with Format, so the text needs a place for it; otherwise the text is used as
// it stands.
void CMainFrame::Ask(UINT textId, PromptPurpose purpose, const CString& argument, int choice)
{
    CString text = LoadMsgText(textId);
    if (!argument.IsEmpty()) {
        CString formatted;
        formatted.Format(text, argument);
        text = formatted;
    }
    m_purpose = purpose;
    m_layer = LayerPrompt;
    m_pPrompt->SetPrompt(text, 1, choice);
    m_pPrompt->SetFocus();
}

void CMainFrame::CloseWindow()
{
    // Posted rather than sent, so the key handler that asked for it can return before the window
    // closes.
    PostMessage(WM_CLOSE);
}

// Returns 0 on success; the callers announce any other value as a failed save.
int CMainFrame::SaveBook()
{
    return m_book.Save(kSchedulePath, LoadMsgText(1), m_names.file);
}

// A key goes to one layer only, so a handler that changes m_layer affects the next key, not this
// one.
LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM lParam)
{
    const UINT code = static_cast<UINT>(key);
    switch (m_layer) {
    case LayerMainMenu:
        OnMenuKey(code);
        break;
    case LayerScreens:
        OnScreenKey(code, lParam);
        break;
    case LayerPrompt:
        OnPromptKey(code);
        break;
    case LayerHelpMenu:
        OnHelpMenuKey(code);
        break;
    case LayerHelpText:
        OnHelpTextKey(code);
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnCursorKey(WPARAM cell, LPARAM lParam)
{
    switch (m_layer) {
    case LayerMainMenu:
    case LayerHelpMenu:
        m_pMenu->OnBrailleCursor(cell, lParam);
        break;
    case LayerScreens:
        // These tests rely on the order of ScheduleItem: 6 to 8 are the rule lists and 9 to 12 the
        // buttons, so ItemDelete (11) is button 2. The remaining items use the edit control.
        if (m_item == ItemWeekList || m_item == ItemWeekdayList
            || (m_item >= ItemMonthlyRuleList && m_item <= ItemDailyRuleList))
            m_pList->OnCursorKeyProc(cell, lParam);
        else if (m_item >= ItemRegister && m_item <= ItemBack)
            m_pButtons[m_item - ItemRegister]->OnCursorKeyProc(cell, lParam);
        else
            m_pEdit->OnBrailleCursor(cell, lParam);
        break;
    case LayerPrompt:
        m_pPrompt->OnBrailleCursor(cell, lParam);
        break;
    case LayerHelpText:
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    m_outputEnabled = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOptions(WPARAM wParam, LPARAM lParam)
{
    return ApplyReadingOption(
        { m_pEdit.get(), m_pMenu.get(), m_pPrompt.get(), m_pFileDialog.get() }, wParam, lParam);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return HandleReadAll(*m_pEdit, wParam);
}

LRESULT CMainFrame::OnReadStop(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(*m_pEdit, wParam, lParam);
}

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* record)
{
    // Only records with dwInput 1 are used here. With a modal key window open they go to the file
    // dialog, otherwise to the edit control; the base class gets the record in either case.
    if (const JPNDATA* data = tiv::JpnDataFrom(record); data && data->dwInput == 1) {
        if (GetModalKeyWnd())
            m_pFileDialog->OnCopyData(wnd, record);
        else
            m_pEdit->OnReadJPNEditTXT(data);
    }
    return CTivFrameWnd::OnCopyData(wnd, record);
}

// OnMenuKey switches on the ids given here, so change both together. Save is offered only for a
// changed book. Of the two view entries only the mode not in use is added, so both can have the
// letter V.
void CMainFrame::ShowMainMenu()
{
    m_layer = LayerMainMenu;
    m_pMenu->InitPrompt();
    HTIVMENU file = m_pMenu->AddMenu(nullptr, 1, kLetterF, 1, CString());
    if (m_book.IsModified()) m_pMenu->AddMenu(file, 8, kLetterS, 0, KeyNameStrings[KEYNAME_ENT] + u"s");
    m_pMenu->AddMenu(file, 2, kLetterZ, 0, KeyNameStrings[KEYNAME_SP] + u"z");
    HTIVMENU add = m_pMenu->AddMenu(nullptr, 3, kLetterE, 1, CString());
    m_pMenu->AddMenu(add, 4, kLetterD, 0, CString());
    m_pMenu->AddMenu(add, 5, kLetterW, 0, CString());
    m_pMenu->AddMenu(add, 6, kLetterM, 0, CString());
    m_pMenu->AddMenu(add, 7, kLetterR, 0, CString());
    HTIVMENU view = m_pMenu->AddMenu(nullptr, 9, kLetterV, 1, CString());
    if (m_navigation != NavigateByCalendar)
        m_pMenu->AddMenu(view, 10, kLetterV, 0, KeyNameStrings[KEYNAME_SP] + u"v");
    if (m_navigation != NavigateByEntries)
        m_pMenu->AddMenu(view, 11, kLetterV, 0, KeyNameStrings[KEYNAME_SP] + u"v");
    m_pMenu->SetFocus();
    m_pMenu->DoModal();
}

void CMainFrame::OnMenuKey(UINT key)
{
    if (m_pMenu->OnBrailleKey(key)) return;
    // Set before the switch because Ask moves on to LayerPrompt; set afterwards, it would take the
    // keys away from the question.
    m_layer = LayerScreens;
    if (key != kKeyExit && key != kKeyBack) {
        switch (m_pMenu->GetSelectID()) {
        case 2:
            if (m_book.IsModified()) {
                Ask(96, PromptSaveAndClose);
                break;
            }
            CloseWindow();
            return;
        case 4:
            // The screen is set before FocusItem, which files the item under m_screen. The kinds 1
            // to 3 given to BeginAddScreen equal the numbers of the add screens.
            m_screen = ScreenAddDaily;
            FocusItem(ItemStartDate);
            BeginAddScreen(1);
            break;
        case 5:
            m_screen = ScreenAddWeekly;
            FocusItem(ItemWeekdayList);
            BeginAddScreen(2);
            break;
        case 6:
            m_screen = ScreenAddMonthly;
            FocusItem(ItemWeekList);
            BeginAddScreen(3);
            break;
        case 7:
            Ask(97, PromptDeletePast);
            break;
        case 8:
            Ask(96, PromptSave);
            break;
        case 10:
            m_navigation = NavigateByCalendar;
            break;
        case 11:
            m_navigation = NavigateByEntries;
            break;
        default:
            break;
        }
    }
    UpdateDisplay();
}

// Back and exit cancel the question whatever its purpose. A no changes nothing either, except for
// PromptSaveAndClose, where it closes the window without saving.
void CMainFrame::OnPromptKey(UINT key)
{
    if (m_pPrompt->OnBrailleKey(key)) return;
    if (key == kKeyBack || key == kKeyExit) {
        Announce(LoadMsgText(79), -1, -1, TRUE);
        m_layer = LayerScreens;
        UpdateDisplay();
        return;
    }
    const UINT answer = m_pPrompt->GetSelectKey();
    if (answer == kKeyYes) {
        if (m_purpose == PromptSaveAndClose) {
            // Closes only when the book is safely written; otherwise the user keeps
            // the program and its data, and hears that the save failed.
            if (SaveBook() == 0) {
                Announce(LoadMsgText(80), -1, -1, TRUE);
                CloseWindow();
                return;
            }
            Announce(LoadMsgText(100), -1, -1, TRUE);
        } else {
            AnswerYes();
        }
    } else if (answer == kKeyNo && m_purpose == PromptSaveAndClose) {
        CloseWindow();
        return;
    }
    m_layer = LayerScreens;
    UpdateDisplay();
}

void CMainFrame::AnswerYes()
{
    switch (m_purpose) {
    case PromptSave:
        Announce(LoadMsgText(SaveBook() == 0 ? 80 : 100), -1, -1, TRUE);
        break;
    case PromptDeletePast:
        m_book.DeletePast();
        Announce(LoadMsgText(81), -1, -1, TRUE);
        break;
    case PromptDeleteText: {
        const int field = m_selectedField;
        if (field < 0) break;
        const ScheduleDate day = m_current.GetDate();
        // Rule fields count from 1 in threes, so field 5 gives (5 - 1) % 3 = slot 1. The title,
        // field 0, makes no use of the slot.
        const int slot = (field - 1) % 3;
        // Rule removals get the day as both ends of the range, so this one day is affected,
        // whereas DeleteRuleDates runs on to the rule's last date.
        if (field == 0)
            m_book.RemoveTitle(day);
        else if (field < ScheduleEntry::WeeklyField)
            m_book.RemoveDaily(day, day, slot);
        else if (field < ScheduleEntry::MonthlyField)
            m_book.RemoveWeekly(day, day, slot);
        else
            m_book.RemoveMonthly(day, day, slot);
        Announce(LoadMsgText(82), -1, -1, TRUE);
        break;
    }
    default:
        break;
    }
}

namespace {

// The help topics: the hot key that opens a topic, its id in the help menu, and the
// menu-module texts it reads, first to last. A topic of several rows reads them in order;
// a row for one navigation mode is read only in that mode.
struct HelpRow {
    UINT key;
    UINT topic;
    UINT first;
    UINT last;
    int navigation; // 0: either mode
};

// Rows of one topic must stand together, since ShowHelpMenu compares a row only with the topic it
// added last. No topic may be 0, which HelpTopicOfKey returns for a key without one.
constexpr HelpRow kHelpRows[] = {
    { kLetterF, 13, 17, 17, 0 },
    { kLetterF, 13, 14, 14, 0 },
    { kLetterE, 15, 16, 16, 0 },
    { kLetterV, 18, 19, 19, 0 },
    { kLetterR, 20, 21, 22, 0 },
    { kLetterG, 23, 24, 25, 0 },
    { kLetterG, 23, 26, 40, NavigateByCalendar },
    { kLetterG, 23, 41, 44, NavigateByEntries },
};

UINT HelpTopicOfKey(UINT key)
{
    for (const HelpRow& row : kHelpRows)
        if (row.key == key) return row.topic;
    return 0;
}

} // namespace

void CMainFrame::ShowHelpMenu()
{
    m_layer = LayerHelpMenu;
    m_pMenu->InitPrompt();
    UINT added = 0;
    for (const HelpRow& row : kHelpRows) {
        if (row.topic == added) continue;
        m_pMenu->AddMenu(nullptr, row.topic, row.key, 0, CString());
        added = row.topic;
    }
    m_pMenu->SetFocus();
    m_pMenu->DoModal();
}

// A topic's hot key, or enter on the current entry, opens its text. Other keys, and enter with no
// current entry, go to the menu; a key the menu doesn't use closes the help.
void CMainFrame::OnHelpMenuKey(UINT key)
{
    UINT topic = HelpTopicOfKey(key);
    if (key == kKeyEnter) topic = m_pMenu->GetCurrentID() == CTivMenuCtrl::NoId ? 0 : m_pMenu->GetCurrentID();
    if (topic == 0) {
        if (m_pMenu->OnBrailleKey(key)) return;
        m_layer = LayerScreens;
        UpdateDisplay();
        return;
    }
    m_helpLine = 0;
    ShowHelpText(topic, m_navigation);
}

// Announces m_helpLine without resetting it, so the caller chooses the line. Topic 23 has 17 lines
// by calendar (texts 24 to 40) but 6 by entries (24, 25 and 41 to 44).
void CMainFrame::ShowHelpText(UINT topic, NavigationMode navigation)
{
    m_layer = LayerHelpText;
    m_helpLines.RemoveAll();
    for (const HelpRow& row : kHelpRows) {
        if (row.topic != topic || (row.navigation != 0 && row.navigation != navigation)) continue;
        for (UINT id = row.first; id <= row.last; ++id)
            m_helpLines.Add(LoadMenuText(id));
    }
    if (m_helpLine >= 0 && m_helpLine < m_helpLines.GetSize())
        Announce(m_helpLines[m_helpLine], -1, -1, FALSE);
}

void CMainFrame::OnHelpTextKey(UINT key)
{
    if (key == kKeyExit) {
        Announce(LoadMsgText(99), -1, -1, TRUE);
        // The help menu is still open under the text, so it gets the exit key as well before the
        // screen returns.
        m_pMenu->OnBrailleKey(kKeyExit);
        m_layer = LayerScreens;
        UpdateDisplay();
        return;
    }
    if (key == kKeyBack) {
        Announce(LoadMsgText(99), -1, -1, TRUE);
        m_layer = LayerHelpMenu;
        m_pMenu->SetFocus();
        return;
    }
    const int count = static_cast<int>(m_helpLines.GetSize());
    // Guards the steps below, which on an empty list would set m_helpLine to -1 or read a line
    // that isn't there.
    if (count == 0) {
        Beep();
        return;
    }
    switch (key) {
    case kKeyRepeat:
    case kKeyReadLine:
        break;
    case kKeyFirst:
        m_helpLine = 0;
        break;
    case kKeyNext:
    case kKeyScrollDown:
        m_helpLine = m_helpLine + 1 >= count ? 0 : m_helpLine + 1;
        break;
    case kKeyPrevious:
    case kKeyScrollUp:
        m_helpLine = m_helpLine <= 0 ? count - 1 : m_helpLine - 1;
        break;
    case kKeyLast:
        m_helpLine = count - 1;
        break;
    default:
        Beep();
        return;
    }
    Announce(m_helpLines[m_helpLine], -1, -1, FALSE);
}
