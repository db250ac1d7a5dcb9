// Wordbook's keys: the three input layers, the six screens as tables of small commands, the
// focus cycles, the menu and the delete question.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "MainFrame.h"
#include "ShellRequests.h"
#include "WordbookKeys.h"

using namespace wordbook_keys;

namespace {

using M = CMainFrame;

// Turns focus items into a bit set for the key tables: ItemSearch (8) and ItemSearchWord (17) give
// 0x20100. Item numbers must stay below 32 to fit.
constexpr std::uint32_t Items(std::initializer_list<int> items)
{
    std::uint32_t bits = 0;
    for (int item : items)
        bits |= 1u << item;
    return bits;
}
// RunKeyTable tests for this value before it looks at bits. An empty Items list would also be 0
// and so match each item, not none.
constexpr std::uint32_t kAnyItem = 0;
constexpr std::uint32_t kOptionItems
    = Items({ M::ItemGaijiReplace, M::ItemGaijiVisible, M::ItemSyllableVisible, M::ItemPhSignsVisible });

// The focus cycles of key 112 on screens 0 to 4 (key 28 walks them backwards), each beginning
// with the item where a key from outside the cycle goes.
constexpr int kSearchCycle[]
    = { M::ItemBooks, M::ItemSearchWord, M::ItemSearch, M::ItemDictionaries, M::ItemClose };
constexpr int kResultCycle[]
    = { M::ItemResults, M::ItemOpen, M::ItemCandidates, M::ItemSearch, M::ItemClose };
constexpr int kEntryCycle[] = { M::ItemEntryText, M::ItemClose };
constexpr int kBookListCycle[] = { M::ItemBooks, M::ItemAdd, M::ItemDelete, M::ItemClose };
// ItemNewBooks has to stay last, because MoveInCycle leaves it out by shortening the size by one.
constexpr int kBookChoiceCycle[] = { M::ItemBookTitle, M::ItemRegister, M::ItemCancel, M::ItemNewBooks };

// Steps with wrap-around; direction is 1 or -1. Adding size before the remainder keeps the index
// from going negative: from place 0 of 5 backwards, (0 - 1 + 5) % 5 gives place 4.
int StepInCycle(const int* cycle, int size, int item, int direction)
{
    const int* at = std::find(cycle, cycle + size, item);
    if (at == cycle + size) return cycle[0];
    return cycle[(static_cast<int>(at - cycle) + direction + size) % size];
}

} // namespace

// ---- layers ----

LRESULT CMainFrame::OnKeyMessage(WPARAM wParam, LPARAM)
{
    const UINT key = static_cast<UINT>(wParam);
    // One layer at a time gets the keys. While the menu or the question is open, the screen tables
    // see none, so ScreenId and FocusItem stay as they were when it opened.
    if (InputLayer == LayerMenu)
        OnMenuKey(key);
    else if (InputLayer == LayerPrompt)
        OnPromptKey(key);
    else
        OnScreenKey(key);
    return 0;
}

// Picks the control by the numeric order of Item: up to 7 the list box, up to 16 a button, above
// that the edit. A new item must be numbered inside the range of its control, here and in
// PassToFocusedControl.
LRESULT CMainFrame::OnCursorKeyMessage(WPARAM cell, LPARAM lParam)
{
    if (InputLayer == LayerMenu)
        Menu().OnBrailleCursor(cell, lParam);
    else if (InputLayer == LayerPrompt)
        Prompt().OnBrailleCursor(cell, lParam);
    else if (FocusItem <= ItemPhSignsVisible)
        ListBox().OnCursorKeyProc(cell, lParam);
    else if (FocusItem <= ItemSettings)
        Button(FocusItem).OnCursorKeyProc(cell, lParam);
    else
        Edit().OnBrailleCursor(cell, lParam);
    return 0;
}

void CMainFrame::OnScreenKey(UINT key)
{
    if (TypingMode) {
        // While typing, keys skip the screen tables and go to the edit. Close reaches it as
        // EndTyping, so it does not leave the screen, but the test below looks at the key as it
        // was pressed.
        Edit().OnBrailleKey(key == Close ? EndTyping : key);
        if (frame_keys::EndsDirectEntry(key)) TypingMode = false;
        return;
    }
    // SavedFocus decides which item is focused: a FocusItem changed without it is lost at the next
    // key. ToScreen and ToSavedItem keep the two equal.
    FocusItem = SavedFocus[ScreenId];
    // Keys without a matching row, such as those that move within a list or edit text, are left to
    // the focused control.
    if (!RunScreenHandler(key)) PassToFocusedControl(key);
}

