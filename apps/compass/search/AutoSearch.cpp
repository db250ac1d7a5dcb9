// The search side's work at each position update: the automatic facility search after a move,
// the address levels that changed, and the facility radar with its two logs.
#include "MainFrame.h"

#include "ArcUnits.h"
#include "FacilityRadar.h"
#include "LocalSearchJob.h"
#include "NarrowText.h"
#include "ProgramFilePath.h"
#include "Vocabulary.h"

#include "codepage.h"
#include "winfile.h"
#include "winuser.h"

#include <string>
#include <vector>

namespace {

constexpr double kAutoSearchStep = 50.0; // metres moved before the next automatic search
// The distance of an empty candidate. As B must be nearer than the one it replaces, a facility at
// 10,000 m or more cannot become B.
constexpr double kNoCandidate = 10000.0;
// Keeps the choice from flipping between two facilities at nearly equal distance. With B at 10 m,
// A is kept at 11.5 m and loses at 12.5 m.
constexpr double kCandidateMargin = 2.0;

// A candidate of one announcement slot: A the facility chosen last time, B the nearest other.
struct RadarCandidate {
    INT_PTR index = -1;
    // The facility's radar level before this update, used to decide whether it must be announced
    // again.
    int old = 0;
    double distance = kNoCandidate;
};
// UpdateFacilityRadar fills a slot through Offer during its pass over the facilities and reads it
// once afterwards. Any must hold before Choose is used, since an empty slot yields index -1.
struct RadarSlot {
    RadarCandidate a;
    RadarCandidate b;
    bool Any() const { return a.index >= 0 || b.index >= 0; }
    // B when A is more than the margin farther than B, else A.
    const RadarCandidate& Choose(bool& isA) const
    {
        isA = a.index >= 0 && !(b.index >= 0 && a.distance > b.distance + kCandidateMargin);
        return isA ? a : b;
    }
    void Offer(INT_PTR index, int old, double distance, bool isA)
    {
        if (isA) {
            a = { index, old, distance };
        } else if (distance < b.distance) {
            // The strict comparison keeps the earlier facility when two are equally near.
            b = { index, old, distance };
        }
    }
};

// The facility's name as a log column: in double quotes (quotes doubled) when it holds a comma,
// a quote or a line break.
CString CsvName(const CString& name)
{
    if (name.FindOneOf(u",\"\r\n") < 0) return name;
    CString quoted = name;
    // Inner quotes are doubled before the outer ones are added, so the outer pair stays single:
    // a"b becomes "a""b".
    quoted.Replace(u"\"", u"\"\"");
    return u"\"" + quoted + u"\"";
}

CString TimeText(const SYSTEMTIME& t)
{
    CString text;
    text.Format(u"%02d/%02d/%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

void AppendLine(const CString& path, const CString& text)
{
    // An empty path means logging is off, so callers need no test of their own.
    if (path.IsEmpty()) return;
    // The file is opened and closed for each call, so no handle stays open between updates. If it
    // cannot be opened, the text is dropped.
    std::FILE* file = DeviceFopen(std::u16string_view(path.str()), "ab");
    if (!file) return;
    const std::string narrow = WideToMb(std::u16string(text.str()) + u"\n", CP_ACP);
    std::fwrite(narrow.data(), 1, narrow.size(), file);
    std::fclose(file);
}

} // namespace

// Level for a facility not held by an earlier, higher level. rel is its direction from the heading
// in hundredths of a degree, clockwise. Level 4 is close by in any direction, 3 at the side, 2 and
// 1 ahead, 0 out of range or behind. When walkerMapUse is 0, only the outer range counts and gives
// 4 or 0.
int RadarEntryLevel(double d, int rel, int walkerMapUse, const int32_t (&on)[3])
{
    if (walkerMapUse == 0) return d <= on[2] ? 4 : 0;
    if (d <= on[0]) return 4;
    if (d > on[2]) return 0;
    // From 7500 to 10500 is the right side and above 25500 up to 28500 the left; between them lies
    // the rear. With ranges 10, 30 and 50, a facility at 20 m gets 3 at rel 9000, 0 at 18000 and 2
    // at 0.
    if (rel >= 7500 && rel <= 28500) return rel <= 10500 || rel > 25500 ? 3 : 0;
    return d <= on[1] ? 2 : 1;
}

// Adds hysteresis: a level that holds or rises follows the entry rules, and a drop is decided by
// the off ranges and a wider side sector. With old 0 the entry level is returned at once.
int RadarLevel(double d, int rel, int old, int walkerMapUse, const int32_t (&on)[3], const int32_t (&off)[3])
{
    const int entry = RadarEntryLevel(d, rel, walkerMapUse, on);
    if (entry >= old) return entry;
    if (d <= off[0]) return 4;
    if (d > off[2]) return 0;
    // At rel 12000 a facility would enter as 0, but one that had level 3 keeps it here while its
    // distance is between off[0] and off[2]. At 14000 it counts as behind and drops to 0.
    if (rel >= 4500 && rel <= 31500) return rel > 13500 && rel <= 22500 ? 0 : 3;
    return d <= off[1] ? 2 : 1;
}

CString CMainFrame::FormatRadarText(int rel, double distance, const CString& name, const CString&)
{
    CString text;
    if (distance < 1.0)
        text.Format(u"現在地　%s　", name.GetString());
    else
        text.Format(u"%s　%s %dm　", name.GetString(), RelativeDirectionNames[((rel / 2250 + 1) / 2) % 8],
            WholeMetres(distance));
    return text;
}

// The first argument already holds two columns, time and area label, joined by a comma. The new
// level is read from the facility, so radarLevel must be updated before the call.
void CMainFrame::WriteRadarLogRow(const CString& timeAndLabel, double latitude, double longitude,
    int32_t heading, const PlacePoint& facility, int direction, double distance, int rel, int previousLevel)
{
    CString row;
    row.Format(u"%s,%012.8lf,%012.8lf,%d,%012.8lf,%012.8lf,%d,%012.8lf,%d,%d→%d,%s", timeAndLabel.GetString(),
        latitude, longitude, heading, facility.latitude, facility.longitude, direction, distance, rel,
        previousLevel, static_cast<int>(facility.radarLevel), CsvName(facility.name).GetString());
    AppendLine(RadarLogPath, row);
}

void CMainFrame::WriteAutoSearchLog(const CArray<PlacePoint>& results)
{
    if (AutoSearchLogPath.IsEmpty()) return;
    SYSTEMTIME now {};
    GetLocalTime(&now);
    CString text = u"----------------------\n" + TimeText(now) + u"\n緯度,経度,施設名,読み上げフラグ,現在のレベル,保持最大レベル";
    for (const PlacePoint& place : results) {
        // Each row begins with its line break, so the one AppendLine adds ends the block.
        CString row;
        row.Format(u"\n%012.8lf,%012.8lf,%s,%02x,%d,%d", place.latitude, place.longitude,
            CsvName(place.name).GetString(), static_cast<unsigned>(place.announceFlags),
            static_cast<int>(place.radarLevel), static_cast<int>(place.radarMaxLevel));
        text += row;
    }
    AppendLine(AutoSearchLogPath, text);
}

void CMainFrame::OpenRadarLog()
{
    SYSTEMTIME t {};
    // The time is read once so that both logs carry the same stamp in their names.
    GetLocalTime(&t);
    CString when;
    when.Format(u"%02d%02d%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    const CString folder = GetRunningProgramFolder() + u"\\RaderLog";
    RadarLogPath = folder + u"\\RaderLog_" + when + u".csv";
    AutoSearchLogPath = folder + u"\\autoest_" + when + u".csv";
    // Opening for writing starts a new file with the column names; later rows are appended by
    // AppendLine. The columns must match the order in WriteRadarLogRow.
    if (std::FILE* file = DeviceFopen(std::u16string_view(RadarLogPath.str()), "wb")) {
        const std::string header = WideToMb(
            u"時刻,レーダーエリア,現在地緯度,現在地経度,現在の方角,施設緯度,施設経度,施設の方角,"
            u"施設までの距離,現在の方角から見た施設の方向,レベル変化,施設名\n",
            CP_ACP);
        std::fwrite(header.data(), 1, header.size(), file);
        std::fclose(file);
    }
    if (std::FILE* file = DeviceFopen(std::u16string_view(AutoSearchLogPath.str()), "wb")) std::fclose(file);
}

void CMainFrame::AutoSearchIfMoved(double latitude, double longitude)
{
    GeoPosition last;
    {
        // The lock covers only the copy, so it is not held while the distance is measured and the
        // search started.
        CSingleLock lock(&NavigationLock, TRUE);
        last = LastAutoSearchPosition;
    }
    // Written as a negated comparison so that a distance that is not a number also starts no
    // search.
    if (!(NVE_GetGeoDistance(latitude, longitude, last.latitude, last.longitude) > kAutoSearchStep)) return;
    AutoSearchCondition.latitude = latitude;
    AutoSearchCondition.longitude = longitude;
    AutoSearchCondition.isVirtual = VirtualMode != 0 ? 1 : 0;
    StartFacilitySearch(0, kSearchAddress | kSearchSpots, AutoSearchCondition, ActiveMapsFolder);
}

void CMainFrame::StartSearchAtCurrentPosition()
{
    const GeoPosition position = WalkerMapPosition();
    PendingSearch.latitude = position.latitude;
    PendingSearch.longitude = position.longitude;
    PendingSearch.isVirtual = VirtualMode != 0 ? 1 : 0;
    SelectedLine[0] = 0;
    SelectedLine[1] = 0;
    StartFacilitySearch(1, kSearchSpots, PendingSearch, ActiveMapsFolder);
}

void CMainFrame::GetChangedAddressText(CString& text, int all)
{
    text.Empty();
    CSingleLock lock(&NavigationLock, TRUE);
    const CString* current = VirtualMode == 0 ? CurrentAddressParts : VirtualAddressParts;
    CString* announced = VirtualMode == 0 ? AnnouncedAddressParts : AnnouncedVirtualAddressParts;
    int first = 0;
    if (!all) {
        // Finds the highest level that changed; everything from there down is read again, even
        // names that stayed the same. Going from A, B, C, D to A, X, C, D gives "XCD".
        while (first < 4 && current[first] == announced[first])
            ++first;
        if (first == 4) return;
    }
    for (int level = first; level < 4; ++level) {
        // Recording the names here makes a second call without movement return empty text, unless
        // all is set.
        announced[level] = current[level];
        text += current[level];
    }
}

void CMainFrame::UpdateFacilityRadar(
    CString& text, double latitude, double longitude, int32_t heading, CArray<PlacePoint>& radar, int firstRun)
{
    text.Empty();
    CSingleLock lock(&NavigationLock, TRUE);
    SYSTEMTIME now {};
    GetLocalTime(&now);
    const CString time = TimeText(now) + u",";
    struct Measure {
        double distance = 0;
        int direction = 0;
        int rel = 0;
    };
    // Kept by facility index so that the announcements after the pass can reuse the values.
    std::vector<Measure> measures(static_cast<std::size_t>(radar.GetSize()));
    RadarSlot right;
    RadarSlot left;
    RadarSlot near;
    RadarSlot far;
    int highest = 0;
    for (INT_PTR i = 0; i < radar.GetSize(); ++i) {
        PlacePoint& place = radar[i];
        Measure& m = measures[static_cast<std::size_t>(i)];
        m.distance = NVE_GetGeoDistance(latitude, longitude, place.latitude, place.longitude);
        m.direction = NVE_GetGeoDir(latitude, longitude, place.latitude, place.longitude);
        // The remainder can be negative in C++, hence the added full circle: direction 1000 with
        // heading 35000 gives -34000, then 2000. The 64-bit subtraction cannot overflow.
        m.rel = static_cast<int>(((static_cast<int64_t>(m.direction) - heading) % 36000 + 36000) % 36000);
        const int old = place.radarLevel;
        const int level = RadarLevel(m.distance, m.rel, old, WalkerMapUse, RadarOnRange, RadarOffRange);
        place.radarLevel = static_cast<uint8_t>(level);
        // Level 4 is announced at once for each facility that enters it, without competing for a
        // slot.
        if (level == 4 && (old < 4 || firstRun)) {
            text += FormatRadarText(m.rel, m.distance, place.name, place.detail);
            place.announceFlags = 0x40;
            WriteRadarLogRow(time + u"4 ", latitude, longitude, heading, place, m.direction, m.distance, m.rel, old);
        }
        // Read before the low digit is cleared below, because that digit tells whether the
        // facility was its slot's choice last time.
        const int flags = place.announceFlags;
        if (level == 3 && m.rel < 18000) {
            if (flags != 0x40) right.Offer(i, old, m.distance, flags == 0x31);
        } else if (level == 3) {
            if (flags != 0x40) left.Offer(i, old, m.distance, flags == 0x32);
        } else if (level == 2 && flags < 0x30) {
            near.Offer(i, old, m.distance, flags == 0x21);
        } else if (level == 1 && flags < 0x20) {
            far.Offer(i, old, m.distance, flags == 0x11);
        }
        // The high digit stays as a record of the announced level, which bars the facility from
        // lower slots: 0x31 becomes 0x30 and fails the test below 0x30 for level 2.
        place.announceFlags &= 0xF0;
        if (level == 0) {
            place.announceFlags = 0;
            place.radarMaxLevel = 0;
        } else if (level > place.radarMaxLevel) {
            place.radarMaxLevel = static_cast<uint8_t>(level);
        }
        // Uses the highest level held since each facility came into range, so one that reached 3
        // silences levels 2 and 1 until it drops to 0.
        if (place.radarMaxLevel > highest) highest = place.radarMaxLevel;
    }

    // Announces the slot's choice unless it was chosen before at the level it keeps.
    const auto announce = [&](const RadarSlot& slot, const char16_t* label, uint8_t flags, int keptFrom) {
        bool isA = false;
        const RadarCandidate& chosen = slot.Choose(isA);
        PlacePoint& place = radar[chosen.index];
        const Measure& m = measures[static_cast<std::size_t>(chosen.index)];
        // A keptFrom of 0 accepts any earlier level except 0; a plain comparison with 0 would
        // accept that as well.
        const bool kept = keptFrom == 0 ? chosen.old != 0 : chosen.old >= keptFrom;
        if (!(isA && kept && !firstRun)) {
            text += FormatRadarText(m.rel, m.distance, place.name, place.detail);
            WriteRadarLogRow(time + label, latitude, longitude, heading, place, m.direction, m.distance, m.rel,
                chosen.old);
        }
        // Set even when nothing was said, so that the facility is offered as A at the next update.
        place.announceFlags = flags;
    };
    if (right.Any()) announce(right, u"3R", 0x31, 3);
    if (left.Any()) announce(left, u"3L", 0x32, 3);
    // In virtual mode only level 4 and the two sides are announced.
    if (VirtualMode != 0) return;
    if (highest == 2 && near.Any()) announce(near, u"2 ", 0x21, 2);
    if (highest < 2 && far.Any()) announce(far, u"1 ", 0x11, 0);
}
