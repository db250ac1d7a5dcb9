#include "serialport.h"

#include "tivclock.h"
#include "winuser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tiv::gpsdev {

namespace {

// On the virtual clock a time-out is waited in steps of the clock, so that the thread
// that drives it moves it on while it waits.
constexpr DWORD kVirtualStepMs = 10;
constexpr std::size_t kChunk = 4096;
// Most bytes taken from the terminal in one go to count what waits.
constexpr std::size_t kMostQueued = 64 * 1024;

struct Speed {
    DWORD baud;
    speed_t speed;
};
constexpr Speed kSpeeds[]
    = { { 110, B110 }, { 300, B300 }, { 600, B600 }, { 1200, B1200 }, { 2400, B2400 }, { 4800, B4800 },
          { 9600, B9600 }, { 19200, B19200 }, { 38400, B38400 }, { 57600, B57600 }, { 115200, B115200 } };

// By DCB parity code: NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY.
constexpr tcflag_t kParityFlags[] = { 0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD, PARENB | CMSPAR };
constexpr tcflag_t kSizeFlags[] = { CS5, CS6, CS7, CS8 };

std::optional<speed_t> SpeedOf(DWORD baud)
{
    for (const Speed& s : kSpeeds)
        if (s.baud == baud) return s.speed;
    return std::nullopt;
}

// What termios and the modem-line calls can give: no 1.5 stop bits, no DTR handshake, no
// RTS toggle, no DSR flow control, only the rates termios names.
bool Representable(const DCB& dcb)
{
    return SpeedOf(dcb.BaudRate) && dcb.ByteSize >= 5 && dcb.ByteSize <= 8
        && dcb.Parity < std::size(kParityFlags) && (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS)
        && dcb.fDtrControl != DTR_CONTROL_HANDSHAKE && dcb.fRtsControl != RTS_CONTROL_TOGGLE
        && !dcb.fOutxDsrFlow;
}

// RTS handshake and CTS output flow control are one setting of a terminal.
bool HardwareFlow(const DCB& dcb)
{
    return dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE;
}

void ApplyToTermios(const DCB& dcb, termios& tio)
{
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CREAD | CLOCAL | kSizeFlags[dcb.ByteSize - 5] | kParityFlags[dcb.Parity];
    if (dcb.StopBits == TWOSTOPBITS) tio.c_cflag |= CSTOPB;
    if (HardwareFlow(dcb)) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(INPCK | PARMRK | IGNPAR | IXON | IXOFF | IXANY);
    if (dcb.fParity) tio.c_iflag |= INPCK;
    if (dcb.fParity && dcb.fErrorChar) tio.c_iflag |= PARMRK;
    if (dcb.fOutX) tio.c_iflag |= IXON;
    if (dcb.fInX) tio.c_iflag |= IXOFF;
    if (dcb.XonChar) tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    if (dcb.XoffChar) tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

// A pseudo-terminal or a plain file has no modem lines: failures are left unsaid.
void SetModemLine(int fd, int line, bool on)
{
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

// Waits until the descriptor is ready; false when the deadline on the platform clock
// passed first. Errors count as ready, so that the read or write reports them.
bool WaitReady(int fd, short events, std::optional<std::uint64_t> deadline)
{
    for (;;) {
        const bool virtualClock = IsVirtualClock();
        int waitMs = -1;
        std::uint64_t left = 0;
        if (deadline) {
            std::uint64_t now = ClockNowMs();
            left = *deadline > now ? *deadline - now : 0;
            waitMs = virtualClock ? 0 : static_cast<int>(std::min<std::uint64_t>(left, INT_MAX));
        }
        pollfd p { fd, events, 0 };
        int ready = ::poll(&p, 1, waitMs);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
        if (ready == 0 && left == 0) return false;
        if (virtualClock && deadline)
            Sleep(static_cast<DWORD>(std::min<std::uint64_t>(left, kVirtualStepMs)));
    }
}

std::optional<std::uint64_t> Deadline(std::uint64_t totalMs)
{
    if (totalMs == 0) return std::nullopt;
    return ClockNowMs() + totalMs;
}

} // namespace

unsigned BaudOfSpeed(unsigned speed)
{
    for (const Speed& s : kSpeeds)
        if (s.speed == speed) return s.baud;
    return 0;
}

SerialPort::SerialPort(int fd)
    : m_fd(fd)
    , m_dcb {}
{
    m_dcb.DCBlength = sizeof(DCB);
    m_dcb.BaudRate = CBR_9600;
    m_dcb.fBinary = 1;
    m_dcb.fDtrControl = DTR_CONTROL_ENABLE;
    m_dcb.fRtsControl = RTS_CONTROL_ENABLE;
    m_dcb.ByteSize = 8;
    m_dcb.Parity = NOPARITY;
    m_dcb.StopBits = ONESTOPBIT;
    m_dcb.XonChar = 0x11;
    m_dcb.XoffChar = 0x13;
}

SerialPort::~SerialPort()
{
    ::close(m_fd);
}

long SerialPort::FillLocked(bool all)
{
    char chunk[kChunk];
    std::size_t taken = 0;
    do {
        ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n < 0) {
            SetLastError(ERROR_READ_FAULT);
            return -1;
        }
        if (n == 0) break;
        std::string_view got(chunk, static_cast<std::size_t>(n));
        if (m_markErrors)
            m_marks.Decode(got, m_errorChar, m_input);
        else
            m_input.append(got);
        taken += got.size();
    } while (all && taken < kMostQueued);
    return static_cast<long>(taken);
}

DWORD SerialPort::TakeLocked(void* buffer, DWORD size)
{
    DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, m_input.size()));
    std::memcpy(buffer, m_input.data(), n);
    m_input.erase(0, n);
    m_bytesRead += n;
    return n;
}

