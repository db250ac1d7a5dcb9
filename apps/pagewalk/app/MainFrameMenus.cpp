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
    // OnMenuKey looks up the selected id in the command tables, so the id of an entry is also its
    // command number.
    UINT id;
    // Needs to be unique only among the entries of one submenu: 's' stands for CmdSaveSource,
    // CmdShowPageText, CmdHomePage and CmdSetHome in four different ones.
    UINT hotKey;
    bool submenu;
    // Text only. The key itself is matched elsewhere, for example in kTextScreenKeys, so a changed
    // key has to be changed in both places.
    const char16_t* shortcut;
};

// The order is the structure: a command belongs to the nearest row above it that is marked true.
// CmdReload is under MenuMoveAndFind for that reason, and moving it up past that row would put it
// under MenuShowAndMove.
const MenuRow kMainMenu[] = {
    { MenuFile, Letter('f'), true, u"" },
    { CmdEnterUrl, Letter('u'), false, u"ent^^u" },
    { CmdSaveAsText, Letter('t'), false, u"" },
    { CmdSaveSource, Letter('s'), false, u"" },
    { CmdExit, Letter('z'), false, u"sp^^z" },
    { MenuReading, Letter('r'), true, u"" },
    { CmdReadToHere, Letter('t'), false, u"bs^^g" },
    { CmdReadFromHere, Letter('g'), false, u"ent^^g" },
    { MenuShowAndMove, Letter('e'), true, u"" },
    { CmdShowPageText, Letter('s'), false, u"sp^^s" },
    { MenuMoveAndFind, Letter('g'), true, u"" },
    { CmdHomePage, Letter('s'), false, u"bs^^h" },
    { CmdPageBack, Letter('p'), false, u"bs^^p" },
    { CmdPageForward, Letter('n'), false, u"bs^^n" },
    { CmdPrevHeading, Letter('u'), false, u"bs^^b" },
    { CmdNextHeading, Letter('d'), false, u"bs^^f" },
    { CmdPrevText, Letter('b'), false, u"sp^^{" },
    { CmdNextText, Letter('a'), false, u"sp^^}" },
    { CmdReload, Letter('r'), false, u"ent^^r" },
    { CmdHistory, Letter('h'), false, u"ent^^h" },
    { CmdFind, Letter('f'), false, u"sp^^f" },
    { CmdFindNext, Letter('e'), false, u"ent^^f" },
    { CmdFeedList, Letter('j'), false, u"ent^^j" },
    { MenuFavorites, Letter('a'), true, u"" },
    { CmdSetHome, Letter('s'), false, u"ent^^s" },
    { CmdAddFavorite, Letter('a'), false, u"bs^^a" },
    { CmdOpenFavorites, Letter('l'), false, u"ent^^l" },
};

// Each command here needs a row in kTextEditKeys or in kTextCommands; DoTextCommand ignores an id
// that is in neither.
const MenuRow kTextMenu[] = {
    { MenuFile, Letter('f'), true, u"" },
    { CmdBackToPage, Letter('z'), false, u"sp^^z" },
    { MenuReading, Letter('r'), true, u"" },
    { CmdReadToHere, Letter('t'), false, u"bs^^g" },
    { CmdReadFromHere, Letter('g'), false, u"ent^^g" },
    { CmdReadCursor, Letter('l'), false, u"sp^^c" },
    { CmdReadLineNumber, Letter('w'), false, u"sp^^3" },
    { CmdReadLine, Letter('c'), false, u"sp^^-" },
    { MenuShowAndMove, Letter('e'), true, u"" },
    { CmdPrevParagraph, Letter('b'), false, u"ent^^b" },
    { CmdNextParagraph, Letter('c'), false, u"ent^^c" },
    { CmdPrevTextPage, Letter('p'), false, u"ent^^p" },
    { CmdNextTextPage, Letter('a'), false, u"ent^^a" },
    { MenuMoveAndFind, Letter('g'), true, u"" },
    { CmdFind, Letter('f'), false, u"sp^^f" },
    { CmdFindNext, Letter('e'), false, u"ent^^f" },
};

