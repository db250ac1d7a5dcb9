/*
 * Packs dots into rows that exist only once written, so an empty vector stands for a blank row,
 * and Dot and RowsInUse rely on that. SetDot checks a point against the current size, while Dot
 * goes by the bytes the row holds. Clear drops the rows together with the size, because a row's
 * length is fixed from the width when it is made.
 */
#include "DotBuffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace pgmtlink {

DotBuffer::DotBuffer(int width, int height)
    : m_width(width)
    , m_height(height)
{
}

void DotBuffer::Clear(int width, int height)
{
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    for (std::vector<std::uint8_t>& row : m_rows)
        std::vector<std::uint8_t>().swap(row);
    m_width = width;
    m_height = height;
}

long long DotBuffer::DotsAcross() const
{
    // Widened first so that a large width cannot overflow int; a negative width counts as 0 dots.
    return std::max(0LL, static_cast<long long>(m_width) * kDotsPerCell);
}

int DotBuffer::RowsDown() const
{
    return static_cast<int>(
        std::clamp(static_cast<long long>(m_height) * kRowsPerLine, 0LL, static_cast<long long>(kMostRows)));
}

int DotBuffer::SetDot(int x, int y, int size)
{
    if (x < 0 || x >= DotsAcross() || y < 0 || y >= RowsDown()) return -1;
    std::vector<std::uint8_t>& row = m_rows[static_cast<std::size_t>(y)];
    if (row.empty()) {
        try {
            // Rounds up to whole bytes: 33 cells are 495 dots, which take 124 bytes.
            row.assign(static_cast<std::size_t>((DotsAcross() + 3) / 4), 0);
        } catch (const std::bad_alloc&) {
            return -1;
        } catch (const std::length_error&) {
            return -1;
        }
    }
    std::uint8_t& byte = row[static_cast<std::size_t>(x / 4)];
    const int shift = 2 * (x % 4);
    // Sizes are stored one higher to leave 0 for no dot; sizes out of range become small or large.
    const int code = std::clamp(size + 1, 1, 3);
    if (((byte >> shift) & 3) < code)
        byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (code << shift));
    return 1;
}

int DotBuffer::Dot(int x, int y) const
{
    if (x < 0 || y < 0 || y >= kMostRows) return 0;
    const std::vector<std::uint8_t>& row = m_rows[static_cast<std::size_t>(y)];
    const auto index = static_cast<std::size_t>(x / 4);
    return index < row.size() ? (row[index] >> (2 * (x % 4))) & 3 : 0;
}

int DotBuffer::RowsInUse() const
{
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const auto& row) { return !row.empty(); }));
}

} // namespace pgmtlink
