// The virtual walk: the engine's report every 500 ms and what the walker hears of it, the main
// screen's keys while the virtual mode is on, the road search and the start screen (25).
#include "MainFrame.h"

#include "NarrowText.h"
#include "ShellRequests.h"
#include "Vocabulary.h"
#include "mmsystem.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace setting_bits;

// Angles are in hundredths of a degree.
constexpr int32_t kFullCircle = 36000;
// Speeds are in millimetres per second, as the spoken text divides by 1000 for m/s: 1 to 50 m/s in
// steps of 1.
constexpr int32_t kMinVirtualSpeed = 1000;
constexpr int32_t kMaxVirtualSpeed = 50000;
constexpr int32_t kVirtualSpeedStep = 1000;
// Silence after which a moving walker hears the walking sound.
constexpr DWORD kWalkingTickMs = 5000;
// The crossing-name search's reach around a candidate, metres.
constexpr double kCandidateCrossingReach = 1.0;

// Announces without the two position arguments; waiting is off unless asked for.
void VwSay(CMainFrame& frame, const CString& text, BOOL wait = FALSE)
{
    frame.Announce(text, -1, -1, wait);
}

// A name field of the engine, read within its 64 bytes.
CString VwNameOf(const char (&field)[64])
{
    return WideOf(std::string(field, strnlen(field, sizeof field)).c_str());
}

// The eight-point index of an azimuth, as an index of the sixteen points.
int VwEightIndex(int32_t azimuth)
{
    // Clearing the lowest bit leaves even indices only, which fit the sixteen-name table. Azimuth
    // 4500 gives (4 + 2) / 2 = 3, then 2, north-east; 33750 gives 16, wrapped to 0, north.
    return (((azimuth / 1125) + 2) / 2 & ~1) % 16;
}

// The order of the eight points in a choice list: north, north-east, north-west, east, west,
// south-east, south-west, south.
int VwPointRank(int index)
{
    // Only the order of the ranks matters, not the gaps. South, index 8, takes the default.
    switch (index) {
    case 0:
        return 0;
    case 2:
        return 3;
    case 14:
        return 4;
    case 4:
        return 7;
    case 12:
        return 8;
    case 6:
        return 11;
    case 10:
        return 12;
    default:
        return 15;
    }
}

// Distance from north, with the western half mirrored onto the eastern one.
int32_t Folded(int32_t angle)
{
    return angle >= 18000 ? kFullCircle - angle : angle;
}

// ":" with the link-kind name, else with the road class and number.
CString VwKindSuffix(int kind, int attribute)
{
    const CString linkKind = CMainFrame::GetLinkKindName(kind, 0);
    if (!linkKind.IsEmpty()) return u":" + linkKind;
    if (kind >= 0 && kind <= 4) return u":" + RoadClassText(kind, attribute);
    return CString();
}

// Builds the sorted list of roads that can be taken from one candidate. The list order is for
// reading; each entry keeps the engine's index.
void BuildChoiceList(const VwCandidate& road, bool degreesAlways, CArray<CMainFrame::VwChoice>& list)
{
    list.RemoveAll();
    // The count comes from the engine and is held to the 64 entries of the local table before use.
    const int count = std::clamp<int32_t>(road.ChoiceCount, 0, 64);
    int pointOf[64] = {};
    for (int k = 0; k < count; ++k)
        pointOf[k] = VwEightIndex(road.Azimuth[k]);
    for (int k = 0; k < count; ++k) {
        const int32_t azimuth = road.Azimuth[k];
        // Degrees are needed only if another road has the same point name. Roads at 8500 and 9500
        // are both east, so they are read with 85 and 95 degrees.
        bool degrees = degreesAlways;
        for (int j = 0; j < count && !degrees; ++j)
            degrees = j != k && pointOf[j] == pointOf[k];
        CMainFrame::VwChoice choice;
        // Handed to NVE_VW_MapMatchingRun later, and used to look up the road's data.
        choice.index = k;
        choice.text = CompassPointNames[pointOf[k]];
        if (degrees) choice.text.AppendFormat(u" %d度", azimuth / 100);
        const CString name = VwNameOf(road.Name[k]);
        if (!name.IsEmpty()) choice.text += u":" + name;
        choice.text += VwKindSuffix(road.RoadKind[k], road.Attribute[k]);

        const int rank = VwPointRank(pointOf[k]);
        INT_PTR at = 0;
        for (; at < list.GetSize(); ++at) {
            const int32_t other = road.Azimuth[list[at].index];
            const int otherRank = VwPointRank(pointOf[list[at].index]);
            if (otherRank > rank) break;
            // Within one point the road nearer north goes first; at equal distance the smaller
            // azimuth does, so 1000 comes before 35000.
            if (otherRank == rank
                && (Folded(other) > Folded(azimuth) || (Folded(other) == Folded(azimuth) && other > azimuth)))
                break;
        }
        list.InsertAt(at, choice);
    }
}

