// Satfix as its hosts see it: loaded by file name, bound by export name, fed NMEA through
// a pseudo-terminal standing in for the receiver's serial port.
#include "Satfix.h"

#include "readoption.h"
#include "tivtest.h"
#include "wincomm.h"
#include "winfile.h"
#include "winmodule.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void WritePortsFile(const std::string& contents)
{
    std::ofstream(GetPortsFilePath(), std::ios::trunc) << contents;
}

// Polls the record until the predicate holds or 5 seconds pass.
template <typename Pred> bool WaitForRecord(GPP_GetDataProc getData, GpsData& record, Pred pred)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        const int result = getData(&record);
        EXPECT_TRUE(result == kSatfixOk || result == kSatfixNoNewData) << result;
        if (pred(record)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Polls every 50 ms, at most 10 seconds, until GPP_GetData answers as wanted; the last answer.
int AnswerAfterWaiting(GPP_GetDataProc getData, GpsData& record, int wanted)
{
    int result = getData(&record);
    for (int tries = 0; tries < 200 && result != wanted; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result = getData(&record);
    }
    return result;
}

class SatfixTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::path program = DevicePathToHost(u"\\flashdisk\\program");
        fs::create_directories(program);
        fs::copy_file(SATFIX_LIBRARY, program / "libSatfix.so", fs::copy_options::overwrite_existing);
        s_module = LoadLibraryW(u"Satfix.dll");
        ASSERT_NE(s_module, nullptr);
        s_start = reinterpret_cast<GPP_StartGPSProc>(GetProcAddress(s_module, "GPP_StartGPS"));
        s_end = reinterpret_cast<GPP_EndGPSProc>(GetProcAddress(s_module, "GPP_EndGPS"));
        s_getData = reinterpret_cast<GPP_GetDataProc>(GetProcAddress(s_module, "GPP_GetData"));
        s_initLocation = reinterpret_cast<GPP_InitLocationProc>(GetProcAddress(s_module, "GPP_InitLocation"));
    }

    static void TearDownTestSuite()
    {
        if (s_module) FreeLibrary(s_module);
        s_module = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_start && s_end && s_getData && s_initLocation);
        SetGPSInitialMode(1);
        ASSERT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        m_slaveName = ttyname(m_slave);
        WritePortsFile("COM2=" + m_slaveName + "\n");
    }

    void TearDown() override
    {
        if (s_end) s_end();
        close(m_master);
        close(m_slave);
    }

    void Send(const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(m_master, text.data() + done, text.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
        }
    }

    static inline HMODULE s_module = nullptr;
    static inline GPP_StartGPSProc s_start = nullptr;
    static inline GPP_EndGPSProc s_end = nullptr;
    static inline GPP_GetDataProc s_getData = nullptr;
    static inline GPP_InitLocationProc s_initLocation = nullptr;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};

const char kGga[] = "$GPGGA,123519,3539.1234,N,13944.5678,E,1,05,0.9,40.5,M,46.9,M,,*47\r\n";
const char kRmc[] = "$GPRMC,123520,A,3539.1234,N,13944.5678,E,1.0,350.0,230394,15.0,W*6A\r\n";

TEST_F(SatfixTest, RecordBeforeAnyStartIsZeroOrTheGivenPosition)
{
    GpsData record;
    std::memset(&record, 0xAB, sizeof record);
    EXPECT_EQ(s_getData(&record), kSatfixNoNewData) << "no receiver has spoken";
    GpsData zero {};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);

    EXPECT_EQ(s_initLocation(35.5, 139.25), 0);
    EXPECT_EQ(s_getData(&record), kSatfixNoNewData);
    EXPECT_EQ(record.latitude, 35.5);
    EXPECT_EQ(record.longitude, 139.25);
    EXPECT_EQ(record.sentenceMask, 0u);

    EXPECT_NE(s_getData(nullptr), 0) << "no record without room for it";
}

TEST_F(SatfixTest, StartFailuresGiveTheirCodes)
{
    SetGPSInitialMode(0);
    EXPECT_EQ(s_start(), 2);
    EXPECT_NE(GetGpsPowerState(), 1) << "the receiver must stay off";
    SetGPSInitialMode(1);

    WritePortsFile("COM2=" + m_slaveName + "\nHKP1=absent\n");
    EXPECT_EQ(s_start(), 256);

    WritePortsFile("HKP1=present\n");
    EXPECT_EQ(s_start(), 1024);
    EXPECT_EQ(GetGpsPowerState(), 1) << "the receiver stays powered until the end call";
    EXPECT_EQ(s_end(), 0);
    EXPECT_EQ(GetGpsPowerState(), 0);

    WritePortsFile("COM2=/nonexistent/tty\n");
    EXPECT_EQ(s_start(), 1024);
}

