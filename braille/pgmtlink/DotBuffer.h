// The tactile graphic of an embosser: width x 15 dots across and height x 33 dot rows
// down, at most 792 rows (24 lines). A row is made, zero-filled, the first time a dot
// is set in it, with 2 bits a dot (the first dot of a byte in its lowest bits):
// 0 no dot, 1 small, 2 medium, 3 large.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pgmtlink {

class DotBuffer {
public:
    static constexpr int kDotsPerCell = 15;
    static constexpr int kRowsPerLine = 33;
    static constexpr int kMostRows = 792;

    DotBuffer(int width = 32, int height = 22);

    // Frees every row and takes the new size (in cells and lines).
    void Clear(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Sets the dot of size 0 (small), 1 (medium) or 2 (large) at (x, y); a dot never
    // shrinks. 1, or -1 when the point is outside the grid (or its row cannot be made).
    int SetDot(int x, int y, int size);
    // The dot's code: 0 none, 1 small, 2 medium, 3 large.
    int Dot(int x, int y) const;
    int RowsInUse() const;

    // Calls visit(x, y, code) for every dot, rows from the top, each from the left.
    template <class Visit> void ForEachDot(Visit&& visit) const
    {
        for (int y = 0; y < kMostRows; ++y) {
            const std::vector<std::uint8_t>& row = m_rows[static_cast<std::size_t>(y)];
            for (std::size_t byte = 0; byte < row.size(); ++byte) {
                for (int slot = 0; row[byte] && slot < 4; ++slot) {
                    int code = (row[byte] >> (2 * slot)) & 3;
                    if (code) visit(static_cast<int>(byte * 4) + slot, y, code);
                }
            }
        }
    }

private:
    long long DotsAcross() const;
    int RowsDown() const;

    int m_width;
    int m_height;
    std::array<std::vector<std::uint8_t>, kMostRows> m_rows;
};

} // namespace pgmtlink
