/* The export header as a C caller compiles it: every export called, with NULL where it
   takes a pointer and with buffers of exactly the documented size. */
#include "NavEngine.h"

#include <stdlib.h>
#include <string.h>

/* Calls the engine's exports one after another and checks their return values and outputs, mostly
   in the states where nothing is running and no map is open. CHECK leaves the enclosing function
   with the failed condition's source text, a string literal that nobody has to free, so it fits
   only functions returning const char*. NavEngineCExportsCheck chains the groups and passes on the
   first such text, or NULL. The groups share the engine's state within the process: settings,
   sensor run and position carry over, so moving a call can change what later ones answer. The name
   table serves the library test, which compares it with the library's dynamic symbols. */
#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) return #condition;                                                                 \
    } while (0)

/* A new export needs its name here and the count of 85 in the library test raised. The array is
   const yet visible to that C++ test, because a file-scope const in C has external linkage unless
   it is declared static. */
const char* const kNavEngineExports[] = { "NVE_CalibrationCancel", "NVE_CalibrationStart",
    "NVE_Convert_Tokyo2WGS", "NVE_Convert_WGS2Tokyo", "NVE_EndRouteGuidance", "NVE_EndSensor",
    "NVE_EndVirtualMode", "NVE_GetAmiDir", "NVE_GetBlueToothGPS", "NVE_GetCrossPos", "NVE_GetData",
    "NVE_GetDRAccuracyPercentage", "NVE_GetGeoDir", "NVE_GetGeoDistance", "NVE_GetGPSAvailable",
    "NVE_GetiPhone3GSIP", "NVE_GetMapsOpenFlg", "NVE_GetMatchingRoadPos", "NVE_GetMMUseRoadAngle",
    "NVE_GetOnHandDir", "NVE_GetRoadFromArea", "NVE_GetRoadKind", "NVE_GetRoadName", "NVE_GetRouteDist",
    "NVE_GetRouteGuidance", "NVE_GetRouteGuidanceList", "NVE_GetRouteGuidanceListSize", "NVE_GetRoutePath",
    "NVE_GetRoutePoints", "NVE_GetRouteRoad", "NVE_GetSensorAvailable", "NVE_GetThresholdOfAccuracy",
    "NVE_GetUseGPS", "NVE_GetUseHighWay", "NVE_GetUseSensor", "NVE_GetVWData", "NVE_GetWalkerMode",
    "NVE_GetWalkSpeed", "NVE_GetWalkStride", "NVE_InitLocation", "NVE_LoadMeshFilesFromArea",
    "NVE_ManualMapMatchingRun", "NVE_ManualMapMatchingSearch", "NVE_ReleaseRoads", "NVE_ReleaseRoutePoints",
    "NVE_ReleaseRouteRoad", "NVE_RemoveAllMeshKeepPoint", "NVE_RemoveMeshKeepPoint", "NVE_RestartSensor",
    "NVE_RouteSearch", "NVE_SetAmiDir", "NVE_SetAutoRelease", "NVE_SetBlueToothGPS",
    "NVE_SetDRAccuracyPercentage", "NVE_SetiPhone3GSIP", "NVE_SetMapMatching", "NVE_SetMapsFolder",
    "NVE_SetMeshKeepPoint", "NVE_SetMeshLoadCallback", "NVE_SetMMUseRoadAngle", "NVE_SetOnHandDir",
    "NVE_SetThresholdOfAccuracy", "NVE_SetUseGPS", "NVE_SetUseHighWay", "NVE_SetUseSensor",
    "NVE_SetWalkerMode", "NVE_SetWalkSpeed", "NVE_SetWalkStride", "NVE_StartSensor", "NVE_StartVirtualMode",
    "NVE_StopSensor", "NVE_VW_GetCLinks", "NVE_VW_GetRoadKind", "NVE_VW_GetWalkSpeed", "NVE_VW_InitLocation",
    "NVE_VW_MapMatchingRun", "NVE_VW_MapMatchingSearch", "NVE_VW_RouteTracingEnd", "NVE_VW_RouteTracingStart",
    "NVE_VW_SelectCLinks", "NVE_VW_SetWalkSpeed", "NVE_VW_Skip2NextCross", "NVE_VW_U_Turn",
    "NVE_VW_WalkStart", "NVE_VW_WalkStop" };
