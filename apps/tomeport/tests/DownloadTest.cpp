// A book's download from the results, its progress, the unpacking and the book moved into the
// download folder, the conversion question and the DAISY book, and stopping or pausing each
// step, against the sample library's archives.
#include "TomeportTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "BookArchive.h"
#include "DaisyBookCheck.h"
#include "FolderPath.h"
#include "MadeZips.h"
#include "tivctrl.h"
#include "tivkeys.h"
#include "tivtest.h"

namespace {

using namespace tomeporttest;
using daisy::test::ExpectValidBooks;
using M = CMainFrame;
namespace fs = std::filesystem;

const std::u16string kRoot = u"\\flashdisk\\download\\tomeport";
const std::u16string kWork = kRoot + u"\\tomeportwork";

// Holds the sample library's downloads after their first 64 KiB until opened.
class Gate {
public:
    void Close()
    {
        std::lock_guard lock(m_mu);
        m_open = false;
    }
    void Open()
    {
        {
            std::lock_guard lock(m_mu);
            m_open = true;
        }
        m_cv.notify_all();
    }
    bool IsOpen()
    {
        std::lock_guard lock(m_mu);
        return m_open;
    }
    void Wait()
    {
        std::unique_lock lock(m_mu);
        m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }

private:
    std::mutex m_mu;
    std::condition_variable m_cv;
    bool m_open = true;
};

Gate g_gate;
// The next download's reply promises more bytes than it sends, then the connection closes.
std::atomic<bool> g_cutShort = false;

samplesites::HandlerAnswer HeldLibrary(const samplesites::Route& route, const tiv::test::LoopbackRequest& request)
{
    samplesites::HandlerAnswer answer = samplesites::LibraryPages(route, request);
    if (request.target.find("CN1DL1") == std::string::npos) return answer;
    if (!g_gate.IsOpen()) {
        answer.holdAfter = 65536;
        answer.hold = [] { g_gate.Wait(); };
    }
    if (g_cutShort.exchange(false)) {
        answer.withoutLength = true;
        answer.headers.push_back("Content-Length: " + std::to_string(answer.body.size() + 4096));
    }
    return answer;
}

bool Exists(const std::u16string& device)
{
    return PathExists(CString(device));
}

// The entries of a device folder, by name.
std::vector<std::string> Names(const std::u16string& device)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ResolveDevicePath(device), ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the lines hold these, in this order (others may come between).
bool InOrder(const Lines& lines, const Lines& wanted)
{
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

class Download : public TomeportTest {
protected:
    static void SetUpTestSuite()
    {
        TomeportTest::SetUpTestSuite();
        samplesites::RegisterHandler("tomeport-library", HeldLibrary);
    }
    static void TearDownTestSuite()
    {
        samplesites::RegisterHandler("tomeport-library", samplesites::LibraryPages);
        TomeportTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        TomeportTest::SetUp();
        for (const char16_t* folder : { u"\\flashdisk\\download", u"\\flashdisk\\daisy" })
            fs::remove_all(ResolveDevicePath(folder));
    }
    void TearDown() override
    {
        g_gate.Open();
        g_cutShort = false;
        samplesites::ClearRouteOverrides();
        tiv::SetDeviceListener(nullptr);
        TomeportTest::TearDown();
    }

    // Logged in once, then the general search for the title; the results list has focus.
    void Find(const std::u16string& title)
    {
        if (!app || !Running() || Frame().Screen == M::LoginScreen) {
            OpenEntry(General);
        } else {
            SpokenAfter("sp+1-5"); // back to the form
        }
        ASSERT_EQ(Frame().Screen, M::SearchFormScreen);
        Fill(title);
        SpokenAfter("ent");
        ASSERT_EQ(Frame().Screen, M::ResultsScreen);
        ASSERT_EQ(Frame().Results.size(), 1u) << Utf8(CString(title));
    }
    // Enter on the found book: the download, the unpacking and what follows.
    Lines Fetch(const std::u16string& title)
    {
        Find(title);
        h.ClearTranscript();
        return SpokenAfter("ent");
    }
    bool Asked() { return Frame().InputLayer == M::LayerPrompt && Frame().Prompt().IsOpen(); }
    std::string Question() { return Utf8(Frame().Prompt().GetPrompt()); }
    Lines Braille() const
    {
        Lines lines;
        for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Braille))
            lines.push_back(WideToMb(text, CP_UTF8));
        return lines;
    }
    int Cues() const { return static_cast<int>(h.Texts(tiv::DeviceEvent::Sound).size()); }

