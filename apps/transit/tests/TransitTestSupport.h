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
#include "SitesTest.h"
#include "codepage.h"
#include "tivconsole.h"
#include "tivharness.h"
#include "winfile.h"

namespace transittest {

using samplesites::Has;
using samplesites::Lines;
using samplesites::Utf8;

inline bool SetStartPage(const std::u16string& url)
{
    return samplesites::SetRegistryText(kTransitSettingsKey, kTransitStartPageValue, url);
}

class TransitTest : public samplesites::ProgramTest<CMainApp> {
protected:
    static void SetUpTestSuite() { StartSites(false); }

    // The last request the server received.
    static tiv::test::LoopbackRequest LastRequest()
    {
        auto requests = s_sites->Http().Requests();
        return requests.empty() ? tiv::test::LoopbackRequest() : requests.back();
    }

    TransitTest()
        : ProgramTest(u"Transit")
    {
    }
    bool Idle(CMainFrame& frame) override { return !frame.RequestRunning(); }

    // Starts Transit on a page of the route site and waits until it has been read.
    void Start(const std::string& page = "index.html")
    {
        ASSERT_TRUE(SetStartPage(WideUrl("/transit/" + page)));
        ProgramTest::Start();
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
};

} // namespace transittest
