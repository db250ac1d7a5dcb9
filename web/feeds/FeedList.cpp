/*
 * Looks up a feed's address in the feed reader's list file and adds new feeds at the end of the
 * list. Each call loads the file anew, so nothing is remembered in between. RegisterFeed does not
 * look for duplicates: a caller that wants none asks IsFeedRegistered first.
 */
#include "FeedList.h"

#include <algorithm>

#include "IniFile.h"
#include "ProgramFilePath.h"

namespace {

constexpr const char16_t* kSection = u"RSS_LIST";

CString NumberedKey(const char16_t* format, int n)
{
    CString key;
    key.Format(format, n);
    return key;
}

} // namespace

// One line of the file per value: a control character would break it.
CString FeedListLineText(CString text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < 0x20 || text[i] == 0x7F) text.SetAt(i, u' ');
    return text;
}

CString FeedListPath()
{
    return GetProgramFilePath(u"RSSList.dat");
}

bool IsFeedRegistered(const FeedDocument& document, const CString& listPath)
{
    CIniFile ini(listPath, IniLineMode::AsRead);
    // Each listed address takes a line: a count beyond the lines names nothing more.
    const int count
        = std::min<int>(ini.GetInt(kSection, u"LIST_SIZE", 0), static_cast<int>(ini.Lines().GetSize()));
    for (int n = 0; n < count; ++n) {
        if (ini.GetString(kSection, NumberedKey(u"URL_%d", n), CString()) == document.url) return true;
    }
    return false;
}

bool RegisterFeed(const FeedDocument& document, const CString& listPath)
{
    CIniFile ini(listPath, IniLineMode::AsRead);
    if (!ini.IsLoaded()) return false;
    // LIST_SIZE is also the next free number: at 2 the entries 0 and 1 exist, so the feed becomes
    // TITLE_2 and URL_2 and the size 3.
    const int n = ini.GetInt(kSection, u"LIST_SIZE", 0);
    CString size;
    size.Format(u"%d", n + 1);
    ini.SetString(kSection, u"LIST_SIZE", size);
    ini.SetString(kSection, NumberedKey(u"TITLE_%d", n), FeedListLineText(document.title));
    ini.SetString(kSection, NumberedKey(u"URL_%d", n), FeedListLineText(document.url));
    return ini.Save();
}
