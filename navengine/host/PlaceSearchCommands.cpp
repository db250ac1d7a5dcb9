/*
 * Answers the addr and spot commands: addresses through the geodex library and places through the
 * PFDLL calls, both on data under the host's maps folder. The first word picks the kind of search
 * and the rest of the line goes to its function. For addr the index folder is set before each
 * lookup. A spot search is built up in the library's own state, so the folder, the clearing of old
 * filters and the new criteria must all come before SpotResults runs it.
 */
#include "PlaceSearchCommands.h"

#include "CommandArgs.h"
#include "PoiFinder.h"
#include "geodex2.h"

#include "codepage.h"

#include <memory>
#include <string>

namespace {

using navhost::ParseInteger;
using navhost::ParseWgsPoint;
using navhost::SplitCommas;
using navhost::SplitWords;
using navhost::WgsText;

// The navigator's searches accept 100 results and ask for one more, to tell when there
// are more than that.
constexpr int kSpotLimit = 100;
// Map units in a degree, one unit being a thousandth of an arc second: 35.5 degrees is 127800000.
// Even 180 degrees, 648000000, fits a 32-bit int.
constexpr double kMapUnits = 3600000.0;

std::string Cp932(std::string_view utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP);
}

// A null text becomes an empty string, so callers can pass on what the library returns without a
// check.
std::string FromCp932(const char* text)
{
    return text ? WideToMb(MbToWide(text, CP_ACP), CP_UTF8) : std::string();
}

void SetIndexFolder(CNavHost& host)
{
    // Set again on each addr command, so a folder changed by the maps command counts from the next
    // lookup.
    geodexSetIndexDir((host.MapsFolder() + u"\\addressdata").GetString());
}

// Not found comes as the bare 1 or with the module and step that found nothing.
bool NotFound(unsigned int code)
{
    // Zero is success and is ruled out before the library is asked for a reason.
    return code != 0 && geodexGetErrorReason(code) == GEODEX_NOT_FOUND;
}

// The answer of a search for one place.
CommandLines Place(unsigned int code, const GeodexResult& r)
{
    // Tested before the general error, because a not-found code is nonzero too.
    if (NotFound(code)) return { "addr: not found" };
    if (code != 0) return { "addr: error " + std::to_string(code) };
    // An id of -1 is reported as a partial match, with the address but no position.
    if (r.id == -1) return { "addr: partly " + FromCp932(r.address) };
    return { "addr: " + FromCp932(r.address) + " at " + WgsText(r.latitude, r.longitude) };
}

CommandLines Here(std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() == 2 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    if (!point) return { "usage: addr here LAT LON" };
    GeodexResult r {};
    // Place takes r by reference and reads it only in its body, after the search has filled it, so
    // the order in which the arguments are evaluated does not matter.
    return Place(geodexAddressSearch(point->lat, point->lon, &r), r);
}

CommandLines Full(std::string_view text)
{
    if (text.empty()) return { "usage: addr full TEXT" };
    GeodexResult r {};
    return Place(geodexGetPosByFullAddr(Cp932(text).c_str(), &r), r);
}

CommandLines Levels(std::string_view text)
{
    std::vector<std::string> levels = SplitCommas(text);
    if (levels.empty() || levels.size() > 6) return { "usage: addr levels A,B,... (one to six levels)" };
    for (std::string& level : levels)
        level = Cp932(level);
    // The call below always reads six levels, so missing ones are passed as empty strings: A,B
    // becomes A, B and four empty texts.
    levels.resize(6);
    GeodexResult r {};
    return Place(geodexGetPosByLevelAddr(levels[0].c_str(), levels[1].c_str(), levels[2].c_str(),
                     levels[3].c_str(), levels[4].c_str(), levels[5].c_str(), &r),
        r);
}

CommandLines Next(std::string_view text)
{
    std::vector<std::string> parents = SplitCommas(text);
    if (parents.size() > 5) return { "usage: addr next [A,B,...] (up to five levels)" };
    for (std::string& parent : parents)
        parent = Cp932(parent);
    // Missing parents stay null here, unlike the empty strings in Levels. The pointers refer into
    // parents, which must not change before the call.
    const char* given[5] = {};
    for (std::size_t i = 0; i < parents.size(); ++i)
        given[i] = parents[i].c_str();
    // The library's own delete function frees the list on every return path; it is not called when
    // creation gave null.
    const std::unique_ptr<GeodexResult2, void (*)(GeodexResult2*)> list(
        GeodexResult2Create(), GeodexResult2Delete);
    if (!list) return { "addr next: out of memory" };
    const unsigned int code
        = geodexGetNextLevelAddr(given[0], given[1], given[2], given[3], given[4], list.get());
    if (NotFound(code)) return { "addr next: not found" };
    if (code != 0) return { "addr next: error " + std::to_string(code) };
    const unsigned int count = GeodexResult2GetTotalNum(list.get());
    CommandLines lines { "addr next: " + std::to_string(count) + " names" };
    for (unsigned int i = 0; i < count; ++i)
        lines.push_back("addr next: " + FromCp932(GeodexResult2GetAddress(list.get(), i)));
    return lines;
}

