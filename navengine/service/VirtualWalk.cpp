// The virtual walker: start and end of virtual mode, walking on and off, its road, its
// place, and the 500 ms tick that moves it along its link and tells the caller.
#include "NavEngineApp.h"

#include "Geodesy.h"
#include "RoadNetwork.h"

#include <algorithm>

namespace nve {

namespace {

// Metres walked per millimetre-per-second and millisecond.
constexpr double kStepScale = 0.000001;
// Most milliseconds walked in one tick, so a stalled loop does not make the walker jump.
constexpr uint32_t kMaxTickMs = 500;
// How near the walker comes to a crossing ahead, how far it goes past one.
constexpr double kHaltBefore = 1.0;
constexpr double kNearCrossing = 2.0;
constexpr double kPastCrossing = 2.0;
// A new link's first step reaches the crossing ahead: d plus this before the halt rule.
constexpr double kNewLinkReach = 10.0;
constexpr int kKeepRadius = 1000;

void VwTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (CNavEngineApp* engine = CNavEngineApp::Current()) engine->OnVirtualTimer(id);
}

} // namespace

int CNavEngineApp::StartVirtualMode(VirtualWalkCallback callback)
{
    if (m_vw.Active) return kAlreadyRunning;
    m_vw.Walking = m_vw.PendingValid = m_vw.RouteTracing = m_vw.InTick = 0;
    m_vw.Active = 1;
    m_vw.Callback = callback;
    m_vw.TimerId = SetTimer(nullptr, kVwTimerId, kVwPeriodMs, &VwTimerProc);
    return kOk;
}

int CNavEngineApp::EndVirtualMode()
{
    m_vw.Active = 0;
    m_vw.RouteTracing = 0;
    if (m_vw.TimerId) KillTimer(nullptr, m_vw.TimerId);
    m_vw.TimerId = 0;
    return kOk;
}

int CNavEngineApp::GetVwData(VwData* report) const
{
    if (!report) return kBadArgument;
    *report = m_vw.Report;
    return kOk;
}

int CNavEngineApp::VwWalkStart()
{
    m_vw.Walking = 1;
    return kOk;
}

int CNavEngineApp::VwWalkStop()
{
    m_vw.Walking = 0;
    return kOk;
}

int CNavEngineApp::VwGetRoadKind(int* roadKind, int* attribute, int* oneWay) const
{
    if (!roadKind || !attribute || !oneWay) return kBadArgument;
    if (!m_vw.Active) {
        *roadKind = *attribute = *oneWay = -1;
        return kWrongState;
    }
    const VwRoadCodes codes = VwWalkerCodes();
    *roadKind = codes.RoadKind;
    *attribute = codes.Attribute;
    *oneWay = m_vw.Forward == 0 ? ReversedOneWay(codes.OneWay) : codes.OneWay;
    return kOk;
}

int CNavEngineApp::VwInitLocation(double latitude, double longitude)
{
    m_vw.StartTick = GetTickCount();
    m_vw.Report.ElapsedMs = 0;
    m_vw.Report.Walking = 0;
    m_vw.Report.StartLatitude = latitude;
    m_vw.Report.StartLongitude = NormalizeLongitude(longitude);
    m_vw.Report.Latitude = latitude;
    m_vw.Report.Longitude = m_vw.Report.StartLongitude;
    m_vw.Report.Distance = 0;
    m_vw.Forward = m_vw.Walking = 0;
    m_vw.Link.Clear();
    // A skip prepared before would put the walker back where it was.
    m_vw.Pending.Link.Clear();
    m_vw.PendingValid = 0;
    m_vw.Crossing.Count = 0;
    TrackState_Init(&m_vw.Track, latitude, longitude, 0);
    return kOk;
}

// The road codes where the walker stands: the route's at its segment while tracing, else
// its link's.
VwRoadCodes CNavEngineApp::VwWalkerCodes() const
{
    if (m_vw.RouteTracing) return m_route.Path.CodesAt(m_vw.Link.Segment);
    return { m_vw.Link.Mesh, m_vw.Link.Link, m_vw.Link.RoadKind, m_vw.Link.Attribute, m_vw.Link.OneWay };
}