bool CMainFrame::RunScreenHandler(UINT key)
{
    switch (ScreenId) {
    case SearchScreen:
        return OnSearchScreenKey(key);
    case ResultScreen:
        return OnResultScreenKey(key);
    case EntryScreen:
        return OnEntryScreenKey(key);
    case BookListScreen:
        return OnBookListScreenKey(key);
    case BookChoiceScreen:
        return OnBookChoiceScreenKey(key);
    default:
        return OnSettingsScreenKey(key);
    }
}

void CMainFrame::PassToFocusedControl(UINT key)
{
    if (FocusItem <= ItemPhSignsVisible) {
        ListBox().OnBrailleKeyProc(key);
    } else if (FocusItem <= ItemSettings) {
        Button(FocusItem).OnBrailleKeyProc(key);
    } else {
        // The mode is set and the key still goes to the edit, so the frame and the control both
        // learn that typing begins. From the next key on, OnScreenKey takes the typing path.
        if (key == StartTyping) TypingMode = true;
        Edit().OnBrailleKey(key);
    }
}

// Runs the first row that fits both key and focused item, so rows for particular items must stand
// before a kAnyItem row of the same key. It returns true even when the command only beeps, which
// keeps the key from the control as well.
template <std::size_t N> bool CMainFrame::RunKeyTable(const KeyRow (&rows)[N], UINT key)
{
    for (const KeyRow& row : rows) {
        if (row.key != key || (row.items != kAnyItem && (row.items & (1u << FocusItem)) == 0)) continue;
        // Comes before the command for two reasons: the command may move the focus, and it may use
        // the value just entered, as CmdSearchTyped does with SearchWord.
        StoreControlValue();
        if ((this->*row.command)() == After::Refresh) RefreshScreen();
        return true;
    }
    return false;
}

// ---- the six screens ----

bool CMainFrame::OnSearchScreenKey(UINT key)
{
    // The five items of the search cycle all have their own Activate row, so the closing beep row
    // is reached only with the focus outside the cycle.
    static constexpr KeyRow kRows[] = {
        { MainMenu, kAnyItem, &M::CmdOpenMenu },
        { Close, kAnyItem, &M::CmdClose },
        { NextItem, kAnyItem, &M::CmdNextItem },
        { PrevItem, kAnyItem, &M::CmdPreviousItem },
        { Activate, Items({ ItemBooks }), &M::CmdNothing },
        { Activate, Items({ ItemSearch, ItemSearchWord }), &M::CmdSearchTyped },
        { Activate, Items({ ItemClose }), &M::CmdClose },
        { Activate, Items({ ItemDictionaries }), &M::CmdDictionaries },
        { Activate, kAnyItem, &M::CmdBeep },
    };
    return RunKeyTable(kRows, key);
}

bool CMainFrame::OnResultScreenKey(UINT key)
{
    // Activate does the same on a list as on its button: the results go with ItemOpen, the
    // candidates with ItemSearch. Close and Back return to the search screen and do not end the
    // program.
    static constexpr KeyRow kRows[] = {
        { MainMenu, kAnyItem, &M::CmdOpenMenu },
        { Close, kAnyItem, &M::CmdToSearchScreen },
        { Back, kAnyItem, &M::CmdToSearchScreen },
        { NextItem, kAnyItem, &M::CmdNextItem },
        { PrevItem, kAnyItem, &M::CmdPreviousItem },
        { Activate, Items({ ItemResults, ItemOpen }), &M::CmdOpenEntry },
        { Activate, Items({ ItemCandidates, ItemSearch }), &M::CmdSearchCandidate },
        { Activate, Items({ ItemClose }), &M::CmdToSearchScreen },
        { Activate, kAnyItem, &M::CmdBeep },
    };
    return RunKeyTable(kRows, key);
}

bool CMainFrame::OnEntryScreenKey(UINT key)
{
    // Activate on the entry text falls through to the beep row, as only ItemClose has a row of its
    // own.
    static constexpr KeyRow kRows[] = {
        { MainMenu, kAnyItem, &M::CmdOpenMenu },
        { Close, kAnyItem, &M::CmdToResultScreen },
        { Back, kAnyItem, &M::CmdToResultScreen },
        { NextItem, kAnyItem, &M::CmdNextItem },
        { PrevItem, kAnyItem, &M::CmdPreviousItem },
        { Activate, Items({ ItemClose }), &M::CmdToResultScreen },
        { Activate, kAnyItem, &M::CmdBeep },
    };
    return RunKeyTable(kRows, key);
}

