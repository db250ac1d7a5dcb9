// What the display families share: a line of cells from braille ASCII text with marked
// cells, frames sent with LinkSend, and keys read from the waiting bytes.
#pragma once

#include "BrailleFamily.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pgmtlink {

using Frame = std::vector<std::uint8_t>;

// Most cells a frame is built for: a cell count outside 0-255 (a failed length query)
// never gives a negative or oversized frame.
constexpr int kMostFrameCells = 255;

// The cells marked by p1 and p2 (counted from 1): none when p1 is 0; only p1 when p2 is
// 0 or less; else min(p1, p2) to max(p1, p2).
struct MarkedCells {
    int first = 0;
    int last = -1;
    static MarkedCells Of(int p1, int p2);
    bool Has(int cell) const { return cell >= first && cell <= last; }
};

// count cells of text: characters past count are cut, missing cells blank; the marked
// cells get the mark (dots 7 and 8) added.
std::vector<std::uint8_t> LineCells(std::string_view text, int count,
    const std::array<std::uint8_t, 64>& table, std::uint8_t mark, MarkedCells marked);

class DisplayLink : public BrailleFamily {
public:
    DisplayLink(int type, int cells)
        : m_type(type)
        , m_cells(cells)
    {
    }

    int Length() override { return m_cells; }
    // Reads the waiting bytes until a report completes: its key, or -1.
    int Key() override;

protected:
    // Takes one received byte into the family's (library-wide) key reassembly.
    virtual int FeedKey(std::uint8_t byte) = 0;
    // The cell count frames are built for.
    int FrameCells() const;
    // Sends frames one after the other: the bytes written, or -1 when not open.
    int SendFrames(std::initializer_list<const Frame*> frames);

    int m_type;
    int m_cells;
};

} // namespace pgmtlink
