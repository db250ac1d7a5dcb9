// The engine object: one per library, built at the first call and destroyed when the
// library is unloaded; every piece of engine state is one of its members. Each export
// calls one of its operations on the thread that made the first call.
#pragma once

#include "BtSerialPort.h"
#include "CrossingLinks.h"
#include "EngineState.h"
#include "NavEngine.h"
#include "SensorLibraries.h"
#include "SerialGps.h"
#include "iphonesensor.h"

#include "afxwin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nve {

namespace test {
struct EngineInternals;
}

struct WalkerRoad;
struct CrossPosAnswer;
struct RouteWalkState;
class RouteWalkTexts;

// Result codes of the engine.
enum EngineCode : int {
    kOk = 0,
    kAlreadyRunning = -1,
    kBadArgument = 1,
    kWrongState = 2,
    kPartMissing = 16,
    kBtPortNotOpened = 66,
    kNoSource = 68,
    kPhoneNotStarted = 69,
    kNoCompassLibrary = 80,
    kNoGpsLibrary = 81,
    kGpsStartFailed = 82,
};

class CNavEngineApp : public CWinApp, public RouteSearchOwner {
public:
    CNavEngineApp();
    ~CNavEngineApp() override;
    CNavEngineApp(const CNavEngineApp&) = delete;
    CNavEngineApp& operator=(const CNavEngineApp&) = delete;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The engine whose start-up ran last and which has not shut down: the callbacks of the
    // sensor libraries and the timers carry no context and reach it through this.
    static CNavEngineApp* Current();

    // Exports of the engine object itself.
    int GetData(NavData* out) const;
    int InitLocation(double latitude, double longitude, double accuracy);

    // Settings (EngineSettings.cpp).
    int SetWalkSpeed(int speed);
    int GetWalkSpeed(int* speed) const;
    int SetWalkStride(int stride);
    int GetWalkStride(int* stride) const;
    int SetDrAccuracyPercentage(unsigned int percent);
    int GetDrAccuracyPercentage(int* percent) const;
    int SetThresholdOfAccuracy(double gps, double dr);
    int GetThresholdOfAccuracy(double* gps, double* dr) const;
    int SetPhoneAddress(const char* address);
    int GetPhoneAddress(char* address) const;
    int SetVwWalkSpeed(int speed);
    int GetVwWalkSpeed(int* speed) const;

    // Sensor sources (SensorSources.cpp).
    int SetUseSensor(const char* name);
    int GetUseSensor(char* name) const;
    int GetSensorAvailable(const char* name) const;
    int SetUseGps(int type);
    int GetUseGps(int* type) const;
    int GetGpsAvailable(int type) const;
    int SetBlueToothGps(const char* name);
    int GetBlueToothGps(char* name) const;
    int SetOnHandDir(int code);
    int GetOnHandDir(int* code) const;
    int GetAmiDir(int* code) const;
    int CalibrationStart(int kind, CalibrationCallback callback);
    int CalibrationCancel();
    int StartSensor(NavDataCallback callback);
    int EndSensor();

    // Map, route and virtual-walk operations (MapsFolder.cpp, MatchingQueries.cpp, the route
    // files, VirtualWalk*.cpp).
    int SetMapsFolder(const char* folder);
    int GetMapsOpenFlags(int* flags) const;
    int SetWalkerMode(int mode);
    int GetWalkerMode(char* mode) const;
    int SetMapMatching(int on);
    int SetMmUseRoadAngle(int on);
    int GetMmUseRoadAngle(int* on) const;
    int SetMeshLoadCallback(MeshLoadCallback callback);
    int ManualMapMatchingSearch(int track, MatchCandidate* out, int* count);
    int ManualMapMatchingRun(int track, double latitude, double longitude);
    int GetMatchingRoadPos(
        double latitude, double longitude, int heading, double* outLatitude, double* outLongitude);
    int GetRoadName(double latitude, double longitude, int heading, char* name);
    int GetRoadKind(
        double latitude, double longitude, int heading, int* roadKind, int* attribute, int* oneWay);
    int GetCrossPos(double latitude, double longitude, int heading, int behind, double* startLatitude,
        double* startLongitude, double* crossLatitude, double* crossLongitude, double* distance,
        int* arrivalAzimuth, char* name, int* linkCount, int* azimuths, int* roadKinds, int* attributes,
        int* oneWays, char** linkNames);
    int LoadMeshFilesFromArea(
        int flag, double latitudeA, double latitudeB, double longitudeA, double longitudeB);
    int GetRoadFromArea(
        int level, double latitudeA, double latitudeB, double longitudeA, double longitudeB, RoadList** out);
    int ReleaseRoads(RoadList* list);
    int SetAutoRelease(int flag);
    int SetMeshKeepPoint(double latitude, double longitude, int* handle);
    int RemoveMeshKeepPoint(int handle);
    int RemoveAllMeshKeepPoints();
    int RouteSearch(const RouteSearchOptions* options, const double* latitudes, const double* longitudes,
        const char* const* names, int count, RouteStatusCallback callback);
    int SetUseHighway(int on);
    int GetUseHighway(int* on) const;
    int GetRouteGuidance(
        double latitude, double longitude, int heading, char* current, char* next, char* destination);
    int GetRouteGuidanceListSize() const;
    int GetRouteGuidanceList(int index, char* line) const;
    int GetRouteDist(double latitude, double longitude, int heading, int mode, double* startLatitude,
        double* startLongitude, double* endLatitude, double* endLongitude, double* distance);
    int GetRoutePath(double* latitudes, double* longitudes, int* count) const;
    int EndRouteGuidance();
    int GetRoutePoints(RoutePointList** out);
    int ReleaseRoutePoints(RoutePointList* list);
    int GetRouteRoad(
        double latitudeA, double latitudeB, double longitudeA, double longitudeB, RouteRoadList** out);
    int ReleaseRouteRoad(RouteRoadList* list);
    int StartVirtualMode(VirtualWalkCallback callback);
    int EndVirtualMode();
    int GetVwData(VwData* report) const;
    int VwWalkStart();
    int VwWalkStop();
    int VwGetRoadKind(int* roadKind, int* attribute, int* oneWay) const;
    int VwInitLocation(double latitude, double longitude);
    int VwMapMatchingSearch(VwCandidate* out, int* count);
    int VwMapMatchingRun(int candidate, int choice);
    int VwGetCLinks(int* count, int* azimuths, int* roadKinds, int* attributes, int* oneWays, char** names);
    int VwSelectCLinks(int index);
    int VwSkipToNextCross(int* roadKind, int* attribute, int* oneWay, char* name);
    int VwUTurn();
    int VwRouteTracingStart();
    int VwRouteTracingEnd();

