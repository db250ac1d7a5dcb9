// Paired Bluetooth devices written into the registry stand-in for tests, as the
// pairing would leave them, and their "active" values read back.
#pragma once

#include "windows.h"

#include <string>

namespace serialgps::test {

// A subkey below "...\device\SerialPort" (12 hex digits for a device) with values
// "name=dword:N", "name=sz:TEXT" or "name=hex:HH,HH" joined by ';'.
void WriteDevice(const std::string& subkey, const std::string& values);
// "DefaultMtu" of the Bluetooth device branch.
void SetDefaultMtu(DWORD mtu);
// The "active" value of a device's subkey, -1 when missing.
long Active(const std::string& subkey);
// Removes the whole Bluetooth branch.
void ForgetDevices();

} // namespace serialgps::test
