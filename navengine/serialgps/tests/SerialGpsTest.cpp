// The serial reader on a pseudo-terminal behind the Bluetooth port "COM6:": opening, the
// greeting bytes, reads of 2048 bytes, the reader thread, and stopping at any moment.
#include "SerialGps.h"

#include "serialdevice.h"
#include "wincomm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace serialgps {

namespace {

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

class SerialGpsTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_receiver.Attach("COM6", error)) << error;
        static const unsigned char params[56] = {};
        m_registration = RegisterDevice(u"COM", 6, u"btd.dll", reinterpret_cast<DWORD_PTR>(&params));
        ASSERT_NE(m_registration, nullptr);
    }
    void TearDown() override
    {
        if (m_registration) DeregisterDevice(m_registration);
        m_receiver.Detach();
    }

    // Waits in real time until the reader has taken a fix with that latitude.
    static bool WaitForFix(CSerialGps& gps, double latitude)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        NmeaFix fix {};
        while (std::chrono::steady_clock::now() < end) {
            if (gps.GetFix(&fix) && std::abs(fix.Latitude - latitude) < 1e-9) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    tiv::SerialDeviceSide m_receiver;
    HANDLE m_registration = nullptr;
};

TEST_F(SerialGpsTest, StartGreetsTheReceiverAndReadsItsSentences)
{
    CSerialGps gps;
    ASSERT_EQ(gps.Start(), 1);
    EXPECT_EQ(m_receiver.Read(5, 2000), std::string("\x70\x01\x01\x00\x00", 5));
    tiv::SerialLine line = m_receiver.Line();
    EXPECT_EQ(line.baud, 9600u);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, NOPARITY);
    EXPECT_EQ(line.stopBits, 1);

    ASSERT_GT(m_receiver.Write(kGga + "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n"), 0);
    ASSERT_TRUE(WaitForFix(gps, 48.1173));
    EXPECT_EQ(gps.GetSentenceKinds(), kSentenceGga | kSentenceVtg);
    EXPECT_EQ(gps.GetCourse(), 5470);
    EXPECT_EQ(gps.GetMagneticCourse(), 3440);

    // A second start reopens the port: a fresh greeting, the kinds and the quality cleared,
    // the last position kept.
    m_receiver.Read();
    ASSERT_EQ(gps.Start(), 1);
    EXPECT_EQ(m_receiver.Read(5, 2000).size(), 5u);
    NmeaFix fix {};
    EXPECT_EQ(gps.GetFix(&fix), 0);
    EXPECT_EQ(fix.FixQuality, 0);
    EXPECT_NEAR(fix.Latitude, 48.1173, 1e-9);
    EXPECT_EQ(gps.GetSentenceKinds(), 0);

    gps.SetPosition(35.5, 139.5);
    EXPECT_EQ(gps.GetFix(&fix), 1);
    EXPECT_EQ(fix.Latitude, 35.5);
    gps.Stop();
    EXPECT_FALSE(gps.IsOpen());
    gps.Stop();
}

TEST_F(SerialGpsTest, ReadsTakeAtMost2048BytesOfWhatIsQueued)
{
    CSerialGps gps;
    ASSERT_TRUE(gps.OpenPort(u"COM6:", CBR_9600));
    m_receiver.Read(5, 2000);
    char buffer[CSerialGps::kReadSize];
    EXPECT_EQ(gps.Read(buffer, sizeof buffer), 0u) << "nothing queued";
    // A terminal holds 4 KiB: the rest comes once the port has taken the first.
    ASSERT_TRUE(m_receiver.Deliver(std::string(4000, 'x')));
    EXPECT_EQ(gps.Read(buffer, sizeof buffer), 2048u);
    ASSERT_TRUE(m_receiver.Deliver(std::string(1000, 'x')));
    EXPECT_EQ(gps.Read(buffer, sizeof buffer), 2048u);
    EXPECT_EQ(gps.Read(buffer, sizeof buffer), 904u);
    EXPECT_EQ(gps.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(gps.Write("ab", 2), 2);
    EXPECT_EQ(m_receiver.Read(2, 2000), "ab");
    gps.ClosePort();
    EXPECT_EQ(gps.Write("ab", 2), 0) << "closed";
    EXPECT_EQ(gps.Read(buffer, sizeof buffer), 0u);
}

TEST_F(SerialGpsTest, WithoutARegistrationThePortDoesNotOpen)
{
    DeregisterDevice(m_registration);
    m_registration = nullptr;
    CSerialGps gps;
    EXPECT_EQ(gps.Start(), 0);
    EXPECT_FALSE(gps.IsOpen());
    gps.Stop();
    CSerialGps never;
    never.Stop();
}

TEST_F(SerialGpsTest, StopEndsTheThreadsWhileAFloodIsRead)
{
    CSerialGps gps;
    ASSERT_EQ(gps.Start(), 1);
    std::atomic<bool> flooding { true };
    std::thread feeder([&] {
        while (flooding)
            if (m_receiver.Write(kGga) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(WaitForFix(gps, 48.1173));
    gps.Stop();
    EXPECT_FALSE(gps.IsOpen());
    flooding = false;
    feeder.join();
    // A new start after the stop works as the first.
    m_receiver.DropUnread();
    ASSERT_EQ(gps.Start(), 1);
    gps.Stop();
}

} // namespace

} // namespace serialgps