TEST_F(SatfixTest, FixArrivesThroughThePortAndRestartReopensIt)
{
    ASSERT_EQ(s_start(), 0);
    EXPECT_EQ(GetGpsPowerState(), 1);
    // A sentence split across two writes, with noise before its start.
    Send("garbage\r\n$GPGGA,123519,3539.1234,N,1394");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Send(std::string("4.5678,E,1,05,0.9,40.5,M,46.9,M,,*47\r\n") + kRmc);

    GpsData record {};
    ASSERT_TRUE(WaitForRecord(s_getData, record, [](const GpsData& r) {
        return (r.sentenceMask & (kGpsSentenceGga | kGpsSentenceRmc)) == (kGpsSentenceGga | kGpsSentenceRmc);
    }));
    EXPECT_NEAR(record.latitude, 35.652056, 1e-6);
    EXPECT_NEAR(record.longitude, 139.742796, 1e-6);
    EXPECT_EQ(record.fixQuality, 1);
    EXPECT_EQ(record.satellitesUsed, 5);
    EXPECT_EQ(record.magneticCourse, 500);
    EXPECT_EQ(record.speed, 1851);

    // A second start reopens the port: mask and fix quality start again, position stays.
    ASSERT_EQ(s_start(), 0);
    ASSERT_EQ(s_getData(&record), kSatfixNoNewData);
    EXPECT_EQ(record.sentenceMask, 0u);
    EXPECT_EQ(record.fixQuality, 0);
    EXPECT_NEAR(record.latitude, 35.652056, 1e-6);

    Send(kGga);
    EXPECT_TRUE(
        WaitForRecord(s_getData, record, [](const GpsData& r) { return r.sentenceMask == kGpsSentenceGga; }));

    EXPECT_EQ(s_end(), 0);
    EXPECT_EQ(GetGpsPowerState(), 0);
    EXPECT_EQ(s_end(), 0) << "ending twice is harmless";
}

// A receiver that sends sentences without a fix is live; one that has sent nothing for about
// three seconds is silent.
TEST_F(SatfixTest, LiveWhileTheReceiverSpeaks)
{
    ASSERT_EQ(s_start(), 0);
    GpsData record {};
    EXPECT_EQ(s_getData(&record), kSatfixNoNewData) << "nothing heard since the start";

    Send("$GPGGA,123519,,,,,0,00,,,M,,M,,*66\r\n");
    EXPECT_EQ(AnswerAfterWaiting(s_getData, record, kSatfixOk), kSatfixOk)
        << "a sentence without a fix is heard too";
    EXPECT_EQ(record.fixQuality, 0);
    EXPECT_EQ(record.sentenceMask, 0u);
    EXPECT_EQ(s_getData(&record), kSatfixOk) << "every caller hears it";

    // Silent after three drains without a sentence, about three seconds.
    EXPECT_EQ(AnswerAfterWaiting(s_getData, record, kSatfixNoNewData), kSatfixNoNewData)
        << "the receiver fell silent";
}

// A record that a sentence has just changed is never told as no new data: not at the first
// sentence after a start, nor after the receiver fell silent. Once the receiver is ended, or a
// new start fails, it is silent however much it said before.
TEST_F(SatfixTest, ANewFixIsToldAtOnceAndAnEndedReceiverIsSilent)
{
    const auto firstAnswerWith = [](double latitude) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        GpsData record {};
        int result = kSatfixFailed;
        do {
            result = s_getData(&record);
        } while (std::fabs(record.latitude - latitude) > 1e-9 && std::chrono::steady_clock::now() < deadline);
        return result;
    };
    ASSERT_EQ(s_initLocation(0, 0), 0);
    ASSERT_EQ(s_start(), 0);
    Send(kGga);
    EXPECT_EQ(firstAnswerWith(35.0 + 39.1234 / 60), kSatfixOk) << "the first sentence after a start";

    GpsData record {};
    ASSERT_EQ(AnswerAfterWaiting(s_getData, record, kSatfixNoNewData), kSatfixNoNewData);
    Send("$GPGGA,123530,3600.0000,N,14000.0000,E,1,07,1.5,12.0,M,46.9,M,,*47\r\n");
    EXPECT_EQ(firstAnswerWith(36.0), kSatfixOk) << "the first sentence after a silence";

    EXPECT_EQ(s_end(), 0);
    EXPECT_EQ(s_getData(&record), kSatfixNoNewData) << "ended";
    EXPECT_DOUBLE_EQ(record.latitude, 36.0) << "the record stays";

    ASSERT_EQ(s_start(), 0);
    Send(kGga);
    ASSERT_EQ(firstAnswerWith(35.0 + 39.1234 / 60), kSatfixOk) << "the first sentence after an end";
    WritePortsFile("COM2=/nonexistent/tty\n");
    EXPECT_EQ(s_start(), 1024);
    EXPECT_EQ(s_getData(&record), kSatfixNoNewData) << "a start that failed";
}

