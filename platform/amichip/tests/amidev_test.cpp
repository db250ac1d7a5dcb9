// The "AMI1:" stand-in as the compass library drives it.
#include "amidev.h"

#include "winfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace {

// Gives each test an open handle on a chip in its default state. The state outlives handles and
// tests in the file, so SetUp must delete that file, or power and faults from an earlier test
// would carry over.
class AmiDevTest : public testing::Test {
protected:
    void SetUp() override
    {
        tiv::RegisterAmiDevice();
        std::remove(tiv::GetAmiStateFilePath().c_str());
        m_chip = CreateFileW(u"AMI1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_chip, INVALID_HANDLE_VALUE);
    }
    void TearDown() override { CloseHandle(m_chip); }

    bool Control(
        DWORD code, const void* in = nullptr, DWORD inSize = 0, void* out = nullptr, DWORD outSize = 0)
    {
        DWORD returned = 0;
        return DeviceIoControl(m_chip, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
    }

    HANDLE m_chip = INVALID_HANDLE_VALUE;
};

TEST_F(AmiDevTest, AnswersTheDriverCallsFromTheSimulatedAttitude)
{
    std::array<uint8_t, 56> start {};
    std::array<uint8_t, 14> sample {};
    EXPECT_FALSE(Control(0x2009, nullptr, 0, sample.data(), 14)) << "a chip that is off gives no sample";
    ASSERT_TRUE(Control(0x2001));
    std::array<uint8_t, 44> calibration {};
    ASSERT_TRUE(Control(0x2008, nullptr, 0, calibration.data(), 44));
    // One byte short of the 44-byte block.
    EXPECT_FALSE(Control(0x2008, nullptr, 0, calibration.data(), 43));
    ASSERT_TRUE(Control(0x2005, start.data(), 56));
    EXPECT_TRUE(tiv::GetAmiState().measuring);

    // Changed while measuring, to show that the next sample follows the stored attitude without a
    // restart.
    ASSERT_TRUE(tiv::SetAmiAttitude(90, 0, 0));
    ASSERT_TRUE(Control(0x2009, nullptr, 0, sample.data(), 14));
    // Only the orientation is set, so the match also needs the model's own field and offset to
    // agree with the defaults of AmiSimState.
    amichip::AmiChipModel model;
    model.SetOrientation({ 90, 0, 0 });
    EXPECT_EQ(sample, model.DriverSample());

    // This fault concerns 0x2009 alone, so stopping and powering off below still succeed.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.failSampleReads = true; });
    EXPECT_FALSE(Control(0x2009, nullptr, 0, sample.data(), 14));

    ASSERT_TRUE(Control(0x2006));
    ASSERT_TRUE(Control(0x2002));
    tiv::AmiSimState s = tiv::GetAmiState();
    EXPECT_FALSE(s.powered);
    EXPECT_EQ(s.powerOnCount, 1);
    EXPECT_EQ(s.powerOffCount, 1);
}

TEST_F(AmiDevTest, RefusesStartsAsToldAndUnknownDevices)
{
    std::array<uint8_t, 56> start {};
    // Set before power on, which leaves the pending refusals in place.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.refuseStarts = 2; });
    ASSERT_TRUE(Control(0x2001));
    EXPECT_FALSE(Control(0x2005, start.data(), 56));
    EXPECT_FALSE(Control(0x2005, start.data(), 56));
    EXPECT_TRUE(Control(0x2005, start.data(), 56));
    // Fails on size alone, although the chip is powered and no refusals are left.
    EXPECT_FALSE(Control(0x2005, start.data(), 10)) << "short start block";
    EXPECT_FALSE(Control(0x2100));
    EXPECT_EQ(
        CreateFileW(u"AMI2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

// Uses no fixture, since it writes the file itself and needs no handle.
TEST(AmiDevStateFile, BrokenLinesKeepTheDefaults)
{
    std::FILE* f = std::fopen(tiv::GetAmiStateFilePath().c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Covers text without a number, a valid value, a number that is not finite, a line without an
    // equals sign and an empty value. Only PITCH may change.
    std::fputs("HEADING=abc\nPITCH=12.5\nROLL=nan\nnonsense\nFIELD_N=\n", f);
    std::fclose(f);
    tiv::AmiSimState s = tiv::GetAmiState();
    EXPECT_EQ(s.heading, 0);
    EXPECT_EQ(s.pitch, 12.5);
    EXPECT_EQ(s.roll, 0);
    EXPECT_EQ(s.field.x, 300);
}

} // namespace
