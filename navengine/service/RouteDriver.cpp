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
    return yes ? -1 : 0;
}

} // namespace

int SoonDistanceFor(int walkerMode)
{
    return walkerMode != 0 ? kWalkerSoonDistance : kSoonDistance;
}

// The hidden "RouteSearchIF" window, owned by the thread that starts the engine; without it
// no search reports (its codes cannot be posted).
void CNavEngineApp::CreateRouteSearchWindow()
{
    if (!m_routeSearchWindow) m_routeSearchWindow = CRouteSearchIFWnd::Create(this);
}

void CNavEngineApp::DestroyRouteSearchWindow()
{
    if (m_routeSearchWindow) {
        m_routeSearchWindow->DestroyWindow();
        delete m_routeSearchWindow;
    }
    m_routeSearchWindow = nullptr;
    m_routeStatusCallback = nullptr;
}

CString CNavEngineApp::RouteResultPath() const
{
    return m_maps.Folder + u"\\RouteResult.txt";
}

int CNavEngineApp::RouteSearch(const RouteSearchOptions* options, const double* latitudes,
    const double* longitudes, const char* const* names, int count, RouteStatusCallback callback)
{
    const int needed = m_maps.WalkerMode == 2 ? 2 : 1;
    if (InRouteTracing() || (m_maps.OpenFlags & needed) == 0) return kWrongState;
    if (!options || !latitudes || !longitudes || !names || count < 2) return kBadArgument;
    CRouteGuidance* g = m_guidance;
    const int soon = SoonDistanceFor(m_maps.WalkerMode);
    if (!g || g->SetSoonDistance(soon) != 0 || g->SetGoalSoonDistance(soon) != 0
        || g->SetReservedValue(0) != 0 || g->SetStraightOption(YesNo(options->StraightGuide != 0)) != 0
        || g->SetReverseTolerance(kReverseTolerance) != 0
        || g->SetReverseWarning(YesNo(options->ReverseGuide != 0)) != 0 || g->SetReservedFlag(0) != 0
        || g->SetViaArrivalRadius(kViaArrivalRadius) != 0 || g->SetGoalArrivalRadius(kGoalArrivalRadius) != 0
        || g->SetWalkerMode(YesNo(m_maps.WalkerMode != 0)) != 0)
        return kPartMissing;
    m_routeLatitudes.clear();
    m_routeLongitudes.clear();
    m_routeNames.clear();
    m_routePoints.RemoveAll();
    g->ClearPointNames();
    for (int i = 0; i < count; ++i) {
        double latitude = 0, longitude = 0, height = 0;
        ConvertWgsToTokyo(latitudes[i], longitudes[i], 0.0, &latitude, &longitude, &height);
        CString name(FromCaller(names[i], kPointNameChars));
        m_routeLatitudes.push_back(latitude);
        m_routeLongitudes.push_back(longitude);
        m_routeNames.push_back(name);
        g->AddPointName(name.str(), latitude, longitude);
    }
    m_routeSegment = 0;
    m_routePointCount = count;
    m_routeOptions = *options;
    m_routeStatusCallback = callback;
    ++m_routeGeneration;
    return SearchRouteSegment(0);
}

int CNavEngineApp::SearchRouteSegment(int index)
{
    const int last = m_routePointCount - 1;
    if (index < 0 || index >= last) {
        PostRouteCode(routecode::kBadSegment);
        return kBadArgument;
    }
    CRouteSearch::SegmentMode kind = CRouteSearch::kMiddle;
    if (index == 0)
        kind = last == 1 ? CRouteSearch::kOnly : CRouteSearch::kFirst;
    else if (index + 1 == last)
        kind = CRouteSearch::kLast;
    // The network (base or pedestrian) answers as the walker mode chose it; the search
    // writes the route result file beside the maps.
    m_routeSearcher.useRegulations = m_maps.WalkerMode == 1 ? 0 : 1;
    if (m_routeSearcher.SetRoadNetwork(m_roadNetwork) == 0
        || m_routeSearcher.SetDataFolder(RouteResultPath()) == 0) {
        PostRouteCode(routecode::kSetUpFailed);
        return kBadArgument;
    }
    m_routeSearcher.rightTurnPenalty = m_routeOptions.RightCost;
    m_routeSearcher.leftTurnPenalty = m_routeOptions.LeftCost;
    m_routeSearcher.useHighway = m_routeOptions.UseHighway != 0 ? 1 : 0;
    const auto from = static_cast<std::size_t>(index);
    const int found = m_routeSearcher.Search(m_routeLatitudes[from], m_routeLongitudes[from],
        m_routeLatitudes[from + 1], m_routeLongitudes[from + 1], kind);
    const bool ends = kind == CRouteSearch::kOnly || kind == CRouteSearch::kLast;
    PostRouteCode(found != 1 ? routecode::kNoRoute : ends ? routecode::kComplete : routecode::kNextSegment);
    return kOk;
}

void CNavEngineApp::PostRouteCode(WPARAM code)
{
    if (m_routeSearchWindow) m_routeSearchWindow->PostMessage(WM_USER, code, m_routeGeneration);
}

void CNavEngineApp::ReportRouteStatus(int status)
{
    if (m_routeStatusCallback) m_routeStatusCallback(status);
}

// Runs in the window's procedure: nothing may leave it; a failure (out of memory) ends the
// search as a failed finish or a failed next segment.
void CNavEngineApp::OnRouteSearchMessage(WPARAM code, LPARAM generation)
{
    if (generation != m_routeGeneration) return;
    try {
        HandleRouteCode(code);
    } catch (const std::exception&) {
        ReportRouteStatus(code == routecode::kNextSegment ? kNextSegmentFailed : kNoGuidanceList);
    }
}

void CNavEngineApp::HandleRouteCode(WPARAM code)
{
    if (code == routecode::kComplete) {
        int status = kRouteFound;
        std::u16string text;
        if (!m_roadNetwork)
            status = kNoNetwork;
        else if (m_roadNetwork->LoadRoute() != 0)
            status = kRouteNotLoaded;
        else if (!m_guidance)
            status = kNoGuidance;
        else if (m_guidance->GetGuidanceList(text) != 0)
            status = kNoGuidanceList;
        WalkRoute();
        ReportRouteStatus(status);
        return;
    }
    if (code == routecode::kNextSegment) {
        ++m_routeSegment;
        if (m_routeSegment >= m_routePointCount - 1)
            ReportRouteStatus(kNoSegmentLeft);
        else if (SearchRouteSegment(m_routeSegment) != kOk)
            ReportRouteStatus(kNextSegmentFailed);
        return;
    }
    ReportRouteStatus(static_cast<int>(code));
}

int CNavEngineApp::SetUseHighway(int on)
{
    if (!m_roadNetwork || m_roadNetwork->SetUseHighway(on != 0 ? kVariantTrue : kVariantFalse) != 0)
        return kPartMissing;
    return kOk;
}

int CNavEngineApp::GetUseHighway(int* on) const
{
    if (!on) return kBadArgument;
    VariantBool value = kVariantFalse;
    if (!m_roadNetwork || m_roadNetwork->GetUseHighway(&value) != 0) return kPartMissing;
    *on = value != 0 ? 1 : 0;
    return kOk;
}

} // namespace nve
