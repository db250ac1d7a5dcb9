#include "MainFrame.h"
#include "ScheduleApp.h"
#include "tivtest.h"

#include <codepage.h>
#include <gtest/gtest.h>
#include <tivharness.h>
#include <winfile.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const CString kPath = u"\\flashdisk\\schedule\\MySchedule.csv";

ScheduleDate D(int y, int m, int d)
{
    return MakeDate(y, m, d);
}

// One step of a session: keys by name (or "text ..." for Japanese input), then a line
// that was spoken and the last braille line (empty: not checked), and whether it beeped.
struct Step {
    const char* keys;
    const char* spoken;
    const char* braille;
    bool beep = false;
};

class ScheduleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteFileW(kPath);
        RemoveDirectoryW(u"\\flashdisk\\schedule");
        DeleteFileW(u"\\flashdisk\\schedule");
    }

    void Start()
    {
        ASSERT_TRUE(h.Start(app, u"Schedule"));
        ASSERT_NE(app.Frame(), nullptr);
    }

    CMainFrame& Frame() { return *app.Frame(); }

    std::string Last(tiv::DeviceEvent::Kind kind)
    {
        auto texts = h.Texts(kind);
        return texts.empty() ? std::string() : tiv::test::Utf8(texts.back());
    }

    void Press(const std::string& keys) { ASSERT_TRUE(h.RunLine(keys)) << keys; }

    void Run(std::initializer_list<Step> steps)
    {
        for (const Step& s : steps) {
            h.ClearTranscript();
            Press(s.keys);
            if (*s.spoken) {
                std::string all;
                for (const auto& line : h.Texts(tiv::DeviceEvent::Speech))
                    all += "[" + tiv::test::Utf8(line) + "]";
                EXPECT_NE(std::string::npos, all.find("[" + std::string(s.spoken) + "]"))
                    << s.keys << ": " << all;
            }
            if (*s.braille) {
                EXPECT_EQ(s.braille, Last(tiv::DeviceEvent::Braille)) << s.keys;
            }
            EXPECT_EQ(s.beep, !h.Texts(tiv::DeviceEvent::Beep).empty()) << s.keys;
        }
    }

    bool Closed() { return app.m_pMainWnd == nullptr || h.Shell().RegisteredFrame() == nullptr; }

    CMainApp app;
    tiv::ShellHarness h; // 2026-04-01 (Wednesday) 10:00 in Tokyo; closes the program first
};

} // namespace

TEST_F(ScheduleWindowTest, MovesThroughDays)
{
    Start();
    EXPECT_EQ(" スケジュール 今日の予定 予定はありません", Last(tiv::DeviceEvent::Speech));
    EXPECT_EQ(" 今日 予定はありません", Last(tiv::DeviceEvent::Braille));
    Run({
        { "sp+4", " 4月2日 木曜日 予定はありません", " 4月2日(木) 予定はありません" },
        { "sp+1 sp+1", " 3月31日 火曜日 記録はありません", " 3月31日(火) 記録はありません" },
        { "1-3-4", " 4月30日 木曜日 予定はありません", "" }, // next month, same day
        { "1-3-4", " 5月30日 土曜日 予定はありません", "" }, // 30 April's day number
        { "bs+1-3-4", " 4月30日 木曜日 予定はありません", "" },
        { "1-2-4", " 4月1日 水曜日 予定はありません", "" }, // month start
        { "1-2-3-4", " 5月6日 水曜日 予定はありません", "" }, // first Wednesday of May
        { "1-2-5", " 5月4日 月曜日 予定はありません", "" }, // back to Monday
        { "2-4-5-6", " 5月11日 月曜日 予定はありません", "" },
        { "sp+1-3-4-5-6", " 2026年5月11日 月曜日 予定はありません", " 2026年5月11日(月) 予定はありません" },
        { "sp+4", " 5月12日 火曜日 予定はありません", " 5月12日(火) 予定はありません" },
        { "sp+1-2-3", "", "", true }, // no entries yet
        { "sp+1-5", "", "", true },
    });
    // The second Tuesday, month by month: the year is spoken again when it changes.
    Run({ { "1-2-3-4 1-2-3-4 1-2-3-4 1-2-3-4 1-2-3-4 1-2-3-4 1-2-3-4", " 12月8日 火曜日 予定はありません",
              "" },
        { "1-2-3-4", " 2027年1月12日 火曜日 予定はありません", "" },
        { "sp+4", " 1月13日 水曜日 予定はありません", "" } });
}

