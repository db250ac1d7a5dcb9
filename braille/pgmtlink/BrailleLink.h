// The library behind the brldvc_* exports: one device per port 1-9 in a table for the
// whole library, each call dispatched to its device's family. Results are as
// documented in pgmtlink.h; every call returns -1 for a port outside 1-9 or a port
// without a device unless stated there. One thread at a time.
#pragma once

#include <cstdint>

namespace pgmtlink {

class BrailleFamily;

int Version();
int Init(int port, int baud, int type);
int Delete(int port);
int Status(int port);
int CheckBuffer(int port);
int Xon(int port, int on);
int Receive(int port);
int Key(int port);
int Length(int port);
int Send(int port, const std::uint8_t* bytes, int count);
int Print(int port, const char* text, int p1, int p2, int p3);
int SetFromEdel(int port, const char* edel, int printNow);
int PrintGraphic(int port);
int ClearGraphic(int port, int width, int height);

// The device on a port, or null (for tests).
BrailleFamily* DeviceOn(int port);

} // namespace pgmtlink
