/*
 * Reads the trusted serial devices out of the registry into a plain list. The scan walks the
 * subkeys, takes the address from each subkey's name and the rest from its values, and adds the
 * stack's common MTU. Missing values fall back to defaults, while an unreadable subkey costs only
 * its own entry. Every key opened on the way is closed again before the list is returned.
 */
#include "PairedSerialDevices.h"

#include "BtAddress.h"

#include "winreg.h"

namespace serialgps {

namespace {

constexpr LPCWSTR kBluetoothDeviceKey = u"software\\microsoft\\bluetooth\\device";
constexpr int32_t kDefaultChannel = 4;
constexpr DWORD kMaxKeyChars = 50; // a device subkey's name
constexpr DWORD kMaxNameBytes = 256; // a device's "name"

// A DWORD value; nothing when missing, of another type or of another size.
bool ReadDword(HKEY key, LPCWSTR name, DWORD& value)
{
    // The size goes in as the room available and comes back as the bytes stored. The caller's
    // value is written only on success.
    DWORD data = 0, size = sizeof data, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof data)
        return false;
    value = data;
    return true;
}

// The device's "name", or "unknown" when it is missing, not a text or longer than 256 bytes.
CString ReadName(HKEY key)
{
    // Holds 129 characters, one more than the 256 bytes offered to the registry, and starts
    // zeroed, so a name stored without its ending zero still ends.
    char16_t text[kMaxNameBytes / sizeof(char16_t) + 1] = {};
    DWORD size = kMaxNameBytes, type = 0;
    if (RegQueryValueExW(key, u"name", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return CString(u"unknown");
    return CString(text);
}

// The device under its subkey, when it is trusted.
bool ReadDevice(HKEY serialPorts, LPCWSTR subkey, PairedDevice& device)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(serialPorts, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD trusted = 0, active = 0, channel = 0;
    // The other values are read only for a trusted device, but the key is closed either way.
    const bool listed = ReadDword(key, u"trusted", trusted) && trusted != 0;
    if (listed) {
        device.name = ReadName(key);
        device.active = ReadDword(key, u"active", active) && active != 0 ? static_cast<int32_t>(active) : 0;
        device.channel = ReadDword(key, u"channel", channel) && channel != 0 ? static_cast<int32_t>(channel)
                                                                             : kDefaultChannel;
    }
    RegCloseKey(key);
    return listed;
}

} // namespace

std::vector<PairedDevice> ScanPairedDevices()
{
    std::vector<PairedDevice> devices;
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBluetoothDeviceKey, 0, KEY_READ, &root) != ERROR_SUCCESS)
        return devices;
    DWORD mtu = 0;
    if (!ReadDword(root, u"DefaultMtu", mtu)) mtu = 0;
    HKEY serialPorts = nullptr;
    const bool opened
        = RegOpenKeyExW(root, u"SerialPort", 0, KEY_ENUMERATE_SUB_KEYS, &serialPorts) == ERROR_SUCCESS;
    // Closed before the result is looked at, so that both ways out release it; the opened subkey
    // does not depend on it.
    RegCloseKey(root);
    if (!opened) return devices;
    for (DWORD index = 0;; ++index) {
        char16_t name[kMaxKeyChars + 1] = {};
        // Set anew for each subkey, because the call overwrites it with the length of the name
        // found.
        DWORD chars = kMaxKeyChars + 1;
        const LONG result
            = RegEnumKeyExW(serialPorts, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        // A name of more than 50 characters cannot be a 12-digit address, so the walk goes on with
        // the next index. Any other failure, the end of the subkeys included, stops it.
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) break;
        PairedDevice device;
        // The name is checked first, so a subkey that is not an address is not even opened.
        if (!ParseBtAddress(nullptr, name, &device.address) || !ReadDevice(serialPorts, name, device))
            continue;
        device.defaultMtu = static_cast<int32_t>(mtu);
        devices.push_back(device);
    }
    RegCloseKey(serialPorts);
    return devices;
}

} // namespace serialgps