TEST_F(ScheduleWindowTest, EditsATitle)
{
    Start();
    Run({
        { "ent", "予定の内容 ", "予定の内容 " },
        { "text 歯医者", "", "予定の内容 歯医者" },
        { "sp+1-5", " 2026年4月1日 水曜日 予定はありません", "" }, // leaves without saving
        { "ent", "", "予定の内容 " },
        { "text 歯医者", "", "" },
        { "ent", "*2026年4月1日 水曜日 歯医者", "ﾒ4月1日(水) 歯医者" },
        { "sp+4-5", "*タイトル 歯医者", "ﾒタイトル 歯医者" },
        { "sp+4-5", "*4月1日 水曜日 歯医者", "" }, // no more fields: the whole day
        // Typing with text entry on: the letters go into the title.
        { "ent bs+1-4 1-2", "", "予定の内容 歯医者b" },
        { "sp+1-3-5-6", "", "" }, // leaves text entry and types nothing
        { "ent", "*2026年4月1日 水曜日 歯医者b", "" },
    });
    // Japanese text that the user did not type (input mode 0) is not taken.
    Run({ { "ent", "", "予定の内容 歯医者b" } });
    JPNDATA data {};
    data.dwSize = sizeof data;
    data.dwLength = 1;
    data.szText[0] = u'x';
    COPYDATASTRUCT cds { JPNDATA_COPYDATA_ID, sizeof data, &data };
    Frame().SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    Run({ { "ent", "*2026年4月1日 水曜日 歯医者b", "" } });
    EXPECT_EQ(CString(u"歯医者b"), Frame().Book().GetEntry(D(2026, 4, 1)).GetTitle());
    EXPECT_TRUE(Frame().Book().IsModified());
}

TEST_F(ScheduleWindowTest, AddsAWeeklyRuleAndDeletesItsLaterDates)
{
    Start();
    Run({
        { "sp+1-3-4", "ファイル", "" },
        { "1-5", "毎日の予定を登録", "" },
        { "2-4-5-6", "曜日 水曜日", "" },
        { "sp+4-5", "開始日 2026年4月1日 水曜日  ", "" },
        { "sp+1", "", "", true }, // before today
        { "sp+4-5", "終了日 2026年4月1日 水曜日  ", "" },
        { "sp+4 sp+4 sp+4", "終了日 4月22日 水曜日  ", "" },
        { "sp+4-5", "予定の内容 ", "" },
        { "ent", "先に予定の内容を入力してください", "予定の内容 " }, // no text yet
        { "text 会議", "", "" },
        { "ent", "登録しました", "" },
        { "sp+4-5 sp+4-5", "登録済みの予定", "" },
        { "ent", "登録済みの予定 水曜日：会議", "" },
        { "sp+4-5", "登録日 2026年4月1日 水曜日  ", "" },
        { "sp+4", "登録日 4月8日 水曜日  ", "" },
        { "sp+4-5", "削除", "" },
        { "ent", "登録済みの予定 水曜日：会議", "" },
    });
    const RepeatRule& rule = Frame().Book().WeeklyRule(3, 0);
    ASSERT_EQ(1, rule.dates.GetSize());
    EXPECT_EQ(D(2026, 4, 1), rule.dates[0]);
    EXPECT_TRUE(Frame().Book().GetEntry(D(2026, 4, 8)).IsEmpty());

    // Deleting the last date leaves no rule: the focus goes to the back button.
    Run({
        { "sp+4-5 sp+4-5", "削除", "" },
        { "ent", "戻る", "" },
        { "sp+1-3-5-6", "登録済みの予定", "" },
        { "sp+1-3-5-6", " 2026年4月1日 水曜日 予定はありません", "" },
    });
}

