// Shared by Airtuner's window tests: the sample radio service served in the test's process
// (HTTPS for the API, HTTP for the lists and the beacons), the program started under the test
// shell with airtuner.ini pointing there, and the transcript.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AirtunerSite.h"
#include "HttpRequest.h"
#include "MainApp.h"
#include "MainFrame.h"
#include "SitesTest.h"
#include "codepage.h"
#include "tivharness.h"
#include "winfile.h"

namespace airtunertest {

using samplesites::Lines;

inline const std::u16string kSettingsPath = u"\\flashdisk\\program\\airtuner.ini";
inline const std::u16string kErrorLog = u"\\flashdisk\\program\\AirtunerErrLog.txt";

// How often the line stands in the lines.
inline std::size_t CountOf(const Lines& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

using samplesites::AllDeviceBytes;
using samplesites::Contains;
using samplesites::DeviceText;
using samplesites::Utf8;

class AirtunerTest : public samplesites::SitesTest {
protected:
    static void SetUpTestSuite() { StartSites(true); }

    void SetUp() override
    {
        SitesTest::SetUp();
        InstallDeviceSeed(); // what a test removed, such as the adapter's address
        samplesites::ResetAirtunerSite();
        samplesites::ClearRouteOverrides();
        s_httpSeen = s_sites->Http().Requests().size();
        s_httpsSeen = s_sites->Https().Requests().size();
        WriteSettings("");
    }
    void TearDown() override
    {
        if (Running()) h.Close();
        samplesites::ClearRouteOverrides();
        CHttpRequest::SetStepTimeout(60000);
    }

    static std::string ServiceSection()
    {
        return "[SERVICE]\nAPI_BASE=" + s_sites->Https().Url("/airtuner") + "\nSTATIC_BASE="
            + s_sites->Http().Url("/airtuner") + "\nLOG_BASE=" + s_sites->Http().Url("/airtuner/log")
            + "\nAPP_NAME=xKovalin\nKEY_FILE=\\flashdisk\\program\\k20120323_110128_aKovalin.jpg\n";
    }
    // airtuner.ini: the given sections (UTF-8), then the service's addresses.
    static void WriteSettings(const std::string& sections)
    {
        ReplaceDeviceFile(kSettingsPath, WideToMb(MbToWide(sections + ServiceSection(), CP_UTF8), CP_ACP));
    }
    // The initial area set, at a position in milliseconds of arc.
    static void WriteArea(int initArea, long latitude, long longitude, const std::string& more = "")
    {
        WriteSettings("[GPS_SETTINGS]\nLAST_LATITUDE=" + std::to_string(latitude) + "\nLAST_LONGITUDE="
            + std::to_string(longitude) + "\nINIT_AREA=" + std::to_string(initArea) + "\n" + more);
    }
    // The requests a server received in this test.
    static std::vector<tiv::test::LoopbackRequest> Received(samplesites::SiteServer& server)
    {
        auto requests = server.Requests();
        const std::size_t seen = &server == &s_sites->Http() ? s_httpSeen : s_httpsSeen;
        requests.erase(requests.begin(),
            requests.begin() + static_cast<std::ptrdiff_t>(std::min(seen, requests.size())));
        return requests;
    }
    // Their paths (query left out).
    static Lines Paths(samplesites::SiteServer& server)
    {
        Lines paths;
        for (const auto& request : Received(server))
            paths.push_back(request.target.substr(0, request.target.find('?')));
        return paths;
    }
    static std::vector<tiv::test::LoopbackRequest> RequestsTo(const std::string& path)
    {
        std::vector<tiv::test::LoopbackRequest> found;
        for (auto* server : { &s_sites->Http(), &s_sites->Https() })
            for (const auto& request : Received(*server))
                if (request.target.substr(0, request.target.find('?')) == path) found.push_back(request);
        return found;
    }

    void Start()
    {
        ASSERT_TRUE(h.Start(app, u"Airtuner"));
        ASSERT_NE(app.Frame(), nullptr);
        WaitIdle();
    }
    CMainFrame& Frame() { return *app.Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    // Until no request runs (or the program has closed); a wait on the clock counts as idle.
    void WaitIdle()
    {
        ASSERT_TRUE(h.WaitUntil([this] { return !Running() || !app.Frame()->m_pSession; }, 30000));
        h.Pump();
    }
    // What was spoken while the keys and the requests they start ran.
    Lines SpokenAfter(const std::string& keys)
    {
        return samplesites::SpokenAfter(h, keys, [this] { WaitIdle(); });
    }
    Lines Spoken() const { return samplesites::Spoken(h); }
    std::vector<std::string> StationNames()
    {
        std::vector<std::string> names;
        for (const StationInfo& station : Frame().m_stationList)
            names.push_back(Utf8(station.name) + ":" + std::to_string(station.areaFree));
        return names;
    }
    // From a first start to the station list of Tokyo.
    void StartInTokyo()
    {
        WriteArea(7, 128483516, 502890045);
        Start();
        ASSERT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    }

    CMainApp app;
    tiv::ShellHarness h;
    static inline std::size_t s_httpSeen = 0;
    static inline std::size_t s_httpsSeen = 0;
};

} // namespace airtunertest