/* The library test sees the array only as an extern of unknown size, where sizeof is not possible,
   so the count has to be computed here. */
const int kNavEngineExportCount = (int)(sizeof kNavEngineExports / sizeof kNavEngineExports[0]);

static int s_records = 0;

static void OnNavData(NavData* data)
{
    if (data) ++s_records;
}

/* A C definition needs a name for its parameter; the cast to void marks it as deliberately unused,
   here and in the three callbacks that follow. */
static void OnStage(int stage)
{
    (void)stage;
}

static void OnMeshLoad(int kind)
{
    (void)kind;
}

static void OnRouteStatus(int status)
{
    (void)status;
}

static void OnVirtualWalk(VwData* report)
{
    (void)report;
}

static const char* CheckSensorsAndSettings(void)
{
    /* "IPHONE3GS" has 9 characters, which with the NUL makes 10. A longer write would leave the
       allocation, where a memory checker can notice it. */
    char* name = malloc(10); /* exactly the longest name with its NUL */
    char address[1024];
    /* No setting checked below has this value, so a getter that reports success without writing
       fails its comparison. */
    int value = -7;
    double gps = 0, dr = 0;
    CHECK(name);
    CHECK(NVE_SetUseSensor(NULL) == 1);
    CHECK(NVE_SetUseSensor("AMI603SD") == 1);
    CHECK(NVE_SetUseSensor("IPHONE3GS") == 0);
    CHECK(NVE_GetUseSensor(name) == 0 && strcmp(name, "IPHONE3GS") == 0);
    CHECK(NVE_SetUseSensor("GPS_DATA") == 0);
    CHECK(NVE_GetUseSensor(name) == 0 && strcmp(name, "GPS_DATA") == 0);
    free(name);
    CHECK(NVE_GetUseSensor(NULL) == 1);
    /* These two results are answers, not status codes: 0 means not available and 1 available, so
       NULL simply counts as an unavailable sensor. */
    CHECK(NVE_GetSensorAvailable(NULL) == 0);
    CHECK(NVE_GetSensorAvailable("IPHONE3GS") == 1);
    CHECK(NVE_SetUseGPS(3) == 1);
    CHECK(NVE_SetUseGPS(0) == 0);
    CHECK(NVE_GetUseGPS(&value) == 0 && value == 0);
    CHECK(NVE_GetUseGPS(NULL) == 1);
    CHECK(NVE_GetGPSAvailable(1) == 1 && NVE_GetGPSAvailable(-1) == 0);
    CHECK(NVE_SetBlueToothGPS(NULL) == 1 && NVE_SetBlueToothGPS("GPS-1") == 1);
    CHECK(NVE_GetBlueToothGPS(NULL) == 1);
    /* The name refused above must leave no trace: the getter succeeds with an empty string. */
    CHECK(NVE_GetBlueToothGPS(address) == 0 && address[0] == 0);
    CHECK(NVE_SetiPhone3GSIP(NULL) == 1 && NVE_GetiPhone3GSIP(NULL) == 1);
    CHECK(NVE_SetiPhone3GSIP("192.168.10.2") == 0);
    CHECK(NVE_GetiPhone3GSIP(address) == 0 && strcmp(address, "192.168.10.2") == 0);
    CHECK(NVE_SetOnHandDir(0x11) == 1);
    CHECK(NVE_GetOnHandDir(NULL) == 1);
    CHECK(NVE_GetOnHandDir(&value) == 0);
    CHECK(NVE_SetAmiDir(12345) == 0);
    /* The 12345 just accepted is not what comes back: the getter gives 17, and the 5 put here
       first shows that it really wrote that. */
    value = 5;
    CHECK(NVE_GetAmiDir(&value) == 0 && value == 17);
    CHECK(NVE_GetAmiDir(NULL) == 1);
    /* A first threshold above the second is refused, 60 against 50, while 50 against 200 is taken
       and read back exactly. */
    CHECK(NVE_SetThresholdOfAccuracy(60.0, 50.0) == 1);
    CHECK(NVE_SetThresholdOfAccuracy(50.0, 200.0) == 0);
    CHECK(NVE_GetThresholdOfAccuracy(&gps, &dr) == 0 && gps == 50.0 && dr == 200.0);
    CHECK(NVE_GetThresholdOfAccuracy(NULL, &dr) == 1 && NVE_GetThresholdOfAccuracy(&gps, NULL) == 1);
    /* The && fixes the order: set, then read, then compare, so value is looked at only after the
       getter has filled it. */
    CHECK(NVE_SetWalkSpeed(1200) == 0 && NVE_GetWalkSpeed(&value) == 0 && value == 1200);
    CHECK(NVE_SetWalkStride(650) == 0 && NVE_GetWalkStride(&value) == 0 && value == 650);
    CHECK(NVE_SetDRAccuracyPercentage(29) == 0 && NVE_GetDRAccuracyPercentage(&value) == 0 && value == 29);
    CHECK(NVE_GetWalkSpeed(NULL) == 1 && NVE_GetWalkStride(NULL) == 1
        && NVE_GetDRAccuracyPercentage(NULL) == 1);
    /* No sensor run has been started yet, and both starting and cancelling a calibration answer 1. */
    CHECK(NVE_CalibrationStart(1, OnStage) == 1);
    CHECK(NVE_CalibrationCancel() == 1);
    return NULL;
}

