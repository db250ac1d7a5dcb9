// The console key script of Tomeport, played through the test shell against the sample
// library in this process: its transcript, in the console's own lines, is the one kept
// beside it.
#include "TomeportTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FolderPath.h"
#include "tivconsole.h"
#include "tivkeys.h"
#include "tivnestedloop.h"
#include "tivtest.h"

namespace {

using namespace tomeporttest;

class ConsoleScript : public TomeportTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = TOMEPORT_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/tomeport_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/tomeport_session.transcript");
    ASSERT_FALSE(script.empty());
    // The download and DAISY folders as on a fresh device.
    for (const char16_t* folder : { u"\\flashdisk\\download", u"\\flashdisk\\daisy" })
        std::filesystem::remove_all(ResolveDevicePath(folder));
    h.ClearTranscript();
    Start();
    // Lines run in order. While the folder dialog waits for its keys, the next line of keys is
    // handed to it, and its own loop handles them, as at the console.
    Lines failed;
    std::size_t next = 0;
    tiv::SetNestedLoopWaitHook([&] {
        while (next < script.size()) {
            const std::string& line = script[next++];
            const tiv::ScriptLine parsed = tiv::ParseScriptLine(line);
            if (parsed.kind != tiv::ScriptLine::Keys) continue;
            std::istringstream names { std::string(parsed.rest) };
            for (std::string name; names >> name;)
                if (const auto code = tiv::ParseKeyName(name))
                    h.Shell().SendBrailleKey(*code);
                else
                    failed.push_back(line);
            return;
        }
    });
    while (next < script.size()) {
        const std::string& line = script[next++];
        if (tiv::ParseScriptLine(line).kind == tiv::ScriptLine::Wait)
            WaitReady();
        else if (!h.RunLine(line))
            failed.push_back(line);
    }
    tiv::SetNestedLoopWaitHook({});
    EXPECT_EQ(failed, Lines {});
    h.Pump();
    EXPECT_FALSE(Running());
    Lines actual;
    for (const auto& e : tiv::DeviceTranscript())
        actual.push_back(tiv::ConsoleLine(e));
    if (const char* out = std::getenv("TOMEPORT_WRITE_TRANSCRIPT")) {
        std::ofstream file(out);
        for (const std::string& line : actual)
            file << line << "\n";
    }
    EXPECT_EQ(actual, expected);
    const Lines requests = NewRequests();
    EXPECT_TRUE(samplesites::Has(requests, "POST /tomeport/library/cgi-bin/CN1RQ2")) << "the request was sent";
    EXPECT_EQ(requests.back(), "POST /tomeport/library/cgi-bin/CN1DL1") << "the book was downloaded";
    EXPECT_TRUE(PathExists(u"\\flashdisk\\daisy\\BOOK\\Bindery.opf")) << "and converted";
}

} // namespace
