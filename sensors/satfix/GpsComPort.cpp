/*
 * Runs a serial receiver with two threads. A start opens the port and its second thread, readies
 * the parser and the record, then launches the reader; a stop undoes this in reverse. Once a
 * second the reader empties the port into the parser, which stores into m_record under m_lock, and
 * then notes whether a sentence came. Callers on other threads meet that data through the same
 * lock, in GetData and SetLocation. The atomic flags m_open and m_running tell the threads when to
 * leave.
 */
#include "GpsComPort.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kPowerSelect = 0x4E4C;
constexpr DWORD kPowerApply = 0x4E54;
constexpr DWORD kPowerLine = 0x1000;
constexpr DWORD kPowerApplyValue = 16;
constexpr DWORD kQueueSize = 8192;
// At 9600 bits a second the line brings at most 1200 bytes in one reader period, so one chunk can
// hold what gathers between two wakes.
constexpr DWORD kReadChunk = 2048;
constexpr DWORD kReaderPeriodMs = 1000;
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

} // namespace

// The initialisers merely pass on the address of m_lock and a reference to m_record, so the
// section can be initialised afterwards in the body. An initialiser that entered the lock would
// break this.
CGpsComPort::CGpsComPort()
    : m_recordLock(&m_lock)
    , m_parser(m_record, &m_recordLock)
{
    InitializeCriticalSection(&m_lock);
}

CGpsComPort::~CGpsComPort()
{
    // Joins both threads first: the reader enters m_lock, which must not be deleted under it.
    Stop();
    DeleteCriticalSection(&m_lock);
}

int CGpsComPort::SetPower(int state)
{
    HANDLE power = CreateFileW(u"HKP1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    if (power == INVALID_HANDLE_VALUE) return kNoPowerDriver;
    // The state is merged into the line's value: 1 sends 0x1001, 0 sends 0x1000. The second call
    // then sends its own fixed value.
    DWORD value = kPowerLine | static_cast<DWORD>(state);
    DWORD returned = 0;
    DeviceIoControl(power, kPowerSelect, &value, sizeof value, nullptr, 0, &returned, nullptr);
    value = kPowerApplyValue;
    DeviceIoControl(power, kPowerApply, &value, sizeof value, nullptr, 0, &returned, nullptr);
    CloseHandle(power);
    return 0;
}

BOOL CGpsComPort::Start()
{
    if (m_open) {
        Stop();
        Sleep(1000);
    }
    if (!OpenPort(u"COM2:", CBR_9600)) return FALSE;
    m_parser.DropSentence(); // no reader runs yet
    // No reader runs here, but a host may be copying the record in GetData. Position, course and
    // the satellite list keep their values from before the start.
    EnterCriticalSection(&m_lock);
    m_record.sentenceMask = 0;
    m_record.fixQuality = 0;
    LeaveCriticalSection(&m_lock);
    StartReader();
    return TRUE;
}

void CGpsComPort::Stop()
{
    if (!m_open) return;
    // The reader goes first, because it uses the port and the read event that ClosePort closes.
    // Silence comes last, since the reader's final drain may still have reset m_quietDrains.
    StopReader();
    ClosePort();
    Silence();
}

// With no reader running: what was heard before no longer counts.
void CGpsComPort::Silence()
{
    EnterCriticalSection(&m_lock);
    // GetData reports speech if either test holds, so both must be settled: the quiet count at its
    // limit and the two sentence counts equal.
    m_quietDrains = kSilentDrains;
    m_sentencesDrained = m_parser.SentenceCount();
    LeaveCriticalSection(&m_lock);
}

BOOL CGpsComPort::OpenPort(LPCWSTR name, DWORD baud)
{
    m_open = 0;
    m_readRequest = OVERLAPPED {};
    m_writeRequest = OVERLAPPED {};
    m_readRequest.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_writeRequest.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_secondWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto closeEvents = [this] {
        for (HANDLE* event : { &m_readRequest.hEvent, &m_writeRequest.hEvent, &m_secondWake }) {
            if (*event) CloseHandle(*event);
            *event = nullptr;
        }
    };
    if (!m_readRequest.hEvent || !m_writeRequest.hEvent || !m_secondWake) {
        closeEvents();
        return FALSE;
    }

    m_port = tiv::OpenNmeaPort(name, baud, kQueueSize);
    if (m_port == INVALID_HANDLE_VALUE) {
        closeEvents();
        return FALSE;
    }

    // Set before the thread exists: SecondThread loops while m_open is nonzero and would otherwise
    // end at once.
    m_open = 1;
    m_secondThread = CreateThread(nullptr, 0, SecondThread, this, 0, nullptr);
    if (!m_secondThread) {
        // Also covers this half-open state: with m_secondThread null it skips the join and
        // releases the events and the port.
        ClosePort();
        return FALSE;
    }
    return TRUE;
}

void CGpsComPort::ClosePort()
{
    // Cleared before the wake event is set, so that the woken thread finds 0 and leaves its loop.
    m_open = 0;
    if (m_secondThread) {
        // The thread reads this object: it must be gone before the object can be.
        SetEvent(m_secondWake);
        WaitForSingleObject(m_secondThread, INFINITE);
    }
    // Closed after the join, as the second thread waits on m_secondWake until it ends.
    for (HANDLE* event : { &m_readRequest.hEvent, &m_writeRequest.hEvent, &m_secondWake }) {
        if (*event) CloseHandle(*event);
        *event = nullptr;
    }
    if (m_port != INVALID_HANDLE_VALUE) {
        SetCommMask(m_port, 0);
        PurgeComm(m_port, kPurgeAll);
        CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
    }
    if (m_secondThread) {
        CloseHandle(m_secondThread);
        m_secondThread = nullptr;
    }
    Sleep(100);
}

void CGpsComPort::StartReader()
{
    if (m_readerThread) return;
    // Made before the thread, so that a stop right after the start always finds it.
    m_wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_wakeEvent) return;
    // Raised before the thread is created, since the reader tests it after its first wait.
    m_running = 1;
    m_readerThread = CreateThread(nullptr, 0, ReaderThread, this, 0, nullptr);
    if (!m_readerThread) {
        m_running = 0;
        CloseHandle(m_wakeEvent);
        m_wakeEvent = nullptr;
    }
}