static const char* CheckSensorRun(void)
{
    NavData data;
    /* Fills the record with a nonzero pattern, so the zeros expected below can only come from
       NVE_GetData, which has to write the record even though it returns 68. This must come before
       NVE_InitLocation, which puts a position into it. */
    memset(&data, 0x5A, sizeof data);
    CHECK(NVE_GetData(NULL) == 1);
    CHECK(NVE_GetData(&data) == 68 && data.SourceFlags == 0 && data.ElapsedMs == 0);
    CHECK(NVE_SetUseSensor("GPS_DATA") == 0 && NVE_SetUseGPS(0) == 0);
    CHECK(NVE_StartSensor(OnNavData) == 0); /* no Bluetooth device: nothing to watch */
    /* A second start during a run is refused with -1; ending, in contrast, may be repeated. */
    CHECK(NVE_StartSensor(OnNavData) == -1);
    CHECK(NVE_StopSensor() == 0 && NVE_RestartSensor() == 0);
    CHECK(NVE_EndSensor() == 0 && NVE_EndSensor() == 0);
    CHECK(NVE_InitLocation(35.5, 139.5, 0.0) == 0);
    /* The position given after the run shows up both as the initial position and as the GPS
       position, while the status stays 68. 35.5 and 139.5 are exact in binary, so == is sound
       here. */
    CHECK(NVE_GetData(&data) == 68 && data.InitialPosition.Latitude == 35.5 && data.Gps.Longitude == 139.5);
    return NULL;
}

static const char* CheckGeodesy(void)
{
    double latitude = 0, longitude = 0, back = 0, backLongitude = 0;
    CHECK(NVE_GetGeoDistance(35.0, 139.0, 35.0, 139.0) == 0.0);
    /* One degree of latitude is about 111 km, so the distance is in metres. */
    CHECK(NVE_GetGeoDistance(35.0, 139.0, 36.0, 139.0) > 110000.0);
    CHECK(NVE_GetGeoDir(35.0, 139.0, 36.0, 139.0) == 0);
    /* Directions are in hundredths of a degree clockwise from north, so east is 9000. On a sphere
       the shortest way to a point on the same parallel starts slightly north of east, here about
       8971, hence the window of one degree to each side. */
    CHECK(NVE_GetGeoDir(35.0, 139.0, 35.0, 140.0) > 8900 && NVE_GetGeoDir(35.0, 139.0, 35.0, 140.0) < 9100);
    CHECK(NVE_Convert_WGS2Tokyo(35.0, 139.0, &latitude, &longitude) == 0);
    CHECK(latitude != 35.0 && longitude != 139.0);
    CHECK(NVE_Convert_Tokyo2WGS(latitude, longitude, &back, &backLongitude) == 0);
    /* There and back may differ by 0.0001 degree, about 11 m in latitude, as the two conversions
       need not be exact inverses. */
    CHECK(back > 34.9999 && back < 35.0001 && backLongitude > 138.9999 && backLongitude < 139.0001);
    CHECK(NVE_Convert_WGS2Tokyo(35.0, 139.0, NULL, &longitude) == 1);
    CHECK(NVE_Convert_Tokyo2WGS(35.0, 139.0, &latitude, NULL) == 1);
    return NULL;
}

