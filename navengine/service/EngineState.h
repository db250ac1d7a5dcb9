// The engine object's state, one record per concern: settings, sensors, positioning, the
// point queries' memory, routes and mesh keeping (the virtual walk's is in VirtualWalk.h).
#pragma once

#include "NavEngine.h"
#include "PositioningState.h"
#include "RoutePointList.h"
#include "RouteSearch.h"
#include "RouteSearchIFWnd.h"
#include "VirtualWalk.h"

#include "afxwin.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CRoadNetwork;
class CRouteGuidance;

namespace nve {

class CNavEngineApp;
class CEngineMessageWnd;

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

    // Holds the guidance link steady over stray matches: match (Tokyo datum, matched from
    // the point at latitude, longitude) gets the link the guidance keeps running on.
    void Stabilise(double latitude, double longitude, int heading, bool virtualMode, GuideMatch& match);
};

// The positioning steps' clock and counters: the origin of their elapsed times, the step
// count at the origin and since, the course of the movement, the course the last step took
// (true and magnetic) and the last heading sample.
struct StepState {
    uint32_t StartTick = 0;
    int32_t StepCountBase = 0;
    uint32_t Count = 0;
    int32_t GpsCourse = 0;
    int32_t TrueCourse = 0;
    int32_t MagneticCourse = 0;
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

    // Savers, one key each (EngineSettings.cpp).
    void SaveWalkSpeed() const;
    void SaveWalkStride() const;
    void SaveDrAccuracy() const;
    void SaveGpsTrustRadius() const;
    void SaveDrTrustRadius() const;
    void SaveVwWalkSpeed() const;
};

// The maps folder and what opened there, the network the walker uses, and map matching.
struct MapSettings {
    int8_t WalkerMode = 0;
    int32_t MapMatching = 0;
    CString Folder;
    int32_t OpenFlags = 0;
    int32_t MmUseRoadAngle = 0;

    // The route search's result file, beside the maps.
    CString RouteResultPath() const;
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

    // Savers of the chosen sources' settings, one key each (EngineSettings.cpp).
    void SaveSensorType() const;
    void SaveGpsType() const;
    void SavePhoneIp() const;
    void SaveOnHandDir() const;
};

// Phone samples come on the phone library's thread: they queue here and the engine's thread
// takes them from its message loop, so positioning steps never run on two threads.
class PhoneSampleQueue {
public:
    PhoneSampleQueue() = default;
    PhoneSampleQueue(const PhoneSampleQueue&) = delete;
    PhoneSampleQueue& operator=(const PhoneSampleQueue&) = delete;

    // Makes the engine's hidden window that queued samples are announced to (on the
    // engine's thread); without it no sample is queued.
    void Open(CNavEngineApp& engine);
    // Stops the queueing, drops what waits and destroys the window.
    void Close();
    // Queues a sample, dropping the oldest when full (from any thread).
    void Push(const SensorSample& sample);
    std::deque<SensorSample> TakeAll();
    void Clear();

private:
    CEngineMessageWnd* m_window = nullptr;
    std::mutex m_mutex;
    std::deque<SensorSample> m_samples;
    HWND m_windowHandle = nullptr; // read by the phone's thread under m_mutex
};

// The positioning: the result the caller reads, the steps' clock and counters, the tracks'
// working state between steps and the manual match the next step applies.
struct Positioning {
    NavData Result {};
    StepState Step;
    PositioningState Tracks {};
    PendingManualMatch ManualMatch;

    // Back to no step taken: the counters, the first fix and the tracks' match histories.
    void ClearSteps();
};

// What the point queries keep between calls: the guidance link memory and the crossing
// query's two ends of the link it last started on.
struct QueryMemory {
    GuideMemory Guide;
    CrossingRecord Crossings[2];
};

// The map side's objects, kept for the engine's life; either is null when it could not be
// built, and every map operation then answers 16.
struct MapObjects {
    CRoadNetwork* Roads = nullptr;
    CRouteGuidance* Guidance = nullptr;

    void Create();
    void Destroy();
};

// The arrays of a walked route: one entry per route point kept (WGS 84), with its link's
// codes. Nodes holds the node of each entry that is a crossing of the route, -1 for the
// others; Crossings the indices of the crossing entries.
struct RoutePath {
    std::vector<double> Latitudes, Longitudes;
    std::vector<int32_t> Meshes, Links, RoadKinds, Attributes, OneWays, Crossings, Nodes;

    void Clear();
    // A point at the place and on the link of the last entry only gives it its node.
    void Add(const CRoutePoint& p, double latitude, double longitude);
    // The codes of entry index; all 0 outside the arrays.
    VwRoadCodes CodesAt(int32_t index) const;
};

// The route search and the route it found: the points asked for with their names, the
// segment being searched, the caller's options and callback, the searcher and the window its
// codes go through, the route result's points, and the route's arrays and guidance list.
struct RouteState {
    RouteStatusCallback StatusCallback = nullptr;
    std::vector<double> Latitudes, Longitudes; // Tokyo datum
    std::vector<CString> Names;
    int32_t PointCount = 0;
    int32_t Segment = 0;
    RouteSearchOptions Options {};
    CRouteSearch Searcher;
    CRoutePointList Points;
    // Every search counts one up; codes of an earlier search are not taken.
    LPARAM Generation = 0;
    std::vector<CString> GuidanceList;
    RoutePath Path;
    CRouteSearchIFWnd* SearchWindow = nullptr;

    // The hidden "RouteSearchIF" window, owned by the thread that starts the engine; without
    // it no search reports (its codes cannot be posted).
    void CreateSearchWindow(RouteSearchOwner* owner);
    // Destroys the window and forgets the caller's callback.
    void DestroySearchWindow();
    // Posts a code of the current search to the window.
    void PostCode(WPARAM code) const;
    void ReportStatus(int status) const;
};

} // namespace nve