// Clears the flag, then signals, so the woken reader sees the stop. If it is busy in DrainPort,
// the event stays set and the next wait returns at once. Don't call this with m_lock held:
// DrainPort enters that lock before it ends, and the join would wait forever.
void CGpsComPort::StopReader()
{
    if (!m_readerThread) return;
    m_running = 0;
    SetEvent(m_wakeEvent);
    WaitForSingleObject(m_readerThread, INFINITE);
    CloseHandle(m_readerThread);
    CloseHandle(m_wakeEvent);
    m_readerThread = nullptr;
    m_wakeEvent = nullptr;
}

// Holds until the next accepted GGA or RMC overwrites it; fix quality and sentence mask are left
// alone.
void CGpsComPort::SetLocation(double latitude, double longitude)
{
    EnterCriticalSection(&m_lock);
    m_record.latitude = latitude;
    m_record.longitude = longitude;
    LeaveCriticalSection(&m_lock);
}

bool CGpsComPort::GetData(GpsData* out)
{
    EnterCriticalSection(&m_lock);
    std::memcpy(out, &m_record, sizeof m_record);
    // A sentence parsed since the last drain ended counts at once: its stores may already be
    // in the copy.
    const bool speaks = m_quietDrains < kSilentDrains || m_parser.SentenceCount() != m_sentencesDrained;
    LeaveCriticalSection(&m_lock);
    return speaks;
}

// Asks for the queued byte count first and reads only when something waits. A result of 0 means an
// empty queue or a failed read, and DrainPort takes either as the end of the burst.
DWORD CGpsComPort::Read(void* buffer, DWORD size)
{
    DWORD errors = 0;
    COMSTAT status {};
    ClearCommError(m_port, &errors, &status);
    DWORD done = 0;
    if (status.cbInQue > 0) {
        ResetEvent(m_readRequest.hEvent);
        if (!ReadFile(m_port, buffer, size, &done, &m_readRequest)) {
            done = 0;
            ClearCommError(m_port, &errors, &status);
        }
    }
    Sleep(10);
    return done;
}

void CGpsComPort::DrainPort()
{
    char buffer[kReadChunk];
    // A stop ends the burst too: a port that never runs dry would otherwise hold it.
    while (m_open && m_running) {
        std::memset(buffer, 0, sizeof buffer);
        DWORD count = Read(buffer, sizeof buffer);
        if (count == 0) break;
        m_parser.ParseChunk(buffer, count);
    }
    // Read outside the lock without harm, as the parser runs on this same thread and the count
    // cannot move meanwhile.
    const uint32_t sentences = m_parser.SentenceCount();
    EnterCriticalSection(&m_lock);
    // Tested for a difference, not for growth, so a wrapped counter still counts as speech. With
    // no new sentence, 2 becomes 3 and then stays 3, which is silence.
    m_quietDrains = sentences != m_sentencesDrained ? 0 : std::min(m_quietDrains + 1, kSilentDrains);
    m_sentencesDrained = sentences;
    LeaveCriticalSection(&m_lock);
}

DWORD CGpsComPort::ReaderThread(LPVOID param)
{
    auto* self = static_cast<CGpsComPort*>(param);
    for (;;) {
        // A timeout means the next drain is due, a signal means a stop; m_running tells them
        // apart. The first drain therefore comes about a second after the start.
        WaitForSingleObject(self->m_wakeEvent, kReaderPeriodMs);
        if (!self->m_running) break;
        self->DrainPort();
    }
    return 0;
}

DWORD CGpsComPort::SecondThread(LPVOID param)
{
    auto* self = static_cast<CGpsComPort*>(param);
    HANDLE autoEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE manualEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // If this fails the thread ends early, and the join in ClosePort then returns at once.
    // Otherwise the loop does no port work and waits for m_open to fall.
    if (autoEvent && manualEvent && SetCommMask(self->m_port, EV_ERR | EV_BREAK | EV_RXCHAR)) {
        while (self->m_open)
            WaitForSingleObject(self->m_secondWake, kReaderPeriodMs);
    }
    if (autoEvent) CloseHandle(autoEvent);
    if (manualEvent) CloseHandle(manualEvent);
    return 0;
}
