/*
 * Appends the result of one device scan to the list.
 */
#include "BtDeviceList.h"

void CBtDeviceList::Enumerate()
{
    for (const BtDevice& device : serialgps::ScanPairedDevices())
        Devices.Add(device);
}
