// The serial-port layer: ports 1 to 9 opened as "COMn:", one handle each for the whole
// library. Every operation takes the port number; a number outside 1-9 never reaches
// the platform.
#pragma once

#include <cstdint>

namespace pgmtlink {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 9;
// The settings applied at open: 9600 baud, one stop bit, no parity, eight data bits,
// DTR and RTS on, no hardware and no software flow control.
constexpr std::uint32_t kOpenSettings = 0x2A225117;
// Read and write time-outs set at open.
constexpr int kPortTimeoutMs = 1000;

bool IsPortNumber(int port);

// 0 ok; 1 port outside 1-9; 2 already open; 3 the device cannot be opened.
int ComOpen(int port, int inputQueue, int outputQueue);
// Applies a ComPortSettings word: 0 ok, 1 port not open, 2 the driver refused it.
int ComConfigure(int port, std::uint32_t settings);
// 0 ok, 1 port not open, 2 refused.
int ComSetReadTimeouts(int port, int ms);
int ComSetWriteTimeouts(int port, int ms);
// 0 ok, 1 not open, 2 the close failed (the port counts as closed all the same).
int ComClose(int port);
// Received bytes waiting; 0 when the port is not open.
int ComPending(int port);
// One byte (0-255), or -1 when none came within the read time-out; 0 when not open.
int ComReadByte(int port);
// Bytes written (fewer when the write time-out passed); 0 when not open.
int ComWrite(int port, const std::uint8_t* bytes, int count);
int ComWriteByte(int port, std::uint8_t byte);

} // namespace pgmtlink
