/* NavEngine: the walking navigator's engine ("NavEngine.dll", libNavEngine.so), linked by
   import. Its 85 NVE_* functions are all it shows.

   Conventions of every export:
   - Integers are 32-bit. Latitudes and longitudes are doubles in degrees of WGS 84 unless
     said otherwise; headings and azimuths are 1/100 degree, 0 up to 36000 exclusive,
     clockwise from north; distances and accuracies are metres.
   - Texts in and out are narrow text of the system code page (CP932). Texts written into
     the caller's buffers are cut at a character boundary and always end with a NUL inside
     the buffer size named (64, 1024 or 2000 bytes); the caller allocates the buffers.
   - Lists (RoadList, RouteRoadList, RoutePointList) are allocated by the engine and freed
     only by their NVE_Release* function.
   - The engine starts at the first call, on the calling thread, which from then on owns the
     engine's timers and its hidden windows: every export is called on that thread, which
     runs a message loop, and every callback runs there, from that loop.
   - Result codes: 0 success; -1 already running; 1 bad argument (a null pointer, an unknown
     sensor name, a value out of range, a sensor-library entry point that is not there);
     2 wrong state (the map data the walker mode needs is not open, route tracing runs, the
     needed mode is not running); 16 an engine part is missing (the road network, the route
     guidance) or a map operation failed; 66 the Bluetooth GPS port could not be opened;
     68 no position source is live; 69 the phone could not be started; 80 no compass
     library; 81 no GPS library; 82 the GPS receiver did not start; and the sensor
     libraries' own codes, passed on unchanged.
   - No export lets an exception out: an internal failure gives 16. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define NVE_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define NVE_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* ---- Records ---- */

/* One position estimate. Distance is kept for the four dead-reckoning tracks only; it
   carries no meaning in the other records. */
typedef struct PositionRecord {
    double Latitude;
    double Longitude;
    double Accuracy; /* radius of uncertainty */
    double Distance; /* travelled along the track since the positioning origin */
} PositionRecord;

/* The phone's position as the phone reports it. */
typedef struct PhoneFix {
    double Latitude;
    double Longitude;
    double Altitude;
    double Accuracy; /* horizontal */
    double AltitudeAccuracy;
} PhoneFix;

/* The latest GPS fix (serial NMEA reader, or the GPS library's record in the same layout). */
typedef struct NmeaFix {
    double Latitude; /* south negative */
    double Longitude; /* west negative */
    double Altitude;
    double Pdop;
    double Hdop;
    double Vdop;
    int32_t Speed; /* metres per hour */
    uint8_t SatellitesUsed;
    uint8_t FixQuality;
    uint8_t MaxElevation; /* degrees, highest of the used satellites */
    uint8_t HighSatellites; /* used satellites with an elevation above 69 degrees */
    int32_t Prns[32]; /* used satellites; as many valid as SatellitesUsed */
} NmeaFix;

/* Matching state of one snapped track. Status: 0 no road matched, 1 matched but not applied
   (see Reason), 2 snapped, 3 moved along the road, 4 the matched point stayed for three
   samples. Reason (with Status 1): 0 the same point, 1 over 45 degrees off the movement,
   2 too little history, 3 matched points coincide, 4 to 9 the path tests failed. */
typedef struct MmTrackState {
    int32_t Status;
    int32_t Reason;
    int32_t MoveHeading;
    int32_t MatchHeading;
    int32_t TrackHeading2;
    int32_t TrackHeading1;
    int32_t MatchHeading2;
    int32_t MatchHeading1;
    double MoveDistance;
    double MatchDistance;
    double TrackDistance2;
    double TrackDistance1;
    double MatchDistance2;
    double MatchDistance1;
} MmTrackState;

