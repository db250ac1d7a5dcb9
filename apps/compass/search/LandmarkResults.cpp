// The landmark lists' orders, and the result lists brought up to date after a landmark change.
#include "MainFrame.h"

#include "ArcUnits.h"
#include "Vocabulary.h"

#include <cmath>
#include <vector>

// Copies the landmark into a result entry, so later changes to the record do not reach it. The
// index ties the entry to its record and marks it as a landmark, which WithoutLandmarks relies on.
PlacePoint LandmarkPlace(const UserPoi& landmark, int32_t index)
{
    PlacePoint place;
    place.detail = landmark.description;
    place.name = landmark.name;
    place.latitude = landmark.latitude;
    place.longitude = landmark.longitude;
    place.landmarkIndex = index;
    return place;
}

namespace {

// The landmarks a search condition takes, as result entries: within its radius (always, or
// only when the condition has its circle bit) and holding its keyword.
void AppendLandmarks(const CUserPoiList& landmarks, const SearchCondition& condition, bool rangeAlways,
    CArray<PlacePoint>& into)
{
    // The range field packs two things: the circle bit and, under the mask, the radius that is
    // compared with the distance.
    const bool ranged = rangeAlways || (condition.range & kSearchCircle);
    const double radius = condition.range & kSearchRadiusMask;
    for (INT_PTR k = 0; k < landmarks.Records.GetSize(); ++k) {
        const UserPoi& landmark = landmarks.Records[k];
        // Written as not within the radius, so a distance that is not a number is left out too.
        if (ranged
            && !(NVE_GetGeoDistance(
                     condition.latitude, condition.longitude, landmark.latitude, landmark.longitude)
                <= radius))
            continue;
        if (!condition.keyword.IsEmpty() && landmark.name.Find(condition.keyword) < 0) continue;
        into.Add(LandmarkPlace(landmark, static_cast<int32_t>(k)));
    }
}

// Every entry that is not a landmark, in order.
CArray<PlacePoint> WithoutLandmarks(const CArray<PlacePoint>& list)
{
    CArray<PlacePoint> kept;
    for (const PlacePoint& place : list)
        if (place.landmarkIndex == -1) kept.Add(place);
    return kept;
}

// Compares coordinates exactly, without a tolerance. The landmark index is not compared, so an
// entry whose record number changed still matches, while one with a changed name or description
// does not.
bool SamePlace(const PlacePoint& a, const PlacePoint& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude && a.detail == b.detail && a.name == b.name;
}

} // namespace

// Hands the radar levels and announcement flags on to the same places in a rebuilt list. Places
// without a match keep the values they came with.
void CarryRadarState(const CArray<PlacePoint>& old, CArray<PlacePoint>& fresh)
{
    for (const PlacePoint& before : old) {
        if (before.radarMaxLevel == 0) continue;
        for (PlacePoint& place : fresh) {
            if (!SamePlace(before, place)) continue;
            place.radarLevel = before.radarLevel;
            place.radarMaxLevel = before.radarMaxLevel;
            place.announceFlags = before.announceFlags;
        }
    }
}

namespace {

// The place in a list kept in ascending order of key, after the equal ones.
INT_PTR OrderedPosition(const std::vector<double>& keys, double key)
{
    // Counts the keys not greater than the new one, so the keys may stand in any order: for 5, 3,
    // 1 and a new 3 the position is 2, after the 1 and the equal 3.
    INT_PTR position = 0;
    for (double earlier : keys)
        position += earlier <= key;
    return position;
}

} // namespace

// Rebuilds both orders of record numbers: [0] in stored order, [1] by ascending distance from the
// given position. Must run again after records are added, removed or moved, since the entries are
// bare indices.
void CMainFrame::SortLandmarksByDistance(double latitude, double longitude)
{
    LandmarkOrderIndex[0].RemoveAll();
    LandmarkOrderIndex[1].RemoveAll();
    std::vector<double> metres; // of the entries of order [1], in its order
    for (INT_PTR k = 0; k < UserLandmarks.Records.GetSize(); ++k) {
        const UserPoi& landmark = UserLandmarks.Records[k];
        LandmarkOrderIndex[0].Add(static_cast<uint16_t>(k));
        // Whole metres decide the order: 12.9 and 12.1 both count as 12 and stay in stored order.
        const double d
            = std::trunc(NVE_GetGeoDistance(latitude, longitude, landmark.latitude, landmark.longitude));
        std::size_t at = 0;
        while (at < metres.size() && !(metres[at] > d))
            ++at;
        // The same position in both lists keeps each distance beside its record number.
        metres.insert(metres.begin() + static_cast<std::ptrdiff_t>(at), d);
        LandmarkOrderIndex[1].InsertAt(static_cast<INT_PTR>(at), static_cast<uint16_t>(k));
    }
}

