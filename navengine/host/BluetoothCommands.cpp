#include "BluetoothCommands.h"

#include "BtAddress.h"
#include "CommandArgs.h"
#include "NavEngine.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"
#include "winreg.h"

#include <algorithm>
#include <cstdio>

namespace {

using Lines = std::vector<std::string>;

constexpr const char16_t* kPairedKey = u"software\\microsoft\\bluetooth\\device\\SerialPort";
constexpr DWORD kMaxKeyChars = 50;
constexpr DWORD kMaxNameChars = 128;
constexpr std::size_t kEngineNameBytes = 1024;

// The subkey of a device: its address as 12 lower-case hexadecimal digits.
std::u16string AddressKey(uint64_t address)
{
    char digits[16];
    std::snprintf(
        digits, sizeof digits, "%04x%08x", unsigned(address >> 32), unsigned(address & 0xFFFFFFFFu));
    return MbToWide(digits, CP_UTF8);
}

// A typed address: exactly 12 hexadecimal digits.
bool ReadAddress(const std::string& word, uint64_t& address)
{
    return ParseBtAddress(nullptr, MbToWide(word, CP_UTF8).c_str(), &address) != 0;
}

DWORD DwordValue(HKEY key, const char16_t* name, DWORD missing)
{
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return missing;
    return value;
}

std::string NameValue(HKEY key)
{
    char16_t name[kMaxNameChars + 1] = {};
    DWORD size = kMaxNameChars * sizeof(char16_t), type = 0;
    if (RegQueryValueExW(key, u"name", nullptr, &type, reinterpret_cast<LPBYTE>(name), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return "(no name)";
    return WideToMb(name, CP_UTF8);
}

Lines Pair(std::string_view args)
{
    const std::vector<std::string> words = navhost::SplitWords(args);
    uint64_t address = 0;
    if (words.size() < 2 || !ReadAddress(words.back(), address)) return { "usage: bt pair NAME ADDRESS" };
    // The name is all before the address, blanks inside kept.
    std::string name(args.substr(0, args.rfind(words.back())));
    name = name.substr(std::min(name.size(), name.find_first_not_of(" \t")));
    name = name.substr(0, name.find_last_not_of(" \t") + 1);
    const std::u16string wide = MbToWide(name, CP_UTF8);
    if (wide.size() >= kMaxNameChars) return { "bt: the name is too long" };
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::u16string path = std::u16string(kPairedKey) + u"\\" + AddressKey(address);
    if (RegCreateKeyExW(
            HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition)
        != ERROR_SUCCESS)
        return { "bt: the registry cannot be written" };
    const DWORD trusted = 1;
    RegSetValueExW(key, u"trusted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&trusted), sizeof trusted);
    RegSetValueExW(key, u"name", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
        static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return { "bt: paired " + name + " at " + WideToMb(AddressKey(address), CP_UTF8)
        + " (the engine lists it when it next loads)" };
}

Lines List()
{
    HKEY paired = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPairedKey, 0, KEY_READ, &paired) != ERROR_SUCCESS)
        return { "bt: no paired devices" };
    Lines lines;
    for (DWORD index = 0;; ++index) {
        char16_t subkey[kMaxKeyChars + 1] = {};
        DWORD chars = kMaxKeyChars + 1;
        const LONG result = RegEnumKeyExW(paired, index, subkey, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) break;
        HKEY key = nullptr;
        if (RegOpenKeyExW(paired, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        lines.push_back("bt: " + WideToMb(subkey, CP_UTF8) + " " + NameValue(key) + ", trusted "
            + std::to_string(DwordValue(key, u"trusted", 0)) + ", active "
            + std::to_string(DwordValue(key, u"active", 0)) + ", channel "
            + std::to_string(DwordValue(key, u"channel", 4)));
        RegCloseKey(key);
    }
    RegCloseKey(paired);
    if (lines.empty()) lines.push_back("bt: no paired devices");
    return lines;
}

Lines Unpair(std::string_view args)
{
    const std::vector<std::string> words = navhost::SplitWords(args);
    uint64_t address = 0;
    if (words.size() != 1 || !ReadAddress(words[0], address)) return { "usage: bt unpair ADDRESS" };
    const std::u16string path = std::u16string(kPairedKey) + u"\\" + AddressKey(address);
    const std::string shown = WideToMb(AddressKey(address), CP_UTF8);
    if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS)
        return { "bt: no device at " + shown };
    return { "bt: unpaired " + shown };
}

void Register(const std::string& name, Lines (*run)(std::string_view))
{
    tiv::RegisterConsoleCommand(name, [run](std::string_view args) {
        for (const std::string& line : run(args))
            tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
    });
}

} // namespace

Lines RunBtCommand(std::string_view args)
{
    const std::vector<std::string> words = navhost::SplitWords(args);
    const std::string verb = words.empty() ? std::string() : words[0];
    if (verb == "pair") return Pair(navhost::RestAfterWord(args));
    if (verb == "list" && words.size() == 1) return List();
    if (verb == "unpair") return Unpair(navhost::RestAfterWord(args));
    return { "usage: bt pair NAME ADDRESS | bt list | bt unpair ADDRESS" };
}

Lines RunBtGpsCommand(std::string_view args)
{
    const std::size_t first = args.find_first_not_of(" \t");
    const std::string typed(first == std::string_view::npos
            ? std::string_view()
            : args.substr(first, args.find_last_not_of(" \t") + 1 - first));
    if (typed.empty()) return { "usage: btgps NAME" };
    const int result = NVE_SetBlueToothGPS(WideToMb(MbToWide(typed, CP_UTF8), CP_ACP).c_str());
    char chosen[kEngineNameBytes] = {};
    NVE_GetBlueToothGPS(chosen);
    const std::string name = WideToMb(MbToWide(chosen, CP_ACP), CP_UTF8);
    return { "btgps: result " + std::to_string(result) + ", device " + (name.empty() ? "none" : name) };
}

void RegisterBluetoothCommands()
{
    Register("bt", &RunBtCommand);
    Register("btgps", &RunBtGpsCommand);
}
