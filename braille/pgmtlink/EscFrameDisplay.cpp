/*
 * Turns a line of text into one or two frames of ESC B, offset, count, cells and CR. With p3 = 1
 * the head of the line goes into a status frame and the remainder into the main frame; otherwise
 * the whole line goes into the main frame. Key bytes go to one reassembler that all displays of
 * the family share.
 */
#include "DisplayFamilies.h"

#include "CellTables.h"

namespace pgmtlink {

namespace {

constexpr std::uint8_t kEscMark = 0xC0;
EscKeyReport g_escKeys; // one for every display of the family

struct EscType {
    int type;
    int cells;
    int statusCells;
    std::uint8_t offset; // the first byte after ESC B of the main line
};
// In each row the offset equals the number of status cells; the status frame itself uses offset 0.
constexpr EscType kEscTypes[]
    = { { 3, 20, 3, 0x03 }, { 4, 40, 3, 0x03 }, { 5, 80, 5, 0x05 }, { 10, 66, 3, 0x03 } };

const EscType& EscTypeOf(int type)
{
    for (const EscType& t : kEscTypes)
        if (t.type == type) return t;
    // An unknown type falls back to the first row, type 3 with 20 cells.
    return kEscTypes[0];
}

Frame EscFrame(std::uint8_t offset, std::uint8_t count, const std::vector<std::uint8_t>& cells)
{
    Frame frame;
    // Five bytes go around the cells: four in front and the closing CR.
    frame.reserve(cells.size() + 5);
    frame.assign({ 0x1B, 0x42, offset, count });
    frame.insert(frame.end(), cells.begin(), cells.end());
    frame.push_back(0x0D);
    return frame;
}

} // namespace

EscFrameDisplay::EscFrameDisplay(int type)
    : DisplayLink(type, EscTypeOf(type).cells)
    , m_statusCells(EscTypeOf(type).statusCells)
    , m_offset(EscTypeOf(type).offset)
{
}

int EscFrameDisplay::Print(const char* text, int p1, int p2, int p3)
{
    std::string_view line(text);
    const MarkedCells marked = MarkedCells::Of(p1, p2);
    const auto count = static_cast<std::uint8_t>(FrameCells());
    if (p3 != 1) {
        Frame main = EscFrame(m_offset, count, LineCells(line, count, AsciiToCell, kEscMark, marked));
        return SendFrames({ &main });
    }
    const auto statusCount = static_cast<std::size_t>(m_statusCells);
    Frame status = EscFrame(0x00, static_cast<std::uint8_t>(statusCount),
        LineCells(line.substr(0, statusCount), m_statusCells, AsciiToCell, 0, {}));
    // substr throws when its start lies past the end, so a line shorter than the status cells
    // takes the empty view. The main frame is still sent.
    std::string_view rest = line.size() > statusCount ? line.substr(statusCount) : std::string_view();
    Frame main = EscFrame(m_offset, count, LineCells(rest, count, AsciiToCell, kEscMark, marked));
    return SendFrames({ &status, &main });
}

int EscFrameDisplay::FeedKey(std::uint8_t byte)
{
    return g_escKeys.Feed(byte);
}

} // namespace pgmtlink
