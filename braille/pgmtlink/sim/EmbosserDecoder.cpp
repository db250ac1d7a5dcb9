/*
 * Decodes the embosser's byte stream, cut into pieces of any size, into finished lines and
 * graphics for the done callback. Feed appends to m_pending and calls Step until it answers 0,
 * which means that a unit is incomplete and waits for more bytes. Step sends ESC to Command, other
 * bytes inside a graphic to GraphicUnit, and the rest to TextByte. Page, dot size, open line and
 * graphic mode carry over between calls.
 */
#include "EmbosserDecoder.h"

namespace pgmtlink {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

bool InRange(char c, int low)
{
    // char may be signed, so without the cast bytes from 0x80 up would compare as negative.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= low && byte < low + 0x20;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void EmbosserDecoder::Feed(std::string_view bytes, const std::function<void(const EmbossedOutput&)>& done)
{
    m_pending.append(bytes);
    std::size_t at = 0;
    while (at < m_pending.size()) {
        std::size_t used = Step(std::string_view(m_pending).substr(at), done);
        if (used == 0) break;
        at += used;
    }
    m_pending.erase(0, at);
}

std::size_t EmbosserDecoder::Step(std::string_view p, const std::function<void(const EmbossedOutput&)>& done)
{
    if (p[0] == kEsc || m_inGraphic) m_afterCr = false;
    // Tested before the graphic mode, so size commands work between dots. Address bytes start at
    // 0x20 and cannot be taken for an ESC.
    if (p[0] == kEsc) return Command(p);
    if (m_inGraphic) return GraphicUnit(p, done);
    TextByte(p[0], done);
    return 1;
}

std::size_t EmbosserDecoder::Command(std::string_view p)
{
    if (p.size() < 3) return 0;
    if (p[1] != kEsc) return 1; // a lone ESC
    switch (p[2]) {
    case 'F':
        if (p.size() < 5) return 0;
        // Without two digits the page stays as it was, but the five bytes are still used up.
        if (IsDigit(p[3]) && IsDigit(p[4])) m_page = (p[3] - '0') * 10 + (p[4] - '0');
        return 5;
    case 'D':
        if (p.size() < 4) return 0;
        if (p[3] >= '0' && p[3] <= '2') m_dotSize = p[3] - '0';
        return 4;
    case 'G':
        m_inGraphic = true;
        m_dots.clear();
        m_dotSize = 0;
        return 3;
    default: // "N" starts a line; others say nothing here
        return 3;
    }
}

std::size_t EmbosserDecoder::GraphicUnit(
    std::string_view p, const std::function<void(const EmbossedOutput&)>& done)
{
    if (p[0] == kCr) {
        m_inGraphic = false;
        EmbossedOutput out;
        out.graphic = true;
        out.dots = std::move(m_dots);
        m_dots.clear();
        done(out);
        return 1;
    }
    // The separator and its four address bytes are skipped as one unit, so the closing (0, 0) adds
    // no dot.
    if (p[0] == kGs) return p.size() < 5 ? 0 : 5; // back to the origin
    if (p.size() < 4) return 0;
    // Skips a single byte, so that decoding can fall back into step at the next valid address.
    if (!InRange(p[0], 0x20) || !InRange(p[1], 0x60) || !InRange(p[2], 0x20) || !InRange(p[3], 0x40))
        return 1;
    // 0x23 0x64 gives x = 3 x 32 + 4 = 100.
    const int x = ((p[0] - 0x20) << 5) | (p[1] - 0x60);
    const int y = ((p[2] - 0x20) << 5) | (p[3] - 0x40);
    m_dots.push_back({ x, y, m_dotSize });
    return 4;
}

void EmbosserDecoder::TextByte(char byte, const std::function<void(const EmbossedOutput&)>& done)
{
    // CR LF ends one line, not two, even when the pair is split between Feed calls; an LF without
    // a CR before it ends a line itself.
    const bool lfAfterCr = byte == kLf && m_afterCr;
    m_afterCr = byte == kCr;
    if (lfAfterCr) return;
    if (byte != kCr && byte != kLf) {
        m_line += byte;
        return;
    }
    EmbossedOutput out;
    out.text = std::move(m_line);
    out.page = m_page;
    m_line.clear();
    done(out);
}

} // namespace pgmtlink