bool CMainFrame::OnBookListScreenKey(UINT key)
{
    // There is no MainMenu row here, so that key goes to the focused control and the menu cannot
    // be opened from this table. Activate on the list of books beeps.
    static constexpr KeyRow kRows[] = {
        { Close, kAnyItem, &M::CmdToSearchScreen },
        { Back, kAnyItem, &M::CmdToSearchScreen },
        { NextItem, kAnyItem, &M::CmdNextItem },
        { PrevItem, kAnyItem, &M::CmdPreviousItem },
        { Activate, Items({ ItemClose }), &M::CmdToSearchScreen },
        { Activate, Items({ ItemAdd }), &M::CmdAddDictionary },
        { Activate, Items({ ItemDelete }), &M::CmdAskDelete },
        { Activate, kAnyItem, &M::CmdBeep },
    };
    return RunKeyTable(kRows, key);
}

bool CMainFrame::OnBookChoiceScreenKey(UINT key)
{
    // Leaving goes in two steps. From the title, Close and Back lead to the list of new books;
    // from the other items they cancel. The two title rows must therefore stay above the kAnyItem
    // rows.
    static constexpr KeyRow kRows[] = {
        { Close, Items({ ItemBookTitle }), &M::CmdToNewBooks },
        { Back, Items({ ItemBookTitle }), &M::CmdToNewBooks },
        { Close, kAnyItem, &M::CmdCancelChoice },
        { Back, kAnyItem, &M::CmdCancelChoice },
        { NextItem, kAnyItem, &M::CmdNextItem },
        { PrevItem, kAnyItem, &M::CmdPreviousItem },
        { Activate, Items({ ItemNewBooks }), &M::CmdToBookTitle },
        { Activate, Items({ ItemRegister, ItemBookTitle }), &M::CmdRegister },
        { Activate, Items({ ItemCancel }), &M::CmdCancelChoice },
        { Activate, kAnyItem, &M::CmdBeep },
    };
    return RunKeyTable(kRows, key);
}

bool CMainFrame::OnSettingsScreenKey(UINT key)
{
    // This screen has no cycle array. NextItem goes from the options to ItemSettings, then
    // ItemCancel, then back to the options, and PrevItem the other way round. Other keys step
    // through the four options and stop with a beep at both ends, so the steps by one in
    // CmdNextOption and CmdPreviousOption never leave items 4 to 7.
    static constexpr KeyRow kRows[] = {
        { NextItem, kOptionItems, &M::CmdListToNextButton },
        { NextItem, Items({ ItemSettings }), &M::CmdToCancelButton },
        { NextItem, Items({ ItemCancel }), &M::CmdToSettingsList },
        { PrevItem, kOptionItems, &M::CmdListToPreviousButton },
        { PrevItem, Items({ ItemCancel }), &M::CmdToSettingsButton },
        { PrevItem, Items({ ItemSettings }), &M::CmdToSettingsList },
        { ScrollDown, Items({ ItemGaijiReplace, ItemGaijiVisible, ItemSyllableVisible }), &M::CmdNextOption },
        { NextOption, Items({ ItemGaijiReplace, ItemGaijiVisible, ItemSyllableVisible }), &M::CmdNextOption },
        { ScrollDown, Items({ ItemPhSignsVisible }), &M::CmdBeep },
        { NextOption, Items({ ItemPhSignsVisible }), &M::CmdBeep },
        { ScrollUp, Items({ ItemGaijiVisible, ItemSyllableVisible, ItemPhSignsVisible }),
            &M::CmdPreviousOption },
        { PrevOption, Items({ ItemGaijiVisible, ItemSyllableVisible, ItemPhSignsVisible }),
            &M::CmdPreviousOption },
        { ScrollUp, Items({ ItemGaijiReplace }), &M::CmdBeep },
        { PrevOption, Items({ ItemGaijiReplace }), &M::CmdBeep },
        { Toggle, kOptionItems, &M::CmdToggleOption },
        { Activate, kOptionItems | Items({ ItemSettings }), &M::CmdApplySettings },
        { Activate, Items({ ItemCancel }), &M::CmdCancelSettings },
        { Activate, kAnyItem, &M::CmdBeep },
        { Close, kAnyItem, &M::CmdLeaveSettings },
        { Back, kAnyItem, &M::CmdLeaveSettings },
    };
    return RunKeyTable(kRows, key);
}

