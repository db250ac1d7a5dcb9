// GPS type 0 end to end on the virtual clock: a paired Bluetooth receiver on a
// pseudo-terminal behind "COM6:", chosen by name, feeding the engine's fix until it falls
// silent and is dropped; the registry's "active" values following the registration.
#include "EngineTestSupport.h"
#include "PairedDevices.h"

#include "serialdevice.h"
#include "wincomm.h"
#include "winfile.h"

#include <cstdio>
#include <string>

namespace nve::test {

namespace {

using serialgps::test::Active;
using serialgps::test::WriteDevice;

constexpr const char* kChosen = "00000000001f";
constexpr const char* kLeftOver = "00000000002a";

class SerialGpsSource : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        serialgps::test::ForgetDevices();
        WriteDevice(kChosen, "trusted=dword:1;name=sz:BT-GPS");
        WriteDevice(kLeftOver, "trusted=dword:1;name=sz:Old receiver;active=dword:1");
        WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=99\nGPS_TYPE=0\n");
        std::string error;
        ASSERT_TRUE(m_receiver.Attach("COM6", error)) << error;
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        m_receiver.Detach();
        serialgps::test::ForgetDevices();
    }

    // One position of the walk; its course tells when the reader has parsed what it read.
    void SendPosition(CNavEngineApp& engine, int minutes, int course)
    {
        char lat[32];
        std::snprintf(lat, sizeof lat, "35%02d.0000", minutes);
        ASSERT_TRUE(m_receiver.Feed(std::string("$GPGGA,012001,") + lat
            + ",N,13946.0260,E,1,08,0.9,40.0,M,,M,,*00\r\n" + "$GPRMC,012001,A," + lat
            + ",N,13946.0260,E,1.0," + std::to_string(course) + ".0,211015,,*00\r\n"));
        ASSERT_TRUE(RunUntil([&] { return engine.m_serialGps.GetCourse() == course * 100; }));
    }

    static int32_t Flags(CNavEngineApp& engine)
    {
        NavData data {};
        engine.GetData(&data);
        return data.SourceFlags;
    }

    tiv::SerialDeviceSide m_receiver;
};

TEST_F(SerialGpsSource, APairedReceiverFeedsTheFixUntilItFallsSilent)
{
    CNavEngineApp& engine = Start();
    char name[1024] = "x";
    EXPECT_EQ(engine.GetBlueToothGps(name), kOk);
    EXPECT_STREQ(name, "") << "no choice yet";
    EXPECT_EQ(engine.SetBlueToothGps("No such receiver"), kBadArgument);
    EXPECT_EQ(engine.SetBlueToothGps(nullptr), kBadArgument);
    EXPECT_EQ(engine.GetBlueToothGps(nullptr), kBadArgument);
    ASSERT_EQ(engine.SetBlueToothGps("BT-GPS"), kOk);
    EXPECT_EQ(engine.GetBlueToothGps(name), kOk);
    EXPECT_STREQ(name, "BT-GPS");

    ASSERT_EQ(engine.StartSensor(&RecordNavData), kOk);
    EXPECT_EQ(m_receiver.Read(5, 2000), std::string("\x70\x01\x01\x00\x00", 5));
    EXPECT_EQ(Active(kChosen), 1);
    EXPECT_EQ(Active(kLeftOver), 0) << "left at 1 by a run that ended without stopping";
    EXPECT_EQ(Flags(engine), 1);
    RunFor(1000); // the first step after a start gives nothing

    for (int i = 0; i < 5; ++i) {
        SendPosition(engine, 40 + i, 10 * (i + 1));
        RunFor(1000);
        ASSERT_FALSE(g_records.empty());
        EXPECT_NEAR(g_records.back().Gps.Latitude, 35 + (40 + i) / 60.0, 1e-9) << "position " << i;
        EXPECT_EQ(g_records.back().Fix.SatellitesUsed, 8);
        if (i > 0) {
            EXPECT_EQ(g_records.back().TrueHeading, 1000 * (i + 1)) << "the course over ground";
        }
    }

    RunFor(1000); // the watchdog sees the last fix at the tick after it came
    for (int silent = 1; silent < 10; ++silent) {
        RunFor(1000);
        ASSERT_EQ(Flags(engine), 1) << "silent tick " << silent;
    }
    RunFor(1000);
    EXPECT_EQ(Flags(engine), 0);
    // The record that tells the loss keeps the position but no longer the last fix.
    ASSERT_FALSE(g_records.empty());
    EXPECT_EQ(g_records.back().SourceFlags, 0);
    EXPECT_NEAR(g_records.back().Gps.Latitude, 35 + 44 / 60.0, 1e-9);
    EXPECT_EQ(g_records.back().Fix.SatellitesUsed, 0);
    EXPECT_EQ(g_records.back().Fix.FixQuality, 0);
    EXPECT_EQ(g_records.back().Fix.Speed, 0);
    EXPECT_FALSE(engine.m_serialGps.IsOpen());
    EXPECT_EQ(Active(kChosen), 0);
    EXPECT_EQ(engine.m_btPort.m_ghSerialDevice, nullptr);
    EXPECT_EQ(engine.EndSensor(), kOk);
}

