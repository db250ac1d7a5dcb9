// The engine's positioning results as they arrive: the frame's copy of the record, lost and
// regained links, map matching switched on, the internal compass's heading smoothed, the
// position of the walker's method, and what the walker hears: heading, matching state,
// address, facility radar, road, route guidance with its re-route; the braille map and the
// log buffer follow.
#include "MainFrame.h"
#include "SourceKinds.h"

#include "NarrowText.h"
#include "Vocabulary.h"

#include "codepage.h"

#include <string>

namespace {

// SourceFlags.
constexpr int32_t kGpsDelivers = 1;
constexpr int32_t kPhoneDelivers = 2;
using namespace compass_sources;
using namespace setting_bits;
// The heading history's empty slots.
constexpr int32_t kNoHeading = -1;
constexpr int8_t kNoSector = static_cast<int8_t>(255);
constexpr int kNoIndex = 255;
// Below three in one sector the smoothed heading stays.
constexpr int kLeastSectorCount = 3;
// Road kinds of a crossing's links, which keep the name of the road walked.
constexpr int kCrossingLinkKinds[] = { 10002, 10004, 30002 };
// Guidance texts kept while announcements hold them back; older ones give way.
constexpr INT_PTR kMostPendingTexts = 4;
// From this speed over ground (metres an hour, 0.5 m/s) the receiver says the walker moves.
constexpr int32_t kWalkingSpeedMph = 1800;

// The sixteen-point sector of a heading in 1/100 degree.
int SectorOf(int32_t heading)
{
    return (((10 * heading / 5625 + 2) >> 2) % 16 + 16) % 16;
}

int Mod16(int value)
{
    return (value % 16 + 16) % 16;
}

// True when the heading lies in the outer quarter of its eight-point sector next to the index
// last said, which then stays.
bool HoldsEightPoint(int32_t heading, int index, int last)
{
    const int d = Mod16(index - last);
    return ((heading / 1125 + 1) & 2) != 0 && (d == 2 || d == 14);
}

// The positioning method of the extended GPS mode with map matching: its matching state, its
// road heading and its own heading in a record.
struct MatchedMethod {
    int32_t state;
    int32_t roadHeading;
    int32_t heading;
};

MatchedMethod MethodIn(const NavData& record, int track)
{
    if (track < 0) return { record.MmGpsState, record.MmGpsHeading, record.TrueHeading };
    return { record.MmTrackState[track].Status, record.MmRoadHeading[track], record.MmTrackHeading[track] };
}

} // namespace

void CMainFrame::OnSensorUpdate(const NavData* data)
{
    const NavData previous = CurrentNavData;
    CurrentNavData = *data;
    ReportLinkChanges(previous);
    if (VirtualMode) {
        if (MapMatchingOn) NVE_SetMapMatching(0);
        MapMatchingOn = 0;
        return;
    }
    if (GpsDataSeen && !MapMatchingOn && ScreenId == ScreenMain && ViewKind == ViewMainStatus) {
        NVE_SetMapMatching(1);
        MapMatchingOn = 1;
    }
    const bool newTick = static_cast<uint32_t>(CurrentNavData.ElapsedMs) / 200
        != static_cast<uint32_t>(previous.ElapsedMs) / 200;
    if (DataLogOn && (newTick || CurrentNavData.GpsUpdated)) AppendLogEntry(CString());
    if (!UpdatesSpeak()) return;

    if (RunningCompassSource == kInternalCompass) SmoothHeading(previous);
    const bool extendedMatching = ExtendedGpsMode && (WalkDrMode & kMatchingBit);
    if (extendedMatching) {
        const MatchedMethod method = MethodIn(CurrentNavData, DrTrackOf(WalkDrMode));
        CurrentNavData.TrueHeading
            = method.state == 3 && CurrentNavData.Walking ? method.roadHeading : method.heading;
    }
    const HeadingChange change = UpdateDirectionText(CurrentNavData.TrueHeading,
        CurrentNavData.Walking != 0 || GpsSaysMoving(), RunningCompassSource != kGpsCourse);
    if ((change.direction || change.moving) && (AutoReadFlags & kReadHeading))
        AnnounceThrottled(DirectionText, -1, -1, FALSE);

    const GeoPosition position = WalkerMapPosition();
    if (extendedMatching) ReportMatchingState(previous);
    AutoSearchIfMoved(position.latitude, position.longitude);
    if (AutoReadFlags & kReadAddress) {
        CString text;
        GetChangedAddressText(text, (PreviousAutoReadFlags & kReadAddress) ? 0 : 1);
        if (!text.IsEmpty()) AnnounceThrottled(text, -1, -1, FALSE);
    }
    const int radarFirst = (AutoReadFlags & kReadRadar) && !(PreviousAutoReadFlags & kReadRadar) ? 1 : 0;
    CString radarText;
    UpdateFacilityRadar(
        radarText, position.latitude, position.longitude, CurrentNavData.TrueHeading, RadarList, radarFirst);
    if ((AutoReadFlags & kReadRadar) && !radarText.IsEmpty()) {
        LastRadarText = radarText;
        AnnounceThrottled(radarText, -1, -1, FALSE);
    }
    if (AutoReadFlags & kReadRoad) AnnounceRoad(position);
    if (RouteState == 1) GuideAlongRoute(position, CurrentNavData.TrueHeading);
    if (ViewKind == ViewBrailleMap) FollowPositionOnMap(position);
    if (!radarFirst && !radarText.IsEmpty()) AppendLogEntry(radarText);
    PreviousAutoReadFlags = AutoReadFlags;
}

