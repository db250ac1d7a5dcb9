// The local search worker on small indexes and spot columns built here, driven through the
// message loop: its answers, the address split, the rule of one job at a time in the window,
// the lock that keeps the address screens' calls of geodex2 apart from the worker's, and the
// sample town.
#include "LocalSearchJob.h"
#include "CompassTestSupport.h"
#include "Geodex2Lock.h"
#include "SearchMapsSupport.h"

#include "GeodexBuilder.h"
#include "SpotBuilder.h"

#include "codepage.h"
#include "winfile.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace compass::test {

namespace {

// The test town, Tokyo datum: the centre and milliseconds of arc of it.
constexpr double kLat = 35.0;
constexpr double kLon = 135.0;
// A degree has 3600000 milliseconds of arc: 35 × 3600000 = 126000000 and 135 × 3600000 =
// 486000000. These two must follow kLat and kLon, since the spots are built in milliseconds and
// the addresses and requests in degrees.
constexpr int32_t kLatMs = 126000000;
constexpr int32_t kLonMs = 486000000;
constexpr int kTownSpots = 150;

// A missing address level is a null pointer and becomes a visible text here, so a comparison fails
// with a readable message and an absent level differs from an empty one.
CString FromSjis(const char* text)
{
    return text ? CString(MbToWide(text, CP_SJIS)) : CString(u"(null)");
}

// 150 offices within 50 m of the centre, a hospital 300 m north, a shop by the centre, and a
// place of every category 10 km away (the library wants the columns of every category asked).
std::vector<spotbuild::SpotRecord> TownSpots()
{
    std::vector<spotbuild::SpotRecord> spots;
    // Codes without a slot are skipped, and 99 is added by itself as it lies outside the loop. The
    // offset of 1200000 ms is a third of a degree, far outside the circles searched, and the name
    // 遠方 holds none of the keywords used.
    for (int code = 1; code <= 63; ++code)
        if (spotbuild::SlotOfCode(code) >= 0) spots.push_back(Spot(code, kLatMs + 1200000, kLonMs, u"遠方"));
    spots.push_back(Spot(99, kLatMs + 1200000, kLonMs, u"遠方"));
    // A grid of 15 by 10 in steps of 100 ms, about 3 m. The farthest office is 1400 ms north and
    // 900 ms east, a little under 50 m from the centre, so a circle of 100 m holds the whole grid.
    for (int i = 0; i < kTownSpots; ++i)
        spots.push_back(Spot(1, kLatMs + (i % 15) * 100, kLonMs + (i / 15) * 100, u"役所"));
    // 9000 ms is 0.0025 degrees, nearly 300 m: outside the 100 m circle, so the hospital is found
    // by keyword over the country and not by the circle.
    spots.push_back(Spot(31, kLatMs + 9000, kLonMs, u"北病院"));
    spots.push_back(Spot(34, kLatMs + 30, kLonMs + 30, u"角の店"));
    return spots;
}

// The test town's addresses; the second town has other names at the same places.
std::vector<geodexbuild::AddressRow> TownAddresses(const char16_t* prefecture)
{
    // The second row lies 0.0009 degrees, about 100 m, north of the first and differs from it in
    // the fifth level. The third is over a kilometre away and has commas inside its last level,
    // for the test of the split.
    return {
        Address({ prefecture, u"試験市", u"本町", u"１丁目", u"１", u"１" }, kLat, kLon),
        Address({ prefecture, u"試験市", u"本町", u"１丁目", u"２", u"１" }, kLat + 0.0009, kLon),
        Address({ prefecture, u"試験市", u"本町", u"２丁目", u"１", u"２,３,４" }, kLat + 0.01, kLon + 0.01),
    };
}

const CString kTown = u"\\flashdisk\\searchtest";
const CString kOtherTown = u"\\flashdisk\\othertown";

// Takes the worker's message.
class AnswerSink : public CWnd {
public:
    int answers = 0;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == CMainFrame::s_getEstabsEndThreadMessage) ++answers;
        return CWnd::WindowProc(message, w, l);
    }
};

// Window messages are delivered on the thread that made the window, so the test has to pump while
// it waits. Running into the 20 seconds is not reported here; the caller has to check what it
// waited for. done() is asked once before the first message, then after each batch.
void PumpFor(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < limit) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The defaults ask for both halves, within 100 m of the town's centre and in every category, so a
// test names just what differs.
struct JobRequest {
    UINT flags = kSearchAddress | kSearchSpots;
    double lat = kLat;
    double lon = kLon;
    int32_t range = kSearchCircle | 100;
    int32_t categoryBits = -1;
    CString keyword;
    int32_t limit = 0;
    CString folder = kTown;
};

