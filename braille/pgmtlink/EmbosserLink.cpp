/*
 * Turns print calls into embosser byte sequences, gathered in m_work and sent by Flush. Print
 * flushes its commands before it sends the text, which goes straight over the link, so the
 * commands arrive first. Graphic points build up in m_dots over SetFromEdel calls until
 * PrintGraphic sends them as addresses and empties the buffer.
 */
#include "EmbosserLink.h"

#include "EdelText.h"

#include <string>

namespace pgmtlink {

namespace {

// What the work buffer gathers before it goes out.
constexpr std::size_t kWorkBytes = 800;
constexpr std::uint8_t kGroupSeparator = 0x1D;

} // namespace

EmbosserLink::EmbosserLink(int type)
    : m_type(type)
{
}

void EmbosserLink::Open(int port, int baud)
{
    LinkOpen(m_link, port, baud);
    m_link.flowState = -1;
    m_work.reserve(kWorkBytes);
    m_dots.Clear(32, 22);
}

void EmbosserLink::Close()
{
    std::vector<std::uint8_t>().swap(m_work);
    m_dots.Clear(m_dots.Width(), m_dots.Height());
    LinkClose(m_link);
}

void EmbosserLink::AddBytes(std::initializer_list<std::uint8_t> bytes)
{
    // Sends what is gathered before it would pass 800 bytes. The bytes of one call stay together,
    // so a dot address is not split between two batches.
    if (m_work.size() + bytes.size() > kWorkBytes) Flush();
    m_work.insert(m_work.end(), bytes);
}

void EmbosserLink::AddCommand(std::initializer_list<std::uint8_t> bytes)
{
    AddBytes({ m_escChar, m_escChar });
    AddBytes(bytes);
}

int EmbosserLink::Flush()
{
    int written = LinkSend(m_link, m_work.data(), static_cast<int>(m_work.size()));
    m_work.clear();
    return written;
}

int EmbosserLink::Print(const char* text, int cr, int lf, int page)
{
    if (!m_link.isOpen) return -1;
    m_work.clear();
    if (m_type == 51 || m_type == 52 || m_type == 56) {
        // Page 75 gives q = 25, sent as the digits '2' and '5'.
        const int q = page / 3;
        AddCommand(
            { 'F', static_cast<std::uint8_t>(0x30 + q / 10), static_cast<std::uint8_t>(0x30 + q % 10) });
    }
    AddCommand({ 'N' });
    if (Flush() < 0) return -1;
    std::string line(text);
    // Folds 0x60-0x7F onto 0x40-0x5F: 'a' (0x61) goes out as 'A' (0x41).
    for (char& c : line)
        if (static_cast<unsigned char>(c) >= 0x60 && static_cast<unsigned char>(c) <= 0x7F) c -= 0x20;
    int written = LinkSend(m_link, line);
    LinkLineEnd(m_link, cr, lf);
    return written;
}

int EmbosserLink::SetFromEdel(const char* edel, int printNow)
{
    if (!HasGraphics() || !edel) return -1;
    int points = EdelParse(m_dots, std::string_view(edel));
    return printNow == 1 ? PrintGraphic() : points;
}

void EmbosserLink::AddDotSize(int size)
{
    AddCommand({ 'D', static_cast<std::uint8_t>(0x30 + size) });
    m_dotSize = size;
}

int EmbosserLink::PrintGraphic()
{
    if (!HasGraphics()) return -1;
    m_work.clear();
    AddCommand({ 'G' });
    AddDotSize(0);
    m_dots.ForEachDot([this](int x, int y, int code) {
        // Codes are one above sizes, so code 3 needs size 2. The size command goes out only when
        // it differs from the last one announced.
        if (code - 1 != m_dotSize) AddDotSize(code - 1);
        // Each coordinate is split into its high part and its low five bits: x = 100 gives 0x23
        // 0x64, y = 50 gives 0x21 0x52.
        AddBytes({ static_cast<std::uint8_t>(0x20 + (x >> 5)), static_cast<std::uint8_t>(0x60 + (x & 0x1F)),
            static_cast<std::uint8_t>(0x20 + (y >> 5)), static_cast<std::uint8_t>(0x40 + (y & 0x1F)) });
    });
    if (m_dotSize != 0) AddDotSize(0);
    // The group separator is followed by the address of (0, 0), and the CR ends the graphic.
    AddBytes({ kGroupSeparator, 0x20, 0x60, 0x20, 0x40, 0x0D });
    Flush();
    m_dots.Clear(m_dots.Width(), m_dots.Height());
    return 1;
}

int EmbosserLink::ClearGraphic(int width, int height)
{
    if (!HasGraphics()) return -1;
    m_dots.Clear(width, height);
    return 1;
}

} // namespace pgmtlink