    // The conversion is offered for folder, the download folder's only entry (the work folder
    // gone), which holds these entries.
    void ExpectOnlyBookOffered(const std::u16string& folder, const Lines& inside)
    {
        ASSERT_TRUE(Asked());
        EXPECT_EQ(Question(), "デイジーに変換しますか？");
        EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\" + folder);
        EXPECT_EQ(Names(kRoot), Lines { Utf8(CString(folder)) });
        EXPECT_EQ(Names(kRoot + u"\\" + folder), inside);
    }

    // Yes to the conversion, then the folder dialog answered a line of keys at a time.
    Lines Convert(const Lines& dialogKeys)
    {
        Lines script = { "1-3-4-5-6" };
        script.insert(script.end(), dialogKeys.begin(), dialogKeys.end());
        h.ClearTranscript();
        EXPECT_EQ(h.RunScriptLines(script, [this] { WaitReady(); }), Lines {});
        EXPECT_FALSE(Frame().FileDialog().IsRunning());
        WaitReady();
        return Spoken();
    }
};

TEST_F(Download, ABookIsDownloadedUnpackedMovedAndConverted)
{
    const Lines spoken = Fetch(u"吾輩は猫である");
    EXPECT_TRUE(InOrder(spoken,
        { "ダウンロード", "ダウンロード開始", "100%", "ダウンロードしました", "解凍開始：ファイル数 2", "解凍しました" }))
        << ::testing::PrintToString(spoken);
    EXPECT_GE(Cues(), 1) << "copy.wav for the progress";
    // The unpacking's progress is shown in braille only.
    const Lines braille = Braille();
    EXPECT_TRUE(InOrder(braille, { "1 / 2", "2 / 2" })) << ::testing::PrintToString(braille);
    EXPECT_FALSE(Contains(spoken, "/ 2"));
    ASSERT_TRUE(Asked());
    EXPECT_EQ(Question(), "デイジーに変換しますか？");
    EXPECT_EQ(Frame().Prompt().GetChoice(), 0) << "starts on yes";
    EXPECT_EQ(Frame().Activity, M::ActivityConvert);
    EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\BOOK");
    EXPECT_EQ(Names(kRoot), Lines { "BOOK" }) << "the work folder is gone";
    EXPECT_TRUE(Exists(kRoot + u"\\BOOK\\BOOK.BES"));
    EXPECT_EQ(DeviceText(u"\\windows\\tomeport_download.txt"), "pBuff = NULL");

    // Yes: the folder dialog starts at DAISY_DIR, which is made; enter takes it.
    const Lines converted = Convert({ "ent" });
    EXPECT_TRUE(InOrder(converted, { "出力フォルダを指定してください", "変換開始", "  0%", "100%", "変換しました" }))
        << ::testing::PrintToString(converted);
    ExpectValidBooks({ u"\\flashdisk\\daisy\\BOOK" });
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    EXPECT_EQ(Frame().Focus, M::ItemResults);
    const CString chosen = Frame().DaisyFolder;
    EXPECT_EQ(chosen.Left(16).str(), u"\\flashdisk\\daisy");
    Close();
    EXPECT_NE(DeviceText(kSettingsPath).find("DAISY_DIR=" + Utf8(chosen) + "\n"), std::string::npos);
}

TEST_F(Download, TheSameBookAgainLandsBesideTheFirst)
{
    Fetch(u"吾輩は猫である");
    ASSERT_TRUE(Asked());
    // No: no conversion, back to the results.
    EXPECT_FALSE(Contains(SpokenAfter("1-3-4-5"), "出力フォルダ"));
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    EXPECT_EQ(Frame().Focus, M::ItemResults);

    h.ClearTranscript();
    SpokenAfter("ent");
    EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\BOOK(2)");
    // Yes, but no folder chosen: the conversion is stopped.
    const Lines cancelled = Convert({ "sp+1-5" });
    EXPECT_TRUE(InOrder(cancelled, { "出力フォルダを指定してください", "変換を中止しました" }));
    EXPECT_FALSE(Contains(cancelled, "変換開始"));
    EXPECT_TRUE(Names(u"\\flashdisk\\daisy").empty());
    EXPECT_EQ(Frame().DaisyFolder.str(), u"\\flashdisk\\daisy");

    SpokenAfter("ent");
    EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\BOOK(3)");
    EXPECT_EQ(Names(kRoot), (Lines { "BOOK", "BOOK(2)", "BOOK(3)" }));
}

