// The 85 NVE_* exports: each calls one operation of the engine object, which starts at the
// first call, on the calling thread; no exception leaves an export (it becomes 16).
#include "NavEngine.h"

#include "Geodesy.h"
#include "NavEngineApp.h"

#include "tivexport.h"

#include <type_traits>

using nve::CNavEngineApp;

namespace {

// Started at the first call rather than at load: the library's own platform copy and the
// host's services are ready only then. Ended when the library is unloaded.
struct LibraryInstance {
    // Declared as a member, so it is fully built before the constructor body runs InitInstance and
    // still whole while the destructor body runs ExitInstance.
    CNavEngineApp app;
    // The result is dropped because InitInstance returns TRUE whenever it returns. If it throws,
    // ~LibraryInstance does not run, but app is already built and is destroyed; that is why
    // ~CNavEngineApp itself withdraws the engine from Current() and closes the phone queue, the
    // search window and the map objects.
    LibraryInstance() { app.InitInstance(); }
    // ~CNavEngineApp runs straight after this and repeats part of the same clean-up. For the map
    // objects the second pass finds null pointers, because MapObjects::Destroy clears each one
    // after deleting it.
    ~LibraryInstance() { app.ExitInstance(); }
};

// The language builds the static once even when several threads make the first call together: the
// others wait until it is ready. If start-up throws, the static counts as not built and the next
// export tries again from the beginning. Nothing reached from InitInstance may call an export,
// since entering this function again while the static is being built is undefined.
CNavEngineApp& Engine()
{
    static LibraryInstance instance;
    return instance.app;
}

// Every export: the call on the engine; an exception becomes the failure value (16 unless
// the export says another).
template <class F, class R = std::invoke_result_t<F&, CNavEngineApp&>>
R Run(F&& call, R failure = R(nve::kPartMissing)) noexcept
{
    // Engine() is called inside the guarded lambda, so a failure during start-up also becomes the
    // failure value. R comes from the call's own result when no failure value is given, but from
    // the type of that value when one is: passing 0 makes R int, passing 0.0 makes it double. As
    // Run is noexcept, an exception that got past the guard would end the process.
    return tiv::GuardedExport(failure, [&] { return call(Engine()); });
}

// A datum conversion into the caller's two doubles.
template <class Convert>
int ConvertInto(Convert convert, double latitude, double longitude, double* outLatitude, double* outLongitude)
{
    // The engine parameter is unnamed because a conversion needs no engine state, yet going
    // through Run means that even a first call to a conversion starts the engine.
    return Run([&](CNavEngineApp&) {
        // Both pointers are checked before the conversion, so a call with one null pointer writes
        // nothing to the other. The int { } form makes the lambda's result, and with it R, an int
        // rather than EngineCode.
        if (!outLatitude || !outLongitude) return int { nve::kBadArgument };
        // The conversion also takes and returns a height. The exports have no place for one, so
        // 0.0 goes in and the result is discarded here.
        double height = 0;
        convert(latitude, longitude, 0.0, outLatitude, outLongitude, &height);
        return int { nve::kOk };
    });
}

} // namespace

// C linkage keeps the plain name as the symbol, which the alias of NVE_RestartSensor relies on,
// and rules out two exports sharing a name. The visibility attribute keeps the symbol exported
// even when the library is built with hidden symbols by default.
#define NVE_EXPORT extern "C" __attribute__((visibility("default")))

// ---- Sensors and settings ----

NVE_EXPORT int NVE_SetUseSensor(const char* name)
{
    // Capturing by reference is sound in these exports because Run calls the lambda before it
    // returns, while the parameters still exist.
    return Run([&](CNavEngineApp& e) { return e.SetUseSensor(name); });
}

// No buffer size is passed here or in the other exports that write text, so the caller has to
// supply enough room for the longest text.
NVE_EXPORT int NVE_GetUseSensor(char* name)
{
    return Run([&](CNavEngineApp& e) { return e.GetUseSensor(name); });
}

NVE_EXPORT int NVE_GetSensorAvailable(const char* name)
{
    // Failure is 0 here instead of 16: a caller testing the answer as yes or no would take 16 for
    // "available". NVE_GetGPSAvailable does the same.
    return Run([&](CNavEngineApp& e) { return e.GetSensorAvailable(name); }, 0);
}

