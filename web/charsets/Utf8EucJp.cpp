// UTF-8 decoding and UTF-8 to EUC-JP (form values of EUC-JP pages).
#include "JapaneseCharsets.h"
#include "JisCodes.h"

#include <algorithm>
#include <cstring>

using charsets::Byte;

namespace {

bool IsContinuation(char c)
{
    return (Byte(c) & 0xC0) == 0x80;
}

// The EUC-JP bytes of one UTF-16 value into out[0..1]; returns their number (a value
// without an EUC-JP form gives one zero byte).
int EncodeEucJp(char16_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    // Subtracting 0xFEC0 turns U+FF61-U+FF9F into the bytes 0xA1-0xDF that follow 0x8E.
    if (c >= 0xFF61 && c <= 0xFF9F) {
        out[0] = static_cast<char>(0x8E);
        out[1] = static_cast<char>(c - 0xFEC0);
        return 2;
    }
    // The middle entry is compared first and picks the half of the sorted table to search.
    const UnicodeJisPair& split = UnicodeToJisTable[kUnicodeToJisSplit];
    std::uint16_t jis = c == split.unicode ? split.jis
        : c < split.unicode                ? UnicodeToJis(c, 0, kUnicodeToJisSplit)
                                           : UnicodeToJis(c, kUnicodeToJisSplit, kJisCharCount);
    // Zero can serve as "not found" because row and cell of a real code are at least 0x21.
    if (!jis) {
        out[0] = 0;
        return 1;
    }
    // Setting the high bit of each half gives the EUC-JP bytes: 0x2422 becomes 0xA4 0xA2.
    out[0] = static_cast<char>((jis >> 8) | 0x80);
    out[1] = static_cast<char>((jis & 0xFF) | 0x80);
    return 2;
}

} // namespace

char16_t Utf8DecodeChar(const char* text, const char* end, const char** next)
{
    if (next) *next = text;
    if (!text || text >= end) return 0;
    unsigned b1 = Byte(text[0]);
    std::ptrdiff_t available = end - text;
    char16_t result = 0;
    int length = 0;
    if (b1 <= 0x7F) {
        result = static_cast<char16_t>(b1);
        length = 1;
    } else if (b1 >= 0xC0 && b1 <= 0xDF && available >= 2 && IsContinuation(text[1])) {
        result = static_cast<char16_t>(((b1 & 0x1F) << 6) | (Byte(text[1]) & 0x3F));
        length = 2;
    } else if (b1 >= 0xE0 && b1 <= 0xEF && available >= 3 && IsContinuation(text[1])
        && IsContinuation(text[2])) {
        // The payload bits are joined 4 + 6 + 6: 0xE3 0x81 0x82 gives 0x3000 | 0x40 | 0x02, which
        // is U+3042.
        result = static_cast<char16_t>(
            ((b1 & 0x0F) << 12) | ((Byte(text[1]) & 0x3F) << 6) | (Byte(text[2]) & 0x3F));
        length = 3;
    }
    // A value of 0 counts as no character even when its bytes were well formed, so *next stays at
    // `text` for a zero byte and also for the overlong pair 0xC0 0x80.
    if (result && next) *next = text + length;
    return result;
}

char16_t Utf8DecodeChar(const char* text, const char** next)
{
    if (!text) {
        if (next) *next = text;
        return 0;
    }
    int available = 0; // at most three bytes, and never past the terminating zero
    // Stopping at the zero makes a sequence cut by the terminator look short to the bounded
    // decoder, which then refuses it.
    while (available < 3 && text[available] != 0)
        ++available;
    return Utf8DecodeChar(text, text + available, next);
}

int Utf8ToEucJp(const char* utf8, int length, char* out, int capacity)
{
    if (!utf8) return 0;
    const char* p = utf8;
    const char* end = length < 0 ? utf8 + std::strlen(utf8) + 1 : utf8 + length;
    bool write = out && capacity > 0;
    int count = 0;
    while (p < end) {
        const char* next;
        char16_t c = Utf8DecodeChar(p, end, &next);
        char bytes[2];
        int n;
        // A zero byte also arrives here, which is how the terminating zero gets converted.
        // Stepping one byte on keeps the loop from standing still; a four-byte form therefore
        // gives four zero bytes, one for each of its bytes.
        if (next == p) {
            bytes[0] = 0;
            n = 1;
            ++p;
        } else {
            n = EncodeEucJp(c, bytes);
            p = next;
        }
        if (write) {
            // With capacity 3 and two double-byte characters, the first is written and the second
            // needs 2 bytes where 1 is left, so the result is 2.
            if (n > capacity - count) break;
            std::memcpy(out + count, bytes, n);
        }
        count += n;
        if (write && count >= capacity) break;
    }
    return count;
}

// Binary search that relies on the table's ascending order. If the code is present, its index
// stays within [lo, hi), with `hi` exclusive; bounds outside the table are clamped, and an empty
// range gives 0.
std::uint16_t UnicodeToJis(char16_t code, int lo, int hi)
{
    lo = std::max(lo, 0);
    hi = std::min(hi, kJisCharCount);
    if (lo >= hi) return 0;
    for (;;) {
        int mid = (lo + hi) / 2;
        if (UnicodeToJisTable[mid].unicode == code) return UnicodeToJisTable[mid].jis;
        // When `mid` equals `lo` a single entry was left and it has just been compared. This test
        // also ends the loop, since `lo = mid` could not shrink such a range: [4, 7) tries 5, then
        // [4, 5) tries 4 and stops.
        if (mid == lo) return 0;
        if (UnicodeToJisTable[mid].unicode > code)
            hi = mid;
        else
            lo = mid;
    }
}
