// The paired-device scan as a table of registry subkeys, with the engine's records made from
// it, and the port's registration at a sensor start and its release, with the registry's
// "active" values.
#include "BtSerialPort.h"
#include "PairedDevices.h"
#include "PairedSerialDevices.h"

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

using test::Active;
using test::SetDefaultMtu;
using test::WriteDevice;

// Both hooks clear the Bluetooth branch: before a test because an aborted run may have left keys
// behind, after it so that later tests start without these devices.
class BtSerialPortTest : public testing::Test {
protected:
    void SetUp() override { test::ForgetDevices(); }
    void TearDown() override { test::ForgetDevices(); }
};

TEST_F(BtSerialPortTest, ScanListsTrustedDevicesOfTwelveDigitSubkeys)
{
    // A row holds a subkey, the values to write and the expected entry
    // "name,channel,active,0xhigh,0xlow", parted by tabs.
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
        // A "-" row is still written to the registry, so the scan meets the device and has to
        // leave it out.
        if (entry != "-") expected.push_back(entry);
    }
    // A data file that did not open would leave both lists empty and the comparisons would pass,
    // hence the minimum.
    ASSERT_GE(expected.size(), 3u);
    SetDefaultMtu(672);

    // The scan the navigator's device list takes, and the engine's port records made from it.
    std::vector<std::string> scanned;
    for (const PairedDevice& d : ScanPairedDevices()) {
        char entry[512];
        // The 64-bit address is split into two halves to match the engine's AddressHigh and
        // AddressLow: 0x001122334455 prints as 0x11,0x22334455. One expected list can thus serve
        // both scans.
        std::snprintf(entry, sizeof entry, "%s,%d,%d,0x%x,0x%x", WideToMb(d.name.str(), CP_UTF8).c_str(),
            d.channel, d.active, unsigned(d.address >> 32), unsigned(d.address & 0xFFFFFFFFu));
        scanned.push_back(entry);
        EXPECT_EQ(d.defaultMtu, 672);
    }
    // Comparing whole vectors checks order and duplicates too, so the rows must stand in the order
    // the scan returns them.
    EXPECT_EQ(scanned, expected);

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
    EXPECT_TRUE(ScanPairedDevices().empty());
    SetDefaultMtu(0); // the branch without "SerialPort"
    port.ScanPairedDevices();
    EXPECT_TRUE(port.Devices().empty());
    // With nothing registered, deregistering gives 0. The two calls after it return nothing to
    // test: an index into an empty list and a negative one only have to come back.
    EXPECT_EQ(port.DeregisterBthDevice(CBtSerialPort::kSerialPort), 0);
    port.PreparePort(0);
    port.ReleasePort(-1);
}

TEST_F(BtSerialPortTest, StartRegistersTheChosenDeviceAndClearsALeftOverOne)
{
    tiv::SerialDeviceSide receiver;
    std::string error;
    ASSERT_TRUE(receiver.Attach("COM6", error)) << error;
    // The first device carries active=1 with no registration behind it in this run. The second has
    // no "active" value at all, so a later 1 can only come from PreparePort.
    WriteDevice("00000000000a", "trusted=dword:1;name=sz:Left over;active=dword:1");
    WriteDevice("00000000000b", "trusted=dword:1;name=sz:Chosen");
    CBtSerialPort port;
    port.ScanPairedDevices();
    // The indexes below count on this order: 0 is the left-over device, 1 the chosen one.
    ASSERT_EQ(port.Devices().size(), 2u);
    EXPECT_EQ(port.PortOpenFails(CBtSerialPort::kSerialPort), 1);

    port.PreparePort(1);
    // Active gives -1 for a missing value, so 0 shows that the value was written back and not
    // removed.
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
    // A second release finds no registration and must change nothing; the deregistration after it
    // gives 0 for the same reason.
    port.ReleasePort(1);
    EXPECT_EQ(port.DeregisterBthDevice(CBtSerialPort::kSerialPort), 0);
}

} // namespace

} // namespace serialgps
