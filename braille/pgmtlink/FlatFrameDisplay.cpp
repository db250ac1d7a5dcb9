/*
 * Sends a line as a fixed five-byte header followed by one byte per cell, and passes key bytes to
 * the family's shared reassembler.
 */
#include "DisplayFamilies.h"

#include "CellTables.h"

namespace pgmtlink {

namespace {

constexpr int kCells = 46;
constexpr std::uint8_t kFlatMark = 0x11;
FlatKeyReport g_flatKeys; // one for every display of the family

} // namespace

FlatFrameDisplay::FlatFrameDisplay()
    : DisplayLink(6, kCells)
{
}

int FlatFrameDisplay::Print(const char* text, int p1, int p2, int)
{
    Frame frame = { 0xFF, 0xFF, 0x02, 0x00, 0x01 };
    // This family takes its cells from BrailleAsciiToDotsHigh, not from the AsciiToCell table of
    // the ESC B frames.
    std::vector<std::uint8_t> cells
        = LineCells(text, FrameCells(), BrailleAsciiToDotsHigh, kFlatMark, MarkedCells::Of(p1, p2));
    frame.insert(frame.end(), cells.begin(), cells.end());
    return SendFrames({ &frame });
}

int FlatFrameDisplay::FeedKey(std::uint8_t byte)
{
    return g_flatKeys.Feed(byte);
}

} // namespace pgmtlink
