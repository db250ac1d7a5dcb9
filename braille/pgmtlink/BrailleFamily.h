// One device family's context on a port: what the brldvc_* calls do for that kind of
// device. Families answer -1 to what they do not do.
#pragma once

#include "DeviceLink.h"

#include <memory>

namespace pgmtlink {

class BrailleFamily {
public:
    virtual ~BrailleFamily() = default;

    const DeviceLink& Link() const { return m_link; }
    DeviceLink& Link() { return m_link; }

    // Opens the port and does what the family does at creation.
    virtual void Open(int port, int baud) { LinkOpen(m_link, port, baud); }
    // Does what the family does at deletion, then closes the port.
    virtual void Close() { LinkClose(m_link); }

    // text is zero-terminated; see brldvc_print for p1, p2, p3 by family.
    virtual int Print(const char* text, int p1, int p2, int p3) = 0;
    // The next key code, or -1; devices without keys give the next received byte.
    virtual int Key() { return Receive(); }
    virtual int Length() { return -1; }
    virtual int SetFromEdel(const char*, int) { return -1; }
    virtual int PrintGraphic() { return -1; }
    virtual int ClearGraphic(int, int) { return -1; }

    // One received byte (0-255), or -1 when nothing waits.
    int Receive();

protected:
    DeviceLink m_link;
};

// The family of a device type, not yet opened; null for a type that is none.
std::unique_ptr<BrailleFamily> MakeFamily(int type);

} // namespace pgmtlink
