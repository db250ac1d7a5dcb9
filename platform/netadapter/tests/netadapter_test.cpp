// The "PWR1:" stand-in as Airtuner reads its user id from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <fstream>

#include "netadapter.h"
#include "winfile.h"

namespace {

void WriteSettings(const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test opens the adapter.
    std::ofstream(GetNetworkSettingsPath(), std::ios::trunc) << text;
}

HANDLE OpenAdapter()
{
    return CreateFileW(u"PWR1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

class NetAdapter : public testing::Test {
protected:
    void SetUp() override { RegisterNetworkAdapterDevice(); }
};

TEST_F(NetAdapter, AnswersTheConfiguredAddress)
{
    // Covers a line to skip, spaces around "=", colons and a CRLF line end in one go.
    WriteSettings("# adapter\nMAC = 02:54:49:56:4b:31\r\n");
    HANDLE adapter = OpenAdapter();
    ASSERT_NE(adapter, INVALID_HANDLE_VALUE);
    // Two bytes more than an address, to show that the driver writes nothing past the sixth.
    std::uint8_t mac[8] = {};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(adapter, kIoctlGetMacAddress, nullptr, 0, mac, 6, &returned, nullptr));
    EXPECT_EQ(returned, 6u);
    const std::uint8_t expected[8] = { 0x02, 0x54, 0x49, 0x56, 0x4B, 0x31, 0, 0 };
    EXPECT_EQ(std::memcmp(mac, expected, sizeof mac), 0);
    // Another code, or too little room, is refused.
    EXPECT_FALSE(DeviceIoControl(adapter, 562, nullptr, 0, mac, 6, &returned, nullptr));
    EXPECT_FALSE(DeviceIoControl(adapter, kIoctlGetMacAddress, nullptr, 0, mac, 5, &returned, nullptr));
    // It held 6 after the good call, so 0 shows that a refusal resets it.
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(CloseHandle(adapter));
}

TEST_F(NetAdapter, DoesNotOpenWithoutAWholeAddress)
{
    // In turn: no line, no value, five pairs, a digit that is not hexadecimal, wrong separators
    // and another key.
    for (const char* settings : { "", "MAC=\n", "MAC=02-54-49-56-4B\n", "MAC=02-54-49-56-4B-3G\n",
             "MAC=02.54.49.56.4B.31\n", "ADDRESS=02-54-49-56-4B-31\n" }) {
        WriteSettings(settings);
        EXPECT_EQ(OpenAdapter(), INVALID_HANDLE_VALUE) << settings;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
    // A missing file must act like one without an address.
    std::remove(GetNetworkSettingsPath().c_str());
    EXPECT_EQ(OpenAdapter(), INVALID_HANDLE_VALUE);
    // With a valid address in place, only the unit number can make the next open fail.
    WriteSettings("MAC=02-54-49-56-4B-31\n");
    EXPECT_EQ(
        CreateFileW(u"PWR2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

} // namespace