    // ---- Routes ----
    // One segment of the route search (point index to index + 1); 0 when searched and its
    // code posted, 1 when it could not run.
    int SearchRouteSegment(int index);
    // The "RouteSearchIF" window's codes, with the generation of the search that posted them.
    void OnRouteSearchMessage(WPARAM code, LPARAM generation) override;
    // The walk along a completed route: arrays, guidance list, track and guidance log.
    void WalkRoute();
    // The route arrays (WGS 84 points and per-point values).
    const std::vector<double>& RoutePathLatitudes() const { return m_route.Path.Latitudes; }
    const std::vector<double>& RoutePathLongitudes() const { return m_route.Path.Longitudes; }
    const std::vector<int32_t>& RoutePathMeshes() const { return m_route.Path.Meshes; }
    const std::vector<int32_t>& RoutePathLinks() const { return m_route.Path.Links; }
    const std::vector<int32_t>& RoutePathRoadKinds() const { return m_route.Path.RoadKinds; }
    const std::vector<int32_t>& RoutePathAttributes() const { return m_route.Path.Attributes; }
    const std::vector<int32_t>& RoutePathOneWays() const { return m_route.Path.OneWays; }
    const std::vector<int32_t>& RoutePathCrossings() const { return m_route.Path.Crossings; }
    const std::vector<int32_t>& RoutePathNodes() const { return m_route.Path.Nodes; }
    CRouteGuidance* Guidance() const { return m_mapObjects.Guidance; }

    // The virtual walker's timer (VirtualWalk.cpp).
    void OnVirtualTimer(UINT_PTR id);

    // Called from the sensor callbacks and the positioning timer.
    void OnCompassSample(const CompassData& data);
    void QueuePhoneSample(const IPN_SensorData& data);
    void OnPhoneSamples();
    void OnPositioningTimer(UINT_PTR id);

    // Virtual-walk answers of the point queries (VirtualWalkerLink.cpp): the link the walker
    // is on and its road kind, while its position is on a road.
    bool VirtualRoadLink(int& mesh, int& link) const;
    bool VirtualRoadKind(int& roadKind, int& attribute, int& oneWay) const;

    // The road network, null when it could not be built (for checks).
    CRoadNetwork* Roads() const { return m_mapObjects.Roads; }

    // Reads every key of the settings file (done at start-up).
    void LoadSettings();