TEST_F(ScheduleWindowTest, SavesAndCloses)
{
    Start();
    Run({
        { "ent", "", "" }, { "text 会議", "", "" }, { "ent", "", "" },
        { "sp+1-3-5-6", "変更を保存しますか？ はい", "" },
        { "sp+1-5", "キャンセルしました", "" }, // cancelled: the day again
    });
    EXPECT_FALSE(Closed());
    Run({
        { "sp+1-3-5-6", "", "" },
        { "ent", "保存しました", "" },
    });
    EXPECT_TRUE(Closed());
    const std::string file
        = WideToMb(MbToWide(
                       [&] {
                           std::ifstream in(ResolveDevicePath(kPath.str()), std::ios::binary);
                           std::stringstream s;
                           s << in.rdbuf();
                           return s.str();
                       }(),
                       CP_ACP),
            CP_UTF8);
    EXPECT_NE(std::string::npos, file.find("\r\n2026/4/1(水),会議,,,,,,,,,\r\n")) << file;
}

TEST_F(ScheduleWindowTest, FailedSaveKeepsTheProgramOpen)
{
    // A file where the schedule folder should be: the folder cannot be made.
    HANDLE blocker
        = CreateFileW(u"\\flashdisk\\schedule", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
    CloseHandle(blocker);
    Start();
    Run({
        { "ent", "", "" },
        { "text 会議", "", "" },
        { "ent", "", "" },
        { "sp+1-3-5-6", "変更を保存しますか？ はい", "" },
        { "ent", "保存できませんでした。予定は残っています", "ﾒ4月1日(水) 会議" },
    });
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(Frame().Book().IsModified());
    EXPECT_EQ(CString(u"会議"), Frame().Book().GetEntry(D(2026, 4, 1)).GetTitle());

    // Closing without saving still works.
    Run({ { "sp+1-3-5-6", "", "" }, { "1-3-4-5", "", "" } });
    EXPECT_TRUE(Closed());
}

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The console key script runs under the harness on the fixed clock, line by line as
// the console reads it, and its transcript is the one kept beside it.
TEST_F(ScheduleWindowTest, ConsoleKeyScriptTranscript)
{
    const std::string dir = SCHEDULE_TEST_DATA;
    const std::string script = ReadText(dir + "/session.keys");
    ASSERT_FALSE(script.empty());
    Start();
    EXPECT_TRUE(h.RunScript(script));
    std::string actual;
    for (const std::string& line : h.ConsoleLines())
        actual += line + "\n";
    const std::string expected = ReadText(dir + "/session.transcript");
    if (expected != actual) std::ofstream("session.transcript.actual", std::ios::binary) << actual;
    EXPECT_EQ(expected, actual) << "the transcript is in session.transcript.actual";
    EXPECT_TRUE(Closed());
    ScheduleBook saved(D(2026, 4, 1));
    ASSERT_EQ(0, saved.Load(kPath));
    EXPECT_EQ(3, saved.WeeklyRule(4, 0).dates.GetSize());
    EXPECT_EQ(CString(u"歯医者"), saved.GetEntry(D(2026, 4, 2)).GetTitle());
}

namespace {

void WriteSchedule(const std::u16string& lines)
{
    CreateDirectoryW(u"\\flashdisk\\schedule", nullptr);
    const std::string bytes = WideToMb(u"header\r\n" + lines, CP_ACP);
    HANDLE f = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

} // namespace

TEST_F(ScheduleWindowTest, MenuAndHelp)
{
    Start();
    Run({
        { "sp+1-3-4", "ファイル", "" },
        { "1-2-4", "終了 sp^^z", "" }, // no save item while nothing changed
        { "sp+1-5", "ファイル", "" },
        { "sp+1-5", " 2026年4月1日 水曜日 予定はありません", "" },
        { "ent", "", "" },
        { "text 会議", "", "" },
        { "ent", "", "" },
        { "sp+1-3-4 1-2-4", "保存 ent^^s", "" },
        { "sp+4", "終了 sp^^z", "" },
        { "sp+1-3-5-6", "", "" },
        { "sp+1-2-5", "基本操作", "" },
        { "1-2-4-5", "スペース+1-2-3の点で最初の予定の日、スペース+4-5-6の点で最後の予定の日へ移動します。",
            "" },
        { "sp+1", "エンター+2-3-4の点で変更を保存します。", "" }, // wraps to the 17th line
        { "sp+4", "スペース+1-2-3の点で最初の予定の日、スペース+4-5-6の点で最後の予定の日へ移動します。",
            "" },
        { "1-2", "", "", true },
        { "sp+1-5", "ヘルプを終わります", "" },
        { "sp+1-3-5-6", "*2026年4月1日 水曜日 会議", "" },
        // Closing from the menu with changes asks; "no" closes without saving.
        { "sp+1-3-4 1-2-4 sp+4 ent", "変更を保存しますか？ はい", "" },
    });
    EXPECT_FALSE(Closed());
    Run({ { "1-3-4-5", "", "" } });
    EXPECT_TRUE(Closed());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kPath));
}