// One line for a candidate: where it lies from the walker, then the crossing or the road. It needs
// the list already built by BuildChoiceList, whose first entry gives the road's direction.
CString CandidateSummary(const VwCandidate& road, const CArray<CMainFrame::VwChoice>& choices, const VwData& from)
{
    static const char16_t* const kNumerals[] = { u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一",
        u"十二", u"十三", u"十四" };
    // Cut to whole metres, so anything nearer than one metre is told as the current place.
    const int d = static_cast<int>(NVE_GetGeoDistance(from.Latitude, from.Longitude, road.Latitude, road.Longitude));
    CString text;
    if (d > 0)
        text.Format(u"%s%dm：", EightPointName(NVE_GetGeoDir(from.Latitude, from.Longitude, road.Latitude, road.Longitude)), d);
    else
        text = u"現在地：";
    const int n = road.ChoiceCount;
    if (n > 14) {
        text.AppendFormat(u"%d叉路", n);
    } else if (n >= 3) {
        // ChoiceCount is used as it stands, with no road added as in PresentCrossing: 3 reads the
        // first numeral, 14 the last.
        text.AppendFormat(u"%s叉路", kNumerals[n - 3]);
        char name[64] = {};
        double sLat = 0, sLon = 0, cLat = 0, cLon = 0, distance = 0;
        int arrival = 0, links = 0;
        // Two searches compete for the name. The first must be nearer than one metre, and the
        // second must then beat it: after 0.6 a result of 0.8 is ignored, while 0.3 replaces the
        // name.
        double limit = kCandidateCrossingReach;
        CString crossing;
        if (NVE_GetCrossPos(road.Latitude, road.Longitude, road.Azimuth[0], 0, &sLat, &sLon, &cLat, &cLon,
                &distance, &arrival, name, &links, nullptr, nullptr, nullptr, nullptr, nullptr)
                == 0
            && distance < kCandidateCrossingReach) {
            crossing = VwNameOf(name);
            limit = distance;
        }
        // Cleared so that the first search's name cannot be mistaken for the second's.
        std::memset(name, 0, sizeof name);
        links = 0;
        if (NVE_GetCrossPos(road.Latitude, road.Longitude, road.Azimuth[0], 1, &sLat, &sLon, &cLat, &cLon,
                &distance, &arrival, name, &links, nullptr, nullptr, nullptr, nullptr, nullptr)
                == 0
            && distance < limit)
            crossing = VwNameOf(name);
        if (!crossing.IsEmpty()) text += u"(" + crossing + u")";
    } else if (n >= 1 && choices.GetSize() > 0) {
        const int b = VwEightIndex(road.Azimuth[choices[0].index]);
        if (n == 1)
            text.AppendFormat(u"%sへの道", CompassPointNames[b]);
        else
            text.AppendFormat(u"%sから%sの道", CompassPointNames[b], CompassPointNames[(b + 8) % 16]);
        const CString name = VwNameOf(road.Name[0]);
        if (!name.IsEmpty()) text += u":" + name;
        text += VwKindSuffix(road.RoadKind[0], road.Attribute[0]);
    } else {
        // Reached when there is no choice to describe.
        text += u"エラー";
    }
    return text;
}

} // namespace