// Archives of other shapes: where their entries land, and whether the conversion is offered.
TEST_F(Download, ArchivesOfOtherShapes)
{
    const struct {
        const char16_t* title;
        const char* archive;
        std::u16string book; // under the download folder; empty: no question
        Lines entries; // of the download folder afterwards
    } rows[] = {
        { u"坊っちゃん", "only BET volumes", u"BETBOOK", { "BETBOOK" } },
        { u"草枕", "no braille volume", u"", { "AUDIO" } },
        { u"銀河鉄道の夜", "a folder whose name ends in 0x5C", u"図表", { "図表" } },
        { u"羅生門", "top-level folders and files", u"ONE", { "INDEX.TXT", "ONE", "README.TXT", "TWO" } },
        { u"走れメロス", "hostile entries", u"SAFE", { "SAFE" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.archive);
        fs::remove_all(ResolveDevicePath(u"\\flashdisk\\download"));
        const Lines spoken = Fetch(row.title);
        EXPECT_TRUE(InOrder(spoken, { "ダウンロードしました", "解凍しました" })) << ::testing::PrintToString(spoken);
        EXPECT_EQ(Names(kRoot), row.entries);
        EXPECT_EQ(Asked(), !row.book.empty());
        EXPECT_EQ(Frame().BookFolder.str(), row.book.empty() ? u"" : kRoot + u"\\" + row.book);
        if (Asked()) SpokenAfter("1-3-4-5");
        EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    }
    // The hostile entries wrote nothing outside the work folder, nor over the archive.
    for (const char16_t* outside : { u"\\flashdisk\\download\\OUT", u"\\flashdisk\\download\\tomeport\\x",
             u"\\flashdisk\\download\\x", u"\\flashdisk\\download\\y", u"\\flashdisk\\download\\tomeport\\link" })
        EXPECT_FALSE(Exists(outside)) << Utf8(CString(outside));
}

TEST_F(Download, AFolderWhoseNameEndsIn5CHoldsAFileWhoseNameDoesToo)
{
    Fetch(u"銀河鉄道の夜");
    EXPECT_TRUE(FolderExists(CString(kRoot + u"\\図表")));
    EXPECT_TRUE(Exists(kRoot + u"\\図表\\目次表"));
    EXPECT_FALSE(FolderExists(CString(kRoot + u"\\図表\\目次表")));
    EXPECT_EQ(DeviceText(kRoot + u"\\図表\\目次表"), "contents\r\n");
}

TEST_F(Download, ATruncatedArchiveIsNotUnpacked)
{
    const Lines spoken = Fetch(u"舞姫");
    EXPECT_TRUE(InOrder(spoken, { "ダウンロードしました", "解凍失敗" })) << ::testing::PrintToString(spoken);
    EXPECT_FALSE(Contains(spoken, "解凍開始"));
    EXPECT_FALSE(Asked());
    EXPECT_TRUE(Frame().Ready);
    // The archive stays in the work folder until a later unpacking removes it.
    EXPECT_EQ(Names(kWork), Lines { "tomeportwork.exe" });
}

// Replies that are no archive, or not the whole of one: a clear message, nothing unpacked, and
// the books already downloaded untouched.
TEST_F(Download, BadRepliesUnpackNothingAndLoseNothing)
{
    Fetch(u"吾輩は猫である");
    SpokenAfter("1-3-4-5");
    const std::string page = "<html><body><p>ただいまメンテナンス中です。</p></body></html>";
    const struct {
        const char* reply;
        samplesites::RouteOverride change;
        bool cut;
        Lines said;
    } rows[] = {
        { "a page in place of the archive", { 200, "text/html", page }, false, { "ダウンロードしました", "解凍失敗" } },
        { "a server error", { 500, "text/html", page }, false, { "ダウンロードしました", "解凍失敗" } },
        { "an empty archive", { 200, "application/zip", "" }, false, { "ダウンロードしました", "解凍失敗" } },
        { "a reply cut short", {}, true, { "ダウンロードできませんでした" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        if (row.cut)
            g_cutShort = true;
        else
            samplesites::SetRouteOverride("/tomeport/library/cgi-bin/CN1DL1", row.change);
        h.ClearTranscript();
        const Lines spoken = SpokenAfter("ent");
        samplesites::ClearRouteOverrides();
        EXPECT_TRUE(InOrder(spoken, row.said)) << ::testing::PrintToString(spoken);
        EXPECT_FALSE(Contains(spoken, "解凍開始"));
        EXPECT_FALSE(Contains(spoken, "解凍しました"));
        if (row.cut) {
            EXPECT_FALSE(Contains(spoken, "ダウンロードしました"));
        }
        EXPECT_FALSE(Asked());
        EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
        EXPECT_TRUE(Frame().Ready);
        EXPECT_EQ(Names(kRoot), (Lines { "BOOK", "tomeportwork" }));
        EXPECT_TRUE(Exists(kRoot + u"\\BOOK\\BOOK.BES"));
        for (const std::string& name : Names(kWork))
            EXPECT_EQ(name.rfind("tomeportwork.exe", 0), 0u) << "only the archive: " << name;
    }
    // A good reply afterwards unpacks, moves the book beside the first and clears the work folder.
    h.ClearTranscript();
    EXPECT_TRUE(Contains(SpokenAfter("ent"), "解凍しました"));
    EXPECT_EQ(Names(kRoot), (Lines { "BOOK", "BOOK(2)" }));
}

// The library's answer to the next download only.
void NextArchive(const std::string& bytes)
{
    samplesites::RouteOverride change { 200, "application/zip", bytes };
    change.times = 1;
    samplesites::SetRouteOverride("/tomeport/library/cgi-bin/CN1DL1", change);
}

TEST_F(Download, AFailedUnpackingTakesBackWhatItWrote)
{
    // The second entry's bytes are damaged: the first is written whole, then the unpacking fails.
    std::string damaged = tomeport::test::MadeZip(
        { { "BROKEN/first.txt", "first" }, { "BROKEN/second.txt", std::string(4096, 'a') + "z" } });
    const std::size_t second = damaged.find("BROKEN/second.txt");
    ASSERT_NE(second, std::string::npos);
    damaged[second + 20] ^= 0x55;
    NextArchive(damaged);
    EXPECT_TRUE(InOrder(Fetch(u"吾輩は猫である"), { "ダウンロードしました", "解凍失敗" }));
    EXPECT_EQ(Names(kWork), Lines { "tomeportwork.exe" }) << "first.txt, written whole, went again";

    h.ClearTranscript();
    EXPECT_TRUE(Contains(SpokenAfter("ent"), "解凍しました"));
    EXPECT_EQ(Names(kRoot), Lines { "BOOK" });
}

TEST_F(Download, ABookThatWouldFillTheCardIsNotUnpacked)
{
    Fetch(u"吾輩は猫である");
    SpokenAfter("1-3-4-5");
    // 3 MiB of zeros where the card has 1 MiB to spare.
    tomeport::SetFreeSpaceProbe([](const CString&, tomeport::CardSpace& space) {
        space.freeBytes = tomeport::CBookArchive::kKeepFree + (1u << 20);
        space.unitBytes = 4096;
        return true;
    });
    NextArchive(tomeport::test::ZipBomb(3));
    h.ClearTranscript();
    const Lines spoken = SpokenAfter("ent");
    tomeport::SetFreeSpaceProbe(nullptr);
    EXPECT_TRUE(InOrder(spoken, { "ダウンロードしました", "解凍開始：ファイル数 5", "解凍失敗" }))
        << ::testing::PrintToString(spoken);
    EXPECT_FALSE(Contains(spoken, "解凍しました"));
    EXPECT_FALSE(Asked());
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    EXPECT_EQ(Names(kRoot), (Lines { "BOOK", "tomeportwork" }));
    EXPECT_EQ(Names(kWork), Lines { "tomeportwork.exe" });
    EXPECT_TRUE(Exists(kRoot + u"\\BOOK\\BOOK.BES"));

    h.ClearTranscript();
    EXPECT_TRUE(Contains(SpokenAfter("ent"), "解凍しました"));
    EXPECT_EQ(Names(kRoot), (Lines { "BOOK", "BOOK(2)" }));
}

TEST_F(Download, AVolumeThatFailsIsNotReportedAsConverted)
{
    Fetch(u"吾輩は猫である");
    ASSERT_TRUE(Asked());
    // The volume cut short after its header, as a damaged card would leave it.
    std::string volume;
    ASSERT_TRUE(ReadDeviceFile(kRoot + u"\\BOOK\\BOOK.BES", volume));
    ASSERT_TRUE(ReplaceDeviceFile(kRoot + u"\\BOOK\\BOOK.BES", volume.substr(0, 1032)));
    const Lines converted = Convert({ "ent" });
    EXPECT_TRUE(Contains(converted, "変換に失敗した巻があります")) << ::testing::PrintToString(converted);
    EXPECT_FALSE(Contains(converted, "変換しました"));
    EXPECT_EQ(Frame().DaisyFolder.str(), u"\\flashdisk\\daisy") << "kept: the conversion did not succeed";
}

TEST_F(Download, TwentyFiveVolumesMakeTwoBooks)
{
    Fetch(u"蜘蛛の糸");
    ASSERT_TRUE(Asked());
    EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\LONG");
    const Lines converted = Convert({ "ent" });
    EXPECT_EQ(converted[converted.size() - 2], "変換しました");
    EXPECT_EQ(Names(u"\\flashdisk\\daisy"), (Lines { "LONG_0001", "LONG_0002" }));
    ExpectValidBooks({ u"\\flashdisk\\daisy\\LONG_0001", u"\\flashdisk\\daisy\\LONG_0002" });
}

TEST_F(Download, ALargeDownloadTellsItsProgressWithAndWithoutALength)
{
    Fetch(u"高瀬舟");
    Lines percents;
    for (const std::string& line : Spoken())
        if (!line.empty() && line.back() == '%') percents.push_back(line);
    ASSERT_GE(percents.size(), 3u) << ::testing::PrintToString(Spoken());
    EXPECT_EQ(percents.back(), "100%");
    int last = 0;
    for (const std::string& p : percents) {
        const int n = std::atoi(p.c_str());
        EXPECT_EQ(n % 5, 0) << p;
        EXPECT_GT(n, last) << "each step once";
        last = n;
    }
    EXPECT_TRUE(Asked());
    SpokenAfter("1-3-4-5");

    // Without a length: the mebibytes in braille only.
    Fetch(u"枕草子");
    const Lines braille = Braille();
    EXPECT_TRUE(InOrder(braille, { "1mb", "2mb", "3mb", "4mb", "5mb" })) << ::testing::PrintToString(braille);
    for (const std::string& line : Spoken())
        EXPECT_TRUE(line.find("mb") == std::string::npos && line.find('%') == std::string::npos) << line;
    EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\BIG(2)");
}

TEST_F(Download, StoppingTheDownloadLeavesNoFile)
{
    Find(u"高瀬舟");
    g_gate.Close();
    h.ClearTranscript();
    h.Keys("ent");
    ASSERT_TRUE(h.WaitUntil([this] { return Contains(Spoken(), "ダウンロード開始"); }, 20000));
    EXPECT_EQ(Frame().Activity, M::ActivityDownload);
    // Keys other than the two back keys do nothing; those ask.
    h.Keys("ent sp+4-5");
    EXPECT_FALSE(Asked());
    h.Keys("sp+1-3-5-6");
    ASSERT_TRUE(Asked());
    EXPECT_EQ(Question(), "ダウンロードを中止しますか？");
    EXPECT_EQ(Frame().Prompt().GetChoice(), 1) << "starts on no";
    h.Keys("1-3-4-5-6");
    g_gate.Open();
    WaitReady();
    const Lines spoken = Spoken();
    EXPECT_TRUE(Contains(spoken, "ダウンロードを中止しました"));
    EXPECT_FALSE(Contains(spoken, "ダウンロードできませんでした"));
    EXPECT_FALSE(Contains(spoken, "ダウンロードしました"));
    EXPECT_TRUE(Names(kWork).empty()) << ::testing::PrintToString(Names(kWork));
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    EXPECT_EQ(Frame().Focus, M::ItemResults);
}

TEST_F(Download, AQuestionPausesTheProgressAndTheUnpacking)
{
    Find(u"高瀬舟");
    g_gate.Close();
    h.ClearTranscript();
    h.Keys("ent");
    ASSERT_TRUE(h.WaitUntil([this] { return Contains(Spoken(), "ダウンロード開始"); }, 20000));
    h.Keys("sp+1-5");
    ASSERT_TRUE(Asked());
    const int cuesBefore = Cues();
    // The whole archive arrives while the question is open: its progress says nothing.
    // The first unpacking step shown in braille asks whether to stop the unpacking.
    bool askedOnce = false;
    tiv::SetDeviceListener([&](const tiv::DeviceEvent& e) {
        if (e.kind == tiv::DeviceEvent::Braille && e.text == u"1 / 3" && !askedOnce) {
            askedOnce = true;
            h.Shell().SendBrailleKey(tiv::brlkey::Exit);
        }
    });
    g_gate.Open();
    ASSERT_TRUE(h.WaitUntil([this] { return !Frame().Transfer() && Asked(); }, 20000));
    tiv::SetDeviceListener(nullptr);
    Lines spoken = Spoken();
    const auto asked = std::find_if(
        spoken.begin(), spoken.end(), [](const std::string& s) { return s.rfind("ダウンロードを中止しますか？", 0) == 0; });
    ASSERT_NE(asked, spoken.end());
    const Lines fromDone(asked, spoken.end());
    EXPECT_FALSE(std::any_of(fromDone.begin(), fromDone.end(), [](const std::string& s) { return s.back() == '%'; }))
        << ::testing::PrintToString(spoken);
    EXPECT_EQ(Cues(), cuesBefore);
    EXPECT_TRUE(Contains(spoken, "ダウンロードしました"));
    EXPECT_EQ(Question(), "解凍を中止しますか？");
    ASSERT_TRUE(Frame().Unzipping);

    // Paused: time passes, no step runs.
    EXPECT_EQ(Frame().Activity, M::ActivityUnzip);
    h.Advance(1500);
    EXPECT_TRUE(Frame().Unzipping);
    EXPECT_FALSE(Exists(kWork + u"\\BIG\\BIG.BES"));
    // No: the steps go on; more than a second later the next entry is shown.
    h.ClearTranscript();
    SpokenAfter("1-3-4-5");
    EXPECT_TRUE(InOrder(Braille(), { "2 / 3", "3 / 3" })) << ::testing::PrintToString(Braille());
    EXPECT_TRUE(Contains(Spoken(), "解凍しました"));
    EXPECT_TRUE(Asked());
    EXPECT_EQ(Question(), "デイジーに変換しますか？");
}

TEST_F(Download, StoppingTheUnpackingTakesBackWhatItMade)
{
    Find(u"高瀬舟");
    tiv::SetDeviceListener([&](const tiv::DeviceEvent& e) {
        if (e.kind == tiv::DeviceEvent::Braille && e.text == u"1 / 3") h.Shell().SendBrailleKey(tiv::brlkey::Exit);
    });
    h.ClearTranscript();
    h.Keys("ent");
    ASSERT_TRUE(h.WaitUntil([this] { return Asked(); }, 20000));
    tiv::SetDeviceListener(nullptr);
    EXPECT_EQ(Question(), "解凍を中止しますか？");
    EXPECT_TRUE(Contains(SpokenAfter("1-3-4-5-6"), "解凍を中止しました"));
    EXPECT_FALSE(Asked());
    EXPECT_FALSE(Frame().Unzipping);
    EXPECT_TRUE(Frame().Ready);
    // The folder entry made goes again; nothing moved.
    EXPECT_EQ(Names(kWork), Lines { "tomeportwork.exe" });
    EXPECT_EQ(Names(kRoot), Lines { "tomeportwork" });
}

// Closing the program between two steps, the last entry begun: what the unpacking wrote goes,
// and so does the archive, which nothing will unpack any more.
TEST_F(Download, ClosingDuringTheUnpackingLeavesNothingBehind)
{
    NextArchive(tomeport::test::MadeZip(
        { { "BOOK/one.txt", "one" }, { "BOOK/DEEP/two.txt", "two" }, { "BOOK/BOOK.BES", "volume" } }));
    Find(u"吾輩は猫である");
    tiv::SetDeviceListener([&](const tiv::DeviceEvent& e) {
        if (e.kind == tiv::DeviceEvent::Braille && e.text == u"3 / 3") Frame().PostMessage(WM_CLOSE);
    });
    h.ClearTranscript();
    h.Keys("ent");
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 20000));
    tiv::SetDeviceListener(nullptr);
    EXPECT_TRUE(Contains(Spoken(), "解凍開始：ファイル数 3"));
    EXPECT_FALSE(Contains(Spoken(), "解凍しました"));
    EXPECT_EQ(Names(kRoot), Lines {});
}

// A card that what an earlier run left in the work folder filled: it is cleared before the
// next archive's first byte is written.
TEST_F(Download, WhatAnEarlierRunLeftGoesBeforeTheNextDownloadBegins)
{
    CreateDirectoryPath(CString(kWork + u"\\BROKEN\\DEEP\\"));
    ASSERT_TRUE(ReplaceDeviceFile(kWork + u"\\tomeportwork.exe", "an archive that did not open"));
    for (const char16_t* name : { u"\\BROKEN\\1.txt", u"\\BROKEN\\DEEP\\2.txt", u"\\loose.txt" })
        ASSERT_TRUE(ReplaceDeviceFile(kWork + name, "x"));
    Find(u"高瀬舟");
    g_gate.Close();
    h.ClearTranscript();
    h.Keys("ent");
    // The archive's bytes arrive in a work file beside it, held there by the gate.
    const auto receiving = [] {
        const Lines names = Names(kWork);
        return std::any_of(names.begin(), names.end(),
            [](const std::string& n) { return n.rfind("tomeportwork.exe~", 0) == 0; });
    };
    ASSERT_TRUE(h.WaitUntil(receiving, 20000));
    EXPECT_EQ(Names(kWork).size(), 1u) << ::testing::PrintToString(Names(kWork));
    g_gate.Open();
    WaitReady();
    EXPECT_TRUE(Contains(Spoken(), "解凍しました")) << ::testing::PrintToString(Spoken());
    EXPECT_EQ(Names(kRoot), Lines { "BIG" });
}

// A volume at the top of the archive: a folder of its own, named after it, takes it and the
// files beside it, and it is offered for conversion.
TEST_F(Download, ABookAtTheTopOfTheArchiveGetsAFolderOfItsOwn)
{
    const std::string loose
        = tomeport::test::MadeZip({ { "title.bes", "volume" }, { "readme.txt", "read me" } });
    NextArchive(loose);
    EXPECT_TRUE(InOrder(Fetch(u"吾輩は猫である"), { "解凍開始：ファイル数 2", "解凍しました" }));
    ExpectOnlyBookOffered(u"title", { "readme.txt", "title.bes" });
    SpokenAfter("1-3-4-5");

    NextArchive(loose);
    h.ClearTranscript();
    SpokenAfter("ent");
    ASSERT_TRUE(Asked());
    EXPECT_EQ(Frame().BookFolder.str(), kRoot + u"\\title(2)");
    EXPECT_EQ(Names(kRoot), (Lines { "title", "title(2)" }));
}

// The card folds case: "book" and "BOOK" are one folder there, and the book is found in it.
TEST_F(Download, AFolderSpelledInTwoCasesIsOneBookFolder)
{
    NextArchive(tomeport::test::MadeZip({ { "book/readme.txt", "read me" }, { "BOOK/BOOK.BES", "volume" } }));
    EXPECT_TRUE(InOrder(Fetch(u"吾輩は猫である"), { "解凍開始：ファイル数 2", "解凍しました" }));
    ExpectOnlyBookOffered(u"book", { "BOOK.BES", "readme.txt" });
}

} // namespace
