// The fourteen brldvc_* exports: each checks its pointers, calls the library and keeps
// every exception inside it (-1).
#include "pgmtlink.h"

#include "BrailleLink.h"
#include "tivexport.h"

using tiv::GuardedExport;

int brldvc_version(void)
{
    return GuardedExport(-1, [] { return pgmtlink::Version(); });
}

// The guard's -1 is also the answer for a port outside 1-9 or an unknown type, so a host cannot
// tell these apart.
int brldvc_init(int port, int baud, int type)
{
    return GuardedExport(-1, [=] { return pgmtlink::Init(port, baud, type); });
}

int brldvc_delete(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::Delete(port); });
}

int brldvc_status(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::Status(port); });
}

int brldvc_checkbuf(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::CheckBuffer(port); });
}

int brldvc_xon(int port, int on)
{
    return GuardedExport(-1, [=] { return pgmtlink::Xon(port, on); });
}

// Received bytes are 0-255, so -1 cannot be mistaken for data.
int brldvc_rcv(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::Receive(port); });
}

int brldvc_key(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::Key(port); });
}

int brldvc_length(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::Length(port); });
}

// A null pointer is refused even when count is 0; a count of 0 with a valid pointer goes on to the
// library.
int brldvc_send(int port, const unsigned char* bytes, int count)
{
    if (!bytes || count < 0) return -1;
    return GuardedExport(-1, [=] { return pgmtlink::Send(port, bytes, count); });
}

// No length is passed, so the text must be zero-terminated. The meaning of p1 to p3 depends on the
// device type, so they go through as given.
int brldvc_print(int port, const char* text, int p1, int p2, int p3)
{
    if (!text) return -1;
    return GuardedExport(-1, [=] { return pgmtlink::Print(port, text, p1, p2, p3); });
}

// EmbosserLink compares printNow with 1, so other values just add the points.
int brldvc_set_from_edel(int port, const char* edel, int printNow)
{
    if (!edel) return -1;
    return GuardedExport(-1, [=] { return pgmtlink::SetFromEdel(port, edel, printNow); });
}

int brldvc_print_graphic(int port)
{
    return GuardedExport(-1, [=] { return pgmtlink::PrintGraphic(port); });
}

// Any size may be passed: DotBuffer counts negative values as 0 and caps the height at 792 dot
// rows.
int brldvc_clear_graphic(int port, int width, int height)
{
    return GuardedExport(-1, [=] { return pgmtlink::ClearGraphic(port, width, height); });
}