// Runs the search set up and lists what it found.
CommandLines SpotResults()
{
    // One more than is listed: 101 results mean there are more than 100, and the first 100 are
    // printed.
    PFDLL_SetLimitCount(kSpotLimit + 1);
    const int found = PFDLL_Search();
    if (found < 0) return { "spot: search failed " + std::to_string(found) };
    CommandLines lines { "spot: " + std::to_string(found) + " found"
        + (found > kSpotLimit ? ", more than 100" : "") };
    for (int i = 0; i < found && i < kSpotLimit; ++i) {
        int lat = 0, lon = 0;
        char16_t name[80] = {};
        // Ends the listing at the first result that cannot be read, so fewer lines than the
        // announced number can follow.
        if (!PFDLL_GetResult(i, &lat, &lon, name)) break;
        // Dividing by a double keeps the fraction: 127800000 gives 35.5.
        lines.push_back("spot " + std::to_string(i + 1) + ": " + WideToMb(name, CP_UTF8) + " at "
            + WgsText(lat / kMapUnits, lon / kMapUnits));
    }
    return lines;
}

CommandLines SpotNear(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const auto point = words.size() >= 3 ? ParseWgsPoint(words[0], words[1]) : std::nullopt;
    const std::optional<int> radius = words.size() >= 3 ? ParseInteger(words[2]) : std::nullopt;
    std::vector<int> codes;
    for (std::size_t i = 3; i < words.size(); ++i)
        if (const std::optional<int> code = ParseInteger(words[i])) codes.push_back(*code);
    // A word that is no number adds no code, so the sum falls short: with five words and one bad
    // code it is 1 + 3 against 5, and the usage line follows.
    if (!point || !radius || *radius < 0 || codes.size() + 3 != words.size())
        return { "usage: spot near LAT LON RADIUS [CODES...]" };
    PFDLL_SetDatabaseFolder((host.MapsFolder() + u"\\").GetString());
    // Drops the criteria of the previous search, which would otherwise still apply to this one.
    PFDLL_ClearFilter();
    PFDLL_SetCircleArea(
        static_cast<int>(point->lat * kMapUnits), static_cast<int>(point->lon * kMapUnits), *radius);
    // Without codes no category is set, so the circle is not narrowed by kind.
    if (!codes.empty()) PFDLL_SetCategoryCode(codes.data(), static_cast<int>(codes.size()));
    PFDLL_SetKeyword(u"");
    return SpotResults();
}

CommandLines SpotWord(CNavHost& host, std::string_view text)
{
    if (text.empty()) return { "usage: spot word TEXT" };
    PFDLL_SetDatabaseFolder((host.MapsFolder() + u"\\").GetString());
    PFDLL_ClearFilter();
    // Neither circle nor codes are set after the clearing, so the keyword alone decides what is
    // found.
    PFDLL_SetKeyword(MbToWide(text, CP_UTF8).c_str());
    return SpotResults();
}

} // namespace

CommandLines RunAddrCommand(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const std::string_view rest = navhost::RestAfterWord(args);
    // An empty line gives an empty word, which matches none of the kinds and ends in the usage
    // line.
    const std::string how = words.empty() ? std::string() : words[0];
    SetIndexFolder(host);
    if (how == "here") return Here(rest);
    if (how == "full") return Full(rest);
    if (how == "levels") return Levels(rest);
    if (how == "next") return Next(rest);
    return { "usage: addr here LAT LON | addr full TEXT | addr levels A,B,... | addr next A,B,..." };
}

CommandLines RunSpotCommand(CNavHost& host, std::string_view args)
{
    const std::vector<std::string> words = SplitWords(args);
    const std::string_view rest = navhost::RestAfterWord(args);
    const std::string how = words.empty() ? std::string() : words[0];
    if (how == "near") return SpotNear(host, rest);
    if (how == "word") return SpotWord(host, rest);
    return { "usage: spot near LAT LON RADIUS [CODES...] | spot word TEXT" };
}
