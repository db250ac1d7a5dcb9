// The paired-device scan as a table of registry subkeys, and the port's registration at a
// sensor start and its release, with the registry's "active" values.
#include "BtSerialPort.h"

#include "codepage.h"
#include "serialdevice.h"
#include "wincomm.h"
#include "winfile.h"
#include "winreg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace serialgps {

namespace {

const std::u16string kSerialPorts = u"software\\microsoft\\bluetooth\\device\\SerialPort";

std::u16string Wide(const std::string& text)
{
    return MbToWide(text, CP_UTF8);
}

// "name=dword:N", "name=sz:TEXT" or "name=hex:HH,HH" under the key.
void SetValue(HKEY key, const std::string& item)
{
    const std::size_t eq = item.find('='), colon = item.find(':', eq);
    const std::u16string name = Wide(item.substr(0, eq));
    const std::string type = item.substr(eq + 1, colon - eq - 1), value = item.substr(colon + 1);
    if (type == "dword") {
        const DWORD n = static_cast<DWORD>(std::stoul(value));
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    } else if (type == "sz") {
        const std::u16string text = Wide(value);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    } else {
        std::vector<BYTE> bytes;
        std::istringstream list(value);
        std::string hex;
        while (std::getline(list, hex, ','))
            bytes.push_back(static_cast<BYTE>(std::stoul(hex, nullptr, 16)));
        RegSetValueExW(key, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
}

void WriteDevice(const std::string& subkey, const std::string& values)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::u16string path = kSerialPorts + u"\\" + Wide(subkey);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  &disposition),
        ERROR_SUCCESS);
    std::istringstream items(values);
    std::string item;
    while (std::getline(items, item, ';'))
        SetValue(key, item);
    RegCloseKey(key);
}

void SetDefaultMtu(DWORD mtu)
{
    WriteDevice("", "");
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth\\device", 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    RegSetValueExW(key, u"DefaultMtu", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mtu), sizeof mtu);
    RegCloseKey(key);
}

// The "active" value of a device's subkey, -1 when missing.
long Active(const std::string& subkey)
{
    HKEY key = nullptr;
    const std::u16string path = kSerialPorts + u"\\" + Wide(subkey);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG result
        = RegQueryValueExW(key, u"active", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? static_cast<long>(value) : -1;
}

class BtSerialPortTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth"); }
    void TearDown() override { RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth"); }
};

TEST_F(BtSerialPortTest, ScanListsTrustedDevicesOfTwelveDigitSubkeys)
{
    std::ifstream in(std::string(SERIALGPS_TEST_DATA) + "/bt_devices.tsv");
    std::string line;
    std::vector<std::string> expected;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string subkey, values, entry;
        std::getline(fields, subkey, '\t');
        std::getline(fields, values, '\t');
        std::getline(fields, entry, '\t');
        WriteDevice(subkey, values);
        if (entry != "-") expected.push_back(entry);
    }
    ASSERT_GE(expected.size(), 3u);
    SetDefaultMtu(672);

    CBtSerialPort port;
    port.ScanPairedDevices();
    std::vector<std::string> listed;
    for (const BtDevice& d : port.Devices()) {
        char entry[512];
        std::snprintf(entry, sizeof entry, "%s,%d,%d,0x%x,0x%x", WideToMb(d.Name.str(), CP_UTF8).c_str(),
            d.PortParams.Channel, d.Registered, unsigned(d.PortParams.AddressHigh),
            unsigned(d.PortParams.AddressLow));
        listed.push_back(entry);
        EXPECT_EQ(d.ServiceType, CBtSerialPort::kSerialPort);
        EXPECT_EQ(d.PortParams.Mtu, 672);
        EXPECT_EQ(d.PortParams.Local, 0);
        EXPECT_EQ(d.PortParams.AddressPad, 0);
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(port.FindDevice(CString(u"Garmin")), 1) << "the first of two of that name";
    EXPECT_EQ(port.FindDevice(CString(u"Untrusted")), -1);
}

TEST_F(BtSerialPortTest, AMissingBranchGivesNoDevices)
{
    CBtSerialPort port;
    port.ScanPairedDevices();
    EXPECT_TRUE(port.Devices().empty());
    SetDefaultMtu(0); // the branch without "SerialPort"
    port.ScanPairedDevices();
    EXPECT_TRUE(port.Devices().empty());
    EXPECT_EQ(port.DeregisterBthDevice(CBtSerialPort::kSerialPort), 0);
    port.PreparePort(0);
    port.ReleasePort(-1);
}

TEST_F(BtSerialPortTest, StartRegistersTheChosenDeviceAndClearsALeftOverOne)
{
    tiv::SerialDeviceSide receiver;
    std::string error;
    ASSERT_TRUE(receiver.Attach("COM6", error)) << error;
    WriteDevice("00000000000a", "trusted=dword:1;name=sz:Left over;active=dword:1");
    WriteDevice("00000000000b", "trusted=dword:1;name=sz:Chosen");
    CBtSerialPort port;
    port.ScanPairedDevices();
    ASSERT_EQ(port.Devices().size(), 2u);
    EXPECT_EQ(port.PortOpenFails(CBtSerialPort::kSerialPort), 1);

    port.PreparePort(1);
    EXPECT_EQ(Active("00000000000a"), 0) << "the registration of a killed run";
    EXPECT_EQ(Active("00000000000b"), 1);
    EXPECT_EQ(port.Devices()[1].Registered, 1);
    EXPECT_NE(port.m_ghSerialDevice, nullptr);
    EXPECT_EQ(port.PortOpenFails(CBtSerialPort::kSerialPort), 0);
    EXPECT_EQ(port.PortOpenFails(0), 1) << "no ActiveSync port";

    port.ReleasePort(1);
    EXPECT_EQ(Active("00000000000b"), 0);
    EXPECT_EQ(port.m_ghSerialDevice, nullptr);
    EXPECT_EQ(port.PortOpenFails(CBtSerialPort::kSerialPort), 1);
    port.ReleasePort(1);
    EXPECT_EQ(port.DeregisterBthDevice(CBtSerialPort::kSerialPort), 0);
}

} // namespace

} // namespace serialgps