/* The positioning result: 1,008 bytes. */
typedef struct NavData {
    int32_t ElapsedMs; /* since the positioning origin */
    int32_t StepCount; /* since the positioning origin */
    int32_t Walking; /* not 0 while walking */
    int32_t TrueHeading;
    int32_t MagneticHeading;
    PositionRecord InitialPosition; /* the last location reset */
    PositionRecord Gps; /* the last trusted fix (Accuracy 0), or the phone's position */
    PositionRecord SpeedDr; /* dead reckoning by walking speed */
    PositionRecord StepDr; /* dead reckoning by counted steps */
    PositionRecord SpeedHybrid; /* SpeedDr reset to or pulled toward each GPS fix */
    PositionRecord StepHybrid;
    int32_t GpsUpdated; /* 1 when the fix changed in this step */
    int32_t WalkSpeed; /* millimetres per second */
    int32_t WalkStride; /* millimetres */
    NmeaFix Fix;
    PhoneFix Phone;
    int32_t SourceFlags; /* bit 0 a GPS source delivers, bit 1 the phone delivers headings */
    int32_t Magnetometer[3];
    int32_t Accelerometer[3];
    PositionRecord MmGps; /* Gps snapped to the roads; Gps itself without a match */
    PositionRecord MmTrack[4]; /* SpeedDr, StepDr, SpeedHybrid, StepHybrid snapped */
    int32_t MmGpsHeading;
    int32_t MmRoadHeading[4];
    int32_t MmTrackHeading[4];
    int32_t MmGpsState; /* 0 no match, 3 or 4 the first four matches, 2 later ones */
    struct MmTrackState MmTrackState[4];
} NavData;

/* Options of a route search, copied at each search. */
typedef struct RouteSearchOptions {
    double RightCost; /* right-turn cost */
    double LeftCost; /* left-turn cost */
    int32_t SearchType; /* not used */
    int32_t StraightGuide; /* not 0: say "straight on" at crossings */
    int32_t ReverseGuide; /* not 0: warn when walking the route the wrong way */
    int32_t MakeLog; /* not 0: the route track and guidance log get time-stamped names */
    int32_t UseHighway; /* not 0: the search may use highways */
} RouteSearchOptions;

/* A road of an area (NVE_GetRoadFromArea). */
typedef struct RoadEntry {
    double* Latitudes; /* PointCount points, owned by the list */
    double* Longitudes;
    int32_t PointCount;
    int32_t RoadKind;
    int32_t RouteNumber; /* 0 when none */
    char Name[64];
} RoadEntry;

typedef struct RoadList {
    RoadEntry* Entries;
    int32_t Count;
} RoadList;

/* A piece of the route inside an area (NVE_GetRouteRoad). */
typedef struct RouteRoadEntry {
    double* Latitudes; /* PointCount points, owned by the list */
    double* Longitudes;
    int32_t PointCount;
    int32_t RoadKind;
    int32_t PointCode9;
    int32_t PointCode7;
    char Name[64];
    char KindText[64];
} RouteRoadEntry;

typedef struct RouteRoadList {
    RouteRoadEntry* Entries;
    int32_t Count;
} RouteRoadList;

/* A point of the route (NVE_GetRoutePoints). */
typedef struct RoutePointEntry {
    double Latitude;
    double Longitude;
    char Kind; /* 'S' start, 'T' via point, 'N' node, 'E' destination */
    int32_t Codes[6];
    char Name[64];
} RoutePointEntry;

typedef struct RoutePointList {
    RoutePointEntry* Entries;
    int32_t Count;
} RoutePointList;

/* The virtual walker's report. Event: 0 nothing, 1 end of the road reached, 2 and 3 route
   tracing reached the last or the first route point, 4 a route crossing passed. */
typedef struct VwData {
    int32_t ElapsedMs;
    int32_t Walking;
    int32_t Heading;
    double StartLatitude;
    double StartLongitude;
    double Latitude;
    double Longitude;
    double Distance;
    int32_t Event;
    int32_t WalkSpeed; /* millimetres per second */
} VwData;

/* A place on a road with the ways that can be taken from it; entries at and beyond
   ChoiceCount hold no meaning. */
typedef struct VwCandidate {
    double Latitude;
    double Longitude;
    int32_t RoadKind[64];
    int32_t Attribute[64];
    int32_t OneWay[64]; /* 1 or 2 relative to that choice's direction, else 0 */
    char Name[64][64]; /* all zero for a road without a name */
    int32_t Azimuth[64];
    int32_t ChoiceCount;
} VwCandidate;

/* The manual map matching's candidate: one choice. */
typedef VwCandidate MatchCandidate;

