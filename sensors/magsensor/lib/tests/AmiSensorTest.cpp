// The device object and the application object linked straight into the test.
#include "AmiSensor.h"
#include "MagSensorApp.h"

#include "ami_chip_model.h"
#include "amidev.h"
#include "readoption.h"
#include "tivclock.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr double kPi = 3.141592653589793;

std::string ReadSensorText(const std::string& path)
{
    // Binary mode keeps each byte as stored, which the parameter file comparison needs. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AmiSensor, SetDirPicksTheSourcesFromTheTable)
{
    CAmiSensor sensor;
    int code = 0;
    sensor.GetDir(&code);
    EXPECT_EQ(code, 6) << "reported until the first accepted code";
    // Code 0x00 names source 0 for both y and z, and 0x06 names a y source beyond 5; both are
    // refused and leave the reported code alone.
    EXPECT_EQ(sensor.SetDir(0x00), 1);
    EXPECT_EQ(sensor.SetDir(0x06), 1);
    EXPECT_EQ(sensor.SetDir(0x66), 1);
    sensor.GetDir(&code);
    EXPECT_EQ(code, 6);
    ASSERT_EQ(sensor.SetDir(0x01), 0);
    EXPECT_EQ(sensor.XSource(), 2);
    EXPECT_EQ(sensor.YSource(), 1);
    EXPECT_EQ(sensor.ZSource(), 0);
    // Low nibble 2 is the y source and high nibble 5 the z source; the x source follows from the
    // pair.
    ASSERT_EQ(sensor.SetDir(0x52), 0);
    EXPECT_EQ(sensor.XSource(), 1);
    EXPECT_EQ(sensor.YSource(), 2);
    EXPECT_EQ(sensor.ZSource(), 5);
}

TEST(AmiSensor, AdjustOffsetsFollowsTheAxisSigns)
{
    CAmiSensor sensor;
    sensor.AdjustOffsets(5, 0, 0);
    EXPECT_EQ(sensor.m_offsetX, -5);
    ASSERT_EQ(sensor.SetDir(0x10), 0); // x source 3: x = -u
    ASSERT_EQ(sensor.XSource(), 3);
    // With x = -u the correction changes sign: -5 + 5 gives 0.
    sensor.AdjustOffsets(5, 0, 0);
    EXPECT_EQ(sensor.m_offsetX, 0);
    // Each correction lands on the chip axis behind it: y's 7 lowers the Z offset to -7, and z's
    // -9 raises the Y offset to 9.
    sensor.AdjustOffsets(0, 7, -9); // y source 0 (w), z source 1 (v)
    EXPECT_EQ(sensor.m_offsetZ, -7);
    EXPECT_EQ(sensor.m_offsetY, 9);
}

TEST(AmiSensor, HeadingGeometry)
{
    double h1 = 0, h2 = 0, v = 0;
    ASSERT_TRUE(CAmiSensor::LevelField(0, 0, 1000, 120, -340, 400, &h1, &h2, &v));
    EXPECT_DOUBLE_EQ(h1, 120);
    EXPECT_DOUBLE_EQ(h2, -340);
    EXPECT_NEAR(v, 400, 1e-9);
    ASSERT_TRUE(CAmiSensor::LevelField(0, 0, -1000, 120, -340, 400, &h1, &h2, &v));
    EXPECT_DOUBLE_EQ(h1, -120);
    EXPECT_DOUBLE_EQ(h2, 340);
    EXPECT_NEAR(v, -400, 1e-9) << "same magnitude face down";
    EXPECT_FALSE(CAmiSensor::LevelField(0, 0, 0, 1, 2, 3, &h1, &h2, &v)) << "no tilt from a zero vector";
    // Gravity lying wholly along x leaves nothing on z, and levelling is refused.
    EXPECT_FALSE(CAmiSensor::LevelField(900, 0, 0, 1, 2, 3, &h1, &h2, &v));

    EXPECT_EQ(CAmiSensor::HeadingFromAngle(-kPi / 2), 27000);
    // A tiny negative angle rounds to a full turn, not to 0, which is why SectorOf and
    // CorrectHeading have to accept 36000.
    EXPECT_EQ(CAmiSensor::HeadingFromAngle(-1e-9), 36000);
    EXPECT_EQ(CAmiSensor::CorrectHeading(36000, 0), 0);
    // 500 - 700 is -200, and one turn added gives 35800.
    EXPECT_EQ(CAmiSensor::CorrectHeading(500, 700), 35800);
    // Declinations beyond a turn stay in range and do not overflow.
    EXPECT_EQ(CAmiSensor::CorrectHeading(0, 36000 + 700), 35300);
    // The smallest int is written as a difference because 2147483648 does not fit an int. The
    // expected heading is 11648.
    EXPECT_EQ(CAmiSensor::CorrectHeading(0, -2147483647 - 1), (2147483648LL) % 36000);
    // The remainder in 64 bits is -11648, so adding a turn gives 24352.
    EXPECT_EQ(CAmiSensor::CorrectHeading(35999, 2147483647), (35999 + 36000 - 2147483647LL) % 36000 + 36000);
    EXPECT_EQ(CMagSensorApp::SectorOf(36000), 0);
    EXPECT_EQ(CMagSensorApp::SectorOf(35999), 23);
    EXPECT_EQ(CMagSensorApp::SectorOf(1500), 1);
}

TEST(AmiSensor, LevelTest)
{
    CompassData up {}, flat {}, tilted {};
    up.accZ = 1000;
    // Gravity along y alone: the horizontal part exceeds the vertical, so the ratio is 0.
    flat.accY = 1;
    // 1000 / 95 is about 10.5, below the limit of 11; the later 1000 / 90 is about 11.1 and
    // passes.
    tilted.accX = 95;
    tilted.accZ = 1000;
    EXPECT_TRUE(CMagSensorApp::IsLevel(up, true));
    EXPECT_FALSE(CMagSensorApp::IsLevel(up, false));
    EXPECT_FALSE(CMagSensorApp::IsLevel(flat, true));
    EXPECT_FALSE(CMagSensorApp::IsLevel(tilted, true));
    tilted.accX = 90;
    EXPECT_TRUE(CMagSensorApp::IsLevel(tilted, true));
}

TEST(AmiSensor, StepDetectorOnTheVirtualClock)
{
    // A virtual clock makes the detector's time limits exact, whatever the speed of the test
    // machine.
    tiv::UseVirtualClock(1445383779);
    CAmiSensor sensor;
    int walking = 0, steps = 0;
    auto feed = [&](double size) {
        sensor.DetectStep(0, 0, size, &walking, &steps);
        // The clock moves after the sample, so each sample is seen 100 ms after the one before.
        tiv::AdvanceVirtualClock(100);
    };
    // Rest, peak, trough and return to the middle make up one step.
    feed(1000);
    feed(1300);
    feed(800);
    feed(1050);
    EXPECT_EQ(walking, 1);
    EXPECT_EQ(steps, 1);
    // The eleventh of these samples comes 1100 ms after the step's last transition and the walk
    // still holds; the twelfth, at 1200 ms, ends it and clears the count.
    for (int i = 0; i < 11; ++i)
        feed(1000);
    EXPECT_EQ(walking, 1) << "1100 ms without a transition";
    feed(1000);
    EXPECT_EQ(walking, 0);
    EXPECT_EQ(steps, 0);
    // Too slow before the first step: the phase falls back.
    feed(1300);
    // Six quiet samples put the trough 700 ms after the peak, too late to complete a step.
    for (int i = 0; i < 6; ++i)
        feed(1000);
    feed(800);
    feed(1050);
    EXPECT_EQ(steps, 0);
    // The clock is shared by the whole process, so later tests need the real one back.
    tiv::UseRealClock();
}

struct DeclinationCase {
    int latitude, longitude, declination;
};

TEST(MagSensorApp, DeclinationTable)
{
    const DeclinationCase cases[] = {
        { 3700, 13800, 762 },
        { 3568, 13976, 691 },
        { 4306, 14135, 940 },
        { 2621, 12768, 408 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMagSensorApp::DeclinationAt(c.latitude, c.longitude), c.declination)
            << c.latitude << "," << c.longitude;
    // At these extremes the squared terms add up to a positive value far above the int range, so
    // the upper bound is returned.
    EXPECT_EQ(CMagSensorApp::DeclinationAt(2147483647, -2147483647 - 1), 2147483647)
        << "clamped, no overflow";
}

class MagSensorAppFiles : public testing::Test {
protected:
    void SetUp() override
    {
        tiv::RegisterAmiDevice();
        std::filesystem::create_directories(ResolveDevicePath(u"\\flashdisk\\program"));
        // Files left by an earlier test would change which settings count as missing and whether
        // the parameter file is built.
        std::remove(m_ini.c_str());
        std::remove(m_log.c_str());
        std::remove(m_param.c_str());
        // The simulated chip's state outlives a test, so it is put back to its defaults here.
        tiv::UpdateAmiState([](tiv::AmiSimState& s) { s = tiv::AmiSimState {}; });
    }

    std::string m_ini = ResolveDevicePath(u"\\flashdisk\\program\\MagSensor.ini");
    std::string m_log = ResolveDevicePath(u"\\flashdisk\\PROGRAM\\MGS_Log.txt");
    std::string m_param = ResolveDevicePath(u"\\NAND\\ami_Sensor_param.pam");
};

TEST_F(MagSensorAppFiles, MissingSettingsAreWrittenWithTheirReplacements)
{
    CMagSensorApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(ReadSensorText(m_ini), "[OFFSET]\nX=-48\nY=-67\nZ=57\n[LOG]\nMAKE_FLG=0\n");
    EXPECT_FALSE(std::filesystem::exists(m_log)) << "log off";
    EXPECT_EQ(app.State(), CMagSensorApp::kIdle);
    // The starting values differ from the expected zeros, so a getter that writes nothing would
    // fail the test.
    int value = -1;
    unsigned int interval = 1;
    app.GetMagDec(&value);
    EXPECT_EQ(value, 0);
    app.GetRingBuffSize(&value);
    EXPECT_EQ(value, 0);
    app.GetSampleTime(&interval);
    EXPECT_EQ(interval, 0u);
}

TEST_F(MagSensorAppFiles, AnOffsetEqualToTheDefaultCountsAsMissing)
{
    // 10000 is the value ReadSettings takes for a missing offset, so X is replaced while Y, Z and
    // the switch come through the rewrite unchanged. The switch value 2 also shows that logging
    // does not depend on exactly 1.
    std::ofstream(m_ini) << "[OFFSET]\nX=10000\nY=3\nZ=4\n[LOG]\nMAKE_FLG=2\n";
    CMagSensorApp app;
    app.InitInstance();
    EXPECT_EQ(app.m_sensor.m_offsetX, -48);
    EXPECT_EQ(app.m_sensor.m_offsetY, 3);
    EXPECT_EQ(ReadSensorText(m_ini), "[OFFSET]\nX=-48\nY=3\nZ=4\n[LOG]\nMAKE_FLG=2\n");
    EXPECT_NE(ReadSensorText(m_log).find("MagSensor.dll"), std::string::npos) << "log on";
}

TEST_F(MagSensorAppFiles, PowerUpBuildsTheParameterFileFromTheChip)
{
    CAmiSensor sensor;
    // Blocks the chip does not give are not kept in the file.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.failBlockReads = true; });
    // Starting succeeds even though the block reads fail; just the file is not written.
    ASSERT_EQ(sensor.Start(2, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(m_param));
    sensor.Stop();
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.failBlockReads = false; });

    ASSERT_EQ(sensor.Start(2, nullptr), 0);
    std::string block = ReadSensorText(m_param);
    // The calibration block fills bytes 0 to 43 and the data block 44 to 91; of the remaining 16
    // bytes the last four are checked.
    ASSERT_EQ(block.size(), 108u);
    amichip::AmiChipModel chip;
    auto calibration = chip.CalibrationBlock();
    auto data = chip.DataBlock();
    EXPECT_EQ(block.compare(0, 44, std::string(calibration.begin(), calibration.end())), 0);
    EXPECT_EQ(block.compare(44, 48, std::string(data.begin(), data.end())), 0);
    EXPECT_EQ(block.substr(104), std::string("\x06\x07\x06\x07", 4));
    EXPECT_EQ(GetCompassSensorCount(), 1);
    sensor.Stop();
    // Each successful start needs its own stop for the use count to return to 0.
    EXPECT_EQ(GetCompassSensorCount(), 0);

    // A short file is taken as it is, the rest zero; it is not rebuilt.
    std::ofstream(m_param, std::ios::binary | std::ios::trunc) << block.substr(0, 60);
    ASSERT_EQ(sensor.Start(2, nullptr), 0);
    CompassData record {};
    EXPECT_EQ(sensor.GetData(&record), 0);
    EXPECT_EQ(ReadSensorText(m_param).substr(0, 60), block.substr(0, 60));
    sensor.Stop();
}

} // namespace