// Under a roof the receiver goes on talking without a fix: it is not dropped, the fix tells no
// satellites and no movement at the last position, and the fixes are taken again when they
// come back.
TEST_F(SerialGpsSource, AReceiverThatLostItsFixKeepsTalking)
{
    CNavEngineApp& engine = Start();
    ASSERT_EQ(engine.SetBlueToothGps("BT-GPS"), kOk);
    ASSERT_EQ(engine.StartSensor(&RecordNavData), kOk);
    RunFor(1000);
    SendPosition(engine, 40, 10);
    RunFor(1000);
    SendPosition(engine, 41, 20);
    RunFor(1000);
    ASSERT_EQ(g_records.back().Fix.SatellitesUsed, 8);
    ASSERT_GT(g_records.back().Fix.Speed, 0);

    for (int tick = 0; tick < 12; ++tick) {
        // Read at the reader's next drain, while the clock stands; a tick that comes before the
        // parse finds the sentences at the next.
        ASSERT_TRUE(
            m_receiver.Feed("$GPRMC,012001,V,,,,,,,211015,,,N*00\r\n"
                            "$GPGGA,012001,,,,,0,00,,,M,,M,,*00\r\n$GPGSA,A,1,,,,,,,,,,,,,,,*00\r\n"));
        RunFor(1000);
        ASSERT_EQ(Flags(engine), 1) << "tick " << tick << " without a fix";
    }
    const NavData& roofed = g_records.back();
    EXPECT_EQ(roofed.Fix.SatellitesUsed, 0);
    EXPECT_EQ(roofed.Fix.FixQuality, 0);
    EXPECT_EQ(roofed.Fix.Speed, 0);
    EXPECT_NEAR(roofed.Gps.Latitude, 35 + 41 / 60.0, 1e-9) << "the last position";

    SendPosition(engine, 42, 30);
    RunFor(1000);
    EXPECT_NEAR(g_records.back().Gps.Latitude, 35 + 42 / 60.0, 1e-9);
    EXPECT_EQ(g_records.back().Fix.SatellitesUsed, 8);
    EXPECT_GT(g_records.back().Fix.Speed, 0);

    // Disconnected, the receiver is told as after a loss: at its last position, nothing more.
    EXPECT_EQ(engine.EndSensor(), kOk);
    NavData ended {};
    EXPECT_EQ(engine.GetData(&ended), kNoSource);
    EXPECT_EQ(ended.Fix.SatellitesUsed, 0);
    EXPECT_EQ(ended.Fix.FixQuality, 0);
    EXPECT_EQ(ended.Fix.Speed, 0);
    EXPECT_NEAR(ended.Fix.Latitude, 35 + 42 / 60.0, 1e-9);
    EXPECT_NEAR(ended.Gps.Latitude, 35 + 42 / 60.0, 1e-9);
}

TEST_F(SerialGpsSource, StartAndEndRegisterAndReleaseThePort)
{
    CNavEngineApp& engine = Start();
    ASSERT_EQ(engine.SetBlueToothGps("BT-GPS"), kOk);
    ASSERT_EQ(engine.StartSensor(&RecordNavData), kOk);
    EXPECT_TRUE(engine.m_serialGps.IsOpen());
    EXPECT_EQ(Active(kChosen), 1);
    EXPECT_EQ(engine.EndSensor(), kOk);
    EXPECT_FALSE(engine.m_serialGps.IsOpen());
    EXPECT_EQ(Active(kChosen), 0);
    EXPECT_EQ(engine.m_btPort.PortOpenFails(1), 1) << "deregistered";
}

TEST_F(SerialGpsSource, APortThatDoesNotOpenGives66)
{
    m_receiver.Detach(); // "COM6" has no line in the ports file
    CNavEngineApp& engine = Start();
    ASSERT_EQ(engine.SetBlueToothGps("BT-GPS"), kOk);
    EXPECT_EQ(engine.StartSensor(&RecordNavData), kBtPortNotOpened);
    EXPECT_EQ(Flags(engine), 0);
    EXPECT_EQ(engine.StartSensor(&RecordNavData), kBtPortNotOpened) << "GPS only: nothing runs";
    EXPECT_EQ(engine.EndSensor(), kOk);
    EXPECT_EQ(Active(kChosen), 0);
}

TEST_F(SerialGpsSource, WithoutAChoiceNothingStarts)
{
    CNavEngineApp& engine = Start();
    EXPECT_EQ(engine.StartSensor(&RecordNavData), kOk);
    EXPECT_FALSE(engine.m_serialGps.IsOpen());
    EXPECT_EQ(Flags(engine), 0);
    EXPECT_EQ(Active(kLeftOver), 1) << "no start of the port, no clearing";
    EXPECT_EQ(engine.EndSensor(), kOk);
}

} // namespace

} // namespace nve::test