// A link is lost when its bit was set in the previous record and is clear in the new one.
void CMainFrame::ReportLinkChanges(const NavData& previous)
{
    const int32_t before = previous.SourceFlags;
    const int32_t now = CurrentNavData.SourceFlags;
    const auto lost = [before, now](int32_t bit) { return (before & bit) && !(now & bit); };
    const auto tellLost = [this](const char16_t* text) {
        AnnounceSpeechOnly(text, FALSE);
        AnnounceBrailleOnly(text, -1, -1);
    };
    if (RunningCompassSource == kPhoneCompass && lost(kPhoneDelivers))
        tellLost(u"スマートフォンとの通信が切断しました");
    if (RunningGpsSource == kPhoneGps) {
        if (lost(kGpsDelivers)) tellLost(u"スマートフォンとの通信が切断しました");
        if (now & kGpsDelivers) GpsDataSeen = 1;
        return;
    }
    if (RunningGpsSource != kBluetoothGps && RunningGpsSource != kInternalGps) return;
    if (lost(kGpsDelivers))
        tellLost(RunningGpsSource == kBluetoothGps ? u"BLUETOOTHとの通信が切断しました"
                                                   : u"内蔵GPSとの通信が切断しました");
    if (!GpsReceptionAnnounced && now != 0 && CurrentNavData.Fix.FixQuality != 0) {
        GpsDataSeen = 1;
        // Said again at the next update when another announcement held it back.
        if (AnnounceThrottled(u"GPSデータの受信を開始しました", -1, -1, FALSE)) GpsReceptionAnnounced = 1;
    }
}

// The receiver's speed over ground tells a walk that the compass counts no steps of (a device
// carried still in a bag or on a strap).
bool CMainFrame::GpsSaysMoving() const
{
    if (RunningGpsSource != kBluetoothGps && RunningGpsSource != kInternalGps) return false;
    const NmeaFix& fix = CurrentNavData.Fix;
    return (CurrentNavData.SourceFlags & kGpsDelivers) && fix.FixQuality != 0
        && fix.Speed >= kWalkingSpeedMph;
}

// The walker hears the updates on the main screen and on the current-position and route maps,
// and not while a search the user asked for runs.
bool CMainFrame::UpdatesSpeak() const
{
    if (InputLayer != LayerScreen || ManualSearchBusy()) return false;
    return (ScreenId == ScreenMain && ViewKind == ViewMainStatus)
        || ((ScreenId == ScreenCurrentMap || ScreenId == ScreenRouteMap) && ViewKind == ViewBrailleMap);
}

