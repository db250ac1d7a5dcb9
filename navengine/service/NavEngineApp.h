// The engine object: one per library, built at the first call and destroyed when the
// library is unloaded; every piece of engine state is one of its members. Each export
// calls one of its operations on the thread that made the first call.
#pragma once

#include "BtSerialPort.h"
#include "CrossingLinks.h"
#include "NavEngine.h"
#include "PositioningState.h"
#include "RoutePointList.h"
#include "RouteSearch.h"
#include "RouteSearchIFWnd.h"
#include "SensorLibraries.h"
#include "SerialGps.h"
#include "VirtualWalk.h"
#include "iphonesensor.h"

#include "afxwin.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CRoadNetwork;
class CRouteGuidance;

namespace nve {

namespace test {
struct EngineInternals;
}

class CEngineMessageWnd;
struct WalkerRoad;
struct CrossPosAnswer;
struct RouteWalkState;
class RouteWalkTexts;

// The sample a heading source hands to the positioning step; a source fills only the
// fields it has, the others stay 0.
struct SensorSample {
    int32_t Magnetometer[3];
    int32_t Accelerometer[3];
    int32_t Heading; // 1/100 degree
    int32_t TrueCourse; // 1/100 degree; the phone's
    int32_t Walking;
    int32_t StepCount; // cumulative
};

struct MeshKeepPoint {
    double Latitude;
    double Longitude;
    int32_t Handle;
};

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

// What the crossing query keeps of one end of the link it last started on.
struct CrossingRecord {
    static constexpr int kMaxLinks = 64;
    double Latitude = -1.0; // WGS 84
    double Longitude = -1.0;
    double Distance = -1.0; // from the end of the starting link
    int32_t Mesh = -1; // the starting link (the cache key)
    int32_t Link = -1;
    int32_t Node = -1; // the crossing
    int32_t ArrivalAzimuth = -1;
    std::u16string Name;
    int32_t LinkCount = 0;
    int32_t Azimuth[kMaxLinks];
    int32_t RoadKind[kMaxLinks];
    int32_t Attribute[kMaxLinks];
    int32_t OneWay[kMaxLinks];
    std::u16string LinkNames[kMaxLinks];

    CrossingRecord() { CrossingRecordReset(*this); }
    friend void CrossingRecordReset(CrossingRecord& record);
};

// A remembered map match: the matched point (Tokyo datum) and its link.
struct GuideMatch {
    int32_t Mesh = -1;
    int32_t Link = -1;
    double Latitude = 0;
    double Longitude = 0;
};

// Guidance link memory: the link the guidance runs on, the last three matches (oldest first)
// and the point of the last query.
struct GuideMemory {
    GuideMatch Link;
    GuideMatch History[3];
    double PreviousLatitude = 0;
    double PreviousLongitude = 0;
};

// The positioning steps' clock and counters: the origin of their elapsed times, the step
// count at the origin and since, the last GPS course and the last heading sample.
struct StepState {
    uint32_t StartTick = 0;
    int32_t StepCountBase = 0;
    uint32_t Count = 0;
    int32_t GpsCourse = 0;
    SensorSample LastSample {};
};

// The meshes kept loaded: whether unkept ones are released, and the points kept.
struct MeshKeeping {
    int32_t AutoRelease = 0;
    std::vector<MeshKeepPoint> Points;
};

// Heading sources and GPS types.
enum SensorType : int32_t { kSensorAmi603 = 0, kSensorPhone = 1, kSensorOnHand = 2, kSensorGpsOnly = 99 };
enum GpsType : int32_t { kGpsSerial = 0, kGpsPhone = 1, kGpsSatfix = 2 };

// The walking settings of the settings file.
struct WalkSettings {
    int32_t WalkingSpeed = 1000;
    int32_t WalkingStride = 600;
    double DrAccuracy = 0.1;
    double GpsTrustRadius = 50;
    double DrTrustRadius = 200;
    int32_t VwWalkSpeed = 1000;
};

// The maps folder and what opened there, the network the walker uses, and map matching.
struct MapSettings {
    int8_t WalkerMode = 0;
    int32_t MapMatching = 0;
    CString Folder;
    int32_t OpenFlags = 0;
    int32_t MmUseRoadAngle = 0;
};

// A GPS source the positioning timer watches: its source flag while it runs, whether a fix
// came since the last tick, and the ticks in a row without one.
struct FixSourceWatch {
    int32_t State = 0;
    int8_t Fresh = 0;
    int8_t Misses = 0;
};

// The heading and GPS sources: which are chosen, which run, and the libraries they come from.
struct SourceState {
    int32_t SensorType = kSensorGpsOnly;
    int32_t GpsType = kGpsSerial;
    int32_t GpsTypeExplicit = 0;
    int32_t BtDeviceIndex = -1;
    int32_t SensorRunning = 0;
    CString PhoneIp;
    int32_t OnHandDir = 6;
    UINT_PTR PositioningTimerId = 0;
    FixSourceWatch SerialGps;
    int32_t PhoneState = 0;
    FixSourceWatch Satfix;
    NavDataCallback Callback = nullptr;
    HMODULE MagSensorModule = nullptr;
    HMODULE SatfixModule = nullptr;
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
    // The route arrays (WGS 84 points and per-point values), read by the virtual walk.
    const std::vector<double>& RoutePathLatitudes() const { return m_routePathLatitudes; }
    const std::vector<double>& RoutePathLongitudes() const { return m_routePathLongitudes; }
    const std::vector<int32_t>& RoutePathMeshes() const { return m_routePathMeshes; }
    const std::vector<int32_t>& RoutePathLinks() const { return m_routePathLinks; }
    const std::vector<int32_t>& RoutePathRoadKinds() const { return m_routePathRoadKinds; }
    const std::vector<int32_t>& RoutePathAttributes() const { return m_routePathAttributes; }
    const std::vector<int32_t>& RoutePathOneWays() const { return m_routePathOneWays; }
    const std::vector<int32_t>& RoutePathCrossings() const { return m_routePathCrossings; }
    // The node of each entry that is a crossing of the route, -1 for the others.
    const std::vector<int32_t>& RoutePathNodes() const { return m_routePathNodes; }
    const std::vector<CString>& RouteGuidanceList() const { return m_routeGuidanceList; }
    CRoadNetwork* RoadNetwork() const { return m_roadNetwork; }
    CRouteGuidance* Guidance() const { return m_guidance; }

