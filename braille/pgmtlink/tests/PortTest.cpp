// The serial layer on a played port: the settings word as the line shows it, the rates
// brldvc_init opens at, and bytes received in error checking.
#include "LinkFixture.h"

#include "ComPort.h"

#include "wincomm.h"

namespace pgmtlink::test {

namespace {

class PortTest : public LinkFixture { };

// The defaults are the line as kOpenSettings leaves it, so a case names just the members its word
// changes, and {} stands for an unchanged line.
struct Expected {
    unsigned baud = 9600;
    int dataBits = 8;
    int parity = NOPARITY;
    int stopBits = 1;
    bool dtr = true;
    bool rts = true;
    bool rtsCts = false;
    bool xonXoff = false;
    bool parityCheck = false;
};

// One xonXoff value is held against both directions, and one parityCheck value against both the
// checking and the marking of errors, so a setting applied by half fails.
void ExpectLine(const tiv::SerialLine& line, const Expected& e, const std::string& what)
{
    EXPECT_TRUE(line.open) << what;
    EXPECT_EQ(line.baud, e.baud) << what;
    EXPECT_EQ(line.dataBits, e.dataBits) << what;
    EXPECT_EQ(line.parity, e.parity) << what;
    EXPECT_EQ(line.stopBits, e.stopBits) << what;
    EXPECT_EQ(line.dtr, e.dtr) << what;
    EXPECT_EQ(line.rts, e.rts) << what;
    EXPECT_EQ(line.rtsCtsFlow, e.rtsCts) << what;
    EXPECT_EQ(line.xonXoffOut, e.xonXoff) << what;
    EXPECT_EQ(line.xonXoffIn, e.xonXoff) << what;
    EXPECT_EQ(line.parityCheck, e.parityCheck) << what;
    EXPECT_EQ(line.errorsMarked, e.parityCheck) << what << ": bytes in error read as a space";
}

// Each word is laid over the open settings, and a part left at zero keeps its setting: 0x9 changes
// the rate to 19200 and leaves eight data bits and no parity. A word answered with 2 must leave
// the whole line alone, which is why those cases expect {}.
TEST_F(PortTest, SettingsWordOnTheLine)
{
    struct Case {
        const char* what;
        std::uint32_t word;
        int result;
        Expected line;
    };
    const Case cases[] = {
        { "the open word: 9600 8N1, DTR and RTS on, no flow control", kOpenSettings, 0, {} },
        { "0 changes nothing", 0, 0, {} },
        { "19200", 0x9, 0, { .baud = 19200 } },
        { "110", 0x1, 0, { .baud = 110 } },
        { "115200", 0xD, 0, { .baud = 115200 } },
        { "odd parity, seven data bits", 0x4200, 0,
            { .dataBits = 7, .parity = ODDPARITY, .parityCheck = true } },
        { "even", 0x300, 0, { .parity = EVENPARITY, .parityCheck = true } },
        { "mark", 0x400, 0, { .parity = MARKPARITY, .parityCheck = true } },
        { "space", 0x500, 0, { .parity = SPACEPARITY, .parityCheck = true } },
        { "five data bits", 0x2000, 0, { .dataBits = 5 } },
        { "two stop bits", 0x30, 0, { .stopBits = 2 } },
        { "DTR and RTS off", 0x110000, 0, { .dtr = false, .rts = false } },
        { "CTS flow control", 1u << 24, 0, { .rtsCts = true } },
        { "CTS off wins over on", 3u << 24, 0, {} },
        { "XON/XOFF", 1u << 28, 0, { .xonXoff = true } },
        { "14400 is no terminal rate", 0x8, 2, {} },
        { "256000 neither", 0xF, 2, {} },
        { "one and a half stop bits", 0x20, 2, {} },
        { "four data bits", 0x1000, 2, {} },
        { "DTR handshake", 0x30000, 2, {} },
        { "RTS toggle", 0x400000, 2, {} },
        { "DSR flow control", 1u << 26, 2, {} },
    };
    Open(1);
    for (const Case& c : cases) {
        // Without this reset a case would inherit the changes of the one before, such as the seven
        // data bits of 0x4200 showing up under 0x300.
        ASSERT_EQ(ComConfigure(kPort, kOpenSettings), 0);
        EXPECT_EQ(ComConfigure(kPort, c.word), c.result) << c.what;
        ExpectLine(m_device.Line(), c.line, c.what);
    }
    EXPECT_EQ(ComConfigure(4, kOpenSettings), 1) << "not open";
    EXPECT_EQ(ComConfigure(10, kOpenSettings), 1);
}

// A rate Init does not take falls back to 9600, even 115200, which ComConfigure accepts as 0xD.
// Init runs repeatedly on one port with no close between, and each call must return 0 and take the
// new rate.
TEST_F(PortTest, InitOpensAtTheRatesItKnows)
{
    const std::pair<int, unsigned> rates[] = { { 1200, 1200 }, { 2400, 2400 }, { 4800, 4800 },
        { 19200, 19200 }, { 38400, 38400 }, { 57600, 57600 }, { 115200, 9600 }, { 300, 9600 }, { -5, 9600 } };
    for (auto [asked, opened] : rates) {
        ASSERT_EQ(Init(kPort, asked, 51), 0);
        EXPECT_EQ(m_device.Line().baud, opened) << asked;
        ExpectLine(m_device.Line(), { .baud = opened }, std::to_string(asked));
    }
}

// The open codes tell the refusals apart: 1 for a number out of range, 3 for a port that is not
// configured, 2 for one already open. On a closed port a read gives 0, not the -1 of a timeout.
TEST_F(PortTest, OpenCodesAndClosedPorts)
{
    EXPECT_EQ(ComOpen(0, 4096, 4096), 1);
    EXPECT_EQ(ComOpen(10, 4096, 4096), 1);
    EXPECT_EQ(ComOpen(4, 4096, 4096), 3) << "no line in the ports file";
    ASSERT_EQ(ComOpen(kPort, 4096, 4096), 0);
    EXPECT_EQ(ComOpen(kPort, 4096, 4096), 2);
    EXPECT_EQ(ComClose(kPort), 0);
    EXPECT_EQ(ComClose(kPort), 1);
    EXPECT_EQ(ComPending(kPort), 0);
    EXPECT_EQ(ComReadByte(kPort), 0);
    EXPECT_EQ(ComWriteByte(kPort, 'x'), 0);
    EXPECT_EQ(ComSetReadTimeouts(kPort, 1000), 1);
}

// The fixture runs on the virtual clock, so the wait can be compared for equality with
// kPortTimeoutMs instead of within a tolerance.
TEST_F(PortTest, ReadTimesOutOnThePlatformClock)
{
    ASSERT_EQ(ComOpen(kPort, 4096, 4096), 0);
    const std::uint64_t before = tiv::ClockNowMs();
    EXPECT_EQ(ComReadByte(kPort), -1);
    EXPECT_EQ(tiv::ClockNowMs() - before, static_cast<std::uint64_t>(kPortTimeoutMs));
    ASSERT_TRUE(m_device.Deliver("Q"));
    EXPECT_EQ(ComReadByte(kPort), 'Q');
    ComClose(kPort);
}

TEST_F(PortTest, CheckedParityKeepsEveryByte)
{
    Open(51);
    ASSERT_EQ(ComConfigure(kPort, 0x300), 0);
    // The terminal marks a 0xFF byte by doubling it: it still counts and reads as one.
    ASSERT_TRUE(m_device.Deliver("\xFF"
                                 "A"));
    // If the doubling leaked through, the count would be 3 and a second 0xFF would come before the
    // 'A'.
    EXPECT_EQ(ComPending(kPort), 2);
    EXPECT_EQ(Receive(kPort), 0xFF);
    EXPECT_EQ(Receive(kPort), 'A');
    EXPECT_EQ(Receive(kPort), -1);
}

} // namespace

} // namespace pgmtlink::test
