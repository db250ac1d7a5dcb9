// The main, page text and help menus, their commands, the page text screen's keys, the
// prompts and the help texts, and the filling of the list screens.
#include "MainFrame.h"

#include "PageHistory.h"
#include "PagewalkKeys.h"
#include "codepage.h"

namespace {

using namespace pagewalk_keys;

// One menu entry: a submenu (its commands follow it) or a command, with its hot key and the
// shortcut text the menu reads after the caption.
struct MenuRow {
    UINT id;
    UINT hotKey;
    bool submenu;
    const char16_t* shortcut;
};

const MenuRow kMainMenu[] = {
    { 1, 44, true, u"" },
    { 6, 138, false, u"ent^^u" },
    { 7, 102, false, u"" },
    { 8, 38, false, u"" },
    { 9, 202, false, u"sp^^z" },
    { 2, 78, true, u"" },
    { 10, 102, false, u"bs^^g" },
    { 11, 108, false, u"ent^^g" },
    { 3, 72, true, u"" },
    { 12, 38, false, u"sp^^s" },
    { 4, 108, true, u"" },
    { 13, 38, false, u"bs^^h" },
    { 14, 46, false, u"bs^^p" },
    { 15, 106, false, u"bs^^n" },
    { 16, 138, false, u"bs^^b" },
    { 17, 104, false, u"bs^^f" },
    { 18, 12, false, u"sp^^{" },
    { 19, 8, false, u"sp^^}" },
    { 20, 78, false, u"ent^^r" },
    { 21, 76, false, u"ent^^h" },
    { 22, 44, false, u"sp^^f" },
    { 23, 72, false, u"ent^^f" },
    { 24, 100, false, u"ent^^j" },
    { 5, 8, true, u"" },
    { 25, 38, false, u"ent^^s" },
    { 26, 8, false, u"bs^^a" },
    { 27, 14, false, u"ent^^l" },
};

const MenuRow kTextMenu[] = {
    { 1, 44, true, u"" },
    { 28, 202, false, u"sp^^z" },
    { 2, 78, true, u"" },
    { 10, 102, false, u"bs^^g" },
    { 11, 108, false, u"ent^^g" },
    { 29, 14, false, u"sp^^c" },
    { 30, 228, false, u"sp^^3" },
    { 31, 40, false, u"sp^^-" },
    { 3, 72, true, u"" },
    { 32, 12, false, u"ent^^b" },
    { 33, 40, false, u"ent^^c" },
    { 34, 46, false, u"ent^^p" },
    { 36, 8, false, u"ent^^a" },
    { 4, 108, true, u"" },
    { 22, 44, false, u"sp^^f" },
    { 23, 72, false, u"ent^^f" },
};

// Help menus: topics only, at the top level.
const MenuRow kPageHelpMenu[] = {
    { 37, 44, false, u"" },
    { 38, 78, false, u"" },
    { 39, 72, false, u"" },
    { 40, 108, false, u"" },
    { 41, 8, false, u"" },
};
const MenuRow kTextHelpMenu[] = {
    { 37, 44, false, u"" },
    { 38, 78, false, u"" },
    { 39, 72, false, u"" },
};

// The help topic a key opens from the help menu (8 only on the page screen).
struct HelpKeyRow {
    UINT key;
    int topic;
};
const HelpKeyRow kHelpKeys[] = { { 44, 37 }, { 78, 38 }, { 72, 39 }, { 108, 40 } };
constexpr UINT kFormsHelpKey = 8;
constexpr int kFormsHelpTopic = 41;

// The menu texts of a help topic on a screen: the first to the last, skipping none unless
// listed apart.
struct HelpTopicRow {
    int screen;
    int topic;
    std::initializer_list<UINT> lines;
};
const HelpTopicRow kHelpTopics[] = {
    { ScreenPage, 37, { 42, 45 } },
    { ScreenPage, 38, { 46, 47, 48 } },
    { ScreenPage, 39, { 49 } },
    { ScreenPage, 40,
        { 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
            75, 76, 77, 78, 79 } },
    { ScreenPage, 41, { 80, 81, 82 } },
    { ScreenText, 37, { 83, 84 } },
    { ScreenText, 38, { 46, 47, 85, 86, 87 } },
    { ScreenText, 39, { 88, 89, 90, 92 } },
};

// The page text edit's own reading and moving keys, by the text command that sends them.
struct TextKeyRow {
    int command;
    UINT key;
};
const TextKeyRow kTextEditKeys[] = {
    { 10, 109 },
    { 11, 364 },
    { 29, 56 },
    { 30, 84 },
    { 31, 146 },
    { 32, 268 },
    { 33, 296 },
    { 34, 302 },
    { 35, 360 },
    { 36, 264 },
};

// Keys of the page text screen that run a text command.
const TextKeyRow kTextScreenKeys[] = {
    { 30, 84 },
    { 22, 60 },
    { 29, 56 },
    { 28, 88 },
    { 28, 218 },
    { 10, 109 },
    { 31, 146 },
    { 23, 300 },
    { 33, 296 },
    { 32, 268 },
    { 36, 264 },
    { 34, 302 },
    { 35, 360 },
    { 11, 364 },
};
// Keys of the page text screen that only beep.
constexpr UINT kTextScreenRefused[] = { 1, 16, 120, 256, 398, 426 };

template <std::size_t N> void AddMenuRows(CTivMenuCtrl& menu, const MenuRow (&rows)[N])
{
    HTIVMENU submenu = nullptr;
    for (const MenuRow& row : rows) {
        if (row.submenu)
            submenu = menu.AddMenu(nullptr, row.id, row.hotKey, 1, CString(row.shortcut), nullptr, 0);
        else
            menu.AddMenu(submenu, row.id, row.hotKey, 0, CString(row.shortcut), nullptr, 0);
    }
}

template <std::size_t N> void OpenMenu(CMainFrame& f, int layer, const MenuRow (&rows)[N])
{
    f.InputLayer = layer;
    f.MenuCtrl->InitPrompt();
    AddMenuRows(*f.MenuCtrl, rows);
    f.MenuCtrl->SetFocus();
    f.MenuCtrl->DoModal();
}

// ---- the commands ----

void SetScreen(CMainFrame& f, int screen, int CMainFrame::*focus, int item)
{
    f.ScreenId = screen;
    if (focus) f.*focus = item;
    f.FocusItem = item;
    f.ShowScreen();
}

void StartReadAll(CMainFrame& f, int from, int to)
{
    f.ReadAllFrom = from;
    f.ReadAllTo = to;
    f.PostMessage(CMainFrame::kReadAllStepMessage, 0, 0);
}

// Back (step -1) or forward (+1) in the page history.
void FetchFromPageHistory(CMainFrame& f, int step)
{
    const PageHistoryNode* current = HistoryCurrent();
    const PageHistoryNode* node = current ? (step < 0 ? current->back : current->forward) : nullptr;
    if (!node) {
        f.Beep();
        f.ShowScreen();
        return;
    }
    f.SchemeAdded = 0;
    f.Fetch(CString(node->url ? MbToCString(node->url, CP_ACP) : CString()), nullptr,
        step < 0 ? FetchBack : FetchForward);
}

bool IsHeading(const PageElement& e)
{
    return (e.type & PE_HEADING) != 0;
}
// Shown text: no link target and no form field.
bool IsPlainText(const PageElement& e)
{
    return !(e.type & PE_HIDDEN) && !e.href && (e.type & 0xF000) == 0;
}

// The first element from CurrentElement on (step +1) or back (-1) that matches.
void MoveToElement(CMainFrame& f, int step, bool (*match)(const PageElement&))
{
    const int count = HtmlGetElementCount();
    int found = -1;
    for (int i = f.CurrentElement + step; i >= 0 && i < count && found < 0; i += step) {
        const PageElement* e = HtmlGetElement(i);
        if (e && match(*e)) found = i;
    }
    if (found < 0) {
        f.Beep();
    } else {
        f.ElementLine = -1;
        f.CurrentElement = found;
    }
    f.ShowScreen();
}

void FindNextInPage(CMainFrame& f)
{
    f.SaveFocusedValue();
    f.SearchPage(f.LastFindText, f.LastFindOption1, f.LastFindOption2);
    SetScreen(f, ScreenPage, nullptr, ItemElement);
}

struct CommandRow {
    int command;
    void (*run)(CMainFrame& f);
};

const CommandRow kCommands[] = {
    { 6, [](CMainFrame& f) { SetScreen(f, ScreenUrl, &CMainFrame::UrlScreenFocus, ItemUrlEdit); } },
    { 7, [](CMainFrame& f) { f.SavePage(true); } },
    { 8, [](CMainFrame& f) { f.SavePage(false); } },
    { 9, [](CMainFrame& f) { f.PostMessage(WM_CLOSE); } },
    { 10, [](CMainFrame& f) { StartReadAll(f, 0, f.CurrentElement); } },
    { 11, [](CMainFrame& f) { StartReadAll(f, f.CurrentElement, HtmlGetElementCount() - 1); } },
    { 12,
        [](CMainFrame& f) {
            f.Announce(f.LoadMsgText(90), TRUE);
            f.PageText.Empty();
            SetScreen(f, ScreenText, nullptr, ItemTextEdit);
        } },
    { 13,
        [](CMainFrame& f) {
            f.SchemeAdded = 0;
            f.Fetch(f.HomeUrl, nullptr, FetchNewPage);
        } },
    { 14, [](CMainFrame& f) { FetchFromPageHistory(f, -1); } },
    { 15, [](CMainFrame& f) { FetchFromPageHistory(f, +1); } },
    { 16, [](CMainFrame& f) { MoveToElement(f, -1, IsHeading); } },
    { 17, [](CMainFrame& f) { MoveToElement(f, +1, IsHeading); } },
    { 18, [](CMainFrame& f) { MoveToElement(f, -1, IsPlainText); } },
    { 19, [](CMainFrame& f) { MoveToElement(f, +1, IsPlainText); } },
    { 20,
        [](CMainFrame& f) {
            f.SchemeAdded = 0;
            f.Fetch(f.PageUrl, nullptr, FetchReload);
        } },
    { 21, [](CMainFrame& f) { SetScreen(f, ScreenHistory, &CMainFrame::HistoryFocus, ItemHistoryList); } },
    { 22, [](CMainFrame& f) { SetScreen(f, ScreenFindPage, &CMainFrame::FindFocus, ItemFindEdit); } },
    { 23, FindNextInPage },
    { 24, [](CMainFrame& f) { SetScreen(f, ScreenFeeds, &CMainFrame::FeedListFocus, ItemFeedList); } },
    { 25,
        [](CMainFrame& f) {
            f.HomeUrl = f.PageUrl;
            f.Announce(f.LoadMsgText(93), TRUE);
            f.ShowScreen();
        } },
    { 26, [](CMainFrame& f) { f.AddFavorite(); } },
    { 27, [](CMainFrame& f) { f.OpenFavorites(); } },
};

void FindNextInText(CMainFrame& f)
{
    f.SaveFocusedValue();
    f.SearchText(f.LastFindText, f.LastFindOption1, f.LastFindOption2);
    SetScreen(f, ScreenText, nullptr, ItemTextEdit);
}

const CommandRow kTextCommands[] = {
    { 22, [](CMainFrame& f) { SetScreen(f, ScreenFindText, &CMainFrame::FindFocus, ItemFindEdit); } },
    { 23, FindNextInText },
    { 28,
        [](CMainFrame& f) {
            f.FocusItem = ItemElement;
            f.ScreenId = ScreenPage;
            f.Announce(f.LoadMsgText(91), TRUE);
            f.ShowScreen();
        } },
};

template <std::size_t N> const CommandRow* CommandOf(const CommandRow (&table)[N], int command)
{
    for (const CommandRow& row : table)
        if (row.command == command) return &row;
    return nullptr;
}

// ---- the prompts' yes answers ----

struct PromptRow {
    int kind;
    // False when the action ends the prompt itself (no redisplay).
    bool (*onYes)(CMainFrame& f);
};

const PromptRow kPrompts[] = {
    { PromptUnzip,
        [](CMainFrame& f) {
            f.OnUnzipPromptAnswer(true);
            return true;
        } },
    { PromptPlayMedia,
        [](CMainFrame& f) {
            f.OnPlayMediaPromptAnswer(true);
            return false;
        } },
    { PromptAddFeed,
        [](CMainFrame& f) {
            f.InputLayer = LayerScreen;
            f.OnAddFeedPromptAnswer(true);
            return true;
        } },
    { PromptDeleteFavorite,
        [](CMainFrame& f) {
            f.DeleteChosenFavorite();
            f.Announce(f.LoadMsgText(21), TRUE);
            return true;
        } },
};

// ---- the lists ----

// The remembered selection kept within the entries; below 0 selects nothing.
void SelectRemembered(CTivListboxCtrl& list, int& selection)
{
    const int count = list.GetCount();
    if (selection >= count) selection = count - 1;
    if (selection >= 0) list.SetCurSel(selection);
}

void FillFavoritesList(CMainFrame& f)
{
    f.LoadFavoritesFolder(f.FavoritesPath[f.FavoritesDepth]);
    f.ListBox->SetLabel(CString());
    for (int i = 0; i < f.FavoritesEntries.GetSize(); ++i)
        f.ListBox->AddString(f.FavoritesEntries[i].title);
    SelectRemembered(*f.ListBox, f.FavoritesSel[f.FavoritesDepth]);
}

void FillFeedList(CMainFrame& f)
{
    f.ListBox->SetLabel(CString());
    for (int i = 0; i < f.FeedLinks.GetSize(); ++i)
        f.ListBox->AddString(f.FeedLinks[i].title);
    SelectRemembered(*f.ListBox, f.FeedSel);
}

void FillHistoryList(CMainFrame& f)
{
    f.ListBox->SetLabel(CString());
    for (const ListItem& item : f.History)
        if (!item.url.IsEmpty()) f.ListBox->AddString(item.title);
    SelectRemembered(*f.ListBox, f.HistorySel);
}

void FillOptionList(CMainFrame& f, UINT label, UINT first, UINT second, int selection)
{
    f.ListBox->SetLabel(f.LoadMsgText(label));
    f.ListBox->AddString(f.LoadMsgText(first));
    f.ListBox->AddString(f.LoadMsgText(second));
    f.ListBox->SetCurSel(selection);
}

struct ListRow {
    int item;
    void (*fill)(CMainFrame& f);
};
const ListRow kLists[] = {
    { ItemFavoritesList, FillFavoritesList },
    { ItemFeedList, FillFeedList },
    { ItemHistoryList, FillHistoryList },
    { ItemFindOption1, [](CMainFrame& f) { FillOptionList(f, 7, 8, 9, f.FindOption1); } },
    { ItemFindOption2, [](CMainFrame& f) { FillOptionList(f, 10, 11, 12, f.FindOption2); } },
};

} // namespace

