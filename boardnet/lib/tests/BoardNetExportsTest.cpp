// The library as a host links it, driven by a host written in C.
#include "FakeGameServer.h"

#include <gtest/gtest.h>

#include <thread>

// A routine written in C makes the host's calls against a fake server and reports its first failed
// check, while a second thread answers the login.
extern "C" int BoardNetCTest(int serverPort, int closedPort, int* firstFailedLine);

namespace {

TEST(BoardNetExports, HostWrittenInCCallsEveryExport)
{
    boardnet::testing::FakeGameServer server;
    // Needs its own thread because BoardNetCTest keeps this one busy until it returns.
    std::thread answer([&] {
        if (!server.WaitFor(R"("cmd":"LOGIN")").empty())
            server.Send(R"({"cmd":"LOGIN_RESULT","result":true,"user":{"uid":5,"name":"taro",)"
                        R"("title":"a title far longer than its thirty-one bytes"}})");
    });
    int firstFailedLine = 0;
    EXPECT_EQ(BoardNetCTest(server.Port(), tiv::test::ClosedLoopbackPort(), &firstFailedLine), 0)
        << "first failed check on line " << firstFailedLine << " of BoardNetCTest.c";
    answer.join();
}

} // namespace
