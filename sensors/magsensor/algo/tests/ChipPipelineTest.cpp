// The whole pipeline on samples from the chip model: headings, learning of an
// injected offset and gain from a turning motion, and a device lying still.
#include "CompassAlgo.h"
#include "ami_chip_model.h"

#include "AmiState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using amichip::AmiChipModel;
using amichip::ChipConfig;
using amichip::Orientation;

namespace {

AmiParam g_saved {};
int g_saves = 0;

int SaveParam(AmiParam* p)
{
    g_saved = *p;
    ++g_saves;
    return 0;
}

// The host's power-up: parameter block from the chip's blocks, defaults for the maps.
AmiParam BlockFromChip(const AmiChipModel& chip)
{
    AmiParam p {};
    auto cal = chip.CalibrationBlock();
    auto data = chip.DataBlock();
    std::memcpy(&p, cal.data(), cal.size());
    std::memcpy(p.chipData, data.data(), data.size());
    p.magAxisMap = 6;
    p.magAxisSigns = 7;
    p.accAxisMap = 6;
    p.accAxisSigns = 7;
    return p;
}

// One sample the way the device layer reads it: driver bytes, complemented magnetics undone.
AmiRawSample ReadSample(const AmiChipModel& chip)
{
    auto bytes = chip.DriverSample();
    AmiRawSample raw;
    std::memcpy(&raw, bytes.data(), sizeof raw);
    for (uint16_t& v : raw.mag)
        v = static_cast<uint16_t>(~v & 0x0FFF);
    return raw;
}

AmiResult Step(const AmiChipModel& chip)
{
    AmiRawSample raw = ReadSample(chip);
    CompassAlgo_Process(&raw);
    AmiResult r;
    CompassAlgo_GetResult(&r);
    return r;
}

double AngleDifference(double a, double b)
{
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

class ChipPipelineTest : public AlgoTest {
protected:
    void SetUp() override
    {
        AlgoTest::SetUp();
        g_saves = 0;
    }

    void PowerUp(const AmiChipModel& chip)
    {
        AmiParam p = BlockFromChip(chip);
        CompassAlgo_Init(&p);
        CompassAlgo_Start(20, 0);
        CompassAlgo_SetMode(0);
        CompassAlgo_SetParamCallback(SaveParam, 0);
    }

    // A user waving the device through a figure of eight while turning round:
    // fast roll and pitch swings on a slowly turning heading, 20 ms apart.
    static Orientation Waving(int i)
    {
        double t = i * 0.02;
        return { std::fmod(40.0 * t, 360.0), 65 * std::sin(2 * amialgo::kPi * 0.45 * t),
            80 * std::sin(2 * amialgo::kPi * 0.7 * t + 0.5) };
    }
};

} // namespace

TEST(ChipModel, DriverComplementsTheMagneticCounts)
{
    ChipConfig config;
    config.magOffset = { 100, -200, 50 };
    AmiChipModel chip(config);
    chip.SetOrientation({ 30, 10, -5 });
    amichip::RawCounts counts = chip.Sample();
    auto bytes = chip.DriverSample();
    for (int k = 0; k < 3; ++k) {
        uint16_t delivered = static_cast<uint16_t>(bytes[k * 2] | bytes[k * 2 + 1] << 8);
        EXPECT_EQ(delivered, ~counts.mag[k] & 0x0FFF);
        EXPECT_EQ(static_cast<uint16_t>(bytes[6 + k * 2] | bytes[7 + k * 2] << 8), counts.acc[k]);
    }
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 1000);
}

TEST(ChipModel, LevelChipFacingNorthReadsTheFieldOnItsAxes)
{
    AmiChipModel chip;
    chip.SetField({ 300, 0, 350 });
    amichip::Vec3 f = chip.ChipField(), g = chip.ChipAcceleration();
    EXPECT_NEAR(f.x, 0, 1e-9);
    EXPECT_NEAR(f.y, -300, 1e-9); // y points back
    EXPECT_NEAR(f.z, -350, 1e-9); // z points up
    EXPECT_NEAR(g.z, 1000, 1e-9);
    amichip::RawCounts c = chip.Sample();
    EXPECT_EQ(c.mag[1], 2048 - 300);
    EXPECT_EQ(c.acc[2], 2048 + 1000);
}

// Headings over a table of orientations, with a calibration block that carries
// interference, skew and uneven sensitivities which the conversion must undo.
TEST_F(ChipPipelineTest, TiltCompensatedAzimuthFollowsTheHeading)
{
    ChipConfig config;
    config.magSensitivity[1] = 1300;
    config.magSensitivity[2] = 800;
    config.magGain[0] = 950;
    config.magRawZero[0] = 2000;
    config.magInterference[2] = 12;
    config.magInterference[5] = -9;
    config.accSensitivity[0] = 900;
    config.accSkew = 15;
    AmiChipModel chip(config);
    chip.SetFieldByAngles(466, -7.5, 49);
    PowerUp(chip);
    CompassAlgo_SetMode(2);
    CompassAlgo_DisableEstimation();

    const Orientation table[] = { { 0, 0, 0 }, { 45, 0, 0 }, { 90, 0, 0 }, { 180, 0, 0 }, { 270, 0, 0 },
        { 359, 0, 0 }, { 30, 20, 0 }, { 120, -35, 0 }, { 200, 0, 25 }, { 300, 0, -40 }, { 75, 30, 30 },
        { 160, -50, 20 }, { 250, 60, -10 }, { 10, -20, -60 } };
    // 1 count is 0.1 uT of a 46.6 uT field: a few tenths of a degree.
    const double tolerance = 0.5;
    for (const Orientation& o : table) {
        chip.SetOrientation(o);
        AmiResult r = Step(chip);
        // The azimuth is magnetic: the true heading less the declination of -7.5.
        double expected = std::fmod(o.heading + 7.5, 360);
        EXPECT_LT(AngleDifference(r.azimuth, expected), tolerance)
            << "heading " << o.heading << " pitch " << o.pitch << " roll " << o.roll << ": " << r.azimuth;
        // Levelling takes the shortest rotation to level, which matches the heading
        // of the lateral axis when the device is tilted about one axis only.
        if (o.pitch == 0 || o.roll == 0) {
            EXPECT_LT(AngleDifference(r.levelAzimuth, expected), tolerance) << "level, heading " << o.heading;
        }
        // The algorithm's roll turns about the chip's x (lateral) axis, its pitch about y.
        EXPECT_NEAR(r.roll, o.pitch, tolerance) << "heading " << o.heading;
        EXPECT_NEAR(r.pitch, o.roll, tolerance) << "heading " << o.heading;
    }
}

