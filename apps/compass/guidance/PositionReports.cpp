// What the walker asks at the main screen: the road with the crossing at hand, the next and
// previous crossing, where the start point and the destination lie, the GPS quality and the GPS
// information screen.
#include "MainFrame.h"
#include "SourceKinds.h"

#include "NarrowText.h"
#include "Vocabulary.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

using namespace compass_sources;

// Room the crossing queries give: 64 links with names of 64 bytes.
constexpr int kMostLinks = 64;
constexpr std::size_t kLinkNameBytes = 64;
// The road report's name buffer.
constexpr std::size_t kRoadNameBytes = 2048;
// Link kinds that stand at a crossing; the last is the sidewalk beside one.
constexpr int kCrossingWalkway = 10002;
constexpr int kCrossingFootway = 10004;
constexpr int kSidewalkAtCrossing = 30002;
constexpr int kNamedOrdinaryRoad = 5;
// A crossing within this many metres along the road is at hand; nearer than the second, its
// roads are told.
constexpr double kCrossingNear = 20;
constexpr double kCrossingAtHand = 10.0;

const char16_t* SixteenPointName(int bearing)
{
    return CompassPointNames[((10 * bearing / 5625 + 2) / 4) % 16];
}

int DegreesOf(int bearing)
{
    return ((bearing + 50) % 36000) / 100;
}

// Whole metres as the reports say them: "%dm", or from a kilometre on in kilometres and
// metres as the direction phrases of the maps say them ("2キロ500メートル", "3キロメートル").
CString DistanceText(long metres)
{
    if (metres >= 1000 && metres <= INT_MAX) return KilometresAndMetres(static_cast<int>(metres));
    CString text;
    text.Format(u"%ldm", metres);
    return text;
}

// Sectors around the heading, listed in this priority: ahead, left-front, right-front, left,
// right, left-back, right-back, back.
constexpr int kSectorPriority[8] = { 0, 2, 4, 6, 7, 5, 3, 1 };

struct CrossingLink {
    int azimuth;
    int kind;
    int number;
    CString name;
    int relative; // clockwise from the heading, 0 to 35999
    int priority;
    int deviation; // from straight on, 0 to 18000
};

// True when the link goes before the one listed already.
bool GoesBefore(const CrossingLink& link, const CrossingLink& listed, int roadKind, int roadNumber)
{
    if (link.priority != listed.priority) return link.priority < listed.priority;
    if (link.priority == 0 && link.kind != listed.kind && link.number != listed.number
        && link.kind == roadKind && link.number != roadNumber)
        return true;
    if (link.deviation != listed.deviation) return link.deviation < listed.deviation;
    return link.relative > listed.relative;
}

// The class group of a road kind: 0 the junctions of highways, 1 the crossings; -1 none.
int GroupOf(int kind)
{
    if (kind == 0 || kind == 1) return 0;
    if ((kind >= 2 && kind <= 4) || kind == kNamedOrdinaryRoad) return 1;
    return -1;
}

CString Joined(const CStringArray& parts, const char16_t* with)
{
    CString text;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        if (i > 0) text += with;
        text += parts[i];
    }
    return text;
}

// The answers of one crossing query with room for every link.
struct CrossingAnswer {
    int result = -1;
    double startLatitude = 0, startLongitude = 0, crossLatitude = 0, crossLongitude = 0, distance = 0;
    int arrival = 0;
    char name[kLinkNameBytes] = {};
    int count = 0;
    int azimuths[kMostLinks] = {};
    int kinds[kMostLinks] = {};
    int attributes[kMostLinks] = {};
    int oneWays[kMostLinks] = {};
    char linkNames[kMostLinks][kLinkNameBytes] = {};

    void Ask(const GeoPosition& p, int32_t heading, int behind, bool links)
    {
        char* names[kMostLinks];
        for (int i = 0; i < kMostLinks; ++i)
            names[i] = linkNames[i];
        count = links ? kMostLinks : 0;
        result = NVE_GetCrossPos(p.latitude, p.longitude, heading, behind, &startLatitude, &startLongitude,
            &crossLatitude, &crossLongitude, &distance, &arrival, name, links ? &count : nullptr,
            links ? azimuths : nullptr, links ? kinds : nullptr, links ? attributes : nullptr,
            links ? oneWays : nullptr, links ? names : nullptr);
        if (result != 0 || !links) count = 0;
        count = std::clamp(count, 0, kMostLinks);
    }
};

} // namespace

