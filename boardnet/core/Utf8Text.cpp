/*
 * Keeps text valid UTF-8 when it is cut to a size or written as JSON. Utf8SequenceLength decides
 * what a whole character is, and the other functions step through text with it, so they agree on
 * which bytes are broken.
 */
#include "Utf8Text.h"

#include <cstring>

namespace boardnet {

// Gives the length of the character at the start of text, or 0 when it is empty, broken or cut
// short: E3 81 82 gives 3, E3 81 alone gives 0.
std::size_t Utf8SequenceLength(std::string_view text)
{
    if (text.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    // The narrowed limits shut out overlong forms after E0 and F0, surrogates after ED, and values
    // above U+10FFFF after F4.
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t n = Utf8SequenceLength(text.substr(at));
        if (n == 0) n = 1; // a broken byte counts on its own
        // Stops before a character that would not fit whole: one ASCII letter and a 3-byte
        // character with maxBytes 3 give 1 byte.
        if (at + n > maxBytes) break;
        at += n;
    }
    return text.substr(0, at);
}

std::size_t CopyUtf8Field(char* field, std::size_t fieldSize, std::string_view text)
{
    if (!field || fieldSize == 0) return 0;
    // One byte is kept back for the terminator, which the returned length leaves out.
    const std::string_view cut = Utf8Prefix(text, fieldSize - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
    return cut.size();
}

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8SequenceLength(text.substr(i));
            if (n == 0) {
                // Each broken byte becomes one U+FFFD, so the output stays valid and the next byte
                // is examined afresh.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    out.push_back('"');
}

} // namespace boardnet