// Speaks of the new road if it can be named, otherwise of leaving the old one. Callers must pass
// the old road before SetWalkedRoad replaces it.
void CMainFrame::AnnounceRoadChange(
    int oldKind, int oldAttribute, int oldOneWay, int kind, int attribute, int oneWay)
{
    const CString a = GetLinkKindName(oldKind, oldOneWay);
    const CString b = GetLinkKindName(kind, oneWay);
    if (oldKind == kind && oldAttribute == attribute && a == b) return;
    CString text;
    // With no new link-kind name to tell, a road class for kinds 0 to 4 comes first, then the old
    // class or name as left behind. If neither exists the text stays empty and nothing is said.
    if (a == b || b.IsEmpty()) {
        if (kind >= 0 && kind <= 4)
            text = RoadClassText(kind, attribute) + u"です";
        else if (a == b || a.IsEmpty())
            text = oldKind >= 0 && oldKind <= 4 ? RoadClassText(oldKind, oldAttribute) + u"から出ました" : CString();
        else
            text = a + u"から出ました";
    } else {
        text = b + u"です";
    }
    if (!text.IsEmpty()) AnnounceThrottled(text, -1, -1, TRUE);
}

// Handles one report in a fixed order: state first, then arrival or crossing, turns, road, route,
// surroundings and at last the walking sound. The early returns skip speech but leave the walker's
// data updated.
void CMainFrame::OnVirtualUpdate(const VwData* report)
{
    // Taken before the overwrite, as movement and turn are measured against it. Its heading
    // already includes the view rotation of that time.
    const VwData previous = VwDataCopy;
    VwDataCopy = *report;
    // Keeps the engine's own heading. The turn commands add ViewRotation to it, and adding it to
    // VwDataCopy would count the rotation twice.
    VwDataRaw = *report;
    if (VirtualMode == 0) return;
    const bool moved = report->Walking != 0
        && (report->Latitude != previous.Latitude || report->Longitude != previous.Longitude);
    // Looking around applies only while standing; the first step faces the road again.
    if (moved) ViewRotation = 0;
    const int32_t heading = (ViewRotation + report->Heading) % kFullCircle;
    VwDataCopy.Heading = heading;
    if (DataLogOn) AppendLogEntry(CString());
    const HeadingChange change = UpdateDirectionText(heading, moved, true);
    const bool curve = change.direction && !change.moving && moved;
    const bool shown = (ScreenId == ScreenMain && ViewKind == ViewMainStatus)
        || ((ScreenId == ScreenCurrentMap || ScreenId == ScreenRouteMap) && ViewKind == ViewBrailleMap);
    // On other screens, the crossing screen among them, reports update the data but speak nothing.
    if (InputLayer != LayerScreen || !shown) return;

    // Compared at the end to learn whether this report brought any speech.
    const uint32_t passedBefore = ThrottledTextsPassed;
    const bool following = RouteState == 1 && VirtualMode == 3;
    if (following && (report->Event == 2 || report->Event == 3)) {
        const CString text = report->Event == 2 ? u"目的地に到着しました" : u"出発点に戻りました";
        if (text != LastGuidanceText) {
            LastGuidanceText = text;
            // The counter is put back so that the arrival text does not count as speech for the
            // walking sound.
            const uint32_t before = ThrottledTextsPassed;
            AnnounceThrottled(text, -1, -1, TRUE);
            ThrottledTextsPassed = before;
        }
    } else if (report->Event == 1) {
        // False means the crossing now holds the screen, so the rest of this report would only
        // talk over it.
        if (!PresentCrossing(heading)) return;
    }

    // Clockwise turn since the last report: from 35000 to 1000 gives 2000, 20 degrees right.
    const int32_t turn = (heading - previous.Heading + kFullCircle) % kFullCircle;
    // Reading the heading takes the place of turn and curve texts, so one report does not tell the
    // same turn twice.
    if (AutoReadFlags & kReadHeading) {
        if (change.direction || change.moving) AnnounceThrottled(DirectionText, -1, -1, FALSE);
    } else if (following && report->Event == 4) {
        static const char16_t* const kTurns[8] = { u"交差点を直進", u"交差点を小さく右折", u"交差点を右折",
            u"交差点を大きく右折", u"Uターン", u"交差点を大きく左折", u"交差点を左折", u"交差点を小さく左折" };
        // Eight sectors centred on their directions: 9000 gives (8 + 2) / 4 = 2, a right turn.
        AnnounceThrottled(kTurns[((turn / 1125 + 2) / 4) % 8], -1, -1, FALSE);
    } else if (curve) {
        // The limits mirror each other around 18000: up to 9000 is a right curve, from 27000 a
        // left one, and between 15750 and 20250 it is a U-turn.
        const char16_t* text = turn <= 9000 ? u"右へカーブ"
            : turn <= 15750                 ? u"大きく右へカーブ"
            : turn < 20250                  ? u"Uターン"
            : turn < 27000                  ? u"大きく左へカーブ"
                                            : u"左へカーブ";
        AnnounceThrottled(text, -1, -1, FALSE);
    }

    const GeoPosition position { report->Latitude, report->Longitude };
    if (following && (AutoReadFlags & kReadRoad)) {
        int kind = -1, attribute = -1, oneWay = -1;
        NVE_VW_GetRoadKind(&kind, &attribute, &oneWay);
        // Compared with the stored road first; SetWalkedRoad then makes the new one current, and
        // AnnounceRoadName below reads its name from there.
        AnnounceRoadChange(CrossKinds[kCrossingRoad], CrossAttributes[kCrossingRoad], CrossOneWays[kCrossingRoad],
            kind, attribute, oneWay);
        char name[kEngineTextBytes] = {};
        NVE_GetRoadName(position.latitude, position.longitude, heading, name);
        SetWalkedRoad(kind, attribute, oneWay, WideOf(name));
    }
    if ((VirtualMode == 2 || VirtualMode == 3) && (AutoReadFlags & kReadRoad))
        AnnounceRoadName(CrossNames[kCrossingRoad], CrossKinds[kCrossingRoad], CrossAttributes[kCrossingRoad]);
    if (RouteState == 1 && moved) GuideAlongRoute(position, heading);

    AutoSearchIfMoved(position.latitude, position.longitude);
    if (AutoReadFlags & kReadAddress) {
        CString text;
        // The last argument is 1 on the first report after address reading was switched on, and 0
        // from then on.
        GetChangedAddressText(text, (VwPreviousAutoReadFlags & kReadAddress) ? 0 : 1);
        if (!text.IsEmpty()) AnnounceThrottled(text, -1, -1, FALSE);
    }
    const bool radarWasOn = (VwPreviousAutoReadFlags & kReadRadar) != 0;
    CString radarText;
    if (AutoReadFlags & kReadRadar) {
        UpdateFacilityRadar(radarText, position.latitude, position.longitude, heading, RadarList, radarWasOn ? 0 : 1);
        if (!radarText.IsEmpty()) {
            LastRadarText = radarText;
            AnnounceThrottled(radarText, -1, -1, FALSE);
            if (radarWasOn) AppendLogEntry(CString());
        }
    } else {
        // The radar is kept up to date while its reading is off; its text then triggers a log
        // entry but is not spoken.
        UpdateFacilityRadar(radarText, position.latitude, position.longitude, heading, RadarList, 0);
        if (!radarText.IsEmpty()) AppendLogEntry(CString());
    }
    if (ViewKind == ViewBrailleMap) FollowPositionOnMap(position);

    const DWORD now = GetTickCount();
    // Speech restarts the silence. Otherwise a moving walker hears the sound once more than 5000
    // ms have passed: 5000 is still quiet, 5001 plays. Standing still stays silent.
    if (ThrottledTextsPassed != passedBefore) {
        VwLastSpeechTick = now;
    } else if (moved && now - VwLastSpeechTick > kWalkingTickMs) {
        sndPlaySoundW(u"copy.wav", SND_ASYNC);
        VwLastSpeechTick = now;
    }
    // Remembered so that the next report can tell a reading just switched on from one already
    // running.
    VwPreviousAutoReadFlags = AutoReadFlags;
}

