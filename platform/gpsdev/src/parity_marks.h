// Input read with termios' PARMRK: "\377\377" stands for a 0xFF byte and "\377\0" with
// one more byte for a byte received in error (parity, framing or a break).
#pragma once

#include <string>
#include <string_view>

namespace tiv::gpsdev {

class ParityMarkDecoder {
public:
    // Appends the bytes of in to out, each byte received in error as errorChar. A mark
    // cut at the end of in is completed by the next call.
    void Decode(std::string_view in, char errorChar, std::string& out);
    void Reset() { m_state = State::Plain; }

private:
    enum class State { Plain, AfterFF, AfterMark };
    State m_state = State::Plain;
};

} // namespace tiv::gpsdev
