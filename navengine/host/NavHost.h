// The console host's own road network, for the map-side probes (project, crossing) and the
// start-up line: it opens the maps folder and follows the walker mode and map-matching
// switches as the engine does, before the engine loads at its first use.
#pragma once

#include "RoadNetwork.h"

#include "afxstr.h"

class CNavHost {
public:
    // Bits of the open flags.
    static constexpr int kBaseOpen = 1;
    static constexpr int kWalkerOpen = 2;

    // Opens the base and walker networks under the maps folder, sets the route result file,
    // then fits the walker mode to the data that opened. 0, 1 when neither opened, 2 or 16
    // from setting the walker mode.
    int SetMapsFolder(const CString& folder);
    // 0 vehicle and 1 pedestrian on the base network, 2 pedestrian on the walker network.
    // 2 when that network is not open (the mode stays), else 0.
    int SetWalkerMode(int mode);
    // On: the matching settings the engine uses; on or off, the walker mode again.
    int SetMapMatching(int on);
    // When set, the point queries match with the road angle (mode 2).
    void SetMMUseRoadAngle(int on) { m_mmUseRoadAngle = on; }

    // The engine loads at its first call and lists the paired devices then; it takes the
    // host's maps folder at the first command that needs it.
    void SyncEngine();

    // The mode the point queries match with.
    int PointMatchMode() const { return m_mmUseRoadAngle ? 2 : 1; }
    const CString& MapsFolder() const { return m_mapsFolder; }
    int MapsOpenFlags() const { return m_mapsOpenFlags; }
    int WalkerMode() const { return m_walkerMode; }
    int MapMatching() const { return m_mapMatching; }
    CRoadNetwork& Roads() { return m_roads; }

private:
    CRoadNetwork m_roads;
    CString m_mapsFolder;
    int m_mapsOpenFlags = 0;
    int m_walkerMode = 0;
    int m_mapMatching = 0;
    int m_mmUseRoadAngle = 0;
    bool m_engineHasMaps = false;
};
