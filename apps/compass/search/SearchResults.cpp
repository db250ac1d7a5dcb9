// The answer of a local search job: the address at a position and the places found, handed to
// the automatic search's state or to the screen of the user who asked.
#include "MainFrame.h"

#include "LocalSearchJob.h"
#include "NarrowText.h"

namespace {

// Request codes of the commands that ask for an address.
constexpr int32_t kShowDetail = 0;
constexpr int32_t kSayAddress = 36;
constexpr int32_t kNearbyPoint = 126;
constexpr int32_t kStartHere = 292;
constexpr int32_t kVirtualStartHere = 364;

// True only for a text made up wholly of full-width digits. An empty text is refused, so a missing
// address level does not count as a number.
bool FullWidthDigits(const CString& text)
{
    if (text.IsEmpty()) return false;
    const CString digits = u"１２３４５６７８９０";
    for (int i = 0; i < text.GetLength(); ++i)
        if (digits.Find(text[i]) < 0) return false;
    return true;
}

bool SetsStart(int32_t requestCode)
{
    return requestCode == kStartHere || requestCode == kVirtualStartHere;
}

// Joins the levels from firstLevel to the last, with a "－" before the last one when hyphen is set,
// and then strips every "＊" from the joined text.
CString JoinAddressParts(const CString (&parts)[6], int firstLevel, bool hyphen)
{
    CString text;
    for (int level = 0; level < 6; ++level) {
        if (level == 5 && hyphen) text += u"－";
        if (level >= firstLevel) text += parts[level];
    }
    text.Remove(u'＊');
    return text;
}

} // namespace

// The hyphen is used only when levels 4 and 5 are both numbers, so "１２" and "３" read "１２－３"
// instead of running together as "１２３". The short text drops the levels numbered below
// displayLevel; the full text starts from level 0.
void MakeAddressTexts(const CString (&parts)[6], int displayLevel, CString& full, CString& shortText)
{
    const bool hyphen = FullWidthDigits(parts[4]) && FullWidthDigits(parts[5]);
    full = JoinAddressParts(parts, 0, hyphen);
    shortText = JoinAddressParts(parts, displayLevel, hyphen);
}

// Copies CurrentPoint whole into the start of the real or the virtual route, so the caller must
// have filled in its name and position first.
void CMainFrame::MakeCurrentPointStart(const SearchCondition& condition)
{
    PlacePoint& start = condition.isVirtual == 0 ? RouteStart : VirtualRouteStart;
    int32_t& keep = condition.isVirtual == 0 ? RouteStartKeep : VirtualRouteStartKeep;
    start = CurrentPoint;
    ReplaceMeshKeepPoint(CurrentPoint, &keep);
    Announce(u"出発地を" + CurrentPoint.name + u"に設定しました", -1, -1, FALSE);
}