NVE_EXPORT int NVE_SetUseGPS(int type)
{
    return Run([&](CNavEngineApp& e) { return e.SetUseGps(type); });
}

NVE_EXPORT int NVE_GetUseGPS(int* type)
{
    return Run([&](CNavEngineApp& e) { return e.GetUseGps(type); });
}

NVE_EXPORT int NVE_GetGPSAvailable(int type)
{
    return Run([&](CNavEngineApp& e) { return e.GetGpsAvailable(type); }, 0);
}

NVE_EXPORT int NVE_SetBlueToothGPS(const char* name)
{
    return Run([&](CNavEngineApp& e) { return e.SetBlueToothGps(name); });
}

NVE_EXPORT int NVE_GetBlueToothGPS(char* name)
{
    return Run([&](CNavEngineApp& e) { return e.GetBlueToothGps(name); });
}

NVE_EXPORT int NVE_SetiPhone3GSIP(const char* address)
{
    return Run([&](CNavEngineApp& e) { return e.SetPhoneAddress(address); });
}

NVE_EXPORT int NVE_GetiPhone3GSIP(char* address)
{
    return Run([&](CNavEngineApp& e) { return e.GetPhoneAddress(address); });
}

NVE_EXPORT int NVE_SetOnHandDir(int code)
{
    return Run([&](CNavEngineApp& e) { return e.SetOnHandDir(code); });
}

NVE_EXPORT int NVE_GetOnHandDir(int* code)
{
    return Run([&](CNavEngineApp& e) { return e.GetOnHandDir(code); });
}

// The code is ignored and nothing is stored, so it has no effect on what NVE_GetAmiDir reports.
// The call still starts the engine if it is the first one.
NVE_EXPORT int NVE_SetAmiDir(int)
{
    return Run([](CNavEngineApp&) { return int { nve::kOk }; });
}

NVE_EXPORT int NVE_GetAmiDir(int* code)
{
    return Run([&](CNavEngineApp& e) { return e.GetAmiDir(code); });
}

NVE_EXPORT int NVE_SetThresholdOfAccuracy(double gps, double dr)
{
    return Run([&](CNavEngineApp& e) { return e.SetThresholdOfAccuracy(gps, dr); });
}

NVE_EXPORT int NVE_GetThresholdOfAccuracy(double* gps, double* dr)
{
    return Run([&](CNavEngineApp& e) { return e.GetThresholdOfAccuracy(gps, dr); });
}

NVE_EXPORT int NVE_SetWalkSpeed(int speed)
{
    return Run([&](CNavEngineApp& e) { return e.SetWalkSpeed(speed); });
}

NVE_EXPORT int NVE_GetWalkSpeed(int* speed)
{
    return Run([&](CNavEngineApp& e) { return e.GetWalkSpeed(speed); });
}

NVE_EXPORT int NVE_SetWalkStride(int stride)
{
    return Run([&](CNavEngineApp& e) { return e.SetWalkStride(stride); });
}

NVE_EXPORT int NVE_GetWalkStride(int* stride)
{
    return Run([&](CNavEngineApp& e) { return e.GetWalkStride(stride); });
}

// The setter is unsigned while the getter writes an int. A negative argument therefore arrives as
// a huge value: with a 32-bit int, -1 becomes 4294967295, so a range check in the engine must test
// the upper end.
NVE_EXPORT int NVE_SetDRAccuracyPercentage(unsigned int percent)
{
    return Run([&](CNavEngineApp& e) { return e.SetDrAccuracyPercentage(percent); });
}

NVE_EXPORT int NVE_GetDRAccuracyPercentage(int* percent)
{
    return Run([&](CNavEngineApp& e) { return e.GetDrAccuracyPercentage(percent); });
}

NVE_EXPORT int NVE_CalibrationStart(int kind, CalibrationCallback callback)
{
    return Run([&](CNavEngineApp& e) { return e.CalibrationStart(kind, callback); });
}

NVE_EXPORT int NVE_CalibrationCancel(void)
{
    return Run([](CNavEngineApp& e) { return e.CalibrationCancel(); });
}

