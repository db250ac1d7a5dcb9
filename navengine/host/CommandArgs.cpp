/*
 * Cuts console text into words or comma pieces and reads numbers and positions from them. The
 * parsers take a word whole or return nothing, which lets callers tell bad input from a real 0.
 * Positions are typed and shown in WGS 84 but held in the Tokyo datum, so ParseWgsPoint converts
 * on the way in and WgsText on the way out.
 */
#include "CommandArgs.h"

#include "Geodesy.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace navhost {

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        // Trailing blanks leave end equal to i, so they add no empty word.
        if (end > i) words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

std::vector<std::string> SplitCommas(std::string_view text)
{
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr stops at the end. Empty pieces are
        // kept: "a,,b" gives three and "a," gives two.
        pieces.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return pieces;
}

std::string_view RestAfterWord(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const std::size_t blank = text.find_first_of(" \t", begin);
    if (blank == std::string_view::npos) return {};
    text.remove_prefix(blank);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    // The prefixes are already removed, so the last position plus one is the length: "go  a b "
    // gives "a b".
    return text.substr(0, text.find_last_not_of(" \t") + 1);
}

std::optional<double> ParseNumber(const std::string& word)
{
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [p, ec] = std::from_chars(word.data(), end, value);
    // "12km" stops before the end, and "inf" parses but is not finite; both are refused.
    if (ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(const std::string& word)
{
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [p, ec] = std::from_chars(word.data(), end, value);
    // "3.5" stops at the point, and a number too large for int sets ec.
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
}

std::optional<TokyoPoint> ParseWgsPoint(const std::string& lat, const std::string& lon)
{
    const std::optional<double> la = ParseNumber(lat), lo = ParseNumber(lon);
    // The limits are inclusive: 90 and 180 pass.
    if (!la || !lo || std::fabs(*la) > 90 || std::fabs(*lo) > 180) return std::nullopt;
    TokyoPoint p {};
    ConvertWgsToTokyo(*la, *lo, 0, &p.lat, &p.lon, nullptr);
    return p;
}

std::string WgsText(double tokyoLat, double tokyoLon)
{
    double lat = 0, lon = 0;
    ConvertTokyoToWgs(tokyoLat, tokyoLon, 0, &lat, &lon, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", lat, lon);
    return text;
}

} // namespace navhost
