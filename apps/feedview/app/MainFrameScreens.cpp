// The focused item shown, the lists filled with their selections kept in range, and the
// list changes the screens make.
#include "MainFrame.h"
#include "UrlHandOff.h"

namespace {

constexpr const char16_t* kUnreadMark = u"未読：";
constexpr const char16_t* kNoSummary = u"情報がありません";

} // namespace

// Draws by FocusItem alone, so callers set it first. While the menu has the layer it does nothing,
// and OnMenuKey calls it on return. It may do more than draw: a headline list whose feed is
// ToFetch starts the download.
void CMainFrame::ShowFocusedItem()
{
    if (InputLayer != LayerScreen) return;
    if (FocusItem >= FocusFeeds && FocusItem <= FocusFound) {
        FillList(FocusItem);
        return;
    }
    if (FocusItem == FocusSummary) {
        CString text = kNoSummary;
        if (FeedSel >= 0 && FeedSel < RegisteredFeeds.GetSize()) {
            const FeedEntry& feed = RegisteredFeeds[FeedSel];
            if (HeadlineSel >= 0 && HeadlineSel < static_cast<int>(feed.items.size())) {
                CString summary = feed.items[HeadlineSel].description;
                summary.Trim(u" \r\n");
                if (!feed.items[HeadlineSel].description.IsEmpty()) text = summary;
            }
        }
        ShowTextView(u"概要", text);
        return;
    }
    if (CTivButtonCtrl* button = ButtonOf(FocusItem)) button->DisplayItem(1);
}

void CMainFrame::FillList(int focus)
{
    if (focus == FocusFeeds)
        FillFeedList();
    else if (focus == FocusHeadlines)
        FillHeadlineList();
    else if (focus == FocusFolder)
        FillFavoritesList();
    else if (focus == FocusFound)
        FillFoundFeedList();
}

void CMainFrame::SaveListSelection()
{
    if (InputLayer != LayerScreen || FocusItem < FocusFeeds || FocusItem > FocusFound) return;
    if (ListBox->GetCount() == 0) return;
    struct Selection {
        int* index;
        CString* text;
    };
    // Indexed by FocusItem, so the order must be that of the focus values, with FocusFeeds at 0.
    // The folder pair is that of the current FolderLevel, so the level may change only after the
    // save.
    const Selection kSelections[] = { { &FeedSel, &FeedSelText }, { &HeadlineSel, &HeadlineSelText },
        { &FolderSel[FolderLevel], &FolderSelText[FolderLevel] }, { &FoundSel, &FoundSelText } };
    const Selection& s = kSelections[FocusItem];
    *s.index = ListBox->GetCurSel();
    *s.text = ListBox->GetText(*s.index);
}

// Measures against the rows now in the one shared list box, so the index must belong to the list
// last filled.
bool CMainFrame::RowSelected(int index) const
{
    return index >= 0 && index < ListBox->GetCount();
}

bool CMainFrame::FeedSelected() const
{
    return RowSelected(FeedSel);
}

void CMainFrame::FinishList(int& selection, CString& text, BOOL show)
{
    const int count = ListBox->GetCount();
    // After the last of 3 feeds is deleted, selection 2 meets a count of 2 and becomes 1. With no
    // rows 0 becomes -1, and the text is left alone.
    if (selection >= count) selection = count - 1;
    if (selection >= 0) {
        ListBox->SetCurSel(selection);
        text = ListBox->GetText(selection);
    }
    if (show) ListBox->DisplayItem(1);
}

// Rows are added in the order of RegisteredFeeds, one for each feed, so FeedSel serves as an index
// into both.
void CMainFrame::FillFeedList()
{
    ListBox->ResetContent();
    ListBox->SetMask(0);
    ListBox->SetLabel(u"登録リスト");
    for (INT_PTR i = 0; i < RegisteredFeeds.GetSize(); ++i)
        ListBox->AddString(RegisteredFeeds[i].title);
    FinishList(FeedSel, FeedSelText, TRUE);
}

void CMainFrame::FillFavoritesList()
{
    ScanFavoritesFolder(FolderPath[FolderLevel]);
    ListBox->ResetContent();
    ListBox->SetMask(0);
    ListBox->SetLabel(CString());
    for (INT_PTR i = 0; i < Favorites.GetSize(); ++i)
        ListBox->AddString(Favorites[i].title);
    int& sel = FolderSel[FolderLevel];
    if (sel >= 0 && sel < Favorites.GetSize()) FolderSelText[FolderLevel] = Favorites[sel].title;
    FinishList(sel, FolderSelText[FolderLevel], TRUE);
}

