// The braille keys: the menu layer, then each screen's table of small handlers, then the
// focused control.
#include "FrameKeys.h"
#include "MainFrame.h"

namespace {

using namespace tiv::brlkey;

constexpr UINT kPrevious = frame_keys::PrevItem; // 28
constexpr UINT kNext = frame_keys::NextItem; // 112
constexpr UINT kMenu = frame_keys::MainMenu; // 58
// The parts are ORed into one code and matched whole, so one more dot is another key: this is 60,
// and without Dot2, worth 4, it is kRedrawKey's 56.
constexpr UINT kSearchKey = Space | Dot1 | Dot2 | Dot4; // 60, "f"
constexpr UINT kDeleteKey = Space | Dot1 | Dot4 | Dot5; // 120, "d"
constexpr UINT kRegisterKey = Space | Dot2 | Dot3 | Dot4; // 54, "s"
constexpr UINT kRedrawKey = Space | Dot1 | Dot4; // 56, "c"
constexpr UINT kCloseKey = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458, "ent^^z"
constexpr UINT kUpKey = Backspace; // 1

// The next focus in a cycle; anything not in it goes to the cycle's first item.
int Step(const int* cycle, std::size_t count, int focus)
{
    for (std::size_t i = 0; i < count; ++i)
        if (cycle[i] == focus) return cycle[(i + 1) % count];
    return cycle[0];
}

} // namespace

// Gives the two initializers of a ScreenKeys, the rows and their count. It needs the array itself,
// as std::size doesn't take a pointer.
#define KEY_ROWS(rows) rows, std::size(rows)

// DispatchScreenKey takes the first row whose key matches. A handler returns true when the key is
// done with and false to hand it on to the focused control, where keys without a row go too.
const CMainFrame::KeyRow CMainFrame::kFeedListKeys[] = {
    { kPrevious, &CMainFrame::FeedPrevious },
    { kNext, &CMainFrame::FeedNext },
    { kMenu, &CMainFrame::FeedMenu },
    { kSearchKey, &CMainFrame::FeedSearch },
    { kDeleteKey, &CMainFrame::FeedDelete },
    { Exit, &CMainFrame::FeedClose },
    { kCloseKey, &CMainFrame::FeedClose },
    { Enter, &CMainFrame::FeedEnter },
};

// Both confirmations use this table; the handlers tell them apart by ScreenId. With two choices,
// previous and next are the same move.
const CMainFrame::KeyRow CMainFrame::kConfirmKeys[] = {
    { kPrevious, &CMainFrame::ConfirmMove },
    { kNext, &CMainFrame::ConfirmMove },
    { Back, &CMainFrame::ConfirmCancel },
    { No, &CMainFrame::ConfirmCancel },
    { Exit, &CMainFrame::ConfirmCancel },
    { Yes, &CMainFrame::ConfirmYes },
    { Enter, &CMainFrame::ConfirmEnter },
};

const CMainFrame::KeyRow CMainFrame::kFavoritesKeys[] = {
    { kUpKey, &CMainFrame::FavoritesUp },
    { kPrevious, &CMainFrame::FavoritesMove },
    { kNext, &CMainFrame::FavoritesMove },
    { Enter, &CMainFrame::FavoritesEnter },
    { Back, &CMainFrame::BackKey },
    { Exit, &CMainFrame::BackKey },
};

const CMainFrame::KeyRow CMainFrame::kFoundKeys[] = {
    { kUpKey, &CMainFrame::FoundUp },
    { kPrevious, &CMainFrame::FoundPrevious },
    { kNext, &CMainFrame::FoundNext },
    { kRegisterKey, &CMainFrame::FoundRegister },
    { Enter, &CMainFrame::FoundEnter },
    { Back, &CMainFrame::BackKey },
    { Exit, &CMainFrame::BackKey },
};

const CMainFrame::KeyRow CMainFrame::kHeadlineKeys[] = {
    { kPrevious, &CMainFrame::HeadlinePrevious },
    { kNext, &CMainFrame::HeadlineNext },
    { kRedrawKey, &CMainFrame::HeadlineRedraw },
    { Repeat, &CMainFrame::HeadlineRedraw },
    { Enter, &CMainFrame::HeadlineEnter },
    { Back, &CMainFrame::BackKey },
    { Exit, &CMainFrame::BackKey },
};

void CMainFrame::OnMenuKey(UINT key, LPARAM lParam)
{
    if (MenuCtrl->OnBrailleKey(key, lParam) != 0) return;
    // The layer changes first because ShowFocusedItem does nothing outside LayerScreen.
    InputLayer = LayerScreen;
    // Leaving by Exit or Back must not close the program just because the selection stands on
    // MenuClose, so the key is checked first.
    if (key != Exit && key != Back && MenuCtrl->GetSelectID() == MenuClose)
        CloseProgram();
    else
        ShowFocusedItem();
}

