/*
 * Turns the settings text into a record and back. Parsing starts from the defaults and goes line
 * by line, so a missing key keeps its default and a later line overrides an earlier one with the
 * same key. Formatting writes the three keys in the form that parsing looks for.
 */
#include "DicSettings.h"

#include <algorithm>
#include <climits>

#include "codepage.h"

namespace sample {

namespace {

constexpr std::string_view kComment = "// taclex ver1.0 velmora-guild";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of "d=": the digits at its start, clamped so that a long run cannot overflow.
int LeadingNumber(std::string_view text)
{
    long long value = 0;
    // Clamping at each digit keeps the value at INT_MAX or below, so the next value * 10 + 9 still
    // fits a long long.
    for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return static_cast<int>(value);
}

void ParseLine(std::string_view line, DicSettings& settings)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::string_view rest = line.substr(i);
        if (rest.starts_with("u=")) {
            settings.ueb = rest.size() > 2 && rest[2] == 't';
            return;
        }
        // The comment line from FormatDicSettings starts with a slash and so ends at i = 0. A key
        // ends its line too: in "d=3 u=t" the "u=" is not reached.
        if (rest.front() == '/') return;
        if (rest.starts_with("p=")) {
            settings.folder = CString(MbToWide(rest.substr(2), CP_ACP));
            return;
        }
        if (rest.starts_with("d=")) {
            int value = LeadingNumber(rest.substr(2));
            if (value > 0) settings.dictionaryNumber = value;
            return;
        }
    }
}

} // namespace

DicSettings ParseDicSettings(std::string_view text)
{
    DicSettings settings;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        ParseLine(text.substr(0, end), settings);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return settings;
}

std::string FormatDicSettings(const CString& folder, int dictionaryNumber, bool ueb)
{
    std::string text(kComment);
    text += "\np=" + WideToMb(folder.str(), CP_ACP);
    text += "\nd=" + std::to_string(dictionaryNumber);
    text += ueb ? "\nu=t\n" : "\nu=f\n";
    return text;
}

} // namespace sample
