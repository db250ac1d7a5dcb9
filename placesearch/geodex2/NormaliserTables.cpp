/*
 * Turns tab-separated CP932 lines into word lists and into the lookups the normaliser searches.
 * The bytes are split into lines grouped by key, the items of the character tables are cut into
 * single characters, and the lookups are then derived from the finished lists. The shared instance
 * is built on first use and is constant afterwards.
 */
#include "NormaliserTables.h"

#include "Sjis.h"

#include <algorithm>
#include <map>

namespace geodex {

// The arrays are defined elsewhere; extern is needed because a const at namespace scope otherwise
// has internal linkage.
extern const unsigned char kNormaliserTablesCp932[];
extern const std::size_t kNormaliserTablesCp932Size;

namespace {

// Keeps empty parts, and empty text gives one empty part, so the result always has a first
// element. The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::vector<std::string> Characters(std::string_view text)
{
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        chars.emplace_back(text.substr(i, CharLength(text, i)));
    return chars;
}

std::uint16_t CodeOf(std::string_view c)
{
    return c.size() == 2
        ? static_cast<std::uint16_t>(static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]))
        : 0;
}

// key -> items of every line with that key, in line order.
std::map<std::string, std::vector<std::string>, std::less<>> ReadLines(std::string_view cp932)
{
    std::map<std::string, std::vector<std::string>, std::less<>> lines;
    // Splitting on single bytes cannot cut a character, because the second byte of a CP932
    // character is 0x40 or higher, above tab, newline and '#'.
    for (std::string_view line : Split(cp932, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        auto fields = Split(line, '\t');
        auto& items = lines[std::string(fields[0])];
        items.insert(items.end(), fields.begin() + 1, fields.end());
    }
    return lines;
}

std::vector<std::string> CharactersOf(const std::vector<std::string>& items)
{
    std::vector<std::string> chars;
    for (const auto& item : items) {
        auto more = Characters(item);
        chars.insert(chars.end(), more.begin(), more.end());
    }
    return chars;
}

void BuildLookups(NormaliserTables& t)
{
    // Runs backwards so that the first entry is written last and wins: for a character at 2 and 9,
    // entry 9 is stored and then overwritten by entry 2. Entries without a partner in the other
    // list are skipped.
    for (std::size_t i = t.table1From.size(); i-- > 0;)
        if (i < t.table1To.size() && t.table1From[i].size() == 1)
            t.oneByte[static_cast<unsigned char>(t.table1From[i][0])] = t.table1To[i];
    std::map<std::uint16_t, std::uint16_t> two;
    // emplace leaves an existing key alone, so here the first entry wins in forward order. The map
    // also delivers the pairs sorted by code, as the normaliser's lower_bound requires.
    for (std::size_t i = 0; i < t.table2From.size() && i < t.table2To.size(); ++i)
        two.emplace(CodeOf(t.table2From[i]), CodeOf(t.table2To[i]));
    t.twoByte.assign(two.begin(), two.end());
    for (const auto& c : t.keFollowers)
        t.keFollowerCodes.push_back(CodeOf(c));
    // The follower test is a binary search and would miss codes in an unsorted list.
    std::sort(t.keFollowerCodes.begin(), t.keFollowerCodes.end());
}

} // namespace

std::string_view NormaliserTableBytes()
{
    return { reinterpret_cast<const char*>(kNormaliserTablesCp932), kNormaliserTablesCp932Size };
}

NormaliserTables ParseNormaliserTables(std::string_view cp932)
{
    auto lines = ReadLines(cp932);
    auto list = [&](std::string_view key) {
        auto it = lines.find(key);
        return it == lines.end() ? std::vector<std::string> {} : it->second;
    };
    NormaliserTables t;
    t.table1From = CharactersOf(list("table1_from"));
    t.table1To = CharactersOf(list("table1_to"));
    t.table2From = CharactersOf(list("table2_from"));
    t.table2To = CharactersOf(list("table2_to"));
    t.keFollowers = CharactersOf(list("ke_followers"));
    t.separators = list("separators");
    t.noFollowers = list("no_followers");
    // Both lists must be filled before this line; the word lists own their strings, so nothing
    // refers to lines after the return.
    t.noFollowers.insert(t.noFollowers.end(), t.separators.begin(), t.separators.end());
    t.numberSeparators = list("number_separators");
    t.prefectures = list("prefectures");
    // Comes last because it reads the character lists set above.
    BuildLookups(t);
    return t;
}

const NormaliserTables& Tables()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const NormaliserTables tables = ParseNormaliserTables(NormaliserTableBytes());
    return tables;
}

} // namespace geodex