static const char* CheckMapsAndMatching(void)
{
    char mode = 9;
    char* name = malloc(2000);
    char cross[64];
    char* linkNames[64] = { 0 };
    int flags = -1, value = 0, kinds[64], attributes[64], oneWays[64], azimuths[64], count = 64, roadKind = 0,
        attribute = 0, oneWay = 0, arrival = 0;
    double latitude = 0, longitude = 0, distance = 0, crossLatitude = 0, crossLongitude = 0;
    MatchCandidate* candidate = malloc(sizeof(MatchCandidate));
    CHECK(name && candidate);
    CHECK(NVE_SetMapsFolder(NULL) == 1 && NVE_SetMapsFolder("\\SD\\maps") == 1);
    /* The failed open leaves no network flag set; the matching tests see 1, 2 or 3 here when
       networks are found. */
    CHECK(NVE_GetMapsOpenFlg(NULL) == 1 && NVE_GetMapsOpenFlg(&flags) == 0 && flags == 0);
    CHECK(NVE_SetWalkerMode(1) == 2);
    /* Refused with 2 for want of a map, yet the output is still written: the 9 becomes 0. */
    CHECK(NVE_GetWalkerMode(NULL) == 1 && NVE_GetWalkerMode(&mode) == 2 && mode == 0);
    CHECK(NVE_SetMapMatching(1) == 2);
    CHECK(NVE_SetMMUseRoadAngle(1) == 0 && NVE_GetMMUseRoadAngle(&value) == 0 && value == 1);
    CHECK(NVE_GetMMUseRoadAngle(NULL) == 1);
    CHECK(NVE_SetMeshLoadCallback(OnMeshLoad) == 0);
    CHECK(NVE_ManualMapMatchingSearch(0, candidate, NULL) == 1);
    count = 1;
    /* count is the room on entry and the number found on return, so even a refused search must set
       it to 0. */
    CHECK(NVE_ManualMapMatchingSearch(0, candidate, &count) == 2 && count == 0);
    CHECK(NVE_ManualMapMatchingRun(0, 35.0, 139.0) == 2);
    /* With no road to match, the answer is 16 and the point asked about comes back as the result.
       The outputs may also be NULL, as the next check shows. */
    CHECK(NVE_GetMatchingRoadPos(35.0, 139.0, 0, &latitude, &longitude) == 16 && latitude == 35.0);
    CHECK(NVE_GetMatchingRoadPos(35.0, 139.0, 0, NULL, NULL) == 16);
    CHECK(NVE_GetRoadName(35.0, 139.0, 0, name) == 16 && name[0] == 0);
    CHECK(NVE_GetRoadName(35.0, 139.0, 0, NULL) == 16);
    CHECK(NVE_GetRoadKind(35.0, 139.0, 0, &roadKind, &attribute, &oneWay) == 16 && roadKind == -1);
    CHECK(NVE_GetCrossPos(35.0, 139.0, 0, 0, &latitude, &longitude, &crossLatitude, &crossLongitude,
              &distance, &arrival, cross, &count, azimuths, kinds, attributes, oneWays, linkNames)
        == 16);
    /* latitude still held the 35.0 from the matching query, so a zero proves that the call cleared
       it. */
    CHECK(latitude == 0 && distance == 0 && cross[0] == 0);
    /* Here missing outputs are an argument error, 1, and not the 16 that the simpler point queries
       give for NULL. */
    CHECK(NVE_GetCrossPos(
              35.0, 139.0, 0, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
        == 1);
    free(name);
    free(candidate);
    return NULL;
}

static const char* CheckAreasAndRoutes(void)
{
    /* Each list pointer starts as its own address, which is never NULL, so the check for NULL
       after the refused NVE_GetRoutePoints proves that the call wrote it. */
    RoadList* roads = (RoadList*)&roads;
    RouteRoadList* routeRoads = (RouteRoadList*)&routeRoads;
    RoutePointList* points = (RoutePointList*)&points;
    RouteSearchOptions options = { 0 };
    const double latitudes[2] = { 35.0, 35.01 }, longitudes[2] = { 139.0, 139.01 };
    const char* names[2] = { "start", "goal" };
    char line[2000], current[2000], next[2000];
    double path[4];
    int handle = 0, count = 0, on = 0;
    double value = 0;
    CHECK(NVE_LoadMeshFilesFromArea(1, 35.1, 35.0, 139.1, 139.0) == 0);
    CHECK(NVE_GetRoadFromArea(4, 35.1, 35.0, 139.1, 139.0, NULL) == 1);
    /* Without a map the query still succeeds and hands out an empty list, which the caller has to
       release like any other. */
    CHECK(NVE_GetRoadFromArea(4, 35.1, 35.0, 139.1, 139.0, &roads) == 0 && roads && roads->Count == 0);
    CHECK(NVE_ReleaseRoads(roads) == 0 && NVE_ReleaseRoads(NULL) == 0);
    CHECK(NVE_SetAutoRelease(1) == 0);
    CHECK(NVE_SetMeshKeepPoint(35.0, 139.0, NULL) == 1);
    CHECK(NVE_SetMeshKeepPoint(35.0, 139.0, &handle) == 0 && handle == 1);
    /* A handle is good for one removal; the second is refused, while removing all with none left
       succeeds. */
    CHECK(NVE_RemoveMeshKeepPoint(handle) == 0 && NVE_RemoveMeshKeepPoint(handle) == 1);
    CHECK(NVE_RemoveAllMeshKeepPoint() == 0);
    /* No map data is open: refused before the arguments are looked at. */
    CHECK(NVE_RouteSearch(NULL, latitudes, longitudes, names, 2, OnRouteStatus) == 2);
    CHECK(NVE_RouteSearch(&options, latitudes, longitudes, NULL, 1, OnRouteStatus) == 2);
    CHECK(NVE_RouteSearch(&options, latitudes, longitudes, names, 2, OnRouteStatus) == 2);
    CHECK(NVE_SetUseHighWay(1) == 0 && NVE_GetUseHighWay(&on) == 0 && on == 1);
    CHECK(NVE_SetUseHighWay(0) == 0 && NVE_GetUseHighWay(&on) == 0 && on == 0);
    CHECK(NVE_GetUseHighWay(NULL) == 1);
    CHECK(NVE_GetRouteGuidance(35.0, 139.0, 0, current, next, NULL) == 16 && current[0] == 0 && next[0] == 0);
    CHECK(NVE_GetRouteGuidanceListSize() == 0);
    /* The list is empty, so index 0 is already out of range. */
    CHECK(NVE_GetRouteGuidanceList(0, line) == 1 && NVE_GetRouteGuidanceList(-1, NULL) == 1);
    /* The fourth argument decides the outcome without a route: 2 gives zeros and success, 0 gives
       16. All five outputs share one variable, so only the last value written is seen. */
    CHECK(NVE_GetRouteDist(35.0, 139.0, 0, 2, &value, &value, &value, &value, &value) == 0 && value == 0);
    CHECK(NVE_GetRouteDist(35.0, 139.0, 0, 0, &value, &value, &value, &value, &value) == 16);
    CHECK(NVE_GetRouteDist(35.0, 139.0, 0, 0, NULL, &value, &value, &value, &value) == 1);
    CHECK(NVE_GetRoutePath(path, path + 2, NULL) == 1);
    /* NULL arrays ask just for the number of points; the call after it passes room for 2 in each
       half of path and gets 0 back. */
    CHECK(NVE_GetRoutePath(NULL, NULL, &count) == 0 && count == 0);
    count = 2;
    CHECK(NVE_GetRoutePath(path, path + 2, &count) == 0 && count == 0);
    CHECK(NVE_EndRouteGuidance() == 0);
    CHECK(NVE_GetRoutePoints(NULL) == 1);
    /* Without a route this refuses and sets the pointer to NULL, unlike NVE_GetRouteRoad below,
       which succeeds with an empty list. */
    CHECK(NVE_GetRoutePoints(&points) == 2 && points == NULL);
    CHECK(NVE_ReleaseRoutePoints(NULL) == 0);
    CHECK(NVE_GetRouteRoad(35.1, 35.0, 139.0, 139.1, NULL) == 1);
    CHECK(
        NVE_GetRouteRoad(35.1, 35.0, 139.1, 139.0, &routeRoads) == 0 && routeRoads && routeRoads->Count == 0);
    CHECK(NVE_ReleaseRouteRoad(routeRoads) == 0 && NVE_ReleaseRouteRoad(NULL) == 0);
    return NULL;
}

static const char* CheckVirtualWalk(void)
{
    static VwCandidate candidates[1];
    VwData report;
    char name[64];
    char* names[64] = { 0 };
    int speed = 0, kind = 0, attribute = 0, oneWay = 0, count = 1, azimuths[64], kinds[64], attributes[64],
        oneWays[64];
    /* Before virtual mode starts the answer is 2 with the outputs set to -1; NULL outputs are
       reported first, as 1. */
    CHECK(NVE_VW_GetRoadKind(&kind, &attribute, &oneWay) == 2 && kind == -1 && oneWay == -1);
    CHECK(NVE_VW_GetRoadKind(NULL, NULL, NULL) == 1);
    CHECK(NVE_VW_MapMatchingSearch(candidates, &count) == 2 && count == 0);
    CHECK(NVE_VW_MapMatchingRun(0, 0) == 2);
    CHECK(NVE_StartVirtualMode(OnVirtualWalk) == 0 && NVE_StartVirtualMode(NULL) == -1);
    CHECK(NVE_GetVWData(NULL) == 1 && NVE_GetVWData(&report) == 0);
    CHECK(NVE_VW_WalkStart() == 0 && NVE_VW_WalkStop() == 0);
    CHECK(NVE_VW_SetWalkSpeed(1500) == 0 && NVE_VW_GetWalkSpeed(&speed) == 0 && speed == 1500);
    CHECK(NVE_VW_GetWalkSpeed(NULL) == 1);
    CHECK(NVE_VW_InitLocation(35.0, 139.0) == 0);
    CHECK(NVE_GetVWData(&report) == 0 && report.StartLatitude == 35.0 && report.Longitude == 139.0
        && report.Distance == 0);
    /* The same query that gave 2 above succeeds now that the mode runs, even though the walker is
       on no road. */
    CHECK(NVE_VW_GetRoadKind(&kind, &attribute, &oneWay) == 0);
    /* Far from every road: no candidates, whatever the room. */
    CHECK(NVE_VW_MapMatchingSearch(candidates, NULL) == 1);
    count = 1;
    /* A missing array is an error only when count promises room: refused with 1, accepted with 0.
       Each search overwrites count, so it is set again before the next. */
    CHECK(NVE_VW_MapMatchingSearch(NULL, &count) == 1 && count == 0);
    count = 0;
    CHECK(NVE_VW_MapMatchingSearch(NULL, &count) == 0 && count == 0);
    count = 1;
    CHECK(NVE_VW_MapMatchingSearch(candidates, &count) == 0 && count == 0);
    CHECK(NVE_VW_MapMatchingRun(0, 0) == 1 && NVE_VW_MapMatchingRun(4, 0) == 1);
    /* The walker stands on no road. */
    CHECK(NVE_VW_GetCLinks(NULL, azimuths, kinds, attributes, oneWays, names) == 1);
    /* The missing road is reported before the missing names array, giving 2 and not 1; for
       NVE_VW_Skip2NextCross below, the NULL name wins. */
    CHECK(NVE_VW_GetCLinks(&count, azimuths, kinds, attributes, oneWays, NULL) == 2);
    CHECK(NVE_VW_SelectCLinks(0) == 1 && NVE_VW_SelectCLinks(-1) == 1);
    CHECK(NVE_VW_Skip2NextCross(&kind, &attribute, &oneWay, NULL) == 1);
    CHECK(NVE_VW_Skip2NextCross(&kind, &attribute, &oneWay, name) == 2);
    CHECK(NVE_VW_U_Turn() == 0 && NVE_VW_U_Turn() == 0);
    /* Tracing cannot start without a route, but ending it when none is active succeeds. */
    CHECK(NVE_VW_RouteTracingStart() == 2 && NVE_VW_RouteTracingEnd() == 0);
    CHECK(NVE_EndVirtualMode() == 0 && NVE_EndVirtualMode() == 0);
    return NULL;
}

/* NULL when every export answers as documented, else the failed check. */
const char* NavEngineCExportsCheck(void)
{
    /* Each later group runs only while failure is NULL, so the text returned names the first
       failed check. The maps and route groups count on no folder having been opened before them. */
    const char* failure = CheckSensorsAndSettings();
    if (!failure) failure = CheckSensorRun();
    if (!failure) failure = CheckGeodesy();
    if (!failure) failure = CheckMapsAndMatching();
    if (!failure) failure = CheckAreasAndRoutes();
    if (!failure) failure = CheckVirtualWalk();
    return failure;
}
