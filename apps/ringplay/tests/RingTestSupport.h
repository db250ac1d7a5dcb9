// Shared by RingPlay's window tests: a ring solver and the settings file.
#pragma once

#include <string>
#include <vector>

#include "RingPuzzle.h"
#include "winfile.h"

namespace ringtest {

inline int GlyphValue(char16_t c)
{
    return c == RingPuzzle::GlyphFu ? 1 : (c == RingPuzzle::GlyphMe ? 2 : 0);
}

// Touch counts per cell (0 to 2 each) that make every cell equal, with the fewest
// touches in all: touching j adds 1 to cells j - 1 and j + 1, so this is a linear
// system over Z/3, solved by elimination for each of the three target glyphs.
inline std::vector<int> SolveRing(const std::u16string& ring)
{
    const int n = static_cast<int>(ring.size());
    std::vector<int> best;
    int bestTouches = 1 << 30;
    for (int target = 0; target < 3; ++target) {
        std::vector<std::vector<int>> m(n, std::vector<int>(n + 1, 0));
        for (int i = 0; i < n; ++i) {
            m[i][(i + n - 1) % n] += 1;
            m[i][(i + 1) % n] += 1;
            m[i][n] = ((target - GlyphValue(ring[i])) % 3 + 3) % 3;
        }
        std::vector<int> pivotCol;
        int row = 0;
        for (int col = 0; col < n && row < n; ++col) {
            int p = row;
            while (p < n && m[p][col] % 3 == 0)
                ++p;
            if (p == n) continue;
            std::swap(m[p], m[row]);
            const int inv = m[row][col] % 3 == 1 ? 1 : 2; // 2 * 2 = 4 = 1 (mod 3)
            for (auto& v : m[row])
                v = v * inv % 3;
            for (int r = 0; r < n; ++r) {
                if (r == row || m[r][col] == 0) continue;
                const int f = m[r][col];
                for (int c = 0; c <= n; ++c)
                    m[r][c] = ((m[r][c] - f * m[row][c]) % 3 + 3) % 3;
            }
            pivotCol.push_back(col);
            ++row;
        }
        bool consistent = true;
        for (int r = row; r < n; ++r)
            if (m[r][n] != 0) consistent = false;
        if (!consistent) continue;
        std::vector<int> x(n, 0); // free cells untouched
        for (int r = 0; r < row; ++r)
            x[pivotCol[r]] = m[r][n];
        int touches = 0;
        for (int v : x)
            touches += v;
        if (touches > 0 && touches < bestTouches) {
            bestTouches = touches;
            best = x;
        }
    }
    return best;
}

// The solving touches in order, one entry per touch.
inline std::vector<int> SolvingTouches(const std::u16string& ring)
{
    std::vector<int> touches;
    const std::vector<int> counts = SolveRing(ring);
    for (int cell = 0; cell < static_cast<int>(counts.size()); ++cell)
        for (int k = 0; k < counts[cell]; ++k)
            touches.push_back(cell);
    return touches;
}

inline std::string ReadDeviceFile(const std::u16string& devicePath)
{
    std::string contents;
    ReadHostFile(ResolveDevicePath(devicePath), contents);
    return contents;
}

inline bool WriteDeviceFile(const std::u16string& devicePath, const std::string& contents)
{
    return WriteHostFileAtomically(ResolveDevicePath(devicePath), contents, false);
}

} // namespace ringtest