NVE_EXPORT int NVE_StartSensor(NavDataCallback callback)
{
    return Run([&](CNavEngineApp& e) { return e.StartSensor(callback); });
}

// ExitInstance kills the positioning timer and ends a running phone link by itself, so a host that
// unloads the library without this call leaves neither behind.
NVE_EXPORT int NVE_EndSensor(void)
{
    return Run([](CNavEngineApp& e) { return e.EndSensor(); });
}

// One body serves both.
NVE_EXPORT int NVE_StopSensor(void)
{
    // Answers 0 without touching the sources, so sensors that are running keep running;
    // NVE_EndSensor is the export that calls into the engine to end them.
    return Run([](CNavEngineApp&) { return int { nve::kOk }; });
}

// An alias must name a symbol defined in this same source file. Both names share one address, so
// giving either its own behaviour means replacing the alias with a separate function.
NVE_EXPORT int NVE_RestartSensor(void) __attribute__((alias("NVE_StopSensor")));

// GetData copies the result before it judges it: with 68 (SourceFlags is 0) the caller's struct
// has been overwritten all the same. Only a null pointer, answered with 1, skips the copy.
NVE_EXPORT int NVE_GetData(NavData* data)
{
    return Run([&](CNavEngineApp& e) { return e.GetData(data); });
}

// ResetLocation returns nothing, so the answer is 0 whatever the coordinates are; a caller cannot
// learn from it whether they made sense.
NVE_EXPORT int NVE_InitLocation(double latitude, double longitude, double accuracy)
{
    return Run([&](CNavEngineApp& e) { return e.InitLocation(latitude, longitude, accuracy); });
}

// ---- Geodesy ----

NVE_EXPORT double NVE_GetGeoDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    // The failure value must be written 0.0. A plain 0 would make R an int, and a distance of 12.7
    // could come back as 12 at best. The default of 16 would read as a real distance.
    return Run(
        [&](CNavEngineApp&) { return GeoDistance(latitude1, longitude1, latitude2, longitude2); }, 0.0);
}

NVE_EXPORT int NVE_GetGeoDir(double latitude1, double longitude1, double latitude2, double longitude2)
{
    // The result is a direction, not a code, so a failure gives 0 rather than a 16 that would look
    // like a heading.
    return Run([&](CNavEngineApp&) { return GeoDirection(latitude1, longitude1, latitude2, longitude2); }, 0);
}

NVE_EXPORT int NVE_Convert_WGS2Tokyo(
    double latitude, double longitude, double* outLatitude, double* outLongitude)
{
    // The inputs are passed by value, so a caller may point the outputs at its own input variables
    // and convert in place.
    return ConvertInto(&ConvertWgsToTokyo, latitude, longitude, outLatitude, outLongitude);
}

NVE_EXPORT int NVE_Convert_Tokyo2WGS(
    double latitude, double longitude, double* outLatitude, double* outLongitude)
{
    // Takes the opposite converter to NVE_Convert_WGS2Tokyo. Both have the same signature, so
    // swapping them would compile and move points in Japan by several hundred metres.
    return ConvertInto(&ConvertTokyoToWgs, latitude, longitude, outLatitude, outLongitude);
}

// ---- Maps, walker mode and map matching ----

NVE_EXPORT int NVE_SetMapsFolder(const char* folder)
{
    return Run([&](CNavEngineApp& e) { return e.SetMapsFolder(folder); });
}

NVE_EXPORT int NVE_GetMapsOpenFlg(int* flags)
{
    return Run([&](CNavEngineApp& e) { return e.GetMapsOpenFlags(flags); });
}

NVE_EXPORT int NVE_SetWalkerMode(int mode)
{
    return Run([&](CNavEngineApp& e) { return e.SetWalkerMode(mode); });
}

// The mode goes in as an int but comes out through a char pointer, so the two calls cannot share
// one variable.
NVE_EXPORT int NVE_GetWalkerMode(char* mode)
{
    return Run([&](CNavEngineApp& e) { return e.GetWalkerMode(mode); });
}

NVE_EXPORT int NVE_SetMapMatching(int on)
{
    return Run([&](CNavEngineApp& e) { return e.SetMapMatching(on); });
}