// ---- moving ----

void CMainFrame::ToScreen(int screen, int item)
{
    // Sets the focus and remembers it for the screen. Both are needed, since OnScreenKey reloads
    // FocusItem from SavedFocus.
    ScreenId = screen;
    FocusItem = item;
    SavedFocus[screen] = item;
}

// Goes back to the item a screen was left on. If an entry was opened from ItemOpen, closing it
// returns to ItemOpen, not to the list.
void CMainFrame::ToSavedItem(int screen)
{
    ScreenId = screen;
    FocusItem = SavedFocus[screen];
}

void CMainFrame::MoveInCycle(int direction)
{
    int item = FocusItem;
    switch (ScreenId) {
    case SearchScreen:
        item = StepInCycle(kSearchCycle, std::size(kSearchCycle), item, direction);
        break;
    case ResultScreen:
        item = StepInCycle(kResultCycle, std::size(kResultCycle), item, direction);
        break;
    case EntryScreen:
        item = StepInCycle(kEntryCycle, std::size(kEntryCycle), item, direction);
        break;
    case BookListScreen:
        item = StepInCycle(kBookListCycle, std::size(kBookListCycle), item, direction);
        break;
    case BookChoiceScreen: {
        // Without books to choose from, the cycle passes over their list (its last place).
        const int size = static_cast<int>(std::size(kBookChoiceCycle)) - (NewBooks.empty() ? 1 : 0);
        item = StepInCycle(kBookChoiceCycle, size, item, direction);
        break;
    }
    default:
        // The settings screen moves by its own commands, so its focus is left alone.
        return;
    }
    // The screen stays the same; the call records the new item in SavedFocus.
    ToScreen(ScreenId, item);
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(32);
}

// Guards each use of a list selection as an index into BookList. The selection can be -1 once the
// last book has been removed.
bool CMainFrame::HasBook(int index) const
{
    return index >= 0 && index < static_cast<int>(BookList.size());
}

// ---- commands ----

CMainFrame::After CMainFrame::CmdOpenMenu()
{
    OpenMenu();
    // The menu now has the focus, so the screen is not shown again here; OnMenuKey does that when
    // the menu closes.
    return After::Nothing;
}

CMainFrame::After CMainFrame::CmdClose()
{
    // Posted, not sent, so the close is handled after this key has been dealt with.
    PostMessage(WM_CLOSE);
    return After::Nothing;
}

