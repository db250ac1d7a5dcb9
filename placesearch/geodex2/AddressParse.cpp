/*
 * Resolves a full address text by a depth-first search through six levels of names. ParseLevel
 * lists the names below the levels already known, and MatchNames follows each one the text starts
 * with, calling ParseLevel again for what is left. Both add to one list of candidates, from which
 * the one leaving the fewest bytes is chosen. Only when the text as given yields no candidate are
 * prefecture names put in front of it. A winner with a record is filled from that record, one
 * without from the names of its known levels.
 */
#include "AddressParse.h"

#include "AddressRecords.h"
#include "LevelSearch.h"
#include "NameReader.h"
#include "Normaliser.h"
#include "Sjis.h"

#include <array>
#include <vector>

namespace geodex {

namespace {

constexpr std::string_view kChome = "\x92\x9A\x96\xDA"; // 丁目
constexpr std::string_view kCho = "\x92\x9A"; // 丁

struct Candidate {
    // Wider than the 32-bit record number, so that -1 cannot collide with one.
    std::int64_t record; // -1 for a partial match
    std::int64_t remaining; // bytes of the text not consumed
    LevelIds ids; // the levels known so far (partial matches)
};

// A trailing word is cut off a name when its first occurrence ends the name.
std::string_view CutTrailing(std::string_view name, std::string_view word)
{
    std::size_t at = FindChars(name, word);
    return at != std::string_view::npos && at + word.size() == name.size() ? name.substr(0, at) : name;
}

class AddressParser {
public:
    explicit AddressParser(const IndexSession& session)
        : m_session(session)
    {
    }

    // A failure listing level 1 ends the parse with its code.
    Code Parse(std::string_view text)
    {
        LevelIds ids;
        ids.fill(-1);
        return ParseLevel(std::string(text), 1, ids);
    }

    // The smallest remaining length; among equals the candidate found last.
    const Candidate* Best() const
    {
        // Points into the candidate list, so a further Parse may invalidate it.
        const Candidate* best = nullptr;
        for (auto it = m_candidates.rbegin(); it != m_candidates.rend(); ++it)
            if (!best || it->remaining < best->remaining) best = &*it;
        return best;
    }

private:
    Code ParseLevel(std::string text, int level, LevelIds ids)
    {
        for (int i = level - 1; i < 6; ++i)
            ids[i] = -1;
        while (std::size_t n = LeadingSeparatorLength(text))
            text.erase(0, n);
        if (StartsWithDroppableNo(text)) text.erase(0, 2);
        auto remaining = static_cast<std::int64_t>(text.size());
        std::vector<LevelNameItem> names;
        // Below level 1 a failed listing ends only this branch: it leaves no candidate, and the
        // caller goes on with its other names.
        if (Code code = ListNextLevel(m_session, { ids.begin(), ids.begin() + (level - 1) }, &names))
            return level == 1 ? code : kSuccess;
        if (level == 6)
            if (auto rewritten = RewriteNumberSeparators(text)) text = std::move(*rewritten);
        bool matched = MatchNames(text, names, level, ids, remaining, false);
        // The normalised spelling is tried only when no name fits as written, even if the names
        // that did fit led to no candidate.
        if (!matched) matched = MatchNames(NormaliseChars(text), names, level, ids, remaining, true);
        // A partial match needs two known levels. With 7 bytes left and no fitting name at level
        // 3, it keeps levels 1 and 2 and a remaining length of 7.
        if (!matched && level >= 3) m_candidates.push_back({ -1, remaining, ids });
        return kSuccess;
    }

    // Follows every name the text starts with; false when none does.
    bool MatchNames(const std::string& text, const std::vector<LevelNameItem>& names, int level, LevelIds ids,
        std::int64_t remaining, bool normalised)
    {
        bool matched = false;
        for (const LevelNameItem& item : names) {
            std::string_view cut = CutTrailing(item.text, kChome);
            if (level >= 3) cut = CutTrailing(cut, kCho);
            std::string name = normalised ? NormaliseChars(cut) : std::string(cut);
            // A name left empty by the cuts fits every text and consumes nothing.
            if (!std::string_view(text).starts_with(name)) continue;
            // Set before the record is looked up, so a level 6 name without a record still counts
            // as matched and adds no partial candidate.
            matched = true;
            ids[level - 1] = item.id;
            if (level < 6) {
                ParseLevel(text.substr(name.size()), level + 1, ids);
                continue;
            }
            std::uint32_t record = 0;
            if (FindRecord(m_session, ids, &record) == kSuccess)
                m_candidates.push_back({ record, remaining - static_cast<std::int64_t>(name.size()), ids });
        }
        return matched;
    }

    const IndexSession& m_session;
    std::vector<Candidate> m_candidates; // oldest first
};

// "A,B,C,,," from the known levels of a partial match; the bare 1 when a name cannot be read.
Code FillPartial(const IndexSession& session, const Candidate& candidate, GeodexResult* result)
{
    std::string address;
    for (int level = 1; level <= 6; ++level) {
        if (candidate.ids[level - 1] != -1) {
            std::string name;
            // Fails before anything is written to the result.
            if (ReadLevelName(
                    session, level, candidate.ids[level - 1], &name, kModuleAddress, kStepRecordName))
                return kNotFound;
            address += name;
        }
        if (level < 6) address += ',';
    }
    result->id = -1;
    result->latitude = 0;
    result->longitude = 0;
    result->distance = 0;
    result->name[0] = '\0';
    CopyToField(address, result->address, sizeof result->address);
    return kSuccess;
}

} // namespace

Code PosByFullAddr(std::string_view text, GeodexResult* result)
{
    IndexSession session;
    std::string widened = WidenDigits(text);
    AddressParser parser(session);
    if (Code code = parser.Parse(widened)) return code;
    for (const std::string& prefecture : PrefectureNames()) {
        // Even a partial candidate stops the retries, so the order of the prefectures matters.
        if (parser.Best()) break;
        if (Code code = parser.Parse(prefecture + widened)) return code;
    }
    const Candidate* best = parser.Best();
    if (!best) return kNotFound;
    if (best->record >= 0) return FillFromRecord(session, static_cast<std::uint32_t>(best->record), result);
    return FillPartial(session, *best, result);
}

} // namespace geodex