void CMainFrame::OpenMainMenu()
{
    OpenMenu(*this, LayerMenu, kMainMenu);
}

void CMainFrame::OpenTextMenu()
{
    OpenMenu(*this, LayerMenu, kTextMenu);
}

void CMainFrame::OpenPageHelpMenu()
{
    OpenMenu(*this, LayerHelpMenu, kPageHelpMenu);
}

void CMainFrame::OpenTextHelpMenu()
{
    OpenMenu(*this, LayerHelpMenu, kTextHelpMenu);
}

void CMainFrame::OnMenuKey(UINT key, LPARAM data)
{
    if (MenuCtrl->OnBrailleKey(key, data)) return;
    InputLayer = LayerScreen;
    if (key == Exit || key == Back) {
        ShowScreen();
        return;
    }
    const int command = static_cast<int>(MenuCtrl->GetSelectID());
    if (ScreenId == ScreenText)
        DoTextCommand(command);
    else
        DoCommand(command);
}

void CMainFrame::DoCommand(int command)
{
    if (const CommandRow* row = CommandOf(kCommands, command)) row->run(*this);
}

void CMainFrame::DoTextCommand(int command)
{
    for (const TextKeyRow& row : kTextEditKeys) {
        if (row.command == command) {
            OutputEdit->OnBrailleKey(row.key, 0);
            return;
        }
    }
    if (const CommandRow* row = CommandOf(kTextCommands, command)) row->run(*this);
}

