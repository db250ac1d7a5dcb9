// Splits a line at its tabs, keeping empty fields (an empty last field included).
#pragma once

#include <string>
#include <vector>

namespace geodex::test {

inline std::vector<std::string> TabFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

} // namespace geodex::test
