// The console key script of FeedView, played through the test shell against the sample feed
// site on its usual port, with the device's seeded feed list and favorites: its transcript,
// in the console's own lines, is the one kept beside it.
#include <cstdlib>
#include <filesystem>

#include "FeedViewTestSupport.h"
#include "tivtest.h"

namespace {

using namespace feedviewtest;

constexpr int kSampleSitesPort = 47080;

// The seeded feed list and favorites, as a fresh device has them.
void RestoreSeed()
{
    namespace fs = std::filesystem;
    const char* seed = std::getenv("TIV_DEVICE_SEED");
    ASSERT_NE(seed, nullptr);
    const fs::path favorites = ResolveDevicePath(u"\\flashdisk\\favorites");
    fs::remove_all(favorites);
    fs::copy(fs::path(seed) / "flashdisk" / "favorites", favorites, fs::copy_options::recursive);
    const std::string list
        = tiv::test::ReadHostFile((fs::path(seed) / "flashdisk" / "program" / "RSSList.dat").string());
    ASSERT_FALSE(list.empty());
    ASSERT_TRUE(ReplaceDeviceFile(ListPath().str(), list));
}

TEST(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = FEEDVIEW_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/feedview_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/feedview_session.transcript");
    ASSERT_FALSE(script.empty());
    const std::string certificates = ResolveDevicePath(u"\\windows\\samplesites");
    CreateDirectoryW(u"\\windows\\samplesites", nullptr);
    samplesites::SampleSites sites(SAMPLESITES_DIR, certificates, kSampleSitesPort);
    ASSERT_TRUE(sites.Ok()) << "port " << kSampleSitesPort << " in use";
    RestoreSeed();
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
    EXPECT_EQ(ConsoleLines(), expected);
}

} // namespace