NVE_EXPORT int NVE_SetMMUseRoadAngle(int on)
{
    return Run([&](CNavEngineApp& e) { return e.SetMmUseRoadAngle(on); });
}

NVE_EXPORT int NVE_GetMMUseRoadAngle(int* on)
{
    return Run([&](CNavEngineApp& e) { return e.GetMmUseRoadAngle(on); });
}

NVE_EXPORT int NVE_SetMeshLoadCallback(MeshLoadCallback callback)
{
    return Run([&](CNavEngineApp& e) { return e.SetMeshLoadCallback(callback); });
}

NVE_EXPORT int NVE_ManualMapMatchingSearch(int track, MatchCandidate* out, int* count)
{
    return Run([&](CNavEngineApp& e) { return e.ManualMapMatchingSearch(track, out, count); });
}

// Takes coordinates, not an index into the list that NVE_ManualMapMatchingSearch fills.
NVE_EXPORT int NVE_ManualMapMatchingRun(int track, double latitude, double longitude)
{
    return Run([&](CNavEngineApp& e) { return e.ManualMapMatchingRun(track, latitude, longitude); });
}

NVE_EXPORT int NVE_GetMatchingRoadPos(
    double latitude, double longitude, int heading, double* outLatitude, double* outLongitude)
{
    return Run([&](CNavEngineApp& e) {
        return e.GetMatchingRoadPos(latitude, longitude, heading, outLatitude, outLongitude);
    });
}

NVE_EXPORT int NVE_GetRoadName(double latitude, double longitude, int heading, char* name)
{
    return Run([&](CNavEngineApp& e) { return e.GetRoadName(latitude, longitude, heading, name); });
}

NVE_EXPORT int NVE_GetRoadKind(
    double latitude, double longitude, int heading, int* roadKind, int* attribute, int* oneWay)
{
    return Run([&](CNavEngineApp& e) {
        return e.GetRoadKind(latitude, longitude, heading, roadKind, attribute, oneWay);
    });
}

NVE_EXPORT int NVE_GetCrossPos(double latitude, double longitude, int heading, int behind,
    double* startLatitude, double* startLongitude, double* crossLatitude, double* crossLongitude,
    double* distance, int* arrivalAzimuth, char* name, int* linkCount, int* azimuths, int* roadKinds,
    int* attributes, int* oneWays, char** linkNames)
{
    return Run([&](CNavEngineApp& e) {
        // Five double pointers and six int pointers go through by position alone. The compiler
        // accepts any two of the same type swapped, so check the order against GetCrossPos
        // whenever either signature changes.
        return e.GetCrossPos(latitude, longitude, heading, behind, startLatitude, startLongitude,
            crossLatitude, crossLongitude, distance, arrivalAzimuth, name, linkCount, azimuths, roadKinds,
            attributes, oneWays, linkNames);
    });
}

// ---- Area roads and mesh keep points ----

NVE_EXPORT int NVE_LoadMeshFilesFromArea(
    int flag, double latitudeA, double latitudeB, double longitudeA, double longitudeB)
{
    // The area exports take both latitudes first and then both longitudes, not one corner after
    // the other. The area between (35.6, 139.7) and (35.7, 139.8) is passed as 35.6, 35.7, 139.7,
    // 139.8.
    return Run([&](CNavEngineApp& e) {
        return e.LoadMeshFilesFromArea(flag, latitudeA, latitudeB, longitudeA, longitudeB);
    });
}

// The list placed in out goes back through NVE_ReleaseRoads, not through the caller's own free,
// since the library made it. Route points and route roads have their own release exports, one for
// each list type.
NVE_EXPORT int NVE_GetRoadFromArea(
    int level, double latitudeA, double latitudeB, double longitudeA, double longitudeB, RoadList** out)
{
    return Run([&](CNavEngineApp& e) {
        return e.GetRoadFromArea(level, latitudeA, latitudeB, longitudeA, longitudeB, out);
    });
}

NVE_EXPORT int NVE_ReleaseRoads(RoadList* list)
{
    return Run([&](CNavEngineApp& e) { return e.ReleaseRoads(list); });
}