class LocalSearchJobTest : public testing::Test {
protected:
    // The maps are built once for the suite, as the tests only read them. The second town has
    // addresses but no spots.
    static void SetUpTestSuite()
    {
        BuildMaps(kTown, TownAddresses(u"試験県"), TownSpots());
        BuildMaps(kOtherTown, TownAddresses(u"別県"), {});
    }

    void SetUp() override
    {
        // No main window runs in these tests, so the message number that it would use has to be
        // registered here, before a job or the sink compares against it.
        CMainFrame::s_getEstabsEndThreadMessage = RegisterWindowMessageW(CMainFrame::kGetEstabsEndThread);
        ASSERT_TRUE(sink.CreateEx(0, u"Sink", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
    }

    // Runs a job to its message and the end of its thread.
    std::unique_ptr<CLocalSearchJob> Run(
        const JobRequest& r, const std::function<void()>& meanwhile = nullptr)
    {
        // Counted from the present number and not from zero, so a test can run several jobs
        // through one sink.
        const int before = sink.answers;
        auto job = std::make_unique<CLocalSearchJob>(sink.m_hWnd, CMainFrame::s_getEstabsEndThreadMessage,
            r.flags, r.lat, r.lon, r.range, r.categoryBits, r.keyword, r.folder, r.limit);
        EXPECT_TRUE(job->IsStarted());
        // The extra action runs on this thread each time the condition is asked, at least once,
        // while the worker may be busy.
        PumpFor([&] {
            if (meanwhile) meanwhile();
            return sink.answers > before;
        });
        EXPECT_EQ(sink.answers, before + 1) << "one message a job";
        // The message is sent by a thread that is still running. Its end is awaited before the
        // caller reads results or drops the job.
        job->WaitForEnd();
        return job;
    }

    static std::vector<CString> Parts(const CLocalSearchJob& job)
    {
        std::vector<CString> parts;
        for (int level = 0; level < 6; ++level)
            parts.push_back(FromSjis(job.GetAddressPart(level)));
        return parts;
    }

    AnswerSink sink;
};

// The status and the count are separate answers. A search for the landmarks' bit alone is status 0
// with nothing found, while a search without any category, or one without both circle and keyword,
// has a status of its own.
TEST_F(LocalSearchJobTest, SpotAnswersByConditionAndLimit)
{
    struct Case {
        const char* what;
        JobRequest request;
        int32_t status;
        int32_t count;
    };
    auto request = [](int32_t range, int32_t bits, const char16_t* keyword, int32_t limit) {
        JobRequest r;
        r.flags = kSearchSpots;
        r.range = range;
        r.categoryBits = bits;
        r.keyword = keyword;
        r.limit = limit;
        return r;
    };
    // With limit 100 the count of 101 tells that more matched than the limit allows. In the last
    // case -1 & ~1 clears bit 0, the group of the offices, so that the shop is left in the circle;
    // the hospital is too far away.
    const Case cases[] = {
        { "no circle and no keyword: no search", request(0, -1, u"", 0), kSpotNeedsKeyword, 0 },
        { "no category at all", request(kSearchCircle | 100, 0, u"", 0), kSpotNoCategory, 0 },
        { "only the landmarks' bit: nothing to search", request(kSearchCircle | 100, 0x100, u"", 0), 0, 0 },
        { "limit 100 over 150 asks for 101", request(kSearchCircle | 100, 1, u"", 100), 0, 101 },
        { "a limit above the spots", request(kSearchCircle | 100, 1, u"", 1000), 0, kTownSpots },
        { "a keyword over the whole country", request(0, -1, u"病院", 0), 0, 1 },
        { "a keyword in the circle", request(kSearchCircle | 100, -1, u"店", 0), 0, 1 },
        { "the groups without the offices", request(kSearchCircle | 100, -1 & ~1, u"", 0), 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto job = Run(c.request);
        EXPECT_EQ(job->GetSpotStatus(), c.status);
        EXPECT_EQ(job->GetSpotCount(), c.count);
        // 0 is also the value when no address was asked for, so by itself it does not prove that
        // one was found.
        EXPECT_EQ(job->GetAddressResult(), 0u) << "no address search asked";
    }

    // The position comes back in the datum of the maps: 126009000 / 3600000 = 35.0025. An index
    // equal to the count is refused instead of being read.
    const auto job = Run(request(0, -1, u"病院", 0));
    CString name;
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(job->GetSpotResult(0, &name, &lat, &lon));
    EXPECT_EQ(name, CString(u"北病院"));
    EXPECT_DOUBLE_EQ(lat, (kLatMs + 9000) / 3600000.0);
    EXPECT_DOUBLE_EQ(lon, kLon);
    EXPECT_FALSE(job->GetSpotResult(1, &name, &lat, &lon));
}

// One job can answer for spots and address together, and each half has its own result, so one may
// fail or be left out without touching the other.
TEST_F(LocalSearchJobTest, BothHalvesInOneJobAndTheAddressLevels)
{
    JobRequest both;
    // Above the 151 spots in the circle, so the limit does not cut the count.
    both.limit = 500;
    const auto job = Run(both);
    EXPECT_EQ(job->GetSpotStatus(), 0);
    EXPECT_EQ(job->GetSpotCount(), kTownSpots + 1) << "the offices and the shop";
    ASSERT_EQ(job->GetAddressResult(), 0u);
    EXPECT_EQ(Parts(*job), (std::vector<CString> { u"試験県", u"試験市", u"本町", u"１丁目", u"１", u"１" }));
    double lat = 0;
    double lon = 0;
    job->GetAddressPosition(&lat, &lon);
    EXPECT_NEAR(lat, kLat, 1e-6);
    EXPECT_NEAR(lon, kLon, 1e-6);

    // 0.01 degrees each way is the position of the third row, whose last level is written with
    // commas.
    JobRequest further;
    further.flags = kSearchAddress;
    further.lat = kLat + 0.01;
    further.lon = kLon + 0.01;
    const auto commas = Run(further);
    ASSERT_EQ(commas->GetAddressResult(), 0u);
    EXPECT_EQ(Parts(*commas)[5], CString(u"２,３,４")) << "the sixth level keeps the further commas";
    EXPECT_EQ(commas->GetSpotStatus(), 0) << "no spot search asked";

    // Three outcomes of the address half are told apart: 0 for found, 1 for no address at that
    // place, and a code whose last three digits are 100 or more when the index cannot be used. In
    // that last case the parts are null.
    JobRequest nowhere = further;
    nowhere.lat = 40.0;
    EXPECT_EQ(Run(nowhere)->GetAddressResult(), 1u);
    nowhere.folder = u"\\flashdisk\\nothing";
    const auto missing = Run(nowhere);
    EXPECT_GE(missing->GetAddressResult() % 1000, 100u) << "an index error";
    EXPECT_EQ(missing->GetAddressPart(0), nullptr);
}

// Five splits make at most six levels, and whatever follows the fifth comma stays whole in the
// sixth. An empty piece between commas or after the last is an empty string; a level that the text
// does not reach is null. The empty text still has one level.
TEST_F(LocalSearchJobTest, TheAddressTextSplitsAtItsFirstFiveCommas)
{
    struct Case {
        const char* text;
        std::vector<const char*> parts;
    } const cases[] = {
        { "", { "" } },
        { "東京都", { "東京都" } },
        { "a,b", { "a", "b" } },
        { "a,,c,d,e,f", { "a", "", "c", "d", "e", "f" } },
        { "a,b,c,d,e,f,g,h", { "a", "b", "c", "d", "e", "f,g,h" } },
        { "a,b,c,d,e,", { "a", "b", "c", "d", "e", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled by hand and split without a thread or a map, so the rule is tested by itself.
        CLocalSearchResult result(nullptr);
        const std::string sjis = Sjis(MbToWide(c.text, CP_UTF8).c_str());
        // The text is Shift_JIS with its closing zero. The second byte of a character there is
        // 0x40 or higher and so can't be mistaken for a comma.
        std::memcpy(result.address.address, sjis.c_str(), sjis.size() + 1);
        result.SplitAddress();
        for (int level = 0; level < 6; ++level) {
            if (level < static_cast<int>(c.parts.size()))
                EXPECT_EQ(FromSjis(result.GetAddressPart(level)), CString(MbToWide(c.parts[level], CP_UTF8)));
            else
                EXPECT_EQ(result.GetAddressPart(level), nullptr) << level;
        }
    }
}

// geodexSetIndexDir takes a folder of any length; PoiFinder would cut it, so it is not given
// the folder at all.
TEST_F(LocalSearchJobTest, ALongMapsFolderReachesTheAddressesButNotTheSpots)
{
    // Two names of 130 characters each stay below the usual limit of 255 for one name, while the
    // path comes to 11 + 130 + 1 + 130 = 272 characters, more than the 259 that fit a classic
    // Windows path.
    const CString folder = CString(u"\\flashdisk\\") + CString(u'm', 130) + u"\\" + CString(u'n', 130);
    ASSERT_GT(folder.GetLength() + 9, 259);
    std::filesystem::create_directories(DevicePathToHost(std::u16string(folder.GetString())));
    BuildMaps(folder, TownAddresses(u"試験県"), TownSpots());
    JobRequest r;
    r.folder = folder;
    const auto job = Run(r);
    EXPECT_EQ(job->GetAddressResult(), 0u);
    // The spot half ends with -1 and no spots, but the job is still finished and its address half
    // is good. The status has to be looked at before a count of 0 is taken as nothing found.
    EXPECT_EQ(job->GetSpotStatus(), -1);
    EXPECT_EQ(job->GetSpotCount(), 0);
}

// The address screens' calls on this thread, another index folder each time, while jobs run:
// every answer comes from the folder it asked.
TEST_F(LocalSearchJobTest, TheAddressScreensCallsAndTheWorkerKeepApart)
{
    // The index folder is one setting for the whole process, so the lock has to cover the setting
    // and the reads that depend on it. It is released when the lambda returns, which lets the
    // worker have its turn. Without it this call could read the worker's 試験県, or the worker 別県.
    const auto screensCall = [] {
        CSingleLock lock(&Geodex2Lock(), TRUE);
        geodexSetIndexDir(CString(kOtherTown) + u"\\addressdata");
        GeodexResult2* names = GeodexResult2Create();
        // With no level given, the names of the top level are listed; the other town has a single
        // prefecture.
        ASSERT_EQ(geodexGetNextLevelAddr(nullptr, nullptr, nullptr, nullptr, nullptr, names), 0u);
        ASSERT_EQ(GeodexResult2GetTotalNum(names), 1u);
        EXPECT_EQ(FromSjis(GeodexResult2GetAddress(names, 0)), CString(u"別県"));
        GeodexResult2Delete(names);
    };
    for (int i = 0; i < 40; ++i) {
        JobRequest r;
        r.flags = kSearchAddress;
        // Alternates between the first two rows, so an answer left over from the job before would
        // show in the fifth part: １ for even rounds, ２ for odd ones.
        r.lat = kLat + (i % 2) * 0.0009;
        const auto job = Run(r, screensCall);
        ASSERT_EQ(job->GetAddressResult(), 0u);
        EXPECT_EQ(Parts(*job)[0], CString(u"試験県"));
        EXPECT_EQ(Parts(*job)[4], CString(i % 2 ? u"２" : u"１"));
    }
}

TEST_F(LocalSearchJobTest, TheSampleTownAtTheStationSquare)
{
    double lat = 0;
    double lon = 0;
    // The job works in the Tokyo datum and the default position is WGS. The two differ by some
    // hundred metres in Japan, more than the circle of 200 m, so leaving out the conversion would
    // search around the wrong place.
    NVE_Convert_WGS2Tokyo(kDefaultPosition.latitude, kDefaultPosition.longitude, &lat, &lon);
    JobRequest r;
    r.lat = lat;
    r.lon = lon;
    r.range = kSearchCircle | 200;
    r.folder = u"\\flashdisk\\maps";
    const auto job = Run(r);
    EXPECT_EQ(job->GetSpotStatus(), 0);
    EXPECT_GT(job->GetSpotCount(), 0);
    ASSERT_EQ(job->GetAddressResult(), 0u);
    const std::vector<CString> parts = Parts(*job);
    EXPECT_EQ(parts[0], CString(u"東京都"));
    EXPECT_EQ(parts[1], CString(u"みどり野市"));
    EXPECT_EQ(parts[2], CString(u"中央"));
}

// The window's rule of one job at a time.
class FacilitySearchTest : public CompassTest {
protected:
    static void SetUpTestSuite() { BuildMaps(kTown, TownAddresses(u"試験県"), TownSpots()); }

    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        double lat = 0;
        // The reverse of the conversion in the test above: a search condition holds a WGS
        // position, while the test town is built in the Tokyo datum.
        NVE_Convert_Tokyo2WGS(kLat, kLon, &lat, &centreLon);
        centreLat = lat;
    }

    SearchCondition Condition(int32_t requestCode, const char16_t* keyword) const
    {
        SearchCondition c;
        c.latitude = centreLat;
        c.longitude = centreLon;
        c.range = kSearchCircle | 100;
        c.categoryBits = -1;
        c.requestCode = requestCode;
        c.keyword = keyword;
        return c;
    }

    void WaitForTheJobs()
    {
        // Waits until no job is left, not for one particular job. A request waiting behind the
        // first must be started without a gap, or this would return too early. The pump afterwards
        // delivers what is still queued.
        EXPECT_TRUE(h.WaitUntil([this] { return Frame().RunningSearchJob == nullptr; }, 20000));
        h.Pump();
    }

    double centreLat = 0;
    double centreLon = 0;
};

// The first argument is the kind, 0 for automatic and 1 for the user, the second the halves asked
// for. While the automatic job runs, the user's request is just noted in PendingSearchFlags, and
// RunningUserSearch keeps its old content until the job really starts.
TEST_F(FacilitySearchTest, AUserRequestDuringAnAutomaticJobRunsAfterIt)
{
    Frame().StartFacilitySearch(0, 3, Condition(0, u""), kTown);
    CLocalSearchJob* automatic = Frame().RunningSearchJob;
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(Frame().RunningSearchKind, 0);
    Frame().StartFacilitySearch(1, 1, Condition(52, u"user"), kTown);
    EXPECT_EQ(Frame().RunningSearchJob, automatic) << "no second job";
    EXPECT_EQ(Frame().PendingSearchFlags, 1);
    EXPECT_TRUE(Frame().RunningUserSearch.keyword.IsEmpty());
    // Switched on after the request was made and before its job starts, so the 1 in isVirtual
    // below can only have been read at the start.
    Frame().VirtualMode = 1;

    WaitForTheJobs();
    Frame().VirtualMode = 0;
    EXPECT_EQ(Frame().RunningSearchKind, 1) << "the user's job ran last";
    EXPECT_EQ(Frame().RunningUserSearch.keyword, CString(u"user"));
    EXPECT_EQ(Frame().RunningUserSearch.requestCode, 52);
    EXPECT_EQ(Frame().RunningUserSearch.isVirtual, 1) << "from the mode at its start";
    EXPECT_EQ(Frame().PendingSearchFlags, 0);
    EXPECT_EQ(Frame().AutoSearchFlags, 0);
}

// Here the running job is the user's, and the rule is stricter than behind an automatic one: later
// requests of both kinds leave their traces in PendingSearch and AutoSearchFlags, but the answer
// clears the pending flags and neither is run.
TEST_F(FacilitySearchTest, RequestsDuringAUserJobAreNotStarted)
{
    Frame().StartFacilitySearch(1, 2, Condition(0, u"first"), kTown);
    CLocalSearchJob* first = Frame().RunningSearchJob;
    ASSERT_NE(first, nullptr);
    Frame().StartFacilitySearch(1, 1, Condition(36, u"second"), kTown);
    Frame().StartFacilitySearch(0, 3, Condition(0, u"automatic"), kTown);
    EXPECT_EQ(Frame().RunningSearchJob, first);
    EXPECT_EQ(Frame().PendingSearch.requestCode, 36) << "recorded";
    EXPECT_EQ(Frame().AutoSearchFlags, 3);

    WaitForTheJobs();
    EXPECT_EQ(Frame().RunningSearchJob, nullptr);
    EXPECT_EQ(Frame().RunningUserSearch.keyword, CString(u"first"));
    EXPECT_TRUE(Frame().RunningAutoSearch.keyword.IsEmpty()) << "the automatic request did not run";
    EXPECT_EQ(Frame().PendingSearchFlags, 0) << "cleared with the answer before it";
}

TEST_F(FacilitySearchTest, TheCloseWaitsForARunningJob)
{
    Frame().StartFacilitySearch(1, 3, Condition(0, u""), kTown);
    ASSERT_NE(Frame().RunningSearchJob, nullptr);
    h.Close(); // the job is waited for and deleted (the leak check at exit says so)
}

TEST_F(FacilitySearchTest, TheCloseGivesUpOnAJobThatDoesNotEnd)
{
    // The worker needs this lock for its address half, so holding it here keeps the job from
    // ending for as long as the test wants.
    CSingleLock screens(&Geodex2Lock(), TRUE); // the address search cannot start
    Frame().StartFacilitySearch(1, 1, Condition(0, u""), kTown);
    // The pointer is kept because the window gives the job up without deleting it; from the close
    // on, the test owns it.
    CLocalSearchJob* job = Frame().RunningSearchJob;
    ASSERT_NE(job, nullptr);
    const auto started = std::chrono::steady_clock::now();
    h.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Must come before WaitForEnd(): waiting with the lock still held would never end. The job
    // then completes its search though its window is gone, and can be deleted after its thread has
    // ended.
    screens.Unlock();
    job->WaitForEnd();
    EXPECT_EQ(job->GetAddressResult(), 0u);
    delete job;
}

// A 丁目 of the sample town is a place of its own: typed without its block, or chosen level by
// level with the block "なし", it is found with a position inside it and can be the destination.
TEST_F(FacilitySearchTest, TheSampleTownsChomeHaveAPosition)
{
    CMainFrame& frame = Frame();
    frame.ActiveMapsFolder = u"\\flashdisk\\maps";
    frame.AddressDisplayLevel = 0;
    // 中央１丁目 spans its blocks １ to ４ around this corner of it.
    const GeoPosition corner { 35.68860393, 139.68957008 };
    // A latitude of 0 stands for a point without a position and is refused first; any other point
    // has to lie within 250 m of the corner.
    const auto inside = [&](const PlacePoint& point) {
        return point.latitude != 0
            && NVE_GetGeoDistance(corner.latitude, corner.longitude, point.latitude, point.longitude) < 250;
    };

    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    Press(30);
    ASSERT_EQ(frame.ScreenId, ScreenFullAddress);
    // The text is put into the frame and shown by the refresh, which saves typing it key by key.
    // The confirmation then starts the lookup as from the screen.
    frame.FullAddressText = u"東京都みどり野市中央１丁目";
    frame.RefreshScreen();
    h.ClearTranscript();
    Press(KeyConfirm);
    for (const std::string& said : Spoken())
        EXPECT_EQ(said.find("緯度経度が取得できませんでした"), std::string::npos);
    EXPECT_EQ(frame.CurrentPoint.detail, CString(u"東京都みどり野市中央１丁目"));
    EXPECT_TRUE(inside(frame.CurrentPoint));
    EXPECT_EQ(frame.ViewKind, ViewAddressResult);
    // Takes the address that was found over as the destination; name and position both have to
    // arrive there.
    Press(104);
    EXPECT_EQ(frame.RouteDestination.detail, CString(u"東京都みどり野市中央１丁目"));
    EXPECT_TRUE(inside(frame.RouteDestination));

    // Level by level: the block list offers "なし" for the whole 丁目.
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    Press(54);
    ASSERT_EQ(frame.ScreenId, ScreenLevelAddress);
    const char16_t* const chosen[] = { u"東京都", u"みどり野市", u"中央", u"１丁目" };
    // The levels go from the top down, and each choice is stored before the next list is asked
    // for, because a list holds the names below the choices made so far. The name is looked up by
    // its text, so the test does not depend on the order of the entries.
    for (int level = 0; level < 4; ++level) {
        frame.ShowAddressLevelList(level);
        const CStringArray& names = frame.AddressLevelNames[level];
        int at = -1;
        for (int i = 0; i < names.GetSize(); ++i)
            if (names[i] == chosen[level]) at = i;
        ASSERT_GE(at, 0) << level;
        frame.AddressLevelSelection[level] = at;
    }
    // For block and number nothing is chosen: the row selected at first must already be なし.
    for (int level = 4; level < 6; ++level) {
        frame.ShowAddressLevelList(level);
        CString row;
        frame.List->GetText(frame.List->GetCurSel(), row);
        EXPECT_EQ(row, CString(u"なし")) << level;
    }
    // The views of the level lists are numbered in a row, so + 5 is the sixth and last. Moving on
    // from it has to look the address up and show the result, with the same text as the typed one.
    frame.ViewKind = ViewAddressLevelList + 5;
    frame.RefreshScreen();
    Press(KeyNextControl);
    EXPECT_EQ(frame.ViewKind, ViewAddressResult);
    EXPECT_EQ(frame.CurrentPoint.detail, CString(u"東京都みどり野市中央１丁目"));
    EXPECT_TRUE(inside(frame.CurrentPoint));
}

} // namespace

} // namespace compass::test
