// The engine's route search as the console's place-holder plays it: it owns the hidden
// route search window (made at the start, as the engine's library start makes it), the
// route search and the route guidance. A search runs its first segment in the call; each
// later segment and the end of the search run from a message the window delivers, and the
// outcome goes to the status callback. Points are degrees of the map datum (Tokyo).
#pragma once

#include "NavEngine.h"
#include "RoadItems.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"
#include "RouteSearch.h"
#include "RouteSearchIFWnd.h"

#include "afxstr.h"

#include <functional>
#include <string>
#include <vector>

// Statuses handed to the callback besides the codes 13, 21 and 31 passed on unchanged.
namespace routestatus {
constexpr int kFound = 1;
constexpr int kNoNetwork = 100;
constexpr int kRouteNotLoaded = 101;
constexpr int kNoGuidance = 102;
constexpr int kNoGuidanceList = 103;
constexpr int kNoSegmentLeft = 104;
constexpr int kNextSegmentFailed = 105;
} // namespace routestatus

// The options the navigator hands the engine when the user has changed none: turn costs of
// 20 m (added to a turning link's length before its road kind's factor), guidance straight on
// off, the wrong-way warning on, no log, no expressways.
inline RouteSearchOptions DefaultRouteSearchOptions()
{
    RouteSearchOptions options {};
    options.RightCost = 20.0;
    options.LeftCost = 20.0;
    options.ReverseGuide = 1;
    return options;
}

struct RoutePlace {
    double lat;
    double lon;
    std::u16string name;
};

class CRouteHost : public RouteSearchOwner {
public:
    using StatusCallback = std::function<void(int status)>;

    explicit CRouteHost(CRoadNetwork& roads)
        : m_roads(roads)
    {
    }
    ~CRouteHost();
    CRouteHost(const CRouteHost&) = delete;
    CRouteHost& operator=(const CRouteHost&) = delete;

    // Makes the hidden window once; false when it cannot be made (searches then report
    // nothing after their first segment).
    bool Start();
    bool Started() const { return m_window != nullptr; }

    // The maps folder: the route result file lies in it.
    void SetMapsFolder(const CString& folder);
    void SetWalkerMode(int mode) { m_walkerMode = mode; }

    // Sets up the guidance for the points and searches the first segment. 0, or 1 when
    // fewer than two points are given or the first segment could not start.
    int RouteSearch(
        const RouteSearchOptions& options, const std::vector<RoutePlace>& places, StatusCallback callback);
    // One segment between place index and index + 1; posts its code. 0, or 1 when it
    // could not run.
    int SearchRouteSegment(int index);
    void OnRouteSearchMessage(WPARAM code, LPARAM generation) override;

    CRouteGuidance& Guidance() { return m_guidance; }
    CRouteSearch& Search() { return m_search; }
    CRouteSearchIFWnd* Window() const { return m_window; }
    int Segment() const { return m_segment; }

private:
    void Post(WPARAM code);
    void Report(int status);
    void PrepareGuidance();

    CRoadNetwork& m_roads;
    CRouteGuidance m_guidance;
    CRouteSearch m_search;
    CRouteSearchIFWnd* m_window = nullptr;
    CString m_mapsFolder;
    int m_walkerMode = 0;
    RouteSearchOptions m_options;
    std::vector<RoutePlace> m_places;
    int m_segment = 0;
    // Counts searches: a code of an earlier search is not taken for the current one.
    LPARAM m_generation = 0;
    StatusCallback m_callback;
};
