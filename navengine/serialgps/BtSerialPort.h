// The Bluetooth serial port: the paired ("trusted") serial devices found in the registry,
// and the registration of the chosen one as the port "COM6:" with the Bluetooth driver
// while the sensors run. Each device's registration state is kept in its registry value
// "active", so that one left behind by a run that ended without stopping is cleared.
#pragma once

#include "afxstr.h"
#include "windows.h"

#include <cstdint>
#include <vector>

namespace serialgps {

// The driver's port parameter block, in the device platform's layout.
struct BtPortParams {
    int32_t Channel;
    int32_t Local; // 0: a client port
    uint32_t AddressLow; // the device address: its low 32 bits,
    uint16_t AddressHigh; // its high 16 bits,
    uint16_t AddressPad; // and 2 zero bytes
    int32_t Mtu;
    int32_t MinMtu;
    int32_t MaxMtu;
    int32_t SendQuota;
    int32_t ReceiveQuota;
    uint8_t Service[16];
    uint32_t Flags;
};
static_assert(sizeof(BtPortParams) == 56, "BtPortParams layout");

struct BtDevice {
    CString Name; // "unknown" when the registry holds none
    int32_t ServiceType = 1; // 1 serial port; anything else ActiveSync
    int32_t Registered = 0; // mirrors the registry value "active"
    BtPortParams PortParams {};
    uint64_t Address() const { return uint64_t(PortParams.AddressHigh) << 32 | PortParams.AddressLow; }
};

class CBtSerialPort {
public:
    static constexpr int kSerialPort = 1;

    CBtSerialPort() = default;
    ~CBtSerialPort();
    CBtSerialPort(const CBtSerialPort&) = delete;
    CBtSerialPort& operator=(const CBtSerialPort&) = delete;

    // Fills the device list from the registry (once, at start-up).
    void ScanPairedDevices();
    const std::vector<BtDevice>& Devices() const { return m_devices; }
    // The first device of that name, or -1.
    int FindDevice(const CString& name) const;

    // 1 when "COM6:" (service type 1) or "COM7:" (other) cannot be opened, else 0.
    int PortOpenFails(int serviceType) const;
    // 1 when the driver took the device's port, else 0.
    int RegisterPort(const BtDevice& device);
    // 1 when a port of that type was registered and the driver released it, else 0.
    int DeregisterBthDevice(int serviceType);
    // Writes the device's "active" value; 1 on success, 0 when its key cannot be made.
    int AddDisconnectToRegistry(const BtDevice& device) const;

    // At a sensor start, for the chosen device: a registration left by an earlier run is
    // cleared, then the device's port registered.
    void PreparePort(int index);
    // At a sensor stop or when the serial source is dropped.
    void ReleasePort(int index);

    HANDLE m_ghSerialDevice = nullptr;
    HANDLE m_ghActiveSync = nullptr;

private:
    std::vector<BtDevice> m_devices;
};

} // namespace serialgps