// The internal compass's heading: the newest of the last sixteen headings in the sector most
// of them fall in; without one clear sector of at least three, the heading stays.
void CMainFrame::SmoothHeading(const NavData& previous)
{
    auto& history = HeadingHistory;
    int32_t heading = CurrentNavData.TrueHeading;
    const int slot = history.next % 16;
    history.headings[slot] = heading;
    history.sectors[slot] = static_cast<int8_t>(SectorOf(heading));
    ++history.next;
    if (history.headings[0] == kNoHeading) return;

    int counts[16] = {};
    for (int8_t sector : history.sectors)
        if (sector != kNoSector) ++counts[sector];
    int most = 0;
    int sectorsWithMost = 0;
    int chosen = -1;
    for (int s = 0; s < 16; ++s) {
        if (counts[s] > most) {
            most = counts[s];
            sectorsWithMost = 1;
            chosen = s;
        } else if (counts[s] == most) {
            ++sectorsWithMost;
        }
    }
    heading = previous.TrueHeading;
    if (most >= kLeastSectorCount && sectorsWithMost == 1) {
        for (int i = 0; i < 16; ++i) {
            const int at = (history.next + i) % 16;
            if (history.sectors[at] == chosen) heading = history.headings[at];
        }
    }
    CurrentNavData.TrueHeading = heading;
}

CMainFrame::HeadingChange CMainFrame::UpdateDirectionText(int32_t heading, bool moving, bool walkingWord)
{
    const int h64 = 10 * heading / 5625;
    int index = SixteenPointReading ? Mod16((h64 + 2) / 4) : EightPointIndex(heading);
    const CString name = CompassPointNames[index];
    if (walkingWord)
        DirectionText.Format(u"%s方向%s中", name, moving ? u"移動" : u"停止");
    else
        DirectionText.Format(u"%s方向", name);

    if (LastDirectionIndex != kNoIndex) {
        const int d = Mod16(index - LastDirectionIndex);
        if (SixteenPointReading) {
            if (((h64 + 1) & 2) && (d == 1 || d == 15)) index = LastDirectionIndex;
        } else if (HoldsEightPoint(heading, index, LastDirectionIndex)) {
            index = LastDirectionIndex;
        }
    }
    HeadingChange change;
    if (index != LastDirectionIndex) {
        LastDirectionIndex = index;
        change.direction = true;
    }
    const int movingState = moving ? 1 : 0;
    if (movingState != LastMovingState) {
        LastMovingState = movingState;
        change.moving = true;
    }
    return change;
}

// The map-matching state of the extended GPS mode's method, and the direction it moves in on
// the road (eight points, with the same hold at the sector edges as the heading).
void CMainFrame::ReportMatchingState(const NavData& previous)
{
    const int track = DrTrackOf(WalkDrMode);
    const MatchedMethod now = MethodIn(CurrentNavData, track);
    const int32_t before = MethodIn(previous, track).state;
    const int index = EightPointIndex(now.roadHeading);
    if (!(AutoReadFlags & kReadMatching)) {
        LastMatchDirectionIndex = index;
        return;
    }
    CString moving;
    moving.Format(u"%s方向へマッチング移動中", CompassPointNames[index]);
    if (now.state != before) {
        static const char16_t* const kStateTexts[] = { u"マッチング領域外へ離脱しました",
            u"マッチング領域内です", u"マッチング発生", nullptr, u"交差点付近です" };
        if (now.state == 3)
            AnnounceThrottled(moving, -1, -1, FALSE);
        else if (now.state >= 0 && now.state <= 4)
            AnnounceThrottled(kStateTexts[now.state], -1, -1, FALSE);
    } else if (now.state == 3) {
        if (HoldsEightPoint(now.roadHeading, index, LastMatchDirectionIndex)) return;
        if (index != LastMatchDirectionIndex) AnnounceThrottled(moving, -1, -1, FALSE);
    }
    LastMatchDirectionIndex = index;
}

void CMainFrame::AnnounceRoad(const GeoPosition& position)
{
    char name[kEngineTextBytes] = {};
    NVE_GetRoadName(position.latitude, position.longitude, CurrentNavData.TrueHeading, name);
    int kind = -1, routeNumber = -1, oneWay = -1;
    NVE_GetRoadKind(
        position.latitude, position.longitude, CurrentNavData.TrueHeading, &kind, &routeNumber, &oneWay);
    AnnounceRoadName(WideOf(name), kind, routeNumber);
}

