// The web searches of the window against the sample services served in the test's process:
// the settings, each kind of request and answer, and the bad answers' messages.
#include "CompassTestSupport.h"

#include "PasswordProtection.h"
#include "SampleSites.h"
#include "WebAnswers.h"
#include "codepage.h"
#include "tivbuildpath.h"
#include "tivtest.h"
#include "tivtestserver.h"
#include "winfile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

namespace {

using compass::test::CompassTest;
using compass::test::ReadSettings;
using compass::test::Spoken;
using compass::test::WriteSettings;
using Lines = std::vector<std::string>;

constexpr const char* kAppId = "dj00aiZpPWNvbXBhc3NfdGVzdF9hcHBfaWRfZm9yX3NhbXBsZV9zaXRlcy0wMQ";
constexpr const char* kPlacesKey = "AIzaSyCompassSampleKey_0123456789abcde";

class CompassWebTest : public CompassTest {
protected:
    static void SetUpTestSuite()
    {
        CreateDirectoryW(u"\\windows\\samplesites", nullptr);
        s_sites = std::make_unique<samplesites::SampleSites>(
            tiv_build_path("SAMPLESITES_DIR"), DevicePathToHost(u"\\windows\\samplesites"));
    }
    static void TearDownTestSuite() { s_sites.reset(); }

    void SetUp() override
    {
        CompassTest::SetUp();
        ASSERT_TRUE(s_sites && s_sites->Ok());
        samplesites::ClearRouteOverrides();
    }
    void TearDown() override
    {
        CHttpRequest::SetStepTimeout(60000);
        CompassTest::TearDown();
    }

    static std::string Base(const std::string& prefix = "") { return s_sites->Http().Url("/compass" + prefix); }
    // Settings with every service under the base and the id and key in the clear.
    void StartWith(const std::string& base)
    {
        WriteSettings("[WEB_SERVICE]\nLOCAL_SEARCH_BASE=" + base + "\nGENRE_CODE_BASE=" + base + "\nPLACES_BASE="
            + base + "\nMAP_FEATURE_BASE=" + base + "\nAPP_ID=" + kAppId + "\nPLACES_KEY=" + kPlacesKey + "\n");
        Start();
        Quiet();
        // The walker stands at the town's crossing 駅前.
        Frame().CurrentNavData.Gps.Latitude = 35.68986564518177;
        Frame().CurrentNavData.Gps.Longitude = 139.6916793762527;
    }
    // Runs a request to its end and gives what was said meanwhile.
    Lines Run(void (CMainFrame::*request)())
    {
        h.ClearTranscript();
        (Frame().*request)();
        EXPECT_TRUE(h.WaitUntil([this] { return !Frame().WebSession; }, 20000));
        h.Pump();
        return Spoken();
    }
    std::vector<std::string> PlaceNames()
    {
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < Frame().ResultList.GetSize(); ++i)
            names.push_back(WideToMb(Frame().ResultList[i].name.str(), CP_UTF8));
        return names;
    }
    static std::string LastTarget()
    {
        const auto requests = s_sites->Http().Requests();
        return requests.empty() ? std::string() : requests.back().target;
    }
    static std::string LastBody()
    {
        const auto requests = s_sites->Http().Requests();
        return requests.empty() ? std::string() : requests.back().body;
    }

    static inline std::unique_ptr<samplesites::SampleSites> s_sites;
};