// Help menus: topics only, at the top level.
const MenuRow kPageHelpMenu[] = {
    { HelpBasics, Letter('f'), false, u"" },
    { HelpReading, Letter('r'), false, u"" },
    { HelpMoving, Letter('e'), false, u"" },
    { HelpKeyList, Letter('g'), false, u"" },
    { HelpForms, Letter('a'), false, u"" },
};
// Has no entry for the key list or the forms, as kHelpTopics holds no lines for them on the text
// screen.
const MenuRow kTextHelpMenu[] = {
    { HelpBasics, Letter('f'), false, u"" },
    { HelpReading, Letter('r'), false, u"" },
    { HelpMoving, Letter('e'), false, u"" },
};

// The help topic a key opens from the help menu (8 only on the page screen).
struct HelpKeyRow {
    UINT key;
    int topic;
};
// These letters repeat the hot keys of the help menus, because OnHelpMenuKey compares the key with
// this table before the menu control gets it.
const HelpKeyRow kHelpKeys[] = {
    { Letter('f'), HelpBasics },
    { Letter('r'), HelpReading },
    { Letter('e'), HelpMoving },
    { Letter('g'), HelpKeyList },
};
// Kept out of kHelpKeys because it depends on the screen, which the table cannot express.
constexpr UINT kFormsHelpKey = Letter('a');
constexpr int kFormsHelpTopic = HelpForms;

// The menu texts of a help topic on a screen: the first to the last, skipping none unless
// listed apart.
struct HelpTopicRow {
    int screen;
    int topic;
    // Numbers of menu texts, read aloud one at a time in the order given here.
    std::initializer_list<UINT> lines;
};
// Each number stands for itself and not for the end of a range: { 42, 45 } is two lines, and 43
// and 44 are not read. A text may serve several topics, as 46 and 47 do for reading on both
// screens.
const HelpTopicRow kHelpTopics[] = {
    { ScreenPage, HelpBasics, { 42, 45 } },
    { ScreenPage, HelpReading, { 46, 47, 48 } },
    { ScreenPage, HelpMoving, { 49 } },
    { ScreenPage, HelpKeyList,
        { 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
            75, 76, 77, 78, 79 } },
    { ScreenPage, HelpForms, { 80, 81, 82 } },
    { ScreenText, HelpBasics, { 83, 84 } },
    { ScreenText, HelpReading, { 46, 47, 85, 86, 87 } },
    { ScreenText, HelpMoving, { 88, 89, 90, 92 } },
};

// The page text edit's own reading and moving keys, by the text command that sends them.
struct TextKeyRow {
    int command;
    UINT key;
};
// DoTextCommand searches this table before kTextCommands, so a command listed here goes to the
// edit as a key press, whether it came from the menu or from a shortcut. A row for the same
// command in kTextCommands would not be reached.
const TextKeyRow kTextEditKeys[] = {
    { CmdReadToHere, ReadToHereKey },
    { CmdReadFromHere, ReadFromHereKey },
    { CmdReadCursor, SayAgainKey },
    { CmdReadLineNumber, ReadLineNumberKey },
    { CmdReadLine, ReadLineKey },
    { CmdPrevParagraph, PrevParagraphKey },
    { CmdNextParagraph, NextParagraphKey },
    { CmdPrevTextPage, PrevTextPageKey },
    { CmdSentenceEnd, SentenceEndKey },
    { CmdNextTextPage, NextTextPageKey },
};