    // The virtual walker's timer (VirtualWalk.cpp).
    void OnVirtualTimer(UINT_PTR id);

    // Called from the sensor callbacks and the positioning timer.
    void OnCompassSample(const CompassData& data);
    void QueuePhoneSample(const IPN_SensorData& data);
    void OnPhoneSamples();
    void OnPositioningTimer(UINT_PTR id);

    // Virtual-walk answers of the point queries (VirtualWalkerLink.cpp): whether the
    // walker's position is on a road (route tracing, or standing on a link), the link it
    // is on, its road kind; and the reset of its link when the walker mode changes.
    bool VirtualPointOnRoad() const;
    bool VirtualRoadLink(int& mesh, int& link) const;
    bool VirtualRoadKind(int& roadKind, int& attribute, int& oneWay) const;
    void ResetVirtualWalkerLink();

    // The road network, null when it could not be built (for checks).
    CRoadNetwork* Roads() const { return m_roadNetwork; }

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
    void CreateMessageWindow();
    void CreateMapObjects();
    void DestroyMapObjects();
    void ClearPositioningState();
    // Savers of the settings, one key each (EngineSettings.cpp).
    void SaveSensorType() const;
    void SaveGpsType() const;
    void SavePhoneIp() const;
    void SaveOnHandDir() const;
    void SaveWalkSpeed() const;
    void SaveWalkStride() const;
    void SaveDrAccuracy() const;
    void SaveGpsTrustRadius() const;
    void SaveDrTrustRadius() const;
    void SaveVwWalkSpeed() const;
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
    void ClearStepState();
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
    VwRoadCodes VwRouteCodesAt(int32_t index) const;
    VwRoadCodes VwWalkerCodes() const;
    int32_t VwLinkFlags() const;
    void VwApplyPending();
    bool VwMakeCandidate(double tokyoLat, double tokyoLon);