// The walked road sits in a slot of the same arrays that hold a crossing's links, so both are
// compared with the same code.
void CMainFrame::SetWalkedRoad(int kind, int attribute, int oneWay, const CString& name)
{
    CrossKinds[kCrossingRoad] = kind;
    CrossAttributes[kCrossingRoad] = attribute;
    CrossOneWays[kCrossingRoad] = oneWay;
    CrossNames[kCrossingRoad] = name;
}

// Mode 2 is the free walk, 3 the walk along the route. The position is fetched afresh so that the
// first crossing measures its movement from here, and the engine is started last, when the state
// is ready.
void CMainFrame::StartVirtualWalk(int mode)
{
    NVE_GetVWData(&VwDataCopy);
    CrossingStart = { VwDataCopy.Latitude, VwDataCopy.Longitude, VwDataCopy.Distance };
    VirtualWalking = 1;
    VirtualMode = mode;
    NVE_VW_WalkStart();
}

// A running walk is ended and announced before the engine changes its mode.
void CMainFrame::SetWalkerMode(int mode)
{
    EndVirtualWalk(TRUE);
    NVE_SetWalkerMode(mode);
}

// Returns false if no walk was running, which lets the command go unhandled.
bool CMainFrame::EndVirtualWalk(BOOL wait)
{
    if (VirtualMode != 2 && VirtualMode != 3) return false;
    NVE_VW_WalkStop();
    if (VirtualMode == 3) NVE_VW_RouteTracingEnd();
    // Needs the old VirtualMode, so the mode is set back to 1 only afterwards.
    VwSay(*this, VirtualMode == 3 ? u"仮想ルート案内終了" : u"仮想散歩終了", wait);
    VirtualWalking = 0;
    VirtualMode = 1;
    return true;
}

