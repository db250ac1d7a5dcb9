// The paired Bluetooth serial devices as the device's Bluetooth stack keeps them in the
// registry: one subkey of "software\microsoft\bluetooth\device\SerialPort" per device, named
// by its address as 12 hexadecimal digits. The engine's serial GPS and the navigator's device
// list both read them here.
#pragma once

#include "afxstr.h"

#include <cstdint>
#include <vector>

namespace serialgps {

// One trusted device. A number counts only when the registry keeps it as a 4-byte number.
struct PairedDevice {
    CString name; // its "name", or "unknown" when it has none (or one over 256 bytes)
    int32_t active = 0; // its "active" value when a non-zero number, else 0
    int32_t channel = 0; // its "channel" value when a non-zero number, else 4
    uint64_t address = 0; // the 48-bit address of the subkey's name
    int32_t defaultMtu = 0; // the stack's "DefaultMtu", the same for every device; 0 when missing
};

// The devices whose "trusted" value is a non-zero number, in the registry's order; none when
// the keys are missing. Subkeys whose names are not addresses are passed over.
std::vector<PairedDevice> ScanPairedDevices();

} // namespace serialgps
