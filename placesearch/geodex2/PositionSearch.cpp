/*
 * Finds address records and establishments around a position given in degrees. A position becomes
 * unsigned micro-degrees, and ScanAround looks up the index window for its longitude band, then
 * hands the entries inside both bands to a visitor. FindNearest repeats that scan over growing
 * windows, while FindInRange scans once and filters by metres. The public searches then turn entry
 * ids into addresses or names through the same IndexSession, so one session serves a whole search.
 */
#include "PositionSearch.h"

#include "AddressRecords.h"
#include "Distance.h"
#include "EstabRecords.h"
#include "NameReader.h"
#include "PositionIndex.h"

#include <cmath>
#include <vector>

namespace geodex {

namespace {

constexpr std::uint32_t kFirstWindow = 40;
// The window grows tenfold, so 40000 is the last one under this bound; 400000 ends the loop.
constexpr std::uint32_t kLargestWindow = 46341;
constexpr std::size_t kRangeLimit = 256;

// A band around a value that stops at 0 and 2^32 - 1 instead of wrapping.
struct Band {
    std::uint32_t lo;
    std::uint32_t hi;
    bool Holds(std::uint32_t v) const { return v >= lo && v <= hi; }
};

// The margin is 64 bits wide because a range times 12 can pass 2^32. Each cast runs only after the
// comparison has shown that the margin fits. Value 30 with margin 40 gives 0 to 70.
Band BandAround(std::uint32_t value, std::uint64_t margin)
{
    std::uint32_t lo = margin >= value ? 0 : value - static_cast<std::uint32_t>(margin);
    std::uint32_t hi = margin >= UINT32_MAX - value ? UINT32_MAX : value + static_cast<std::uint32_t>(margin);
    return { lo, hi };
}

struct Position {
    std::uint32_t latitude;
    std::uint32_t longitude;
};

// Holds a match only after FindNearest has returned kSuccess.
struct Nearest {
    PositionEntry entry;
    std::uint32_t squared;
};

// Visits in index order the entries within margin micro-degrees of p, north-south and
// east-west; visit returns false to stop.
template <class Visit>
Code ScanAround(const IndexSession& session, const Position& p, std::uint64_t margin, Step step, Visit visit)
{
    Band lon = BandAround(p.longitude, margin);
    Band lat = BandAround(p.latitude, margin);
    Window window;
    if (Code code = LookupWindow(session, lon.lo, lon.hi, &window)) return code;
    // An empty window is no error: visit is not called and the caller sees success with nothing
    // found.
    if (window.first < 0 || window.last < window.first) return kSuccess;
    EntryScanner scanner(session, step);
    for (std::int64_t at = window.first; at <= window.last; ++at) {
        PositionEntry entry;
        if (Code code = scanner.Get(at, &entry)) return code;
        // The window was looked up by longitude alone, so latitude is decided here. Entries
        // outside either band are skipped without calling visit and cannot end the scan.
        if (lon.Holds(entry.longitude) && lat.Holds(entry.latitude) && !visit(entry)) break;
    }
    return kSuccess;
}

// Undoes the wrap of ToMicroDegrees: 4294967295 becomes -1. The bands compare the unsigned form,
// the distances need the sign.
std::int32_t Signed(std::uint32_t micro)
{
    return static_cast<std::int32_t>(micro);
}

// Windows of 40, 400, 4000 and 40000 micro-degrees; the bare 1 when none holds an entry.
// The entry met first wins a tie.
Code FindNearest(const IndexSession& session, double latitude, double longitude, Nearest* best)
{
    auto lat = ToMicroDegrees(latitude);
    auto lon = ToMicroDegrees(longitude);
    if (!lat || !lon) return kNotFound;
    Position p { *lat, *lon };
    for (std::uint32_t w = kFirstWindow; w <= kLargestWindow; w *= 10) {
        best->squared = UINT32_MAX;
        bool found = false;
        Code code = ScanAround(session, p, w, kStepNearestScan, [&](const PositionEntry& e) {
            std::uint32_t squared = SquaredDistance(
                Signed(p.latitude), Signed(p.longitude), Signed(e.latitude), Signed(e.longitude));
            if (squared < best->squared) {
                *best = { e, squared };
                found = true;
            }
            return true;
        });
        if (code) return code;
        // The first window with an entry decides; wider ones are not read.
        if (found) return kSuccess;
    }
    return kNotFound;
}

// The entries within range metres, by index position; at most 256.
Code FindInRange(
    const IndexSession& session, const Position& p, std::uint32_t range, std::vector<PositionEntry>* kept)
{
    // A range of 100 scans 1200 micro-degrees to each side; Distance then drops what lies farther
    // than the range, such as entries in the corners.
    return ScanAround(session, p, std::uint64_t { range } * 12, kStepRangeScan, [&](const PositionEntry& e) {
        if (Distance(Signed(p.latitude), Signed(p.longitude), Signed(e.latitude), Signed(e.longitude))
            > range)
            return true;
        if (kept->size() == kRangeLimit) return false;
        kept->push_back(e);
        return true;
    });
}

Code EstabNameOf(const IndexSession& session, std::uint32_t id, std::string* name)
{
    EstabRecord record;
    if (Code code = ReadEstabRecord(session, id, &record)) return code;
    return ReadEstabName(session, record.nameNumber, name);
}

} // namespace

std::optional<std::uint32_t> ToMicroDegrees(double degrees)
{
    double micro = std::trunc(degrees * 1000000);
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(micro >= -2147483648.0 && micro <= 4294967295.0)) return std::nullopt;
    // Goes through int64_t because converting a negative double straight to an unsigned type is
    // undefined. -1.5 degrees gives -1500000, stored as 4293467296.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(micro));
}

