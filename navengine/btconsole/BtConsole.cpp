/*
 * Turns the words typed after "bt" into registry edits and reply lines. RunBtCommand splits off
 * the verb and hands the rest to Pair, List or Unpair, which share one layout: a subkey per device
 * under kPairedKey, named by AddressKey. Pair and Unpair put the typed address through ReadAddress
 * and then AddressKey, so upper and lower case reach the same subkey. The registry holds the only
 * state, and the registered handler records each reply line as a note.
 */
#include "BtConsole.h"

#include "BtAddress.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"
#include "winreg.h"

#include <cstdio>

namespace serialgps {

namespace {

using Lines = std::vector<std::string>;

constexpr const char16_t* kPairedKey = u"software\\microsoft\\bluetooth\\device\\SerialPort";
constexpr DWORD kMaxSubkeyChars = 50;
constexpr DWORD kMaxNameChars = 128;
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Text made of blanks alone ends here; substr from npos would throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

// The first word and the rest after it, both without the blanks around them.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text)
{
    text = Trimmed(text);
    const std::size_t blank = text.find_first_of(kBlanks);
    if (blank == std::string_view::npos) return { text, {} };
    return { text.substr(0, blank), Trimmed(text.substr(blank)) };
}

// The subkey of a device: its address as 12 lower-case hexadecimal digits.
std::u16string AddressKey(uint64_t address)
{
    char digits[16];
    // The upper 16 bits give four digits and the lower 32 give eight: 0x1f becomes 00000000001f.
    std::snprintf(
        digits, sizeof digits, "%04x%08x", unsigned(address >> 32), unsigned(address & 0xFFFFFFFFu));
    return MbToWide(digits, CP_UTF8);
}

std::string Shown(const std::u16string& text)
{
    return WideToMb(text, CP_UTF8);
}

// A typed address: one word of exactly 12 hexadecimal digits.
bool ReadAddress(std::string_view word, uint64_t& address)
{
    // Unpair passes all its text, so the blank check refuses "0a0b0c0d0e0f 1" before it is parsed.
    return !word.empty() && word.find_first_of(kBlanks) == std::string_view::npos
        && ParseBtAddress(nullptr, MbToWide(word, CP_UTF8).c_str(), &address) != 0;
}

DWORD DwordValue(HKEY key, const char16_t* name, DWORD missing)
{
    DWORD value = 0, size = sizeof value, type = 0;
    // A value that is absent, of another type or of another size counts as missing.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return missing;
    return value;
}

std::string NameValue(HKEY key)
{
    char16_t name[kMaxNameChars + 1] = {};
    // The size leaves out the last, zeroed character, so even a value stored without its
    // terminator is read as a terminated string.
    DWORD size = kMaxNameChars * sizeof(char16_t), type = 0;
    if (RegQueryValueExW(key, u"name", nullptr, &type, reinterpret_cast<LPBYTE>(name), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return "(no name)";
    return Shown(name);
}

Lines Pair(std::string_view args)
{
    // The address is the last word; the name all before it, blanks inside kept.
    args = Trimmed(args);
    const std::size_t blank = args.find_last_of(kBlanks);
    uint64_t address = 0;
    // As args is trimmed, a blank inside it has a name before it; a lone address has no blank and
    // gets the usage line.
    if (blank == std::string_view::npos || !ReadAddress(args.substr(blank + 1), address))
        return { "usage: bt pair NAME ADDRESS" };
    const std::string name(Trimmed(args.substr(0, blank)));
    const std::u16string wide = MbToWide(name, CP_UTF8);
    // The limit counts UTF-16 units: 127 and the terminator make 256 bytes, exactly what NameValue
    // can read back.
    if (wide.size() >= kMaxNameChars) return { "bt: the name is too long" };
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::u16string path = std::u16string(kPairedKey) + u"\\" + AddressKey(address);
    // An existing key is opened rather than refused, so pairing an address again replaces its name
    // and leaves values such as channel as they were.
    if (RegCreateKeyExW(
            HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition)
        != ERROR_SUCCESS)
        return { "bt: the registry cannot be written" };
    const DWORD trusted = 1;
    RegSetValueExW(key, u"trusted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&trusted), sizeof trusted);
    RegSetValueExW(key, u"name", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
        static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return { "bt: paired " + name + " at " + Shown(AddressKey(address)) + " (listed from the next start)" };
}

Lines List()
{
    HKEY paired = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPairedKey, 0, KEY_READ, &paired) != ERROR_SUCCESS)
        return { "bt: no paired devices" };
    Lines lines;
    for (DWORD index = 0;; ++index) {
        char16_t subkey[kMaxSubkeyChars + 1] = {};
        // The call overwrites chars with the length it found, so the full size is set again for
        // each subkey.
        DWORD chars = kMaxSubkeyChars + 1;
        const LONG result = RegEnumKeyExW(paired, index, subkey, &chars, nullptr, nullptr, nullptr, nullptr);
        // A subkey name over 50 characters is skipped, not taken as the end of the list; an
        // address needs 12.
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) break;
        HKEY key = nullptr;
        if (RegOpenKeyExW(paired, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        // Pair stores neither active nor channel, so a newly paired device shows active 0 and
        // channel 4.
        lines.push_back("bt: " + Shown(subkey) + " " + NameValue(key) + ", trusted "
            + std::to_string(DwordValue(key, u"trusted", 0)) + ", active "
            + std::to_string(DwordValue(key, u"active", 0)) + ", channel "
            + std::to_string(DwordValue(key, u"channel", 4)));
        RegCloseKey(key);
    }
    RegCloseKey(paired);
    // Unpair deletes just the device's subkey, so the parent key can be there with nothing in it;
    // the answer is the same as for an absent key.
    if (lines.empty()) lines.push_back("bt: no paired devices");
    return lines;
}

Lines Unpair(std::string_view args)
{
    uint64_t address = 0;
    if (!ReadAddress(Trimmed(args), address)) return { "usage: bt unpair ADDRESS" };
    const std::u16string path = std::u16string(kPairedKey) + u"\\" + AddressKey(address);
    const std::string shown = Shown(AddressKey(address));
    if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS)
        return { "bt: no device at " + shown };
    return { "bt: unpaired " + shown };
}

} // namespace

std::vector<std::string> RunBtCommand(std::string_view args)
{
    const auto [verb, rest] = FirstWord(args);
    if (verb == "pair") return Pair(rest);
    if (verb == "list" && rest.empty()) return List();
    if (verb == "unpair") return Unpair(rest);
    return { "usage: bt pair NAME ADDRESS | bt list | bt unpair ADDRESS" };
}

void RegisterBtConsoleCommands()
{
    tiv::RegisterConsoleCommand("bt", [](std::string_view args) {
        for (const std::string& line : RunBtCommand(args))
            tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
    });
}

} // namespace serialgps