int32_t CNavEngineApp::VwLinkFlags() const
{
    if (!m_mapObjects.Roads) return 0;
    const VwRoadCodes codes = VwWalkerCodes();
    int flags = 0;
    if (m_mapObjects.Roads->GetLinkFlags(codes.Mesh, codes.Link, &flags) != mapresult::kOk) return 0;
    return flags;
}

void CNavEngineApp::OnVirtualTimer(UINT_PTR id)
{
    if (id != m_vw.TimerId || !m_vw.Active || m_vw.InTick) return;
    const int32_t previousSegment = m_vw.Link.Segment;
    bool newLink = false;
    if (m_vw.PendingValid) {
        m_vw.ApplyPending();
        newLink = true;
    }
    VwTick(newLink, previousSegment);
}

void VirtualWalkState::ApplyPending()
{
    Link = std::move(Pending.Link);
    Pending.Link.Clear();
    Track.lat = Pending.Track.lat;
    Track.lon = Pending.Track.lon;
    Track.distance = Pending.Track.distance;
    Report.Heading = Pending.Heading;
    Forward = Pending.Forward;
    PendingValid = 0;
}

void CNavEngineApp::VwTick(bool newLink, int32_t previousSegment)
{
    int32_t heading = m_vw.Report.Heading;
    m_vw.InTick = 1;
    const uint32_t elapsed = GetTickCount() - m_vw.StartTick;
    const auto reported = static_cast<uint32_t>(m_vw.Report.ElapsedMs);
    if (elapsed == reported) {
        m_vw.InTick = 0;
        return;
    }
    if (!m_vw.Walking || m_vw.Link.PointCount() < 2) {
        VwReportStanding(elapsed, heading);
        return;
    }
    // A negative speed walks nothing.
    const double speed = std::max(m_settings.VwWalkSpeed, 0);
    double step = speed * std::min(elapsed - reported, kMaxTickMs) * kStepScale;
    step = VwClipStep(step, heading, newLink);
    const bool endReached = VwWalkPoints(step, heading);

    m_vw.Report.ElapsedMs = static_cast<int32_t>(elapsed);
    m_vw.Report.Walking = m_vw.Walking;
    m_vw.Report.Latitude = m_vw.Track.lat;
    m_vw.Report.Longitude = m_vw.Track.lon;
    m_vw.Report.Distance = m_vw.Track.distance;
    m_vw.Report.Event = VwEvent(endReached, previousSegment);
    m_vw.Report.WalkSpeed = m_settings.VwWalkSpeed;
    if (!(VwLinkFlags() & kVwHeldHeadingFlag)) m_vw.Report.Heading = heading;
    VwKeepMeshes();
    if (m_vw.Callback) m_vw.Callback(&m_vw.Report);
    m_vw.Report.ElapsedMs = static_cast<int32_t>(GetTickCount() - m_vw.StartTick);
    m_vw.InTick = 0;
}

// A tick that does not move the walker still tells the caller the time and the state.
void CNavEngineApp::VwReportStanding(uint32_t elapsed, int32_t heading)
{
    m_vw.Report.Latitude = m_vw.Track.lat;
    m_vw.Report.Longitude = m_vw.Track.lon;
    m_vw.Report.Distance = m_vw.Track.distance;
    m_vw.Report.Event = 0;
    m_vw.Report.WalkSpeed = m_settings.VwWalkSpeed;
    m_vw.Report.ElapsedMs = static_cast<int32_t>(elapsed);
    m_vw.Report.Walking = m_vw.Walking;
    m_vw.Report.Heading = heading;
    if (m_vw.Callback) m_vw.Callback(&m_vw.Report);
    m_vw.InTick = 0;
}