// Drops the landmark entries of the radar and result lists and takes them anew from the stored
// landmarks, under the conditions of the last searches; the other entries stay. Both callers here
// hold NavigationLock.
void CMainFrame::RefreshLandmarkResults()
{
    CArray<PlacePoint> radar = WithoutLandmarks(RadarList);
    if (RunningAutoSearch.categoryBits & kLandmarkCategory)
        AppendLandmarks(UserLandmarks, RunningAutoSearch, true, radar);
    if (!radar.IsEmpty()) {
        // Must precede the copy, which overwrites the old levels in RadarList.
        CarryRadarState(RadarList, radar);
        RadarList.Copy(radar);
    }

    // A result list from a search with a non-zero searchType is left as it is, lines included.
    const bool webResults = (PreviousScreenId == ScreenNearSearchResults && NearSearchSetup.searchType != 0)
        || (PreviousScreenId == ScreenKeywordSearchResults && KeywordSearchSetup.searchType != 0);
    if (webResults) return;
    CArray<PlacePoint> results = WithoutLandmarks(ResultList);
    if (RunningUserSearch.categoryBits & kLandmarkCategory)
        AppendLandmarks(UserLandmarks, RunningUserSearch, false, results);
    ResultList.Copy(results);
    // Set before the lines are built, because they measure distance and direction from this
    // centre.
    ResultCentre = { RunningUserSearch.latitude, RunningUserSearch.longitude };
    BuildResultLines();
}

void CMainFrame::BuildResultLines()
{
    ResultLinesByDirection.RemoveAll();
    ResultLinesByDistance.RemoveAll();
    const int32_t heading = CommandHeading();
    std::vector<double> angles;
    std::vector<double> distances;
    for (INT_PTR i = 0; i < ResultList.GetSize(); ++i) {
        const PlacePoint& place = ResultList[i];
        const double d = NVE_GetGeoDistance(
            ResultCentre.latitude, ResultCentre.longitude, place.latitude, place.longitude);
        const int bearing
            = NVE_GetGeoDir(ResultCentre.latitude, ResultCentre.longitude, place.latitude, place.longitude);
        // Brings the difference into 0 to 35999 hundredths of a degree, also when it is negative:
        // bearing 1000 and heading 35000 give -34000, then 2000, which is 20 degrees clockwise.
        const int relative
            = static_cast<int>(((static_cast<int64_t>(bearing) - heading) % 36000 + 36000) % 36000);
        ResultLine line;
        line.index = static_cast<int32_t>(i);
        // Under one metre no direction is given. Otherwise the circle falls into eight sectors of
        // 45 degrees centred on the heading: 2249 gives (1 + 2) / 4 = 0, 2250 gives (2 + 2) / 4 =
        // 1, and 33750 gives 32 / 4 = 8, which wraps to 0.
        if (d < 1.0)
            line.text.Format(u"%s：現在地", place.name.GetString());
        else
            line.text.Format(u"%s：%s %dm", place.name.GetString(),
                RelativeDirectionNames[((relative / 1125 + 2) / 4) % 8], WholeMetres(d));
        // Folds left onto right, so the lines are ordered by how far off the heading they lie:
        // 35000 becomes 1000 and ranks with 10 degrees to the right.
        const double angle = relative <= 18000 ? relative : 36000 - relative;
        ResultLinesByDirection.InsertAt(OrderedPosition(angles, angle), line);
        ResultLinesByDistance.InsertAt(OrderedPosition(distances, d), line);
        angles.push_back(angle);
        distances.push_back(d);
    }
}
