// The console's "bt" command: its pairings are what the paired-device scan reads, its
// answers and usage lines as a table.
#include "BtConsole.h"
#include "PairedDevices.h"
#include "PairedSerialDevices.h"

#include "codepage.h"

#include <gtest/gtest.h>

#include <utility>

namespace serialgps {

namespace {

class BtConsoleTest : public testing::Test {
protected:
    // Devices are forgotten before and after each test, as both tests count on starting without
    // pairings.
    void SetUp() override { test::ForgetDevices(); }
    void TearDown() override { test::ForgetDevices(); }
};

// Writes through the command and reads through ScanPairedDevices, so the two must agree on the key
// path, the value names and their types.
TEST_F(BtConsoleTest, PairingsAreWhatTheScanReads)
{
    RunBtCommand("pair  みどり GPS 2   00A0C6123456 ");
    RunBtCommand("pair Second 00000000001f");
    // The scan has to leave this one out, as its trusted value is 0; hence two devices below, not
    // three.
    test::WriteDevice("000000000002", "trusted=dword:0;name=sz:Untrusted");
    std::vector<PairedDevice> devices = ScanPairedDevices();
    ASSERT_EQ(devices.size(), 2u);
    // Second was paired last but is expected first: 00000000001f sorts before 00a0c6123456.
    EXPECT_EQ(devices[0].name, CString(u"Second"));
    EXPECT_EQ(devices[0].address, 0x1fu);
    EXPECT_EQ(devices[1].name, CString(u"みどり GPS 2")) << "blanks inside the name kept";
    EXPECT_EQ(devices[1].address, 0x00a0c6123456u);
    // Pair stores no channel, so this 4 is the scan's default, the same one that "bt list" shows.
    EXPECT_EQ(devices[1].channel, 4);

    EXPECT_EQ(RunBtCommand("unpair 00000000001F"), std::vector<std::string> { "bt: unpaired 00000000001f" });
    devices = ScanPairedDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, CString(u"みどり GPS 2"));
}

TEST_F(BtConsoleTest, AnswersAndUsage)
{
    // The cases run in order on one registry: the first list needs it empty, the second needs the
    // pairing just made, and the last unpair needs the key already gone. The name of 128 letters
    // is one longer than fits.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        { "list", { "bt: no paired devices" } },
        { "pair Old receiver 0a0b0c0d0e0f",
            { "bt: paired Old receiver at 0a0b0c0d0e0f (listed from the next start)" } },
        { "list", { "bt: 0a0b0c0d0e0f Old receiver, trusted 1, active 0, channel 4" } },
        { "pair 0a0b0c0d0e0f", { "usage: bt pair NAME ADDRESS" } },
        { "pair Broken 12345", { "usage: bt pair NAME ADDRESS" } },
        { "pair Thirteen 0a0b0c0d0e0f1", { "usage: bt pair NAME ADDRESS" } },
        { "pair " + std::string(128, 'n') + " 0a0b0c0d0e0f", { "bt: the name is too long" } },
        { "unpair", { "usage: bt unpair ADDRESS" } },
        { "unpair 0a0b0c0d0e0f 1", { "usage: bt unpair ADDRESS" } },
        { "unpair 0a0b0c0d0e0f", { "bt: unpaired 0a0b0c0d0e0f" } },
        { "unpair 0a0b0c0d0e0f", { "bt: no device at 0a0b0c0d0e0f" } },
        { "list all", { "usage: bt pair NAME ADDRESS | bt list | bt unpair ADDRESS" } },
        { "", { "usage: bt pair NAME ADDRESS | bt list | bt unpair ADDRESS" } },
    };
    for (const auto& [line, answer] : cases)
        EXPECT_EQ(RunBtCommand(line), answer) << line;
}

} // namespace

} // namespace serialgps
