// The paired Bluetooth serial devices, read once when the main window is created, from which
// the walker chooses the Bluetooth GPS receiver by name.
#pragma once

#include "PairedSerialDevices.h"

#include "afx.h"

// name, active, channel, address, defaultMtu: the scan's record of a device.
using BtDevice = serialgps::PairedDevice;

class CBtDeviceList {
public:
    CBtDeviceList() = default;
    virtual ~CBtDeviceList() { Devices.RemoveAll(); }

    // Appends the trusted paired serial devices, in the registry's order.
    void Enumerate();

    CArray<BtDevice> Devices;
};
