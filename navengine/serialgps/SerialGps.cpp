/*
 * Moves bytes from the serial port into one shared fix record. Start opens the port and then the
 * reader thread, which wakes, drains the port in chunks and hands them to the parser; the parser
 * writes m_reading under m_lock, and the getters copy from it under the same lock. Stopping runs
 * the other way round: the reader is joined, then the watch thread, and then the port closes. The
 * flags m_running and m_open tell the threads to end, and the events cut their waits short.
 */
#include "SerialGps.h"

#include <algorithm>

namespace serialgps {

namespace {

constexpr LPCWSTR kPortName = u"COM6:";
constexpr DWORD kQueueBytes = 8192;
constexpr DWORD kReopenPauseMs = 1000;
constexpr DWORD kWakeMs = 1000;
constexpr DWORD kReadPauseMs = 10;
constexpr DWORD kClosePauseMs = 100;
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// Sent to the receiver once the port is open.
constexpr unsigned char kHello[] = { 0x70, 0x01, 0x01, 0x00, 0x00 };

// Takes null as "no handle". The port itself marks that with INVALID_HANDLE_VALUE, so it must not
// be closed through here.
void CloseAndClear(HANDLE& handle)
{
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

} // namespace

// The parser only keeps the reference and the lock's address, so it may be built before the lock
// is initialized; no bytes may be parsed until then.
CSerialGps::CSerialGps()
    : m_parser(m_reading, &m_lock)
{
    InitializeCriticalSection(&m_lock);
    RegisterGpsDevices();
}

CSerialGps::~CSerialGps()
{
    // The reader thread uses the lock, so it has to be gone before the lock is deleted.
    Stop();
    DeleteCriticalSection(&m_lock);
}

int CSerialGps::Start()
{
    if (IsOpen()) {
        StopReader();
        ClosePort();
        Sleep(kReopenPauseMs);
    }
    if (IsOpen()) return 1;
    if (!OpenPort(kPortName, kBaud)) return 0;
    // The last position stays readable after a restart, but with quality 0 it no longer passes for
    // a current fix.
    EnterCriticalSection(&m_lock);
    m_reading.SentenceKinds = 0;
    m_reading.Fix.FixQuality = 0;
    LeaveCriticalSection(&m_lock);
    StartReader();
    return 1;
}

void CSerialGps::Stop()
{
    StopReader();
    if (IsOpen()) ClosePort();
}

bool CSerialGps::OpenPort(LPCWSTR name, DWORD baud)
{
    // Half a sentence from the previous opening must not be joined to the first bytes of this one.
    m_parser.Reset();
    m_open = 0;
    m_watchStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_ioEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_watchStop || !m_ioEvent) {
        CloseEvents();
        return false;
    }
    m_overlapped = {};
    m_overlapped.hEvent = m_ioEvent;
    m_port = tiv::OpenNmeaPort(name, baud, kQueueBytes);
    if (m_port == INVALID_HANDLE_VALUE) {
        CloseEvents();
        return false;
    }
    // Set before the watch thread is created, since its loop ends as soon as it finds 0 here.
    m_open = 1;
    EnterCriticalSection(&m_lock);
    m_reading.NewData = 0;
    LeaveCriticalSection(&m_lock);
    m_watchThread = CreateThread(nullptr, 0, &WatchThread, this, 0, nullptr);
    if (!m_watchThread) {
        // Copes with the missing thread and releases the port and both events.
        ClosePort();
        return false;
    }
    // The result is not looked at: the port counts as open even when the greeting was not written.
    Write(kHello, sizeof kHello);
    return true;
}

void CSerialGps::CloseEvents()
{
    CloseAndClear(m_watchStop);
    CloseAndClear(m_ioEvent);
}

// The watch thread ends before the port closes, so that it never touches a closed port.
void CSerialGps::ClosePort()
{
    // The flag is cleared before the event is set, so that the woken thread finds 0 and ends. The
    // events are closed only after the wait, because the thread still uses one of them.
    m_open = 0;
    if (m_watchStop) SetEvent(m_watchStop);
    if (m_watchThread) WaitForSingleObject(m_watchThread, INFINITE);
    CloseEvents();
    if (m_port != INVALID_HANDLE_VALUE) {
        SetCommMask(m_port, 0);
        PurgeComm(m_port, kPurgeAll);
        CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
    }
    CloseAndClear(m_watchThread);
    Sleep(kClosePauseMs);
}

DWORD CSerialGps::WatchThread(LPVOID param)
{
    auto* self = static_cast<CSerialGps*>(param);
    SetCommMask(self->m_port, EV_ERR | EV_BREAK | EV_RXCHAR);
    // The stop event ends the wait at once; without it the flag is looked at once a second.
    while (self->IsOpen())
        WaitForSingleObject(self->m_watchStop, kWakeMs);
    return 1;
}

void CSerialGps::StartReader()
{
    if (m_readerThread) return;
    // Set before the thread exists, or its first check could end it.
    m_running = 1;
    m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_readerThread = m_wake ? CreateThread(nullptr, 0, &ReaderThread, this, 0, nullptr) : nullptr;
    if (!m_readerThread) {
        m_running = 0;
        CloseAndClear(m_wake);
    }
}

// The thread is joined, so that a read in progress ends before the port closes.
void CSerialGps::StopReader()
{
    if (!m_readerThread) return;
    // Cleared before the wake-up, so that the woken thread leaves instead of draining once more.
    m_running = 0;
    SetEvent(m_wake);
    WaitForSingleObject(m_readerThread, INFINITE);
    CloseAndClear(m_readerThread);
    CloseAndClear(m_wake);
}

DWORD CSerialGps::ReaderThread(LPVOID param)
{
    auto* self = static_cast<CSerialGps*>(param);
    for (;;) {
        // Returns after a second or on StopReader's signal. The flag is checked after the wait, so
        // a stop does not start another round.
        WaitForSingleObject(self->m_wake, kWakeMs);
        if (!self->m_running) break;
        self->DrainPort();
    }
    return 0;
}

void CSerialGps::DrainPort()
{
    char buffer[kReadSize];
    // Both flags are checked between chunks, so a receiver that keeps sending cannot hold up a
    // stop.
    while (IsOpen() && m_running) {
        std::fill(std::begin(buffer), std::end(buffer), 0);
        const DWORD got = Read(buffer, sizeof buffer);
        if (got == 0) return;
        // A chunk may end in the middle of a sentence; the parser keeps the beginning for the next
        // call.
        m_parser.Parse(buffer, got);
    }
}

DWORD CSerialGps::Read(void* buffer, DWORD size)
{
    DWORD errors = 0;
    COMSTAT status {};
    // The queue is asked first, so no read is started when there is nothing to fetch.
    if (!ClearCommError(m_port, &errors, &status) || status.cbInQue == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(m_port, buffer, size, &got, &m_overlapped)) {
        // A failed read counts as no bytes, which ends this drain.
        got = 0;
        ClearCommError(m_port, &errors, &status);
    }
    Sleep(kReadPauseMs);
    return got;
}

int CSerialGps::Write(const void* bytes, DWORD count)
{
    DWORD written = 0;
    if (!WriteFile(m_port, bytes, count, &written, &m_overlapped)) {
        DWORD errors = 0;
        COMSTAT status {};
        ClearCommError(m_port, &errors, &status);
        return 0;
    }
    return static_cast<int>(written);
}

int CSerialGps::GetFix(NmeaFix* out)
{
    // The copy and the clearing share one lock: a fix stored in between would otherwise lose its
    // flag. A null target still clears the flag.
    EnterCriticalSection(&m_lock);
    if (out) *out = m_reading.Fix;
    const int fresh = m_reading.NewData;
    m_reading.NewData = 0;
    LeaveCriticalSection(&m_lock);
    return fresh;
}

int CSerialGps::Locked(int32_t NmeaReading::*field)
{
    // Reads one number and leaves the new-data flag alone, so asking for the course does not hide
    // a fresh fix from GetFix.
    EnterCriticalSection(&m_lock);
    const int value = m_reading.*field;
    LeaveCriticalSection(&m_lock);
    return value;
}

int CSerialGps::GetCourse()
{
    return Locked(&NmeaReading::Course);
}

int CSerialGps::GetMagneticCourse()
{
    return Locked(&NmeaReading::MagneticCourse);
}

int CSerialGps::GetSentenceKinds()
{
    return Locked(&NmeaReading::SentenceKinds);
}

void CSerialGps::SetPosition(double latitude, double longitude)
{
    // Raises the flag as a parsed sentence does, but leaves the quality as it is. The next GGA or
    // RMC sentence with a position replaces these values.
    EnterCriticalSection(&m_lock);
    m_reading.Fix.Latitude = latitude;
    m_reading.Fix.Longitude = longitude;
    m_reading.NewData = 1;
    LeaveCriticalSection(&m_lock);
}

} // namespace serialgps
