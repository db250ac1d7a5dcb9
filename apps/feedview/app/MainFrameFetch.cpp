// Downloads one at a time: starting them, their end, the body handled by what it was fetched
// for, the feed parse and the network error texts.
#include <string_view>

#include "FeedDiscovery.h"
#include "MainFrame.h"
#include "MainFrameWindow.h"
#include "winfile.h"

namespace {

constexpr int kHttpsPort = 443;
constexpr DWORD kProgressInterval = 2000;

} // namespace

// ---- starting ----

int CMainFrame::StartFetch(int mode, int index)
{
    if (Session) return kFetchBusy;
    // An index of -1 means the next entry of the running chain, and mode is then ignored. Only
    // found feeds chain; after a registered feed or a page the answer is kFetchNothing, which
    // OnWinInetEndThread takes as the normal end.
    if (index == -1) {
        if (FetchMode != FetchFound) return kFetchNothing;
        ++FetchIndex;
    } else {
        FetchMode = mode;
        FetchIndex = index;
    }
    INT_PTR size = 0;
    if (FetchMode == FetchFeed)
        size = RegisteredFeeds.GetSize();
    else if (FetchMode == FetchPage)
        size = Favorites.GetSize();
    else if (FetchMode == FetchFound)
        size = FoundFeeds.GetSize();
    else
        return kFetchNoEntry;
    // Running off the end is how a chain finishes: with 3 found feeds, index 2 steps to 3 and
    // nothing is left to fetch.
    if (FetchIndex >= size) return kFetchNothing;
    if (FetchIndex < 0) return kFetchNoEntry;
    if (FetchMode == FetchFeed)
        FetchUrl = RegisteredFeeds[FetchIndex].url;
    else if (FetchMode == FetchPage)
        FetchUrl = Favorites[FetchIndex].url;
    else
        FetchUrl = FoundFeeds[FetchIndex].url;
    return StartDownload(FetchUrl);
}

// Leaves FetchMode and FetchIndex alone, so the body from a page's RefreshUrl is handled as that
// same page.
int CMainFrame::StartDownload(const CString& address)
{
    if (Session) return kFetchBusy;
    FetchUrl = address;
    // No progress or file-name message: every body stays in memory, whatever its type.
    Session
        = std::make_unique<CHttpSession>(m_hWnd, s_endThreadMessage, FetchUrl, kHttpsPort, nullptr, 0, 0, 0);
    Idle = 0;
    return kFetchStarted;
}

// ---- the end of a download ----

LRESULT CMainFrame::OnWinInetEndThread(WPARAM, LPARAM)
{
    // An end that arrives after a close has already taken the session away.
    if (!Session) return 0;
    Session->WaitForThread();
    // A cancelled download (only at close) is dropped and ends the chain.
    const bool cancelled = Session->IsCancelled() != FALSE;
    bool chain = false;
    int result = 0;
    if (!cancelled && Session->GetError()->stage != 0) {
        Announce(GetHttpErrorText(), -1, -1, TRUE);
        // One failing found feed doesn't stop the others; a failed registered feed or page has no
        // successor.
        chain = FetchMode == FetchFound;
        MarkFetchFailed();
    } else if (!cancelled) {
        result = ProcessDownload();
        Sleep(1);
        chain = result == 0;
    }
    // The session must go before the next start, since StartFetch and StartDownload refuse while
    // one exists. It can't go sooner: the error text and the body come from it.
    Session.reset();
    if (chain) {
        const int next = StartFetch(0, -1);
        if (next == kFetchStarted) return 0;
        if (next == kFetchNothing) {
            // Set before the item is shown, because showing a headline list may start a download
            // that sets Idle to 0 again; the other order would let keys through during it.
            Idle = 1;
            ShowFocusedItem();
            return 0;
        }
    }
    // The 2 comes from DiscoverFeeds and has RefreshUrl downloaded next. Idle stays 0 between the
    // two downloads.
    if (!chain && result == 2) {
        StartDownload(RefreshUrl);
        return 0;
    }
    Idle = 1;
    ShowFocusedItem();
    return 0;
}

// A failed registered feed is still ToFetch, so showing the headline screen again would start the
// same download at once. Going back a screen before OnWinInetEndThread shows the focused item
// breaks that loop. A found feed is only marked, as its chain goes on.
void CMainFrame::MarkFetchFailed()
{
    if (FetchMode == FetchFound) {
        if (FetchIndex >= 0 && FetchIndex < FoundFeeds.GetSize())
            FoundFeeds[FetchIndex].state = FeedEntry::Failed;
        return;
    }
    if (ScreenId == ScreenFound) {
        ScreenId = ScreenFavorites;
        FocusItem = FocusFolder;
    } else if (ScreenId == ScreenHeadlines) {
        ScreenId = ScreenFeeds;
        FocusItem = FocusFeeds;
    }
}

