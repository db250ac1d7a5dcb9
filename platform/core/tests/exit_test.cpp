// The platform stays usable to the very end of the process, whatever goes first.
#include <gtest/gtest.h>

#include "tivtest.h"

TEST(ProcessExit, PlatformServesEveryStageOfTheExit)
{
    tiv::test::ProcessResult run = tiv::test::RunProcess({ TIV_EXIT_PROBE });
    ASSERT_TRUE(run.Clean()) << run.Describe();
    EXPECT_EQ(run.output,
        "main: ok\n"
        "thread-local destructor: ok\n"
        "first static destructor: ok\n"
        "last exit handler: ok\n");
}