TEST_F(ChipPipelineTest, StillDeviceNeverAdvancesTheFourPointStages)
{
    ChipConfig config;
    config.magOffset = { 150, -120, 90 };
    AmiChipModel chip(config);
    chip.SetOrientation({ 123, 15, -10 });
    PowerUp(chip);
    std::mt19937 rng(tiv::test::Seed());
    std::normal_distribution<double> jitter(0, 5);
    for (int i = 0; i < 3000; ++i) {
        // Hand tremor: small motion accelerations, well inside the motion gate.
        chip.SetMotionAcceleration({ jitter(rng), jitter(rng), jitter(rng) });
        Step(chip);
        ASSERT_EQ(amialgo::Module().fourPoint.stage, 0) << i;
        ASSERT_LE(amialgo::Module().fourPoint.pointCount, 1) << i;
    }
    EXPECT_EQ(g_saves, 0);
    EXPECT_EQ(amialgo::Module().param.learned.mag[0], 0);
}

TEST_F(ChipPipelineTest, TurningMotionLearnsTheInjectedOffset)
{
    ChipConfig config;
    config.magOffset = { 150, -120, 90 };
    AmiChipModel chip(config);
    chip.SetFieldByAngles(466, -7.5, 49);
    PowerUp(chip);
    int firstSave = -1;
    for (int i = 0; i < 6000 && g_saves < 2; ++i) {
        chip.SetOrientation(Waving(i));
        Step(chip);
        if (g_saves == 1 && firstSave < 0) firstSave = i;
    }
    ASSERT_EQ(g_saves, 2) << "modes 0 and 1 did not both complete";
    EXPECT_GE(firstSave, 0);
    EXPECT_EQ(amialgo::Module().driver.mode, 2);
    // Mode 0 gets near, mode 1 refines: within a few field units of the offset.
    EXPECT_NEAR(g_saved.learned.mag[0], 150, 8);
    EXPECT_NEAR(g_saved.learned.mag[1], -120, 8);
    EXPECT_NEAR(g_saved.learned.mag[2], 90, 8);
    EXPECT_EQ(std::memcmp(&g_saved, &amialgo::Module().param, sizeof g_saved), 0);
}

TEST_F(ChipPipelineTest, ExtremePointsLearnOffsetAndRelativeGains)
{
    ChipConfig config;
    config.magOffset = { -80, 60, 140 };
    config.magGainError = { 1.0, 1.12, 0.92 };
    AmiChipModel chip(config);
    chip.SetFieldByAngles(466, -7.5, 49);
    PowerUp(chip);
    int i = 0;
    for (; i < 30000 && amialgo::Module().driver.running; ++i) {
        chip.SetOrientation(Waving(i));
        Step(chip);
    }
    ASSERT_FALSE(amialgo::Module().driver.running) << "learning did not finish in " << i << " samples";
    const AmiParam& p = amialgo::Module().param;
    EXPECT_EQ(p.magGain[0], 1000);
    EXPECT_NEAR(p.magGain[1], 1120, 15);
    EXPECT_NEAR(p.magGain[2], 920, 15);
    // The offset is learned after the gain: the chip's offset over its gain.
    EXPECT_NEAR(p.learned.mag[0], -80, 8);
    EXPECT_NEAR(p.learned.mag[1], 60 / 1.12, 8);
    EXPECT_NEAR(p.learned.mag[2], 140 / 0.92, 8);
}

namespace {

int g_pipelineEvent = -1;
double g_sensitivity[3] {};

int RecordMeasurement(int event, const double*, const double* sensitivity)
{
    g_pipelineEvent = event;
    if (sensitivity) std::memcpy(g_sensitivity, sensitivity, sizeof g_sensitivity);
    return 0;
}

} // namespace

TEST_F(ChipPipelineTest, MeasurementRunFitsTheSensitivities)
{
    AmiChipModel chip;
    chip.SetFieldByAngles(466.257347195, -7.5, 49);
    PowerUp(chip);
    g_pipelineEvent = -1;
    ASSERT_EQ(CompassAlgo_StartMeasurement(RecordMeasurement), 0);
    for (int i = 0; i < 120; ++i) {
        chip.SetOrientation(Waving(i * 4));
        Step(chip);
    }
    ASSERT_EQ(g_pipelineEvent, COMPASS_MEASURE_DONE);
    for (double s : g_sensitivity)
        EXPECT_NEAR(s, 1000, 30);
    EXPECT_EQ(g_saves, 0);
}
