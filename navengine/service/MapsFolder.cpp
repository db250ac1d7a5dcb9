// The maps folder, the walker mode and the map-matching switches: which road networks are
// open, which one answers, and how the road network matches.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "RoadNetwork.h"
#include "RouteGuidance.h"

#include <cstdint>

namespace nve {

namespace {

constexpr char16_t kMrdFolder[] = u"\\routedata\\MRD";
constexpr char16_t kMrxFolder[] = u"\\routedata\\MRX";
constexpr char16_t kRouteResultFile[] = u"\\RouteResult.txt";
constexpr int kMrdKind = 33;
constexpr int kMrxKind = 18;
// MapsOpenFlags.
constexpr int32_t kBaseOpen = 1;
constexpr int32_t kWalkerOpen = 2;
// Walker modes.
constexpr int kVehicle = 0;
constexpr int kPedestrianNetwork = 2;
// Matching parameters of the switch-on, metres.
constexpr int kMatchRadius = 30;
constexpr int kPrevLinkRange = 50;
constexpr int kPrevLinkMargin = 10;

VariantBool Bool(bool value)
{
    return value ? kVariantTrue : kVariantFalse;
}

} // namespace

// Built anew from Folder on each call, so it follows the last folder set.
CString MapSettings::RouteResultPath() const
{
    return Folder + kRouteResultFile;
}

int CNavEngineApp::SetMapsFolder(const char* folder)
{
    // Cleared first, so a failure further down leaves no network marked open, even if an earlier
    // folder had worked.
    m_maps.OpenFlags = 0;
    if (!folder) return kBadArgument;
    // The folder is kept even when opening fails below, and RouteResultPath then already points
    // into it.
    m_maps.Folder = FromCaller(folder, SIZE_MAX);
    if (!m_mapObjects.Roads) return kPartMissing;
    const bool base = m_mapObjects.Roads->OpenMrdData(m_maps.Folder + kMrdFolder, kMrdKind) == 0;
    const bool walker = m_mapObjects.Roads->OpenMrxData(m_maps.Folder + kMrxFolder, kMrxKind) == 0;
    const CString routeResult = m_maps.RouteResultPath();
    // The road network and the guidance must be given the same result file; a refusal by either
    // ends the call with the flags still 0.
    if (m_mapObjects.Roads->SetRouteResultFile(routeResult) != 0) return kBadArgument;
    if (!m_mapObjects.Guidance) return kPartMissing;
    if (m_mapObjects.Guidance->SetRouteResultFile(routeResult) != 0) return kBadArgument;
    m_maps.OpenFlags = (base ? kBaseOpen : 0) | (walker ? kWalkerOpen : 0);
    if (m_maps.OpenFlags == 0) return kBadArgument;
    // The kept mode may name a network this folder lacks. With only the walker network open, mode
    // 0 becomes 2; with only the base network open, mode 2 becomes 1, while 0 and 1 stay.
    if (!base && m_maps.WalkerMode != kPedestrianNetwork)
        m_maps.WalkerMode = kPedestrianNetwork;
    else if (!walker && m_maps.WalkerMode == kPedestrianNetwork)
        m_maps.WalkerMode = 1;
    // Has to come after OpenFlags is set, because SetWalkerMode checks the mode against those
    // flags.
    return SetWalkerMode(m_maps.WalkerMode);
}

int CNavEngineApp::GetMapsOpenFlags(int* flags) const
{
    if (!flags) return kBadArgument;
    *flags = m_maps.OpenFlags;
    return kOk;
}

int CNavEngineApp::SetWalkerMode(int mode)
{
    const int32_t needed = mode == kPedestrianNetwork ? kWalkerOpen : kBaseOpen;
    if ((m_maps.OpenFlags & needed) == 0) return kWrongState;
    if (!m_mapObjects.Roads || m_mapObjects.Roads->UseBaseNetwork(Bool(mode != kPedestrianNetwork)) != 0)
        return kPartMissing;
    // Reached only after the network switch succeeded, so a refused mode leaves the virtual walk's
    // link alone.
    m_vw.ResetLink();
    m_maps.WalkerMode = static_cast<int8_t>(mode);
    return m_mapObjects.Roads->SetWalkerFlag(Bool(mode != kVehicle)) != 0 ? kPartMissing : kOk;
}

int CNavEngineApp::GetWalkerMode(char* mode) const
{
    if (!mode) return kBadArgument;
    *mode = static_cast<char>(m_maps.WalkerMode);
    return m_maps.OpenFlags == 0 ? kWrongState : kOk;
}

int CNavEngineApp::SetMapMatching(int on)
{
    // Only 1 sets the matching parameters; other values skip them but are still stored below, and
    // SnapGps takes a value other than 0 as on.
    if (on == 1) {
        if (!m_mapObjects.Roads) return kPartMissing;
        CRoadNetwork& n = *m_mapObjects.Roads;
        // The chain stops at the first call that fails, and MapMatching then keeps its old value.
        if (n.SetMatchRadius(kMatchRadius) != 0 || n.SetPrevLinkRange(kPrevLinkRange) != 0
            || n.SetUsePrevLink(kVariantTrue) != 0 || n.SetPrevLinkMargin(kPrevLinkMargin) != 0
            || n.SetWalkerFlag(Bool(m_maps.WalkerMode != kVehicle)) != 0)
            return kPartMissing;
    }
    // Applied when switching off too, so without an open network even 0 is answered with
    // kWrongState and not stored.
    const int result = SetWalkerMode(m_maps.WalkerMode);
    if (result != kOk) return result;
    m_maps.MapMatching = on;
    return kOk;
}

int CNavEngineApp::SetMmUseRoadAngle(int on)
{
    m_maps.MmUseRoadAngle = on;
    return kOk;
}

int CNavEngineApp::GetMmUseRoadAngle(int* on) const
{
    if (!on) return kBadArgument;
    *on = m_maps.MmUseRoadAngle;
    return kOk;
}

int CNavEngineApp::SetMeshLoadCallback(MeshLoadCallback callback)
{
    if (!m_mapObjects.Roads || m_mapObjects.Roads->SetMeshLoadCallback(callback) != 0) return kPartMissing;
    return kOk;
}

} // namespace nve