// InitInstance sets this flag to 1 before it loads the settings.
NVE_EXPORT int NVE_SetAutoRelease(int flag)
{
    return Run([&](CNavEngineApp& e) { return e.SetAutoRelease(flag); });
}

// The handle is what NVE_RemoveMeshKeepPoint takes later. Keep points last no longer than the
// engine, because ExitInstance clears them.
NVE_EXPORT int NVE_SetMeshKeepPoint(double latitude, double longitude, int* handle)
{
    return Run([&](CNavEngineApp& e) { return e.SetMeshKeepPoint(latitude, longitude, handle); });
}

NVE_EXPORT int NVE_RemoveMeshKeepPoint(int handle)
{
    return Run([&](CNavEngineApp& e) { return e.RemoveMeshKeepPoint(handle); });
}

NVE_EXPORT int NVE_RemoveAllMeshKeepPoint(void)
{
    return Run([](CNavEngineApp& e) { return e.RemoveAllMeshKeepPoints(); });
}

// ---- Routes ----

NVE_EXPORT int NVE_RouteSearch(const RouteSearchOptions* options, const double* latitudes,
    const double* longitudes, const char* const* names, int count, RouteStatusCallback callback)
{
    // A segment runs from one point to the next, so three points make two segments. Segments
    // report through codes posted to the window that InitInstance creates, so the thread that made
    // the first call has to keep dispatching messages for the search to move on. Each code carries
    // the generation of its search, which tells it apart from those of an earlier one.
    return Run([&](CNavEngineApp& e) {
        return e.RouteSearch(options, latitudes, longitudes, names, count, callback);
    });
}

NVE_EXPORT int NVE_SetUseHighWay(int on)
{
    return Run([&](CNavEngineApp& e) { return e.SetUseHighway(on); });
}

NVE_EXPORT int NVE_GetUseHighWay(int* on)
{
    return Run([&](CNavEngineApp& e) { return e.GetUseHighway(on); });
}

NVE_EXPORT int NVE_GetRouteGuidance(
    double latitude, double longitude, int heading, char* current, char* next, char* destination)
{
    return Run([&](CNavEngineApp& e) {
        return e.GetRouteGuidance(latitude, longitude, heading, current, next, destination);
    });
}

NVE_EXPORT int NVE_GetRouteGuidanceListSize(void)
{
    // Failure gives 0, an empty list. With 16 a caller would loop over sixteen lines that do not
    // exist.
    return Run([](CNavEngineApp& e) { return e.GetRouteGuidanceListSize(); }, 0);
}

NVE_EXPORT int NVE_GetRouteGuidanceList(int index, char* line)
{
    return Run([&](CNavEngineApp& e) { return e.GetRouteGuidanceList(index, line); });
}

NVE_EXPORT int NVE_GetRouteDist(double latitude, double longitude, int heading, int mode,
    double* startLatitude, double* startLongitude, double* endLatitude, double* endLongitude,
    double* distance)
{
    return Run([&](CNavEngineApp& e) {
        return e.GetRouteDist(latitude, longitude, heading, mode, startLatitude, startLongitude, endLatitude,
            endLongitude, distance);
    });
}

NVE_EXPORT int NVE_GetRoutePath(double* latitudes, double* longitudes, int* count)
{
    return Run([&](CNavEngineApp& e) { return e.GetRoutePath(latitudes, longitudes, count); });
}

NVE_EXPORT int NVE_EndRouteGuidance(void)
{
    return Run([](CNavEngineApp& e) { return e.EndRouteGuidance(); });
}

NVE_EXPORT int NVE_GetRoutePoints(RoutePointList** out)
{
    return Run([&](CNavEngineApp& e) { return e.GetRoutePoints(out); });
}

NVE_EXPORT int NVE_ReleaseRoutePoints(RoutePointList* list)
{
    return Run([&](CNavEngineApp& e) { return e.ReleaseRoutePoints(list); });
}

NVE_EXPORT int NVE_GetRouteRoad(
    double latitudeA, double latitudeB, double longitudeA, double longitudeB, RouteRoadList** out)
{
    return Run(
        [&](CNavEngineApp& e) { return e.GetRouteRoad(latitudeA, latitudeB, longitudeA, longitudeB, out); });
}