// Keys of the page text screen that run a text command.
const TextKeyRow kTextScreenKeys[] = {
    { CmdReadLineNumber, ReadLineNumberKey },
    { CmdFind, FindKey },
    { CmdReadCursor, SayAgainKey },
    { CmdBackToPage, Back },
    { CmdBackToPage, Exit },
    { CmdReadToHere, ReadToHereKey },
    { CmdReadLine, ReadLineKey },
    { CmdFindNext, FindNextKey },
    { CmdNextParagraph, NextParagraphKey },
    { CmdPrevParagraph, PrevParagraphKey },
    { CmdNextTextPage, NextTextPageKey },
    { CmdPrevTextPage, PrevTextPageKey },
    { CmdSentenceEnd, SentenceEndKey },
    { CmdReadFromHere, ReadFromHereKey },
};
// Keys of the page text screen that only beep.
constexpr UINT kTextScreenRefused[]
    = { Backspace, Space, DeleteFavoriteKey, Enter, TextRefusedV, TextRefusedX };

// N is taken from the array itself, so a row added to a table needs no count to be updated.
template <std::size_t N> void AddMenuRows(CTivMenuCtrl& menu, const MenuRow (&rows)[N])
{
    // Still null at the first row, so commands that come before a submenu row land at the top
    // level. The help menus are built entirely this way.
    HTIVMENU submenu = nullptr;
    for (const MenuRow& row : rows) {
        if (row.submenu)
            submenu = menu.AddMenu(nullptr, row.id, row.hotKey, 1, CString(row.shortcut), nullptr, 0);
        else
            menu.AddMenu(submenu, row.id, row.hotKey, 0, CString(row.shortcut), nullptr, 0);
    }
}

// Shared by the four menus. The layer is set and the rows are added before DoModal, so the menu
// starts complete and with its layer already recorded.
template <std::size_t N> void OpenMenu(CMainFrame& f, int layer, const MenuRow (&rows)[N])
{
    f.InputLayer = layer;
    f.MenuCtrl->InitPrompt();
    AddMenuRows(*f.MenuCtrl, rows);
    f.MenuCtrl->SetFocus();
    f.MenuCtrl->DoModal();
}

// ---- the commands ----

// To the screen, with the item in focus there when it has several.
void SetScreen(CMainFrame& f, int screen, int ScreenFocus::*focus = nullptr, int item = 0)
{
    f.ScreenId = screen;
    // The pointer to member picks which screen's focus is set, such as Url or Find. Null leaves
    // the remembered items alone. This comes before ShowScreen, so the screen is drawn with the
    // new focus.
    if (focus) f.Focus.*focus = item;
    f.ShowScreen();
}

// Both ends are element indexes. On a page of 50 elements with element 10 current, reading from
// here gives 10 to 49 and reading to here gives 0 to 10. The step message is posted, so reading
// begins after the current handler has returned.
void StartReadAll(CMainFrame& f, int from, int to)
{
    f.ReadAll.From = from;
    f.ReadAll.To = to;
    f.PostMessage(CMainFrame::kReadAllStepMessage, 0, 0);
}

// Back (step -1) or forward (+1) in the page history.
void FetchFromPageHistory(CMainFrame& f, int step)
{
    const PageHistoryNode* current = HistoryCurrent();
    // Null both when there is no history yet and when the current page has no neighbour on that
    // side; either way the user hears a beep and stays on the page.
    const PageHistoryNode* node = current ? (step < 0 ? current->back : current->forward) : nullptr;
    if (!node) {
        f.Beep();
        f.ShowScreen();
        return;
    }
    f.SchemeAdded = 0;
    // The place in the history is not moved here: the kind of fetch carries the direction. A node
    // without a url gives an empty address.
    f.Fetch(CString(node->url ? MbToCString(node->url, CP_ACP) : CString()), nullptr,
        step < 0 ? FetchBack : FetchForward);
}