// The step shortened so the walker halts 1 m before the crossing ahead and goes at most 2 m
// past one; a failed query leaves it as it is.
double CNavEngineApp::VwClipStep(double step, int32_t heading, bool newLink)
{
    double startLat = 0, startLon = 0, crossLat = 0, crossLon = 0, d = 0;
    if (GetCrossPos(m_vw.Track.lat, m_vw.Track.lon, heading, 0, &startLat, &startLon, &crossLat, &crossLon,
            &d, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
        == kOk) {
        if (newLink) step = d + kNewLinkReach;
        if (d >= kNearCrossing && d - step < kHaltBefore) step = d - kHaltBefore;
        if (d < kNearCrossing && d - step < -kPastCrossing) step = d + kPastCrossing;
    }
    double b = 0;
    if (GetCrossPos(m_vw.Track.lat, m_vw.Track.lon, heading, 1, &startLat, &startLon, &crossLat, &crossLon,
            &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
            == kOk
        && b <= kHaltBefore && b + step > kPastCrossing)
        step = kPastCrossing - b;
    return step;
}

// Walks the step over the link's points in the walking direction, turning the heading
// toward each point; true when the link's end was reached.
bool CNavEngineApp::VwWalkPoints(double step, int32_t& heading)
{
    const int32_t count = m_vw.Link.PointCount();
    const bool forward = m_vw.Forward != 0;
    int32_t target = forward ? std::min(m_vw.Link.Segment + 1, count - 1) : std::max(m_vw.Link.Segment, 0);
    const int32_t end = forward ? count - 1 : 0;
    bool endReached = false;
    for (;;) {
        const double lat = m_vw.Link.PointLat[static_cast<std::size_t>(target)];
        const double lon = m_vw.Link.PointLon[static_cast<std::size_t>(target)];
        const double g = GeoDistance(m_vw.Track.lat, m_vw.Track.lon, lat, lon);
        const int32_t a = GeoDirection(m_vw.Track.lat, m_vw.Track.lon, lat, lon);
        if (g > 0) heading = a;
        if (g > step) {
            TrackState_Advance(&m_vw.Track, a, step, 0);
            break;
        }
        step -= g;
        TrackState_MoveTo(&m_vw.Track, lat, lon, m_vw.Track.carry);
        if (target == end) {
            endReached = true;
            break;
        }
        target += forward ? 1 : -1;
    }
    m_vw.Link.Segment = forward ? target - 1 : target;
    return endReached;
}

// 1 at the link's end; while tracing 2 or 3 at the route's ends and 4 when a route crossing
// was passed.
int32_t CNavEngineApp::VwEvent(bool endReached, int32_t previousSegment) const
{
    if (endReached) return m_vw.RouteTracing ? (m_vw.Forward ? 2 : 3) : 1;
    if (!m_vw.RouteTracing || m_vw.Link.Segment == previousSegment) return 0;
    const int32_t lo = std::min(previousSegment, m_vw.Link.Segment);
    const int32_t hi = std::max(previousSegment, m_vw.Link.Segment);
    for (auto e : m_route.Path.Crossings)
        if (e >= lo) return e < hi ? 4 : 0;
    return 0;
}

// The meshes around the positioning results, the walker and the keep points stay loaded.
void CNavEngineApp::VwKeepMeshes()
{
    if (!m_meshKeeping.AutoRelease || !m_mapObjects.Roads) return;
    std::vector<double> lats, lons;
    auto add = [&](double lat, double lon) {
        double tLat = 0, tLon = 0, z = 0;
        ConvertWgsToTokyo(lat, lon, 0, &tLat, &tLon, &z);
        lats.push_back(tLat);
        lons.push_back(tLon);
    };
    for (const PositionRecord* p :
        { &m_positioning.Result.Gps, &m_positioning.Result.SpeedDr, &m_positioning.Result.StepDr,
            &m_positioning.Result.SpeedHybrid, &m_positioning.Result.StepHybrid })
        add(p->Latitude, p->Longitude);
    add(m_vw.Track.lat, m_vw.Track.lon);
    for (const MeshKeepPoint& k : m_meshKeeping.Points)
        add(k.Latitude, k.Longitude);
    const std::vector<int> radii(lats.size(), kKeepRadius);
    m_mapObjects.Roads->KeepMeshesAround(
        lats.data(), lons.data(), radii.data(), static_cast<int>(lats.size()));
}

} // namespace nve
