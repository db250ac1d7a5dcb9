// Braille key names, shared by the console and the test harness.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiv {

// Key code bits of the braille keyboard.
enum BrailleKeyBits : unsigned {
    kKeyBackspace = 1,
    kKeyDot3 = 2,
    kKeyDot2 = 4,
    kKeyDot1 = 8,
    kKeySpace = 16,
    kKeyDot4 = 32,
    kKeyDot5 = 64,
    kKeyDot6 = 128,
    kKeyEnter = 256,
    kKeyScrollUp = 0x2000,
    kKeyScrollDown = 0x4000,
};

// A chord of names joined by "+": dots as "1-2-4", "sp", "bs" ("bs^^"),
// "ent" ("ent^^"), "up", "down". Empty for an unknown name.
std::optional<unsigned> ParseKeyName(std::string_view name);
// The canonical name of a key code: "sp+1-4", "ent", "1-2-4", "bs+ent".
std::string KeyCodeName(unsigned code);

} // namespace tiv
