// The exports as a host links them: a C host calls every one, and the bytes it embossed
// reach the device end.
#include "SimulatedEmbosser.h"

#include "tivclock.h"

#include <gtest/gtest.h>

#include <ctime>

extern "C" int PgmtLinkCTest(int port, int missingPort);

namespace {

TEST(PgmtLinkExports, CallsFromC)
{
    pgmtlink::SimulatedEmbosser embosser;
    std::string error;
    ASSERT_TRUE(embosser.Start("COM2", error)) << error;
    tiv::UseVirtualClock(std::time(nullptr));
    EXPECT_EQ(PgmtLinkCTest(2, 8), 0);
    tiv::UseRealClock();
    ASSERT_TRUE(embosser.WaitForOutput(3, 5000));
    const std::vector<pgmtlink::EmbossedOutput> out = embosser.Output();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].text, std::string("\x00\xFF", 2) + "AB")
        << "raw bytes (a lone ESC is no command), then a line";
    const std::vector<pgmtlink::EmbossedDot> oneDot = { { 27, 27, 0 } };
    EXPECT_EQ(out[1].dots, oneDot);
    EXPECT_EQ(out[2].dots, oneDot);
}

} // namespace
