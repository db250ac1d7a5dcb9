// What a simulated embosser makes of the bytes it receives: braille text lines (each
// after an optional ESC ESC "F" page command and ESC ESC "N", or plain text lines),
// ended by CR, LF or CR LF; and tactile graphics (ESC ESC "G", ESC ESC "D" dot sizes,
// 4-byte dot addresses, GS with the address 0, 0 and CR). Other commands are skipped,
// and so are address bytes out of their ranges.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pgmtlink {

struct EmbossedDot {
    int x;
    int y;
    int size; // 0 small, 1 medium, 2 large
    bool operator==(const EmbossedDot&) const = default;
};

// One embossed line or graphic.
struct EmbossedOutput {
    bool graphic = false;
    std::string text; // a line: its bytes without the line end
    int page = -1; // a line: the value of the last page command, -1 before any
    std::vector<EmbossedDot> dots; // a graphic: in the order received
};

class EmbosserDecoder {
public:
    // Takes received bytes; calls done for every line or graphic they complete.
    void Feed(std::string_view bytes, const std::function<void(const EmbossedOutput&)>& done);

private:
    // Bytes of the head of pending taken as one unit, or 0 when it needs more.
    std::size_t Step(std::string_view pending, const std::function<void(const EmbossedOutput&)>& done);
    std::size_t Command(std::string_view pending);
    std::size_t GraphicUnit(std::string_view pending, const std::function<void(const EmbossedOutput&)>& done);
    void TextByte(char byte, const std::function<void(const EmbossedOutput&)>& done);

    std::string m_pending;
    bool m_inGraphic = false;
    bool m_afterCr = false;
    int m_page = -1;
    int m_dotSize = 0;
    std::string m_line;
    std::vector<EmbossedDot> m_dots;
};

} // namespace pgmtlink
