/*
 * Checks how a ScheduleBook gets to its CSV file and back, working on real files under \flashdisk.
 * A typical case fills a book or writes raw bytes in the device's code page, goes through Save or
 * Load, and compares entries, rules, return codes or the bytes themselves. The file cases share
 * one path, so each puts down the content it needs before it loads, and none depends on the order
 * they run in.
 */
#include "ScheduleFile.h"
#include "ScheduleBook.h"

#include <codepage.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <winfile.h>

#include <string>

namespace {

const CString kPath = u"\\flashdisk\\schedule\\MySchedule.csv";
// One-based from Sunday, with index 0 unused: Monday is kNames[2]. The weekday argument of
// WeeklyRule and MonthlyRule counts from zero instead, so Monday is 1 there.
const CString kNames[8] = { u"", u"日", u"月", u"火", u"水", u"木", u"金", u"土" };

ScheduleDate FileDay(int y, int m, int d)
{
    return MakeDate(y, m, d);
}

void WriteFileBytes(const CString& path, const std::string& bytes)
{
    // The result is ignored because the folder usually exists already; a real failure shows when
    // the file is opened.
    CreateDirectoryW(u"\\flashdisk\\schedule", nullptr);
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
    // whatever file is there.
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

std::string ReadFileBytes(const CString& path)
{
    std::string out;
    HANDLE f = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing file and an empty one both come back as an empty string.
    if (f == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with n == 0, so both conditions are needed to stop.
    while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0)
        out.append(buf, n);
    CloseHandle(f);
    return out;
}

// A file in the device's code page from UTF-8 lines.
std::string Sjis(const std::u16string& text)
{
    return WideToMb(text, CP_ACP);
}

} // namespace

TEST(ScheduleFileTest, EscapesRoundTrip)
{
    struct Case {
        const char16_t* text;
        const char16_t* stored;
    };
    // Backslashes are doubled so that a typed \comma (stored as \\comma) cannot be taken for an
    // escaped comma (stored as \comma). The fourth case has three backslashes before a comma: six
    // are stored, then \comma.
    const Case cases[] = {
        { u"A,B\\C", u"A\\commaB\\\\C" },
        { u"\\comma", u"\\\\comma" },
        { u"\\YEN", u"\\\\YEN" },
        { u"\\\\\\,", u"\\\\\\\\\\\\\\comma" },
        { u"¥100,円", u"¥100\\comma円" },
        { u"", u"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.stored), EscapeScheduleText(c.text)) << CString(c.text);
        EXPECT_EQ(CString(c.text), UnescapeScheduleText(c.stored)) << CString(c.text);
    }
}

TEST(ScheduleFileTest, SaveWritesDaysAndLoadRebuildsRules)
{
    // Today lies before every date used below, since days already past would make no rule when the
    // file is loaded.
    const ScheduleDate today = FileDay(2014, 12, 1);
    ScheduleBook book(today);
    book.SetTitle(FileDay(2014, 12, 22), u"A,B\\C");
    // Covers the Mondays 8, 15, 22 and 29 December, hence the four dates expected from the weekly
    // rule after loading.
    book.AddWeekly(FileDay(2014, 12, 8), FileDay(2014, 12, 29), u"会議", -1);
    // 9 December is the second Tuesday of its month, so the rule recurs on the second Tuesday of
    // January, the 13th.
    book.AddMonthly(FileDay(2014, 12, 9), FileDay(2015, 1, 31), u"通院\\YEN", -1);
    ASSERT_EQ(0, book.Save(kPath, u"日付,タイトル", kNames));
    EXPECT_EQ(0, book.IsModified());

    const std::string bytes = ReadFileBytes(kPath);
    EXPECT_EQ(0u, bytes.find(Sjis(u"日付,タイトル\r\n")));
    // After the date come ten fields: the title, three daily, three weekly and three monthly
    // texts. The first weekly text is therefore field 4, and the first monthly one in the next
    // check is field 7.
    EXPECT_NE(std::string::npos, bytes.find(Sjis(u"\r\n2014/12/22(月),A\\commaB\\\\C,,,,会議,,,,,\r\n")));
    EXPECT_NE(std::string::npos, bytes.find(Sjis(u"\r\n2015/1/13(火),,,,,,,,通院\\\\YEN,,\r\n")));
    EXPECT_EQ(std::string::npos, bytes.find(".new"));

    ScheduleBook again(today);
    ASSERT_EQ(0, again.Load(kPath));
    ASSERT_EQ(book.Entries().GetSize(), again.Entries().GetSize());
    for (INT_PTR i = 0; i < book.Entries().GetSize(); ++i)
        for (int f = 0; f < ScheduleEntry::FieldCount; ++f)
            EXPECT_EQ(book.Entries()[i].GetField(f), again.Entries()[i].GetField(f)) << i << " " << f;
    EXPECT_EQ(4, again.WeeklyRule(1, 0).dates.GetSize());
    EXPECT_EQ(CString(u"会議"), again.WeeklyRule(1, 0).text);
    // Week and weekday are zero-based: 1 is the second week, 2 is Tuesday.
    EXPECT_EQ(2, again.MonthlyRule(1, 2, 0).dates.GetSize());
    EXPECT_EQ(1, again.TitleDates().GetSize());
    EXPECT_EQ(0, again.IsModified());
}

TEST(ScheduleFileTest, HandWrittenFileLoadsWhatIsValid)
{
    const ScheduleDate today = FileDay(2015, 3, 1);
    std::u16string text = u"header line, ignored\r\n";
    const char16_t* lines[] = {
        u"2015/2/10(火),,古い予定,,,,,,,,", // past: the pool
        u"2015/2/11(水),昔の題,古い予定,,,,,,,,", // past title, same pool text
        u"2015/2/30(月),日付なし,,,,,,,,,", // no 30 February
        u"2015/3/1,題,毎日A,,,,,,,,", // no weekday in parentheses
        u"2015/3/1(日),重複,,,,,,,,,", // same date again
        u"2015/2/28(土),戻り,,,,,,,,,", // earlier than the line above
        u"2015/3/2(月),,毎日B,,,,,,,,", // slot 0 holds another text
        u"2015/3/30(月),,,,,,,月末,,,", // monthly on the 30th: dropped silently
        u"2015/4/1(水),,,,,,,,,,,余分,もっと", // columns after the 11th ignored
        u"  2015/4/2(木),空白,,,,,,,,,",
        u"garbage",
        u"",
        u"3001/1/1(月),範囲外,,,,,,,,,",
    };
    for (const char16_t* line : lines)
        text += std::u16string(line) + u"\r\n";
    WriteFileBytes(kPath, Sjis(text));

    ScheduleBook book(today);
    // This entry must be gone afterwards: Load replaces the book's content even when it returns
    // -2.
    book.SetTitle(FileDay(2000, 1, 1), u"消える");
    // -2 means the file was read but parts of it were refused; the valid days are still loaded. A
    // file that cannot be opened gives -1.
    ASSERT_EQ(-2, book.Load(kPath));
    // A day whose text is refused keeps its entry with an empty field, as 2 March does. Of the
    // thirteen lines, six give no entry: 30 February, the repeated and the backward date, the
    // garbage, the blank line and the year 3001.
    const CString want[][2] = {
        { u"", u"古い予定" },
        { u"昔の題", u"古い予定" },
        { u"題", u"毎日A" },
        { u"", u"" },
        { u"", u"" },
        { u"", u"" },
        { u"空白", u"" },
    };
    const ScheduleDate dates[] = { FileDay(2015, 2, 10), FileDay(2015, 2, 11), FileDay(2015, 3, 1), FileDay(2015, 3, 2),
        FileDay(2015, 3, 30), FileDay(2015, 4, 1), FileDay(2015, 4, 2) };
    ASSERT_EQ(7, book.Entries().GetSize());
    for (int i = 0; i < 7; ++i) {
        const ScheduleEntry& e = book.Entries()[i];
        EXPECT_EQ(dates[i], e.GetDate()) << i;
        EXPECT_EQ(want[i][0], e.GetField(0)) << i;
        EXPECT_EQ(want[i][1], e.GetField(1)) << i;
    }
    // Equal texts of past days share one pool item, so both entries hold the same reference and
    // the pool has one text, not two.
    EXPECT_EQ(book.Entries()[0].GetReference(1), book.Entries()[1].GetReference(1));
    EXPECT_EQ(1, book.Pool().GetSize());
    EXPECT_EQ(1, book.DailyRule(0).dates.GetSize()); // past days make no rule
    EXPECT_EQ(0, book.IsModified());

    // An entry without texts is written back as its date and ten commas.
    ASSERT_EQ(0, book.Save(kPath, u"h", kNames));
    EXPECT_NE(
        std::string::npos, ReadFileBytes(kPath).find("\r\n2015/3/2(" + Sjis(u"月") + "),,,,,,,,,,\r\n"));
}

TEST(ScheduleFileTest, YenSignKeepsTheColumns)
{
    // The device's code page has one byte for the yen sign and the backslash.
    ScheduleBook book(FileDay(2015, 1, 1));
    // Written as a bare yen byte, ¥comma would read back as an escaped comma. The text has to
    // survive with its comma and its word intact, though the yen sign itself returns as a
    // backslash.
    book.SetTitle(FileDay(2015, 1, 5), u"¥100,¥comma");
    book.AddDaily(FileDay(2015, 1, 5), FileDay(2015, 1, 5), u"a¥", -1);
    ASSERT_EQ(0, book.Save(kPath, u"h", kNames));
    ScheduleBook again(FileDay(2015, 1, 1));
    ASSERT_EQ(0, again.Load(kPath));
    ASSERT_EQ(1, again.Entries().GetSize());
    EXPECT_EQ(CString(u"\\100,\\comma"), again.Entries()[0].GetTitle());
    EXPECT_EQ(CString(u"a\\"), again.Entries()[0].GetField(1));
}

TEST(ScheduleFileTest, LineBreaksInTextsNeverSplitADay)
{
    // Japanese input can paste a line break into the single-line editor.
    ScheduleBook book(FileDay(2015, 1, 1));
    book.SetTitle(FileDay(2015, 1, 5), u"a\nb");
    book.AddDaily(FileDay(2015, 1, 5), FileDay(2015, 1, 5), u"x\r\ny", -1);
    book.SetTitle(FileDay(2015, 1, 6), u"next");
    ASSERT_EQ(0, book.Save(kPath, u"h", kNames));
    ScheduleBook again(FileDay(2015, 1, 1));
    ASSERT_EQ(0, again.Load(kPath));
    ASSERT_EQ(2, again.Entries().GetSize());
    EXPECT_EQ(CString(u"a b"), again.Entries()[0].GetTitle());
    // CR and LF each become a space of their own, so a pasted CR LF leaves two.
    EXPECT_EQ(CString(u"x  y"), again.Entries()[0].GetField(1));
    EXPECT_EQ(CString(u"next"), again.Entries()[1].GetTitle());
}

TEST(ScheduleFileTest, SaveReplacesOnlyTheScheduleFile)
{
    const CString backup = kPath + u".BAK";
    WriteFileBytes(backup, "the user's own copy");
    WriteFileBytes(kPath, "old");
    ScheduleBook book(FileDay(2015, 1, 1));
    book.SetTitle(FileDay(2015, 1, 5), u"t");
    ASSERT_EQ(0, book.Save(kPath, u"h", kNames));
    // Compares the whole file, so leftovers of the old content or an extra line would fail here
    // too.
    EXPECT_EQ(Sjis(u"h\r\n2015/1/5(月),t,,,,,,,,,\r\n"), ReadFileBytes(kPath));
    EXPECT_EQ("the user's own copy", ReadFileBytes(backup));
    DeleteFileW(backup);
}

TEST(ScheduleFileTest, LongLinesAreNeverCut)
{
    const ScheduleDate today = FileDay(2015, 1, 1);
    const std::u16string longTitle(3000, u'あ'); // 6000 bytes in the file
    // The second day shows that reading picks up at the right place after the long line.
    WriteFileBytes(kPath, Sjis(u"h\r\n2015/1/5(月)," + longTitle + u",,,,,,,,,\r\n2015/1/6(火),次,,,,,,,,,"));
    ScheduleBook book(today);
    ASSERT_EQ(0, book.Load(kPath));
    ASSERT_EQ(2, book.Entries().GetSize());
    EXPECT_EQ(CString(longTitle), book.Entries()[0].GetTitle());
    EXPECT_EQ(CString(u"次"), book.Entries()[1].GetTitle()); // a last line without line end
}

TEST(ScheduleFileTest, MissingEmptyAndUnwritableFiles)
{
    ScheduleBook book(FileDay(2015, 1, 1));
    book.SetTitle(FileDay(2015, 1, 2), u"残る");
    EXPECT_EQ(-1, book.Load(u"\\flashdisk\\nowhere\\MySchedule.csv"));
    // A load that cannot open its file leaves the book as it was.
    EXPECT_EQ(1, book.Entries().GetSize());

    // Both are valid schedules without days: Load returns 0 and clears the entry kept from above.
    for (const char* bytes : { "", "header only\r\n" }) {
        WriteFileBytes(kPath, bytes);
        EXPECT_EQ(0, book.Load(kPath));
        EXPECT_EQ(0, book.Entries().GetSize());
    }

    // A file where the folder should be: the save fails and the book stays modified.
    WriteFileBytes(u"\\flashdisk\\blocked", "x");
    book.SetTitle(FileDay(2015, 1, 2), u"題");
    EXPECT_EQ(-1, book.Save(u"\\flashdisk\\blocked\\MySchedule.csv", u"h", kNames));
    // The modified flag is cleared only by a save that worked, so the user can still be asked to
    // save again.
    EXPECT_EQ(1, book.IsModified());
    EXPECT_EQ("x", ReadFileBytes(u"\\flashdisk\\blocked"));
}