// The heading text; before the compass gave its first heading, that the sensors are starting.
void CMainFrame::ReportHeading()
{
    Announce(DirectionText.IsEmpty() && PositioningRunning ? CString(u"センサ起動中") : DirectionText, -1, -1,
        FALSE);
}

void CMainFrame::ReportRoad(const GeoPosition& p, int32_t heading)
{
    std::vector<char> name(kRoadNameBytes, 0);
    NVE_GetRoadName(p.latitude, p.longitude, heading, name.data());
    LastRoadName = WideOf(name.data());
    int kind = -1, number = -1, direction = -1;
    NVE_GetRoadKind(p.latitude, p.longitude, heading, &kind, &number, &direction);

    if (kind == kCrossingWalkway || kind == kCrossingFootway || kind == kSidewalkAtCrossing) {
        auto answer = std::make_unique<CrossingAnswer>();
        answer->Ask(p, heading, 0, true);
        CStringArray names;
        for (int i = 0; i < answer->count; ++i)
            if (answer->linkNames[i][0] != 0) names.Add(WideOf(answer->linkNames[i]));
        if (names.GetSize() > 0 && (kind == kSidewalkAtCrossing || names.GetSize() == 1))
            LastRoadName = names[0];
    }
    CString kindText;
    if (LastRoadName.IsEmpty()) {
        if (kind == kSidewalkAtCrossing)
            kindText = u"交差点付近の歩道";
        else if (kind == kNamedOrdinaryRoad)
            kindText = u"一般道";
        else
            kindText = GetLinkKindName(kind, direction);
        if (kindText.IsEmpty() && kind >= 0 && kind <= 4) kindText = RoadClassText(kind, number);
    }
    if (VirtualMode != 0) CrossNames[kCrossingRoad] = LastRoadName;
    Announce(!LastRoadName.IsEmpty() ? LastRoadName
            : !kindText.IsEmpty()    ? kindText
                                     : CString(u"道路名なし"),
        -1, -1, TRUE);

    if (kind < 0 || kind > kNamedOrdinaryRoad) return;
    const CString sentence = CrossingAtHandText(p, heading, kind, number);
    if (!sentence.IsEmpty()) Announce(sentence, -1, -1, TRUE);
}

