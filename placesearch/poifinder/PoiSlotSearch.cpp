/*
 * Finds the spots of one slot that pass the filter and turns the hits into coordinates and names.
 * With a circle set, the runs of the sorted lat and lon columns around the centre give the
 * candidates, and the keyword is tested last on those that remain; without one, the keyword picks
 * texts first and the rows using them follow. Columns are loaded just before use, so a search that
 * ends early loads fewer. Either way a hit holds a row and a field whose position bits point into
 * the lon column; BuildResults reads these, so Search must have run on the slot before it.
 */
#include "PoiSlotSearch.h"

#include "codepage.h"

#include <algorithm>
#include <bitset>
#include <functional>
#include <memory>

namespace poifinder {
namespace {

// Milliseconds of arc per unit of radius. A unit is only about a metre: 30 ms of latitude is
// 0.92 m and 45 ms of longitude 1.27 m to 0.98 m from 24 to 45 degrees north, so a circle of
// radius 50 reaches 46 m north and south and 64 m to 49 m east and west.
constexpr std::int32_t kLatPerUnit = 30;
constexpr std::int32_t kLonPerUnit = 45;
constexpr std::size_t kBucketBytes = 128;
// 8 MB in buckets of 128 bytes makes 65536 bits, so an offset inside a text area that Open
// accepted has a bucket.
constexpr std::size_t kBuckets = CPoiNameFile::kMaxTextArea / kBucketBytes;
constexpr std::size_t kNameBytes = 160; // CP932 bytes that always give the 79 units kept
constexpr std::size_t kNameUnits = 79;

using BucketMap = std::bitset<kBuckets>;

// The run of a descending column that passes the band test |(value - centre) / per| <= radius
// (truncating division), found from the hint when it passes, else by binary search. The
// hint becomes the start found, or -1.
struct Band {
    std::int32_t first = -1, last = -1;
    bool Empty() const { return first < 0; }
};

// Sorted values make the passing entries one unbroken run. Truncation lets the run reach just
// short of radius + 1 units: with radius 50 and 30 per unit, a difference of 1529 gives 50 and
// passes, while 1530 gives 51 and fails.
template <class Value>
Band FindBand(std::int32_t count, std::int32_t& hint, std::int32_t centre, std::int32_t per,
    std::int32_t radius, Value value)
{
    auto passes = [&](std::int32_t i) {
        std::int64_t units = (std::int64_t { value(i) } - centre) / per;
        return (units < 0 ? -units : units) <= radius;
    };
    std::int32_t start = -1;
    if (hint >= 0 && hint < count && passes(hint)) {
        start = hint;
    } else {
        for (std::int32_t lo = 0, hi = count - 1; lo <= hi;) {
            std::int32_t mid = lo + (hi - lo) / 2;
            if (passes(mid)) {
                start = mid;
                break;
            }
            // Positions rise as values fall, so a value above the centre means the run lies at
            // higher positions.
            if (value(mid) > centre)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
    }
    hint = start;
    if (start < 0) return {};
    Band band { start, start };
    // The start may be anywhere in the run, so the run is widened one entry at a time in both
    // directions.
    while (band.first > 0 && passes(band.first - 1))
        --band.first;
    while (band.last + 1 < count && passes(band.last + 1))
        ++band.last;
    return band;
}

// Offsets of the texts (in file order) that contain the coded keyword at a character
// boundary, at most limit of them, each marking its 128-byte bucket.
std::vector<std::uint32_t> MatchingTexts(
    std::string_view area, std::string_view encoded, std::size_t limit, BucketMap& marks)
{
    std::vector<std::uint32_t> offsets;
    if (encoded.empty()) return offsets;
    const std::boyer_moore_horspool_searcher searcher(encoded.begin(), encoded.end());
    std::size_t from = 0; // always the start of a text
    while (offsets.size() < limit && from < area.size()) {
        auto found = std::search(area.begin() + from, area.end(), searcher);
        if (found == area.end()) break;
        std::size_t at = found - area.begin();
        std::size_t start = at;
        while (start > from && area[start - 1] != '\0')
            --start;
        std::size_t end = area.find('\0', at); // the area ends in a NUL
        // The byte search can hit the second half of a character: "A" is 0x41, which also ends the
        // CP932 pair 0x83 0x41. The whole text is checked again by character, so a true match
        // later in the same text still counts.
        if (FindWholeChars(area.substr(start, end - start), encoded) != std::string_view::npos) {
            offsets.push_back(static_cast<std::uint32_t>(start));
            marks.set(start / kBucketBytes);
        }
        // Going on after this text's NUL offers each text once and keeps the offsets ascending,
        // which the binary search in SearchKeyword relies on.
        from = end + 1;
    }
    return offsets;
}

// For each row below rows, the position of its first lon entry, or -1.
std::vector<std::int32_t> FirstLonEntries(const CPoiCategorySlot& slot, std::int32_t rows)
{
    std::vector<std::int32_t> first(static_cast<std::size_t>(rows), -1);
    for (std::int32_t pos = 0; pos < slot.LonCount(); ++pos) {
        // The comparison is unsigned and comes before the access, so an entry naming a row outside
        // the table is skipped. Of several entries for one row the first stays.
        std::uint32_t row = slot.LonField(pos) & kPositionMask;
        if (row < first.size() && first[row] < 0) first[row] = pos;
    }
    return first;
}

void CopyName(std::string_view cp932, char16_t* name)
{
    std::u16string wide = MbToWide(cp932, CP_ACP);
    std::size_t units = std::min(wide.size(), kNameUnits);
    // A cut between the halves of a surrogate pair would leave a lone high surrogate, so that unit
    // is dropped too. The name buffer needs 80 units, counting the final zero.
    if (units > 0 && units < wide.size() && wide[units - 1] >= 0xD800 && wide[units - 1] <= 0xDBFF) --units;
    std::copy_n(wide.begin(), units, name);
    name[units] = 0;
}

} // namespace

// The filter and the folder are held by reference, so both must outlive this object, and a change
// to them shows in the next call.
CPoiSlotSearch::CPoiSlotSearch(
    const PoiFilter& filter, const std::u16string& folder, std::uint32_t bufferLimit)
    : m_filter(filter)
    , m_folder(folder)
    , m_bufferLimit(bufferLimit)
{
}

bool CPoiSlotSearch::Load(CPoiCategorySlot& slot, PoiColumnKind kind, int number)
{
    return slot.Load(kind, m_folder, number, m_bufferLimit);
}

int CPoiSlotSearch::Search(CPoiCategorySlot& slot, int number)
{
    slot.Hits().clear();
    // Code bytes only have meaning with the dictionary of the slot they were made for, so the
    // coded keyword must not carry over to another slot.
    m_encodedReady = false;
    int hits = m_filter.circleSet ? SearchCircle(slot, number) : SearchKeyword(slot, number);
    if (hits < 0) slot.Release();
    return hits;
}

int CPoiSlotSearch::SearchKeyword(CPoiCategorySlot& slot, int number)
{
    if (!Load(slot, PoiColumnKind::Name, number)) return -1;
    const CPoiNameFile& names = slot.Names();
    auto limit = static_cast<std::size_t>(m_filter.limit);
    auto marks = std::make_unique<BucketMap>();
    std::vector<std::uint32_t> matched
        = MatchingTexts(names.TextArea(), names.EncodeKeyword(m_filter.keyword), limit, *marks);
    if (matched.empty()) return 0;
    bool allSpots = number == kAllSpotsSlot;
    if (!Load(slot, allSpots ? PoiColumnKind::LatLon : PoiColumnKind::Lon, number)) return -1;
    std::vector<std::int32_t> lonOfRow
        = allSpots ? std::vector<std::int32_t>() : FirstLonEntries(slot, names.RowCount());
    for (std::int32_t row = 0; row < names.RowCount() && slot.Hits().size() < limit; ++row) {
        std::uint32_t offset = names.RowOffset(row);
        // The bucket bit rejects most unmatched rows cheaply; the binary search then settles the
        // exact offset. Offset 300 tests bit 2, which any matched text starting at 256 to 383 may
        // have set.
        if (!marks->test(offset / kBucketBytes)
            || !std::binary_search(matched.begin(), matched.end(), offset))
            continue;
        if (allSpots)
            slot.AddHit({ row, slot.LatLon(row) });
        else if (lonOfRow[static_cast<std::size_t>(row)] >= 0)
            slot.AddHit({ row, static_cast<std::uint32_t>(lonOfRow[static_cast<std::size_t>(row)]) });
    }
    return static_cast<int>(slot.Hits().size());
}

int CPoiSlotSearch::SearchCircle(CPoiCategorySlot& slot, int number)
{
    const std::int32_t radius = m_filter.radius;
    if (!Load(slot, PoiColumnKind::Lat, number)) return -1;
    Band lat = FindBand(slot.LatCount(), slot.latHint, m_filter.lat, kLatPerUnit, radius,
        [&](std::int32_t row) { return slot.Lat(row); });
    if (lat.Empty()) return 0;
    if (!Load(slot, PoiColumnKind::Lon, number)) return -1;
    Band lon = FindBand(slot.LonCount(), slot.lonHint, m_filter.lon, kLonPerUnit, radius,
        [&](std::int32_t pos) { return slot.Lon(pos); });
    if (lon.Empty()) return 0;

    const auto limit = static_cast<std::size_t>(m_filter.limit);
    const std::int64_t radiusSquared = std::int64_t { radius } * radius;
    for (std::int32_t pos = lon.first; pos <= lon.last && slot.Hits().size() < limit; ++pos) {
        std::uint32_t field = slot.LonField(pos);
        auto row = static_cast<std::int32_t>(field & kPositionMask);
        // Besides saving work, this test keeps the row inside the lat column before Lat(row) is
        // read.
        if (row < lat.first || row > lat.last) continue;
        std::int64_t dLat = (std::int64_t { slot.Lat(row) } - m_filter.lat) / kLatPerUnit;
        std::int64_t dLon = (std::int64_t { slot.Lon(pos) } - m_filter.lon) / kLonPerUnit;
        // The edge itself is outside: with radius 50, offsets of 30 and 40 units give 2500 and are
        // dropped, while 30 and 39 give 2421 and stay. A radius of 0 therefore finds nothing.
        if (dLat * dLat + dLon * dLon >= radiusSquared) continue;
        if (!m_filter.keyword.empty()) {
            bool failed = false;
            bool matches = NameMatches(slot, number, row, failed);
            if (failed) return -1;
            if (!matches) continue;
        }
        // The field's position bits named the row; the hit carries the lon position in their place
        // and, in the all-spots slot, keeps the upper bits for the sort below.
        std::uint32_t code = number == kAllSpotsSlot ? field & ~kPositionMask : 0;
        slot.AddHit({ row, static_cast<std::uint32_t>(pos) | code });
    }
    if (number == kAllSpotsSlot) {
        // The top byte is compared as signed, so 0xFF (-1) comes before 0x0C (12). Equal bytes
        // keep their lon column order. The limit was applied before this, so sorting only
        // rearranges the hits already taken.
        std::stable_sort(slot.Hits().begin(), slot.Hits().end(), [](const PoiHit& a, const PoiHit& b) {
            return static_cast<std::int8_t>(a.lonField >> 24) < static_cast<std::int8_t>(b.lonField >> 24);
        });
    }
    return static_cast<int>(slot.Hits().size());
}

bool CPoiSlotSearch::NameMatches(CPoiCategorySlot& slot, int number, std::int32_t row, bool& failed)
{
    // The name column is loaded at the first candidate that passes the circle, and its keyword
    // coding is reused for the rest of the slot.
    if (!m_encodedReady) {
        if (!Load(slot, PoiColumnKind::Name, number)) {
            failed = true;
            return false;
        }
        m_encoded = slot.Names().EncodeKeyword(m_filter.keyword);
        m_encodedReady = true;
    }
    const CPoiNameFile& names = slot.Names();
    return FindWholeChars(names.TextAt(names.RowOffset(row)), m_encoded) != std::string_view::npos;
}

bool CPoiSlotSearch::BuildResults(CPoiCategorySlot& slot, int number, std::vector<PoiResult>& results)
{
    // A search may have loaded only some of the three columns, so all are requested here.
    for (auto kind : { PoiColumnKind::Lat, PoiColumnKind::Lon, PoiColumnKind::Name })
        if (!Load(slot, kind, number)) return false;
    const CPoiNameFile& names = slot.Names();
    for (const PoiHit& hit : slot.Hits()) {
        // The results may already hold those of other slots, so the limit applies to their total.
        if (results.size() >= static_cast<std::size_t>(m_filter.limit)) break;
        auto pos = static_cast<std::int32_t>(hit.lonField & kPositionMask);
        // Hits are checked against the column sizes before any read. Results appended before a bad
        // hit stay in the vector.
        if (hit.row < 0 || hit.row >= slot.LatCount() || pos >= slot.LonCount()) return false;
        PoiResult result {};
        result.latitude = slot.Lat(hit.row);
        result.longitude = slot.Lon(pos);
        CopyName(names.Decode(names.TextAt(names.RowOffset(hit.row)), kNameBytes), result.name);
        results.push_back(result);
    }
    return true;
}

} // namespace poifinder