bool IsHeading(const PageElement& e)
{
    // The type also carries other bits, such as the heading's level in the lowest four, so the
    // flag is tested instead of comparing the whole value.
    return (e.type & PE_HEADING) != 0;
}
// Shown text: no link target and no form field.
bool IsPlainText(const PageElement& e)
{
    // The 0xF000 bits mark form fields; the page screen's IsField uses the same mask.
    return !(e.type & PE_HIDDEN) && !e.href && (e.type & 0xF000) == 0;
}

// The first element from CurrentElement on (step +1) or back (-1) that matches.
void MoveToElement(CMainFrame& f, int step, bool (*match)(const PageElement&))
{
    const int count = HtmlGetElementCount();
    int found = -1;
    // Starts one step away, so the current element cannot match itself. From element 5 going back,
    // 4, 3, 2, 1 and 0 are tried; the search does not wrap round.
    for (int i = f.CurrentElement + step; i >= 0 && i < count && found < 0; i += step) {
        const PageElement* e = HtmlGetElement(i);
        if (e && match(*e)) found = i;
    }
    if (found < 0) {
        f.Beep();
    } else {
        // -1 makes a text area open at its first line; a line number left from the element before
        // must not carry over.
        f.ElementLine = -1;
        f.CurrentElement = found;
    }
    f.ShowScreen();
}

void FindNextInPage(CMainFrame& f)
{
    // Stores what is in the focused field before the search moves away from it.
    f.SaveFocusedValue();
    // Repeats the search kept in LastFind, not the values in Find, which belong to the find
    // screen's fields.
    f.SearchPage(f.LastFind.Text, f.LastFind.Option1, f.LastFind.Option2);
    SetScreen(f, ScreenPage);
}

struct CommandRow {
    int command;
    // A plain function pointer: the lambdas in the tables can convert to it because they capture
    // nothing, and the frame comes in as the argument.
    void (*run)(CMainFrame& f);
};

// Commands of the page screen. OnMenuKey and OnPageScreenKey both reach them through DoCommand, so
// a menu entry and its shortcut key run the same code.
const CommandRow kCommands[] = {
    { CmdEnterUrl, [](CMainFrame& f) { SetScreen(f, ScreenUrl, &ScreenFocus::Url, ItemUrlEdit); } },
    { CmdSaveAsText, [](CMainFrame& f) { f.SavePage(true); } },
    { CmdSaveSource, [](CMainFrame& f) { f.SavePage(false); } },
    { CmdExit, [](CMainFrame& f) { f.PostMessage(WM_CLOSE); } },
    { CmdReadToHere, [](CMainFrame& f) { StartReadAll(f, 0, f.CurrentElement); } },
    { CmdReadFromHere, [](CMainFrame& f) { StartReadAll(f, f.CurrentElement, HtmlGetElementCount() - 1); } },
    { CmdShowPageText,
        [](CMainFrame& f) {
            // Spoken with wait set, before ShowScreen puts out the new screen's own text.
            f.Announce(f.LoadMsgText(MsgShowPageText), TRUE);
            f.PageText.Empty();
            SetScreen(f, ScreenText);
        } },
    { CmdHomePage,
        [](CMainFrame& f) {
            f.SchemeAdded = 0;
            f.Fetch(f.HomeUrl, nullptr, FetchNewPage);
        } },
    { CmdPageBack, [](CMainFrame& f) { FetchFromPageHistory(f, -1); } },
    { CmdPageForward, [](CMainFrame& f) { FetchFromPageHistory(f, +1); } },
    { CmdPrevHeading, [](CMainFrame& f) { MoveToElement(f, -1, IsHeading); } },
    { CmdNextHeading, [](CMainFrame& f) { MoveToElement(f, +1, IsHeading); } },
    { CmdPrevText, [](CMainFrame& f) { MoveToElement(f, -1, IsPlainText); } },
    { CmdNextText, [](CMainFrame& f) { MoveToElement(f, +1, IsPlainText); } },
    { CmdReload,
        [](CMainFrame& f) {
            f.SchemeAdded = 0;
            f.Fetch(f.PageUrl, nullptr, FetchReload);
        } },
    { CmdHistory,
        [](CMainFrame& f) { SetScreen(f, ScreenHistory, &ScreenFocus::History, ItemHistoryList); } },
    { CmdFind, [](CMainFrame& f) { SetScreen(f, ScreenFindPage, &ScreenFocus::Find, ItemFindEdit); } },
    { CmdFindNext, FindNextInPage },
    { CmdFeedList, [](CMainFrame& f) { SetScreen(f, ScreenFeeds, &ScreenFocus::Feeds, ItemFeedList); } },
    { CmdSetHome,
        [](CMainFrame& f) {
            f.HomeUrl = f.PageUrl;
            f.Announce(f.LoadMsgText(MsgHomeSet), TRUE);
            f.ShowScreen();
        } },
    { CmdAddFavorite, [](CMainFrame& f) { f.AddFavorite(); } },
    { CmdOpenFavorites, [](CMainFrame& f) { f.OpenFavorites(); } },
};