// Stops the walker, asks the engine for roads nearby and opens the start screen if any are found.
// An error or an empty result is announced and leaves the screen as it was.
void CMainFrame::SearchVirtualRoads(bool afterMapSwitch)
{
    NVE_VW_WalkStop();
    VirtualWalking = 0;
    CrossingText.Empty();
    // The walker as the engine has it now: no report may have come since the mode started.
    VwData here = VwDataCopy;
    if (NVE_GetVWData(&here) == 0) {
        VwDataCopy.Latitude = here.Latitude;
        VwDataCopy.Longitude = here.Longitude;
        VwDataCopy.Distance = here.Distance;
    }
    CrossingStart = { VwDataCopy.Latitude, VwDataCopy.Longitude, VwDataCopy.Distance };
    VwSay(*this, afterMapSwitch ? u"付近の道路を検索中" : u"仮想散歩開始:付近の道路を検索中");
    // Goes in as the room in the array and comes back as the number found.
    MatchCandidateCount = kMatchCandidateCapacity;
    FrameReady = 0;
    StartBusyCue();
    const int result = NVE_VW_MapMatchingSearch(MatchCandidates, &MatchCandidateCount);
    FrameReady = 1;
    // Only what the engine wrote is read.
    const int count = result == 0 ? std::clamp<int32_t>(MatchCandidateCount, 0, kMatchCandidateCapacity) : 0;
    // The clamped count is stored, as the start screen checks its selection against it.
    MatchCandidateCount = count;
    if (result == 2) {
        VwSay(*this, u"仮想モードエラー", TRUE);
    } else if (count == 0) {
        VwSay(*this, u"付近に道路が見つかりませんでした", TRUE);
    } else {
        for (int c = 0; c < count; ++c) {
            // The list comes before the summary, which reads its first entry.
            BuildChoiceList(MatchCandidates[c], Heading360Display != 0, VwChoiceLists[c]);
            MatchCandidateTexts[c] = CandidateSummary(MatchCandidates[c], VwChoiceLists[c], VwDataCopy);
        }
        VwCandidateSelection = 0;
        VwChoiceSelection = 0;
        ScreenId = ScreenVirtualWalkStart;
        ViewKind = ViewRoadChoice;
        RefreshScreen();
    }
    // Reached from each branch, so the busy cue started above is ended on errors too.
    EndBusyCue();
}