CMainFrame::After CMainFrame::CmdNextItem()
{
    MoveInCycle(1);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdPreviousItem()
{
    MoveInCycle(-1);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdNothing()
{
    // Still returns Refresh: the focused value is stored and the item shown again, with nothing
    // else changed.
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdBeep()
{
    Beep();
    return After::Nothing;
}

// Common end of typed and candidate searches; both use the book selected in ItemBooks, also from
// the result screen. Without a book or a word it beeps and leaves the screen alone. If the folder
// holds no dictionary, it says so and stays on the current screen.
CMainFrame::After CMainFrame::SearchWith(const CString& word)
{
    const int book = ListSelections[ItemBooks].nIndex;
    if (!HasBook(book) || word.IsEmpty()) {
        Beep();
        return After::Nothing;
    }
    Announce(u"検索開始", -1, -1, FALSE);
    // 0 says that the engine ran, not that it found anything, so the result screen opens for an
    // empty result too.
    if (RunSearch(BookList[book].Path, BookList[book].BookNumber, word) == 0) {
        // Both lists are new after a search, so positions from the earlier one no longer apply.
        ListSelections[ItemResults].nIndex = 0;
        ListSelections[ItemCandidates].nIndex = 0;
        ToScreen(ResultScreen, ItemResults);
    } else {
        Announce(u"辞書が見つかりませんでした", -1, -1, TRUE);
    }
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdSearchTyped()
{
    return SearchWith(SearchWord);
}

CMainFrame::After CMainFrame::CmdDictionaries()
{
    ToScreen(BookListScreen, ItemBooks);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdToSearchScreen()
{
    ToSavedItem(SearchScreen);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdOpenEntry()
{
    const int k = ListSelections[ItemResults].nIndex;
    // With no result selected the screen does not change and the current item is shown again.
    // Otherwise the entry screen works from EntryText, which is set before the move.
    if (k >= 0 && k < static_cast<int>(Results.size())) {
        EntryText = Results[k].Text;
        ToScreen(EntryScreen, ItemEntryText);
    }
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdSearchCandidate()
{
    const int k = ListSelections[ItemCandidates].nIndex;
    if (k < 0 || k >= static_cast<int>(Candidates.size())) return CmdBeep();
    // The word is copied: the search empties the list it comes from.
    const CString word = Candidates[k].Word;
    return SearchWith(word);
}

CMainFrame::After CMainFrame::CmdToResultScreen()
{
    ToSavedItem(ResultScreen);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdAddDictionary()
{
    // The return value is not needed: on success AddDictionary has already moved to the book
    // choice, otherwise the book list is still current, and the refresh shows whichever it is.
    AddDictionary();
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdAskDelete()
{
    const int k = ListSelections[ItemBooks].nIndex;
    // Asks nothing for a default book or an empty selection, the same test RemoveBook makes.
    if (k < FixedBookCount || !HasBook(k)) return CmdBeep();
    CString question;
    question.Format(u"%s を削除しますか？", BookList[k].Title.GetString());
    Prompt().SetPrompt(question, 1, 0);
    Prompt().SetFocus();
    // From now on keys go to OnPromptKey. Focus stays on ItemDelete, by which that method knows
    // what was asked.
    InputLayer = LayerPrompt;
    return After::Nothing;
}

CMainFrame::After CMainFrame::CmdToNewBooks()
{
    ToScreen(BookChoiceScreen, ItemNewBooks);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdToBookTitle()
{
    ToScreen(BookChoiceScreen, ItemBookTitle);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdRegister()
{
    // On failure the screen stays as it is, so the title can still be edited.
    return RegisterBook() ? After::Refresh : After::Nothing;
}

CMainFrame::After CMainFrame::CmdCancelChoice()
{
    // Focus returns to the item the book list was left on, which is ItemAdd when its Activate key
    // opened the choice. BookList is untouched.
    ToSavedItem(BookListScreen);
    Announce(u"キャンセル", -1, -1, TRUE);
    return After::Refresh;
}

// ---- the settings screen ----

CMainFrame::After CMainFrame::CmdListToNextButton()
{
    // Remembers which option had the focus before ToScreen overwrites it. Leaving from
    // ItemSyllableVisible (6) stores 6, and CmdToSettingsList returns there from either button.
    SettingsReturnItem = FocusItem;
    ToScreen(SettingsScreen, ItemSettings);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdListToPreviousButton()
{
    SettingsReturnItem = FocusItem;
    ToScreen(SettingsScreen, ItemCancel);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdToCancelButton()
{
    // SettingsReturnItem is not set here, as the focus comes from a button and the remembered
    // option must survive.
    ToScreen(SettingsScreen, ItemCancel);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdToSettingsButton()
{
    ToScreen(SettingsScreen, ItemSettings);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdToSettingsList()
{
    ToScreen(SettingsScreen, SettingsReturnItem);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdNextOption()
{
    // Works because the option items are numbered without gaps in the order they are shown; the
    // key table keeps the last one out.
    ToScreen(SettingsScreen, FocusItem + 1);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdPreviousOption()
{
    ToScreen(SettingsScreen, FocusItem - 1);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdToggleOption()
{
    int& index = ListSelections[FocusItem].nIndex;
    // Switches between 0 and 1: 0 becomes 1, and 1 would become 2, so it turns to 0. Only the list
    // changes; Options follows in CmdApplySettings.
    index = index + 1 > 1 ? 0 : index + 1;
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdApplySettings()
{
    // Copies the four lists into Options, which take effect in memory; this command does not write
    // the file. LinkVisible has no list here and keeps its value.
    Options.GaijiReplace = ListSelections[ItemGaijiReplace].nIndex;
    Options.GaijiVisible = ListSelections[ItemGaijiVisible].nIndex;
    Options.SyllableVisible = ListSelections[ItemSyllableVisible].nIndex;
    Options.PhSignsVisible = ListSelections[ItemPhSignsVisible].nIndex;
    LeaveSettings();
    Announce(u"設定しました", -1, -1, TRUE);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdCancelSettings()
{
    // Nothing has to be undone: the changes are only in the lists, and OpenSettings fills those
    // from Options again.
    LeaveSettings();
    Announce(u"キャンセル", -1, -1, TRUE);
    return After::Refresh;
}

CMainFrame::After CMainFrame::CmdLeaveSettings()
{
    LeaveSettings();
    return After::Refresh;
}

// Each list shows the value of its option; a value the settings file gives other than 0 and 1
// counts as on, and shows so.
void CMainFrame::OpenSettings()
{
    // Must be read before ToScreen changes ScreenId, as LeaveSettings uses it to find the way
    // back.
    SettingsReturnScreen = ScreenId;
    const int flags[]
        = { Options.GaijiReplace, Options.GaijiVisible, Options.SyllableVisible, Options.PhSignsVisible };
    // The flags stand in the order of items 4 to 7, so flags[2] sets the list of
    // ItemSyllableVisible (6). A new option must be added at the same place in both.
    for (int i = 0; i < 4; ++i)
        ListSelections[ItemGaijiReplace + i].nIndex = flags[i] != 0 ? 1 : 0;
    ToScreen(SettingsScreen, ItemGaijiReplace);
}

void CMainFrame::LeaveSettings()
{
    // Only the result and entry screens are returned to. A start from any other screen ends on the
    // search screen, on the item it was left on.
    ToSavedItem(SettingsReturnScreen == ResultScreen || SettingsReturnScreen == EntryScreen
            ? SettingsReturnScreen
            : SearchScreen);
}

// ---- the menu ----

void CMainFrame::OpenMenu()
{
    // Set before the menu takes the focus, so that keys reach OnMenuKey, which also puts the layer
    // back.
    InputLayer = LayerMenu;
    CTivMenuCtrl& menu = Menu();
    menu.InitPrompt();
    HTIVMENU file = menu.AddMenu(nullptr, MenuFile, 44, 1, CString());
    menu.AddMenu(file, MenuQuit, 202, 0, CString());
    HTIVMENU screens = menu.AddMenu(nullptr, MenuScreens, 72, 1, CString());
    // Offers the screen one is not on: the dictionaries from the search screen, the search screen
    // from elsewhere.
    if (ScreenId == SearchScreen)
        menu.AddMenu(screens, MenuDictionaries, 104, 0, CString());
    else
        menu.AddMenu(screens, MenuSearchScreen, 44, 0, CString());
    HTIVMENU options = menu.AddMenu(nullptr, MenuOptions, 74, 1, CString());
    menu.AddMenu(options, MenuSettings, 74, 0, CString());
    menu.SetFocus();
    menu.DoModal();
}

void CMainFrame::OnMenuKey(UINT key)
{
    // A nonzero return means the menu is still open, so its layer stays. Zero means it has closed,
    // by a choice or by leaving it.
    if (Menu().OnBrailleKey(key) != 0) return;
    InputLayer = LayerScreen;
    // After Close or Back the selected id is not looked at, since it would name the entry the menu
    // was left on and not a choice.
    if (key != Close && key != Back) {
        switch (Menu().GetSelectID()) {
        case MenuQuit:
            PostMessage(WM_CLOSE);
            break;
        case MenuSearchScreen:
            // Starts on the book list, unlike CmdToSearchScreen, which returns to the item last
            // focused.
            ToScreen(SearchScreen, ItemBooks);
            break;
        case MenuDictionaries:
            ToScreen(BookListScreen, ItemBooks);
            break;
        case MenuSettings:
            OpenSettings();
            break;
        default:
            break;
        }
    }
    // Needed after each way out of the menu, also without a choice, because CmdOpenMenu left the
    // screen unrefreshed.
    RefreshScreen();
}

// ---- the delete question ----

void CMainFrame::OnPromptKey(UINT key)
{
    if (Prompt().OnBrailleKey(key) != 0) return;
    // Screen keys were held back while the question was open, so these still name the place it was
    // asked from.
    const bool deleting = ScreenId == BookListScreen && FocusItem == ItemDelete;
    // Back and Close count as no, whatever answer is selected at that moment.
    if (deleting && key != Back && key != Close && Prompt().GetSelectKey() == Yes) {
        // The selection is still the book named in the question, as the list received no keys
        // meanwhile.
        RemoveBook(ListSelections[ItemBooks].nIndex);
        Announce(u"削除しました", -1, -1, TRUE);
    }
    // Both answers end here: the screen gets its keys back and is shown again, after a deletion
    // with the shorter list.
    InputLayer = LayerScreen;
    RefreshScreen();
}