// An automatic search only updates the shared position and address parts, under the lock. A user's
// search fills CurrentPoint and then acts by the request code.
void CMainFrame::HandleAddressAnswer(const CLocalSearchJob& job, const SearchCondition& condition, bool user)
{
    const UINT result = job.GetAddressResult();
    CString parts[6];
    bool anyPart = false;
    for (int level = 0; level < 6; ++level) {
        const char* part = job.GetAddressPart(level);
        if (part) {
            parts[level] = WideOf(part);
            anyPart = true;
        }
    }
    if (!user) {
        if (result != 0) return;
        CSingleLock lock(&NavigationLock, TRUE);
        // The position is recorded even when no part was found, but the last known address then
        // stays. With at least one part all six slots are overwritten, so no level of the former
        // address is left among the new ones.
        LastAutoSearchPosition = { condition.latitude, condition.longitude };
        if (!anyPart) return;
        CString* slots = condition.isVirtual == 0 ? CurrentAddressParts : VirtualAddressParts;
        for (int level = 0; level < 6; ++level)
            slots[level] = parts[level];
        return;
    }

    if (result != 0) {
        Announce(!geodexIsError(result) ? u"住所データが見つかりませんでした" : u"検索エラー：フォルダ位置等を確認してください",
            -1, -1, TRUE);
        // Without an address only the nearby-point and start commands go on, with the coordinates
        // asked for as name and detail. For other codes CurrentPoint stays as it was.
        if (condition.requestCode != kNearbyPoint && !SetsStart(condition.requestCode)) return;
        CString where;
        where.Format(u"%lf,%lf", condition.latitude, NormalizeAngle(condition.longitude));
        CurrentPoint.detail = where;
        CurrentPoint.name = where;
        CurrentPoint.latitude = condition.latitude;
        CurrentPoint.longitude = condition.longitude;
        if (SetsStart(condition.requestCode)) MakeCurrentPointStart(condition);
        return;
    }

    CString full;
    CString shortText;
    MakeAddressTexts(parts, AddressDisplayLevel, full, shortText);
    double latitude = 0;
    double longitude = 0;
    job.GetAddressPosition(&latitude, &longitude);
    CurrentPoint.detail = full;
    CurrentPoint.name = shortText;
    // The job answers in the Tokyo datum, while CurrentPoint holds WGS84.
    NVE_Convert_Tokyo2WGS(latitude, longitude, &CurrentPoint.latitude, &CurrentPoint.longitude);
    CurrentPoint.longitude = NormalizeAngle(CurrentPoint.longitude);
    switch (condition.requestCode) {
    case kShowDetail:
        DetailText = full;
        // Taken before ViewKind is overwritten, or the way back would be lost.
        DetailReturnView = ViewKind;
        ViewKind = ViewDetail;
        break;
    case kSayAddress:
        Announce(shortText, -1, -1, FALSE);
        break;
    case kNearbyPoint:
    case kStartHere:
    case kVirtualStartHere:
        // These commands keep the position asked for, not the address's own point, so the texts
        // gain "付近" (near) and the converted position is replaced. This must precede
        // MakeCurrentPointStart, which copies CurrentPoint.
        CurrentPoint.name += u"付近";
        CurrentPoint.detail += u"付近";
        CurrentPoint.latitude = condition.latitude;
        CurrentPoint.longitude = condition.longitude;
        if (SetsStart(condition.requestCode)) MakeCurrentPointStart(condition);
        break;
    default:
        break;
    }
    // A stored landmark's form keeps its edits.
    if (ScreenId == ScreenLandmarkEdit && EditedLandmark.landmarkId == -1) {
        EditedLandmark.name = CurrentPoint.name;
        EditedLandmark.description = CurrentPoint.detail;
        EditedLandmark.latitudeText.Format(u"%lf", CurrentPoint.latitude);
        EditedLandmark.longitudeText.Format(u"%lf", CurrentPoint.longitude);
        // Taken once the four fields are filled, so the form and its original are equal here.
        EditedLandmarkOriginal = EditedLandmark;
    }
}

// Merges the job's spots with the user's landmarks. A landmark takes the place of an entry with
// the same name less than 1.0 away, whatever the category, range or keyword; the others are
// appended if they pass those three filters. Appended landmarks are compared too, so of two with
// one name and place the later remains.
CArray<PlacePoint> CMainFrame::CollectNewResults(const CLocalSearchJob& job, const SearchCondition& condition)
{
    CArray<PlacePoint> fresh;
    for (int i = 0; i < job.GetSpotCount(); ++i) {
        PlacePoint place;
        double latitude = 0;
        double longitude = 0;
        if (!job.GetSpotResult(i, &place.name, &latitude, &longitude)) continue;
        NVE_Convert_Tokyo2WGS(latitude, longitude, &place.latitude, &place.longitude);
        fresh.Add(place);
    }
    CSingleLock lock(&NavigationLock, TRUE);
    for (INT_PTR k = 0; k < UserLandmarks.Records.GetSize(); ++k) {
        const UserPoi& landmark = UserLandmarks.Records[k];
        const PlacePoint place = LandmarkPlace(landmark, static_cast<int32_t>(k));
        bool merged = false;
        for (INT_PTR i = 0; i < fresh.GetSize() && !merged; ++i) {
            if (fresh[i].name != landmark.name) continue;
            if (NVE_GetGeoDistance(fresh[i].latitude, fresh[i].longitude, landmark.latitude, landmark.longitude)
                < 1.0) {
                fresh[i] = place;
                merged = true;
            }
        }
        if (merged || !(condition.categoryBits & kLandmarkCategory)) continue;
        // The range holds the radius and the circle flag together: 500 with the flag keeps
        // landmarks up to and including 500 away, and without the flag distance is not checked.
        if ((condition.range & kSearchCircle)
            && !(NVE_GetGeoDistance(condition.latitude, condition.longitude, landmark.latitude,
                     landmark.longitude)
                <= (condition.range & kSearchRadiusMask)))
            continue;
        if (!condition.keyword.IsEmpty() && landmark.name.Find(condition.keyword) < 0) continue;
        fresh.Add(place);
    }
    return fresh;
}