NVE_STATIC_ASSERT(sizeof(PositionRecord) == 32, "PositionRecord layout");
NVE_STATIC_ASSERT(sizeof(PhoneFix) == 40, "PhoneFix layout");
NVE_STATIC_ASSERT(sizeof(NmeaFix) == 184, "NmeaFix layout");
NVE_STATIC_ASSERT(sizeof(MmTrackState) == 80, "MmTrackState: twenty 32-bit words");
NVE_STATIC_ASSERT(sizeof(NavData) == 1008, "NavData layout");
NVE_STATIC_ASSERT(sizeof(RouteSearchOptions) == 40, "RouteSearchOptions layout");
NVE_STATIC_ASSERT(sizeof(VwData) == 64, "VwData layout");
NVE_STATIC_ASSERT(sizeof(VwCandidate) == 5144, "VwCandidate layout");
NVE_STATIC_ASSERT(offsetof(NmeaFix, Speed) == 48 && offsetof(NmeaFix, SatellitesUsed) == 52
        && offsetof(NmeaFix, HighSatellites) == 55 && offsetof(NmeaFix, Prns) == 56,
    "NmeaFix fields");
NVE_STATIC_ASSERT(offsetof(MmTrackState, MoveDistance) == 32, "MmTrackState fields");
NVE_STATIC_ASSERT(offsetof(NavData, InitialPosition) == 24 && offsetof(NavData, Gps) == 56
        && offsetof(NavData, StepHybrid) == 184 && offsetof(NavData, GpsUpdated) == 216
        && offsetof(NavData, Fix) == 232 && offsetof(NavData, Phone) == 416
        && offsetof(NavData, SourceFlags) == 456 && offsetof(NavData, Accelerometer) == 472
        && offsetof(NavData, MmGps) == 488 && offsetof(NavData, MmTrack) == 520
        && offsetof(NavData, MmGpsHeading) == 648 && offsetof(NavData, MmTrackHeading) == 668
        && offsetof(NavData, MmGpsState) == 684 && offsetof(NavData, MmTrackState) == 688,
    "NavData fields");
NVE_STATIC_ASSERT(offsetof(VwData, StartLatitude) == 16 && offsetof(VwData, Event) == 56, "VwData fields");
NVE_STATIC_ASSERT(offsetof(VwCandidate, Name) == 784 && offsetof(VwCandidate, Azimuth) == 4880
        && offsetof(VwCandidate, ChoiceCount) == 5136,
    "VwCandidate fields");

/* ---- Callbacks (all on the engine's thread, from its message loop) ---- */

/* At the end of every positioning step; the record belongs to the engine. */
typedef void (*NavDataCallback)(NavData* data);
/* A route search's status: 1 success, 21 no route, 22 no road near a point, 31 set-up failed,
   100 to 105 finishing failures. */
typedef void (*RouteStatusCallback)(int status);
/* 1 while map meshes are loaded, 2 when the load has ended. */
typedef void (*MeshLoadCallback)(int kind);
/* Compass calibration: 1 all 24 sectors seen, 0 done and saved, 3 timed out after 90 s. */
typedef void (*CalibrationCallback)(int stage);
/* Every 500 ms of virtual walking; the report belongs to the engine. */
typedef void (*VirtualWalkCallback)(VwData* report);

/* ---- Sensors and settings ---- */

/* Heading source by name: "IPHONE3GS" (the phone), "ONHAND" (the compass chip; 80 without
   the compass library), "GPS_DATA" (none); saved; it may change the GPS type when that was
   never chosen. Any other name, "AMI603SD" included, gives 1. Takes effect at the next
   NVE_StartSensor. 0, 1, 80. */
int NVE_SetUseSensor(const char* name);
/* Writes the heading source's name (at most 10 bytes with its NUL). 0, 1, 16. */
int NVE_GetUseSensor(char* name);
/* 1 when the named heading source can be used, else 0. */
int NVE_GetSensorAvailable(const char* name);
/* GPS type 0 serial GPS over Bluetooth, 1 the phone, 2 the GPS library (81 without it);
   saved. 0, 1, 81. */
