// The link every device family starts from: its port, and the XON/XOFF state that
// sending waits on.
#pragma once

#include <cstdint>
#include <string_view>

namespace pgmtlink {

// Longest wait for XON in one call of the library, however many sends the call makes: a
// device that never sends one (switched off, jammed) must not hold the caller for ever.
// When it has run out the link sends on as if XON had come, until the next XOFF.
constexpr int kXoffWaitLimitMs = 30000;

struct DeviceLink {
    int port = 0; // 1-9
    int baud = 0; // the rate asked for
    int isOpen = 0; // 1 while the port is open and configured
    int flowState = -1; // -1 flow control not used, 0 stopped by XOFF, 1 may send
    int openResult = 0; // ComOpen's result
    std::uint32_t callStart = 0; // tick count when the current call began (LinkStartCall)
};

// Opens the port at the rate (1200, 2400, 4800, 19200, 38400 or 57600; anything else
// is 9600). Ports outside 1-9 are the callers' to refuse.
void LinkOpen(DeviceLink& link, int port, int baud);
// Starts the XON wait limit of one call of the library.
void LinkStartCall(DeviceLink& link);
// 1 when received bytes wait, else -1.
int LinkHasInput(const DeviceLink& link);
// With flow control off -1 at once; otherwise reads every waiting byte, XOFF (0x13)
// stopping and XON (0x11) freeing the sending, and returns flowState.
int LinkWaitFlow(DeviceLink& link);
// Waits while stopped by XOFF (within the call's kXoffWaitLimitMs), then writes the bytes:
// the number written, or -1 when the port is not open.
int LinkSend(DeviceLink& link, const std::uint8_t* bytes, int count);
int LinkSend(DeviceLink& link, std::string_view bytes);
// Waits like LinkSend, writes the text and then the line end: the text bytes written,
// or -1 when not open.
int LinkPrintText(DeviceLink& link, std::string_view text, int cr, int lf);
// CR when cr is 1, then LF when lf is 1: 1; 0 when both are 0; -1 when not open.
int LinkLineEnd(DeviceLink& link, int cr, int lf);
void LinkClose(DeviceLink& link);

} // namespace pgmtlink
