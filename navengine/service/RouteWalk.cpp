// The walk along a completed route: it fills the route's per-point arrays, builds the
// guidance list the caller reads line by line, and writes the route track (PCX5 text) and
// the guidance log into "RouteGuidance" beside the maps folder.
#include "DirectionNames.h"
#include "Geodesy.h"
#include "NavEngineApp.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"
#include "RouteParts.h"

#include "codepage.h"
#include "winfile.h"
#include "winuser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace nve {

namespace {

constexpr const char* kMonths[12]
    = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };

constexpr const char kTrackHeader[]
    = "I  PCX5 2.09\r\n"
      "U  LAT LON DEG\r\n"
      "M  G WGS 84               121 +0.000000e+00 +0.000000e+00 +0.000000e+00 "
      "+0.000000e+00 +0.000000e+00\r\n"
      "H  LATITUDE    LONGITUDE    DATE      TIME     ALT\r\n";

// Kinds of the guidance list's entries.
constexpr char16_t kStartWord[] = u"出発地";
constexpr char16_t kViaWord[] = u"通過地点";
constexpr char16_t kCrossingWord[] = u"交差点";
constexpr char16_t kGoalWord[] = u"目的地";

constexpr int kLinksOfACrossing = 3;
// The guidance builders' last argument.
constexpr int kWalkGuidanceMode = 5;

bool IsRouteKind(char kind)
{
    return kind != 0 && std::string_view("STELPNX").find(kind) != std::string_view::npos;
}

// A node where at least three roads meet; a node with two is just a place where one link follows
// another.
bool IsCrossing(const CRoutePoint& p)
{
    return p.kind == routepoint::kNode && p.roads >= kLinksOfACrossing;
}

// name + the pattern's middle + the direction + metres + its end, as "%s...%s%d...".
std::u16string PlaceText(
    const CString& name, std::u16string_view middle, int direction, double metres, std::u16string_view end)
{
    // Whole metres; a distance that is no number in range (never from a readable route) is 0.
    const bool inRange = std::isfinite(metres) && std::fabs(metres) < 2e9;
    // Cuts towards zero, so 12.9 metres are given as 12. The range test above keeps the conversion
    // to int defined.
    const int whole = inRange ? static_cast<int>(metres) : 0;
    std::u16string text = name.str();
    text += middle;
    text += DirectionWith(whole, CompassPointName(direction));
    const std::string number = std::to_string(whole);
    // The number is plain ASCII, so widening it character by character gives the right UTF-16
    // text.
    text += std::u16string(number.begin(), number.end());
    text += end;
    return text;
}

// One CRLF-ended track line. The last column takes the direction in whole degrees, so 27050 is
// written as 270. The month index maps 1 to 0 (JAN) and stays inside the table even for month 0,
// which gives 11.
std::string TrackLine(double latitude, double longitude, const SYSTEMTIME& t, int direction)
{
    char line[128];
    std::snprintf(line, sizeof line, "T  N%.7lf E%.7lf %02d-%s-%02d %02d:%02d:%02d %d\r\n", latitude,
        longitude, t.wDay, kMonths[(t.wMonth + 11) % 12], t.wYear, t.wHour, t.wMinute, t.wSecond,
        direction / 100);
    return line;
}

// With the stamp each second gets its own file: 5 March 2024, 14:07:09 turns "Route" into
// "Route20240305140709.trk". Without it the name is the same for each walk.
std::u16string Stamped(const char16_t* stem, const SYSTEMTIME& t, const char16_t* extension, bool stamp)
{
    std::u16string name = stem;
    if (stamp) {
        char digits[32];
        // Six WORD fields of at most five digits each make 30 characters, so 32 bytes hold them
        // with the NUL.
        std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
            t.wMinute, t.wSecond);
        name += std::u16string(digits, digits + std::char_traits<char>::length(digits));
    }
    return name + extension;
}

} // namespace

void ShortenWayPhrase(std::u16string& text)
{
    static constexpr std::u16string_view kLong = u"道のりは", kShort = u"道は";
    // The search goes on behind the text just put in, so each replacement moves forward and the
    // loop ends.
    for (std::size_t at = text.find(kLong); at != std::u16string::npos;
         at = text.find(kLong, at + kShort.size()))
        text.replace(at, kLong.size(), kShort);
}

void RouteWalkTexts::Add(const char16_t* word, const std::u16string& text)
{
    const std::u16string entry = std::u16string(word) + u"," + text;
    // From a view: GCC 12 warns, wrongly, of an uninitialised member when it is moved in.
    list.emplace_back(std::u16string_view(entry));
    // The log is kept as bytes in the ANSI code page, with a space after the comma that the list
    // entry does not have.
    log += WideToMb(std::u16string(word) + u", " + text, CP_ACP) + "\r\n";
}