int NVE_SetUseGPS(int type);
int NVE_GetUseGPS(int* type);
/* 1 when the GPS type can be used, else 0. */
int NVE_GetGPSAvailable(int type);
/* Chooses the paired Bluetooth GPS of that name for GPS type 0. 0, or 1 when none has it. */
int NVE_SetBlueToothGPS(const char* name);
/* The chosen device's name, empty when none (at most 1024 bytes). 0, 1. */
int NVE_GetBlueToothGPS(char* name);
/* The phone's IP address text (up to 255 characters kept); saved. 0, 1. */
int NVE_SetiPhone3GSIP(const char* address);
/* Writes it (at most 1024 bytes). 0, 1. */
int NVE_GetiPhone3GSIP(char* address);
/* How the device is held, for the compass library; saved. 0, 1. */
int NVE_SetOnHandDir(int code);
/* The compass library's result, or 1 without it. */
int NVE_GetOnHandDir(int* code);
/* Does nothing. 0. */
int NVE_SetAmiDir(int code);
/* Converts an orientation code in place. 0, 1. */
int NVE_GetAmiDir(int* code);
/* GPS and dead-reckoning trust radii, metres; refused (1) unless 0 <= gps <= dr. Saved. */
int NVE_SetThresholdOfAccuracy(double gps, double dr);
int NVE_GetThresholdOfAccuracy(double* gps, double* dr);
/* Walking speed in millimetres per second; saved. 0. */
int NVE_SetWalkSpeed(int speed);
int NVE_GetWalkSpeed(int* speed);
/* Stride in millimetres; saved. 0. */
int NVE_SetWalkStride(int stride);
int NVE_GetWalkStride(int* stride);
/* Dead-reckoning accuracy in whole percent of the distance walked; saved. 0. */
int NVE_SetDRAccuracyPercentage(unsigned int percent);
int NVE_GetDRAccuracyPercentage(int* percent);
/* Compass calibration (kind 3): the compass library's result, or 1. The callback runs on
   the engine's thread. */
int NVE_CalibrationStart(int kind, CalibrationCallback callback);
/* Always 1. */
int NVE_CalibrationCancel(void);
/* Starts the GPS source, then the heading source, and the 1000 ms positioning timer; the
   callback gets every positioning step. -1 while running; 0; a GPS code (66, 69, 81, 82)
   with the heading source running; else the heading source's failure (16, 69, 80, or the
   compass library's code) with nothing running. */
int NVE_StartSensor(NavDataCallback callback);
/* Stops every source. 0. */
int NVE_EndSensor(void);
/* Do nothing. 0. */
int NVE_StopSensor(void);
int NVE_RestartSensor(void);
/* Copies the whole record into the caller's one. 0, 68 when no source is live (the copy is
   made in both cases), 1 for null. */
int NVE_GetData(NavData* data);
/* Sets the positioning origin (accuracy in metres; the navigator passes 0). 0. */
int NVE_InitLocation(double latitude, double longitude, double accuracy);

/* ---- Geodesy ---- */

double NVE_GetGeoDistance(double latitude1, double longitude1, double latitude2, double longitude2);
/* Azimuth from point 1 to point 2. */
int NVE_GetGeoDir(double latitude1, double longitude1, double latitude2, double longitude2);
/* Datum conversions; 0, 1 for a null output. */
int NVE_Convert_WGS2Tokyo(double latitude, double longitude, double* outLatitude, double* outLongitude);
int NVE_Convert_Tokyo2WGS(double latitude, double longitude, double* outLatitude, double* outLongitude);

/* ---- Maps, walker mode and map matching ---- */

/* The maps folder (no trailing backslash): opens the base road network under
   "\routedata\MRD" and the pedestrian network under "\routedata\MRX" and fits the walker
   mode to what opened. 0; 1 when neither opened (or for null); 2, 16 from the walker mode. */
int NVE_SetMapsFolder(const char* folder);
/* Bit 0 the base road network is open, bit 1 the pedestrian network. 0, 1. */
int NVE_GetMapsOpenFlg(int* flags);
/* 0 vehicle, 1 pedestrian on the base network, 2 pedestrian network. 0; 2 when the data
   the mode needs is not open (the mode stays); 16. */
