// The GPS receiver's drivers over the host: a power switch kept in a file and serial
// ports on host terminals.
#include "serialport.h"
#include "text_util.h"
#include "wincomm.h"

#include "handles.h"
#include "tivlifetime.h"
#include "winfile.h"
#include "winuser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The two codes PowerSwitch::IoControl accepts; another code fails with ERROR_INVALID_PARAMETER.
// Only kPowerSelect can change the saved state, while kPowerApply succeeds and changes nothing.
constexpr DWORD kPowerSelect = 0x4E4C;
constexpr DWORD kPowerApply = 0x4E54;
// Bit 0 of a select value is saved only when this bit is set too: 0x1001 writes "1", 0x1000 writes
// "0", and 0x0001 succeeds without touching the file.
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
    // Read afresh on each call, so a line rewritten while the program runs, as SerialDeviceSide
    // does, counts from the next open.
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
        // The first matching line wins even when its value is empty. ReplacePortLine edits the
        // first match as well, so both agree on which line counts.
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
        // Copied byte by byte because the caller's buffer need not be aligned for a DWORD.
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

using tiv::gpsdev::SerialPort;

// Guards g_openPorts. OpenSerialPort holds it from the check for an entry until the entry is
// added, so two threads cannot both open one port.
std::mutex g_openMutex;
// Ports held by a handle; the port lives as long as its handle or a call still using it.
auto& g_openPorts = tiv::Immortal<std::map<std::string, std::weak_ptr<SerialPort>>>();

HANDLE OpenPowerSwitch(std::u16string_view name, DWORD, DWORD)
{
    // The name must hold a fourth character, the digit after the prefix. A missing HKP1 line
    // leaves the switch present; only the value ABSENT hides it.
    if (name[3] != u'1' || Upper(PortSetting("HKP1")) == "ABSENT") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return RegisterStreamHandle(HandleKind::Device, std::make_shared<PowerSwitch>());
}

// The Bluetooth serial ports: they exist while registered.
constexpr DWORD kBluetoothPorts[] = { 6, 7 };
// Guards the registrations and the id counter. IsRegistered releases it before OpenSerialPort
// takes g_openMutex, so the two locks are not nested.
std::mutex g_registrationMutex;
std::map<DWORD, std::uintptr_t> g_registrations; // port index -> registration id
// Incremented before use, so the first id is 1 and its handle differs from the null that
// RegisterDevice returns on failure.
std::uintptr_t g_lastRegistration = 0;

bool IsBluetoothPort(DWORD index)
{
    return std::find(std::begin(kBluetoothPorts), std::end(kBluetoothPorts), index)
        != std::end(kBluetoothPorts);
}

// A device manager name in upper case (anything beyond ASCII as '?').
std::string UpperName(LPCWSTR name)
{
    // Neither "COM" nor "BTD.DLL" holds a '?', so a name with a character beyond ASCII matches
    // neither.
    std::string out;
    for (; *name; ++name)
        out += *name < 0x80 ? static_cast<char>(std::toupper(static_cast<int>(*name))) : '?';
    return out;
}

bool IsRegistered(DWORD index)
{
    std::lock_guard lock(g_registrationMutex);
    return g_registrations.count(index) != 0;
}