    // Entry points of the sensor libraries (null when missing); tests may put their own.
    MagSensorEntryPoints m_mgs;
    SatfixEntryPoints m_gpp;
    // 8, 9: the serial NMEA reader and the paired Bluetooth devices.
    serialgps::CSerialGps m_serialGps;
    serialgps::CBtSerialPort m_btPort;
    // How long "route2.bat" may run at start-up, real milliseconds.
    DWORD m_batchLimitMs = 60000;

private:
    void RunStartupBatch() const;
    void ClearPositioningState();
    // Sources (SensorSources.cpp).
    int StartGpsSource();
    int StartHeadingSource();
    void StopGpsSource();
    void StartPhoneLink();
    void ReleaseBtPort();
    bool WatchFixSource(FixSourceWatch& source, int32_t type);
    void DropFixSource(FixSourceWatch& source, int32_t type);
    // Positioning (PositioningStep.cpp).
    void PositioningStep(const SensorSample& sample);
    void ReadGpsSource(StepInput& in);
    void ResetLocation(double latitude, double longitude, double accuracy);
    // Positioning and map matching (PositioningStep.cpp, GpsPositioning.cpp,
    // TrackMatching.cpp, MatchingQueries.cpp).
    void ReadSerialFix(StepInput& in);
    void ReadSatfixFix(StepInput& in);
    void ReadPhoneFix(StepInput& in);
    void GradeFix(StepInput& in);
    void CourseFromMovement(StepInput& in);
    void TakeHeadings(StepInput& in);
    void SnapGps(StepInput& in);
    void PublishReset(const StepInput& in);
    void MeasureMovement(StepInput& in);
    void DeadReckon(StepInput& in);
    void SnapTracks(StepInput& in);
    void ExamineTrack(StepInput& in, int t, TrackState& w);
    bool MatchTrack(int slot, const TrackState& w, int heading, TrackState& match);
    void JudgeHistory(
        int t, TrackState& w, const TrackState& prev, const TrackState& match, int angle, MmTrackState& s);
    void LearnHeading(int t, int moveDirection, int matchDirection);
    void Publish(const StepInput& in);
    void KeepMeshes();
    bool MatchQueryPoint(double latitude, double longitude, int heading);
    bool MakeCandidate(double latitude, double longitude, MatchCandidate& out);
    // The virtual walk (VirtualWalk*.cpp).
    void VwTick(bool newLink, int32_t previousSegment);
    void VwReportStanding(uint32_t elapsed, int32_t heading);
    double VwClipStep(double step, int32_t heading, bool newLink);
    bool VwWalkPoints(double step, int32_t& heading);
    int32_t VwEvent(bool endReached, int32_t previousSegment) const;
    void VwKeepMeshes();
    VwRoadCodes VwWalkerCodes() const;
    int32_t VwLinkFlags() const;
    bool VwMakeCandidate(double tokyoLat, double tokyoLon);

    // ---- Routes (RouteDriver.cpp, RouteWalk.cpp, CrossPos.cpp, RouteGuidanceTexts.cpp,
    // RouteLists.cpp, AreaRoads.cpp) ----
    void HandleRouteCode(WPARAM code);
    void WalkPoints(RouteWalkTexts& texts, std::string& track, const SYSTEMTIME& time);
    void WalkPointTexts(RouteWalkTexts& texts, const CRoutePoint& p, double latitude, double longitude,
        const RouteWalkState& s);
    // The point match of the queries (slot 100) with the matched point and link; false when
    // no road was found.
    bool MatchPoint(double latitude, double longitude, int heading, GuideMatch& match);
    // The link the guidance runs on for a point: the walker's in virtual mode, else the match.
    bool GuidanceLink(double latitude, double longitude, int heading, bool stabilise, GuideMatch& match);
    // The crossing query (CrossPos.cpp).
    bool MatchedRoad(double latitude, double longitude, int heading, int behind, WalkerRoad& road);
    void ChooseStartSegment(WalkerRoad& road, int heading, int behind) const;
    int WalkToCrossing(const WalkerRoad& road, CrossPosAnswer& answer);
    void FillCrossingLinks(CrossingRecord& record, const int* links, const int* meshes, const int* nodes,
        const int* kinds, const double* lats, const double* lons, int count, int cornerAzimuth);
    // The virtual walk's parts of the route queries (VirtualRouteHooks.cpp).
    bool VirtualWalkerRoad(int behind, WalkerRoad& road) const;
    // The walker on the route while route tracing runs: its route point (segment), its
    // direction (Forward) and position (WGS 84).
    bool RouteTracingWalker(int& segment, int& forward, double& latitude, double& longitude) const;
    int RouteTracingCrossPos(int behind, CrossPosAnswer& answer);

    // The map side's objects.
    MapObjects m_mapObjects;
    // Settings: walking, and the maps and map matching.
    WalkSettings m_settings;
    MapSettings m_maps;
    // Sensors: the sources chosen and their state, the caller's callback and the sensor
    // libraries; the phone's samples waiting for the engine's thread.
    SourceState m_sources;
    PhoneSampleQueue m_phoneSamples;
    // Positioning and its map matching.
    Positioning m_positioning;
    // The point queries' memory.
    QueryMemory m_queries;
    // The route search and the route found.
    RouteState m_route;
    // The virtual walk (VirtualWalk*.cpp).
    VirtualWalkState m_vw;
    // Mesh keeping.
    MeshKeeping m_meshKeeping;

    // The route tests set up states the exports cannot reach (a network gone between
    // segments, a hand-written route result).
    friend struct test::EngineInternals;

    DECLARE_MESSAGE_MAP()
};

} // namespace nve
