// LabelVoice's keys: the input layers, the three screens and their focus cycles.
#include "FileMenu.h"
#include "LabelVoiceKeys.h"
#include "MainFrame.h"
#include "ShellRequests.h"
#include "readoption.h"

using namespace labelvoice_keys;

namespace {

// Each screen's focus cycle, forward.
constexpr int kLoginCycle[] = { CMainFrame::ItemUserId, CMainFrame::ItemPassword, CMainFrame::ItemLogin,
    CMainFrame::ItemDemo, CMainFrame::ItemClose };
constexpr int kSearchCycle[] = { CMainFrame::ItemJanCode, CMainFrame::ItemSearch, CMainFrame::ItemClose };
constexpr int kResultCycle[] = { CMainFrame::ItemSummary, CMainFrame::ItemDetails, CMainFrame::ItemClose };

// Pairs a cycle with its length, as the three arrays differ in size.
struct Cycle {
    const int* items;
    int count;
};
// Indexed by ScreenId, so the rows must keep the order of the Screen enum, and each count must
// match its array.
constexpr Cycle kCycles[] = {
    { kLoginCycle, 5 },
    { kSearchCycle, 3 },
    { kResultCycle, 3 },
};

// A JAN code is 13 digits, or 8 in its short form; the service knows nothing else.
bool IsJanCode(const CString& code)
{
    const int length = code.GetLength();
    // Only the length and the characters are tested, not the check digit. An empty code or one of
    // 12 digits fails here, and full-width digits fail in the loop below.
    if (length != 13 && length != 8) return false;
    for (int i = 0; i < length; ++i)
        if (code[i] < u'0' || code[i] > u'9') return false;
    return true;
}

} // namespace

LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM)
{
    if (InputLayer == LayerMenu)
        OnMenuKey(static_cast<UINT>(key));
    else if (InputLayer == LayerPrompt)
        OnPromptKey(static_cast<UINT>(key));
    else
        OnScreenKey(static_cast<UINT>(key));
    return 0;
}

LRESULT CMainFrame::OnCursorKey(WPARAM cell, LPARAM lParam)
{
    // Follows the same split as the braille keys; on a screen, items 4 to 8 all go to the edit.
    if (InputLayer == LayerMenu)
        Menu().OnBrailleCursor(cell, lParam);
    else if (InputLayer == LayerPrompt)
        Prompt().OnBrailleCursor(cell, lParam);
    else if (FocusItem >= 0 && FocusItem < kButtonCount)
        m_controls.Button(FocusItem).OnCursorKeyProc(cell, lParam);
    else
        Edit().OnBrailleCursor(cell, lParam);
    return 0;
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(32);
}

void CMainFrame::PostClose()
{
    // Posted, not sent, so the key handler returns before OnClose cancels the session and the
    // frame closes.
    PostMessage(WM_CLOSE);
}

int& CMainFrame::RememberedFocus(int screen)
{
    if (screen == ScreenSearch) return SearchFocus;
    if (screen == ScreenResult) return ResultFocus;
    return LoginFocus;
}

void CMainFrame::SwitchScreen(int screen, int focus)
{
    // The focus of the screen being left is kept before ScreenId changes. After a login confirmed
    // on the button, LoginFocus is 0, ScreenId 1, and FocusItem and SearchFocus are both 6. Both
    // are set because OnScreenKey reloads FocusItem from the remembered value at the next key.
    RememberedFocus(ScreenId) = FocusItem;
    ScreenId = screen;
    FocusItem = RememberedFocus(screen) = focus;
}