TEST_F(ScheduleWindowTest, DeletesOneDaysTextAndWalksByEntries)
{
    WriteSchedule(
        u"2026/4/1(水),,朝,散歩,,,,,,,\r\n2026/4/2(木),,朝,散歩,,,,,,,\r\n2026/4/10(金),旅行,,,,,,,,,\r\n");
    Start();
    EXPECT_EQ("*スケジュール 今日の予定 朝、散歩", Last(tiv::DeviceEvent::Speech));
    Run({
        { "sp+1-2-3-6", "予定のある日へ移動します", "" },
        { "sp+4", "*4月2日 木曜日 朝、散歩", "ﾒ4月2日(木) 朝、散歩" }, // the texts apart, as heard
        { "sp+4", "*4月10日 金曜日 旅行", "" },
        { "sp+4", "", "", true }, // the last entry
        { "sp+1-2-3", "*4月1日 水曜日 朝、散歩", "" },
        { "sp+1-4-5", "", "", true }, // no text selected
        { "sp+4-5", "*毎日の予定 朝", "ﾒ毎日 朝" },
        { "sp+4-5", "*毎日の予定 散歩", "" },
        { "sp+1-4-5", "「散歩」を削除しますか？ いいえ", "" },
        { "1-3-4-5-6", "予定を削除しました", "" },
        { "sp+4-5", "*4月1日 水曜日 朝", "" },
    });
    EXPECT_EQ(CString(u"散歩"), Frame().Book().GetEntry(D(2026, 4, 2)).GetField(2)); // other days keep it
    EXPECT_EQ(1, Frame().Book().DailyRule(1).dates.GetSize());
}

TEST_F(ScheduleWindowTest, MonthlyAddScreenAnchorsAndReportsAFullSlot)
{
    WriteSchedule(u"2026/5/15(金),,,,,,,,A,B,C\r\n");
    Start();
    Run({
        { "1-3-4 sp+1", " 4月30日 木曜日 予定はありません", "" },
        { "sp+1-3-4 1-5 1-3-4", "何週目 第1週", "" }, // the anchor moves to 1 May
        { "sp+4 sp+4", "第3週", "" },
        { "sp+4-5", "曜日 金曜日", "" },
        { "sp+4-5", "開始日 2026年5月15日 金曜日  ", "" },
        { "sp+4-5 sp+4-5", "予定の内容 ", "" },
        { "text D", "", "" },
        { "ent", "第3金曜日の予定はこれ以上登録できません", "" },
        { "sp+4-5 sp+4-5 sp+4-5 sp+4-5", "何週目 第3週", "" }, // from back to the week list
        { "sp+1-2 sp+1-2", "登録済みの予定", "" },
        { "ent", "登録済みの予定 第3金曜日：A", "" },
    });
    EXPECT_EQ(D(2026, 5, 15), Frame().StartDate().GetDate());
}

