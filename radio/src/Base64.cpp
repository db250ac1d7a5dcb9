/*
 * Turns bytes into padded Base64 three at a time, and turns text back one character at a time
 * through a bit accumulator, so decoding needs no whole groups of four.
 */
#include "Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

void CBase64::Encode(const std::uint8_t* bytes, int count, char* output, int& outputLength) const
{
    int written = 0;
    for (int i = 0; i < count; i += 3) {
        const int left = count - i;
        // Bytes past the end count as zero bits: a lone 77 gives sextets 19 and 16, so "TQ==".
        const std::uint32_t group = (static_cast<std::uint32_t>(bytes[i]) << 16)
            | (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u)
            | (left > 2 ? bytes[i + 2] : 0u);
        output[written++] = kAlphabet[(group >> 18) & 63];
        output[written++] = kAlphabet[(group >> 12) & 63];
        output[written++] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        output[written++] = left > 2 ? kAlphabet[group & 63] : '=';
    }
    outputLength = written;
}

int CBase64::Decode(const char* text, int length, std::uint8_t* output, int capacity) const
{
    std::uint32_t bits = 0;
    int held = 0;
    int written = 0;
    for (int i = 0; i < length && text[i] != '='; ++i) {
        const int sextet = SextetOf(text[i]);
        if (sextet < 0) continue;
        bits = ((bits << 6) | static_cast<std::uint32_t>(sextet)) & 0xFFFFFF;
        held += 6;
        // At most 6 bits wait from before, so one new sextet completes at most one byte. "TW"
        // gives 1238 with 12 bits held; shifted right by 4 that is 77.
        if (held >= 8) {
            held -= 8;
            // A full buffer ends decoding quietly; the return value is then capacity.
            if (written == capacity) return written;
            output[written++] = static_cast<std::uint8_t>(bits >> held);
        }
    }
    return written;
}
