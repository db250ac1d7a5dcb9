/*
 * Checks conversion between UTF-16 and the Japanese and UTF-8 code pages, through both the
 * Win32-style calls and the string helpers MbToWide and WideToMb. Cases from a data file run in
 * both directions; the other tests cover buffer sizes, bad arguments, replacement of unmappable or
 * malformed input, and a sweep of double-byte characters. The last two tests convert from several
 * threads at once and from a destructor that runs while a thread is ending.
 */
#include "codepage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// One row of the data file. LoadCases fills it by position, so the order of the fields matters.
struct Case {
    UINT cp;
    std::u16string wide;
    std::string bytes;
    std::string note;
};

// Lets a tab-separated line carry a newline: a backslash and n become one newline character. A
// backslash before another character yields that character, and one at the very end of the text is
// kept.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// Turns each pair of digits into a byte, so "93fa" gives 0x93 0xFA. An odd last digit is dropped,
// and a pair that does not start with a hex digit makes stoi throw.
std::string FromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::vector<Case> LoadCases()
{
    // A file that cannot be opened yields no lines and so an empty list, which the minimum count
    // in the test then catches.
    std::ifstream in(std::filesystem::path(PLATFORM_CORE_TEST_DATA) / "codepage_cases.tsv");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        // The loop stores only fields that end in a tab, so the last one is added here: three tabs
        // give four fields.
        f.push_back(line.substr(start));
        if (f.size() < 4) continue;
        // The expected wide text is itself decoded with MbToWide, so a mistake in the UTF-8
        // decoder shows up in rows of other code pages too.
        cases.push_back(
            { static_cast<UINT>(std::stoul(f[0])), MbToWide(Unescape(f[1]), CP_UTF8), FromHex(f[2]), f[3] });
    }
    return cases;
}

TEST(CodePage, TableCasesConvertBothWays)
{
    auto cases = LoadCases();
    ASSERT_GE(cases.size(), 10u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(WideToMb(c.wide, c.cp), c.bytes);
        EXPECT_EQ(MbToWide(c.bytes, c.cp), c.wide);
    }
}

