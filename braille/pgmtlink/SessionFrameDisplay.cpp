/*
 * Drives displays that expect an open frame before lines and a close frame at the end. Open sends
 * the open frame and, for type 7, asks for the cell count that Print later needs to size its
 * frame. m_frameState records a close frame with -1, which changes what the next Print sends. A
 * close key seen by FeedKey sends the close frame too.
 */
#include "DisplayFamilies.h"

#include "CellTables.h"
#include "ComPort.h"

#include "winuser.h"

namespace pgmtlink {

namespace {

constexpr std::uint8_t kSessionMark = 0x11;
const Frame kOpenFrame = { 0xFF, 0xFF, 0x20, 0x00, 0x02, 0x00, 0x01, 0x00 };
const Frame kCloseFrame = { 0xFF, 0xFF, 0x28, 0x00, 0x00, 0x00 };
const Frame kLengthQuery = { 0xFF, 0xFF, 0x11, 0x00, 0x00, 0x00 };
// The length query: attempts, looks for an answer per attempt, and the pause after each
// look that found none. The display answers a byte above this with its cell count.
constexpr int kQueryAttempts = 5;
constexpr int kQueryChecks = 5;
constexpr DWORD kQueryPauseMs = 1000;
constexpr int kMostNonCellAnswer = 8;
SessionKeyReport g_sessionKeys; // one for every display of the family

int FixedCells(int type)
{
    // Type 7 starts with 0 cells until Open has asked the display.
    return type == 8 ? 16 : type == 9 ? 24 : 0;
}

} // namespace

SessionFrameDisplay::SessionFrameDisplay(int type)
    : DisplayLink(type, FixedCells(type))
{
}

void SessionFrameDisplay::Open(int port, int baud)
{
    LinkOpen(m_link, port, baud);
    SendOpenFrame();
    m_frameState = 1;
    if (m_type == 7) m_cells = QueryLength();
}

void SessionFrameDisplay::Close()
{
    // The close frame needs the port, so it goes out before the link is closed.
    SendCloseFrame();
    LinkClose(m_link);
}

int SessionFrameDisplay::SendOpenFrame()
{
    return SendFrames({ &kOpenFrame });
}

void SessionFrameDisplay::SendCloseFrame()
{
    SendFrames({ &kCloseFrame });
    m_frameState = -1;
}

int SessionFrameDisplay::QueryLength()
{
    int answer = -1;
    // With no usable answer this blocks for 5 x 5 pauses of one second, 25 seconds in all.
    for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
        SendFrames({ &kLengthQuery });
        for (int check = 0; check < kQueryChecks; ++check) {
            if (LinkHasInput(m_link) == 1) {
                answer = ComReadByte(m_link.port);
                // An answer of 8 or less is kept but does not end the search; a later byte
                // replaces it, and the last one is returned if no length comes.
                if (answer > kMostNonCellAnswer) return answer;
            }
            Sleep(kQueryPauseMs);
        }
    }
    return answer;
}

int SessionFrameDisplay::Print(const char* text, int p1, int p2, int)
{
    if (!m_link.isOpen) return -1;
    int written = 0;
    // The first line after a close frame goes out without an open frame and moves the state to 0;
    // the line after that sends the open frame again.
    if (m_frameState == -1)
        m_frameState = 0;
    else
        written = SendOpenFrame();
    const int count = FrameCells();
    Frame frame = { 0xFF, 0xFF, 0x31, 0x00, static_cast<std::uint8_t>(count), 0x00 };
    std::vector<std::uint8_t> cells
        = LineCells(text, count, BrailleAsciiToDotsHigh, kSessionMark, MarkedCells::Of(p1, p2));
    frame.insert(frame.end(), cells.begin(), cells.end());
    int sent = SendFrames({ &frame });
    // The result counts the open frame's bytes along with those of the line.
    return sent < 0 ? -1 : written + sent;
}

int SessionFrameDisplay::Length()
{
    if (m_type == 7) m_cells = QueryLength();
    return m_cells;
}

int SessionFrameDisplay::FeedKey(std::uint8_t byte)
{
    int key = g_sessionKeys.Feed(byte, m_switches);
    if (key == SessionKeyReport::kCloseKey) SendCloseFrame();
    return key;
}

} // namespace pgmtlink
