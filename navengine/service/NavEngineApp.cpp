#include "NavEngineApp.h"

#include "RoadNetwork.h"
#include "RouteGuidance.h"

#include "tivprocess.h"
#include "winfile.h"
#include "winmodule.h"

#include <atomic>
#include <new>

namespace nve {

namespace {

std::atomic<CNavEngineApp*> g_current { nullptr };

// Run once by the first start-up that finds it, then deleted.
constexpr char16_t kStartupBatch[] = u"\\flashdisk\\program\\route2.bat";

} // namespace

// The engine handles no message itself.
BEGIN_MESSAGE_MAP(CNavEngineApp, CWinApp)
END_MESSAGE_MAP()

CNavEngineApp::CNavEngineApp() = default;

CNavEngineApp::~CNavEngineApp()
{
    CNavEngineApp* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    m_phoneSamples.Close();
    m_route.DestroySearchWindow();
    m_mapObjects.Destroy();
}

CNavEngineApp* CNavEngineApp::Current()
{
    return g_current.load();
}

BOOL CNavEngineApp::InitInstance()
{
    CWinApp::InitInstance();
    g_current = this;
    RunStartupBatch();
    m_mapObjects.Create();
    m_route.CreateSearchWindow(this);
    m_phoneSamples.Open(*this);
    m_maps = {};
    m_meshKeeping.AutoRelease = 1;
    m_sources.MagSensorModule = LoadMagSensor(m_mgs);
    m_sources.SatfixModule = LoadSatfix(m_gpp);
    ClearPositioningState();
    m_btPort.ScanPairedDevices();
    LoadSettings();
    if (m_mgs.SetDir) m_mgs.SetDir(m_sources.OnHandDir);
    return TRUE;
}

// Shut-down frees the sensor libraries and the windows. At exit the sensor libraries and
// the host's transcript may be gone before it runs, so it calls neither: the libraries stop
// their own timers and threads when they go. It stops only what would call into this
// engine: its timer (the host's timer and window tables outlive every library) and the
// phone, whose library is part of this one.
int CNavEngineApp::ExitInstance()
{
    if (m_sources.PositioningTimerId) KillTimer(nullptr, m_sources.PositioningTimerId);
    m_sources.PositioningTimerId = 0;
    if (m_vw.TimerId) KillTimer(nullptr, m_vw.TimerId);
    m_vw.TimerId = 0;
    m_vw.Active = 0;
    if (m_sources.SensorRunning && (m_sources.SensorType == kSensorPhone || m_sources.GpsType == kGpsPhone))
        IPN_EndSensor();
    m_sources.SensorRunning = 0;
    CNavEngineApp* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    m_phoneSamples.Close();
    m_route.DestroySearchWindow();
    if (m_sources.MagSensorModule) FreeLibrary(m_sources.MagSensorModule);
    if (m_sources.SatfixModule) FreeLibrary(m_sources.SatfixModule);
    m_sources.MagSensorModule = m_sources.SatfixModule = nullptr;
    m_mgs = {};
    m_gpp = {};
    m_meshKeeping.Points.clear();
    m_mapObjects.Destroy();
    return CWinApp::ExitInstance();
}

// "route2.bat" runs only when it is the user's own regular file that no one else may
// change; then it is deleted. Anything else is left in place, not run.
void CNavEngineApp::RunStartupBatch() const
{
    tiv::BatchResult result = tiv::RunDeviceBatchFile(kStartupBatch, m_batchLimitMs);
    if (result == tiv::BatchResult::Ran || result == tiv::BatchResult::Killed) DeleteFileW(kStartupBatch);
}

void MapObjects::Create()
{
    if (!Roads) Roads = new (std::nothrow) CRoadNetwork();
    if (!Guidance) Guidance = new (std::nothrow) CRouteGuidance();
}

void MapObjects::Destroy()
{
    delete Guidance;
    Guidance = nullptr;
    delete Roads;
    Roads = nullptr;
}

void CNavEngineApp::ClearPositioningState()
{
    m_positioning.Result = {};
    m_positioning.Step.LastSample = {};
    m_sources.SerialGps.State = m_sources.PhoneState = m_sources.Satfix.State = 0;
    m_sources.SerialGps.Fresh = m_sources.SerialGps.Misses = m_sources.Satfix.Fresh = m_sources.Satfix.Misses
        = 0;
    m_sources.SensorRunning = 0;
    m_sources.BtDeviceIndex = -1;
    m_vw.Report = {};
    m_vw.Active = 0;
    m_positioning.Step.StartTick = m_vw.StartTick = GetTickCount();
}

int CNavEngineApp::GetData(NavData* out) const
{
    if (!out) return kBadArgument;
    *out = m_positioning.Result;
    return m_positioning.Result.SourceFlags == 0 ? kNoSource : kOk;
}

int CNavEngineApp::InitLocation(double latitude, double longitude, double accuracy)
{
    ResetLocation(latitude, longitude, accuracy);
    return kOk;
}

} // namespace nve
