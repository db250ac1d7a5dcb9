#include <gtest/gtest.h>

#include <string>

#include "TsToolMessages.h"
#include "tivtest.h"
#include "ts2es.h"
#include "winfile.h"

namespace skytuner {
namespace {

const std::string kSegment = "\\temp\\segment.ts";
const std::string kAudio = "\\temp\\segment.es";

int RunTool(const std::string& input, std::vector<const char*> switches = {})
{
    std::vector<const char*> argv = { "ts2es", "-audio" };
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back(input.c_str());
    argv.push_back(kAudio.c_str());
    return ts2es(static_cast<int>(argv.size()), argv.data());
}

bool DebugFile(std::string& text)
{
    return ReadDeviceFile(kTsToolDebugFile, text);
}

// A segment whose audio loses two packets: two errors.
std::string SegmentWithTwoGaps()
{
    std::string ts = tiv::test::ReadHostFile(std::string(TSTOOLS_TEST_DATA) + "/two_programs.ts");
    std::vector<std::size_t> audio;
    for (std::size_t i = 0; i < ts.size() / 188; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ts.data()) + i * 188;
        if ((((p[1] & 0x1F) << 8) | p[2]) == 0x101) audio.push_back(i);
    }
    ts.erase(audio[10] * 188, 188);
    ts.erase(audio[5] * 188, 188);
    return ts;
}

TEST(TsToolMessages, DiscardedUnlessTheSwitchesAskForTheDebugFile)
{
    InstallTsToolMessages();
    DeleteFileW(kTsToolDebugFile);
    std::string text;
    // Skytuner's own call: an unreadable segment ends with the error and no debug file.
    EXPECT_EQ(RunTool("\\temp\\missing.ts"), kTs2esCannotReadInput);
    EXPECT_FALSE(DebugFile(text));

    ASSERT_TRUE(ReplaceDeviceFile(u"\\temp\\segment.ts", SegmentWithTwoGaps()));
    EXPECT_EQ(RunTool(kSegment, { "-err", "stderr" }), kTs2esOk);
    ASSERT_TRUE(DebugFile(text));
    const std::size_t first = text.find("continuity gap");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("continuity gap", first + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("written"), std::string::npos) << "plain messages are discarded";

    // The setting lasts: a later run in the same program run adds to the file.
    EXPECT_EQ(RunTool("\\temp\\missing.ts"), kTs2esCannotReadInput);
    std::string more;
    ASSERT_TRUE(DebugFile(more));
    EXPECT_EQ(more.substr(0, text.size()), text);
    EXPECT_NE(more.find("cannot read the input file \\temp\\missing.ts"), std::string::npos);

    // "-err stdout" discards again.
    EXPECT_EQ(RunTool("\\temp\\missing.ts", { "-err", "stdout" }), kTs2esCannotReadInput);
    ASSERT_TRUE(DebugFile(text));
    EXPECT_EQ(text, more);

    // A second program run empties the file at its first error.
    InstallTsToolMessages();
    EXPECT_EQ(
        RunTool("\\temp\\missing.ts", { "-stdout" }), kTs2esBadArguments); // no output file with -stdout
    ASSERT_TRUE(DebugFile(text));
    EXPECT_EQ(text.find("continuity gap"), std::string::npos);
    EXPECT_EQ(text.rfind("ts2es: unexpected argument", 0), 0u) << text;
    InstallTsToolMessages();
}

} // namespace
} // namespace skytuner
