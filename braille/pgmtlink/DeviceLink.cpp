#include "DeviceLink.h"

#include "ComPort.h"

#include "winuser.h"

namespace pgmtlink {

namespace {

constexpr int kQueueBytes = 4096;
constexpr int kXoff = 0x13;
constexpr int kXon = 0x11;
// How often a stopped send looks for the XON.
constexpr DWORD kFlowPollMs = 50;

struct BaudCode {
    int baud;
    std::uint32_t code;
};
constexpr BaudCode kBaudCodes[]
    = { { 1200, 4 }, { 2400, 5 }, { 4800, 6 }, { 19200, 9 }, { 38400, 10 }, { 57600, 12 } };
constexpr std::uint32_t kBaud9600 = 7;

std::uint32_t BaudCodeOf(int baud)
{
    for (const BaudCode& b : kBaudCodes)
        if (b.baud == baud) return b.code;
    return kBaud9600;
}

// Once the call's limit has run out the device counts as ready again: the sends go on
// until it sends XOFF anew, and a new XOFF within the same call holds nothing.
void WaitWhileStopped(DeviceLink& link)
{
    while (LinkWaitFlow(link) == 0) {
        if (GetTickCount() - link.callStart >= static_cast<DWORD>(kXoffWaitLimitMs)) {
            link.flowState = 1;
            return;
        }
        Sleep(kFlowPollMs);
    }
}

} // namespace

void LinkOpen(DeviceLink& link, int port, int baud)
{
    LinkStartCall(link);
    link.port = port;
    link.baud = baud;
    link.openResult = ComOpen(port, kQueueBytes, kQueueBytes);
    if (link.openResult != 0) return;
    ComConfigure(port, BaudCodeOf(baud));
    link.isOpen = 1;
}

void LinkStartCall(DeviceLink& link)
{
    link.callStart = GetTickCount();
}

int LinkHasInput(const DeviceLink& link)
{
    return link.isOpen && ComPending(link.port) > 0 ? 1 : -1;
}

int LinkWaitFlow(DeviceLink& link)
{
    if (link.flowState == -1) return -1;
    for (int waiting = ComPending(link.port); waiting > 0; --waiting) {
        int byte = ComReadByte(link.port);
        if (byte == kXoff)
            link.flowState = 0;
        else if (byte == kXon)
            link.flowState = 1;
    }
    return link.flowState;
}

int LinkSend(DeviceLink& link, const std::uint8_t* bytes, int count)
{
    if (!link.isOpen) return -1;
    WaitWhileStopped(link);
    return ComWrite(link.port, bytes, count);
}

int LinkSend(DeviceLink& link, std::string_view bytes)
{
    return LinkSend(
        link, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

int LinkPrintText(DeviceLink& link, std::string_view text, int cr, int lf)
{
    int written = LinkSend(link, text);
    if (written < 0) return -1;
    LinkLineEnd(link, cr, lf);
    return written;
}

int LinkLineEnd(DeviceLink& link, int cr, int lf)
{
    if (cr == 0 && lf == 0) return 0;
    if (!link.isOpen) return -1;
    if (cr == 1) ComWriteByte(link.port, 0x0D);
    if (lf == 1) ComWriteByte(link.port, 0x0A);
    return 1;
}

void LinkClose(DeviceLink& link)
{
    // Only the port this link opened: after a failed open the port is not this link's.
    if (link.isOpen) ComClose(link.port);
    link.isOpen = 0;
}

} // namespace pgmtlink
