// Shared by Skytuner's window tests: the sample radio service served in the test's process, the
// program under the test shell on the virtual clock with skytuner.ini pointing at the service,
// ticks of the 250 ms timer that wait for the downloads they start, and what the program said,
// showed and asked of the media player.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainApp.h"
#include "MainFrame.h"
#include "SitesTest.h"
#include "SkytunerSite.h"
#include "codepage.h"
#include "tivclock.h"
#include "tivharness.h"
#include "winfile.h"

namespace skytunertest {

using samplesites::Contains;
using samplesites::Lines;
using samplesites::Utf8;

inline const std::u16string kSettingsPath = u"\\flashdisk\\program\\skytuner.ini";
inline const std::u16string kAacPath = u"\\flashdisk\\program\\SkytunerTemp.AAC";
inline const std::u16string kSavedConfigPath = u"\\flashdisk\\program\\skytuner_config.xml";
inline const std::u16string kErrorLogPath = u"\\flashdisk\\program\\SkytunerErrLog.txt";
inline constexpr const char* kAreaKeys[] = { "010", "040", "130", "230", "270", "340", "380", "400" };

inline std::string DeviceBytes(const std::u16string& path)
{
    std::string bytes;
    ReadDeviceFile(path, bytes);
    return bytes;
}

class SkytunerTest : public samplesites::SitesTest {
protected:
    static void SetUpTestSuite() { StartSites(true); }

    void SetUp() override
    {
        SitesTest::SetUp();
        samplesites::ClearRouteOverrides();
        samplesites::SetSkytunerSegmentMs(samplesites::kDefaultSegmentMs);
        CHttpRequest::SetStepTimeout(60000);
        DeleteFileW(kSavedConfigPath.c_str());
        WriteSettings("");
    }
    void TearDown() override
    {
        if (app && Running()) Close();
        samplesites::ClearRouteOverrides();
        samplesites::SetSkytunerSegmentMs(samplesites::kDefaultSegmentMs);
        CHttpRequest::SetStepTimeout(60000);
    }

    static std::string Https(const std::string& path) { return s_sites->Https().Url(path); }
    static std::string Http(const std::string& path) { return s_sites->Http().Url(path); }
    // skytuner.ini: the lines of [SETTING], then [SERVICE] with the built-in areas' first
    // stations on the HTTPS site, their second and FM stations, the guide and the configuration
    // on the HTTP site (the tests that play long play these: under the sanitizers a secure
    // connection for each request is slow). A program still running is closed first: it
    // writes the file when it closes.
    void WriteSettings(const std::string& settingLines)
    {
        if (app && Running()) Close();
        std::string text = "[SETTING]\n" + settingLines + "[SERVICE]\n";
        for (int i = 0; i < 8; ++i) {
            const std::string key = kAreaKeys[i];
            text += "R1HLS_" + std::to_string(i) + "=" + Https("/skytuner/live/r1-" + key + ".m3u8") + "\n";
            text += "FMHLS_" + std::to_string(i) + "=" + Http("/skytuner/live/fm-" + key + ".m3u8") + "\n";
        }
        text += "R2HLS=" + Http("/skytuner/live/r2.m3u8") + "\nGUIDE_BASE=" + Http("/skytuner/guide")
            + "\nWEB_BASE=" + Http("/skytuner/web") + "\n";
        ReplaceDeviceFile(kSettingsPath, text);
    }

    // A program of its own each time; the clock at the given local time when one is given.
    void Start(std::time_t wall = 0)
    {
        if (app && Running()) Close();
        if (wall) tiv::SetVirtualWallTime(wall);
        NewRequests();
        app = std::make_unique<CMainApp>();
        ASSERT_TRUE(h.Start(*app, u"Skytuner"));
        ASSERT_NE(app->Frame(), nullptr);
    }
    void Close()
    {
        h.Close();
        ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 10000));
    }
    CMainFrame& Frame() { return *app->Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    // Until no download runs (a playlist chains its segments one after another).
    void WaitIdle()
    {
        ASSERT_TRUE(h.WaitUntil([this] { return !Running() || !Frame().m_pSession; }, 30000));
    }
    // Timer ticks, each with the downloads it starts.
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            h.Advance(CMainFrame::kTimerPeriodMs);
            WaitIdle();
        }
    }
    // Ticks until the player was started (at most the given number).
    bool TickUntilPlaying(int ticks = 8)
    {
        for (int i = 0; i < ticks && !Frame().m_bPlayerStarted; ++i)
            Tick();
        return Frame().m_bPlayerStarted != 0;
    }
    // Enter on the area list (its remembered row), the station by its row, enter: the playlist
    // and its segments arrive.
    void Play(int station = 0)
    {
        h.Keys("ent");
        for (int i = 0; i < station; ++i)
            h.Keys("sp+4");
        h.Keys("ent");
        WaitIdle();
    }
    // Keys, then the downloads they started.
    void Keys(const std::string& keys)
    {
        EXPECT_TRUE(h.Keys(keys)) << keys;
        WaitIdle();
    }

    Lines Spoken() const { return samplesites::Spoken(h); }
    // What was said last after the keys and the downloads they started; empty for nothing.
    std::string LastSaid(const std::string& keys)
    {
        h.ClearTranscript();
        Keys(keys);
        const Lines spoken = Spoken();
        return spoken.empty() ? std::string() : spoken.back();
    }
    Lines Shown() const
    {
        Lines lines;
        for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Braille))
            lines.push_back(WideToMb(text, CP_UTF8));
        return lines;
    }
    // The media player's calls, as the console prints them.
    Lines Media() const
    {
        Lines lines;
        for (const std::string& line : ConsoleLines())
            if (line.rfind("media: ", 0) == 0) lines.push_back(line);
        return lines;
    }
    int Beeps() const { return static_cast<int>(h.Texts(tiv::DeviceEvent::Beep).size()); }

    // The paths the two servers were asked for since the last call, HTTP first.
    std::vector<std::string> NewRequests()
    {
        std::vector<std::string> paths;
        for (auto [server, seen] :
            { std::pair { &s_sites->Http(), &m_seenHttp }, { &s_sites->Https(), &m_seenHttps } }) {
            const auto all = server->Requests();
            for (std::size_t i = *seen; i < all.size(); ++i)
                paths.push_back(all[i].target);
            *seen = all.size();
        }
        return paths;
    }
    static int CountWith(const std::vector<std::string>& paths, const std::string& piece)
    {
        int n = 0;
        for (const std::string& path : paths)
            n += path.find(piece) != std::string::npos;
        return n;
    }

    std::unique_ptr<CMainApp> app; // outlives the harness, which closes its program
    tiv::ShellHarness h;
    std::size_t m_seenHttp = 0;
    std::size_t m_seenHttps = 0;
};

} // namespace skytunertest
