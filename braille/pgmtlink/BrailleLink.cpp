/*
 * Keeps at most one braille device per port and passes each call on a port number to the device
 * there. Init fills a port's slot and Delete empties it; the calls between go through OnDevice,
 * which answers -1 when the slot is empty. The slots are shared by all callers in the process.
 */
#include "BrailleLink.h"

#include "BrailleFamily.h"
#include "ComPort.h"

#include <array>

namespace pgmtlink {

namespace {

struct BrailleDevice {
    int type = 0;
    std::unique_ptr<BrailleFamily> family;
};

std::array<BrailleDevice, kLastPort - kFirstPort + 1> g_devices;

BrailleDevice* SlotOf(int port)
{
    return IsPortNumber(port) ? &g_devices[static_cast<std::size_t>(port - kFirstPort)] : nullptr;
}

// Closes and frees the device on a port; false when there is none.
bool Remove(BrailleDevice& device)
{
    if (!device.family) return false;
    // Closing may send to the device, so it gets a fresh XON wait limit like other calls.
    LinkStartCall(device.family->Link());
    device.family->Close();
    device.family.reset();
    return true;
}

// Runs call on the port's device, or answers -1. Each call has its own XON wait limit.
template <class Call> int OnDevice(int port, Call&& call)
{
    BrailleFamily* family = DeviceOn(port);
    if (!family) return -1;
    LinkStartCall(family->Link());
    return call(*family);
}

} // namespace

BrailleFamily* DeviceOn(int port)
{
    BrailleDevice* slot = SlotOf(port);
    return slot ? slot->family.get() : nullptr;
}

int Version()
{
    return 1;
}

int Init(int port, int baud, int type)
{
    BrailleDevice* slot = SlotOf(port);
    if (!slot) return -1;
    // The old device goes first, so the port is free to open again. An unknown type therefore
    // still leaves the port empty.
    Remove(*slot);
    std::unique_ptr<BrailleFamily> family = MakeFamily(type);
    if (!family) return -1;
    family->Open(port, baud);
    // Taken before the move below, which leaves family null.
    const int result = family->Link().openResult;
    *slot = BrailleDevice { type, std::move(family) };
    // A failed open is closed and freed at once, so later calls on the port answer -1.
    if (result != 0) Remove(*slot);
    return result;
}

// Answers 1 for a device removed, 0 for an empty port and -1 for a bad port number.
int Delete(int port)
{
    BrailleDevice* slot = SlotOf(port);
    if (!slot) return -1;
    return Remove(*slot) ? 1 : 0;
}

int Status(int port)
{
    return OnDevice(port, [](BrailleFamily& d) { return d.Link().openResult; });
}

int CheckBuffer(int port)
{
    return OnDevice(port, [](BrailleFamily& d) { return LinkHasInput(d.Link()); });
}

int Xon(int port, int on)
{
    return OnDevice(port, [on](BrailleFamily& d) {
        // Any value from 1 up becomes 1; 0 and negative values become -1, so Xon's -1 can also
        // mean a missing device.
        d.Link().flowState = on >= 1 ? 1 : -1;
        return d.Link().flowState;
    });
}

int Receive(int port)
{
    return OnDevice(port, [](BrailleFamily& d) { return d.Receive(); });
}

int Key(int port)
{
    return OnDevice(port, [](BrailleFamily& d) { return d.Key(); });
}

int Length(int port)
{
    return OnDevice(port, [](BrailleFamily& d) { return d.Length(); });
}

int Send(int port, const std::uint8_t* bytes, int count)
{
    if (!bytes || count < 0) return -1;
    return OnDevice(port, [&](BrailleFamily& d) { return LinkSend(d.Link(), bytes, count); });
}

int Print(int port, const char* text, int p1, int p2, int p3)
{
    if (!text) return -1;
    return OnDevice(port, [&](BrailleFamily& d) { return d.Print(text, p1, p2, p3); });
}

int SetFromEdel(int port, const char* edel, int printNow)
{
    if (!edel) return -1;
    return OnDevice(port, [&](BrailleFamily& d) { return d.SetFromEdel(edel, printNow); });
}

int PrintGraphic(int port)
{
    return OnDevice(port, [](BrailleFamily& d) { return d.PrintGraphic(); });
}

int ClearGraphic(int port, int width, int height)
{
    return OnDevice(port, [&](BrailleFamily& d) { return d.ClearGraphic(width, height); });
}

} // namespace pgmtlink
