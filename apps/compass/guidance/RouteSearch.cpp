// Route searches run by the engine, and the status it reports at their end.
#include "MainFrame.h"

#include "NarrowText.h"

#include <string>
#include <vector>

namespace {

// A route point's name goes to the engine in a buffer of this size.
constexpr std::size_t kRoutePointNameBytes = 256;

} // namespace

void CMainFrame::RouteStatusEntry(int status)
{
    if (g_pMainFrame) g_pMainFrame->OnRouteSearchDone(status);
}

void CMainFrame::OnRouteSearchDone(int)
{
}

void CMainFrame::RunRouteSearch(const CArray<PlacePoint>& points, bool frameQuiet)
{
    const int count = static_cast<int>(points.GetSize());
    std::vector<double> latitudes, longitudes;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const PlacePoint& point = points[i];
        latitudes.push_back(point.latitude);
        longitudes.push_back(point.longitude);
        names.push_back(
            NarrowWithin(point.detail.IsEmpty() ? point.name : point.detail, kRoutePointNameBytes));
    }
    std::vector<const char*> namePointers;
    for (const std::string& name : names)
        namePointers.push_back(name.c_str());

    RouteState = 0;
    OffRoutePosition = GeoPosition();
    PendingGuidanceTexts.RemoveAll();
    RouteGuidanceList.RemoveAll();
    BusyCue = std::make_unique<CBusySoundThread>();
    BusyCue->Start();
    if (frameQuiet) FrameReady = 0;
    NVE_RouteSearch(&RouteSettings, latitudes.data(), longitudes.data(), namePointers.data(), count,
        &CMainFrame::RouteStatusEntry);
    FrameReady = 1;
    BusyCue->Stop();
    BusyCue->WaitForEnd();
    BusyCue->Close();
    BusyCue.reset();
}