// The twin of FindNextInPage for the text screen; it repeats the same LastFind but searches the
// page text.
void FindNextInText(CMainFrame& f)
{
    f.SaveFocusedValue();
    f.SearchText(f.LastFind.Text, f.LastFind.Option1, f.LastFind.Option2);
    SetScreen(f, ScreenText);
}

// Text screen commands that the edit does not carry out itself. CmdFind and CmdFindNext are in
// kCommands too, with another screen and search, so the screen on show decides which table
// applies.
const CommandRow kTextCommands[] = {
    { CmdFind, [](CMainFrame& f) { SetScreen(f, ScreenFindText, &ScreenFocus::Find, ItemFindEdit); } },
    { CmdFindNext, FindNextInText },
    { CmdBackToPage,
        [](CMainFrame& f) {
            f.ScreenId = ScreenPage;
            f.Announce(f.LoadMsgText(MsgBackToPage), TRUE);
            f.ShowScreen();
        } },
};

// Null for an id that is not in the table; the callers then do nothing.
template <std::size_t N> const CommandRow* CommandOf(const CommandRow (&table)[N], int command)
{
    for (const CommandRow& row : table)
        if (row.command == command) return &row;
    return nullptr;
}

// ---- the prompts' yes answers ----

struct PromptRow {
    // Compared with PromptKind, which OpenPrompt sets when it asks the question.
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
            // False makes OnPromptKey return at once, so the layer and the display stay as this
            // action left them.
            return false;
        } },
    { PromptAddFeed,
        [](CMainFrame& f) {
            // Set before the answer is handled, while OnPromptKey does it after the other actions,
            // so that this one already runs with the screen layer.
            f.InputLayer = LayerScreen;
            f.OnAddFeedPromptAnswer(true);
            return true;
        } },
    { PromptDeleteFavorite,
        [](CMainFrame& f) {
            f.DeleteChosenFavorite();
            f.Announce(f.LoadMsgText(MsgDeleted), TRUE);
            return true;
        } },
};

// ---- the lists ----

// The remembered selection kept within the entries; below 0 selects nothing.
void SelectRemembered(CTivListboxCtrl& list, int& selection)
{
    const int count = list.GetCount();
    // The selection is a reference, so the corrected value is remembered too. With 3 entries, 5
    // becomes 2; with an empty list, 0 becomes -1 and no row is selected.
    if (selection >= count) selection = count - 1;
    if (selection >= 0) list.SetCurSel(selection);
}

