// A favorite page examined: its charset by header and meta tags, its conversion, its feed
// links made absolute, its refresh target, and the address of a shortcut file.
#include <gtest/gtest.h>

#include "FeedDiscovery.h"
#include "HtmlText.h"
#include "codepage.h"

namespace {

using namespace feedview;

// Converts to UTF-8, so that expected values can be plain literals and a failed comparison prints
// readable text.
std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

// One page, given as its Content-Type header and body, with the charset name expected from it. An
// empty expected name means that no charset was taken from either.
struct CharsetCase {
    const char* name;
    const char16_t* contentType;
    const char* body;
    const char* charset;
};

// The rows fix an order of precedence: the header's charset beats the meta tags, a content-type
// meta tag beats one with another http-equiv, and among content-type tags the last wins, so euc-jp
// followed by utf-8 gives utf-8. Names come back in lower case whatever the page wrote.
const CharsetCase kCharsets[] = {
    { "capitals", u"text/html", R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">)",
        "utf-8" },
    { "the header wins", u"Text/HTML; Charset=EUC-JP",
        R"(<meta http-equiv="content-type" content="text/html; charset=utf-8">)", "euc-jp" },
    { "a charset alone is not read", u"text/html", R"(<meta charset="utf-8">)", "" },
    { "Shift_JIS is no name", u"",
        R"(<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)", "" },
    { "second pass: any http-equiv", u"", R"(<meta http-equiv="x" charset=euc-jp">)", "euc-jp" },
    { "another http-equiv: left to the second pass", u"",
        R"(<meta http-equiv="refresh" content="text/html; charset=iso-2022-jp"><meta http-equiv="content-type" content="text/html; charset=euc-jp">)",
        "euc-jp" },
    { "a later tag replaces", u"",
        R"(<meta http-equiv="content-type" content="text/html; charset=euc-jp"><meta http-equiv="content-type" content="text/html; charset=utf-8">)",
        "utf-8" },
    { "a tag cut by the end", u"", R"(<meta http-equiv="content-type" content="text/html; charset=utf-8)",
        "" },
    { "none", u"", "", "" },
};

TEST(Discovery, PageCharset)
{
    for (const CharsetCase& c : kCharsets) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(PageCharsetOf(c.contentType, c.body)), c.charset);
    }
}

