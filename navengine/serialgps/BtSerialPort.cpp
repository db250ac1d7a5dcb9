/*
 * Lists the paired Bluetooth serial devices and registers a chosen one with the driver as a COM
 * port, keeping its state in memory and in the registry in step. The scan comes first, because
 * PreparePort and ReleasePort take an index into the list it fills. The two handles, one for each
 * kind of service, tell which ports this object holds; null means none.
 */
#include "BtSerialPort.h"

#include "PairedSerialDevices.h"

#include "wincomm.h"
#include "winfile.h"
#include "winreg.h"

#include <cstdio>
#include <string>

namespace serialgps {

namespace {

constexpr LPCWSTR kDeviceKey = u"software\\microsoft\\bluetooth\\device";
constexpr LPCWSTR kDriver = u"btd.dll";

// "SerialPort\%04x%08x" (or "ActiveSync\..."): the device's key below kDeviceKey.
std::u16string DeviceKeyPath(const BtDevice& device)
{
    // The zero padding matters, since the subkeys are named by 12 digits: high 0x0012 and low
    // 0x34567890 give "001234567890". With the ending zero that takes 13 of the 16 characters.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04x%08x", unsigned(device.PortParams.AddressHigh),
        unsigned(device.PortParams.AddressLow));
    std::u16string path(kDeviceKey);
    path += device.ServiceType == CBtSerialPort::kSerialPort ? u"\\SerialPort\\" : u"\\ActiveSync\\";
    for (const char* d = digits; *d; ++d)
        path += static_cast<char16_t>(*d);
    return path;
}

} // namespace

CBtSerialPort::~CBtSerialPort()
{
    // A type without a handle is passed over. The registry's "active" values are not touched here.
    DeregisterBthDevice(kSerialPort);
    DeregisterBthDevice(0);
}

void CBtSerialPort::ScanPairedDevices()
{
    m_devices.clear();
    for (const PairedDevice& paired : serialgps::ScanPairedDevices()) {
        BtDevice device;
        device.Name = paired.name;
        device.Registered = paired.active;
        device.ServiceType = kSerialPort;
        device.PortParams.Channel = paired.channel;
        // The cast keeps the low 32 bits and the shift brings down the 16 above them:
        // 0x001234567890 splits into 0x34567890 and 0x0012.
        device.PortParams.AddressLow = static_cast<uint32_t>(paired.address);
        device.PortParams.AddressHigh = static_cast<uint16_t>(paired.address >> 32);
        device.PortParams.Mtu = paired.defaultMtu;
        m_devices.push_back(device);
    }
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
    // Opened without read or write access and closed at once: only whether it opens counts.
    HANDLE handle = CreateFileW(port, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(handle);
    return 0;
}

int CBtSerialPort::RegisterPort(const BtDevice& device)
{
    const bool serial = device.ServiceType == kSerialPort;
    // The driver gets the address of the parameter block, not the device. The index 6 or 7 makes
    // the port "COM6:" or "COM7:".
    HANDLE handle
        = RegisterDevice(u"COM", serial ? 6 : 7, kDriver, reinterpret_cast<DWORD_PTR>(&device.PortParams));
    if (!handle) return 0;
    (serial ? m_ghSerialDevice : m_ghActiveSync) = handle;
    return 1;
}

int CBtSerialPort::DeregisterBthDevice(int serviceType)
{
    HANDLE& handle = serviceType == kSerialPort ? m_ghSerialDevice : m_ghActiveSync;
    // When the driver refuses, the handle is kept, so that a later call can try again.
    if (!handle || !DeregisterDevice(handle)) return 0;
    handle = nullptr;
    return 1;
}

int CBtSerialPort::AddDisconnectToRegistry(const BtDevice& device) const
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key when it exists and creates it when it does not.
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
        // The clearing comes before the registration below, so that a chosen device that was
        // itself marked from an earlier run still ends up as 1.
        if (m_ghSerialDevice) DeregisterBthDevice(kSerialPort);
        for (BtDevice& device : m_devices)
            if (device.ServiceType == kSerialPort && device.Registered == 1) {
                device.Registered = 0;
                AddDisconnectToRegistry(device);
            }
    }
    // Tried even when the port did open; a refusal leaves the device's state and its registry
    // value as they were.
    if (RegisterPort(chosen)) {
        chosen.Registered = 1;
        AddDisconnectToRegistry(chosen);
    }
}

void CBtSerialPort::ReleasePort(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size()) return;
    BtDevice& chosen = m_devices[index];
    // Exactly 1 is asked for: the scan can bring in another non-zero number from the registry, and
    // such a device is left alone.
    if (chosen.Registered != 1) return;
    if (m_ghSerialDevice) DeregisterBthDevice(kSerialPort);
    chosen.Registered = 0;
    AddDisconnectToRegistry(chosen);
}

} // namespace serialgps
