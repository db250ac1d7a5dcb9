// The base of the web programs' window tests: the sample sites served in the test's process for
// the whole suite, and the transcript as the console prints it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "SampleSites.h"
#include "codepage.h"
#include "tivconsole.h"
#include "tivharness.h"
#include "winfile.h"

namespace samplesites {

using Lines = std::vector<std::string>;

inline bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

// Whether a line holds the text.
inline bool Contains(const Lines& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A device file's text (kept in the multibyte code page) as UTF-8.
inline std::string DeviceText(const std::u16string& path)
{
    std::string bytes;
    ReadDeviceFile(path, bytes);
    return WideToMb(MbToWide(bytes, CP_ACP), CP_UTF8);
}

// Every file under the device root, as bytes: where a secret must not stand.
inline std::string AllDeviceBytes()
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetDeviceRoot())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        all += out.str();
    }
    return all;
}

// What the device spoke, in order.
inline Lines Spoken(const tiv::ShellHarness& h)
{
    Lines lines;
    for (const std::u16string& text : h.Texts(tiv::DeviceEvent::Speech))
        lines.push_back(WideToMb(text, CP_UTF8));
    return lines;
}

// What was spoken while the keys and the requests they start ran (until wait returns).
inline Lines SpokenAfter(tiv::ShellHarness& h, const std::string& keys, const std::function<void()>& wait)
{
    h.ClearTranscript();
    EXPECT_TRUE(h.Keys(keys)) << keys;
    wait();
    return Spoken(h);
}

// Plays a console key script through the harness ("wait" lines call onWait) and gives the
// transcript as the console prints it. With the environment variable writeVariable set, the
// transcript is also written to the file it names, to renew the one kept beside the script.
inline Lines PlayConsoleScript(
    tiv::ShellHarness& h, const Lines& script, const std::function<void()>& onWait, const char* writeVariable)
{
    EXPECT_EQ(h.RunScriptLines(script, onWait), Lines {});
    h.Pump();
    Lines actual;
    for (const auto& e : tiv::DeviceTranscript())
        actual.push_back(tiv::ConsoleLine(e));
    if (const char* out = std::getenv(writeVariable)) {
        std::ofstream file(out);
        for (const std::string& line : actual)
            file << line << "\n";
    }
    return actual;
}

class SitesTest : public testing::Test {
protected:
    // Serves the sites; trusted: the device also trusts their test certificates.
    static void StartSites(bool trusted)
    {
        const std::string certificates = ResolveDevicePath(u"\\windows\\samplesites");
        CreateDirectoryW(u"\\windows\\samplesites", nullptr);
        s_sites = std::make_unique<SampleSites>(SAMPLESITES_DIR, certificates);
        if (trusted) TrustOnDevice(s_sites->Certificates());
    }
    static void TearDownTestSuite() { s_sites.reset(); }

    void SetUp() override { ASSERT_TRUE(s_sites && s_sites->Ok()); }

    static std::string Url(const std::string& path) { return s_sites->Http().Url(path); }
    static std::u16string WideUrl(const std::string& path) { return s_sites->Http().WideUrl(path); }
    static Lines ConsoleLines() { return tiv::ShellHarness::ConsoleLines(); }

    static inline std::unique_ptr<SampleSites> s_sites;
};

// The window tests of one program: started under the test shell, handled until it is idle,
// and the transcript of keys. A test class names the program and says when it is idle.
template <class App> class ProgramTest : public SitesTest {
protected:
    using AppFrame = std::remove_reference_t<decltype(*std::declval<App&>().Frame())>;

    explicit ProgramTest(std::u16string program)
        : m_program(std::move(program))
    {
    }

    // No request or fetch of the program runs.
    virtual bool Idle(AppFrame& frame) = 0;

    // Starts the program with the argument and waits until it is idle.
    void Start(const std::u16string& argument = u"")
    {
        h.ClearTranscript();
        ASSERT_TRUE(h.Start(app, m_program, argument));
        ASSERT_NE(app.Frame(), nullptr);
        WaitIdle();
    }
    AppFrame& Frame() { return *app.Frame(); }
    bool Running() { return h.Shell().RegisteredFrame() != nullptr; }

    // Handles messages until the program is idle or has closed.
    void WaitIdle()
    {
        ASSERT_TRUE(h.WaitUntil([this] { return !app.Frame() || Idle(*app.Frame()); }, 20000));
        h.Pump();
    }
    // The transcript of the keys, including the requests they start.
    Lines After(const char* keys)
    {
        h.ClearTranscript();
        EXPECT_TRUE(h.Keys(keys)) << keys;
        WaitIdle();
        return ConsoleLines();
    }

    App app;
    tiv::ShellHarness h;

private:
    std::u16string m_program;
};

} // namespace samplesites
