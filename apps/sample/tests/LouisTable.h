// liblouis's North American braille ASCII display table, read for comparison.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tivkeycodes.h"

namespace louis {

using namespace tiv::brlkey;

// The key code of a dot list such as "1245" (0 for the blank).
inline UINT KeyOfDots(const std::string& dots)
{
    static const UINT bits[] = { 0, Dot1, Dot2, Dot3, Dot4, Dot5, Dot6 };
    UINT key = 0;
    for (char d : dots)
        if (d >= '1' && d <= '6') key |= bits[d - '0'];
    return key;
}

// liblouis's North American braille ASCII display table: character by key code.
inline std::map<UINT, char> LouisTable()
{
    std::map<UINT, char> table;
    std::ifstream in(BRF_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string opcode, character, dots;
        if (!(words >> opcode >> character >> dots) || opcode != "display") continue;
        char c = character == "\\s" ? ' ' : character == "\\\\" ? '\\' : character[0];
        table.emplace(KeyOfDots(dots), c);
    }
    return table;
}

} // namespace louis
