// Braille key names, shared by the console and the test harness.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tivkeycodes.h"

namespace tiv {

// A chord of names joined by "+": dots as "1-2-4", "sp", "bs" ("bs^^"),
// "ent" ("ent^^"), "up", "down"; or a key as the menus show it: "sp^^z", "ent^^u",
// "uscr^^", "sp^^uscr^^" (a braille-ASCII character after the names stands for its dots).
// Empty for an unknown name.
std::optional<unsigned> ParseKeyName(std::string_view name);
// The canonical name of a key code: "sp+1-4", "ent", "1-2-4", "bs+ent".
std::string KeyCodeName(unsigned code);

} // namespace tiv