    // ---- Routes (RouteDriver.cpp, RouteWalk.cpp, CrossPos.cpp, RouteGuidanceTexts.cpp,
    // RouteLists.cpp, AreaRoads.cpp) ----
    void CreateRouteSearchWindow();
    void DestroyRouteSearchWindow();
    void HandleRouteCode(WPARAM code);
    void PostRouteCode(WPARAM code);
    void ReportRouteStatus(int status);
    void ResetGuideMemory();
    void WalkPoints(RouteWalkTexts& texts, std::string& track, const SYSTEMTIME& time);
    void AddRoutePathPoint(const CRoutePoint& p, double latitude, double longitude);
    void WalkPointTexts(RouteWalkTexts& texts, const CRoutePoint& p, double latitude, double longitude,
        const RouteWalkState& s);
    // The point match of the queries (slot 100) with the matched point and link; false when
    // no road was found.
    bool MatchPoint(double latitude, double longitude, int heading, GuideMatch& match);
    // The link the guidance runs on for a point: the walker's in virtual mode, else the match.
    bool GuidanceLink(double latitude, double longitude, int heading, bool stabilise, GuideMatch& match);
    void StabiliseGuideLink(double latitude, double longitude, int heading, GuideMatch& match);
    CString RouteResultPath() const;
    // The crossing query (CrossPos.cpp).
    bool MatchedRoad(double latitude, double longitude, int heading, int behind, WalkerRoad& road);
    void ChooseStartSegment(WalkerRoad& road, int heading, int behind) const;
    int WalkToCrossing(const WalkerRoad& road, CrossPosAnswer& answer);
    void FillCrossingLinks(CrossingRecord& record, const int* links, const int* meshes, const int* nodes,
        const int* kinds, const double* lats, const double* lons, int count, int cornerAzimuth);
    // The virtual walk's parts of the route queries; "not in virtual mode" until it is built.
    bool InRouteTracing() const;
    bool InVirtualMode() const;
    bool VirtualWalkerRoad(int behind, WalkerRoad& road) const;
    // The walker on the route while route tracing runs: its route point (segment), its
    // direction (Forward) and position (WGS 84).
    bool RouteTracingWalker(int& segment, int& forward, double& latitude, double& longitude) const;
    int RouteTracingCrossPos(int behind, CrossPosAnswer& answer);

    // 1-3: the map side's objects (null when they could not be made).
    CRoadNetwork* m_roadNetwork = nullptr;
    CRouteGuidance* m_guidance = nullptr;
    CRouteSearchIFWnd* m_routeSearchWindow = nullptr;
    // 4: route-search state.
    RouteStatusCallback m_routeStatusCallback = nullptr;
    std::vector<double> m_routeLatitudes, m_routeLongitudes; // Tokyo datum
    std::vector<CString> m_routeNames;
    int32_t m_routePointCount = 0;
    int32_t m_routeSegment = 0;
    RouteSearchOptions m_routeOptions {};
    CRouteSearch m_routeSearcher;
    CRoutePointList m_routePoints;
    // Every search counts one up; codes of an earlier search are not taken.
    LPARAM m_routeGeneration = 0;
    std::vector<CString> m_routeGuidanceList;
    std::vector<double> m_routePathLatitudes, m_routePathLongitudes;
    std::vector<int32_t> m_routePathMeshes, m_routePathLinks, m_routePathRoadKinds, m_routePathAttributes,
        m_routePathOneWays, m_routePathCrossings, m_routePathNodes;
    GuideMemory m_guideMemory;
    // The crossing query's two ends of the link it last started on.
    CrossingRecord m_crossings[2];
    // 5: the positioning result and the step's working state.
    NavData m_navData {};
    StepState m_step;
    // 6, 11: the sources chosen and their state, the caller's callback and the sensor
    // libraries.
    SourceState m_sources;
    // 7: the walking settings.
    WalkSettings m_settings;
    // 11, 12: the map and map-matching settings.
    MapSettings m_maps;
    // The positioning step's state between steps and the manual match it applies next.
    PositioningState m_positioning {};
    PendingManualMatch m_pendingManualMatch;
    // 14: the virtual walk (VirtualWalk*.cpp).
    VirtualWalkState m_vw;
    // 15: mesh keeping.
    MeshKeeping m_meshKeeping;

    // Phone samples come on the phone library's thread: they queue here and the engine's
    // thread takes them from its message loop, so positioning steps never run on two threads.
    CEngineMessageWnd* m_messageWindow = nullptr;
    std::mutex m_phoneMu;
    std::deque<SensorSample> m_phoneSamples;
    HWND m_messageHwnd = nullptr; // read by the phone's thread under m_phoneMu

    // The route tests set up states the exports cannot reach (a network gone between
    // segments, a hand-written route result).
    friend struct test::EngineInternals;

    DECLARE_MESSAGE_MAP()
};

} // namespace nve