NVE_EXPORT int NVE_ReleaseRouteRoad(RouteRoadList* list)
{
    return Run([&](CNavEngineApp& e) { return e.ReleaseRouteRoad(list); });
}

// ---- Virtual walk ----

NVE_EXPORT int NVE_StartVirtualMode(VirtualWalkCallback callback)
{
    // The walker is driven by a timer. ExitInstance kills it if the host unloads the library
    // without calling NVE_EndVirtualMode, so it cannot fire into code that is gone.
    return Run([&](CNavEngineApp& e) { return e.StartVirtualMode(callback); });
}

NVE_EXPORT int NVE_EndVirtualMode(void)
{
    return Run([](CNavEngineApp& e) { return e.EndVirtualMode(); });
}

NVE_EXPORT int NVE_GetVWData(VwData* report)
{
    return Run([&](CNavEngineApp& e) { return e.GetVwData(report); });
}

NVE_EXPORT int NVE_VW_WalkStart(void)
{
    return Run([](CNavEngineApp& e) { return e.VwWalkStart(); });
}

NVE_EXPORT int NVE_VW_WalkStop(void)
{
    return Run([](CNavEngineApp& e) { return e.VwWalkStop(); });
}

NVE_EXPORT int NVE_VW_SetWalkSpeed(int speed)
{
    // Goes to SetVwWalkSpeed, not to the SetWalkSpeed behind NVE_SetWalkSpeed; the names are easy
    // to cross and the signatures are identical.
    return Run([&](CNavEngineApp& e) { return e.SetVwWalkSpeed(speed); });
}

NVE_EXPORT int NVE_VW_GetWalkSpeed(int* speed)
{
    return Run([&](CNavEngineApp& e) { return e.GetVwWalkSpeed(speed); });
}

NVE_EXPORT int NVE_VW_GetRoadKind(int* roadKind, int* attribute, int* oneWay)
{
    // Unlike NVE_GetRoadKind it takes no position or heading: the answer depends on where the
    // walker stands.
    return Run([&](CNavEngineApp& e) { return e.VwGetRoadKind(roadKind, attribute, oneWay); });
}

NVE_EXPORT int NVE_VW_InitLocation(double latitude, double longitude)
{
    return Run([&](CNavEngineApp& e) { return e.VwInitLocation(latitude, longitude); });
}

NVE_EXPORT int NVE_VW_MapMatchingSearch(VwCandidate* out, int* count)
{
    return Run([&](CNavEngineApp& e) { return e.VwMapMatchingSearch(out, count); });
}

NVE_EXPORT int NVE_VW_MapMatchingRun(int candidate, int choice)
{
    // Only numbers are passed, so the candidate has to be looked up in what the engine itself
    // holds, unlike NVE_ManualMapMatchingRun with its coordinates.
    return Run([&](CNavEngineApp& e) { return e.VwMapMatchingRun(candidate, choice); });
}

NVE_EXPORT int NVE_VW_GetCLinks(
    int* count, int* azimuths, int* roadKinds, int* attributes, int* oneWays, char** names)
{
    return Run([&](CNavEngineApp& e) {
        return e.VwGetCLinks(count, azimuths, roadKinds, attributes, oneWays, names);
    });
}

NVE_EXPORT int NVE_VW_SelectCLinks(int index)
{
    return Run([&](CNavEngineApp& e) { return e.VwSelectCLinks(index); });
}

NVE_EXPORT int NVE_VW_Skip2NextCross(int* roadKind, int* attribute, int* oneWay, char* name)
{
    return Run([&](CNavEngineApp& e) { return e.VwSkipToNextCross(roadKind, attribute, oneWay, name); });
}

NVE_EXPORT int NVE_VW_U_Turn(void)
{
    return Run([](CNavEngineApp& e) { return e.VwUTurn(); });
}

NVE_EXPORT int NVE_VW_RouteTracingStart(void)
{
    return Run([](CNavEngineApp& e) { return e.VwRouteTracingStart(); });
}

NVE_EXPORT int NVE_VW_RouteTracingEnd(void)
{
    return Run([](CNavEngineApp& e) { return e.VwRouteTracingEnd(); });
}