bool Said(const Lines& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(CompassWebTest, IdAndKeyAreStoredProtectedAndNeverCopiedInTheClear)
{
    StartWith(Base());
    EXPECT_EQ(Frame().WebServices.appId, CString(kAppId));
    EXPECT_EQ(Frame().WebServices.placesKey, CString(kPlacesKey));
    const std::string settings = ReadSettings();
    EXPECT_EQ(settings.find(kAppId), std::string::npos);
    EXPECT_EQ(settings.find(kPlacesKey), std::string::npos);
    EXPECT_NE(settings.find("LOCAL_SEARCH_BASE="), std::string::npos);

    Frame().WebSearchCondition.range = kSearchCircle | 500;
    Frame().WebSearchCondition.keyword = u"駅";
    Run(&CMainFrame::RequestYahooLocalSearch);
    // Only the request has the id; the kept URL masks it.
    EXPECT_NE(LastTarget().find(kAppId), std::string::npos);
    EXPECT_EQ(WideToMb(Frame().WebRequestUrl.str(), CP_UTF8).find(kAppId), std::string::npos);
    const std::string target = LastTarget();
    EXPECT_TRUE(target.ends_with("&dist=0.500000&gc=&query=%E9%A7%85")) << target;
}

TEST_F(CompassWebTest, EachServiceListsThePlacesOfTheTown)
{
    StartWith(Base());
    Frame().WebSearchCondition.range = kSearchCircle | 500;
    Frame().WebSearchCondition.keyword = u"駅";
    Lines said = Run(&CMainFrame::RequestYahooLocalSearch);
    EXPECT_TRUE(Said(said, "読み込み中"));
    EXPECT_EQ(PlaceNames(), (std::vector<std::string> { "みどり野駅", "駅前交番" }));
    ASSERT_EQ(Frame().ResultLinesByDistance.GetSize(), 2);
    EXPECT_NE(Frame().ResultList[0].detail.Find(u"最寄駅1: みどり野(北口)から徒歩約3分"), -1);

    Frame().WebSearchCondition.keyword = u"";
    Frame().WebSearchCondition.range = 0;
    Run(&CMainFrame::RequestGooglePlacesSearch);
    EXPECT_EQ(PlaceNames().size(), 5u);
    EXPECT_NE(LastTarget().find("/textsearch/xml?key="), std::string::npos);

    // A map-feature query of a category with several clauses, in a box: the POST arrives whole.
    Frame().EditOsmCategory = 6;
    Frame().WebSearchCondition.range = kSearchCircle | 1000;
    said = Run(&CMainFrame::RequestOverpassSearch);
    EXPECT_TRUE(Said(said, "データ処理中"));
    const std::string body = LastBody();
    EXPECT_GT(body.size(), 2000u);
    EXPECT_TRUE(body.starts_with("data=%28%0Anode%0A")) << body.substr(0, 40);
    EXPECT_TRUE(body.ends_with("%29%3B%0Aout%3B")) << body.size();
    ASSERT_EQ(PlaceNames().size(), 6u);
    EXPECT_EQ(PlaceNames().back(), "みどり野中央公園");
    EXPECT_NE(Frame().ResultLinesByDistance[0].text.Find(u"：緯度35.6"), -1);
    EXPECT_EQ(Frame().BusyCue, nullptr);
}

TEST_F(CompassWebTest, GenreListsAreFetchedOncePerParent)
{
    StartWith(Base());
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.RequestYahooGenreCodes(0));
    ASSERT_TRUE(h.WaitUntil([&] { return !frame.WebSession; }, 20000));
    EXPECT_EQ(frame.GenreNameLists[0].GetSize(), 4);
    EXPECT_EQ(frame.GenreListFetchedFor[0], CString(u"ジャンル"));
    EXPECT_FALSE(frame.RequestYahooGenreCodes(0));

    frame.EditGenreNames[0] = u"グルメ";
    frame.EditGenreCodes[0] = u"01";
    ASSERT_TRUE(frame.RequestYahooGenreCodes(1));
    ASSERT_TRUE(h.WaitUntil([&] { return !frame.WebSession; }, 20000));
    EXPECT_EQ(frame.GenreCodeLists[1].GetSize(), 3);
    EXPECT_FALSE(frame.RequestYahooGenreCodes(1));
    // Another parent without genres below it: the failure is told and the list fetched again.
    frame.EditGenreNames[0] = u"公共施設";
    frame.EditGenreCodes[0] = u"03";
    h.ClearTranscript();
    ASSERT_TRUE(frame.RequestYahooGenreCodes(1));
    ASSERT_TRUE(h.WaitUntil([&] { return !frame.WebSession; }, 20000));
    h.Pump();
    EXPECT_TRUE(Said(Spoken(), "ジャンルを取得できませんでした"));
    EXPECT_EQ(frame.GenreNameLists[1].GetSize(), 1);
    EXPECT_EQ(frame.ViewKind, ViewGenreList);
}

TEST_F(CompassWebTest, BadAnswersGiveTheirMessages)
{
    struct Case {
        const char* base;
        Lines said;
        size_t places;
    } cases[] = {
        { "/error", { "読み込み中", "該当する施設が見つかりませんでした", "検索結果を取得できませんでした" }, 0 },
        // The memory body stays empty and reads as an answer without places.
        { "/json", { "読み込み中", "該当する施設が見つかりませんでした", "検索結果を取得できませんでした" }, 0 },
        { "/empty", { "読み込み中", "該当する施設が見つかりませんでした" }, 0 },
        { "/sjis", { "読み込み中" }, 1 },
    };
    StartWith(Base());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        Frame().WebServices.localSearchBase = CString(MbToWide(Base(c.base), CP_UTF8));
        // The previous search's places never stay as this one's.
        Frame().ResultList.SetSize(3);
        Lines said = Run(&CMainFrame::RequestYahooLocalSearch);
        said.erase(std::remove_if(said.begin(), said.end(), [](const std::string& s) { return s.ends_with("%"); }),
            said.end());
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(static_cast<size_t>(Frame().ResultList.GetSize()), c.places);
        // The JSON answer went to the temporary file.
        std::string kept;
        ReadDeviceFile(kWebTempFile, kept);
        if (c.base == std::string("/json")) {
            EXPECT_NE(kept.find("ZERO_RESULTS"), std::string::npos);
        }
    }

    // A stalled service with a short step wait, and a service without a base.
    CHttpRequest::SetStepTimeout(300);
    Frame().WebServices.localSearchBase = CString(MbToWide(Base("/stall"), CP_UTF8));
    EXPECT_EQ(Run(&CMainFrame::RequestYahooLocalSearch),
        (Lines { "読み込み中", "タイムアウト サーバーに接続できませんでした", "検索結果を取得できませんでした" }));
    Frame().WebServices.placesBase.Empty();
    EXPECT_EQ(Run(&CMainFrame::RequestGooglePlacesSearch),
        (Lines { "読み込み中", "無効なURLが指定されました", "検索結果を取得できませんでした" }));
}

