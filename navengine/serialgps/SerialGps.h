// The serial NMEA GPS reader: the Bluetooth serial port "COM6:" read by a thread that
// wakes once a second, drains the port and parses what came into one fix record, guarded
// by a critical section. A second thread only watches the port while it is open. The
// reader never calls out: the caller copies the fix when it wants it.
#pragma once

#include "NmeaFix.h"
#include "SerialNmeaParser.h"

#include "wincomm.h"
#include "winuser.h"

#include <atomic>
#include <cstddef>

namespace serialgps {

class CSerialGps {
public:
    static constexpr DWORD kBaud = CBR_9600;
    static constexpr DWORD kReadSize = 2048;

    CSerialGps();
    ~CSerialGps();
    CSerialGps(const CSerialGps&) = delete;
    CSerialGps& operator=(const CSerialGps&) = delete;

    // Opens "COM6:" (an open port is closed and a second waited first) and starts the
    // reader; 1 when the port is open afterwards, 0 when it could not be opened.
    int Start();
    // Ends the reader and closes the port; harmless when nothing runs.
    void Stop();
    // Copies the fix; returns the new-data flag and clears it.
    int GetFix(NmeaFix* out);
    int GetCourse();
    int GetMagneticCourse();
    int GetSentenceKinds();
    // A starting position set by the caller.
    void SetPosition(double latitude, double longitude);
    // Bytes to the receiver; the count written (0 when the write did not complete).
    int Write(const void* bytes, DWORD count);
    // Bytes queued at the port, at most size of them; 0 when none are queued.
    DWORD Read(void* buffer, DWORD size);
    // Opens the port with the reader's settings and starts the port watch; false when the
    // port cannot be opened or set up.
    bool OpenPort(LPCWSTR name, DWORD baud);
    void ClosePort();
    bool IsOpen() const { return m_open.load() != 0; }

private:
    void StartReader();
    void StopReader();
    void DrainPort();
    void CloseEvents();
    int Locked(int32_t NmeaReading::*field);
    static DWORD ReaderThread(LPVOID self);
    static DWORD WatchThread(LPVOID self);

    HANDLE m_port = INVALID_HANDLE_VALUE;
    HANDLE m_watchThread = nullptr;
    std::atomic<int32_t> m_open { 0 };
    HANDLE m_watchStop = nullptr; // manual reset: set when the port closes
    HANDLE m_ioEvent = nullptr; // the overlapped requests' event
    OVERLAPPED m_overlapped {};
    CRITICAL_SECTION m_lock;
    NmeaReading m_reading;
    CSerialNmeaParser m_parser;
    // The reader thread.
    std::atomic<int32_t> m_running { 0 };
    HANDLE m_wake = nullptr;
    HANDLE m_readerThread = nullptr;
};

} // namespace serialgps
