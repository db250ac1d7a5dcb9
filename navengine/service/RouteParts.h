// What the engine's route operations share among themselves.
#pragma once

#include "NavEngineApp.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace nve {

// The guidance's "soon" distance for the walker mode: 20 m walking, 200 m driving.
int SoonDistanceFor(int walkerMode);

// An angle (1/100 degree) folded into 0 .. 18000.
inline int FoldedAngle(int angle)
{
    angle = (angle < 0 ? -angle : angle) % 36000;
    return angle > 18000 ? 36000 - angle : angle;
}

// Crossing texts say "道は" where the guidance says "道のりは".
void ShortenWayPhrase(std::u16string& text);

// A rectangle as the caller gives it (corners A and B, WGS 84) and converted.
struct AreaCorners {
    double latitudeA, latitudeB, longitudeA, longitudeB;
    double tokyoLatitudeA, tokyoLatitudeB, tokyoLongitudeA, tokyoLongitudeB;
};
AreaCorners ConvertCorners(double latitudeA, double latitudeB, double longitudeA, double longitudeB);
// A line's points in WGS 84; with corners, a coordinate the map side clipped to a corner's
// converted value gets the caller's own corner value, so it lies exactly on the border.
void ConvertLine(const std::vector<double>& lats, const std::vector<double>& lons, const AreaCorners* corners,
    double* outLats, double* outLons);

// Frees a road or route-road list: every entry's two point arrays, the entries, the list.
template <class List> void FreeLineList(List* list)
{
    if (!list) return;
    for (int32_t i = 0; list->Entries && i < list->Count; ++i) {
        delete[] list->Entries[i].Latitudes;
        delete[] list->Entries[i].Longitudes;
    }
    delete[] list->Entries;
    delete list;
}

// A road or route-road list with one entry per item, in item order: each entry gets room
// for the item's points, then fill(entry, item) sets the rest. Nothing is left allocated
// when an allocation fails.
template <class List, class Items, class Fill> List* MakeLineList(const Items& items, Fill fill)
{
    using Entry = std::remove_pointer_t<decltype(List::Entries)>;
    auto* list = new List { nullptr, 0 };
    try {
        list->Entries = new Entry[items.size()]();
        for (const auto& item : items) {
            Entry& entry = list->Entries[list->Count++];
            const std::size_t points = std::min(item.lats.size(), item.lons.size());
            entry.Latitudes = new double[points];
            entry.Longitudes = new double[points];
            entry.PointCount = static_cast<int32_t>(points);
            fill(entry, item);
        }
    } catch (...) {
        FreeLineList(list);
        throw;
    }
    return list;
}

// What the route walk keeps from one route point to the next.
struct RouteWalkState {
    char runningKind = 0;
    const CRoutePoint* previous = nullptr; // the previous processed point
    double previousLatitude = 0, previousLongitude = 0; // WGS 84
    int linkMesh = -1, linkLink = -1; // of the last L point
    double arrayLatitude = 0, arrayLongitude = 0; // Tokyo datum, of the last array candidate
    int direction = 0; // 1/100 degree
    double startLatitude = 0, startLongitude = 0; // WGS 84 of the S point
};

// The walk's guidance entries: "kind,text" in the list, "kind, text" lines of CP932 in the log.
class RouteWalkTexts {
public:
    std::vector<CString> list;
    std::string log;
    void Add(const char16_t* word, const std::u16string& text);
};

// The road the crossing query walks along from its start point.
struct WalkerRoad {
    std::vector<double> Latitudes, Longitudes; // shape points, WGS 84, first to last
    int32_t Mesh = 0;
    int32_t Link = 0;
    int32_t FirstNode = -1;
    int32_t LastNode = -1;
    double StartLatitude = 0; // WGS 84
    double StartLongitude = 0;
    int Segment = 0; // the start lies between point Segment and Segment + 1
    bool TowardLast = true;
};

// The crossing query's answer before it goes to the caller.
struct CrossPosAnswer {
    double StartLatitude = 0;
    double StartLongitude = 0;
    double Distance = 0; // from the start point
    CrossingRecord Crossing;
};

} // namespace nve
