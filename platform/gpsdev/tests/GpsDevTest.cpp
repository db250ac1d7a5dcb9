// The GPS drivers over a pseudo-terminal: opening by configured name, line settings,
// queued-byte counts and non-blocking reads.
#include "wincomm.h"

#include "handles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Drives the COM and HKP1 devices through the Win32 file and comm calls, with a pseudo-terminal in
// place of a serial line. Before each test the fixture registers the devices, opens a fresh
// terminal pair and writes a ports file that maps com3 to the slave end. Tests open ports by name
// through that file, and bytes written to the master end arrive as port input. The file is shared
// state, so rewriting it changes what later opens find.
class GpsDevTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterGpsDevices();
        ASSERT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        // The temporary stream closes at the end of the statement, so the entry is written out
        // before a test opens the port; truncation drops what an earlier test left.
        std::ofstream(GetPortsFilePath(), std::ios::trunc) << "com3 = " << ttyname(m_slave) << "\n";
    }
    void TearDown() override
    {
        close(m_master);
        close(m_slave);
    }

    static HANDLE Open(const char16_t* name)
    {
        return CreateFileW(
            name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    }

    int m_master = -1;
    int m_slave = -1;
};

TEST_F(GpsDevTest, PortsOpenOnlyWhenConfiguredAndOnce)
{
    EXPECT_EQ(Open(u"COM2:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE port = Open(u"COM3:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // The first handle still holds the port, so a second open is a sharing violation until that
    // handle is closed.
    EXPECT_EQ(Open(u"COM3:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_TRUE(CloseHandle(port));
    port = Open(u"COM3:");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
}

TEST_F(GpsDevTest, LineSettingsAndImmediateReads)
{
    HANDLE port = Open(u"COM3:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb {};
    ASSERT_TRUE(GetCommState(port, &dcb));
    dcb.BaudRate = 12345;
    EXPECT_FALSE(SetCommState(port, &dcb));
    // Each refused field gets a good value back before the next is spoiled, so one bad field is
    // tested at a time.
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 9;
    EXPECT_FALSE(SetCommState(port, &dcb));
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    ASSERT_TRUE(SetCommState(port, &dcb));
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.BaudRate, CBR_9600);
    EXPECT_EQ(dcb.ByteSize, 8);

    // MAXDWORD with zero totals puts the read deadline at the present moment, so an empty port
    // answers at once with success and no bytes.
    COMMTIMEOUTS timeouts { MAXDWORD, 0, 0, 0, 0 };
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    char buffer[16];
    DWORD done = 99;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    ASSERT_EQ(write(m_master, "$GPxyz\r\n", 8), 8);
    DWORD errors = 1;
    COMSTAT status {};
    // Bytes may take a moment to cross the terminal, so the count is polled, up to 100 rounds of
    // 10 ms.
    for (int i = 0; i < 100 && status.cbInQue < 8; ++i) {
        ASSERT_TRUE(ClearCommError(port, &errors, &status));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(status.cbInQue, 8u);
    ASSERT_TRUE(ReadFile(port, buffer, 5, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "$GPxy");
    // Five of the eight bytes were read; the purge must drop the other three, which may already
    // have left the terminal for the port's own buffer.
    ASSERT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR));
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    EXPECT_FALSE(DeviceIoControl(port, 0x4E4C, nullptr, 0, nullptr, 0, nullptr, nullptr));
    CloseHandle(port);
    EXPECT_FALSE(SetCommMask(port, EV_RXCHAR)) << "closed handle";
}

TEST_F(GpsDevTest, PowerSwitchKeepsItsStateOrIsAbsent)
{
    HANDLE power = CreateFileW(u"HKP1:", GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(power, INVALID_HANDLE_VALUE);
    DWORD value = 0x1001;
    ASSERT_TRUE(DeviceIoControl(power, 0x4E4C, &value, sizeof value, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetGpsPowerState(), 1);
    value = 0x1000;
    ASSERT_TRUE(DeviceIoControl(power, 0x4E4C, &value, sizeof value, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetGpsPowerState(), 0);
    EXPECT_FALSE(DeviceIoControl(power, 0x1234, &value, sizeof value, nullptr, 0, nullptr, nullptr));
    // Two bytes are too few for the DWORD this request carries.
    EXPECT_FALSE(DeviceIoControl(power, 0x4E4C, &value, 2, nullptr, 0, nullptr, nullptr));
    CloseHandle(power);

    // HKP1 opened above without an entry in the ports file; an absent entry takes it away.
    std::ofstream(GetPortsFilePath(), std::ios::trunc) << "HKP1=absent\n";
    EXPECT_EQ(
        CreateFileW(u"HKP1:", GENERIC_READ, 3, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(
        CreateFileW(u"HKP2:", GENERIC_READ, 3, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

} // namespace