bool SerialPort::Read(void* buffer, DWORD size, DWORD* done)
{
    *done = 0;
    if (size == 0) return true;
    COMMTIMEOUTS t = Timeouts();
    std::optional<std::uint64_t> deadline;
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0
        && t.ReadTotalTimeoutConstant == 0)
        deadline = ClockNowMs();
    else
        deadline = Deadline(std::uint64_t(t.ReadTotalTimeoutMultiplier) * size + t.ReadTotalTimeoutConstant);
    for (;;) {
        {
            std::lock_guard lock(m_inMutex);
            // A read takes what is queued at the terminal too, as a driver's would.
            if (m_input.size() < size) FillLocked(false);
            if (!m_input.empty()) {
                *done = TakeLocked(buffer, size);
                return true;
            }
        }
        if (!WaitReady(m_fd, POLLIN, deadline)) return true;
        std::lock_guard lock(m_inMutex);
        long taken = FillLocked(false);
        if (taken < 0) return false;
        // Ready but empty: the end of a plain file. (A half-read parity mark waits on.)
        if (taken == 0) return true;
    }
}

bool SerialPort::Write(const void* buffer, DWORD size, DWORD* done)
{
    *done = 0;
    COMMTIMEOUTS t = Timeouts();
    std::optional<std::uint64_t> deadline
        = Deadline(std::uint64_t(t.WriteTotalTimeoutMultiplier) * size + t.WriteTotalTimeoutConstant);
    const char* p = static_cast<const char*>(buffer);
    while (*done < size) {
        ssize_t n = ::write(m_fd, p + *done, size - *done);
        if (n > 0) {
            *done += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!WaitReady(m_fd, POLLOUT, deadline)) return true;
            continue;
        }
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

COMMTIMEOUTS SerialPort::Timeouts()
{
    std::lock_guard lock(m_mutex);
    return m_timeouts;
}

void SerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts)
{
    std::lock_guard lock(m_mutex);
    m_timeouts = timeouts;
}

DWORD SerialPort::Mask()
{
    std::lock_guard lock(m_mutex);
    return m_mask;
}

void SerialPort::SetMask(DWORD mask)
{
    std::lock_guard lock(m_mutex);
    m_mask = mask;
}

DCB SerialPort::State()
{
    std::lock_guard lock(m_mutex);
    return m_dcb;
}

bool SerialPort::SetState(const DCB& dcb)
{
    if (!Representable(dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    ApplyToTermios(dcb, tio);
    speed_t speed = *SpeedOf(dcb.BaudRate);
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0
        || ::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    SetModemLine(m_fd, TIOCM_DTR, dcb.fDtrControl == DTR_CONTROL_ENABLE);
    if (!HardwareFlow(dcb)) SetModemLine(m_fd, TIOCM_RTS, dcb.fRtsControl == RTS_CONTROL_ENABLE);
    {
        std::lock_guard lock(m_inMutex);
        m_markErrors = dcb.fParity && dcb.fErrorChar;
        m_errorChar = dcb.ErrorChar;
        m_marks.Reset();
    }
    std::lock_guard lock(m_mutex);
    m_dcb = dcb;
    m_dcb.DCBlength = sizeof(DCB);
    return true;
}

bool SerialPort::Purge(DWORD flags)
{
    bool in = flags & (PURGE_RXABORT | PURGE_RXCLEAR);
    bool out = flags & (PURGE_TXABORT | PURGE_TXCLEAR);
    if (!in && !out) return true;
    if (in) {
        std::lock_guard lock(m_inMutex);
        m_input.clear();
        m_marks.Reset();
    }
    // Purging a plain file (not a terminal) has nothing to drop.
    if (::tcflush(m_fd, in && out ? TCIOFLUSH : in ? TCIFLUSH : TCOFLUSH) != 0 && errno != ENOTTY) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}

void SerialPort::Queued(DWORD& in, DWORD& out)
{
    int n = 0;
    {
        std::lock_guard lock(m_inMutex);
        // Marked input counts only once decoded: a mark is three bytes for one.
        if (m_markErrors) FillLocked(true);
        if (!m_markErrors && (::ioctl(m_fd, FIONREAD, &n) != 0 || n < 0)) n = 0;
        in = static_cast<DWORD>(m_input.size() + static_cast<std::size_t>(n));
    }
    n = 0;
    out = ::ioctl(m_fd, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

} // namespace tiv::gpsdev