Code AddressSearch(double latitude, double longitude, GeodexResult* result)
{
    ClearResult(result);
    IndexSession session(DataKind::Address);
    Nearest best;
    if (Code code = FindNearest(session, latitude, longitude, &best)) return code;
    AddressRecord record;
    if (Code code = ReadAddressRecord(session, best.entry.id, &record)) return code;
    std::string address;
    if (Code code = JoinRecordAddress(session, record, &address)) return code;
    // The result is filled only after every read has succeeded, so a failure leaves it as
    // ClearResult set it.
    result->id = static_cast<std::int32_t>(best.entry.id);
    result->latitude = MicroToDegrees(best.entry.latitude);
    result->longitude = MicroToDegrees(best.entry.longitude);
    result->distance = std::sqrt(static_cast<double>(best.squared)) * 0.1;
    CopyToField(address, result->address, sizeof result->address);
    return kSuccess;
}

Code EstabByPos(double latitude, double longitude, GeodexResult* result)
{
    ClearResult(result);
    IndexSession session(DataKind::Estab);
    Nearest best;
    if (Code code = FindNearest(session, latitude, longitude, &best)) return code;
    std::string name;
    if (Code code = EstabNameOf(session, best.entry.id, &name)) return code;
    result->latitude = MicroToDegrees(best.entry.latitude);
    result->longitude = MicroToDegrees(best.entry.longitude);
    CopyToField(name, result->name, sizeof result->name);
    return kSuccess;
}

Code EstabsByPosAndRange(double latitude, double longitude, std::uint32_t range, GeodexResult3* list)
{
    IndexSession session(DataKind::Estab);
    auto lat = ToMicroDegrees(latitude);
    auto lon = ToMicroDegrees(longitude);
    // An unusable position counts as no establishments here, whereas FindNearest answers
    // kNotFound.
    if (!lat || !lon) return kSuccess;
    std::vector<PositionEntry> kept;
    if (Code code = FindInRange(session, { *lat, *lon }, range, &kept)) return code;
    // Names are read after the scan, so a failed scan appends nothing; a failed name read leaves
    // the items appended before it in the list.
    for (const PositionEntry& e : kept) {
        std::string name;
        if (Code code = EstabNameOf(session, e.id, &name)) return code;
        list->Append({ "", std::move(name), MicroToDegrees(e.latitude), MicroToDegrees(e.longitude) });
    }
    return kSuccess;
}

} // namespace geodex