// Returns 0 when the entry was handled, even if the body was no feed, so that a chain continues; 2
// asks for RefreshUrl; kFetchNoEntry means the index doesn't fit its list.
int CMainFrame::ProcessDownload()
{
    CByteArray data;
    Session->GetData(data);
    const int percent = GetFetchPercent();
    const char* body = reinterpret_cast<const char*>(data.GetData());
    const std::size_t length = static_cast<std::size_t>(data.GetSize());
    // An empty body is no feed: the list shown next must not fetch it again without end.
    if (length > 0) ReplaceDeviceFile(u"\\windows\\rsswork.dat", std::string_view(body, length));
    switch (FetchMode) {
    case FetchFeed: {
        if (FetchIndex < 0 || FetchIndex >= RegisteredFeeds.GetSize()) return kFetchNoEntry;
        FeedEntry& feed = RegisteredFeeds[FetchIndex];
        // Failed also stops a refetch, as FillHeadlineList downloads only in state ToFetch. Items
        // from an earlier parse remain and are shown.
        const BOOL ok = length > 0 && ParseFeed(body, length, feed);
        feed.state = ok ? FeedEntry::Fetched : FeedEntry::Failed;
        RecordFeedUrl(feed.url, feed.state);
        ProgressAnnouncement(percent);
        return 0;
    }
    case FetchPage: {
        const int r = length > 0 ? DiscoverFeeds(body, length) : 0;
        if (r == 2) return 2;
        if (length == 0) FoundFeeds.RemoveAll();
        const int row = FolderSel[FolderLevel];
        if (row >= 0 && row < Favorites.GetSize()) Favorites[row].state = FoundFeeds.IsEmpty() ? -1 : 1;
        return 0;
    }
    case FetchFound: {
        if (FetchIndex < 0 || FetchIndex >= FoundFeeds.GetSize()) return kFetchNoEntry;
        FeedEntry& feed = FoundFeeds[FetchIndex];
        const BOOL ok = length > 0 && ParseFeed(body, length, feed);
        feed.state = ok ? FeedEntry::Fetched : FeedEntry::Failed;
        // A found feed takes the channel's own title; a registered one keeps the title it already
        // has.
        if (ok) feed.title = feed.channel.title;
        RecordFeedUrl(feed.url, feed.state);
        ProgressAnnouncement(percent);
        return 0;
    }
    default:
        return kFetchNoEntry;
    }
}

void CMainFrame::ProgressAnnouncement(int percent)
{
    CString text;
    text.Format(u"%d%%", percent);
    if (percent > 99) {
        Announce(text, -1, -1, TRUE);
        return;
    }
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 ms, below the 2000 needed.
    if (now - LastProgressTick < kProgressInterval) return;
    Announce(text, -1, -1, FALSE);
    LastProgressTick = GetTickCount();
}

// Counts the entry just finished: of 3 found feeds, the first gives 1 * 100 / 3 = 33, then come 66
// and 100. A registered feed or a page is 100 by itself.
int CMainFrame::GetFetchPercent() const
{
    if (FetchMode == FetchFound && FoundFeeds.GetSize() > 0)
        return static_cast<int>((FetchIndex + 1) * 100 / FoundFeeds.GetSize());
    return 100;
}

void CMainFrame::RecordFeedUrl(const CString& address, int state)
{
    CStringArray* list = state == FeedEntry::Fetched ? &FeedUrls
        : state == FeedEntry::Failed                 ? &NonFeedUrls
                                                     : nullptr;
    if (!list) return;
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
        if ((*list)[i] == address) return;
    list->Add(address);
}

CString CMainFrame::GetHttpErrorText() const
{
    return Session ? ::GetHttpErrorText(*Session->GetError()) : CString();
}

LRESULT CMainFrame::OnWinInetRecvProgress(WPARAM wParam, LPARAM lParam)
{
    return ::OnWinInetRecvProgress(*this, wParam, lParam);
}

LRESULT CMainFrame::OnWinInetFileName(WPARAM, LPARAM)
{
    // FeedView's own sessions keep every body in memory and never ask.
    if (!Session) return 1;
    Session->SetFileName(feedview::DownloadTarget(Session->GetFileName(), Session->GetUrl(), PageCharset));
    return 0;
}

// ---- the feed parse ----

BOOL CMainFrame::ParseFeed(const char* body, std::size_t length, FeedEntry& entry)
{
    // One parse state serves the whole frame, and the callbacks reach it through g_pMainFrame
    // rather than their user data, so two parses must not overlap.
    FeedParseState& state = ParseState;
    state.document = FeedDocument();
    state.accumulator.Empty();
    const bool ok = RunFeedParse(
        body, length, state, &state.document, OnFeedStartElement, OnFeedEndElement, OnFeedCharacterData);
    // The entry is touched only after a successful parse, so a broken body leaves its earlier
    // channel and items.
    if (!ok) return FALSE;
    entry.channel = state.document.channel;
    entry.items = std::move(state.document.items);
    return TRUE;
}

// The user data is the entry being filled, which the frame's parse state holds.
void XMLCALL OnFeedStartElement(void*, const XML_Char* name, const XML_Char** attributes)
{
    FeedStartElement(&g_pMainFrame->ParseState, name, attributes);
}

void XMLCALL OnFeedEndElement(void*, const XML_Char* name)
{
    FeedEndElement(&g_pMainFrame->ParseState, name);
}

void XMLCALL OnFeedCharacterData(void*, const XML_Char* text, int length)
{
    FeedCharacterData(&g_pMainFrame->ParseState, text, length);
}