// Must run while RunningSearchJob still exists; OnGetEstabsEndThread deletes the job right after
// this returns.
void CMainFrame::OnEstabsSearchDone()
{
    const bool user = RunningSearchKind == 1;
    SearchCondition condition;
    {
        CSingleLock lock(&NavigationLock, TRUE);
        condition = user ? RunningUserSearch : RunningAutoSearch;
    }
    const int32_t flags = user ? PendingSearchFlags : AutoSearchFlags;
    const CLocalSearchJob& job = *RunningSearchJob;

    if (flags & kSearchAddress) HandleAddressAnswer(job, condition, user);
    if (flags & kSearchSpots) HandleSpotAnswer(job, condition, user);

    if (!user) {
        // PendingSearchFlags is left alone here, so a user's search waiting behind an automatic
        // one is started by OnGetEstabsEndThread.
        AutoSearchFlags = 0;
        return;
    }
    // Left set, the flags would make OnGetEstabsEndThread run the same search again. They are
    // cleared before the refresh, so flags set during it survive.
    PendingSearchFlags = 0;
    if (ScreenId != ScreenMain && ScreenId != ScreenVirtualWalking) RefreshScreen();
}

void CMainFrame::HandleSpotAnswer(const CLocalSearchJob& job, const SearchCondition& condition, bool user)
{
    CArray<PlacePoint> fresh = CollectNewResults(job, condition);
    if (!user) {
        CSingleLock lock(&NavigationLock, TRUE);
        WriteAutoSearchLog(fresh);
        // An empty answer is logged but leaves the radar list as it was.
        if (fresh.IsEmpty()) return;
        // Needs the old RadarList, so it runs before the copy replaces it.
        CarryRadarState(RadarList, fresh);
        RadarList.Copy(fresh);
        return;
    }

    // Emptied before the checks below, so a failed or too large search leaves no former results on
    // show.
    ResultList.RemoveAll();
    ResultLinesByDirection.RemoveAll();
    ResultLinesByDistance.RemoveAll();
    ResultCentre = { condition.latitude, condition.longitude };
    if (ScreenId != ScreenLandmarkSearchResults) {
        const int32_t status = job.GetSpotStatus();
        if (status == kSpotNeedsKeyword) {
            Announce(u"全国から検索する場合はキーワードを入力してください", -1, -1, TRUE);
            return;
        }
        if (status != 0) {
            Announce(u"検索エラー：フォルダ位置等を確認してください", -1, -1, TRUE);
            return;
        }
    }
    // A limit of 0 means none, and landmarks count towards it. With a limit of 100, 100 places are
    // listed, while 101 give an empty list and move the focus to the range.
    if (condition.limit == 0 || fresh.GetSize() <= condition.limit) {
        ResultList.Copy(fresh);
        if (ResultList.IsEmpty()) {
            Announce(u"該当する施設が見つかりませんでした", -1, -1, TRUE);
            return;
        }
        CSingleLock lock(&NavigationLock, TRUE);
        BuildResultLines();
        return;
    }
    CString text;
    text.Format(u"検索結果が%d件を超えています", condition.limit);
    Announce(text, -1, -1, TRUE);
    Announce(u"条件を絞り込んでください", -1, -1, TRUE);
    ViewKind = ViewSearchRadius;
}