TEST(Discovery, PageToShiftJis)
{
    // The same three characters in code page 932 are the reference for all four source encodings
    // below.
    const std::string sjis = WideToMb(u"日本語", 932);
    EXPECT_EQ(PageToShiftJis("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"utf-8"), sjis);
    // EUC-JP is the JIS code with the high bit of each byte set: 46 7C in the ISO-2022-JP line
    // below is C6 FC here.
    EXPECT_EQ(PageToShiftJis("\xC6\xFC\xCB\xDC\xB8\xEC", u"euc-jp"), sjis);
    // The escape sequences switch to the two-byte set and back to ASCII and must leave nothing in
    // the result. The doubled backslash is a single byte, the second half of the middle character.
    EXPECT_EQ(PageToShiftJis("\x1B$BF|K\\8l\x1B(B", u"iso-2022-jp"), sjis);
    // Text already in Shift-JIS has to come through byte for byte.
    EXPECT_EQ(PageToShiftJis(sjis, u"shift_jis"), sjis);
}

// A refresh content and the address read from it; an empty target means that there is nothing to
// follow.
struct RefreshCase {
    const char16_t* content;
    const char* target;
};

// A target needs a numeric delay, a semicolon and then "url=" in any case. An opening quote runs
// to its partner, so the blank in "a b.html" stays and the x behind it is dropped; without a
// partner the rest of the text is taken. Entities are decoded, so "&amp;amp;" cannot reach the
// query string.
const RefreshCase kRefreshes[] = {
    { u"0; URL='next.html'", "next.html" },
    { u"5;url=\"a b.html\" x", "a b.html" },
    { u"0; URL='open", "open" },
    { u"3; Url=/p?a=1&amp;b=2", "/p?a=1&b=2" },
    { u"\r\n0;URL=x\r\n", "x" },
    { u"5", "" }, // a delay alone
    { u"URL=x", "" }, // no ";" before it
    { u"x5; URL=y", "" }, // a delay that is no number
    { u"0; nothing", "" },
};

TEST(Discovery, RefreshTarget)
{
    for (const RefreshCase& c : kRefreshes) {
        SCOPED_TRACE(Utf8(c.content));
        EXPECT_EQ(Utf8(RefreshTarget(c.content)), c.target);
    }
}

TEST(Discovery, ShortcutAddress)
{
    CString url;
    // The value stops at the CR LF, so the IconIndex line is not part of it.
    ASSERT_TRUE(ReadShortcutUrl("[InternetShortcut]\r\nURL=http://a/b\r\nIconIndex=0\r\n", url));
    EXPECT_EQ(url, u"http://a/b");
    // The first "URL=" may end a longer key.
    ASSERT_TRUE(
        ReadShortcutUrl("[DEFAULT]\r\nBASEURL=http://base/\r\n[InternetShortcut]\r\nURL=http://a/\r\n", url));
    EXPECT_EQ(url, u"http://base/");
    ASSERT_TRUE(ReadShortcutUrl("URL=http://end/\n\r", url)); // LF alone does not end it
    EXPECT_EQ(url, u"http://end/");
    // The key is matched with its case: "url=" in small letters is not found.
    EXPECT_FALSE(ReadShortcutUrl("[InternetShortcut]\r\nurl=http://a/\r\n", url));
    EXPECT_FALSE(ReadShortcutUrl("", url));
}

TEST(Discovery, AddressesMadeAbsolute)
{
    CString url;
    // The arguments are the page's address, its base (empty if it has none), the link and the
    // result. With no base, the link is resolved against the page itself.
    ASSERT_TRUE(CombinePageUrl(u"http://s/dir/page.html", u"", u"/feed.xml", url));
    EXPECT_EQ(url, u"http://s/feed.xml");
    ASSERT_TRUE(CombinePageUrl(u"http://s/dir/page.html", u"/other/", u"feed.xml", url));
    EXPECT_EQ(url, u"http://s/other/feed.xml");
    ASSERT_TRUE(CombinePageUrl(u"http://s/dir/page.html", u"", u"http://t/x", url));
    EXPECT_EQ(url, u"http://t/x");
    // Longer than the result buffer: not used.
    EXPECT_FALSE(CombinePageUrl(u"http://s/", u"", CString(u'a', 2000), url));
}

// The name a server offered, the download's URL and the page's charset, with the device path
// expected from them.
struct TargetCase {
    const char16_t* offered;
    const char16_t* url;
    const char16_t* charset;
    const char* target;
};

// An offered name is used first, otherwise the last part of the URL, with its percent escapes read
// in the page's charset, or as Shift-JIS if that is empty. Whatever the name, the result stays
// directly inside the download folder: "a%3Ab.txt" is cut to "a" before the colon, and a name of
// which nothing usable remains, such as "..", becomes new.txt.
const TargetCase kTargets[] = {
    { u"report.pdf", u"http://s/x/y.bin", u"", "\\flashdisk\\download\\report.pdf" },
    { u"", u"http://s/x/%E6%97%A5%E6%9C%AC.txt", u"utf-8", "\\flashdisk\\download\\日本.txt" },
    { u"", u"http://s/x/%C6%FC%CB%DC.txt", u"euc-jp", "\\flashdisk\\download\\日本.txt" },
    { u"", u"http://s/x/%93%FA%96%7B.txt", u"", "\\flashdisk\\download\\日本.txt" },
    { u"", u"http://s", u"", "\\flashdisk\\download\\new.txt" },
    { u"", u"http://s/a%3Ab.txt", u"", "\\flashdisk\\download\\a" },
    { u"..", u"http://s/", u"", "\\flashdisk\\download\\new.txt" },
    { u"", u"http://s/%2e%2e%5cwindows", u"", "\\flashdisk\\download\\new.txt" },
};

TEST(Discovery, DownloadTarget)
{
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE(Utf8(c.url));
        EXPECT_EQ(Utf8(DownloadTarget(c.offered, c.url, c.charset)), c.target);
    }
}

TEST(Discovery, APageAnnouncesItsFeeds)
{
    // The header names no charset and the meta tag stands behind the links, so the charset must be
    // known before the Japanese title can be converted.
    const std::string page = R"(<html><head><base href="/b/">
<link rel="alternate" type="application/rss+xml" title=" 見本 &amp; ニュース " href="news.xml?a=1&amp;b=2">
<link rel="alternate" type="application/atom+xml" title="atom" href="http://other/atom.xml">
<link rel="alternate" type="application/rss+xml" href="untitled.xml">
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta http-equiv="refresh" content="0; URL=moved.html">
</head><body>x</body></html>)";
    const PageFeeds found = ExaminePage(page, u"text/html", u"http://s/dir/page.html");
    EXPECT_EQ(found.charset, u"utf-8");
    // Three links are announced but two are found: the one without a title is left out.
    ASSERT_EQ(found.feeds.GetSize(), 2);
    // The blanks around the title are trimmed and its entity decoded.
    EXPECT_EQ(Utf8(found.feeds[0].title), "見本 & ニュース");
    EXPECT_EQ(Utf8(found.feeds[0].url), "http://s/b/news.xml?a=1&b=2");
    EXPECT_EQ(found.feeds[0].state, 0);
    EXPECT_EQ(Utf8(found.feeds[1].url), "http://other/atom.xml");
    // The refresh target is resolved against the same base as the feeds.
    EXPECT_EQ(Utf8(found.refreshUrl), "http://s/b/moved.html");
    HtmlFreeElements();
}

} // namespace