void FillFavoritesList(CMainFrame& f)
{
    // The folder has to be loaded first, as the rows come from Entries. Path and Sel share the
    // index Depth, so each folder level keeps its own selection while the user goes down and back
    // up.
    f.LoadFavoritesFolder(f.Favorites.Path[f.Favorites.Depth]);
    f.ListBox->SetLabel(CString());
    for (int i = 0; i < f.Favorites.Entries.GetSize(); ++i)
        f.ListBox->AddString(f.Favorites.Entries[i].title);
    SelectRemembered(*f.ListBox, f.Favorites.Sel[f.Favorites.Depth]);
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
    // Entries without a url are skipped, so a row number equals the index in History only as long
    // as no skipped entry comes before it.
    for (const ListItem& item : f.History)
        if (!item.url.IsEmpty()) f.ListBox->AddString(item.title);
    SelectRemembered(*f.ListBox, f.HistorySel);
}

// For a choice between two values that are stored as a row number: a Find.Option1 of 0 selects
// MsgUp and 1 selects MsgDown. The order of first and second therefore fixes what the stored value
// means.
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
// Links a screen item to the function that adds its rows. FillList clears the list before and
// displays it after, so these functions only label, add and select.
const ListRow kLists[] = {
    { ItemFavoritesList, FillFavoritesList },
    { ItemFeedList, FillFeedList },
    { ItemHistoryList, FillHistoryList },
    { ItemFindOption1,
        [](CMainFrame& f) { FillOptionList(f, MsgFindDirection, MsgUp, MsgDown, f.Find.Option1); } },
    { ItemFindOption2,
        [](CMainFrame& f) {
            FillOptionList(f, MsgLetterCase, MsgCaseSensitive, MsgCaseIgnored, f.Find.Option2);
        } },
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

// Help menus get a layer of their own because their entries are topics, opened by OnHelpMenuKey,
// and not commands for OnMenuKey.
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
    // A nonzero result means that the menu used the key itself, for instance to move, and stays
    // open. The rest runs only for a key that ends the menu.
    if (MenuCtrl->OnBrailleKey(key, data)) return;
    // Reset before the command runs, because a command may set another layer, which a later reset
    // would overwrite.
    InputLayer = LayerScreen;
    if (key == Exit || key == Back) {
        ShowScreen();
        return;
    }
    const int command = static_cast<int>(MenuCtrl->GetSelectID());
    // The same id can mean different things on the two screens, so the screen picks the table.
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
            // The edit knows its own cursor and lines, so reading and moving are left to it by
            // sending the key it has for them.
            OutputEdit->OnBrailleKey(row.key, 0);
            return;
        }
    }
    if (const CommandRow* row = CommandOf(kTextCommands, command)) row->run(*this);
}

// Returns 1 when the key was used and 0 when it was not. The order matters: menus first, then the
// refused keys, the command keys and last the test for typed characters.
int CMainFrame::OnTextScreenKey(UINT key, LPARAM)
{
    if (key == MainMenuKey || key == HelpMenuKey) {
        // The menu takes the focus, so the state of the focused field is stored before it opens.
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
            // The command may leave this screen, so the field is stored first.
            SaveFocusedValue();
            DoTextCommand(row.command);
            return 1;
        }
    }
    // A chord of the six dots alone types nothing: the page text is read, not written.
    if ((key & 0xEE) != 0 && (key & 0xEE) == key) {
        // Reached when the key has bits within 0xEE and no others. If no table above took them,
        // 0x06 beeps here, while 0x16 also has bit 0x10 and goes on to the return of 0.
        Beep();
        return 1;
    }
    return 0;
}

