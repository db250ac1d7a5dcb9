// Embossers (types 51-56): commands ESC ESC x [y [z]], braille text lines, and for types
// 51 and 56 tactile graphics sent as 4-byte dot addresses.
#pragma once

#include "BrailleFamily.h"
#include "DotBuffer.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pgmtlink {

class EmbosserLink : public BrailleFamily {
public:
    explicit EmbosserLink(int type);

    // Opens the port with flow control off and an empty 32 x 22 graphic.
    void Open(int port, int baud) override;
    void Close() override;

    // Types 51, 52 and 56 first send the page command "F" with page / 3 in two digits;
    // then "N", the text upper-cased and the line end (cr, lf as 1 or 0). The text bytes
    // written, or -1 when the port is not open.
    int Print(const char* text, int cr, int lf, int page) override;
    // Types 51 and 56 (others -1): adds the points of EDEL text; with printNow = 1 prints
    // the graphic and answers 1, else the number of points read.
    int SetFromEdel(const char* edel, int printNow) override;
    // Types 51 and 56: sends and empties the graphic; 1.
    int PrintGraphic() override;
    // Types 51 and 56: empties the graphic and sets its size in cells and lines; 1.
    int ClearGraphic(int width, int height) override;

    const DotBuffer& Dots() const { return m_dots; }

private:
    bool HasGraphics() const { return m_type == 51 || m_type == 56; }
    // Adds a command to the work buffer.
    void AddCommand(std::initializer_list<std::uint8_t> bytes);
    void AddBytes(std::initializer_list<std::uint8_t> bytes);
    // Sends the work buffer: the bytes written, -1 when not open.
    int Flush();
    void AddDotSize(int size);

    int m_type;
    int m_dotSize = 0; // last announced to the embosser
    std::uint8_t m_escChar = 0x1B;
    std::vector<std::uint8_t> m_work; // commands are gathered here, at most kWorkBytes at a time
    DotBuffer m_dots;
};

} // namespace pgmtlink
