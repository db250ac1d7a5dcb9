// Shared by Pagewalk's window tests: the sample sites served in the test's process, the
// program started under the test shell with its home page there, and the transcript as the
// console prints it.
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
#include "winfile.h"

namespace pagewalktest {

using samplesites::Has;
using samplesites::Lines;
using samplesites::Utf8;

inline const std::u16string kSettingsPath = u"\\flashdisk\\program\\Pagewalk.ini";

// A text shown in braille and spoken.
inline Lines Said(const std::string& text)
{
    return { "braille: " + text, "speech: " + text };
}

inline Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::string DeviceText(const std::u16string& path)
{
    std::string bytes;
    ReadDeviceFile(path, bytes);
    return WideToMb(MbToWide(bytes, CP_ACP), CP_UTF8);
}

class PagewalkTest : public samplesites::ProgramTest<CMainApp> {
protected:
    PagewalkTest()
        : ProgramTest(u"Pagewalk")
    {
    }
    static void SetUpTestSuite() { StartSites(true); }
    bool Idle(CMainFrame& frame) override { return frame.Ready == 1; }

    void SetUp() override
    {
        SitesTest::SetUp();
        DeleteFileW(kSettingsPath.c_str());
        WriteSettings("[SETTING]\nHOME=" + Url("/pagewalk/") + "\n");
    }

    static samplesites::SampleSites& Sites() { return *s_sites; }
    // The last request the plain server received, path and query.
    static std::string LastTarget()
    {
        auto requests = s_sites->Http().Requests();
        return requests.empty() ? std::string() : requests.back().target;
    }

    static void WriteSettings(const std::string& utf8)
    {
        ReplaceDeviceFile(kSettingsPath, WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP));
    }

    // The first shown element whose text, value or name is the given text.
    int IndexOf(const std::string& text)
    {
        for (int i = 0; i < HtmlGetElementCount(); ++i) {
            const PageElement* e = HtmlGetElement(i);
            if (e->type & PE_HIDDEN) continue;
            for (const char* field : { e->text, e->value, e->name }) {
                if (!field) continue;
                const std::string utf8 = WideToMb(MbToWide(field, CP_ACP), CP_UTF8);
                if (utf8 == text) return i;
            }
        }
        ADD_FAILURE() << "no element " << text;
        return -1;
    }
    // Makes the element current and shows it, as the reading keys do (the field left keeps
    // what was typed).
    void GoTo(const std::string& text)
    {
        Frame().SaveFocusedValue();
        Frame().CurrentElement = IndexOf(text);
        Frame().ElementLine = -1;
        Frame().ShowScreen();
    }
    void Open(const std::string& path)
    {
        Frame().SchemeAdded = 0;
        Frame().Fetch(CString(WideUrl(path)), nullptr, FetchNewPage);
        WaitIdle();
    }
};

} // namespace pagewalktest
