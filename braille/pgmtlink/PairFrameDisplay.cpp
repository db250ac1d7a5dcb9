/*
 * Sends a line as a six-byte header and two bytes per cell, and feeds key bytes, with the display
 * type, to the family's shared reassembler.
 */
#include "DisplayFamilies.h"

#include "CellTables.h"

namespace pgmtlink {

namespace {

constexpr std::uint8_t kPairMark = 0xC0;
PairKeyReport g_pairKeys; // one for every display of the family

} // namespace

PairFrameDisplay::PairFrameDisplay(int type)
    : DisplayLink(type, type == 1 ? 40 : 32)
{
}

int PairFrameDisplay::Print(const char* text, int p1, int p2, int)
{
    Frame frame = { 0xFF, 0xFF, 0x02, 0x1E, 0x00, 0x03 };
    // Each cell follows a zero byte, so 40 cells make a frame of 6 + 80 = 86 bytes.
    for (std::uint8_t cell : LineCells(text, FrameCells(), AsciiToCell, kPairMark, MarkedCells::Of(p1, p2))) {
        frame.push_back(0x00);
        frame.push_back(cell);
    }
    return SendFrames({ &frame });
}

int PairFrameDisplay::FeedKey(std::uint8_t byte)
{
    return g_pairKeys.Feed(byte, m_type);
}

} // namespace pgmtlink
