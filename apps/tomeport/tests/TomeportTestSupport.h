// Shared by Tomeport's window tests: the sample library served over HTTPS in the test's
// process, the program under the test shell with bindery.ini pointing there, logging in, and
// the transcript as the console prints it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LibrarySite.h"
#include "MainApp.h"
#include "MainFrame.h"
#include "SitesTest.h"
#include "codepage.h"
#include "tivharness.h"
#include "winfile.h"

namespace tomeporttest {

using samplesites::Contains;
using samplesites::DeviceText;
using samplesites::Lines;

inline const std::u16string kSettingsPath = u"\\flashdisk\\program\\bindery.ini";

inline std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

class TomeportTest : public samplesites::SitesTest {
protected:
    static void SetUpTestSuite() { StartSites(true); }

    void SetUp() override
    {
        SitesTest::SetUp();
        samplesites::ResetLibrarySessions();
        WriteSettings("[SETTING]\nUSER_ID=\nPASSWORD=\n");
    }
    void TearDown() override { CHttpRequest::SetStepTimeout(60000); }

    // An address of the library site over HTTPS.
    static std::string Site(const std::string& path) { return s_sites->Https().Url("/tomeport/" + path); }
    // bindery.ini: the given lines, then the section SITES.
    static void WriteSettings(
        const std::string& lines, const std::string& member = Site("member"), const std::string& library = Site("library"))
    {
        const std::string text = lines + "[SITES]\nMEMBER_SITE=" + member + "\nLIBRARY_SITE=" + library + "\n";
        ReplaceDeviceFile(kSettingsPath, WideToMb(MbToWide(text, CP_UTF8), CP_ACP));
    }
    // The requests the HTTPS server received since the last call, as "METHOD path".
    std::vector<std::string> NewRequests()
    {
        const auto all = s_sites->Https().Requests();
        std::vector<std::string> out;
        for (std::size_t i = m_seenRequests; i < all.size(); ++i)
            out.push_back(all[i].method + " " + all[i].target);
        m_seenRequests = all.size();
        return out;
    }
    static std::string LastBody()
    {
        const auto all = s_sites->Https().Requests();
        return all.empty() ? std::string() : all.back().body;
    }

    // A program of its own each time: one that closed is not started again.
    void Start()
    {
        if (app && Running()) Close();
        NewRequests();
        app = std::make_unique<CMainApp>();
        ASSERT_TRUE(h.Start(*app, u"Tomeport"));
        ASSERT_NE(app->Frame(), nullptr);
    }
    void Close()
    {
        h.Close();
        ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
    }
    CMainFrame& Frame() { return *app->Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    // Until no request runs (a login runs three in a row).
    void WaitReady()
    {
        ASSERT_TRUE(h.WaitUntil([this] { return !Running() || (Frame().Ready && !Frame().Transfer()); }, 20000));
    }
    // What was spoken while the keys and the requests they start ran.
    Lines SpokenAfter(const std::string& keys)
    {
        return samplesites::SpokenAfter(h, keys, [this] { WaitReady(); });
    }
    Lines Spoken() const { return samplesites::Spoken(h); }
    // Writes into the focused field as if it had been typed there.
    void Fill(const std::u16string& text) { Frame().Edit().SetText(CString(text), 0); }
    // From the start: the ID and the password typed, enter on the password.
    void LogIn(const std::u16string& user = u"reader", const std::u16string& password = u"braille")
    {
        Start();
        Fill(user);
        h.Keys("sp+4-5");
        Fill(password);
        SpokenAfter("ent");
    }
    // Logged in, then the search entry of the library menu opened.
    void OpenEntry(int index)
    {
        LogIn();
        ASSERT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
        std::string keys;
        for (int i = 0; i < index; ++i)
            keys += "sp+4 ";
        SpokenAfter(keys + "ent");
    }
    const tomeport::FormField& Field() { return *Frame().CurrentField(); }

    std::unique_ptr<CMainApp> app; // outlives the harness, which closes its program
    tiv::ShellHarness h;
    std::size_t m_seenRequests = 0;
};

// The library menu's entries, by their place in the list.
enum Entry { Braille = 0, Daisy = 1, Request = 2, Genre = 3, General = 4, New = 5, Popular = 6 };

} // namespace tomeporttest