CString CMainFrame::CrossingAtHandText(const GeoPosition& p, int32_t heading, int roadKind, int roadNumber)
{
    auto ahead = std::make_unique<CrossingAnswer>();
    auto behind = std::make_unique<CrossingAnswer>();
    ahead->Ask(p, heading, 0, false);
    behind->Ask(p, heading, 1, false);
    const bool aheadNear = ahead->result == 0 && ahead->distance < kCrossingNear;
    const bool behindNear = behind->result == 0 && behind->distance < kCrossingNear;
    if (!aheadNear && !behindNear) return CString();
    const bool useBehind = behindNear && (!aheadNear || behind->distance < ahead->distance);
    CrossingAnswer& winner = useBehind ? *behind : *ahead;
    if (winner.distance >= kCrossingAtHand) return CString();
    winner.Ask(p, heading, useBehind ? 1 : 0, true);
    if (winner.result != 0) return CString();
    if (winner.count == 0) return u"行き止まりです";
    for (int i = 0; i < winner.count; ++i)
        if (winner.kinds[i] < 0 || winner.kinds[i] > kNamedOrdinaryRoad) return CString();

    std::vector<CrossingLink> ordered;
    for (int i = 0; i < winner.count; ++i) {
        CrossingLink link { winner.azimuths[i], winner.kinds[i], winner.attributes[i],
            WideOf(winner.linkNames[i]), 0, 0, 0 };
        link.relative = ((link.azimuth - heading) % 36000 + 36000) % 36000;
        link.priority = kSectorPriority[((link.relative / 1125 + 2) / 4) % 8];
        link.deviation = link.relative <= 18000 ? link.relative : 36000 - link.relative;
        auto at = ordered.begin();
        while (at != ordered.end() && !GoesBefore(link, *at, roadKind, roadNumber))
            ++at;
        ordered.insert(at, link);
    }

    // The named roads of each group, main road first and then by name, so that a crossing is
    // told the same way whichever way the walker faces.
    std::vector<std::pair<int, std::u16string>> named[2]; // kind and name
    std::vector<std::pair<int, int>> numbered; // kind and number, in order
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const CrossingLink& link = ordered[i];
        if (!link.name.IsEmpty()) {
            const int group = GroupOf(link.kind);
            if (group < 0) continue;
            const auto sameName = [&link](const auto& road) { return road.second == link.name.str(); };
            if (std::any_of(named[group].begin(), named[group].end(), sameName)) continue;
            if (i == 0 && link.name == LastRoadName) continue;
            named[group].emplace_back(link.kind, link.name.str());
        } else {
            if (i == 0 && link.kind == roadKind && link.number == roadNumber) continue;
            const std::pair<int, int> road { link.kind, link.number };
            const auto at = std::lower_bound(numbered.begin(), numbered.end(), road);
            if (at == numbered.end() || *at != road) numbered.insert(at, road);
        }
    }
    CStringArray groupParts[2];
    for (int group = 0; group < 2; ++group) {
        std::sort(named[group].begin(), named[group].end());
        CStringArray names;
        for (const auto& road : named[group])
            names.Add(CString(road.second));
        if (names.GetSize() > 0) groupParts[group].Add(Joined(names, u"と"));
    }
    for (const auto& [kind, number] : numbered)
        if (kind >= 0 && kind <= 4) groupParts[GroupOf(kind)].Add(RoadClassText(kind, number));
    CStringArray sentences;
    for (int group = 0; group < 2; ++group)
        if (groupParts[group].GetSize() > 0)
            sentences.Add(Joined(groupParts[group], u"と") + u"の" + CrossingKindNames[group]);

    const CString crossingName = WideOf(winner.name);
    if (sentences.GetSize() == 0)
        return crossingName.IsEmpty() ? CString() : crossingName + u"交差点付近です";
    return Joined(sentences, u"と") + crossingName + u"付近です";
}

void CMainFrame::ReportCrossing(const GeoPosition& p, int32_t heading, bool behind)
{
    auto answer = std::make_unique<CrossingAnswer>();
    answer->Ask(p, heading, behind ? 1 : 0, false);
    if (answer->result != 0) {
        Announce(u"交差点が取得出来ませんでした", -1, -1, TRUE);
        return;
    }
    const CString name = WideOf(answer->name);
    CString namePart;
    if (!name.IsEmpty()) namePart.Format(u"(%s)", name.GetString());
    const int straight = static_cast<int>(NVE_GetGeoDistance(
        answer->startLatitude, answer->startLongitude, answer->crossLatitude, answer->crossLongitude));
    const int bearing = static_cast<int>(NVE_GetGeoDir(
        answer->startLatitude, answer->startLongitude, answer->crossLatitude, answer->crossLongitude));
    const char16_t* direction = SixteenPointReading ? SixteenPointName(bearing) : EightPointName(bearing);
    const char16_t* which = behind ? u"前" : u"次";
    const int alongRoad = static_cast<int>(answer->distance);
    CString text;
    if (straight == 0)
        text.Format(u"交差点%s付近です", namePart.GetString());
    else if (answer->distance > 1.2 * straight)
        text.Format(u"%sの交差点%sは%s方向へ%dm:道のり%dmです", which, namePart.GetString(), direction,
            straight, alongRoad);
    else
        text.Format(u"%sの交差点%sは%s方向へ%dmです", which, namePart.GetString(), direction, straight);
    Announce(text, -1, -1, FALSE);
}

void CMainFrame::ReportStartPoint(const GeoPosition& p)
{
    const PlacePoint& start = RoutePointsInUse().start;
    CString text;
    if (start.latitude == 0 || start.longitude == 0) {
        text = u"出発地が指定されていません";
    } else {
        const int d
            = static_cast<int>(NVE_GetGeoDistance(start.latitude, start.longitude, p.latitude, p.longitude));
        const int bearing
            = static_cast<int>(NVE_GetGeoDir(start.latitude, start.longitude, p.latitude, p.longitude));
        if (d == 0)
            text = u"出発地から移動していません";
        else if (Heading360Display)
            text.Format(u"出発地から%s%d度方向%sの位置にいます", EightPointName(bearing), DegreesOf(bearing),
                DistanceText(d).GetString());
        else
            text.Format(
                u"出発地から%s方向%sの位置にいます", EightPointName(bearing), DistanceText(d).GetString());
    }
    AnnounceSpeechOnly(text, FALSE);
    AnnounceBrailleOnly(text, -1, -1);
}