// A sentence cut short by an end is dropped at the next start: the receiver's first bytes then
// do not finish it into a fix it never sent.
TEST_F(SatfixTest, AStartDropsASentenceCutByTheEnd)
{
    ASSERT_EQ(s_initLocation(35.5, 139.25), 0);
    ASSERT_EQ(s_start(), 0);
    // A whole sentence before the cut one tells when the reader has taken both.
    Send("$GPGGA,000000,,,,,0,00,,,M,,M,,*00\r\n$GPGGA,000001,1111.0000,N,02222.0000,E,");
    GpsData record {};
    ASSERT_EQ(AnswerAfterWaiting(s_getData, record, kSatfixOk), kSatfixOk);
    ASSERT_EQ(s_end(), 0);
    ASSERT_EQ(s_start(), 0);
    Send("1,04,0.9,10.0,M,0.0,M,,*00\r\n$GPGGA,000002,,,,,0,00,,,M,,M,,*00\r\n");
    ASSERT_EQ(AnswerAfterWaiting(s_getData, record, kSatfixOk), kSatfixOk);
    EXPECT_EQ(record.latitude, 35.5);
    EXPECT_EQ(record.longitude, 139.25);
    EXPECT_EQ(record.satellitesUsed, 0);
}

TEST_F(SatfixTest, BurstLargerThanOneReadIsDrainedWhole)
{
    ASSERT_EQ(s_start(), 0);
    std::string burst;
    while (burst.size() < 5000)
        burst += kGga;
    // The last sentence of the burst carries a different fix.
    burst += "$GPGGA,123530,3600.0000,S,14000.0000,W,2,07,1.5,12.0,M,46.9,M,,*47\r\n";
    Send(burst);

    GpsData record {};
    ASSERT_TRUE(WaitForRecord(s_getData, record, [](const GpsData& r) { return r.fixQuality == 2; }));
    EXPECT_DOUBLE_EQ(record.latitude, -36.0);
    EXPECT_DOUBLE_EQ(record.longitude, -140.0);
    EXPECT_EQ(record.satellitesUsed, 7);
}

TEST_F(SatfixTest, EndReturnsWhileTheReceiverFloodsThePort)
{
    ASSERT_EQ(s_start(), 0);
    std::string block;
    for (int i = 0; i < 30; ++i)
        block += kGga;
    std::atomic<bool> stopWriting { false };
    // Never blocks: nobody reads once the port is closed.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    std::thread writer([&] {
        while (!stopWriting)
            if (write(m_master, block.data(), block.size()) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the reader is in a burst
    auto ended = std::async(std::launch::async, [] { return s_end(); });
    bool prompt = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    stopWriting = true; // lets a stuck reader run dry, so the test itself always ends
    writer.join();
    EXPECT_TRUE(prompt) << "the end call waited for the port to run dry";
    EXPECT_EQ(ended.get(), 0);
}

// A host that exits with the receiver still running: the library's exit step, run from a
// static destructor, stops the reader and closes the port while the platform beneath it is
// still whole.
TEST_F(SatfixTest, HostExitWithTheReceiverRunning)
{
    auto run = std::async(std::launch::async, [] { return tiv::test::RunProcess({ SATFIX_EXIT_HOST }); });
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK); // a full line drops the fix
    while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        [[maybe_unused]] ssize_t n = write(m_master, kGga, sizeof kGga - 1);
    tiv::test::ProcessResult result = run.get();
    ASSERT_TRUE(result.Clean()) << result.Describe();
    EXPECT_EQ(result.output, "fix: 1\n");
}

} // namespace
