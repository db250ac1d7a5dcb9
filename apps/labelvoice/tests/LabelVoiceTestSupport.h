// Shared by LabelVoice's window tests: the sample lookup service served over HTTPS in the
// test's process, the program started under the test shell with LabelVoice.ini pointing
// there, and the transcript as the console prints it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainApp.h"
#include "MainFrame.h"
#include "SitesTest.h"
#include "codepage.h"
#include "tivconsole.h"
#include "tivharness.h"
#include "tivkeys.h"
#include "winfile.h"

namespace labelvoicetest {

using samplesites::Contains;
using samplesites::DeviceText;
using samplesites::Lines;

inline const std::u16string kSettingsPath = u"\\flashdisk\\program\\LabelVoice.ini";
inline const std::string kAppId = "3c7f2a90b16e4d58a0c9e7f31b2d6a84";

inline std::string Utf8(const std::u16string& text)
{
    return WideToMb(text, CP_UTF8);
}

// Key names that type the text as computer braille.
inline std::string Typed(const std::string& text)
{
    std::string keys;
    for (char c : text)
        keys
            += (keys.empty() ? "" : " ") + tiv::KeyCodeName(tiv::AsciiToBrailleKey(static_cast<char16_t>(c)));
    return keys;
}

class LabelVoiceTest : public samplesites::SitesTest {
protected:
    static void SetUpTestSuite() { StartSites(true); }

    void SetUp() override
    {
        SitesTest::SetUp();
        DeleteFileW(kSettingsPath.c_str());
        WriteSettings("", "", Base());
    }
    void TearDown() override { CHttpRequest::SetStepTimeout(60000); }

    static std::string Base() { return s_sites->Https().Url("/labelvoice"); }
    static void WriteSettings(const std::string& user, const std::string& password, const std::string& base,
        const std::string& trial = "trial")
    {
        const std::string text = "[SETTING]\nUSER_ID=" + user + "\nPASSWORD=" + password
            + "\n[SERVICE]\nAPP_ID=" + kAppId + "\nSERVICE_BASE=" + base + "\nTRIAL_USER_ID=" + trial
            + "\nWEB_SEARCH_BASE=" + s_sites->Http().Url("/labelvoice") + "\n";
        ReplaceDeviceFile(kSettingsPath, WideToMb(MbToWide(text, CP_UTF8), CP_ACP));
    }
    // The body of the last request the service received.
    static std::string LastBody()
    {
        auto requests = s_sites->Https().Requests();
        return requests.empty() ? std::string() : requests.back().body;
    }
    static std::string LastTarget()
    {
        auto requests = s_sites->Https().Requests();
        return requests.empty() ? std::string() : requests.back().target;
    }

    void Start()
    {
        ASSERT_TRUE(h.Start(app, u"LabelVoice"));
        ASSERT_NE(app.Frame(), nullptr);
    }
    CMainFrame& Frame() { return *app.Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    void WaitIdle()
    {
        ASSERT_TRUE(h.WaitUntil([this] { return !app.Frame() || app.Frame()->Idle == 1; }, 20000));
    }
    // What was spoken while the keys and the request they start ran.
    Lines SpokenAfter(const std::string& keys)
    {
        return samplesites::SpokenAfter(h, keys, [this] { WaitIdle(); });
    }
    Lines Spoken() const { return samplesites::Spoken(h); }
    // Types into the focused field as if it had been written there.
    void Fill(const std::u16string& text) { Frame().Edit().SetText(CString(text), 0); }
    // Demo login, then the code-entry screen.
    void StartInDemo()
    {
        Start();
        SpokenAfter("ent");
        ASSERT_EQ(Frame().ScreenId, CMainFrame::ScreenSearch);
    }

    CMainApp app;
    tiv::ShellHarness h;
};

} // namespace labelvoicetest