// Returns 1 for a command dealt with, even if it changed nothing, and 0 for one that does not
// apply in the current mode.
int CMainFrame::OnVirtualWalkCommand(UINT key, LPARAM)
{
    const bool walking = VirtualMode == 2 || VirtualMode == 3;
    switch (key) {
    case 158:
        if (VirtualMode != 1) return 0;
        SearchVirtualRoads(false);
        return 1;
    case 358:
        if (VirtualMode != 1) return 0;
        if (RouteState != 1) {
            VwSay(*this, u"ルート検索が実行されていません");
            return 1;
        }
        NVE_VW_WalkStop();
        VirtualWalking = 0;
        StoreControlValue();
        // Kind -1 stands for no road yet, so an old road is not taken as the one being left.
        SetWalkedRoad(-1, 0, 0, CString());
        VwSay(*this, u"仮想ルート案内開始");
        // Route tracing is set up before StartVirtualWalk sets the walker going.
        NVE_VW_RouteTracingStart();
        StartVirtualWalk(3);
        return 1;
    case 218:
        return EndVirtualWalk(FALSE) ? 1 : 0;
    case 38:
        if (!walking) return 0;
        // Pausing changes VirtualWalking only; the mode stays, so the same command resumes the
        // walk.
        if (VirtualWalking) {
            VwSay(*this, u"歩行停止");
            NVE_VW_WalkStop();
            VirtualWalking = 0;
        } else {
            VwSay(*this, u"歩行開始");
            NVE_VW_WalkStart();
            VirtualWalking = 1;
        }
        return 1;
    case 138:
        if (!walking) return 0;
        // Turning round reverses the one-way direction: 1 and 2 change places and other values
        // stay.
        CrossOneWays[kCrossingRoad] = CrossOneWays[kCrossingRoad] == 1 ? 2 : CrossOneWays[kCrossingRoad] == 2 ? 1 : CrossOneWays[kCrossingRoad];
        NVE_VW_U_Turn();
        return 1;
    case 106: {
        if (!walking) return 0;
        int kind = 0, attribute = 0, oneWay = 0;
        char name[64] = {};
        // The stored road is replaced only if the skip succeeded.
        if (NVE_VW_Skip2NextCross(&kind, &attribute, &oneWay, name) == 0)
            SetWalkedRoad(kind, attribute, oneWay, VwNameOf(name));
        return 1;
    }
    case 192:
    case 6: {
        if (VirtualMode < 1 || VirtualMode > 3) return 0;
        const int32_t speed = VirtualWalkSpeed + (key == 192 ? kVirtualSpeedStep : -kVirtualSpeedStep);
        // A step past the limits is taken but ignored: at 1000 the slower key would give 0, so
        // speed and speech stay unchanged.
        if (speed < kMinVirtualSpeed || speed > kMaxVirtualSpeed) return 1;
        VirtualWalkSpeed = speed;
        NVE_VW_SetWalkSpeed(speed);
        CString text;
        text.Format(u"歩行速度変更：%3.1lf m/s", speed / 1000.0);
        VwSay(*this, text);
        return 1;
    }
    case 132:
    case 66: {
        if (VirtualMode < 1 || VirtualMode > 3) return 0;
        // 31500 is 45 degrees left written as a positive turn, which keeps the remainder from
        // going negative.
        ViewRotation = (ViewRotation + (key == 132 ? 4500 : 31500)) % kFullCircle;
        CString text;
        text.Format(key == 132 ? u"右回転　%s" : u"左回転　%s",
            EightPointName((ViewRotation + VwDataRaw.Heading) % kFullCircle));
        VwSay(*this, text);
        return 1;
    }
    default:
        return 0;
    }
}