void CMainFrame::OnScreenKey(UINT key)
{
    // The running request comes first: other keys are dropped, so text and focus do not change
    // under it.
    if (!Idle) {
        if (key == Close || key == CloseWithEnter) PostClose();
        return;
    }
    if (EditInputMode) {
        // The edit gets No in place of the exit chord, while the test below uses the key as typed.
        // Either way the mode ends and the program stays open.
        Edit().OnBrailleKey(key == Close ? No : key);
        if (IsOneOf(kDirectEntryEnd, key)) EditInputMode = 0;
        return;
    }
    FocusItem = RememberedFocus(ScreenId);
    const bool taken = OnCommonKey(key) || OnThisScreenKey(key);
    // A handler may have switched screens, so this writes to the new screen's slot, where
    // SwitchScreen has already put the same value.
    RememberedFocus(ScreenId) = FocusItem;
    if (!taken) PassToFocusedControl(key);
}

bool CMainFrame::OnThisScreenKey(UINT key)
{
    if (ScreenId == ScreenSearch) return OnSearchScreenKey(key);
    if (ScreenId == ScreenResult) return OnResultScreenKey(key);
    return OnLoginScreenKey(key);
}

void CMainFrame::PassToFocusedControl(UINT key)
{
    if (key == Repeat) {
        ShowFocusedItem();
    } else if (FocusItem >= 0 && FocusItem < kButtonCount) {
        m_controls.Button(FocusItem).OnBrailleKeyProc(key);
    } else {
        // The edit is sent the chord too, so that it enters direct entry together with the frame.
        // On a button the chord goes to the button and the mode stays off.
        if (key == DirectEntry) EditInputMode = 1;
        Edit().OnBrailleKey(key);
    }
}

bool CMainFrame::OnCommonKey(UINT key)
{
    if (key == NextItem || key == PrevItem) {
        // Has to come before MoveFocus, since StoreEditText picks the target string by FocusItem.
        StoreEditText();
        MoveFocus(key == NextItem ? 1 : -1);
        ShowFocusedItem();
        return true;
    }
    if (key == MainMenu) {
        // ShowMenu leaves the screen layer, after which StoreEditText would copy nothing.
        StoreEditText();
        ShowMenu();
        return true;
    }
    return false;
}

void CMainFrame::MoveFocus(int direction)
{
    const Cycle& cycle = kCycles[ScreenId];
    for (int i = 0; i < cycle.count; ++i)
        if (cycle.items[i] == FocusItem) {
            // Adding the count keeps the index from going negative: back from the first login item
            // is (0 - 1 + 5) % 5 = 4, the close button.
            FocusItem = cycle.items[(i + direction + cycle.count) % cycle.count];
            return;
        }
    // A focus outside this screen's cycle goes to its first item.
    FocusItem = cycle.items[0];
}

bool CMainFrame::OnLoginScreenKey(UINT key)
{
    if (key == Close) {
        PostClose();
        return true;
    }
    if (key != Confirm) return false;
    ConfirmOnLogin();
    return true;
}

void CMainFrame::ConfirmOnLogin()
{
    switch (FocusItem) {
    case ItemUserId:
    case ItemPassword:
    case ItemLogin:
        StoreEditText();
        // Enter in either field works like the login button. Only when both fields are empty does
        // the demo start; with just one filled the login is sent as it is.
        if (UserId.IsEmpty() && Password.IsEmpty())
            StartDemo();
        else
            Login(UserId, Password);
        break;
    case ItemDemo:
        StoreEditText();
        StartDemo();
        break;
    case ItemClose:
        PostClose();
        break;
    default:
        Beep();
        break;
    }
}

bool CMainFrame::OnSearchScreenKey(UINT key)
{
    if (key == Close) {
        PostClose();
        return true;
    }
    // Away from the field, a lower-cell digit or the number sign clears the old code, moves to the
    // field and then falls through to be typed below. Digits written as letters do this only once
    // the field has the focus.
    if (FocusItem != ItemJanCode && IsOneOf(kNewCodeKeys, key)) {
        JanCode.Empty();
        FocusItem = ItemJanCode;
        ShowFocusedItem();
    }
    if (FocusItem == ItemJanCode) {
        if (IsOneOf(kDigitKeys, key)) {
            TypeInComputerBraille(key);
            return true;
        }
        // Letters and signs are refused with a beep and never reach the edit. Chords with space,
        // backspace or enter go on, so editing commands still work.
        if ((key & kCommandBits) == 0) {
            Beep();
            return true;
        }
        if (key != Confirm) return false;
    }
    if (key != Confirm) return false;
    ConfirmOnSearch();
    return true;
}

