// The engine's map, route and virtual-walk operations. The map side (road network, route
// guidance, route search) is not part of the library yet: each answers as it does without
// a road network, a route or a running virtual walk, after its own argument checks.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"

namespace nve {

int CNavEngineApp::SetMapsFolder(const char* folder)
{
    // Cleared before any check, so each early return below leaves no network marked open, and
    // SetWalkerMode then answers kWrongState.
    m_mapsOpenFlags = 0;
    if (!folder) return kBadArgument;
    m_mapsFolder = FromCaller(folder, SIZE_MAX);
    if (!m_roadNetwork) return kPartMissing;
    // Both networks are tried whatever the other gives, since one of them is enough to go on.
    const bool base = m_roadNetwork->OpenMrdData(m_mapsFolder + u"\\routedata\\MRD", 33) == 0;
    const bool walker = m_roadNetwork->OpenMrxData(m_mapsFolder + u"\\routedata\\MRX", 18) == 0;
    if (m_roadNetwork->SetRouteResultFile(RouteResultPath()) != 0) return kBadArgument;
    if (!m_guidance) return kPartMissing;
    if (m_guidance->SetRouteResultFile(RouteResultPath().GetString()) != 0) return kBadArgument;
    // Set only after both result-file calls went through. Both networks open gives 3, the walker
    // network alone 2, neither 0.
    m_mapsOpenFlags = (base ? 1 : 0) | (walker ? 2 : 0);
    if (m_mapsOpenFlags == 0) return kBadArgument;
    // Moves the mode to a network that did open, so that the flag test in SetWalkerMode passes:
    // with flags 2 a mode 0 becomes 2, with flags 1 a mode 2 becomes 1, and modes 0 and 1 stay as
    // they are.
    if (!base && m_walkerMode != 2)
        m_walkerMode = 2;
    else if (!walker && m_walkerMode == 2)
        m_walkerMode = 1;
    return SetWalkerMode(m_walkerMode);
}

int CNavEngineApp::GetMapsOpenFlags(int* flags) const
{
    if (!flags) return kBadArgument;
    *flags = m_mapsOpenFlags;
    return kOk;
}

int CNavEngineApp::SetWalkerMode(int mode)
{
    // Mode 2 needs flag 2 and other modes need flag 1, so with flags 1 a mode 2 is refused while 0
    // and 1 go on.
    if ((m_mapsOpenFlags & (mode == 2 ? 2 : 1)) == 0) return kWrongState;
    if (!m_roadNetwork || m_roadNetwork->UseBaseNetwork(mode != 2 ? kVariantTrue : kVariantFalse) != 0)
        return kPartMissing;
    // Stored only once the road network took the switch; a refused mode leaves the old one in
    // place.
    m_walkerMode = static_cast<int8_t>(mode);
    return m_roadNetwork->SetWalkerFlag(mode != 0 ? -1 : 0) != 0 ? kPartMissing : kOk;
}

int CNavEngineApp::GetWalkerMode(char* mode) const
{
    if (!mode) return kBadArgument;
    *mode = static_cast<char>(m_walkerMode);
    // The mode has already been written here, so the caller gets it along with kWrongState.
    return m_mapsOpenFlags == 0 ? kWrongState : kOk;
}

int CNavEngineApp::SetMapMatching(int)
{
    return kPartMissing;
}

int CNavEngineApp::SetMmUseRoadAngle(int on)
{
    m_mmUseRoadAngle = on;
    return kOk;
}

int CNavEngineApp::GetMmUseRoadAngle(int* on) const
{
    if (!on) return kBadArgument;
    *on = m_mmUseRoadAngle;
    return kOk;
}

int CNavEngineApp::SetMeshLoadCallback(MeshLoadCallback)
{
    return kPartMissing;
}

int CNavEngineApp::ManualMapMatchingSearch(int track, MatchCandidate* out, int* count)
{
    if (!out || !count) return kBadArgument;
    *count = 0;
    if (!m_sensorRunning) return kWrongState;
    if (track < 0 || track > 3) return kBadArgument;
    return kPartMissing;
}

int CNavEngineApp::ManualMapMatchingRun(int track, double, double)
{
    if (!m_sensorRunning) return kWrongState;
    if (track < 0 || track > 3) return kBadArgument;
    return kPartMissing;
}

int CNavEngineApp::GetMatchingRoadPos(
    double latitude, double longitude, int, double* outLatitude, double* outLongitude)
{
    // The caller's own point goes back unmatched, although the answer is kPartMissing.
    if (outLatitude) *outLatitude = latitude;
    if (outLongitude) *outLongitude = longitude;
    return kPartMissing;
}

int CNavEngineApp::GetRoadName(double, double, int, char* name)
{
    if (name) name[0] = 0;
    return kPartMissing;
}

int CNavEngineApp::GetRoadKind(double, double, int, int* roadKind, int* attribute, int* oneWay)
{
    // Each output is optional; those given read -1, meaning unknown.
    for (int* out : { roadKind, attribute, oneWay })
        if (out) *out = -1;
    return kPartMissing;
}

} // namespace nve
