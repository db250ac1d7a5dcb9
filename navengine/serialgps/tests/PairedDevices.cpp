/*
 * Writes Bluetooth device keys into the registry the tests run on and reads them back. A device's
 * values arrive as one text that is cut at ';', and each piece is turned into a typed registry
 * value. The registry is the only state the helpers share, so what one test writes stays until the
 * branch is deleted. A failed assertion in a helper ends that helper, not the test that called it.
 */
#include "PairedDevices.h"

#include "codepage.h"
#include "winreg.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace serialgps::test {

namespace {

const std::u16string kSerialPorts = u"software\\microsoft\\bluetooth\\device\\SerialPort";

std::u16string Wide(const std::string& text)
{
    return MbToWide(text, CP_UTF8);
}

// "name=dword:N", "name=sz:TEXT" or "name=hex:HH,HH" under the key.
void SetValue(HKEY key, const std::string& item)
{
    // The colon is sought after the equals sign, and only the first one parts type from value.
    // "trusted=dword:1" has eq 7 and colon 13, which gives "dword" and "1"; "name=sz:a:b" keeps
    // "a:b". A ';' cannot be part of a value, since WriteDevice cuts there first.
    const std::size_t eq = item.find('='), colon = item.find(':', eq);
    const std::u16string name = Wide(item.substr(0, eq));
    const std::string type = item.substr(eq + 1, colon - eq - 1), value = item.substr(colon + 1);
    if (type == "dword") {
        // The number is read as decimal.
        const DWORD n = static_cast<DWORD>(std::stoul(value));
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    } else if (type == "sz") {
        const std::u16string text = Wide(value);
        // The size is in bytes and counts the terminating zero: "Chosen" takes (6 + 1) * 2 = 14.
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    } else {
        // Any type other than dword and sz ends up here as hex bytes: "1a,ff" stores two, an empty
        // list none.
        std::vector<BYTE> bytes;
        std::istringstream list(value);
        std::string hex;
        while (std::getline(list, hex, ','))
            bytes.push_back(static_cast<BYTE>(std::stoul(hex, nullptr, 16)));
        RegSetValueExW(key, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
}

} // namespace

void WriteDevice(const std::string& subkey, const std::string& values)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::u16string path = kSerialPorts + u"\\" + Wide(subkey);
    // An existing key is opened, not emptied, so a second call for a subkey adds to its values or
    // replaces them.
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
    // Empty texts create the path without setting a value. The open below does not create keys, so
    // the device branch must exist by then.
    WriteDevice("", "");
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth\\device", 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    RegSetValueExW(key, u"DefaultMtu", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mtu), sizeof mtu);
    RegCloseKey(key);
}

long Active(const std::string& subkey)
{
    HKEY key = nullptr;
    const std::u16string path = kSerialPorts + u"\\" + Wide(subkey);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG result
        = RegQueryValueExW(key, u"active", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // A missing key and a missing value both give -1, which keeps them apart from a stored 0.
    return result == ERROR_SUCCESS ? static_cast<long>(value) : -1;
}

void ForgetDevices()
{
    // The result is ignored because there may be no branch to delete.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth");
}

} // namespace serialgps::test
