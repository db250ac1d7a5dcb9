/*
 * Shared ground of the link tests: helpers that turn hex text and rows of data files into bytes
 * and back, and a fixture that plays the device on COM3. SetUp attaches the device end before a
 * test opens the port through Open, and puts the clock under the test's control. TearDown deletes
 * the device first, then restores the real clock and detaches.
 */
#include "LinkFixture.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace pgmtlink::test {

std::string Hex(std::string_view text)
{
    std::string out;
    std::istringstream words { std::string(text) };
    std::string word;
    while (words >> word) {
        // "00*39" means 39 bytes of 0x00; a word without a star is one byte.
        const auto star = word.find('*');
        const int count = star == std::string::npos ? 1 : std::atoi(word.c_str() + star + 1);
        const auto byte = static_cast<char>(std::strtoul(word.substr(0, star).c_str(), nullptr, 16));
        out.append(static_cast<std::size_t>(count), byte);
    }
    return out;
}

std::string ShowHex(std::string_view bytes)
{
    std::string out;
    char buffer[4];
    for (char c : bytes) {
        // Without the cast a negative char would be widened and print as FFFFFFxx.
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(c));
        out += (out.empty() ? "" : " ") + std::string(buffer);
    }
    return out;
}

std::vector<std::vector<std::string>> ReadRows(const std::string& name)
{
    std::ifstream in(std::string(PGMTLINK_TEST_DATA) + "/" + name);
    // ASSERT works only in functions returning void; here a missing file is recorded as a failure
    // and gives no rows.
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        // An empty field after a trailing tab gives no cell, so such a row comes out one column
        // short.
        while (std::getline(fields, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

std::string RowText(std::string_view cell)
{
    if (cell == "-") return {};
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // Needs both hex digits: "\x41" becomes 'A', while a cut-off "\x4" at the end is copied as
        // it stands.
        if (cell.compare(i, 2, "\\x") == 0 && i + 3 < cell.size()) {
            out += static_cast<char>(std::strtoul(std::string(cell.substr(i + 2, 2)).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += cell[i];
        }
    }
    return out;
}

void LinkFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(m_device.Attach("COM3", error)) << error;
    tiv::UseVirtualClock(std::time(nullptr));
    m_start = tiv::ClockNowMs();
}

void LinkFixture::TearDown()
{
    Delete(kPort);
    tiv::UseRealClock();
    m_device.Detach();
}

void LinkFixture::Open(int type)
{
    ASSERT_EQ(Init(kPort, 9600, type), 0) << "type " << type;
}

std::vector<int> LinkFixture::KeysAfter(const std::vector<std::string>& polls)
{
    std::vector<int> keys;
    for (const std::string& bytes : polls) {
        EXPECT_TRUE(m_device.Deliver(bytes));
        // One key is read for each delivery, -1 included, so the result is as long as polls.
        keys.push_back(Key(kPort));
    }
    return keys;
}

} // namespace pgmtlink::test