// Moves through the start screen: the candidate road, its direction, then run or cancel.
int CMainFrame::OnVirtualWalkStartKey(UINT key, LPARAM)
{
    static constexpr int kRing[] = { ViewRoadChoice, ViewHeadingList, ViewMatchRunButton, ViewCancelButton };
    const auto storeValue = [this] {
        const int32_t candidate = VwCandidateSelection;
        StoreControlValue();
        // The choice is a position in one candidate's list, so it goes back to the first when the
        // candidate changes.
        if (VwCandidateSelection != candidate) VwChoiceSelection = 0;
    };
    // The caller refreshes the screen afterwards.
    const auto cancel = [this] {
        ScreenId = ScreenMain;
        ViewKind = ViewMainStatus;
        VwSay(*this, u"キャンセル", TRUE);
    };
    switch (key) {
    case 112:
    case 28: {
        storeValue();
        const int* at = std::find(std::begin(kRing), std::end(kRing), ViewKind);
        int next = 0;
        if (at != std::end(kRing)) {
            const int here = static_cast<int>(at - std::begin(kRing));
            // Adding 3 modulo 4 steps back, so key 28 goes from the first view to the cancel
            // button.
            next = (here + (key == 112 ? 1 : 3)) % 4;
        }
        ViewKind = kRing[next];
        RefreshScreen();
        return 1;
    }
    case 256:
        if (ViewKind == ViewRoadChoice) {
            storeValue();
            ViewKind = ViewHeadingList;
            RefreshScreen();
        } else if (ViewKind == ViewCancelButton) {
            cancel();
            RefreshScreen();
        } else if (ViewKind == ViewHeadingList || ViewKind == ViewMatchRunButton) {
            storeValue();
            const int c = VwCandidateSelection;
            // Both selections are checked before indexing, as a candidate's list can be empty.
            if (c < 0 || c >= MatchCandidateCount || VwChoiceSelection < 0
                || VwChoiceSelection >= VwChoiceLists[c].GetSize())
                return 0;
            const int k = VwChoiceLists[c][VwChoiceSelection].index;
            const VwCandidate& road = MatchCandidates[c];
            SetWalkedRoad(road.RoadKind[k], road.Attribute[k], road.OneWay[k], VwNameOf(road.Name[k]));
            VwSay(*this, u"仮想散歩開始");
            // The walker is placed on the road before StartVirtualWalk, which reads the starting
            // position from the engine. The main screen is set first because OnVirtualUpdate stays
            // silent on this one.
            NVE_VW_MapMatchingRun(c, k);
            ScreenId = ScreenMain;
            ViewKind = ViewMainStatus;
            StartVirtualWalk(2);
            RefreshScreen();
        } else {
            SendNullMessageBeep(32);
        }
        return 1;
    case 218:
    case 88:
        // One step back from the directions to the roads; from the other views the start is
        // cancelled.
        if (ViewKind == ViewHeadingList)
            ViewKind = ViewRoadChoice;
        else
            cancel();
        RefreshScreen();
        return 1;
    default:
        return 0;
    }
}
