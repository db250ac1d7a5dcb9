// A port with the device end played by the test (a pseudo-terminal), on the virtual
// clock, and helpers to read rows of hex bytes.
#pragma once

#include "BrailleLink.h"

#include "serialdevice.h"
#include "tivclock.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pgmtlink::test {

// "FF FF 02 00*3" as bytes: two hex digits a byte, "XX*n" for n of them.
std::string Hex(std::string_view text);
// Bytes as "FF FF 02 ..." for messages.
std::string ShowHex(std::string_view bytes);
// Cells of a tab-separated row file under tests/data, comment lines (#) and blank ones
// skipped.
std::vector<std::vector<std::string>> ReadRows(const std::string& name);
// The text of a row cell: "\xNN" escapes a byte, a lone "-" is the empty text.
std::string RowText(std::string_view cell);

class LinkFixture : public testing::Test {
protected:
    static constexpr int kPort = 3;

    void SetUp() override;
    void TearDown() override;

    // Opens a device of the type on kPort at 9600.
    void Open(int type);
    // What the port wrote, waiting for at least count bytes (up to two seconds).
    std::string Sent(std::size_t count) { return m_device.Read(count, 2000); }
    // True when the port wrote nothing more within a moment.
    bool Quiet() { return !m_device.WaitOutput(30); }
    // Hands bytes to the port, each string one poll's worth, and polls brldvc_key once
    // after each: the keys.
    std::vector<int> KeysAfter(const std::vector<std::string>& polls);

    tiv::SerialDeviceSide m_device;
    std::uint64_t m_start = 0;
};

} // namespace pgmtlink::test
