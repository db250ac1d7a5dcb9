// The console key script of Tomeport, played through the test shell against the sample
// library in this process: its transcript, in the console's own lines, is the one kept
// beside it.
#include "TomeportTestSupport.h"

#include <filesystem>

#include "FolderPath.h"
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
    const Lines actual = samplesites::PlayConsoleScript(
        h, script, [this] { WaitReady(); }, "TOMEPORT_WRITE_TRANSCRIPT");
    EXPECT_FALSE(Running());
    EXPECT_EQ(actual, expected);
    const Lines requests = NewRequests();
    EXPECT_TRUE(samplesites::Has(requests, "POST /tomeport/library/cgi-bin/CN1RQ2")) << "the request was sent";
    EXPECT_EQ(requests.back(), "POST /tomeport/library/cgi-bin/CN1DL1") << "the book was downloaded";
    EXPECT_TRUE(PathExists(u"\\flashdisk\\daisy\\BOOK\\Bindery.opf")) << "and converted";
}

} // namespace