// Rebuilds everything derived from the route result file. The guidance part is shared with normal
// guiding, so its distances are changed for the walk and set again from the walker mode at the
// end, also when the route could not be loaded.
void CNavEngineApp::WalkRoute()
{
    SYSTEMTIME time {};
    GetLocalTime(&time);
    std::u16string ignored;
    if (m_mapObjects.Guidance) {
        m_mapObjects.Guidance->SetSoonDistance(1);
        m_mapObjects.Guidance->SetGoalSoonDistance(1);
        m_mapObjects.Guidance->GetGuidanceList(ignored);
    }
    // Cleared before loading, so a failed load leaves an empty path and list instead of those of
    // the former route.
    m_route.Path.Clear();
    m_route.GuidanceList.clear();
    m_queries.Guide = {};
    // Load answers nonzero on success. The texts and the track are declared outside the try block
    // so that a walk broken off by an exception still yields its list and both files.
    if (m_route.Points.Load(m_maps.RouteResultPath().GetString()) != 0) {
        RouteWalkTexts texts;
        std::string track = kTrackHeader;
        try {
            WalkPoints(texts, track, time);
        } catch (const std::exception&) {
            // What was built up to the failure stays.
        }
        m_route.GuidanceList = std::move(texts.list);
        // Replaces the last part of the maps folder's path: "D:\Navi\Maps" gives
        // "D:\Navi\RouteGuidance". With no backslash ReverseFind answers -1, which max turns into
        // an empty prefix.
        const CString folder
            = m_maps.Folder.Left(std::max(m_maps.Folder.ReverseFind(u'\\'), 0)) + u"\\RouteGuidance";
        // The result is not looked at, since the call also fails when the folder is already there.
        CreateDirectoryW(folder.GetString(), nullptr);
        const bool stamp = m_route.Options.MakeLog != 0;
        ReplaceDeviceFile((folder + u"\\" + Stamped(u"Route", time, u".trk", stamp)).str(), track);
        ReplaceDeviceFile((folder + u"\\" + Stamped(u"Guidance", time, u".log", stamp)).str(), texts.log);
    }
    if (m_mapObjects.Guidance) {
        const int soon = SoonDistanceFor(m_maps.WalkerMode);
        m_mapObjects.Guidance->SetSoonDistance(soon);
        m_mapObjects.Guidance->SetGoalSoonDistance(soon);
        m_mapObjects.Guidance->GetGuidanceList(ignored);
    }
}

// Goes through the points once, in route order. For each it updates the walk state, the path
// arrays, the track and the texts; the order of these steps matters, as the later ones read what
// the earlier ones set.
void CNavEngineApp::WalkPoints(RouteWalkTexts& texts, std::string& track, const SYSTEMTIME& time)
{
    RouteWalkState s;
    for (const CRoutePoint& p : m_route.Points.Points()) {
        if (p.kind != routepoint::kShapePoint) s.runningKind = p.kind;
        // Skips a side link with its shape points. The previous point stays the one before the
        // side link, so the next direction is taken from there.
        if (s.runningKind == routepoint::kSideLink) continue;
        if (!IsRouteKind(p.kind)) break;
        // Kept because the goal and via texts are asked for with the mesh and link of the last
        // link passed.
        if (p.kind == routepoint::kLink) s.linkMesh = p.mesh, s.linkLink = p.link;
        double latitude = 0, longitude = 0, height = 0;
        ConvertTokyoToWgs(p.lat, p.lon, 0.0, &latitude, &longitude, &height);
        if (p.kind == routepoint::kStart) s.startLatitude = latitude, s.startLongitude = longitude;
        if (p.kind == routepoint::kNode
            || (p.kind == routepoint::kShapePoint && s.runningKind == routepoint::kLink)) {
            s.arrayLatitude = p.lat;
            s.arrayLongitude = p.lon;
            m_route.Path.Add(p, latitude, longitude);
            // Add may have merged this point into the last entry, but the index of the last entry
            // is right either way: with five entries it is 4.
            if (IsCrossing(p))
                m_route.Path.Crossings.push_back(static_cast<int32_t>(m_route.Path.Latitudes.size()) - 1);
        }
        // Two equal positions have no direction between them, so the last one stays in force. It
        // must be set before the track line and the texts use it.
        if (s.previous && (latitude != s.previousLatitude || longitude != s.previousLongitude))
            s.direction = GeoDirection(s.previousLatitude, s.previousLongitude, latitude, longitude);
        track += TrackLine(latitude, longitude, time, s.direction);
        WalkPointTexts(texts, p, latitude, longitude, s);
        // Moved on after WalkPointTexts, which needs the point before this one to tell where a
        // link begins.
        s.previous = &p;
        s.previousLatitude = latitude;
        s.previousLongitude = longitude;
    }
}