TEST(CodePage, Win32SizeQueryTerminatorAndShortBuffer)
{
    const char* text = "\x93\xfa\x96\x7b"; // 日本 in CP932
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 3); // with the terminator
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 4, nullptr, 0), 2);
    // Starts without a zero, so the comparison below relies on the call having written the
    // terminator.
    WCHAR wide[3] = { 1, 1, 1 };
    EXPECT_EQ(MultiByteToWideChar(932, 0, text, -1, wide, 3), 3);
    EXPECT_EQ(std::u16string(wide), u"日本");

    SetLastError(0);
    // Two characters and the terminator need three units; with room for two the call returns 0
    // instead of a partial count.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    char narrow[8] = {};
    // Two characters of two bytes each and the terminator make 5, so the buffer of 4 further down
    // is one byte short.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"日本", -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"日本", -1, narrow, 5, nullptr, nullptr), 5);
    EXPECT_STREQ(narrow, text);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"日本", -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, BadArgumentsAndUnknownCodePage)
{
    WCHAR wide[4];
    // Each row breaks one thing: null source, zero length, a negative length other than -1, a null
    // destination with a size, an unknown code page.
    struct {
        UINT cp;
        const char* src;
        int len;
        LPWSTR dst;
        int cch;
    } bad[] = {
        { CP_ACP, nullptr, -1, wide, 4 },
        { CP_ACP, "a", 0, wide, 4 },
        { CP_ACP, "a", -2, wide, 4 },
        { CP_ACP, "a", 1, nullptr, 4 },
        { 12345, "a", 1, wide, 4 },
    };
    for (const auto& b : bad) {
        // Cleared for each row, so that the error left by the row before cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(b.cp, 0, b.src, b.len, b.dst, b.cch), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_TRUE(MbToWide("abc", 12345).empty());
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_TRUE(IsValidCodePage(20932));
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    BOOL usedDefault = FALSE;
    char out[16] = {};
    // One "?" per character: the surrogate pair is one character.
    int n = WideCharToMultiByte(CP_ACP, 0, u"aé😀b", -1, out, sizeof out, nullptr, &usedDefault);
    // One byte each for a, é, the emoji and b, plus the terminator.
    EXPECT_EQ(n, 5);
    EXPECT_STREQ(out, "a??b");
    EXPECT_TRUE(usedDefault);

    // usedDefault is still TRUE from the call above, so this shows that a conversion without
    // replacements clears it.
    WideCharToMultiByte(CP_ACP, 0, u"ab", -1, out, sizeof out, nullptr, &usedDefault);
    EXPECT_FALSE(usedDefault);
    WideCharToMultiByte(CP_ACP, 0, u"aé", -1, out, sizeof out, "*", &usedDefault);
    EXPECT_STREQ(out, "a*");

    // The emoji becomes a plain ASCII question mark before the escape that switches to JIS; 日 is
    // then the two bytes F and |, and the closing escape returns to ASCII.
    EXPECT_EQ(WideToMb(u"😀日", 50220), "?\x1b$BF|\x1b(B");
    EXPECT_EQ(WideToMb(u"\xD800x", CP_UTF8), "\xEF\xBF\xBDx"); // lone surrogate
}

TEST(CodePage, InvalidInputDecodesToReplacements)
{
    // In UTF-8 a sequence cut short counts as one replacement, but bytes that cannot belong
    // together count one by one: 0xA0 may not follow 0xED, so ED A0 80 gives three. The Japanese
    // code pages use a question mark instead, and a byte that cannot be a trail byte is kept: 81
    // 20 becomes a question mark and a space.
    struct {
        UINT cp;
        std::string bytes;
        std::u16string wide;
    } rows[] = {
        { CP_UTF8,
            "a\xFF"
            "b",
            u"a\uFFFDb" },
        { CP_UTF8, "\xE6\x97", u"\uFFFD" }, // cut short: one replacement
        { CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD" }, // overlong
        { CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" }, // encoded surrogate
        { CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // above U+10FFFF
        { 932, "\x81\x20x", u"? x" }, // lead byte without a trail byte
        { 932, "ab\x93", u"ab?" }, // cut at the end
        { 50220, "\x1b$Bx", u"?" }, // half a JIS character
        { 50220,
            "\x1b(I1\x1b(B1\x0e"
            "1\x0f",
            u"ｱ1ｱ" }, // ESC ( I and SO/SI
        { 50220, "\x1b$(D0!\x1b(Ba", u"?a" }, // JIS X 0212 has no CP932 form
    };
    for (const auto& r : rows)
        EXPECT_EQ(MbToWide(r.bytes, r.cp), r.wide) << r.bytes;

    SetLastError(0);
    WCHAR out[8];
    // With this flag the kind of input that was replaced above makes the whole call fail.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, EveryJisCharacterRoundTripsThroughIso2022)
{
    // Builds every double-byte CP932 character of the JIS rows and checks the JIS arithmetic.
    std::u16string all;
    for (int s1 = 0x81; s1 <= 0xEF; ++s1) {
        if (s1 > 0x9F && s1 < 0xE0) continue;
        for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
            if (s2 == 0x7F) continue;
            std::string sjis { static_cast<char>(s1), static_cast<char>(s2) };
            std::u16string w = MbToWide(sjis, 932);
            // Keeps a pair only if it decodes to one character that encodes back to the same
            // bytes. That drops unassigned pairs and the second codes of characters that CP932
            // holds twice.
            if (w.size() == 1 && w != u"?" && WideToMb(w, 932) == sjis) all += w;
        }
    }
    // Without a minimum, an almost empty string would pass the round trip below.
    ASSERT_GT(all.size(), 6500u);
    EXPECT_EQ(MbToWide(WideToMb(all, 50220), 50220), all);
}

TEST(CodePage, ThreadsConvertAtTheSameTime)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is read after the joins, so no lock
    // is needed.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            const UINT cps[] = { 932, 20932, 50220, CP_UTF8 };
            for (int i = 0; i < 500; ++i) {
                // Starting at t keeps the threads on different code pages at equal steps. Code
                // page 50220 turns half-width katakana into full-width, hence its separate
                // expected text.
                UINT cp = cps[(t + i) % 4];
                if (MbToWide(WideToMb(u"漢字かなｶﾅ", cp), cp)
                    != (cp == 50220 ? u"漢字かなカナ" : u"漢字かなｶﾅ"))
                    ++failures[t];
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Converts in its destructor, which runs after the thread's conversion caches are gone
// (thread-locals go in the reverse order of their first use).
struct LateConversion {
    // Points to a string of the test, which outlives the thread because join returns only after
    // the thread's destructors have run. While it is null the destructor converts nothing.
    std::string* out = nullptr;
    ~LateConversion()
    {
        if (!out) return;
        char bytes[16] = {};
        int n = WideCharToMultiByte(932, 0, u"終了", 2, bytes, sizeof bytes, nullptr, nullptr);
        WCHAR wide[4] = {};
        // The bytes BD AA are 終 in code page 20932. Without their high bits they are 3D 2A, the
        // characters = and * that follow the JIS escape below.
        int back = MultiByteToWideChar(20932, 0, "\xbd\xaa", 2, wide, 4);
        *out = std::string(bytes, static_cast<size_t>(n)) + "|"
            + WideToMb(std::u16string_view(wide, back), 932) + "|"
            + WideToMb(MbToWide("\x1b$B=*\x1b(B", 50220), CP_UTF8);
    }
};
thread_local LateConversion t_lateConversion;

TEST(CodePage, ConvertsAfterTheThreadsCachesAreGone)
{
    std::string late;
    std::thread([&late] {
        t_lateConversion.out = &late; // first use: destroyed after the caches below
        EXPECT_EQ(MbToWide(WideToMb(u"始め", 20932), 20932), u"始め");
        char bytes[8];
        // The count of 2 leaves out the terminator, so the result is 4 bytes and not 5.
        EXPECT_EQ(WideCharToMultiByte(932, 0, u"始め", 2, bytes, sizeof bytes, nullptr, nullptr), 4);
    }).join();
    EXPECT_EQ(late, WideToMb(u"終了", 932) + "|" + WideToMb(u"終", 932) + "|終");
}

} // namespace