void CMainFrame::ConfirmOnSearch()
{
    if (FocusItem == ItemJanCode || FocusItem == ItemSearch) {
        // Enter may come while the code is still only in the edit. From the search button there is
        // nothing to copy, as moving the focus stored it already.
        StoreEditText();
        if (!IsJanCode(JanCode)) {
            Beep();
            Announce(u"ＪＡＮコードが入力されていません", -1, -1, TRUE);
            return;
        }
        RequestLookup(JanCode);
    } else if (FocusItem == ItemClose) {
        PostClose();
    } else {
        Beep();
    }
}

// The digits go in as computer braille whatever the device's braille mode; the mode is set
// back at once.
void CMainFrame::TypeInComputerBraille(UINT key)
{
    // The options are opened and closed around each access, and are closed while the edit handles
    // the key.
    RegOptionOpen();
    SavedBrailleMode = GetComputerBrlMode();
    SetComputerBrlMode(1);
    RegOptionClose();
    Edit().OnBrailleKey(key);
    RegOptionOpen();
    SetComputerBrlMode(SavedBrailleMode);
    RegOptionClose();
}

bool CMainFrame::OnResultScreenKey(UINT key)
{
    // Here the exit chord goes back to code entry instead of closing the program. JanCode is kept,
    // so the field shows the last code again.
    if (key == Close || key == Back || (key == Confirm && FocusItem == ItemClose)) {
        StoreEditText();
        SwitchScreen(ScreenSearch, ItemJanCode);
        ShowFocusedItem();
        return true;
    }
    if (IsOneOf(kNewCodeKeys, key)) {
        StartNewCode(key);
        return true;
    }
    if (key == Confirm) {
        Beep();
        return true;
    }
    return false;
}

// A digit typed away from the code-entry screen starts a new code there.
void CMainFrame::StartNewCode(UINT key)
{
    // Code and layer are set before anything is shown: ShowFocusedItem ignores other layers and
    // would otherwise display the old code. The key is then replayed through OnScreenKey, which
    // finds the focus on the field and types it, so a 4 pressed at the prompt becomes the first
    // digit of the new code.
    JanCode.Empty();
    InputLayer = LayerScreen;
    SwitchScreen(ScreenSearch, ItemJanCode);
    ShowFocusedItem();
    OnScreenKey(key);
}

void CMainFrame::OnMenuKey(UINT key)
{
    const file_menu::Choice choice = file_menu::OnKey(Menu(), key);
    // The menu is still in use and keeps the keys.
    if (choice == file_menu::Choice::Open) return;
    InputLayer = LayerScreen;
    if (choice == file_menu::Choice::Left) return ShowFocusedItem();
    // The fields are emptied before the close, because OnClose saves the settings. This choice
    // ends the program like the remaining ones do.
    if (choice == file_menu::Choice::ForgetLogin) {
        UserId.Empty();
        Password.Empty();
        SaveLoginOnClose = 1;
    }
    PostClose();
}

void CMainFrame::OnPromptKey(UINT key)
{
    // Tested before the prompt sees the key, so a digit drops the question and starts a new code.
    if (IsOneOf(kNewCodeKeys, key)) {
        StartNewCode(key);
        return;
    }
    // Any result other than 0 leaves the prompt open.
    if (Prompt().OnBrailleKey(key) != 0) return;
    InputLayer = LayerScreen;
    // Back and the exit chord count as a refusal whatever answer is selected.
    if (key != Back && key != Close && Prompt().GetSelectKey() == Yes && OfferWebSearch) {
        OpenWebSearch();
        return;
    }
    ShowFocusedItem();
}
