// Small text helpers of the GPS devices' settings lines.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tiv::gpsdev {

// Normalises settings text: one helper returns an upper-case copy, the other narrows a view
// without copying.
inline std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The result points into the caller's characters, so it must not outlive them; all-blank text
// gives an empty view.
inline std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace tiv::gpsdev