int NVE_SetWalkerMode(int mode);
/* Writes the mode (one byte); 2 when no map data is open, else 0; 1 for null. */
int NVE_GetWalkerMode(char* mode);
/* 1: matching radius 30 m, previous-link range 50 m and margin 10 m; any value: the walker
   mode set again. 0, 2, 16. */
int NVE_SetMapMatching(int on);
/* Not 0: the point queries weigh the road's angle against the heading and refuse roads 45
   degrees or more off it. 0. */
int NVE_SetMMUseRoadAngle(int on);
int NVE_GetMMUseRoadAngle(int* on);
/* Called with 1 while map meshes load and 2 when the load has ended. 0, 16. */
int NVE_SetMeshLoadCallback(MeshLoadCallback callback);
/* Up to four roads within 50 m of a snapped track (track 0 speed DR, 1 step DR, 2 speed
   hybrid, 3 step hybrid), one choice each, the azimuth folded below 18000. *count: records
   of out on entry, candidates written on return. 0; 1 for a bad track or null; 2 when the
   sensors are not running; 16 without a road network. */
int NVE_ManualMapMatchingSearch(int track, MatchCandidate* out, int* count);
/* Puts the track on the point (WGS 84) from the next positioning step. 0, 1, 2. */
int NVE_ManualMapMatchingRun(int track, double latitude, double longitude);
/* The point on the nearest road (heading in 1/100 degree); either output may be null and
   holds the given point when no road is found. 0, 16. */
int NVE_GetMatchingRoadPos(
    double latitude, double longitude, int heading, double* outLatitude, double* outLongitude);
/* name: 2000 bytes, empty for a road without a name. 0, 16. */
int NVE_GetRoadName(double latitude, double longitude, int heading, char* name);
/* The road's kind and attribute; oneWay is -1 for a matched road. All three -1 on 16. */
int NVE_GetRoadKind(
    double latitude, double longitude, int heading, int* roadKind, int* attribute, int* oneWay);
/* The next crossing ahead (behind 0) or behind (1) along the road at the point: where the
   walk starts, the crossing, the distance along the road, the direction of arrival, its
   name (64 bytes) and the links leaving it. *linkCount: room in the five arrays on entry
   (linkNames: pointers to 64-byte buffers, any may be null), links on return; with too
   little room only the count is written. 0; 1 for a null start, crossing or distance
   output; 2 route tracing without route points; 16 no road at the point. */
int NVE_GetCrossPos(double latitude, double longitude, int heading, int behind, double* startLatitude,
    double* startLongitude, double* crossLatitude, double* crossLongitude, double* distance,
    int* arrivalAzimuth, char* name, int* linkCount, int* azimuths, int* roadKinds, int* attributes,
    int* oneWays, char** linkNames);

/* ---- Area roads and mesh keep points ---- */

/* Loads the map meshes of the rectangle with corners A (north-east) and B (south-west);
   flag 1 also into the second data source. 0, or the map side's failure (16 without a
   road network). */
int NVE_LoadMeshFilesFromArea(
    int flag, double latitudeA, double latitudeB, double longitudeA, double longitudeB);
/* The main roads of the rectangle as a list the engine allocates (*out, freed only by
   NVE_ReleaseRoads); points clipped to the border carry the caller's own corner values.
   level: not used (the navigator passes 4). 0; 1 for a null out; the map side's error with
   *out null. */
int NVE_GetRoadFromArea(
    int level, double latitudeA, double latitudeB, double longitudeA, double longitudeB, RoadList** out);
/* Frees a list of NVE_GetRoadFromArea; null is harmless. 0. */
int NVE_ReleaseRoads(RoadList* list);
/* Not 0: the positioning step releases the meshes away from it and the keep points. 0. */
int NVE_SetAutoRelease(int flag);
/* Keeps the map around a point loaded; *handle gets its handle (1, 2, ...). 0, 1. */
int NVE_SetMeshKeepPoint(double latitude, double longitude, int* handle);
/* 0, or 1 when no point has that handle. */
int NVE_RemoveMeshKeepPoint(int handle);
int NVE_RemoveAllMeshKeepPoint(void);

/* ---- Routes ---- */

