/*
 * Rebuilds key reports from single bytes and maps them to key codes. Each report class holds the
 * bytes or prefix seen so far, ignores bytes that cannot start a report while idle, and returns to
 * idle before it decodes, so a bad report never blocks the next one. Decoding goes through the
 * tables and small functions above the classes' Feed methods. An unknown key gives -1, the same
 * result as an unfinished report.
 */
#include "DisplayKeys.h"

#include "CellTables.h"

namespace pgmtlink {

namespace {

struct KeyOf {
    int selector;
    int key;
};

// The whole value must match, not single bits, so key combinations need their own entries: in the
// pair table 5 (1 and 4 together) is 209, neither 201 nor 202.
template <std::size_t N> int Lookup(const KeyOf (&table)[N], int selector)
{
    for (const KeyOf& entry : table)
        if (entry.selector == selector) return entry.key;
    return -1;
}

// ---- types 1 and 2 ----

constexpr KeyOf kPairFunctionKeys[] = { { 1, 201 }, { 4, 202 }, { 2, 203 }, { 8, 204 }, { 16, 205 },
    { 32, 206 }, { 128, 207 }, { 256, 208 }, { 5, 209 }, { 17, 210 }, { 257, 211 }, { 258, 212 },
    { 264, 213 }, { 6, 214 }, { 12, 215 }, { 20, 216 }, { 34, 217 }, { 136, 218 } };
constexpr std::size_t kFirstRoutingByte = 7;
constexpr int kRoutingBase = 3200;

bool IsPairFunctionStart(std::uint8_t byte)
{
    return byte >= 0x60 && byte <= 0x7F;
}

int FirstRoutingKey(const std::uint8_t* bytes, std::size_t length)
{
    // The lowest set bit of the earliest byte wins and further pressed keys are dropped. Bit 2 of
    // byte 8 gives 3200 + 8 + 2 + 1 = 3211.
    for (std::size_t i = kFirstRoutingByte; i < length; ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (bytes[i] & (1u << bit))
                return kRoutingBase + 8 * static_cast<int>(i - kFirstRoutingByte) + bit + 1;
    return -1;
}

// ---- types 3, 4, 5 and 10 ----

int EscCursorKey(int v)
{
    constexpr int kKeys[] = { 306, 305, 301, 303, 304, 302 };
    return v >= 1 && v <= 6 ? kKeys[v - 1] : -1;
}

int EscRoutingKey(int v)
{
    // Values count from 0 here, so 0 is the first routing key, 3201.
    return 3201 + v;
}

int EscStatusKey(int v)
{
    return 3100 + v;
}

int EscFrontKey(int v)
{
    // Two separate value ranges map to adjoining codes: 5 gives 312 and 0x20 gives 313.
    if (v >= 0 && v <= 5) return 307 + v;
    if (v >= 0x20 && v <= 0x25) return 313 + (v - 0x20);
    return -1;
}

struct EscKind {
    std::uint8_t kind;
    int (*key)(int v);
};
constexpr EscKind kEscKinds[]
    = { { 0x71, EscCursorKey }, { 0x72, EscRoutingKey }, { 0x75, EscStatusKey }, { 0x77, EscFrontKey } };

const EscKind* FindEscKind(std::uint8_t byte)
{
    for (const EscKind& kind : kEscKinds)
        if (kind.kind == byte) return &kind;
    return nullptr;
}

// ---- type 6 ----

constexpr KeyOf kFlatFunctionKeys[] = { { 0x10, 401 }, { 0x20, 402 }, { 0x40, 403 }, { 0x80, 404 },
    { 0x08, 405 }, { 0x04, 406 }, { 0x02, 407 }, { 0x01, 408 }, { 0x21, 409 }, { 0x22, 410 }, { 0x24, 411 },
    { 0x28, 412 }, { 0x30, 413 }, { 0x50, 414 }, { 0x90, 415 }, { 0x60, 416 }, { 0xA0, 417 }, { 0xC0, 418 } };
constexpr int kFlatRoutingCells = 46;

// ---- types 7, 8 and 9 ----

constexpr std::uint8_t kSessionStart = 0xF0;
constexpr KeyOf kGroup0Keys[] = { { 1, 505 }, { 2, 506 }, { 4, 507 }, { 8, 508 }, { 3, 514 }, { 12, 515 },
    { 16, 528 }, { 32, 529 }, { 64, 530 }, { 128, 531 } };
constexpr KeyOf kGroup2Keys[] = { { 1, 520 }, { 2, 518 }, { 3, 521 }, { 4, 519 }, { 8, 516 }, { 16, 517 } };
constexpr KeyOf kGroup3Keys[] = { { 1, 509 }, { 2, 510 }, { 4, 511 }, { 8, 512 } };

// The braille ASCII character of a chord: dot 1 = bit 7, 2 = bit 6, 3 = bit 5, 4 = bit 3,
// 5 = bit 2, 6 = bit 1.
int ChordCharacter(int a)
{
    constexpr int kDotBits[6] = { 0x80, 0x40, 0x20, 0x08, 0x04, 0x02 };
    int pattern = 0;
    // Bits are shifted in from dot 1 to dot 6 to form the index: 0x88 (dots 1 and 4) becomes
    // binary 100100, 0x24, which is C. Bits 0x10 and 0x01 have no effect.
    for (int bit : kDotBits)
        pattern = (pattern << 1) | ((a & bit) ? 1 : 0);
    return static_cast<unsigned char>(DotsToBrailleAscii[static_cast<std::size_t>(pattern)]);
}

int Group0(int, int b, SwitchKeys&)
{
    return Lookup(kGroup0Keys, b);
}

// Two thumb keys each with a left and right part; 522 and 523 choose which of the two
// switch keys the remaining parts give.
int Group1(int a, int b, SwitchKeys& switches)
{
    // The choice made with b = 12 outlasts the report because switches belongs to the caller.
    // After a = 1, b = 12 (key 523), a report with a = 16 and b = 0 gives 503 instead of 502,
    // until key 522 sets the pair back.
    if (a == 16) {
        if (b == 12) switches = SwitchKeys { 502, 503 };
        return b == 1 ? 524 : b == 2 ? 526 : b == 12 ? 522 : switches.a;
    }
    if (a == 1) {
        if (b == 12) switches = SwitchKeys { 503, 502 };
        return b == 1 ? 525 : b == 2 ? 527 : b == 12 ? 523 : switches.b;
    }
    // The values 16, 1 and 17 must be taken before the chord lookup, which would read them as a
    // blank pattern and return a space.
    if (a == 17) return 513;
    return ChordCharacter(a);
}

int Group2(int a, int, SwitchKeys&)
{
    return Lookup(kGroup2Keys, a);
}

int Group3(int a, int, SwitchKeys&)
{
    return Lookup(kGroup3Keys, a);
}

int Group4(int a, int, SwitchKeys&)
{
    return kRoutingBase + a;
}

// The position is the report's group number, so the order must stay; the handlers share one
// signature even where they ignore b or switches.
constexpr int (*kSessionGroups[])(int a, int b, SwitchKeys&) = { Group0, Group1, Group2, Group3, Group4 };

} // namespace

int PairKeyReport::Feed(std::uint8_t byte, int type)
{
    if (m_count == 0 && byte != 0x00 && !IsPairFunctionStart(byte)) return -1;
    m_bytes[m_count++] = byte;
    if (m_count == 1) return -1;
    if (m_bytes[0] != 0x00) {
        m_count = 0;
        // Five bits of the first byte and three of the second form one code: 0x61 0x10 gives 1 |
        // 0x100 = 257, key 211.
        int code = (m_bytes[0] & 0x1F) | ((m_bytes[1] & 0x1A) << 4);
        return Lookup(kPairFunctionKeys, code);
    }
    // Type 2 carries four routing bytes after the first seven, type 1 five, which makes 32 and 40
    // keys.
    const std::size_t length = type == 2 ? 11 : m_bytes.size();
    if (m_count < length) return -1;
    m_count = 0;
    return FirstRoutingKey(m_bytes.data(), length);
}

int EscKeyReport::Feed(std::uint8_t byte)
{
    if (m_kind == 0) {
        if (FindEscKind(byte)) m_kind = byte;
        return -1;
    }
    // This cannot be null, because m_kind is stored only after the same search has found it.
    const EscKind* kind = FindEscKind(m_kind);
    m_kind = 0;
    // A value byte without bit 7 ends the report and is itself discarded, even if it is a kind
    // byte. A valid pair such as 0x72 0x85 gives v = 5, key 3206.
    if (!(byte & 0x80)) return -1;
    return kind->key(byte & 0x7F);
}

int FlatKeyReport::Feed(std::uint8_t byte)
{
    // Idle is -1 rather than 0 because 0x00 is a real prefix.
    if (m_prefix < 0) {
        if (byte == 0x00 || byte == 0xF0) m_prefix = byte;
        return -1;
    }
    const int prefix = m_prefix;
    m_prefix = -1;
    if (prefix == 0x00) return Lookup(kFlatFunctionKeys, byte);
    return byte >= 1 && byte <= kFlatRoutingCells ? kRoutingBase + byte : -1;
}

int SessionKeyReport::Feed(std::uint8_t byte, SwitchKeys& switches)
{
    if (m_count == 0 && byte != kSessionStart) return -1;
    m_bytes[m_count++] = byte;
    if (m_count < m_bytes.size()) return -1;
    m_count = 0;
    // The fixed bytes are checked only once all seven are in, so a damaged report uses up seven
    // bytes before the search for 0xF0 resumes.
    if (m_bytes[1] != 0x00 || m_bytes[2] != 0x03 || m_bytes[3] != 0x00) return -1;
    const std::size_t group = m_bytes[4];
    if (group >= std::size(kSessionGroups)) return -1;
    // F0 00 03 00 03 04 00 selects Group3 with a = 4 and gives 511.
    return kSessionGroups[group](m_bytes[5], m_bytes[6], switches);
}

} // namespace pgmtlink
