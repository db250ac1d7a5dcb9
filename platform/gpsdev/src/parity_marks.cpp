#include "parity_marks.h"

namespace tiv::gpsdev {

void ParityMarkDecoder::Decode(std::string_view in, char errorChar, std::string& out)
{
    for (char c : in) {
        switch (m_state) {
        case State::Plain:
            if (c == '\377')
                m_state = State::AfterFF;
            else
                out += c;
            break;
        case State::AfterFF:
            if (c == '\0') {
                m_state = State::AfterMark;
            } else {
                // "\377\377" is the byte itself; anything else after 0xFF cannot come
                // from the line discipline and is kept as it stands.
                if (c != '\377') out += '\377';
                out += c;
                m_state = State::Plain;
            }
            break;
        case State::AfterMark:
            out += errorChar;
            m_state = State::Plain;
            break;
        }
    }
}

} // namespace tiv::gpsdev