HANDLE OpenSerialPort(std::u16string_view name, DWORD, DWORD)
{
    std::string key = "COM";
    key += static_cast<char>(name[3]);
    const DWORD index = static_cast<DWORD>(name[3] - u'0');
    // An unregistered Bluetooth port is handled like one without a line: COM6 stays "not found"
    // until RegisterDevice has taken index 6, whatever the ports file says.
    std::string path = IsBluetoothPort(index) && !IsRegistered(index) ? std::string() : PortSetting(key);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(g_openMutex);
    // The entry itself marks the port as taken, not the weak pointer in it, so a second open fails
    // until the close callback has erased the entry.
    if (g_openPorts.count(key)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // O_NOCTTY keeps the terminal from becoming the process's controlling terminal; O_NONBLOCK
    // keeps the open from waiting for a carrier.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto port = std::make_shared<SerialPort>(fd);
    g_openPorts[key] = port;
    // The key is captured by value because the callback outlives this call. Erasing the entry is
    // what lets the port be opened again.
    return RegisterStreamHandle(HandleKind::Device, port, [key] {
        std::lock_guard closing(g_openMutex);
        g_openPorts.erase(key);
    });
}

// The cast also gives null for a stream of another type, such as a PowerSwitch, so the calls below
// reject it with ERROR_INVALID_HANDLE. The shared pointer keeps the port alive for the length of
// the call.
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

// The queue sizes are ignored; the call only checks that the handle is a serial port.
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
    *dcb = port->State();
    return TRUE;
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

// The error flags are reported as zero, and of the status only the two queue counts are filled in;
// its other fields stay zero.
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

// Opens nothing: it records the index so that OpenSerialPort will look the port up. info must not
// be zero but is not kept.
HANDLE RegisterDevice(LPCWSTR prefix, DWORD index, LPCWSTR library, DWORD_PTR info)
{
    if (!prefix || !library || UpperName(prefix) != "COM" || !IsBluetoothPort(index)
        || UpperName(library) != "BTD.DLL") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (info == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(g_registrationMutex);
    if (g_registrations.count(index)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return nullptr;
    }
    g_registrations[index] = ++g_lastRegistration;
    return reinterpret_cast<HANDLE>(g_lastRegistration);
}

// The handle is the registration id and not a pointer, so it is looked up by value. A serial
// handle already open stays open, since registration is checked only when a port is opened.
BOOL DeregisterDevice(HANDLE device)
{
    std::lock_guard lock(g_registrationMutex);
    for (auto it = g_registrations.begin(); it != g_registrations.end(); ++it)
        if (device && it->second == reinterpret_cast<std::uintptr_t>(device)) {
            g_registrations.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Opens and sets up a port for 8 data bits, no parity and one stop bit. On success the caller owns
// the handle and must close it.
HANDLE tiv::OpenNmeaPort(LPCWSTR name, DWORD baud, DWORD queueBytes)
{
    HANDLE port = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) return port;
    SetCommMask(port, EV_RXCHAR);
    SetupComm(port, queueBytes, queueBytes);
    PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    // In Win32 an interval of MAXDWORD with both read totals zero makes a read return at once with
    // the bytes already received, even if there are none.
    COMMTIMEOUTS timeouts { MAXDWORD, 0, 0, 0, 0 };
    SetCommTimeouts(port, &timeouts);
    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    // The current state is read first so that fields not set below keep their values. If either
    // state call fails, the handle is closed, which frees the port for another open.
    const bool read = GetCommState(port, &dcb);
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fParity = 0;
    dcb.fNull = 0;
    if (read && SetCommState(port, &dcb)) return port;
    CloseHandle(port);
    return INVALID_HANDLE_VALUE;
}

// May be called repeatedly and from several threads; the drivers are registered once.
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

// Reads back what PowerSwitch saved. A missing file and contents other than "0" or "1" both give
// -1.
int GetGpsPowerState()
{
    std::string contents;
    if (!ReadHostFile(PowerStatePath(), contents)) return -1;
    contents = std::string(Trim(contents));
    return contents == "1" ? 1 : contents == "0" ? 0 : -1;
}

namespace {

// Null when the port has no entry or its object is already gone. The returned pointer lets callers
// query the port after the lock is released.
std::shared_ptr<SerialPort> OpenPortNamed(const std::string& port)
{
    std::lock_guard lock(g_openMutex);
    auto it = g_openPorts.find(tiv::gpsdev::Upper(port));
    return it == g_openPorts.end() ? nullptr : it->second.lock();
}

} // namespace

bool GetOpenPortState(const std::string& port, DCB& dcb)
{
    std::shared_ptr<SerialPort> open = OpenPortNamed(port);
    if (!open) return false;
    dcb = open->State();
    return true;
}

// SerialDeviceSide::Feed polls this count to learn when the program has taken its bytes. On
// failure bytes is left as it was.
bool GetOpenPortBytesRead(const std::string& port, std::uint64_t& bytes)
{
    std::shared_ptr<SerialPort> open = OpenPortNamed(port);
    if (!open) return false;
    bytes = open->BytesRead();
    return true;
}
