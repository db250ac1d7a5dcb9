/*
 * Turns written key chords into bit masks and masks back into names. ParseKeyName cuts a name at
 * each '+', hands the pieces to ParsePart and ORs their codes together; one unreadable piece
 * refuses the whole name. ParsePart tries the fixed names first, then the "^^" form, then dot
 * digits. KeyCodeName goes the other way in a fixed key order, so "4-2-1" comes back as "1-2-4".
 */
#include "tivkeys.h"

#include <array>
#include <cstdio>

#include "tivctrl.h"

namespace tiv {

namespace {

// Indexed by dot number minus one, both for parsing and for naming, so the order must stay Dot1 to
// Dot6.
constexpr std::array<unsigned, 6> kDots
    = { brlkey::Dot1, brlkey::Dot2, brlkey::Dot3, brlkey::Dot4, brlkey::Dot5, brlkey::Dot6 };

struct NamedKey {
    std::string_view name;
    unsigned code;
};

constexpr NamedKey kNamed[] = {
    { "sp", brlkey::Space },
    { "sp^^", brlkey::Space },
    { "bs", brlkey::Backspace },
    { "bs^^", brlkey::Backspace },
    { "ent", brlkey::Enter },
    { "ent^^", brlkey::Enter },
    { "up", brlkey::ScrollUp },
    { "down", brlkey::ScrollDown },
};

std::optional<unsigned> ParseDots(std::string_view text)
{
    unsigned code = 0;
    // Digits and dashes must alternate. Starting with a wanted digit refuses "-1" and "1--2";
    // still wanting one at the end refuses "1-" and the empty text.
    bool wantDigit = true;
    for (char c : text) {
        if (wantDigit && c >= '1' && c <= '6') {
            code |= kDots[c - '1'];
            wantDigit = false;
        } else if (!wantDigit && c == '-') {
            wantDigit = true;
        } else {
            return std::nullopt;
        }
    }
    if (wantDigit) return std::nullopt;
    return code;
}

// The names the device's menus show: "sp^^", "bs^^", "ent^^", "uscr^^", "dscr^^" joined,
// then at most one braille-ASCII character for the dots ("sp^^z" is sp+1-3-5-6).
constexpr NamedKey kShown[] = {
    { "sp^^", brlkey::Space },
    { "bs^^", brlkey::Backspace },
    { "ent^^", brlkey::Enter },
    { "uscr^^", brlkey::ScrollUp },
    { "dscr^^", brlkey::ScrollDown },
};

std::optional<unsigned> ParseShown(std::string_view part)
{
    unsigned code = 0;
    // Names may stand in either order: "uscr^^sp^^" loses "uscr^^" in the first pass and "sp^^" in
    // the second; the third finds nothing and ends the loop.
    for (bool found = true; found;) {
        found = false;
        for (const auto& k : kShown)
            if (part.starts_with(k.name)) {
                code |= k.code;
                part.remove_prefix(k.name.size());
                found = true;
            }
    }
    // A zero code means that no name was stripped, as in "^^z"; more than one character left over,
    // as in "sp^^zz", is refused too.
    if (part.size() > 1 || code == 0) return std::nullopt;
    if (part.empty()) return code;
    const unsigned dots = AsciiToBrailleKey(static_cast<unsigned char>(part[0]));
    if (dots == 0) return std::nullopt;
    return code | dots;
}

std::optional<unsigned> ParsePart(std::string_view part)
{
    for (const auto& k : kNamed)
        if (k.name == part) return k.code;
    // Only a part with "^^" may hold a braille-ASCII character, so a bare "z" goes to ParseDots
    // and is refused.
    if (part.find("^^") != std::string_view::npos) return ParseShown(part);
    return ParseDots(part);
}

} // namespace

std::optional<unsigned> ParseKeyName(std::string_view name)
{
    if (name.empty()) return std::nullopt;
    unsigned code = 0;
    while (true) {
        auto plus = name.find('+');
        // Without a '+', plus is npos and substr takes all that is left. A trailing '+' leaves an
        // empty part, which ParseDots refuses.
        auto part = ParsePart(name.substr(0, plus));
        if (!part) return std::nullopt;
        code |= *part;
        if (plus == std::string_view::npos) break;
        name.remove_prefix(plus + 1);
    }
    return code;
}

// Zero gives an empty string, which ParseKeyName refuses.
std::string KeyCodeName(unsigned code)
{
    std::string out;
    auto add = [&](std::string_view part) {
        if (!out.empty()) out += '+';
        out += part;
    };
    if (code & brlkey::Space) add("sp");
    if (code & brlkey::Backspace) add("bs");
    if (code & brlkey::Enter) add("ent");
    if (code & brlkey::ScrollUp) add("up");
    if (code & brlkey::ScrollDown) add("down");
    std::string dots;
    for (std::size_t i = 0; i < kDots.size(); ++i)
        if (code & kDots[i]) {
            if (!dots.empty()) dots += '-';
            dots += static_cast<char>('1' + i);
        }
    if (!dots.empty()) add(dots);
    unsigned known
        = brlkey::Space | brlkey::Backspace | brlkey::Enter | brlkey::ScrollUp | brlkey::ScrollDown;
    for (unsigned d : kDots)
        known |= d;
    // Bits without a name are kept as one hex part, so 0x210 becomes "sp+0x200". ParseKeyName does
    // not read that part back.
    if (code & ~known)
        add("0x" + [&] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%X", code & ~known);
            return std::string(buf);
        }());
    return out;
}

} // namespace tiv
