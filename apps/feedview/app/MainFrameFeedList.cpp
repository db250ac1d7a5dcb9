// RSSList.dat: read once at start-up, written once at close.
#include "FeedList.h"
#include "IniFile.h"
#include "MainFrame.h"

namespace {

constexpr const char16_t* kFeedSection = u"RSS_LIST";
constexpr const char16_t* kNonFeedSection = u"NON_RSS_URL_LIST";
constexpr const char16_t* kFeedUrlSection = u"EXIST_RSS_URL_LIST";
constexpr const char16_t* kReadSection = u"ALREADY_READ_URL_LIST";
constexpr const char16_t* kSize = u"LIST_SIZE";

// Entry numbers fill the %d and count from 0, so the fourth URL is under URL_3.
CString Numbered(const char16_t* format, int n)
{
    CString key;
    key.Format(format, n);
    return key;
}

CString Number(INT_PTR n)
{
    CString text;
    text.Format(u"%d", static_cast<int>(n));
    return text;
}

// Appends to urls without emptying it first. A stored count of 3 asks for URL_0 to URL_2; a count
// of 0 or less adds nothing.
void LoadUrls(const CIniFile& ini, const char16_t* section, CStringArray& urls)
{
    const int n = ini.GetInt(section, kSize, 0);
    // Each entry takes a line: a count beyond the lines names nothing more.
    const int count = std::min(n, static_cast<int>(ini.Lines().GetSize()));
    for (int i = 0; i < count; ++i)
        urls.Add(ini.GetString(section, Numbered(u"URL_%d", i), CString()));
}

// Each write passes FALSE, so nothing is saved until SaveFeedList's last write. If a list shrinks
// from 5 to 3, nothing here removes URL_3 and URL_4, but LIST_SIZE is now 3 and LoadUrls stops
// before them.
void WriteUrls(CIniFile& ini, const char16_t* section, const CStringArray& urls)
{
    ini.WriteString(section, kSize, Number(urls.GetSize()), FALSE);
    for (INT_PTR i = 0; i < urls.GetSize(); ++i)
        ini.WriteString(section, Numbered(u"URL_%d", static_cast<int>(i)), FeedListLineText(urls[i]), FALSE);
}

bool Contains(const CStringArray& list, const CString& text)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == text) return true;
    return false;
}

} // namespace

void CMainFrame::LoadFeedList()
{
    const CIniFile ini(FeedListPath, IniLineMode::AsRead);
    const int n = std::min(ini.GetInt(kFeedSection, kSize, 0), static_cast<int>(ini.Lines().GetSize()));
    for (int i = 0; i < n; ++i) {
        FeedEntry feed;
        feed.title = ini.GetString(kFeedSection, Numbered(u"TITLE_%d", i), CString());
        feed.url = ini.GetString(kFeedSection, Numbered(u"URL_%d", i), CString());
        // Fetched, so that FillHeadlineList doesn't take a loaded feed for one awaiting download;
        // FeedEnter sets ToFetch when the feed is opened.
        feed.state = FeedEntry::Fetched;
        RegisteredFeeds.Add(feed);
    }
    // SaveFeedList takes the file's entries from this position on as additions: with 4 loaded and
    // 6 in the file at close, it looks at entries 4 and 5.
    LoadedFeedCount = n;
    LoadUrls(ini, kNonFeedSection, NonFeedUrls);
    LoadUrls(ini, kFeedUrlSection, FeedUrls);
    LoadUrls(ini, kReadSection, ReadUrls);
}

void CMainFrame::SaveFeedList()
{
    CIniFile ini(FeedListPath, IniLineMode::AsRead);
    // Feeds the browser appended while this program ran follow its own list.
    CArray<FeedEntry> feeds;
    // The merge goes into a copy, so RegisteredFeeds stays as it is.
    feeds.Copy(RegisteredFeeds);
    const int n = std::min(ini.GetInt(kFeedSection, kSize, 0), static_cast<int>(ini.Lines().GetSize()));
    for (int i = LoadedFeedCount; i < n; ++i) {
        FeedEntry added;
        added.title = ini.GetString(kFeedSection, Numbered(u"TITLE_%d", i), CString());
        added.url = ini.GetString(kFeedSection, Numbered(u"URL_%d", i), CString());
        // An added feed is dropped if its address was deleted here or is already in the merged
        // list. feeds grows with the loop, so two additions with the same address leave one.
        bool known = Contains(DeletedUrls, added.url);
        for (INT_PTR k = 0; k < feeds.GetSize() && !known; ++k)
            known = feeds[k].url == added.url;
        if (!known) feeds.Add(added);
    }
    ini.WriteString(kFeedSection, kSize, Number(feeds.GetSize()), FALSE);
    for (INT_PTR i = 0; i < feeds.GetSize(); ++i) {
        const int k = static_cast<int>(i);
        ini.WriteString(kFeedSection, Numbered(u"TITLE_%d", k), FeedListLineText(feeds[i].title), FALSE);
        ini.WriteString(kFeedSection, Numbered(u"URL_%d", k), FeedListLineText(feeds[i].url), FALSE);
    }
    WriteUrls(ini, kNonFeedSection, NonFeedUrls);
    WriteUrls(ini, kFeedUrlSection, FeedUrls);
    // The size goes last because it carries the save: an empty ReadUrls writes no entries, and the
    // file must still be saved.
    for (INT_PTR i = 0; i < ReadUrls.GetSize(); ++i)
        ini.WriteString(
            kReadSection, Numbered(u"URL_%d", static_cast<int>(i)), FeedListLineText(ReadUrls[i]), FALSE);
    // The one write that saves the file.
    ini.WriteString(kReadSection, kSize, Number(ReadUrls.GetSize()), TRUE);
}
