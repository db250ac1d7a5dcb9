// The GPS receiver's drivers over the host: a power switch kept in a file and serial
// ports on host terminals.
#include "text_util.h"
#include "wincomm.h"

#include "handles.h"
#include "tivlifetime.h"
#include "winfile.h"
#include "winuser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr DWORD kPowerSelect = 0x4E4C;
constexpr DWORD kPowerApply = 0x4E54;
constexpr DWORD kPowerLineBit = 0x1000;

std::string PowerStatePath()
{
    return GetDeviceRoot() + "/gps_power";
}

using tiv::gpsdev::Trim;
using tiv::gpsdev::Upper;

// The value of a key of the ports file ("" when missing).
std::string PortSetting(std::string_view key)
{
    std::string contents;
    if (!ReadHostFile(GetPortsFilePath(), contents)) return {};
    const std::string wanted = Upper(key);
    std::string_view rest(contents);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (Upper(Trim(line.substr(0, eq))) == wanted) return std::string(Trim(line.substr(eq + 1)));
    }
    return {};
}

class PowerSwitch : public HandleStream, public HandleDeviceControl {
public:
    bool Read(void*, DWORD, DWORD* done) override
    {
        if (done) *done = 0;
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    bool Write(const void*, DWORD, DWORD* done) override
    {
        if (done) *done = 0;
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    bool IoControl(DWORD code, const void* in, DWORD inSize, void*, DWORD, DWORD* returned) override
    {
        if (returned) *returned = 0;
        if ((code != kPowerSelect && code != kPowerApply) || !in || inSize < sizeof(DWORD)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        DWORD value = 0;
        std::copy_n(static_cast<const char*>(in), sizeof value, reinterpret_cast<char*>(&value));
        if (code == kPowerSelect && (value & kPowerLineBit)) {
            if (!WriteHostFileAtomically(PowerStatePath(), (value & 1) ? "1" : "0", false)) {
                SetLastError(ERROR_GEN_FAILURE);
                return false;
            }
        }
        return true;
    }
};

speed_t SpeedOf(DWORD baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

std::mutex g_openMutex;
auto& g_openPorts = tiv::Immortal<std::set<std::string>>(); // ports held by a handle

class SerialPort : public HandleStream {
public:
    SerialPort(int fd, DWORD baud)
        : m_fd(fd)
        , m_baud(baud)
    {
    }
    ~SerialPort() override { ::close(m_fd); }

    bool Read(void* buffer, DWORD size, DWORD* done) override
    {
        *done = 0;
        if (size == 0) return true;
        COMMTIMEOUTS t = Timeouts();
        int waitMs = -1;
        if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0
            && t.ReadTotalTimeoutConstant == 0) {
            waitMs = 0;
        } else {
            uint64_t total = uint64_t(t.ReadTotalTimeoutMultiplier) * size + t.ReadTotalTimeoutConstant;
            if (total > 0) waitMs = static_cast<int>(std::min<uint64_t>(total, 0x7FFFFFFF));
        }
        pollfd p { m_fd, POLLIN, 0 };
        int ready;
        do
            ready = ::poll(&p, 1, waitMs);
        while (ready < 0 && errno == EINTR);
        if (ready < 0) {
            SetLastError(ERROR_READ_FAULT);
            return false;
        }
        if (ready == 0) return true;
        ssize_t n;
        do
            n = ::read(m_fd, buffer, size);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            if (errno == EAGAIN) return true;
            SetLastError(ERROR_READ_FAULT);
            return false;
        }
        *done = static_cast<DWORD>(n);
        return true;
    }

    bool Write(const void* buffer, DWORD size, DWORD* done) override
    {
        *done = 0;
        const char* p = static_cast<const char*>(buffer);
        while (*done < size) {
            ssize_t n = ::write(m_fd, p + *done, size - *done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd w { m_fd, POLLOUT, 0 };
                if (::poll(&w, 1, 1000) > 0) continue;
            }
            if (n <= 0) {
                SetLastError(ERROR_WRITE_FAULT);
                return false;
            }
            *done += static_cast<DWORD>(n);
        }
        return true;
    }

    COMMTIMEOUTS Timeouts()
    {
        std::lock_guard lock(m_mutex);
        return m_timeouts;
    }
    void SetTimeouts(const COMMTIMEOUTS& t)
    {
        std::lock_guard lock(m_mutex);
        m_timeouts = t;
    }
    DWORD Mask()
    {
        std::lock_guard lock(m_mutex);
        return m_mask;
    }
    void SetMask(DWORD mask)
    {
        std::lock_guard lock(m_mutex);
        m_mask = mask;
    }

    bool GetState(DCB& dcb)
    {
        termios tio {};
        if (::tcgetattr(m_fd, &tio) != 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return false;
        }
        dcb = DCB {};
        dcb.DCBlength = sizeof(DCB);
        {
            std::lock_guard lock(m_mutex);
            dcb.BaudRate = m_baud;
        }
        dcb.fBinary = 1;
        dcb.fParity = (tio.c_iflag & INPCK) ? 1 : 0;
        dcb.fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
        dcb.fOutX = (tio.c_iflag & IXON) ? 1 : 0;
        dcb.fInX = (tio.c_iflag & IXOFF) ? 1 : 0;
        switch (tio.c_cflag & CSIZE) {
        case CS5:
            dcb.ByteSize = 5;
            break;
        case CS6:
            dcb.ByteSize = 6;
            break;
        case CS7:
            dcb.ByteSize = 7;
            break;
        default:
            dcb.ByteSize = 8;
            break;
        }
        dcb.Parity = !(tio.c_cflag & PARENB) ? NOPARITY : (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
        dcb.StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        return true;
    }

    bool SetState(const DCB& dcb)
    {
        speed_t speed = SpeedOf(dcb.BaudRate);
        if (speed == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > EVENPARITY
            || (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        termios tio {};
        if (::tcgetattr(m_fd, &tio) != 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return false;
        }
        ::cfmakeraw(&tio);
        tio.c_cflag |= CREAD | CLOCAL;
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        static const tcflag_t kSizes[] = { CS5, CS6, CS7, CS8 };
        tio.c_cflag |= kSizes[dcb.ByteSize - 5];
        if (dcb.Parity != NOPARITY) tio.c_cflag |= PARENB | (dcb.Parity == ODDPARITY ? PARODD : 0);
        if (dcb.StopBits == TWOSTOPBITS) tio.c_cflag |= CSTOPB;
        if (dcb.fOutxCtsFlow) tio.c_cflag |= CRTSCTS;
        tio.c_iflag &= ~(INPCK | IXON | IXOFF);
        if (dcb.fParity) tio.c_iflag |= INPCK;
        if (dcb.fOutX) tio.c_iflag |= IXON;
        if (dcb.fInX) tio.c_iflag |= IXOFF;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0
            || ::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return false;
        }
        std::lock_guard lock(m_mutex);
        m_baud = dcb.BaudRate;
        return true;
    }

    bool Purge(DWORD flags)
    {
        bool in = flags & (PURGE_RXABORT | PURGE_RXCLEAR);
        bool out = flags & (PURGE_TXABORT | PURGE_TXCLEAR);
        if (!in && !out) return true;
        // Purging a plain file (not a terminal) has nothing to drop.
        if (::tcflush(m_fd, in && out ? TCIOFLUSH : in ? TCIFLUSH : TCOFLUSH) != 0 && errno != ENOTTY) {
            SetLastError(ERROR_GEN_FAILURE);
            return false;
        }
        return true;
    }

    bool Queued(DWORD& in, DWORD& out)
    {
        int n = 0;
        in = ::ioctl(m_fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
        n = 0;
        out = ::ioctl(m_fd, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
        return true;
    }

private:
    int m_fd;
    std::mutex m_mutex;
    DWORD m_baud;
    DWORD m_mask = 0;
    COMMTIMEOUTS m_timeouts {};
};

HANDLE OpenPowerSwitch(std::u16string_view name, DWORD, DWORD)
{
    if (name[3] != u'1' || Upper(PortSetting("HKP1")) == "ABSENT") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return RegisterStreamHandle(HandleKind::Device, std::make_shared<PowerSwitch>());
}

HANDLE OpenSerialPort(std::u16string_view name, DWORD, DWORD)
{
    std::string key = "COM";
    key += static_cast<char>(name[3]);
    std::string path = PortSetting(key);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(g_openMutex);
    if (g_openPorts.count(key)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    g_openPorts.insert(key);
    return RegisterStreamHandle(HandleKind::Device, std::make_shared<SerialPort>(fd, CBR_9600), [key] {
        std::lock_guard closing(g_openMutex);
        g_openPorts.erase(key);
    });
}

std::shared_ptr<SerialPort> PortOf(HANDLE handle)
{
    auto port = std::dynamic_pointer_cast<SerialPort>(LookupStream(handle));
    if (!port) SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

} // namespace

BOOL SetCommMask(HANDLE handle, DWORD mask)
{
    auto port = PortOf(handle);
    if (!port) return FALSE;
    port->SetMask(mask);
    return TRUE;
}

BOOL GetCommMask(HANDLE handle, LPDWORD mask)
{
    auto port = PortOf(handle);
    if (!port || !mask) return FALSE;
    *mask = port->Mask();
    return TRUE;
}

BOOL SetupComm(HANDLE handle, DWORD, DWORD)
{
    return PortOf(handle) ? TRUE : FALSE;
}

BOOL PurgeComm(HANDLE handle, DWORD flags)
{
    auto port = PortOf(handle);
    return port && port->Purge(flags) ? TRUE : FALSE;
}

BOOL SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts)
{
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (!timeouts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    port->SetTimeouts(*timeouts);
    return TRUE;
}

BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts)
{
    auto port = PortOf(handle);
    if (!port || !timeouts) return FALSE;
    *timeouts = port->Timeouts();
    return TRUE;
}

BOOL GetCommState(HANDLE handle, LPDCB dcb)
{
    auto port = PortOf(handle);
    if (!port || !dcb) return FALSE;
    return port->GetState(*dcb) ? TRUE : FALSE;
}

BOOL SetCommState(HANDLE handle, LPDCB dcb)
{
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (!dcb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port->SetState(*dcb) ? TRUE : FALSE;
}

BOOL ClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT status)
{
    auto port = PortOf(handle);
    if (!port) return FALSE;
    if (errors) *errors = 0;
    if (status) {
        *status = COMSTAT {};
        port->Queued(status->cbInQue, status->cbOutQue);
    }
    return TRUE;
}

void RegisterGpsDevices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStreamDriver(u"HKP", OpenPowerSwitch);
        RegisterStreamDriver(u"COM", OpenSerialPort);
    });
}

std::string GetPortsFilePath()
{
    return GetDeviceRoot() + "/ports.ini";
}

int GetGpsPowerState()
{
    std::string contents;
    if (!ReadHostFile(PowerStatePath(), contents)) return -1;
    contents = std::string(Trim(contents));
    return contents == "1" ? 1 : contents == "0" ? 0 : -1;
}