void CMainFrame::OnHelpMenuKey(UINT key, LPARAM data)
{
    // 0 means that no topic was chosen by this key.
    int topic = 0;
    for (const HelpKeyRow& row : kHelpKeys)
        if (row.key == key) topic = row.topic;
    if (key == kFormsHelpKey && ScreenId == ScreenPage) topic = kFormsHelpTopic;
    // Enter opens the entry the menu stands on. NoId, tested below, covers a menu that stands on
    // none.
    if (key == Enter) topic = static_cast<int>(MenuCtrl->GetCurrentID());
    if (topic != 0 && topic != static_cast<int>(CTivMenuCtrl::NoId)) {
        // A topic opened from the menu starts at its first line. OpenHelpText leaves the index
        // alone and announces the line it finds there, so the caller has to set it.
        HelpLineIndex = 0;
        OpenHelpText(topic, ScreenId);
        return;
    }
    // The menu gets the key only after the topic letters have been tried. A key it does not use
    // either closes help and returns to the screen.
    if (MenuCtrl->OnBrailleKey(key, data)) return;
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::OpenHelpText(int topic, int screen)
{
    InputLayer = LayerHelpText;
    // Lines of the topic read before are dropped, since the loop below only adds.
    HelpLines.RemoveAll();
    for (const HelpTopicRow& row : kHelpTopics) {
        if (row.screen != screen || row.topic != topic) continue;
        for (UINT line : row.lines)
            HelpLines.Add(LoadMenuText(line));
    }
    // A topic without lines for this screen leaves the list empty and nothing is announced;
    // OnHelpTextKey then beeps for reading keys.
    if (HelpLineIndex < HelpLines.GetSize()) Announce(HelpLines[HelpLineIndex], FALSE);
}

void CMainFrame::OnHelpTextKey(UINT key, LPARAM)
{
    if (key == Exit) {
        Announce(LoadMsgText(MsgHelpClosed), TRUE);
        // The menu lies under the help text, so Exit is passed on to it and both are left at once.
        // Back, below, returns to the menu instead.
        MenuCtrl->OnBrailleKey(Exit, 0);
        InputLayer = LayerScreen;
        ShowScreen();
        return;
    }
    if (key == Back) {
        Announce(LoadMsgText(MsgHelpClosed), TRUE);
        InputLayer = LayerHelpMenu;
        MenuCtrl->SetFocus();
        return;
    }
    const int count = HelpLines.GetSize();
    if (count == 0) {
        Beep();
        return;
    }
    // Previous and Next wrap round: with 3 lines, Next on index 2 goes to 0 and Previous on 0 goes
    // to 2. Repeat and SayAgainKey change nothing and fall through to the announcement, which
    // reads the same line again.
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
    // The index is a member that outlives the list of lines, so it is brought back into range
    // before it is used.
    if (HelpLineIndex < 0 || HelpLineIndex >= count) HelpLineIndex = 0;
    Announce(HelpLines[HelpLineIndex], FALSE);
}

// Only asks the question. The answer comes in later through OnPromptKey, which finds the action by
// PromptKind, so the kind must be one that has a row in kPrompts.
void CMainFrame::OpenPrompt(int kind, const CString& question)
{
    InputLayer = LayerPrompt;
    PromptKind = kind;
    Prompt->SetPrompt(question, 1, 0);
    Prompt->SetFocus();
}

void CMainFrame::OnPromptKey(UINT key, LPARAM data)
{
    // While the prompt uses the keys itself, the question stays open.
    if (Prompt->OnBrailleKey(key, data)) return;
    // Back, Exit and each answer but Yes close the prompt without running an action.
    if (key == Back || key == Exit || Prompt->GetSelectKey() != Yes) {
        InputLayer = LayerScreen;
        ShowScreen();
        return;
    }
    for (const PromptRow& row : kPrompts) {
        // The layer is left alone here, because an action that returns false has settled it
        // already.
        if (row.kind == PromptKind && !row.onYes(*this)) return;
    }
    InputLayer = LayerScreen;
    ShowScreen();
}

// An item that is not in kLists leaves the list box as it was.
void CMainFrame::FillList(int item)
{
    for (const ListRow& row : kLists) {
        if (row.item != item) continue;
        ListBox->ResetContent();
        // ShowSelectField uses the same list box with another mask, which must not stay on for
        // these lists.
        ListBox->SetMask(0);
        row.fill(*this);
        // Comes after the fill, so the row shown is the one the fill function selected.
        ListBox->DisplayItem(1);
    }
}
