// Key reports of the display families, reassembled one received byte at a time. Each
// Feed takes the next byte and gives a key code when a report is complete, else -1;
// reports with unexpected bytes are dropped. No report is stored past its length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pgmtlink {

// Types 1 and 2: a function-key report of two bytes (201-218), or a routing report of
// 12 bytes (type 1) or 11 (type 2) that starts with 0x00 (3200 + n).
class PairKeyReport {
public:
    int Feed(std::uint8_t byte, int type);

private:
    std::array<std::uint8_t, 12> m_bytes {};
    std::size_t m_count = 0;
};

// Types 3, 4, 5 and 10: a kind byte (0x71, 0x72, 0x75, 0x77) and a value byte with bit 7
// set (301-318, 3201 + v, 3100 + v).
class EscKeyReport {
public:
    int Feed(std::uint8_t byte);

private:
    std::uint8_t m_kind = 0; // 0 while idle
};

// Type 6: a prefix 0x00 with a function-key byte (401-418), or 0xF0 with a routing
// cell 1-46 (3200 + cell).
class FlatKeyReport {
public:
    int Feed(std::uint8_t byte);

private:
    int m_prefix = -1;
};

// The two keys of types 7-9 that the key groups 522 and 523 swap.
struct SwitchKeys {
    int a = 502;
    int b = 503;
};

// Types 7, 8 and 9: reports F0 00 03 00 g a b (502-531, braille ASCII chords, 3200 + a).
class SessionKeyReport {
public:
    static constexpr int kCloseKey = 521; // the display asks for the close frame
    int Feed(std::uint8_t byte, SwitchKeys& switches);

private:
    std::array<std::uint8_t, 7> m_bytes {};
    std::size_t m_count = 0;
};

} // namespace pgmtlink