void RoutePath::Clear()
{
    for (auto* values : { &Latitudes, &Longitudes })
        values->clear();
    for (auto* values : { &Meshes, &Links, &RoadKinds, &Attributes, &OneWays, &Crossings, &Nodes })
        values->clear();
}

// Appends one entry to eight parallel arrays, which must stay equally long; Crossings holds
// indexes into them.
void RoutePath::Add(const CRoutePoint& p, double latitude, double longitude)
{
    // A point at the same place on the same mesh and link as the last entry is not repeated. If it
    // is a node, its number goes into that entry, so a shape point followed by a node at one place
    // becomes one entry with the node's number.
    if (!Latitudes.empty() && Latitudes.back() == latitude && Longitudes.back() == longitude
        && Meshes.back() == p.mesh && Links.back() == p.link) {
        if (p.kind == routepoint::kNode) Nodes.back() = p.node;
        return;
    }
    Latitudes.push_back(latitude);
    Longitudes.push_back(longitude);
    Meshes.push_back(p.mesh);
    Links.push_back(p.link);
    // Keeps the last five decimal digits: 312345 becomes 12345.
    RoadKinds.push_back(p.roadKind % 100000);
    Attributes.push_back(p.roadNumber);
    OneWays.push_back(p.oneWay);
    Nodes.push_back(p.kind == routepoint::kNode ? p.node : -1);
}

// An index outside the path gives the default codes, so callers need not check it first.
VwRoadCodes RoutePath::CodesAt(int32_t index) const
{
    VwRoadCodes codes;
    if (index < 0 || static_cast<std::size_t>(index) >= Meshes.size()) return codes;
    const auto i = static_cast<std::size_t>(index);
    codes.Mesh = Meshes[i];
    codes.Link = Links[i];
    codes.RoadKind = RoadKinds[i];
    codes.Attribute = Attributes[i];
    codes.OneWay = OneWays[i];
    return codes;
}

void CNavEngineApp::WalkPointTexts(
    RouteWalkTexts& texts, const CRoutePoint& p, double latitude, double longitude, const RouteWalkState& s)
{
    std::u16string text;
    if (p.kind == routepoint::kEnd) {
        if (m_mapObjects.Guidance)
            m_mapObjects.Guidance->BuildCurrentGuidance(
                s.arrayLatitude, s.arrayLongitude, s.linkMesh, s.linkLink, text);
        const CString goal = m_route.Names.empty() ? CString() : m_route.Names.back();
        // Both ends of this distance are in the Tokyo datum, while the start text below measures
        // between two WGS 84 positions; a mix of the two would add the datum shift to the
        // distance.
        texts.Add(kGoalWord,
            PlaceText(goal, u"は", s.direction, GeoDistance(s.arrayLatitude, s.arrayLongitude, p.lat, p.lon),
                u"メートルです。"));
        return;
    }
    if (p.kind == routepoint::kVia) {
        if (m_mapObjects.Guidance)
            m_mapObjects.Guidance->BuildCurrentGuidance(
                s.arrayLatitude, s.arrayLongitude, s.linkMesh, s.linkLink, text);
        // Added even when the text is empty, as it is without a guidance part.
        texts.Add(kViaWord, text);
        return;
    }
    // The remaining texts belong to the beginning of a link, and just to one that follows the
    // start, a via point or a crossing. The first link gives the start entry and may then give a
    // crossing entry too.
    if (p.kind != routepoint::kLink || !s.previous) return;
    const char before = s.previous->kind;
    if (before == routepoint::kStart) {
        const CString start = m_route.Names.empty() ? CString() : m_route.Names.front();
        texts.Add(kStartWord,
            PlaceText(start, u"から道路上の出発点は", s.direction,
                GeoDistance(s.startLatitude, s.startLongitude, latitude, longitude), u"メートルです。"));
    } else if (before != routepoint::kVia && !IsCrossing(*s.previous)) {
        return;
    }
    // The current guidance serves as a condition here: if it fails or is empty, the next guidance
    // is not asked for. The text that reaches the list is the next one.
    if (!m_mapObjects.Guidance
        || m_mapObjects.Guidance->BuildCurrentGuidance(p.lat, p.lon, p.mesh, p.link, text) != 0)
        return;
    ShortenWayPhrase(text);
    if (text.empty()) return;
    std::u16string next;
    if (m_mapObjects.Guidance->BuildNextGuidance(p.lat, p.lon, p.mesh, p.link, next) != 0) return;
    ShortenWayPhrase(next);
    if (!next.empty()) texts.Add(kCrossingWord, next);
}

} // namespace nve