void CMainFrame::OnScreenKey(UINT key, LPARAM lParam)
{
    // Keys pressed during a download are dropped, not kept for later, so they can't change the
    // screen or the selections it works on.
    if (!Idle) return;
    if (EditInputMode) {
        // During direct entry the edit control gets the keys ahead of the screen's table. Exit
        // reaches it as No, while the test for the end of the entry sees the key as pressed.
        OutputEdit->OnBrailleKey(key == Exit ? No : key, lParam);
        if (frame_keys::EndsDirectEntry(key)) EditInputMode = 0;
        return;
    }
    if (DispatchScreenKey(key, lParam)) return;
    PassToFocusedControl(key, lParam);
}

bool CMainFrame::DispatchScreenKey(UINT key, LPARAM lParam)
{
    // Indexed by ScreenId, so the rows must stand in the order of the screen numbers, with
    // ScreenFeeds at 0; a new screen needs its row at the matching place. The two confirmations
    // share a table, but each needs a row.
    static const ScreenKeys kScreens[] = {
        { KEY_ROWS(kFeedListKeys) },
        { KEY_ROWS(kConfirmKeys) },
        { KEY_ROWS(kConfirmKeys) },
        { KEY_ROWS(kFavoritesKeys) },
        { KEY_ROWS(kFoundKeys) },
        { KEY_ROWS(kHeadlineKeys) },
    };
    if (ScreenId < ScreenFeeds || ScreenId > ScreenHeadlines) return false;
    const ScreenKeys& screen = kScreens[ScreenId];
    for (std::size_t i = 0; i < screen.count; ++i)
        if (screen.rows[i].key == key) return (this->*screen.rows[i].handler)(key, lParam);
    return false;
}

void CMainFrame::PassToFocusedControl(UINT key, LPARAM lParam)
{
    if (FocusItem >= FocusFeeds && FocusItem <= FocusFound) {
        ListBox->OnBrailleKeyProc(key, lParam);
    } else if (FocusItem == FocusSummary) {
        // The mode is set before the key is passed on; from the next key OnScreenKey feeds the
        // edit control directly until EndsDirectEntry ends it.
        if (key == DirectEntry) EditInputMode = 1;
        OutputEdit->OnBrailleKey(key, lParam);
    } else if (CTivButtonCtrl* button = ButtonOf(FocusItem)) {
        button->OnBrailleKeyProc(key, lParam);
    }
}

// ---- registered feeds ----

