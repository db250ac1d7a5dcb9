/*
 * Opens the host's road networks and passes the same maps folder and walker mode on to the engine
 * library. SetMapsFolder records which networks opened before it ends in SetWalkerMode, which
 * checks those flags; SetMapMatching goes through SetWalkerMode too. SyncEngine sends only what
 * differs from what it last sent.
 */
#include "NavHost.h"

#include "NavEngine.h"

#include "codepage.h"

namespace {

// The engine's result when the road network refuses a call.
constexpr int kRefused = 16;

VariantBool Bool(bool value)
{
    return value ? kVariantTrue : kVariantFalse;
}

} // namespace

int CNavHost::SetMapsFolder(const CString& folder)
{
    // Cleared first, so an early return leaves no network marked as open.
    m_mapsOpenFlags = 0;
    m_mapsFolder = folder;
    const bool base = m_roads.OpenMrdData(folder + u"\\routedata\\MRD", 33) == 0;
    const bool walker = m_roads.OpenMrxData(folder + u"\\routedata\\MRX", 18) == 0;
    if (m_roads.SetRouteResultFile(folder + u"\\RouteResult.txt") != 0) return 1;
    m_mapsOpenFlags = (base ? kBaseOpen : 0) | (walker ? kWalkerOpen : 0);
    if (m_mapsOpenFlags == 0) return 1;
    // Moves to a mode whose network opened: walker data alone forces mode 2, and base data alone
    // turns mode 2 into 1, which is still pedestrian.
    if (!base && m_walkerMode != 2)
        m_walkerMode = 2;
    else if (!walker && m_walkerMode == 2)
        m_walkerMode = 1;
    return SetWalkerMode(m_walkerMode);
}

int CNavHost::SetWalkerMode(int mode)
{
    const int needed = mode == 2 ? kWalkerOpen : kBaseOpen;
    if ((m_mapsOpenFlags & needed) == 0) return 2;
    if (m_roads.UseBaseNetwork(Bool(mode != 2)) != 0) return kRefused;
    m_walkerMode = mode;
    return m_roads.SetWalkerFlag(mode != 0 ? -1 : 0) != 0 ? kRefused : 0;
}

int CNavHost::SetMapMatching(int on)
{
    if (on == 1
        && (m_roads.SetMatchRadius(30) != 0 || m_roads.SetPrevLinkRange(50) != 0
            || m_roads.SetUsePrevLink(kVariantTrue) != 0 || m_roads.SetPrevLinkMargin(10) != 0
            || m_roads.SetWalkerFlag(m_walkerMode != 0 ? -1 : 0) != 0))
        return kRefused;
    if (const int result = SetWalkerMode(m_walkerMode)) return result;
    m_mapMatching = on;
    return 0;
}

void CNavHost::SyncEngine()
{
    if (m_engineFolder != m_mapsFolder) {
        m_engineFolder = m_mapsFolder;
        // No mode equals -1, so a new folder makes the walker mode go out again below.
        m_engineWalkerMode = -1;
        NVE_SetMapsFolder(WideToMb(m_mapsFolder.str(), CP_ACP).c_str());
    }
    // The mode is noted only on success, so a refused one is tried again at the next command.
    if (m_engineWalkerMode != m_walkerMode && NVE_SetWalkerMode(m_walkerMode) == 0)
        m_engineWalkerMode = m_walkerMode;
}
