/*
 * Keeps one slot per port number and does all serial input and output through the handle stored
 * there. ComOpen fills the slot and then applies the default settings and time-outs; the other
 * operations look the handle up again on each call and return early when the port is not open.
 * ComClose empties the slot, after which the port can be opened again.
 */
#include "ComPort.h"

#include "ComPortSettings.h"

#include "wincomm.h"
#include "winfile.h"

#include <array>
#include <string>

namespace pgmtlink {

namespace {

struct PortSlot {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool open = false;
};

std::array<PortSlot, kLastPort - kFirstPort + 1> g_ports;

PortSlot* PortSlotOf(int port)
{
    return IsPortNumber(port) ? &g_ports[static_cast<std::size_t>(port - kFirstPort)] : nullptr;
}

// The handle of an open port, else null.
HANDLE OpenHandle(int port)
{
    PortSlot* slot = PortSlotOf(port);
    return slot && slot->open ? slot->handle : nullptr;
}

std::u16string DeviceName(int port)
{
    std::u16string name = u"COM";
    // One added digit is enough only because ports stop at 9: port 7 gives "COM7:".
    name += static_cast<char16_t>(u'0' + port);
    name += u':';
    return name;
}

} // namespace

bool IsPortNumber(int port)
{
    return port >= kFirstPort && port <= kLastPort;
}

int ComOpen(int port, int inputQueue, int outputQueue)
{
    PortSlot* slot = PortSlotOf(port);
    if (!slot) return 1;
    if (slot->open) return 2;
    RegisterGpsDevices();
    // Share mode 0 asks for the port exclusively, and without the overlapped flag reads and writes
    // block until done or timed out.
    HANDLE handle = CreateFileW(
        DeviceName(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 3;
    SetupComm(handle, static_cast<DWORD>(inputQueue), static_cast<DWORD>(outputQueue));
    *slot = PortSlot { handle, true };
    // The slot must be marked open before these calls, since they find the handle through it and
    // would otherwise return 1 without setting anything.
    ComConfigure(port, kOpenSettings);
    ComSetReadTimeouts(port, kPortTimeoutMs);
    ComSetWriteTimeouts(port, kPortTimeoutMs);
    return 0;
}

int ComConfigure(int port, std::uint32_t settings)
{
    HANDLE handle = OpenHandle(port);
    if (!handle) return 1;
    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    // The current state is read first because the settings word may leave fields unset, and those
    // must keep the driver's values.
    if (!GetCommState(handle, &dcb)) return 2;
    ApplyComPortSettings(settings, dcb);
    return SetCommState(handle, &dcb) ? 0 : 2;
}

namespace {

// Reads the port's time-outs, lets change set some, and writes them back: 0 / 1 / 2.
template <class Change> int ChangeTimeouts(int port, Change change)
{
    HANDLE handle = OpenHandle(port);
    if (!handle) return 1;
    COMMTIMEOUTS timeouts {};
    // Reading first lets the read setter keep the write time-outs and the other way round.
    if (!GetCommTimeouts(handle, &timeouts)) return 2;
    change(timeouts);
    return SetCommTimeouts(handle, &timeouts) ? 0 : 2;
}

} // namespace

int ComSetReadTimeouts(int port, int ms)
{
    return ChangeTimeouts(port, [ms](COMMTIMEOUTS& t) {
        t.ReadIntervalTimeout = static_cast<DWORD>(ms);
        t.ReadTotalTimeoutConstant = static_cast<DWORD>(ms);
        t.ReadTotalTimeoutMultiplier = 0;
    });
}

int ComSetWriteTimeouts(int port, int ms)
{
    return ChangeTimeouts(port, [ms](COMMTIMEOUTS& t) {
        // With no per-byte part the limit is the same for any length; 0 here would mean no write
        // time-out at all.
        t.WriteTotalTimeoutConstant = static_cast<DWORD>(ms);
        t.WriteTotalTimeoutMultiplier = 0;
    });
}

int ComClose(int port)
{
    PortSlot* slot = PortSlotOf(port);
    if (!slot || !slot->open) return 1;
    // The handle is copied out because the slot is reset before the close, which frees the port
    // number even when CloseHandle fails.
    HANDLE handle = slot->handle;
    *slot = PortSlot {};
    return CloseHandle(handle) ? 0 : 2;
}

int ComPending(int port)
{
    HANDLE handle = OpenHandle(port);
    if (!handle) return 0;
    DWORD errors = 0;
    COMSTAT status {};
    if (!ClearCommError(handle, &errors, &status)) return 0;
    return static_cast<int>(status.cbInQue);
}

int ComReadByte(int port)
{
    HANDLE handle = OpenHandle(port);
    if (!handle) return 0;
    std::uint8_t byte = 0;
    DWORD done = 0;
    // A read that times out still succeeds, with done at 0, so both results have to be checked.
    if (!ReadFile(handle, &byte, 1, &done, nullptr) || done != 1) return -1;
    return byte;
}

int ComWrite(int port, const std::uint8_t* bytes, int count)
{
    HANDLE handle = OpenHandle(port);
    if (!handle || !bytes || count <= 0) return 0;
    DWORD done = 0;
    WriteFile(handle, bytes, static_cast<DWORD>(count), &done, nullptr);
    return static_cast<int>(done);
}

int ComWriteByte(int port, std::uint8_t byte)
{
    return ComWrite(port, &byte, 1);
}

} // namespace pgmtlink