// Over HTTPS the sites' CA is trusted through the device setting; a service whose certificate
// has an unknown issuer or has expired is refused with its error text, and nothing reaches it.
TEST_F(CompassWebTest, HttpsTrustsTheDeviceCaAndRefusesAnUnknownIssuerOrAnExpiredCertificate)
{
    ASSERT_TRUE(samplesites::TrustOnDevice(s_sites->Certificates()));
    StartWith(s_sites->Https().Url("/compass"));
    Frame().WebSearchCondition.range = kSearchCircle | 500;
    Frame().WebSearchCondition.keyword = u"駅";
    Run(&CMainFrame::RequestYahooLocalSearch);
    EXPECT_EQ(PlaceNames(), (std::vector<std::string> { "みどり野駅", "駅前交番" }));

    const std::pair<const tiv::test::TlsIdentity*, const char*> refused[] = {
        { &s_sites->Certificates().unknownIssuer,
            "証明機関が無効か、正しくありません。\r\n：エラーコード：12045" },
        { &s_sites->Certificates().expired,
            "サーバーのセキュリティ証明書の日付が無効です。\r\n：エラーコード：12037" },
    };
    for (const auto& [identity, text] : refused) {
        SCOPED_TRACE(text);
        tiv::test::LoopbackServer untrusted(
            [](const tiv::test::LoopbackRequest&, tiv::test::LoopbackReply& reply) {
                reply.Send(200, "Content-Type: text/xml\r\n", "<YDF/>");
            },
            identity);
        ASSERT_TRUE(untrusted.Ok());
        Frame().WebServices.localSearchBase = CString(MbToWide(untrusted.Url("/compass"), CP_UTF8));
        EXPECT_EQ(Run(&CMainFrame::RequestYahooLocalSearch),
            (Lines { "読み込み中", text, "検索結果を取得できませんでした" }));
        EXPECT_EQ(untrusted.RequestCount(), 0);
    }
    EXPECT_EQ(PlaceNames().size(), 2u) << "the places before stay listed";
}

// An answer beyond the bound ends reading, whether kept in memory or written to the temporary
// file; the file before stays and no part file is left.
TEST_F(CompassWebTest, AnAnswerOverTheBoundEndsWithTheReadingError)
{
    constexpr std::size_t kBound = std::size_t { 64 } << 20;
    tiv::test::LoopbackServer endless(
        [](const tiv::test::LoopbackRequest& request, tiv::test::LoopbackReply& reply) {
            const char* type = request.target.starts_with("/file") ? "application/json" : "text/xml";
            if (!reply.Write(std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + type
                    + "\r\nConnection: close\r\n\r\n"))
                return;
            const std::string block(1 << 20, ' ');
            for (std::size_t sent = 0; sent <= kBound; sent += block.size())
                if (!reply.Write(block)) return;
        });
    ASSERT_TRUE(endless.Ok());
    StartWith(Base());
    const std::string tempFile = ResolveDevicePath(kWebTempFile);
    std::ofstream(tempFile, std::ios::binary | std::ios::trunc) << "kept";
    for (const char* prefix : { "/memory", "/file" }) {
        SCOPED_TRACE(prefix);
        Frame().WebServices.localSearchBase = CString(MbToWide(endless.Url(prefix), CP_UTF8));
        const Lines said = Run(&CMainFrame::RequestYahooLocalSearch);
        ASSERT_EQ(said.size(), 3u);
        EXPECT_EQ(said[1], "サーバーの応答が無効です。\r\n：エラーコード：12152");
        EXPECT_EQ(said[2], "検索結果を取得できませんでした");
        EXPECT_EQ(tiv::test::ReadHostFile(tempFile), "kept");
        EXPECT_FALSE(std::filesystem::exists(tempFile + ".part"));
    }
}

// Closing the navigator while a request waits cancels it: the failure of its kind is told,
// with no error text, before the end.
TEST_F(CompassWebTest, CloseCancelsARunningRequest)
{
    StartWith(Base("/stall"));
    h.ClearTranscript();
    Frame().RequestYahooLocalSearch();
    ASSERT_TRUE(h.WaitUntil(
        [this] {
            return s_sites->Http().Requests().size() > 0 && LastTarget().starts_with("/compass/stall/");
        },
        20000));
    const auto before = std::chrono::steady_clock::now();
    h.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(Spoken(), (Lines { "読み込み中", "検索結果を取得できませんでした", "終了" }));
}

} // namespace
