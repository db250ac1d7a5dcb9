// The engine's virtual-walk operations. The virtual walk is not part of the library yet:
// each answers as it does without a running virtual walk, after its own argument checks.
#include "NavEngineApp.h"

#include "CallerText.h"

namespace nve {

int CNavEngineApp::StartVirtualMode(VirtualWalkCallback)
{
    return kPartMissing;
}

int CNavEngineApp::EndVirtualMode()
{
    m_vwActive = 0;
    return kOk;
}

int CNavEngineApp::GetVwData(VwData* report) const
{
    if (!report) return kBadArgument;
    *report = m_vwReport;
    return kOk;
}

int CNavEngineApp::VwWalkStart()
{
    return kPartMissing;
}

int CNavEngineApp::VwWalkStop()
{
    return kPartMissing;
}

int CNavEngineApp::VwGetRoadKind(int* roadKind, int* attribute, int* oneWay) const
{
    for (int* out : { roadKind, attribute, oneWay })
        if (out) *out = -1;
    return kWrongState;
}

int CNavEngineApp::VwInitLocation(double, double)
{
    return kPartMissing;
}

int CNavEngineApp::VwMapMatchingSearch(VwCandidate* out, int* count)
{
    if (!out || !count) return kBadArgument;
    *count = 0;
    return kWrongState;
}

int CNavEngineApp::VwMapMatchingRun(int, int)
{
    return kWrongState;
}

int CNavEngineApp::VwGetCLinks(
    int* count, int* azimuths, int* roadKinds, int* attributes, int* oneWays, char**)
{
    if (!count || !azimuths || !roadKinds || !attributes || !oneWays) return kBadArgument;
    return kPartMissing;
}

int CNavEngineApp::VwSelectCLinks(int)
{
    return kBadArgument;
}

int CNavEngineApp::VwSkipToNextCross(int* roadKind, int* attribute, int* oneWay, char* name)
{
    if (!roadKind || !attribute || !oneWay || !name) return kBadArgument;
    return kWrongState;
}

int CNavEngineApp::VwUTurn()
{
    return kPartMissing;
}

int CNavEngineApp::VwRouteTracingStart()
{
    return kWrongState;
}

int CNavEngineApp::VwRouteTracingEnd()
{
    return kOk;
}

} // namespace nve
