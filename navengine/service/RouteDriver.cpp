// The route search driver: NVE_RouteSearch sets up the guidance and searches the first
// segment; every later segment and the end of the search run from the code the segment
// posts to the "RouteSearchIF" window, so the status callback always comes from the
// message loop, never from inside the call.
#include "CallerText.h"
#include "Geodesy.h"
#include "NavEngineApp.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"
#include "RouteParts.h"

#include <exception>

namespace nve {

namespace {

// Statuses besides the codes passed on unchanged.
constexpr int kRouteFound = 1;
// From here to kNextSegmentFailed the statuses name the stage at which finishing or continuing a
// search stopped. Other routecode values reach the callback unchanged.
constexpr int kNoNetwork = 100;
constexpr int kRouteNotLoaded = 101;
constexpr int kNoGuidance = 102;
constexpr int kNoGuidanceList = 103;
constexpr int kNoSegmentLeft = 104;
constexpr int kNextSegmentFailed = 105;

constexpr int kWalkerSoonDistance = 20;
constexpr int kSoonDistance = 200;
constexpr int kReverseTolerance = 30;
constexpr int kViaArrivalRadius = 12;
constexpr int kGoalArrivalRadius = 10;
// Longest point name taken from the caller.
constexpr std::size_t kPointNameChars = 255;

// The map side's yes and no.
int YesNo(bool yes)
{
    // Yes is -1, all bits set, as in an automation boolean, and not 1.
    return yes ? -1 : 0;
}

} // namespace

int SoonDistanceFor(int walkerMode)
{
    return walkerMode != 0 ? kWalkerSoonDistance : kSoonDistance;
}

void RouteState::CreateSearchWindow(RouteSearchOwner* owner)
{
    // Keeps an existing window, so repeated calls are harmless and the first owner stays.
    if (!SearchWindow) SearchWindow = CRouteSearchIFWnd::Create(owner);
}

// The window handle goes before the object that wraps it. Clearing both pointers turns later
// PostCode and ReportStatus calls into no-ops.
void RouteState::DestroySearchWindow()
{
    if (SearchWindow) {
        SearchWindow->DestroyWindow();
        delete SearchWindow;
    }
    SearchWindow = nullptr;
    StatusCallback = nullptr;
}

void RouteState::PostCode(WPARAM code) const
{
    // Returns at once; the code is handled when the message loop gets to it. The generation
    // travels along so that the receiver can tell which search posted it.
    if (SearchWindow) SearchWindow->PostMessage(WM_USER, code, Generation);
}

void RouteState::ReportStatus(int status) const
{
    if (StatusCallback) StatusCallback(status);
}

// Checks, sets up the guidance, stores the points and searches segment 0 before returning. With
// three points, segment 0 posts kNextSegment, the handler searches segment 1, and that one posts
// kComplete.
int CNavEngineApp::RouteSearch(const RouteSearchOptions* options, const double* latitudes,
    const double* longitudes, const char* const* names, int count, RouteStatusCallback callback)
{
    // Walker mode 2 needs bit 2 of the open flags, the other modes bit 1.
    const int needed = m_maps.WalkerMode == 2 ? 2 : 1;
    if (m_vw.InRouteTracing() || (m_maps.OpenFlags & needed) == 0) return kWrongState;
    if (!options || !latitudes || !longitudes || !names || count < 2) return kBadArgument;
    CRouteGuidance* g = m_mapObjects.Guidance;
    const int soon = SoonDistanceFor(m_maps.WalkerMode);
    // The setters return 0 on success and the chain stops at the first failure. Nothing of the
    // stored route has been cleared by then, though the settings before the failing one have been
    // made.
    if (!g || g->SetSoonDistance(soon) != 0 || g->SetGoalSoonDistance(soon) != 0
        || g->SetReservedValue(0) != 0 || g->SetStraightOption(YesNo(options->StraightGuide != 0)) != 0
        || g->SetReverseTolerance(kReverseTolerance) != 0
        || g->SetReverseWarning(YesNo(options->ReverseGuide != 0)) != 0 || g->SetReservedFlag(0) != 0
        || g->SetViaArrivalRadius(kViaArrivalRadius) != 0 || g->SetGoalArrivalRadius(kGoalArrivalRadius) != 0
        || g->SetWalkerMode(YesNo(m_maps.WalkerMode != 0)) != 0)
        return kPartMissing;
    m_route.Latitudes.clear();
    m_route.Longitudes.clear();
    m_route.Names.clear();
    m_route.Points.RemoveAll();
    g->ClearPointNames();
    for (int i = 0; i < count; ++i) {
        double latitude = 0, longitude = 0, height = 0;
        // Points are kept in the Tokyo datum, in which both the segment search and the guidance's
        // point names use them.
        ConvertWgsToTokyo(latitudes[i], longitudes[i], 0.0, &latitude, &longitude, &height);
        CString name(FromCaller(names[i], kPointNameChars));
        m_route.Latitudes.push_back(latitude);
        m_route.Longitudes.push_back(longitude);
        m_route.Names.push_back(name);
        g->AddPointName(name.str(), latitude, longitude);
    }
    m_route.Segment = 0;
    m_route.PointCount = count;
    m_route.Options = *options;
    m_route.StatusCallback = callback;
    // Raised before the first segment posts anything: messages still queued from an earlier search
    // then carry an old number and are dropped.
    ++m_route.Generation;
    return SearchRouteSegment(0);
}

// Searches from point index to point index + 1. The return value only tells whether the search
// could be run; whether a route was found arrives as a posted code.
int CNavEngineApp::SearchRouteSegment(int index)
{
    // n points make n - 1 segments, so the last valid index is last - 1.
    const int last = m_route.PointCount - 1;
    if (index < 0 || index >= last) {
        m_route.PostCode(routecode::kBadSegment);
        return kBadArgument;
    }
    // With two points the single segment is kOnly. With four, segments 0, 1 and 2 are kFirst,
    // kMiddle and kLast.
    CRouteSearch::SegmentMode kind = CRouteSearch::kMiddle;
    if (index == 0)
        kind = last == 1 ? CRouteSearch::kOnly : CRouteSearch::kFirst;
    else if (index + 1 == last)
        kind = CRouteSearch::kLast;
    // The network (base or pedestrian) answers as the walker mode chose it; the search
    // writes the route result file beside the maps.
    m_route.Searcher.useRegulations = m_maps.WalkerMode == 1 ? 0 : 1;
    // These two return 0 on failure, the opposite of the guidance setters in RouteSearch.
    if (m_route.Searcher.SetRoadNetwork(m_mapObjects.Roads) == 0
        || m_route.Searcher.SetDataFolder(m_maps.RouteResultPath()) == 0) {
        m_route.PostCode(routecode::kSetUpFailed);
        return kBadArgument;
    }
    m_route.Searcher.rightTurnPenalty = m_route.Options.RightCost;
    m_route.Searcher.leftTurnPenalty = m_route.Options.LeftCost;
    m_route.Searcher.useHighway = m_route.Options.UseHighway != 0 ? 1 : 0;
    const auto from = static_cast<std::size_t>(index);
    const int found = m_route.Searcher.Search(m_route.Latitudes[from], m_route.Longitudes[from],
        m_route.Latitudes[from + 1], m_route.Longitudes[from + 1], kind);
    const bool ends = kind == CRouteSearch::kOnly || kind == CRouteSearch::kLast;
    if (found != 1)
        m_route.PostCode(m_route.Searcher.NoRoadNear() ? routecode::kNoRoadNear : routecode::kNoRoute);
    else
        m_route.PostCode(ends ? routecode::kComplete : routecode::kNextSegment);
    // Also returned when no road or route was found, since the posted code already reports that.
    return kOk;
}

// Runs in the window's procedure: nothing may leave it; a failure (out of memory) ends the
// search as a failed finish or a failed next segment.
void CNavEngineApp::OnRouteSearchMessage(WPARAM code, LPARAM generation)
{
    // A code from a search that has since been replaced is ignored, so it can neither advance nor
    // finish the new one.
    if (generation != m_route.Generation) return;
    try {
        HandleRouteCode(code);
    } catch (const std::exception&) {
        m_route.ReportStatus(code == routecode::kNextSegment ? kNextSegmentFailed : kNoGuidanceList);
    }
}

// Advances to the next segment, finishes the search, or passes a failure code to the callback as
// its status.
void CNavEngineApp::HandleRouteCode(WPARAM code)
{
    if (code == routecode::kComplete) {
        int status = kRouteFound;
        std::u16string text;
        // Each test relies on the one before, and the first failure decides the status. The
        // guidance list is fetched here only to see that it can be made; its text is not kept.
        if (!m_mapObjects.Roads)
            status = kNoNetwork;
        else if (m_mapObjects.Roads->LoadRoute() != 0)
            status = kRouteNotLoaded;
        else if (!m_mapObjects.Guidance)
            status = kNoGuidance;
        else if (m_mapObjects.Guidance->GetGuidanceList(text) != 0)
            status = kNoGuidanceList;
        // Runs whatever the status is, and before the callback, so the caller is told only after
        // the walk is done.
        WalkRoute();
        m_route.ReportStatus(status);
        return;
    }
    if (code == routecode::kNextSegment) {
        // Segment counts the segments already finished; the one at the new index is searched next,
        // if there is one.
        ++m_route.Segment;
        if (m_route.Segment >= m_route.PointCount - 1)
            m_route.ReportStatus(kNoSegmentLeft);
        else if (SearchRouteSegment(m_route.Segment) != kOk)
            m_route.ReportStatus(kNextSegmentFailed);
        return;
    }
    m_route.ReportStatus(static_cast<int>(code));
}

int CNavEngineApp::SetUseHighway(int on)
{
    // The network's calls return 0 on success. This sets the network's own switch; a search takes
    // its highway use from the options given to RouteSearch.
    if (!m_mapObjects.Roads || m_mapObjects.Roads->SetUseHighway(on != 0 ? kVariantTrue : kVariantFalse) != 0)
        return kPartMissing;
    return kOk;
}

// On failure *on is left as the caller had it.
int CNavEngineApp::GetUseHighway(int* on) const
{
    if (!on) return kBadArgument;
    VariantBool value = kVariantFalse;
    if (!m_mapObjects.Roads || m_mapObjects.Roads->GetUseHighway(&value) != 0) return kPartMissing;
    *on = value != 0 ? 1 : 0;
    return kOk;
}

} // namespace nve