void CMainFrame::AnnounceRoadName(const CString& roadName, int kind, int routeNumber)
{
    CString name = roadName;
    for (int crossingKind : kCrossingLinkKinds)
        if (kind == crossingKind) name = LastRoadName;
    CString kindText;
    if (LastRoadName.IsEmpty() && kind >= 0 && kind <= 4) {
        kindText = RoadClassNames[kind];
        if (routeNumber > 0) kindText.AppendFormat(u"%d号", routeNumber);
    }
    if (name != LastRoadName) {
        LastRoadName = name;
        if (!name.IsEmpty()) AnnounceThrottled(name, -1, -1, TRUE);
    }
    if (!LastRoadName.IsEmpty()) {
        LastRoadKindText.Empty();
    } else if (kindText != LastRoadKindText) {
        LastRoadKindText = kindText;
        if (!kindText.IsEmpty()) AnnounceThrottled(kindText, -1, -1, TRUE);
    }
}

void CMainFrame::GuideAlongRoute(const GeoPosition& position, int32_t heading)
{
    char current[kEngineTextBytes] = {};
    NVE_GetRouteGuidance(position.latitude, position.longitude, heading, current, nullptr, nullptr);
    CString text = WideOf(current);
    text.Replace(u"し、ルート上を進行中です", u"しました");
    const INT_PTR pending = PendingGuidanceTexts.GetSize();
    if (!text.IsEmpty() && text != LastGuidanceText
        && (pending == 0 || text != PendingGuidanceTexts[pending - 1])) {
        if (pending == kMostPendingTexts) PendingGuidanceTexts.RemoveAt(0);
        PendingGuidanceTexts.Add(text);
        // Walking the route the wrong way counts as leaving it: the guidance says nothing more
        // until the walker turns back, so a new route is searched from where he goes on.
        if (text.Find(u"ルートを再検索してください") >= 0 || text.Find(u"ルートを逆方向に進んでいます") >= 0)
            OffRoutePosition = position;
        if (text.Find(u"ルートに乗りました") >= 0) OffRoutePosition = GeoPosition();
    }
    // The engine gives each text once: texts held back by an announcement wait for its second
    // to pass, their cues with them.
    if (PendingGuidanceTexts.GetSize() > 0 && !ThrottledTextsHeldBack()) {
        for (INT_PTR i = 0; i < PendingGuidanceTexts.GetSize(); ++i) {
            LastGuidanceText = PendingGuidanceTexts[i];
            AnnounceRouteGuidance(LastGuidanceText);
            AnnounceThrottled(LastGuidanceText, -1, -1, TRUE);
        }
        PendingGuidanceTexts.RemoveAll();
    }
    if (AutoRerouteDistance == 0 || PendingGuidanceTexts.GetSize() > 0) return;
    if (OffRoutePosition.latitude == 0 && OffRoutePosition.longitude == 0) return;
    const int away = static_cast<int>(NVE_GetGeoDistance(
        OffRoutePosition.latitude, OffRoutePosition.longitude, position.latitude, position.longitude));
    if (away >= AutoRerouteDistance) RerouteFrom(position);
}

// A new route from the position to the destination.
void CMainFrame::RerouteFrom(const GeoPosition& position)
{
    LastGuidanceText = u"ルートを再検索します";
    AnnounceRouteGuidance(LastGuidanceText);
    AnnounceThrottled(LastGuidanceText, -1, -1, TRUE);
    if (RouteDestination.latitude == 0 && RouteDestination.longitude == 0) {
        AnnounceThrottled(u"目的地が設定されていません", -1, -1, TRUE);
        // Said once: without it every update would ask again.
        OffRoutePosition = GeoPosition();
        return;
    }
    CArray<PlacePoint> points;
    PlacePoint from;
    from.latitude = position.latitude;
    from.longitude = position.longitude;
    points.Add(from);
    points.Add(RouteDestination);
    RunRouteSearch(points, false, false);
}
