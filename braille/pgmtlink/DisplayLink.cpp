/*
 * Supplies the steps that the display families build on: turning text into a bounded line of
 * cells, sending finished frames in order, and feeding received bytes to the family's FeedKey
 * until it yields a key. Printing and key reading share the link but no other state here.
 */
#include "DisplayLink.h"

#include "CellTables.h"
#include "ComPort.h"

#include <algorithm>

namespace pgmtlink {

namespace {

// Bytes one key poll takes at most, so that a device that never stops sending cannot
// hold the caller.
constexpr int kMostKeyBytesPerPoll = 4096;

} // namespace

MarkedCells MarkedCells::Of(int p1, int p2)
{
    if (p1 == 0) return {};
    if (p2 <= 0) return { p1, p1 };
    // The order of the two does not matter: 5 and 2 mark cells 2 to 5.
    return { std::min(p1, p2), std::max(p1, p2) };
}

std::vector<std::uint8_t> LineCells(std::string_view text, int count,
    const std::array<std::uint8_t, 64>& table, std::uint8_t mark, MarkedCells marked)
{
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(std::clamp(count, 0, kMostFrameCells)), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i < text.size()) cells[i] = TextCell(static_cast<std::uint8_t>(text[i]), table);
        // The mark is added after the character, which would overwrite it, and also lands on blank
        // cells past the text. Marks count from 1, hence i + 1.
        if (marked.Has(static_cast<int>(i) + 1)) cells[i] |= mark;
    }
    return cells;
}

int DisplayLink::FrameCells() const
{
    return std::clamp(m_cells, 0, kMostFrameCells);
}

int DisplayLink::SendFrames(std::initializer_list<const Frame*> frames)
{
    if (!m_link.isOpen) return -1;
    int written = 0;
    for (const Frame* frame : frames) {
        int n = LinkSend(m_link, frame->data(), static_cast<int>(frame->size()));
        if (n < 0) return -1;
        written += n;
    }
    return written;
}

int DisplayLink::Key()
{
    // Asking for waiting input first keeps the read from sitting out its time-out. Bytes behind a
    // completed key stay queued for the next call.
    for (int taken = 0; taken < kMostKeyBytesPerPoll && LinkHasInput(m_link) == 1; ++taken) {
        int byte = ComReadByte(m_link.port);
        if (byte < 0) break;
        int key = FeedKey(static_cast<std::uint8_t>(byte));
        if (key != -1) return key;
    }
    return -1;
}

} // namespace pgmtlink
