// A "COMn:" port on a host terminal: reads and writes under COMMTIMEOUTS on the platform
// clock, and the DCB applied through termios and kept as it was set (a pseudo-terminal
// holds neither parity nor data bits nor modem lines, a driver answers what it was told).
#pragma once

#include "parity_marks.h"
#include "wincomm.h"

#include "handles.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tiv::gpsdev {

// The baud rate of a termios speed code; 0 for a rate outside the COMM rates.
unsigned BaudOfSpeed(unsigned speed);

class SerialPort : public HandleStream {
public:
    explicit SerialPort(int fd);
    ~SerialPort() override;

    // Returns once some bytes came, or when the read time-out passed (with none).
    bool Read(void* buffer, DWORD size, DWORD* done) override;
    // Returns when all went out, or when the write time-out passed (with what went out).
    bool Write(const void* buffer, DWORD size, DWORD* done) override;

    COMMTIMEOUTS Timeouts();
    void SetTimeouts(const COMMTIMEOUTS& timeouts);
    DWORD Mask();
    void SetMask(DWORD mask);
    DCB State();
    // Fails with ERROR_INVALID_PARAMETER for what termios cannot give.
    bool SetState(const DCB& dcb);
    bool Purge(DWORD flags);
    // Bytes waiting to be read, and bytes not yet sent.
    void Queued(DWORD& in, DWORD& out);
    // Bytes the owner has read since the port opened.
    std::uint64_t BytesRead() const { return m_bytesRead.load(); }

private:
    // Moves what the terminal holds into m_input (at most one chunk unless all is asked
    // for); the bytes taken from the terminal, or -1 when it failed.
    long FillLocked(bool all);
    DWORD TakeLocked(void* buffer, DWORD size);

    int m_fd;
    std::mutex m_mutex; // settings
    DCB m_dcb;
    DWORD m_mask = 0;
    COMMTIMEOUTS m_timeouts {};
    std::mutex m_inMutex; // input taken from the terminal, not yet read
    std::string m_input;
    std::atomic<std::uint64_t> m_bytesRead { 0 };
    ParityMarkDecoder m_marks;
    bool m_markErrors = false;
    char m_errorChar = 0;
};

} // namespace tiv::gpsdev