/* count points (0 start, count-1 goal), names of at most 255 bytes. The first segment is
   searched in the call, later ones from the message loop; the status callback (1, 21, 22,
   31, 100 to 105) always comes from the loop, and a new search makes the statuses of an older
   one go unreported. The route track and guidance log go to "RouteGuidance" beside the
   maps folder. 0; 1 bad arguments or the first segment could not start (31 follows);
   2 route tracing runs or the walker mode's map data is not open; 16 no route guidance. */
int NVE_RouteSearch(const RouteSearchOptions* options, const double* latitudes, const double* longitudes,
    const char* const* names, int count, RouteStatusCallback callback);
/* Whether the route search may use highways. 0, 16 without a road network. */
int NVE_SetUseHighWay(int on);
/* Writes 1 or 0. 0; 1 for null; 16 without a road network. */
int NVE_GetUseHighWay(int* on);
/* The guidance texts at a position on the route: what to say now, the next guidance point,
   the destination's direction and remaining length. Each text 2000 bytes, empty when there
   is nothing to say; any may be null. 0; 16 no road at the point or no route guidance. */
int NVE_GetRouteGuidance(
    double latitude, double longitude, int heading, char* current, char* next, char* destination);
/* The number of guidance lines. */
int NVE_GetRouteGuidanceListSize(void);
/* line: 2000 bytes. 0, 1. */
int NVE_GetRouteGuidanceList(int index, char* line);
/* Metres along the route from the position: mode 0 (and other even modes) ahead to the
   goal, odd modes back to the start, mode 2 the whole route; start and end of the stretch
   measured. 0; 1 a null output or the road is not on the route; 16 no road at the point. */
int NVE_GetRouteDist(double latitude, double longitude, int heading, int mode, double* startLatitude,
    double* startLongitude, double* endLatitude, double* endLongitude, double* distance);
/* The route's path points. With either array null only *count is written; otherwise *count
   is the arrays' room on entry and the number of points on return, and with too little
   room nothing is copied and 1 is returned. 0, 1. */
int NVE_GetRoutePath(double* latitudes, double* longitudes, int* count);
/* Forgets the route in the road network. 0, 16 without a road network. */
int NVE_EndRouteGuidance(void);
/* The route's start, via points, nodes, shape points and goal as a list the engine
   allocates (freed only by NVE_ReleaseRoutePoints). 0; 1 for null; 2 no route. */
int NVE_GetRoutePoints(RoutePointList** out);
/* null is harmless. 0. */
int NVE_ReleaseRoutePoints(RoutePointList* list);
/* The route's roads inside the rectangle, as NVE_GetRoadFromArea. */
int NVE_GetRouteRoad(
    double latitudeA, double latitudeB, double longitudeA, double longitudeB, RouteRoadList** out);
/* null is harmless. 0. */
int NVE_ReleaseRouteRoad(RouteRoadList* list);

/* ---- Virtual walk ---- */

int NVE_StartVirtualMode(VirtualWalkCallback callback);
int NVE_EndVirtualMode(void);
int NVE_GetVWData(VwData* report);
int NVE_VW_WalkStart(void);
int NVE_VW_WalkStop(void);
/* Millimetres per second; saved. 0. */
int NVE_VW_SetWalkSpeed(int speed);
int NVE_VW_GetWalkSpeed(int* speed);
/* 2 with all three -1 when virtual mode is not running. */
int NVE_VW_GetRoadKind(int* roadKind, int* attribute, int* oneWay);
int NVE_VW_InitLocation(double latitude, double longitude);
/* *count: records of out on entry, candidates on return. */
int NVE_VW_MapMatchingSearch(VwCandidate* out, int* count);
int NVE_VW_MapMatchingRun(int candidate, int choice);
/* Arrays of 64 entries; names: 64 pointers to 64-byte buffers, any may be null. */
int NVE_VW_GetCLinks(int* count, int* azimuths, int* roadKinds, int* attributes, int* oneWays, char** names);
int NVE_VW_SelectCLinks(int index);
/* name: 64 bytes. */
int NVE_VW_Skip2NextCross(int* roadKind, int* attribute, int* oneWay, char* name);
int NVE_VW_U_Turn(void);
int NVE_VW_RouteTracingStart(void);
int NVE_VW_RouteTracingEnd(void);

#ifdef __cplusplus
}
#endif
