// Shared by FeedView's window tests: the sample feed site served in the test's process, the
// feed list and the favorites written for it, the program started under the test shell, and
// the transcript as the console prints it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainApp.h"
#include "MainFrame.h"
#include "ProgramFilePath.h"
#include "SitesTest.h"
#include "codepage.h"
#include "tivconsole.h"
#include "tivharness.h"
#include "winfile.h"

namespace feedviewtest {

using samplesites::Has;
using samplesites::Lines;
using samplesites::Utf8;

inline CString Wide(const std::string& utf8)
{
    return CString(MbToWide(utf8, CP_UTF8));
}

inline CString ListPath()
{
    return GetProgramFilePath(u"RSSList.dat");
}

// The feed list file as text (it is kept in Shift-JIS).
inline std::string ListText()
{
    std::string bytes;
    if (!ReadDeviceFile(ListPath().str(), bytes)) return std::string();
    return WideToMb(MbToWide(bytes, 932), CP_UTF8);
}

inline bool WriteList(const std::string& utf8)
{
    return ReplaceDeviceFile(ListPath().str(), WideToMb(MbToWide(utf8, CP_UTF8), 932));
}

class FeedViewTest : public samplesites::ProgramTest<CMainApp> {
protected:
    static void SetUpTestSuite() { StartSites(false); }

    // The feed list: registered feeds (title, path on the sample site), then extra lines.
    static void Register(
        const std::vector<std::pair<std::string, std::string>>& feeds, const std::string& more = "")
    {
        std::string text = "[RSS_LIST]\nLIST_SIZE=" + std::to_string(feeds.size()) + "\n";
        for (std::size_t i = 0; i < feeds.size(); ++i) {
            const std::string n = std::to_string(i);
            text += "TITLE_" + n + "=" + feeds[i].first + "\nURL_" + n + "=" + Url(feeds[i].second) + "\n";
        }
        ASSERT_TRUE(WriteList(text + more));
    }

    // The favorites tree made anew: shortcuts (relative path, site path) and plain files
    // (relative path, contents).
    static void Favorites(const std::vector<std::pair<std::string, std::string>>& shortcuts,
        const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        namespace fs = std::filesystem;
        const fs::path root = ResolveDevicePath(u"\\flashdisk\\favorites");
        fs::remove_all(root);
        fs::create_directories(root);
        auto write = [&](const std::string& name, const std::string& bytes) {
            const fs::path path = root / fs::u8path(name);
            fs::create_directories(path.parent_path());
            ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\favorites\\" + MbToWide(name, CP_UTF8), bytes));
        };
        for (const auto& [name, site] : shortcuts)
            write(name, "[InternetShortcut]\r\nURL=" + Url(site) + "\r\n");
        for (const auto& [name, bytes] : files)
            write(name, bytes);
    }

    FeedViewTest()
        : ProgramTest(u"FeedView")
    {
    }
    bool Idle(CMainFrame& frame) override { return !frame.DownloadRunning(); }
    // Closes the program and waits until it has gone.
    void CloseProgram()
    {
        h.Close();
        ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
    }
};

} // namespace feedviewtest
