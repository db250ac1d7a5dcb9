// The GPS drivers over a pseudo-terminal: opening by configured name, line settings,
// queued-byte counts and non-blocking reads.
#include "../src/parity_marks.h"
#include "serialdevice.h"
#include "wincomm.h"

#include "handles.h"
#include "tivclock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks the GPS devices from both ends: through the Win32 calls an application makes, and through
// the terminal or device object that plays the hardware. The fixture registers the devices, opens
// a pseudo-terminal pair and maps com3 to its slave end in the ports file, so a write to the
// master becomes port input. Tests that need other names rewrite that file before opening them.
// The parity decoder and the device side are tested without the fixture, and the time-out test
// swaps the platform clock and must put it back.
class GpsDevTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterGpsDevices();
        ASSERT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        // The stream is a temporary, so it is flushed and closed before the next statement; a test
        // can open the port straight after set-up.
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
    EXPECT_EQ(Open(u"COM3:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_TRUE(CloseHandle(port));
    port = Open(u"COM3:");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
}

TEST_F(GpsDevTest, BluetoothPortsOpenWhileRegistered)
{
    // This replaces the com3 entry. COM6 now has a terminal behind it, yet the first open below
    // fails, since for this port an entry alone is not enough.
    std::ofstream(GetPortsFilePath(), std::ios::trunc) << "COM6=" << ttyname(m_slave) << "\n";
    const unsigned char params[56] = {};
    const auto info = reinterpret_cast<DWORD_PTR>(params);
    EXPECT_EQ(Open(u"COM6:"), INVALID_HANDLE_VALUE) << "not registered";
    // Each refused call differs from the accepted one below in a single argument: the index, the
    // prefix, the library name or the zero info value.
    EXPECT_EQ(RegisterDevice(u"COM", 5, u"btd.dll", info), nullptr);
    EXPECT_EQ(RegisterDevice(u"LPT", 6, u"btd.dll", info), nullptr);
    EXPECT_EQ(RegisterDevice(u"COM", 6, u"serial.dll", info), nullptr);
    EXPECT_EQ(RegisterDevice(u"COM", 6, u"btd.dll", 0), nullptr);

    // Prefix and library name are matched without regard to case, so the repeat in the other case
    // below counts as the same device.
    HANDLE registration = RegisterDevice(u"com", 6, u"BTD.DLL", info);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(RegisterDevice(u"COM", 6, u"btd.dll", info), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Open(u"COM7:"), INVALID_HANDLE_VALUE) << "registered but not in the ports file";
    HANDLE port = Open(u"COM6:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);

    // A registration can be ended once; a repeat with the same handle fails, as does null. COM6 is
    // then closed to opens again although the ports file still lists it.
    EXPECT_TRUE(DeregisterDevice(registration));
    EXPECT_FALSE(DeregisterDevice(registration));
    EXPECT_FALSE(DeregisterDevice(nullptr));
    EXPECT_EQ(Open(u"COM6:"), INVALID_HANDLE_VALUE);
}

TEST_F(GpsDevTest, LineSettingsAndImmediateReads)
{
    HANDLE port = Open(u"COM3:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb {};
    ASSERT_TRUE(GetCommState(port, &dcb));
    // No termios rate matches 12345, so the whole state is refused. The good rate is restored
    // before the byte size is spoiled, to keep the two causes apart.
    dcb.BaudRate = 12345;
    EXPECT_FALSE(SetCommState(port, &dcb));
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

    // With MAXDWORD and zero totals the read polls once and returns. Presetting done to 99 shows
    // that the call itself writes the zero.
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
    // Arrival over the terminal need not be immediate, so the loop allows about one second for all
    // eight bytes to be counted.
    for (int i = 0; i < 100 && status.cbInQue < 8; ++i) {
        ASSERT_TRUE(ClearCommError(port, &errors, &status));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(status.cbInQue, 8u);
    // The read asks for 5 of 8 bytes and leaves z, CR and LF. Those may sit in the port's buffer
    // rather than the terminal, so the purge has to empty both for the last read to find nothing.
    ASSERT_TRUE(ReadFile(port, buffer, 5, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "$GPxy");
    ASSERT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR));
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    EXPECT_FALSE(DeviceIoControl(port, 0x4E4C, nullptr, 0, nullptr, 0, nullptr, nullptr));
    CloseHandle(port);
    EXPECT_FALSE(SetCommMask(port, EV_RXCHAR)) << "closed handle";
}

TEST_F(GpsDevTest, StateAsSetAndWhatTheTerminalCannotGive)
{
    HANDLE port = Open(u"COM3:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb {};
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.BaudRate, CBR_9600);
    EXPECT_EQ(dcb.fDtrControl, DWORD(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, DWORD(RTS_CONTROL_ENABLE));

    // The copy leaves dcb at 9600 baud, which the refusal loop below relies on.
    DCB mark = dcb;
    mark.BaudRate = CBR_300;
    mark.Parity = MARKPARITY;
    mark.ByteSize = 7;
    mark.fParity = 1;
    // Parity checking together with an error character is what turns on PARMRK; parity checking
    // alone would set just INPCK.
    mark.fErrorChar = 1;
    mark.ErrorChar = ' ';
    mark.fDtrControl = DTR_CONTROL_DISABLE;
    ASSERT_TRUE(SetCommState(port, &mark));
    DCB back {};
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.Parity, MARKPARITY) << "kept as set, though a pseudo-terminal has no parity";
    EXPECT_EQ(back.ByteSize, 7);
    // The state is also found by port name, here in lower case and without the colon, while the
    // port is open.
    ASSERT_TRUE(GetOpenPortState("com3", back));
    EXPECT_EQ(back.fDtrControl, DWORD(DTR_CONTROL_DISABLE));
    termios tio {};
    // Both ends of a pseudo-terminal share one termios, so the master shows what was applied to
    // the slave.
    ASSERT_EQ(tcgetattr(m_master, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B300));
    EXPECT_TRUE(tio.c_iflag & INPCK);
    EXPECT_TRUE(tio.c_iflag & PARMRK);

    // Each entry spoils one field of a valid DCB. The numeric ones sit just outside the limits: 4
    // data bits where 5 is the least, and parity 5 where the codes run from 0 to 4.
    const std::pair<const char*, void (*)(DCB&)> refused[] = {
        { "14400", [](DCB& d) { d.BaudRate = CBR_14400; } },
        { "1.5 stop bits", [](DCB& d) { d.StopBits = ONE5STOPBITS; } },
        { "4 data bits", [](DCB& d) { d.ByteSize = 4; } },
        { "parity 5", [](DCB& d) { d.Parity = 5; } },
        { "DTR handshake", [](DCB& d) { d.fDtrControl = DTR_CONTROL_HANDSHAKE; } },
        { "RTS toggle", [](DCB& d) { d.fRtsControl = RTS_CONTROL_TOGGLE; } },
        { "DSR flow", [](DCB& d) { d.fOutxDsrFlow = 1; } },
    };
    for (const auto& [what, change] : refused) {
        // The port runs at 300 baud while this copy starts from 9600, so reading 300 back proves
        // that nothing of the refused state was kept.
        DCB bad = dcb;
        change(bad);
        EXPECT_FALSE(SetCommState(port, &bad)) << what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << what;
        ASSERT_TRUE(GetCommState(port, &back));
        EXPECT_EQ(back.BaudRate, CBR_300) << what << ": nothing changed";
    }
    CloseHandle(port);
    EXPECT_FALSE(GetOpenPortState("COM3", back));
}

TEST(ParityMarks, ErrorsBecomeTheErrorByteInAnyPieces)
{
    // The length is given because the text holds zero bytes. A doubled 377 stands for one real 377
    // byte; 377, 0 and a third byte mark one bad byte, whatever that third byte is. So 11 bytes
    // decode to 6.
    const std::string marked = std::string("a\377\377b\377\0xc\377\0\0", 11);
    // Pieces of 1 and 2 bytes cut marks apart, so the decoder must carry a half-read mark from one
    // call to the next; the last size passes everything at once.
    for (std::size_t piece : { std::size_t(1), std::size_t(2), marked.size() }) {
        tiv::gpsdev::ParityMarkDecoder decoder;
        std::string out;
        for (std::size_t at = 0; at < marked.size(); at += piece)
            decoder.Decode(std::string_view(marked).substr(at, piece), ' ', out);
        EXPECT_EQ(out, "a\377b c ") << piece;
    }
}

TEST_F(GpsDevTest, TimeOutsRunOnTheVirtualClock)
{
    HANDLE port = Open(u"COM3:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // Only the constants are set: 3000 ms for a read and 500 ms for a write, whatever the size
    // asked for.
    COMMTIMEOUTS timeouts { 0, 0, 3000, 0, 500 };
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    tiv::UseVirtualClock(1767225600);
    const std::uint64_t before = tiv::ClockNowMs();
    char buffer[8];
    DWORD done = 9;
    auto realStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);
    // The wait sleeps in steps of at most 10 ms of virtual time, cut to what is left, so it ends
    // on the deadline exactly.
    EXPECT_EQ(tiv::ClockNowMs() - before, 3000u);

    // No one reads the other end: the write gives up after its time-out with what went out.
    const std::string big(1 << 20, 'x');
    // A megabyte is more than the terminal will queue, so the write stalls partway. A time-out is
    // still a success, with done holding the part that went out, and the clock reads 3000 + 500.
    ASSERT_TRUE(WriteFile(port, big.data(), static_cast<DWORD>(big.size()), &done, nullptr));
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, big.size());
    EXPECT_EQ(tiv::ClockNowMs() - before, 3500u);
    // The 3.5 seconds passed on the virtual clock alone; real time must stay below that.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(3));
    // Later tests expect real time, so the clock is switched back here.
    tiv::UseRealClock();
    CloseHandle(port);
}

TEST(SerialDeviceSide, PointsThePortAtItselfAndBack)
{
    RegisterGpsDevices();
    // The path leads nowhere, so COM4 can open only once the device side has pointed the entry at
    // its own terminal.
    std::ofstream(GetPortsFilePath(), std::ios::trunc) << "COM4=/nowhere\nHKP1=absent\n";
    {
        // The inner scope ends the device's life before the ports file is checked, since its
        // destruction is what puts the old entry back.
        tiv::SerialDeviceSide device;
        std::string error;
        EXPECT_FALSE(device.Attach("COM0", error));
        ASSERT_TRUE(device.Attach("com4:", error)) << error;
        HANDLE port
            = CreateFileW(u"COM4:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        // Deliver returns with the bytes still unread, which Unread then counts.
        EXPECT_TRUE(device.Deliver("hi"));
        EXPECT_EQ(device.Unread(), 2u);
        // A thread of the port's owner drains it: a feed waits until that thread has read it.
        std::thread reader([port] {
            char bytes[16];
            DWORD got = 0;
            // Seven bytes are due: 2 from the delivery and 5 from the feed. They may come in
            // several reads, so the count is summed, and a failed read ends the loop.
            for (DWORD n = 0; got < 7 && ReadFile(port, bytes, sizeof bytes, &n, nullptr);)
                got += n;
        });
        EXPECT_TRUE(device.Feed("fed!!"));
        reader.join();
        DWORD done = 0;
        ASSERT_TRUE(WriteFile(port, "back", 4, &done, nullptr));
        EXPECT_EQ(device.Read(4, 2000), "back");
        tiv::SerialLine line = device.Line();
        EXPECT_TRUE(line.open);
        // No state was set on this port, so the line reports the default rate.
        EXPECT_EQ(line.baud, 9600u);
        CloseHandle(port);
        EXPECT_FALSE(device.Line().open);
        EXPECT_FALSE(device.Feed("x")) << "no owner to read it";
    }
    std::string contents;
    // The file must match its first contents exactly, including the HKP1 line that the device had
    // no part in.
    ASSERT_TRUE(ReadHostFile(GetPortsFilePath(), contents));
    EXPECT_EQ(contents, "COM4=/nowhere\nHKP1=absent\n");
}

TEST_F(GpsDevTest, PowerSwitchKeepsItsStateOrIsAbsent)
{
    HANDLE power = CreateFileW(u"HKP1:", GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(power, INVALID_HANDLE_VALUE);
    DWORD value = 0x1001;
    // One control code both switches on and off: the value passed in decides, and GetGpsPowerState
    // shows the result.
    ASSERT_TRUE(DeviceIoControl(power, 0x4E4C, &value, sizeof value, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetGpsPowerState(), 1);
    value = 0x1000;
    ASSERT_TRUE(DeviceIoControl(power, 0x4E4C, &value, sizeof value, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetGpsPowerState(), 0);
    // An unknown code is refused, and so is the known one when its input is shorter than a DWORD.
    EXPECT_FALSE(DeviceIoControl(power, 0x1234, &value, sizeof value, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(DeviceIoControl(power, 0x4E4C, &value, 2, nullptr, 0, nullptr, nullptr));
    CloseHandle(power);

    // Without an entry HKP1 could be opened; marking it absent makes the same open fail. HKP2 has
    // no entry and fails too.
    std::ofstream(GetPortsFilePath(), std::ios::trunc) << "HKP1=absent\n";
    EXPECT_EQ(
        CreateFileW(u"HKP1:", GENERIC_READ, 3, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(
        CreateFileW(u"HKP2:", GENERIC_READ, 3, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

} // namespace
