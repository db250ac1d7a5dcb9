// The library as a host links it, driven by a host written in C.
#include "readoption.h"
#include "wincomm.h"

#include <gtest/gtest.h>

#include <fstream>

extern "C" int SatfixCTest(void (*setup)(int state));

namespace {

void ArrangeDevice(int state)
{
    SetGPSInitialMode(state == 0 ? 0 : 1);
    std::ofstream(GetPortsFilePath(), std::ios::trunc) << (state == 1 ? "HKP1=absent\n" : "HKP1=present\n");
}

} // namespace

TEST(SatfixExports, HostWrittenInCCallsEveryExport)
{
    EXPECT_EQ(SatfixCTest(&ArrangeDevice), 0) << "the failed checks are on standard error";
}