int CMainFrame::OnTextScreenKey(UINT key, LPARAM)
{
    if (key == MainMenuKey || key == HelpMenuKey) {
        SaveFocusedValue();
        if (key == MainMenuKey)
            OpenTextMenu();
        else
            OpenTextHelpMenu();
        return 1;
    }
    for (UINT refused : kTextScreenRefused) {
        if (key == refused) {
            Beep();
            return 1;
        }
    }
    for (const TextKeyRow& row : kTextScreenKeys) {
        if (row.key == key) {
            SaveFocusedValue();
            DoTextCommand(row.command);
            return 1;
        }
    }
    // A chord of the six dots alone types nothing: the page text is read, not written.
    if ((key & 0xEE) != 0 && (key & 0xEE) == key) {
        Beep();
        return 1;
    }
    return 0;
}

void CMainFrame::OnHelpMenuKey(UINT key, LPARAM data)
{
    int topic = 0;
    for (const HelpKeyRow& row : kHelpKeys)
        if (row.key == key) topic = row.topic;
    if (key == kFormsHelpKey && ScreenId == ScreenPage) topic = kFormsHelpTopic;
    if (key == Enter) topic = static_cast<int>(MenuCtrl->GetCurrentID());
    if (topic != 0 && topic != static_cast<int>(CTivMenuCtrl::NoId)) {
        HelpLineIndex = 0;
        OpenHelpText(topic, ScreenId);
        return;
    }
    if (MenuCtrl->OnBrailleKey(key, data)) return;
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::OpenHelpText(int topic, int screen)
{
    InputLayer = LayerHelpText;
    HelpLines.RemoveAll();
    for (const HelpTopicRow& row : kHelpTopics) {
        if (row.screen != screen || row.topic != topic) continue;
        for (UINT line : row.lines)
            HelpLines.Add(LoadMenuText(line));
    }
    if (HelpLineIndex < HelpLines.GetSize()) Announce(HelpLines[HelpLineIndex], FALSE);
}

void CMainFrame::OnHelpTextKey(UINT key, LPARAM)
{
    if (key == Exit) {
        Announce(LoadMsgText(95), TRUE);
        MenuCtrl->OnBrailleKey(Exit, 0);
        InputLayer = LayerScreen;
        ShowScreen();
        return;
    }
    if (key == Back) {
        Announce(LoadMsgText(95), TRUE);
        InputLayer = LayerHelpMenu;
        MenuCtrl->SetFocus();
        return;
    }
    const int count = HelpLines.GetSize();
    if (count == 0) {
        Beep();
        return;
    }
    if (key == First)
        HelpLineIndex = 0;
    else if (key == Previous || key == ScrollUp)
        HelpLineIndex = HelpLineIndex <= 0 ? count - 1 : HelpLineIndex - 1;
    else if (key == Next || key == ScrollDown)
        HelpLineIndex = HelpLineIndex >= count - 1 ? 0 : HelpLineIndex + 1;
    else if (key == Last)
        HelpLineIndex = count - 1;
    else if (key != Repeat && key != SayAgainKey) {
        Beep();
        return;
    }
    if (HelpLineIndex < 0 || HelpLineIndex >= count) HelpLineIndex = 0;
    Announce(HelpLines[HelpLineIndex], FALSE);
}

void CMainFrame::OpenPrompt(int kind, const CString& question)
{
    InputLayer = LayerPrompt;
    PromptKind = kind;
    Prompt->SetPrompt(question, 1, 0);
    Prompt->SetFocus();
}

void CMainFrame::OnPromptKey(UINT key, LPARAM data)
{
    if (Prompt->OnBrailleKey(key, data)) return;
    if (key == Back || key == Exit || Prompt->GetSelectKey() != Yes) {
        InputLayer = LayerScreen;
        ShowScreen();
        return;
    }
    for (const PromptRow& row : kPrompts) {
        if (row.kind == PromptKind && !row.onYes(*this)) return;
    }
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::FillList(int item)
{
    for (const ListRow& row : kLists) {
        if (row.item != item) continue;
        ListBox->ResetContent();
        ListBox->SetMask(0);
        row.fill(*this);
        ListBox->DisplayItem(1);
    }
}