bool CMainFrame::FeedPrevious(UINT, LPARAM)
{
    // FeedNext's cycle backwards; a change to one has to be made in both.
    static const int kCycle[] = { FocusFeeds, FocusClose, FocusDelete, FocusSearch, FocusOpen };
    // Has to run before FocusItem changes: SaveListSelection picks the variables to store into by
    // the current focus.
    SaveListSelection();
    const bool selected = FeedSelected();
    FocusItem = Step(kCycle, std::size(kCycle), FocusItem);
    // Open and Delete need a feed. Without one, going back runs from the list to Close, to Search
    // and to the list again.
    if (!selected && FocusItem == FocusOpen) FocusItem = FocusFeeds;
    if (!selected && FocusItem == FocusDelete) FocusItem = FocusSearch;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FeedNext(UINT, LPARAM)
{
    static const int kCycle[] = { FocusFeeds, FocusOpen, FocusSearch, FocusDelete, FocusClose };
    SaveListSelection();
    const bool selected = FeedSelected();
    FocusItem = Step(kCycle, std::size(kCycle), FocusItem);
    // The same skips forwards: list, Search, Close.
    if (!selected && FocusItem == FocusOpen) FocusItem = FocusSearch;
    if (!selected && FocusItem == FocusDelete) FocusItem = FocusClose;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FeedMenu(UINT, LPARAM)
{
    SaveListSelection();
    ShowMenu();
    return true;
}

bool CMainFrame::FeedSearch(UINT, LPARAM)
{
    SaveListSelection();
    ScreenId = ScreenFavorites;
    FocusItem = FocusFolder;
    // The search starts at the top folder on its first row, whatever depth was left last time.
    FolderLevel = 0;
    FolderSel[0] = 0;
    FolderSelText[0].Empty();
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FeedDelete(UINT, LPARAM)
{
    SaveListSelection();
    if (!FeedSelected()) return true;
    CString text;
    text.Format(u"%s を削除しますか？", FeedSelText.GetString());
    Announce(text, -1, -1, TRUE);
    // No has the focus, so a bare Enter cancels; FoundRegister's question starts on Yes.
    FocusItem = FocusNo;
    ScreenId = ScreenDeleteConfirm;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FeedClose(UINT, LPARAM)
{
    CloseProgram();
    return true;
}

bool CMainFrame::FeedEnter(UINT key, LPARAM lParam)
{
    switch (FocusItem) {
    case FocusFeeds:
    case FocusOpen:
        SaveListSelection();
        if (!FeedSelected()) return true;
        // Opening a feed downloads it anew: ShowFocusedItem reaches FillHeadlineList, which starts
        // the fetch and returns. The list appears on a second call, when the download has ended.
        RegisteredFeeds[FeedSel].state = FeedEntry::ToFetch;
        ScreenId = ScreenHeadlines;
        HeadlineSel = 0;
        HeadlineNotice = NoticeUnread;
        FocusItem = FocusHeadlines;
        ShowFocusedItem();
        return true;
    case FocusClose:
        return FeedClose(key, lParam);
    case FocusDelete:
        return FeedDelete(key, lParam);
    case FocusSearch:
        return FeedSearch(key, lParam);
    default:
        Beep();
        return true;
    }
}

// ---- the two confirmations ----

bool CMainFrame::ConfirmMove(UINT, LPARAM)
{
    SaveListSelection();
    FocusItem = FocusItem == FocusNo ? FocusYes : FocusNo;
    ShowFocusedItem();
    return true;
}

// The register question returns to the found feeds, the delete question to the registered ones.
// ScreenId tells which, so it must not change before this call.
void CMainFrame::EndConfirmation()
{
    if (ScreenId == ScreenRegisterConfirm) {
        ScreenId = ScreenFound;
        FocusItem = FocusFound;
        ShowFocusedItem();
    } else {
        BackToFeedList();
    }
}

bool CMainFrame::ConfirmCancel(UINT, LPARAM)
{
    Announce(u"キャンセル", -1, -1, TRUE);
    EndConfirmation();
    return true;
}

bool CMainFrame::ConfirmYes(UINT, LPARAM)
{
    if (ScreenId == ScreenRegisterConfirm)
        RegisterFoundFeed(FoundSel);
    else
        DeleteFeed(FeedSel);
    EndConfirmation();
    return true;
}

bool CMainFrame::ConfirmEnter(UINT key, LPARAM lParam)
{
    if (FocusItem == FocusYes) return ConfirmYes(key, lParam);
    if (FocusItem == FocusNo) return ConfirmCancel(key, lParam);
    Beep();
    return true;
}

// ---- favorites folder ----

bool CMainFrame::FavoritesUp(UINT, LPARAM)
{
    if (FocusItem != FocusFolder) return false;
    // Stored under the level being left, so it comes before the decrement. At the top it also
    // comes before the reset to row 0, which it would otherwise overwrite.
    SaveListSelection();
    if (FolderLevel > 0) {
        // The parent's path and selection are still in their arrays, so its list reopens on the
        // folder just left.
        --FolderLevel;
    } else {
        Announce(u"お気に入りのルートフォルダ", -1, -1, TRUE);
        FolderSel[0] = 0;
    }
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FavoritesMove(UINT, LPARAM)
{
    SaveListSelection();
    FocusItem = FocusItem == FocusFolder ? FocusClose : FocusFolder;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FavoritesEnter(UINT, LPARAM)
{
    if (FocusItem == FocusClose) {
        BackToFeedList();
        return true;
    }
    if (FocusItem != FocusFolder) {
        Beep();
        return true;
    }
    SaveListSelection();
    const int row = FolderSel[FolderLevel];
    if (row < 0 || row >= Favorites.GetSize()) return true;
    FavoriteEntry& entry = Favorites[row];
    if (entry.kind == FavoriteEntry::Folder) {
        // The levels end at the last one the navigation keeps.
        if (FolderLevel + 1 >= kFolderLevels) {
            Beep();
            return true;
        }
        ++FolderLevel;
        FolderSel[FolderLevel] = 0;
        FolderSelText[FolderLevel].Empty();
        // For a folder, url holds the path to scan. It is copied before ShowFocusedItem rescans
        // Favorites, where entry lives.
        FolderPath[FolderLevel] = entry.url;
    } else {
        // ProcessDownload replaces this 0 once the page has arrived: 1 if feeds were found, -1 if
        // none.
        entry.state = 0;
        FoundFeeds.RemoveAll();
        FoundSel = 0;
        RefreshCount = 0;
        ScreenId = ScreenFound;
        FocusItem = FocusFound;
    }
    ShowFocusedItem();
    return true;
}

bool CMainFrame::BackKey(UINT, LPARAM)
{
    BackToFeedList();
    return true;
}

// ---- found feeds ----

bool CMainFrame::FoundUp(UINT, LPARAM)
{
    if (FocusItem != FocusFound) return false;
    SaveListSelection();
    BackToFavorites();
    return true;
}

bool CMainFrame::FoundPrevious(UINT, LPARAM)
{
    static const int kCycle[] = { FocusFound, FocusClose, FocusRegister };
    SaveListSelection();
    FocusItem = Step(kCycle, std::size(kCycle), FocusItem);
    // Register needs a selected found feed. Without one, going back from Close lands on the list,
    // and FoundNext goes from the list straight to Close.
    if (FocusItem == FocusRegister && !RowSelected(FoundSel)) FocusItem = FocusFound;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FoundNext(UINT, LPARAM)
{
    static const int kCycle[] = { FocusFound, FocusRegister, FocusClose };
    SaveListSelection();
    FocusItem = Step(kCycle, std::size(kCycle), FocusItem);
    if (FocusItem == FocusRegister && !RowSelected(FoundSel)) FocusItem = FocusClose;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FoundRegister(UINT, LPARAM)
{
    SaveListSelection();
    if (!RowSelected(FoundSel)) return true;
    CString text;
    text.Format(u"%s を登録しますか？", FoundSelText.GetString());
    Announce(text, -1, -1, TRUE);
    FocusItem = FocusYes;
    ScreenId = ScreenRegisterConfirm;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::FoundEnter(UINT key, LPARAM lParam)
{
    if (FocusItem == FocusFound || FocusItem == FocusRegister) return FoundRegister(key, lParam);
    if (FocusItem == FocusClose) return BackKey(key, lParam);
    Beep();
    return true;
}

// ---- headlines ----

bool CMainFrame::HeadlinePrevious(UINT, LPARAM)
{
    static const int kCycle[] = { FocusHeadlines, FocusClose, FocusOpen, FocusSummary };
    SaveListSelection();
    const bool selected = RowSelected(HeadlineSel);
    FocusItem = Step(kCycle, std::size(kCycle), FocusItem);
    if (!selected && FocusItem == FocusOpen)
        FocusItem = FocusSummary;
    else if (!selected && FocusItem == FocusSummary)
        FocusItem = FocusHeadlines;
    // Coming back to the list this way shows it without repeating the count of unread items.
    HeadlineNotice = NoticeShow;
    ShowFocusedItem();
    return true;
}

bool CMainFrame::HeadlineNext(UINT, LPARAM)
{
    static const int kCycle[] = { FocusHeadlines, FocusSummary, FocusOpen, FocusClose };
    SaveListSelection();
    const bool selected = RowSelected(HeadlineSel);
    FocusItem = Step(kCycle, std::size(kCycle), FocusItem);
    if (!selected && FocusItem == FocusSummary)
        FocusItem = FocusOpen;
    else if (!selected && FocusItem == FocusOpen)
        FocusItem = FocusClose;
    HeadlineNotice = NoticeShow;
    ShowFocusedItem();
    return true;
}

// Returns false on either path, so the key still reaches the focused control after the summary's
// label has been set.
bool CMainFrame::HeadlineRedraw(UINT, LPARAM)
{
    if (FocusItem == FocusSummary) {
        OutputEdit->SetLabel(u"概要");
        OutputEdit->SetControl(7);
    }
    return false;
}

void CMainFrame::OpenHeadline()
{
    OpenUrlInBrowser(GetFeedLink(FeedSel, HeadlineSel));
}

bool CMainFrame::HeadlineEnter(UINT, LPARAM)
{
    switch (FocusItem) {
    case FocusHeadlines:
        SaveListSelection();
        if (!RowSelected(HeadlineSel)) return true;
        OpenHeadline();
        // Opening put the link into ReadUrls, so the list is built again without the unread mark
        // on this row. NoticeRebuild makes FillHeadlineList skip DisplayItem.
        HeadlineNotice = NoticeRebuild;
        ShowFocusedItem();
        return true;
    case FocusSummary:
    case FocusOpen:
        SaveListSelection();
        // No rebuild is needed here, since the list is filled anew when the focus next reaches it.
        if (RowSelected(HeadlineSel)) OpenHeadline();
        return true;
    case FocusClose:
        BackToFeedList();
        return true;
    default:
        Beep();
        return true;
    }
}
