// The console key script of FeedView, played through the test shell against the sample feed
// site, with the device's seeded feed list and favorites pointed at the site's port: its
// transcript, in the console's own lines, is the one kept beside it.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FeedViewTestSupport.h"
#include "tivtest.h"

namespace {

using namespace feedviewtest;

// The seeded files name the sample sites at their usual port.
constexpr const char* kSeededHost = "127.0.0.1:47080";

// A seeded file copied to the device with the sites' host in place of the usual one.
void CopySeeded(const std::filesystem::path& from, const std::u16string& to, const std::string& host)
{
    std::string bytes = tiv::test::ReadHostFile(from.string());
    ASSERT_FALSE(bytes.empty()) << from;
    for (std::size_t at = bytes.find(kSeededHost); at != std::string::npos; at = bytes.find(kSeededHost, at))
        bytes.replace(at, std::strlen(kSeededHost), host);
    ASSERT_TRUE(ReplaceDeviceFile(to, bytes));
}

// The seeded feed list and favorites, as a fresh device has them.
void RestoreSeed(const std::string& host)
{
    namespace fs = std::filesystem;
    const char* seed = std::getenv("TIV_DEVICE_SEED");
    ASSERT_NE(seed, nullptr);
    const fs::path favorites = ResolveDevicePath(u"\\flashdisk\\favorites");
    fs::remove_all(favorites);
    fs::copy(fs::path(seed) / "flashdisk" / "favorites", favorites, fs::copy_options::recursive);
    for (const char* name : { "news.url", "based.url", "moved.url", "nofeeds.url" })
        CopySeeded(fs::path(seed) / "flashdisk" / "favorites" / "b" / name,
            u"\\flashdisk\\favorites\\b\\" + MbToWide(name, CP_UTF8), host);
    CopySeeded(fs::path(seed) / "flashdisk" / "program" / "RSSList.dat", ListPath().str(), host);
}

TEST(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = FEEDVIEW_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/feedview_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/feedview_session.transcript");
    ASSERT_FALSE(script.empty());
    const std::string certificates = ResolveDevicePath(u"\\windows\\samplesites");
    CreateDirectoryW(u"\\windows\\samplesites", nullptr);
    samplesites::SampleSites sites(SAMPLESITES_DIR, certificates);
    ASSERT_TRUE(sites.Ok());
    RestoreSeed("127.0.0.1:" + std::to_string(sites.Http().Port()));
    CMainApp app;
    tiv::ShellHarness h;
    h.ClearTranscript();
    ASSERT_TRUE(h.Start(app, u"FeedView"));
    auto idle = [&] {
        ASSERT_TRUE(h.WaitUntil([&] { return !app.Frame() || !app.Frame()->DownloadRunning(); }, 20000));
        h.Pump();
    };
    EXPECT_EQ(h.RunScriptLines(script, idle), Lines {});
    EXPECT_TRUE(h.WaitUntil([&] { return h.Shell().RegisteredFrame() == nullptr; }, 5000));
    EXPECT_EQ(h.ConsoleLines(), expected);
}

} // namespace
