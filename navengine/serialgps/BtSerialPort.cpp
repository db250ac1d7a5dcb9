#include "BtSerialPort.h"

#include "BtAddress.h"

#include "wincomm.h"
#include "winfile.h"
#include "winreg.h"

#include <cstdio>
#include <string>

namespace serialgps {

namespace {

constexpr LPCWSTR kDeviceKey = u"software\\microsoft\\bluetooth\\device";
constexpr LPCWSTR kDriver = u"btd.dll";
constexpr int32_t kDefaultChannel = 4;
constexpr DWORD kMaxKeyChars = 50; // a device subkey's name
constexpr DWORD kMaxNameBytes = 256; // a device's "name"

// A DWORD value; nothing when missing, of another type or of another size.
bool ReadDword(HKEY key, LPCWSTR name, DWORD& value)
{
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
    char16_t text[kMaxNameBytes / sizeof(char16_t) + 1] = {};
    DWORD size = kMaxNameBytes, type = 0;
    if (RegQueryValueExW(key, u"name", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return CString(u"unknown");
    return CString(text);
}

// "SerialPort\%04x%08x" (or "ActiveSync\..."): the device's key below kDeviceKey.
std::u16string DeviceKeyPath(const BtDevice& device)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04x%08x", unsigned(device.PortParams.AddressHigh),
        unsigned(device.PortParams.AddressLow));
    std::u16string path(kDeviceKey);
    path += device.ServiceType == CBtSerialPort::kSerialPort ? u"\\SerialPort\\" : u"\\ActiveSync\\";
    for (const char* d = digits; *d; ++d)
        path += static_cast<char16_t>(*d);
    return path;
}

// The paired device under its subkey, when it is trusted.
bool ReadDevice(HKEY serialPorts, LPCWSTR subkey, uint64_t address, DWORD mtu, BtDevice& device)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(serialPorts, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD trusted = 0, active = 0, channel = 0;
    const bool listed = ReadDword(key, u"trusted", trusted) && trusted != 0;
    if (listed) {
        device.Name = ReadName(key);
        device.Registered = ReadDword(key, u"active", active) ? static_cast<int32_t>(active) : 0;
        device.PortParams.Channel = ReadDword(key, u"channel", channel) && channel != 0
            ? static_cast<int32_t>(channel)
            : kDefaultChannel;
        device.PortParams.AddressLow = static_cast<uint32_t>(address);
        device.PortParams.AddressHigh = static_cast<uint16_t>(address >> 32);
        device.PortParams.Mtu = static_cast<int32_t>(mtu);
        device.ServiceType = CBtSerialPort::kSerialPort;
    }
    RegCloseKey(key);
    return listed;
}

} // namespace

CBtSerialPort::~CBtSerialPort()
{
    DeregisterBthDevice(kSerialPort);
    DeregisterBthDevice(0);
}

void CBtSerialPort::ScanPairedDevices()
{
    m_devices.clear();
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeviceKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return;
    DWORD mtu = 0;
    if (!ReadDword(root, u"DefaultMtu", mtu)) mtu = 0;
    HKEY serialPorts = nullptr;
    const bool opened
        = RegOpenKeyExW(root, u"SerialPort", 0, KEY_ENUMERATE_SUB_KEYS, &serialPorts) == ERROR_SUCCESS;
    RegCloseKey(root);
    if (!opened) return;
    for (DWORD index = 0;; ++index) {
        char16_t name[kMaxKeyChars + 1] = {};
        DWORD chars = kMaxKeyChars + 1;
        const LONG result
            = RegEnumKeyExW(serialPorts, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) break;
        uint64_t address = 0;
        BtDevice device;
        if (ParseBtAddress(nullptr, name, &address) && ReadDevice(serialPorts, name, address, mtu, device))
            m_devices.push_back(device);
    }
    RegCloseKey(serialPorts);
}

int CBtSerialPort::FindDevice(const CString& name) const
{
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].Name == name) return static_cast<int>(i);
    return -1;
}

int CBtSerialPort::PortOpenFails(int serviceType) const
{
    const LPCWSTR port = serviceType == kSerialPort ? u"COM6:" : u"COM7:";
    HANDLE handle = CreateFileW(port, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(handle);
    return 0;
}

int CBtSerialPort::RegisterPort(const BtDevice& device)
{
    const bool serial = device.ServiceType == kSerialPort;
    HANDLE handle
        = RegisterDevice(u"COM", serial ? 6 : 7, kDriver, reinterpret_cast<DWORD_PTR>(&device.PortParams));
    if (!handle) return 0;
    (serial ? m_ghSerialDevice : m_ghActiveSync) = handle;
    return 1;
}

int CBtSerialPort::DeregisterBthDevice(int serviceType)
{
    HANDLE& handle = serviceType == kSerialPort ? m_ghSerialDevice : m_ghActiveSync;
    if (!handle || !DeregisterDevice(handle)) return 0;
    handle = nullptr;
    return 1;
}

int CBtSerialPort::AddDisconnectToRegistry(const BtDevice& device) const
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, DeviceKeyPath(device).c_str(), 0, nullptr,
            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition)
        != ERROR_SUCCESS)
        return 0;
    const DWORD active = static_cast<DWORD>(device.Registered);
    RegSetValueExW(key, u"active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active), sizeof active);
    RegCloseKey(key);
    return 1;
}

void CBtSerialPort::PreparePort(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size()) return;
    BtDevice& chosen = m_devices[index];
    // A port that does not open is not ours (any more): what the registry says is
    // registered is not.
    if (PortOpenFails(chosen.ServiceType)) {
        if (m_ghSerialDevice) DeregisterBthDevice(kSerialPort);
        for (BtDevice& device : m_devices)
            if (device.ServiceType == kSerialPort && device.Registered == 1) {
                device.Registered = 0;
                AddDisconnectToRegistry(device);
            }
    }
    if (RegisterPort(chosen)) {
        chosen.Registered = 1;
        AddDisconnectToRegistry(chosen);
    }
}

void CBtSerialPort::ReleasePort(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size()) return;
    BtDevice& chosen = m_devices[index];
    if (chosen.Registered != 1) return;
    if (m_ghSerialDevice) DeregisterBthDevice(kSerialPort);
    chosen.Registered = 0;
    AddDisconnectToRegistry(chosen);
}

} // namespace serialgps
