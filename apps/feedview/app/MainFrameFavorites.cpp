// The favorites folder walked, and the found-feeds screen: the page examined, its feeds
// downloaded one after another, those not yet registered listed.
#include "FeedDiscovery.h"
#include "HtmlText.h"
#include "MainFrame.h"
#include "winfile.h"

namespace {

// A "URL=" beyond this many bytes is not found, and an address running past it is cut there.
constexpr DWORD kShortcutBytes = 1024;

// The first bytes of a file; false when it cannot be opened.
bool ReadHead(const CString& path, std::string& bytes)
{
    // Write sharing lets a shortcut be read while another program has it open for writing.
    HANDLE file = CreateFileW(
        path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.assign(kShortcutBytes, '\0');
    DWORD read = 0;
    // A failed read leaves no bytes but still counts as opened; the caller then finds no "URL="
    // and skips the file.
    if (!ReadFile(file, bytes.data(), kShortcutBytes, &read, nullptr)) read = 0;
    bytes.resize(read);
    CloseHandle(file);
    return true;
}

} // namespace

// Rebuilds Favorites from one folder, in the order the system returns the names. The old rows go
// first, so a folder that cannot be opened shows as empty.
void CMainFrame::ScanFavoritesFolder(const CString& folder)
{
    Favorites.RemoveAll();
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileW(folder + u"\\*", &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name = found.cFileName;
        if (name == u"." || name == u"..") continue;
        const CString path = folder + u"\\" + name;
        FavoriteEntry row;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            row.title = name + u" フォルダ";
            row.url = path;
            row.kind = FavoriteEntry::Folder;
            Favorites.Add(row);
            continue;
        }
        // Only plain files are read: a device or a pipe could keep the read waiting.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) continue;
        std::string head;
        // A file counts as a shortcut by its content, whatever its extension.
        if (!ReadHead(path, head) || !feedview::ReadShortcutUrl(head, row.url)) continue;
        // Drops a dot and a three-letter extension: "News.url" gives "News". A name of four
        // characters or fewer gets an empty title.
        row.title = name.GetLength() > 4 ? name.Left(name.GetLength() - 4) : CString();
        Favorites.Add(row);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// Works in stages and returns as soon as a download is needed: first the selected page, then the
// feeds it announced, and only then the list. It has to be called again after each stage; the
// states of the favorite and of the first found feed tell it where to go on.
void CMainFrame::FillFoundFeedList()
{
    int& sel = FolderSel[FolderLevel];
    const int count = static_cast<int>(Favorites.GetSize());
    // A selection past the end moves to the last row. With no rows it becomes -1 and leads back to
    // the favorites.
    if (sel >= count) sel = count - 1;
    if (sel < 0) {
        BackToFavorites();
        return;
    }
    FolderSelText[FolderLevel] = Favorites[sel].title;
    if (Favorites[sel].state == 0) {
        StartFetch(FetchPage, sel);
        return;
    }
    if (FoundFeeds.IsEmpty()) {
        Announce(u"RSSフィードが取得できませんでした", -1, -1, TRUE);
        BackToFavorites();
        return;
    }
    // Only the first feed's state is tested; the downloads start from index 0.
    if (FoundFeeds[0].state == FeedEntry::ToFetch) {
        StartFetch(FetchFound, 0);
        return;
    }
    ListBox->ResetContent();
    ListBox->SetMask(0);
    ListBox->SetLabel(u"RSSフィード一覧");
    int rows = 0;
    for (INT_PTR i = 0; i < FoundFeeds.GetSize(); ++i) {
        FeedEntry& feed = FoundFeeds[i];
        feed.listRow = -1;
        if (feed.state != FeedEntry::Fetched) continue;
        bool registered = false;
        for (INT_PTR k = 0; k < RegisteredFeeds.GetSize() && !registered; ++k)
            registered = RegisteredFeeds[k].url == feed.url;
        if (registered) continue;
        ListBox->AddString(feed.title);
        // Rows are counted apart from the index: if feed 1 of three failed, the feeds get rows 0,
        // -1 and 1.
        feed.listRow = rows++;
    }
    FinishList(FoundSel, FoundSelText, TRUE);
}

int CMainFrame::DiscoverFeeds(const char* body, std::size_t length)
{
    feedview::PageFeeds page = feedview::ExaminePage(
        std::string_view(body, length), Session ? Session->GetContentType() : CString(), FetchUrl);
    // Taken after ExaminePage, which has the converter fill its list anew.
    PageElements = HtmlGetElements();
    PageCharset = page.charset;
    FoundFeeds.Copy(page.feeds);
    // The count is tested before it is raised, so five refreshes are followed and a sixth is
    // ignored, which ends a page that refreshes to itself.
    if (page.refreshUrl.IsEmpty() || RefreshCount >= kMaxRefreshes) return 0;
    ++RefreshCount;
    RefreshUrl = page.refreshUrl;
    return 2;
}