void CMainFrame::FillHeadlineList()
{
    const int count = static_cast<int>(RegisteredFeeds.GetSize());
    if (FeedSel >= count) FeedSel = count - 1;
    if (FeedSel < 0) {
        BackToFeedList();
        return;
    }
    FeedEntry& feed = RegisteredFeeds[FeedSel];
    FeedSelText = feed.title;
    // The list can't be built yet. OnWinInetEndThread shows the item again once the state is
    // Fetched or Failed, and that call gets past this check.
    if (feed.state == FeedEntry::ToFetch) {
        StartFetch(FetchFeed, FeedSel);
        return;
    }
    // A Failed feed comes here too if it has no earlier items; leaving for the feed list avoids an
    // empty screen.
    if (feed.items.empty()) {
        Announce(u"更新が取得できませんでした", -1, -1, FALSE);
        BackToFeedList();
        return;
    }
    ListBox->ResetContent();
    ListBox->SetMask(0);
    ListBox->SetLabel(u"見出し一覧");
    int unread = 0;
    for (const FeedItem& item : feed.items) {
        bool read = false;
        for (INT_PTR i = 0; i < ReadUrls.GetSize() && !read; ++i)
            read = ReadUrls[i] == item.link;
        if (read) {
            ListBox->AddString(item.title);
        } else {
            ListBox->AddString(kUnreadMark + item.title);
            ++unread;
        }
    }
    // Not shown yet, so that the unread count is announced ahead of the list.
    FinishList(HeadlineSel, HeadlineSelText, FALSE);
    if (HeadlineNotice == NoticeUnread && unread > 0) {
        CString text;
        text.Format(u"未読が %d 件あります", unread);
        Announce(text, -1, -1, TRUE);
    }
    if (HeadlineNotice != NoticeRebuild) ListBox->DisplayItem(1);
}

void CMainFrame::BackToFeedList()
{
    ScreenId = ScreenFeeds;
    FocusItem = FocusFeeds;
    ShowFocusedItem();
}

void CMainFrame::BackToFavorites()
{
    ScreenId = ScreenFavorites;
    FocusItem = FocusFolder;
    ShowFocusedItem();
}

void CMainFrame::DeleteFeed(int row)
{
    if (row < 0 || row >= RegisteredFeeds.GetSize()) return;
    CString text;
    text.Format(u"%sを削除しました", RegisteredFeeds[row].title.GetString());
    Announce(text, -1, -1, TRUE);
    // SaveFeedList checks this list, or a feed deleted here could come back from the entries the
    // browser appended. The address is read before RemoveAt takes the row away.
    DeletedUrls.Add(RegisteredFeeds[row].url);
    RegisteredFeeds.RemoveAt(row);
}

void CMainFrame::RegisterFoundFeed(int row)
{
    if (row < 0) return;
    for (INT_PTR i = 0; i < FoundFeeds.GetSize(); ++i) {
        // A row need not equal the index, so the entry is found by the row it was listed in. The
        // copy drops that number because it belongs to the found list.
        if (FoundFeeds[i].listRow != row) continue;
        FeedEntry copy = FoundFeeds[i];
        copy.listRow = -1;
        CString text;
        text.Format(u"%sを登録しました", copy.title.GetString());
        Announce(text, -1, -1, TRUE);
        RegisteredFeeds.Add(copy);
        return;
    }
}

CString CMainFrame::GetFeedLink(int feedIndex, int itemIndex) const
{
    if (feedIndex < 0 || feedIndex >= RegisteredFeeds.GetSize() || itemIndex < -2) return CString();
    const FeedEntry& feed = RegisteredFeeds[feedIndex];
    // -2 is the feed's own address, -1 its channel link, 0 and up an item. An index out of range
    // gives an empty string, which OpenUrlInBrowser ignores.
    if (itemIndex == -2) return feed.url;
    if (itemIndex == -1) return feed.channel.link;
    if (itemIndex >= static_cast<int>(feed.items.size())) return CString();
    return feed.items[itemIndex].link;
}

void CMainFrame::OpenUrlInBrowser(const CString& address)
{
    if (address.IsEmpty()) return;
    bool listed = false;
    for (INT_PTR i = 0; i < ReadUrls.GetSize() && !listed; ++i)
        listed = ReadUrls[i] == address;
    if (!listed) ReadUrls.Add(address);
    // New addresses go at the end, so the oldest are cut from the front: one over kMaxReadUrls
    // removes one. Reopening a listed address doesn't move it.
    if (ReadUrls.GetSize() > kMaxReadUrls) ReadUrls.RemoveAt(0, ReadUrls.GetSize() - kMaxReadUrls);
    ::OpenUrlInBrowser(m_hShellWnd, m_hWnd, address);
}