namespace {

// The add screens near the calendar's end (the book keeps 1970 to 3000): a schedule with one
// day, the keys from that day on, and the start and end dates the screen is left with.
struct CalendarEdge {
    const char* what;
    const char16_t* day;
    std::vector<Step> steps;
    int start; // days of December 3000
    int end;
};

void PrintTo(const CalendarEdge& c, std::ostream* out)
{
    *out << c.what;
}

class ScheduleCalendarEdgeTest : public ScheduleWindowTest,
                                 public ::testing::WithParamInterface<CalendarEdge> { };

const char* kToTheDay = "sp+4-5-6"; // the last (only) day of the book
const char* kMonthlyScreen = "sp+1-3-4 1-5 1-3-4";
const char* kWeeklyScreen = "sp+1-3-4 1-5 2-4-5-6";
const char* kDailyScreen = "sp+1-3-4 1-5 1-4-5";

const CalendarEdge kCalendarEdges[] = {
    { "monthly screen on the 29th of December 3000: back to the 28th", u"3000/12/29(月),X,,,,,,,,,\r\n",
        { { kToTheDay, "", "" }, { kMonthlyScreen, "何週目 第4週", "", true },
            { "sp+4-5 sp+4-5", "開始日 3000年12月28日 日曜日  ", "" } },
        28, 28 },
    { "monthly screen on the 31st of December 3000", u"3000/12/31(水),X,,,,,,,,,\r\n",
        { { kToTheDay, "", "" }, { kMonthlyScreen, "何週目 第4週", "", true } }, 28, 28 },
    { "monthly screen, first week after the 10th of December 3000", u"3000/12/10(水),X,,,,,,,,,\r\n",
        { { kToTheDay, "", "" }, { kMonthlyScreen, "何週目 第2週", "" }, { "sp+1", "第1週", "" },
            { "sp+4-5", "曜日 水曜日", "", true } },
        3, 3 },
    { "weekly screen, Thursday after Wednesday 31 December 3000", u"3000/12/31(水),X,,,,,,,,,\r\n",
        { { kToTheDay, "", "" }, { kWeeklyScreen, "曜日 水曜日", "" }, { "sp+4", "", "" },
            { "sp+4-5", "開始日 3000年12月25日 木曜日  ", "", true } },
        25, 25 },
    { "weekly screen, Tuesday after Wednesday 31 December 3000", u"3000/12/31(水),X,,,,,,,,,\r\n",
        { { kToTheDay, "", "" }, { kWeeklyScreen, "曜日 水曜日", "" }, { "sp+1", "", "" },
            { "sp+4-5", "開始日 3000年12月30日 火曜日  ", "", true } },
        30, 30 },
    { "daily screen: the start date stays on the last day", u"3000/12/31(水),X,,,,,,,,,\r\n",
        { { kToTheDay, "", "" }, { kDailyScreen, "開始日 3000年12月31日 水曜日  ", "" },
            { "sp+4", "", "", true } },
        31, 31 },
};

} // namespace

TEST_P(ScheduleCalendarEdgeTest, DatesStayInTheCalendar)
{
    const CalendarEdge& c = GetParam();
    WriteSchedule(c.day);
    Start();
    for (const Step& s : c.steps) {
        SCOPED_TRACE(c.what);
        Run({ s });
    }
    EXPECT_EQ(D(3000, 12, c.start), Frame().StartDate().GetDate()) << c.what;
    EXPECT_EQ(D(3000, 12, c.end), Frame().EndDate().GetDate()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleCalendarEdgeTest, ::testing::ValuesIn(kCalendarEdges));
