// Shared by Transit's window tests: the sample route site served in the test's process, the
// program started under the test shell with its start page there, and the transcript as the
// console prints it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MainApp.h"
#include "MainFrame.h"
#include "SampleSites.h"
#include "codepage.h"
#include "tivconsole.h"
#include "tivharness.h"
#include "winfile.h"

namespace transittest {

using Lines = std::vector<std::string>;

inline Lines ConsoleLines()
{
    Lines lines;
    for (const auto& e : tiv::DeviceTranscript())
        lines.push_back(tiv::ConsoleLine(e));
    return lines;
}

inline bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

inline bool SetStartPage(const std::u16string& url)
{
    return samplesites::SetRegistryText(kTransitSettingsKey, kTransitStartPageValue, url);
}

class TransitTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string certificates = ResolveDevicePath(u"\\windows\\samplesites");
        CreateDirectoryW(u"\\windows\\samplesites", nullptr);
        s_sites = std::make_unique<samplesites::SampleSites>(SAMPLESITES_DIR, certificates);
    }
    static void TearDownTestSuite() { s_sites.reset(); }

    void SetUp() override { ASSERT_TRUE(s_sites && s_sites->Ok()); }

    static std::u16string WideUrl(const std::string& path) { return s_sites->Http().WideUrl(path); }
    // The last request the server received.
    static tiv::test::LoopbackRequest LastRequest()
    {
        auto requests = s_sites->Http().Requests();
        return requests.empty() ? tiv::test::LoopbackRequest() : requests.back();
    }

    // Starts Transit on a page of the route site and waits until it has been read.
    void Start(const std::string& page = "index.html")
    {
        ASSERT_TRUE(SetStartPage(WideUrl("/transit/" + page)));
        h.ClearTranscript();
        ASSERT_TRUE(h.Start(app, u"Transit"));
        ASSERT_NE(app.Frame(), nullptr);
        WaitIdle();
    }
    CMainFrame& Frame() { return *app.Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    // Handles messages until no request runs.
    void WaitIdle()
    {
        ASSERT_TRUE(h.WaitUntil([this] { return !app.Frame() || !app.Frame()->RequestRunning(); }, 20000));
        h.Pump();
    }
    // The transcript of the keys, including the request they start.
    Lines After(const char* keys)
    {
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        WaitIdle();
        return ConsoleLines();
    }
    // Types a station name into the focused text field, as Japanese input does.
    void Type(const std::u16string& text)
    {
        h.Text(text);
        h.Pump();
    }
    // Moves with next-item keys to the field of that name.
    void GoToField(const char16_t* name)
    {
        for (int i = 0; i < 40 && !(Frame().FocusItem == 0 && CurrentName() == name); ++i)
            h.Keys("sp+4-5");
        ASSERT_EQ(CurrentName(), name);
    }
    CString CurrentName()
    {
        FormField* f = Frame().CurrentField();
        return f ? f->Name : CString();
    }
    const FormField* Field(const char16_t* name, int nth = 0)
    {
        for (const FormField& f : Frame().CurrentForm().Fields)
            if (f.Name == name && nth-- == 0) return &f;
        return nullptr;
    }

    CMainApp app;
    tiv::ShellHarness h;
    static inline std::unique_ptr<samplesites::SampleSites> s_sites;
};

} // namespace transittest
