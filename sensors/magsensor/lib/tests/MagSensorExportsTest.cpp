// The library as a host links it, driven by a host written in C.
#include <gtest/gtest.h>

extern "C" int MagSensorCTest(void);

TEST(MagSensorExports, HostWrittenInCCallsEveryExport)
{
    EXPECT_EQ(MagSensorCTest(), 0) << "the failed checks are on standard error";
}
