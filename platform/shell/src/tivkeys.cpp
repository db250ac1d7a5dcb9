#include "tivkeys.h"

#include <array>
#include <cstdio>

namespace tiv {

namespace {

constexpr std::array<unsigned, 6> kDots = { kKeyDot1, kKeyDot2, kKeyDot3, kKeyDot4, kKeyDot5, kKeyDot6 };

struct NamedKey {
    std::string_view name;
    unsigned code;
};

constexpr NamedKey kNamed[] = {
    { "sp", kKeySpace },
    { "sp^^", kKeySpace },
    { "bs", kKeyBackspace },
    { "bs^^", kKeyBackspace },
    { "ent", kKeyEnter },
    { "ent^^", kKeyEnter },
    { "up", kKeyScrollUp },
    { "down", kKeyScrollDown },
};

std::optional<unsigned> ParseDots(std::string_view text)
{
    unsigned code = 0;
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

std::optional<unsigned> ParsePart(std::string_view part)
{
    for (const auto& k : kNamed)
        if (k.name == part) return k.code;
    return ParseDots(part);
}

} // namespace

std::optional<unsigned> ParseKeyName(std::string_view name)
{
    if (name.empty()) return std::nullopt;
    unsigned code = 0;
    while (true) {
        auto plus = name.find('+');
        auto part = ParsePart(name.substr(0, plus));
        if (!part) return std::nullopt;
        code |= *part;
        if (plus == std::string_view::npos) break;
        name.remove_prefix(plus + 1);
    }
    return code;
}

std::string KeyCodeName(unsigned code)
{
    std::string out;
    auto add = [&](std::string_view part) {
        if (!out.empty()) out += '+';
        out += part;
    };
    if (code & kKeySpace) add("sp");
    if (code & kKeyBackspace) add("bs");
    if (code & kKeyEnter) add("ent");
    if (code & kKeyScrollUp) add("up");
    if (code & kKeyScrollDown) add("down");
    std::string dots;
    for (std::size_t i = 0; i < kDots.size(); ++i)
        if (code & kDots[i]) {
            if (!dots.empty()) dots += '-';
            dots += static_cast<char>('1' + i);
        }
    if (!dots.empty()) add(dots);
    unsigned known = kKeySpace | kKeyBackspace | kKeyEnter | kKeyScrollUp | kKeyScrollDown;
    for (unsigned d : kDots)
        known |= d;
    if (code & ~known)
        add("0x" + [&] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%X", code & ~known);
            return std::string(buf);
        }());
    return out;
}

} // namespace tiv
