// The device table and the calls every family shares: opening, replacing and deleting
// devices, raw bytes both ways, and sending under XON/XOFF on the virtual clock.
#include "LinkFixture.h"

#include "BrailleFamily.h"
#include "ComPort.h"
#include "DeviceLink.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace pgmtlink::test {

namespace {

class BrailleLinkTest : public LinkFixture { };

const std::string kEscEsc = "\x1B\x1B";

TEST_F(BrailleLinkTest, DevicesOnPorts)
{
    EXPECT_EQ(Version(), 1);
    for (int port : { 0, 10, -1 }) {
        EXPECT_EQ(Init(port, 9600, 51), -1) << port;
        EXPECT_EQ(Delete(port), -1) << port;
        EXPECT_EQ(Status(port), -1) << port;
    }
    EXPECT_EQ(Init(4, 9600, 51), 3) << "no such port";
    EXPECT_EQ(Status(4), -1) << "no device left behind";
    EXPECT_EQ(Delete(4), 0);
    EXPECT_EQ(ComOpen(4, 16, 16), 3) << "and its port not held";

    Open(1);
    EXPECT_EQ(Status(kPort), 0);
    EXPECT_EQ(Length(kPort), 40);
    EXPECT_EQ(Init(kPort, 9600, 11), -1) << "unknown type";
    EXPECT_EQ(Status(kPort), -1) << "the device it replaced is gone";

    Open(51);
    Open(0);
    EXPECT_EQ(Status(kPort), 0) << "a second device on the port replaces the first";
    EXPECT_EQ(Length(kPort), -1);
    EXPECT_EQ(Delete(kPort), 1);
    EXPECT_EQ(Delete(kPort), 0);
    for (int type : { 12, 50, 57, -1 })
        EXPECT_EQ(Init(kPort, 9600, type), -1) << type;
}

TEST_F(BrailleLinkTest, BytesBothWays)
{
    Open(0);
    EXPECT_EQ(CheckBuffer(kPort), -1);
    EXPECT_EQ(Receive(kPort), -1);
    ASSERT_TRUE(m_device.Deliver("ok"));
    EXPECT_EQ(CheckBuffer(kPort), 1);
    EXPECT_EQ(Key(kPort), 'o') << "a printer's key is the next byte";
    EXPECT_EQ(Receive(kPort), 'k');
    EXPECT_EQ(CheckBuffer(kPort), -1);

    const std::uint8_t bytes[] = { 0x00, 0xFF, 0x1B, 'a' };
    EXPECT_EQ(Send(kPort, bytes, 4), 4);
    EXPECT_EQ(Send(kPort, bytes, 0), 0);
    EXPECT_EQ(Send(kPort, nullptr, 4), -1);
    EXPECT_EQ(Send(kPort, bytes, -1), -1);
    EXPECT_EQ(Send(5, bytes, 4), -1);
    EXPECT_EQ(Sent(4),
        std::string("\x00\xFF\x1B"
                    "a",
            4));
    EXPECT_EQ(Print(kPort, nullptr, 1, 1, 0), -1);
    EXPECT_EQ(Print(kPort, "lower Case", 1, 1, 0), 10);
    EXPECT_EQ(Sent(12), "lower Case\r\n") << "the text printer sends the text as it stands";
    EXPECT_EQ(Print(kPort, "x", 0, 1, 0), 1);
    EXPECT_EQ(Print(kPort, "y", 1, 0, 0), 1);
    EXPECT_EQ(Print(kPort, "z", 0, 0, 0), 1);
    EXPECT_EQ(Sent(5), "x\ny\rz");
    EXPECT_TRUE(Quiet());
}

TEST_F(BrailleLinkTest, XoffStopsSendingUntilXon)
{
    Open(51);
    EXPECT_EQ(Xon(kPort, 1), 1);
    ASSERT_TRUE(m_device.Deliver("\x13"));
    const std::uint64_t before = tiv::ClockNowMs();
    std::atomic<bool> sentXon { false };
    std::thread device([&] {
        // Two seconds on the printing thread's clock, at most ten of real time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (tiv::ClockNowMs() < before + 2000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(m_device.WaitOutput(0)) << "nothing went out while stopped";
        sentXon = m_device.Write("\x11") == 1;
    });
    EXPECT_EQ(Print(kPort, "A", 1, 1, 0), 1);
    device.join();
    EXPECT_TRUE(sentXon);
    const std::uint64_t waited = tiv::ClockNowMs() - before;
    EXPECT_GE(waited, 2000u);
    EXPECT_LT(waited, static_cast<std::uint64_t>(kXoffWaitLimitMs));
    EXPECT_EQ(Sent(11),
        "\x1B\x1B"
        "F00\x1B\x1BNA\r\n");
}

TEST_F(BrailleLinkTest, WithFlowControlOffAnXoffIsJustAByte)
{
    Open(51);
    EXPECT_EQ(Xon(kPort, 0), -1);
    ASSERT_TRUE(m_device.Deliver("\x13"));
    const std::uint64_t before = tiv::ClockNowMs();
    EXPECT_EQ(Print(kPort, "A", 1, 1, 0), 1);
    EXPECT_EQ(tiv::ClockNowMs(), before);
    EXPECT_EQ(Sent(11),
        "\x1B\x1B"
        "F00\x1B\x1BNA\r\n");
    EXPECT_EQ(Receive(kPort), 0x13) << "left for the caller";
}

TEST_F(BrailleLinkTest, AnXonThatNeverComesEndsTheWaitAtItsBound)
{
    Open(1);
    Xon(kPort, 1);
    ASSERT_TRUE(m_device.Deliver("\x13"));
    const std::uint64_t before = tiv::ClockNowMs();
    EXPECT_EQ(Print(kPort, "", 0, 0, 0), 86);
    const std::uint64_t waited = tiv::ClockNowMs() - before;
    EXPECT_GE(waited, static_cast<std::uint64_t>(kXoffWaitLimitMs));
    EXPECT_LT(waited, static_cast<std::uint64_t>(kXoffWaitLimitMs) + 1000);
    EXPECT_EQ(Sent(86).size(), 86u);
}

// EDEL text of a graphic of n dots in rows of 400: its commands fill several sends.
std::string ManyDots(int n)
{
    std::string edel = "1";
    for (int i = 0; i < n; ++i) {
        const int x = i % 400, y = i / 400;
        for (int v : { x / 26, x % 26, y / 26, y % 26 })
            edel += static_cast<char>(0x40 + v);
    }
    return edel;
}

// A device that sends XOFF once and never XON holds the call it stopped for the limit; then
// the link sends on, so a later line and a graphic of thousands of commands go at once.
TEST_F(BrailleLinkTest, AnXoffWithoutXonHoldsOneCallOnly)
{
    Open(51);
    Xon(kPort, 1);
    ASSERT_TRUE(m_device.Deliver("\x13"));
    std::uint64_t before = tiv::ClockNowMs();
    EXPECT_EQ(Print(kPort, "A", 1, 1, 0), 1);
    EXPECT_LT(tiv::ClockNowMs() - before, static_cast<std::uint64_t>(kXoffWaitLimitMs) + 1000);
    EXPECT_EQ(Sent(11), kEscEsc + "F00" + kEscEsc + "NA\r\n");

    before = tiv::ClockNowMs();
    EXPECT_EQ(Print(kPort, "B", 1, 1, 0), 1);
    EXPECT_EQ(SetFromEdel(kPort, ManyDots(2000).c_str(), 1), 1);
    EXPECT_EQ(tiv::ClockNowMs(), before);
    const std::string sent = Sent(11 + 8000); // the line, then 2000 dots of 4 bytes and commands
    EXPECT_EQ(sent.substr(0, 11), kEscEsc + "F00" + kEscEsc + "NB\r\n");
    EXPECT_GT(sent.size(), 11u + 8000u);
}

// The limit is the call's: once it has run out, a new XOFF within the same call holds
// nothing, and the next call may wait again.
TEST_F(BrailleLinkTest, TheXonWaitLimitIsSharedByTheSendsOfACall)
{
    Open(0);
    Xon(kPort, 1);
    DeviceLink& link = DeviceOn(kPort)->Link();
    LinkStartCall(link);
    std::uint64_t before = tiv::ClockNowMs();
    for (const char* text : { "C", "D" }) {
        ASSERT_TRUE(m_device.Deliver("\x13"));
        EXPECT_EQ(LinkSend(link, text), 1);
    }
    std::uint64_t waited = tiv::ClockNowMs() - before;
    EXPECT_GE(waited, static_cast<std::uint64_t>(kXoffWaitLimitMs));
    EXPECT_LT(waited, static_cast<std::uint64_t>(kXoffWaitLimitMs) + 1000);
    EXPECT_EQ(Sent(2), "CD");

    ASSERT_TRUE(m_device.Deliver("\x13"));
    before = tiv::ClockNowMs();
    EXPECT_EQ(Print(kPort, "E", 0, 0, 0), 1);
    EXPECT_GE(tiv::ClockNowMs() - before, static_cast<std::uint64_t>(kXoffWaitLimitMs));
}

} // namespace

} // namespace pgmtlink::test