void CMainFrame::ReportDestination(const GeoPosition& p, int32_t heading)
{
    const PlacePoint& destination = RoutePointsInUse().destination;
    if (destination.latitude == 0) return;
    CString routePart;
    if (RouteState == 1) {
        routePart = u"：道のり不明";
        double startLatitude = 0, startLongitude = 0, endLatitude = 0, endLongitude = 0, length = 0;
        if (NVE_GetRouteDist(p.latitude, p.longitude, heading, 0, &startLatitude, &startLongitude,
                &endLatitude, &endLongitude, &length)
            == 0)
            routePart = u"：道のり" + DistanceText(static_cast<long>(length));
    }
    const CString name = !destination.detail.IsEmpty() ? destination.detail
        : !destination.name.IsEmpty()                  ? destination.name
                                                       : CString(u"目的地");
    const int d = static_cast<int>(
        NVE_GetGeoDistance(p.latitude, p.longitude, destination.latitude, destination.longitude));
    CString text;
    if (d == 0) {
        text.Format(u"%sに到着しました", name.GetString());
    } else {
        const int bearing = static_cast<int>(
            NVE_GetGeoDir(p.latitude, p.longitude, destination.latitude, destination.longitude));
        if (Heading360Display)
            text.Format(u"%sは%s%d度方向%sの位置にあります", name.GetString(), EightPointName(bearing),
                DegreesOf(bearing), DistanceText(d).GetString());
        else
            text.Format(u"%sは%s方向%sの位置にあります", name.GetString(), EightPointName(bearing),
                DistanceText(d).GetString());
        text += routePart;
    }
    AnnounceSpeechOnly(text, FALSE);
    AnnounceBrailleOnly(text, -1, -1);
}

void CMainFrame::ReportGpsQuality(const GeoPosition&)
{
    CString text;
    if (RunningGpsSource == kPhoneGps)
        text.Format(u"精度%dm", static_cast<int>(CurrentNavData.Phone.Accuracy));
    else
        text.Format(u"捕捉衛星数%d", static_cast<int>(CurrentNavData.Fix.SatellitesUsed));
    AnnounceSpeechOnly(text, FALSE);
    AnnounceBrailleOnly(text, -1, -1);
}

void CMainFrame::OpenGpsInformation(const GeoPosition& p)
{
    GpsInfoLines.RemoveAll();
    GpsInfoLineIndex = 0;
    CString line;
    line.Format(u"緯度: %lf", p.latitude);
    GpsInfoLines.Add(line);
    line.Format(u"経度: %lf", NormalizeAngle(p.longitude));
    GpsInfoLines.Add(line);
    const bool deadReckoningOnly = ExtendedGpsMode && ((WalkDrMode >> 4) & 0xF) == 1;
    if (VirtualMode == 0 && !deadReckoningOnly) {
        const NavData& record = CurrentNavData;
        if (RunningGpsSource == kPhoneGps) {
            line.Format(u"高度: %d", static_cast<int>(record.Phone.Altitude));
            GpsInfoLines.Add(line);
            line.Format(u"精度: %dm", static_cast<int>(record.Phone.Accuracy));
            GpsInfoLines.Add(line);
        } else {
            line.Format(u"高度: %d", static_cast<int>(record.Fix.Altitude));
            GpsInfoLines.Add(line);
            line.Format(u"速度: %.1lfkm/h", record.Fix.Speed * 0.001);
            GpsInfoLines.Add(line);
            line.Format(u"捕捉衛星数: %d", static_cast<int>(record.Fix.SatellitesUsed));
            GpsInfoLines.Add(line);
        }
    }
    PreviousScreenId = ScreenId;
    ScreenId = ScreenGpsInfo;
    ViewKind = ViewGpsInfoLine;
    RefreshScreen();
}
