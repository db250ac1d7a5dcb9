/*
 * Drives a route search over several places, one segment at a time, through messages to a hidden
 * window. RouteSearch stores the request, prepares the guidance and searches the first segment;
 * the outcome is posted, not returned. The window hands it back to OnRouteSearchMessage, which
 * searches the next segment, or loads the finished route and builds its guidance, or reports a
 * failure to the callback. The generation number travels with each message and ties it to its
 * search.
 */
#include "RouteHost.h"

namespace {

constexpr int kWalkerSoonDistance = 20;
constexpr int kSoonDistance = 200;
constexpr int kReverseTolerance = 30;
constexpr int kViaArrivalRadius = 12;
constexpr int kGoalArrivalRadius = 10;

int YesNo(bool yes)
{
    // Yes is -1, not 1: the guidance flags set through this helper take -1 or 0.
    return yes ? -1 : 0;
}

} // namespace

CRouteHost::~CRouteHost()
{
    if (!m_window) return;
    // The window calls back into this object, so it is destroyed while the members still exist;
    // its C++ object is freed after that.
    m_window->DestroyWindow();
    delete m_window;
}

bool CRouteHost::Start()
{
    if (!m_window) m_window = CRouteSearchIFWnd::Create(this);
    return m_window != nullptr;
}

void CRouteHost::SetMapsFolder(const CString& folder)
{
    m_mapsFolder = folder;
    // SearchRouteSegment passes the same path to the search, so the two must be changed together.
    m_guidance.SetRouteResultFile((folder + u"\\RouteResult.txt").GetString());
}

void CRouteHost::PrepareGuidance()
{
    const bool walker = m_walkerMode != 0;
    m_guidance.SetSoonDistance(walker ? kWalkerSoonDistance : kSoonDistance);
    m_guidance.SetGoalSoonDistance(walker ? kWalkerSoonDistance : kSoonDistance);
    m_guidance.SetReservedValue(0);
    m_guidance.SetStraightOption(YesNo(m_options.StraightGuide != 0));
    m_guidance.SetReverseWarning(YesNo(m_options.ReverseGuide != 0));
    m_guidance.SetReverseTolerance(kReverseTolerance);
    m_guidance.SetReservedFlag(0);
    m_guidance.SetViaArrivalRadius(kViaArrivalRadius);
    m_guidance.SetGoalArrivalRadius(kGoalArrivalRadius);
    m_guidance.SetWalkerMode(YesNo(walker));
    // Without this, the names of an earlier search would stay in front of the new ones.
    m_guidance.ClearPointNames();
    for (const RoutePlace& place : m_places)
        m_guidance.AddPointName(place.name, place.lat, place.lon);
}

int CRouteHost::RouteSearch(
    const RouteSearchOptions& options, const std::vector<RoutePlace>& places, StatusCallback callback)
{
    // A refused call returns before the generation changes, so a search already under way keeps
    // running and reporting.
    if (places.size() < 2) return 1;
    ++m_generation;
    m_options = options;
    m_places = places;
    m_callback = std::move(callback);
    m_segment = 0;
    // Reads the options and places stored just above, so it has to follow them.
    PrepareGuidance();
    return SearchRouteSegment(0);
}

int CRouteHost::SearchRouteSegment(int index)
{
    const int last = static_cast<int>(m_places.size()) - 1;
    // The mode follows from the segment's position: two places give kOnly, three give kFirst and
    // kLast, four give kFirst, kMiddle and kLast. An index at or past the last place keeps -1 and
    // is refused.
    int mode = -1;
    if (index == 0)
        mode = last == 1 ? CRouteSearch::kOnly : CRouteSearch::kFirst;
    else if (index > 0 && index < last)
        mode = index + 1 == last ? CRouteSearch::kLast : CRouteSearch::kMiddle;
    if (mode < 0) {
        Post(routecode::kBadSegment);
        return 1;
    }
    if (!m_search.SetRoadNetwork(&m_roads) || !m_search.SetDataFolder(m_mapsFolder + u"\\RouteResult.txt")) {
        Post(routecode::kSetUpFailed);
        return 1;
    }
    m_search.leftTurnPenalty = m_options.LeftCost;
    m_search.rightTurnPenalty = m_options.RightCost;
    m_search.useHighway = m_options.UseHighway != 0 ? 1 : 0;
    m_search.useRegulations = m_walkerMode == 1 ? 0 : 1;
    const RoutePlace& from = m_places[static_cast<std::size_t>(index)];
    const RoutePlace& to = m_places[static_cast<std::size_t>(index + 1)];
    const int found = m_search.Search(from.lat, from.lon, to.lat, to.lon, mode);
    // A search that finds no route has still run, so the function returns 0 and the failure
    // travels in the posted code.
    if (found != 1)
        Post(routecode::kNoRoute);
    else if (mode == CRouteSearch::kOnly || mode == CRouteSearch::kLast)
        Post(routecode::kComplete);
    else
        Post(routecode::kNextSegment);
    return 0;
}

void CRouteHost::Post(WPARAM code)
{
    if (m_window) m_window->PostMessage(WM_USER, code, m_generation);
}

void CRouteHost::Report(int status)
{
    // Calling an empty std::function would throw, hence the test.
    if (m_callback) m_callback(status);
}

void CRouteHost::OnRouteSearchMessage(WPARAM code, LPARAM generation)
{
    if (generation != m_generation) return;
    if (code == routecode::kComplete) {
        // The route is loaded into the road network before the guidance list is asked for.
        if (m_roads.LoadRoute() != 0) {
            Report(routestatus::kRouteNotLoaded);
            return;
        }
        std::u16string text;
        // The text itself is dropped; just the result decides which status is reported.
        Report(m_guidance.GetGuidanceList(text) != 0 ? routestatus::kNoGuidanceList : routestatus::kFound);
        return;
    }
    if (code == routecode::kNextSegment) {
        ++m_segment;
        // With four places the segments are 0 to 2, so a counter of 3 means none is left.
        if (m_segment < static_cast<int>(m_places.size()) - 1) {
            if (SearchRouteSegment(m_segment) != 0) Report(routestatus::kNextSegmentFailed);
        } else {
            Report(routestatus::kNoSegmentLeft);
        }
        return;
    }
    Report(static_cast<int>(code));
}
