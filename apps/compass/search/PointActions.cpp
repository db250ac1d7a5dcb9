// What the search and point screens do with one chosen place: the current position, the route
// points, a landmark, its detail, the braille map, and the screen's close.
#include "MainFrame.h"

#include "LocalSearchJob.h"
#include "PointActions.h"
#include "ShellRequests.h"

namespace {

constexpr int kLandmarkLimit = 500;

} // namespace

// The detail button has hot key 0 and so is reached by its view only.
const PointActionBinding kPointActionBindings[7] = {
    { ViewPointCurrentButton, 40, PointAction::CurrentPosition },
    { ViewPointStartButton, 38, PointAction::Start },
    { ViewPointWaypointButton, 228, PointAction::Waypoint },
    { ViewPointDestinationButton, 104, PointAction::Destination },
    { ViewPointLandmarkButton, 14, PointAction::Landmark },
    { ViewPointDetailButton, 0, PointAction::Detail },
    { ViewPointMapButton, 43, PointAction::Map },
};

const PointActionBinding* FindPointAction(int view, UINT hotKey)
{
    // Zero means not given and is kept from matching; without that test a lookup by view alone
    // would also hit the detail row's hot key 0. If both arguments are given, the first row
    // matching either one wins.
    for (const PointActionBinding& binding : kPointActionBindings)
        if ((view != 0 && binding.view == view) || (hotKey != 0 && binding.hotKey == hotKey)) return &binding;
    return nullptr;
}

bool CMainFrame::RefuseUnplacedPoint(const PlacePoint& place)
{
    // Unplaced means both coordinates are exactly 0, as in a cleared PlacePoint; a place with just
    // one of them 0 is accepted.
    if (place.latitude != 0 || place.longitude != 0) return false;
    SendNullMessageBeep(32);
    return true;
}

void CMainFrame::SetAsCurrentPosition(const PlacePoint& place, int homeView)
{
    // Both refusals come before any state changes, so the view and the stored control value stay
    // as they were.
    if (VirtualMode == 2) {
        Announce(u"仮想散歩中は設定できません", -1, -1, TRUE);
        return;
    }
    if (VirtualMode == 3) {
        Announce(u"仮想ルート案内中は設定できません", -1, -1, TRUE);
        return;
    }
    if (RefuseUnplacedPoint(place)) return;
    StoreControlValue();
    // Modes 2 and 3 have returned above; any other mode but 0 moves the virtual walk's position
    // and leaves the real one alone.
    if (VirtualMode == 0)
        NVE_InitLocation(place.latitude, place.longitude, 0);
    else
        NVE_VW_InitLocation(place.latitude, place.longitude);
    Announce(u"現在地を" + place.name + u"に設定しました", -1, -1, TRUE);
    ViewKind = homeView;
    RefreshScreen();
}

void CMainFrame::SetAsStart(const PlacePoint& place, int homeView)
{
    if (RefuseUnplacedPoint(place)) return;
    StoreControlValue();
    // Reached only for a placed point, so the route never starts from the 0, 0 of an unanswered
    // address search.
    SetRouteStartPoint(place);
    Announce(u"出発地を" + place.name + u"に設定しました", -1, -1, TRUE);
    ViewKind = homeView;
    RefreshScreen();
}

void CMainFrame::SetAsDestination(const PlacePoint& place, int homeView)
{
    if (RefuseUnplacedPoint(place)) return;
    StoreControlValue();
    SetRouteDestinationPoint(place);
    Announce(u"目的地を" + place.name + u"に設定しました", -1, -1, TRUE);
    ViewKind = homeView;
    RefreshScreen();
}

void CMainFrame::AddAsWaypoint(const PlacePoint& place, int homeView)
{
    if (RefuseUnplacedPoint(place)) return;
    StoreControlValue();
    AddRouteViaPoint(place);
    Announce(u"通過地点に" + place.name + u"を追加しました", -1, -1, TRUE);
    ViewKind = homeView;
    RefreshScreen();
}

bool CMainFrame::LandmarkLimitReached()
{
    // With 499 landmarks one more may be added; with 500 it is refused.
    if (UserLandmarks.Records.GetSize() < kLandmarkLimit) return false;
    CString text;
    text.Format(u"登録最大件数%d件に達しているため登録できません", kLandmarkLimit);
    Announce(text, -1, -1, TRUE);
    return true;
}

// Checks neither the landmark limit nor the position, so the caller does both first, as
// OnPointScreenKey does.
void CMainFrame::RegisterAsLandmark(const PlacePoint& place)
{
    StoreControlValue();
    EditedLandmark.name = place.name;
    EditedLandmark.description = place.detail;
    // The form holds text, and %lf keeps six decimals: 35.6812362 becomes 35.681236.
    EditedLandmark.latitudeText.Format(u"%lf", place.latitude);
    EditedLandmark.longitudeText.Format(u"%lf", place.longitude);
    EditedLandmark.landmarkId = -1;
    // Copied after the last field is set, so the two forms start out equal.
    EditedLandmarkOriginal = EditedLandmark;
    PreviousScreenId = ScreenId;
    ScreenId = ScreenLandmarkEdit;
    ViewKind = ViewLandmarkName;
    RefreshScreen();
}

void CMainFrame::OpenDetail(const CString& detail)
{
    DetailText = detail;
    // Saved before ViewKind is overwritten; CloseDetail returns to this view.
    DetailReturnView = ViewKind;
    ViewKind = ViewDetail;
    RefreshScreen();
}

void CMainFrame::OpenResultDetail(int index)
{
    if (index < 0 || index >= ResultList.GetSize()) return;
    StoreControlValue();
    // Set before either path below, because CloseDetail uses it to find the result that receives
    // the address.
    SelectedResult = index;
    const PlacePoint& place = ResultList[index];
    // A result with its detail opens at once; one without waits for the address search to answer.
    if (!place.detail.IsEmpty()) {
        OpenDetail(place.detail);
        return;
    }
    RequestDetailAddress(place);
}

void CMainFrame::RequestDetailAddress(const PlacePoint& place)
{
    // The answer opens the detail view with the address found.
    PendingSearch.latitude = place.latitude;
    PendingSearch.longitude = place.longitude;
    PendingSearch.requestCode = 0;
    PendingSearch.isVirtual = VirtualMode != 0 ? 1 : 0;
    CurrentPoint.Clear();
    // Only the address flag is passed, so the worker's Run skips the spot search, and a range or
    // keyword left in PendingSearch has no effect.
    StartFacilitySearch(1, kSearchAddress, PendingSearch, ActiveMapsFolder);
}

// True means the action was one of the four handled here, even if its setter refused the place.
// Landmark, detail and map return false and are left to the caller.
bool CMainFrame::RunRoutePointAction(PointAction action, const PlacePoint& place, int homeView)
{
    switch (action) {
    case PointAction::CurrentPosition:
        SetAsCurrentPosition(place, homeView);
        return true;
    case PointAction::Start:
        SetAsStart(place, homeView);
        return true;
    case PointAction::Waypoint:
        AddAsWaypoint(place, homeView);
        return true;
    case PointAction::Destination:
        SetAsDestination(place, homeView);
        return true;
    default:
        return false;
    }
}

void CMainFrame::CloseDetail(bool resultScreen)
{
    // Keeps the address just shown in a result that had no detail, so OpenResultDetail shows it
    // next time without another search. The index is checked again because the list may have
    // changed since it was chosen.
    if (resultScreen && SelectedResult >= 0 && SelectedResult < ResultList.GetSize()
        && ResultList[SelectedResult].detail.IsEmpty())
        ResultList[SelectedResult].detail = DetailText;
    ViewKind = DetailReturnView;
    RefreshScreen();
}

void CMainFrame::ShowPlacesOnMap(const CArray<PlacePoint>& places, const GeoPosition& from, int chosen)
{
    // Only the chosen place has to have a position; the others are passed on unchecked.
    if (chosen < 0 || chosen >= places.GetSize()) return;
    if (RefuseUnplacedPoint(places[chosen])) return;
    StoreControlValue();
    OpenPointMap(places, from, { places[chosen].latitude, places[chosen].longitude });
}

void CMainFrame::CloseSearchScreen()
{
    // Goes to the main screen whichever screen was open; PreviousScreenId is not consulted.
    ScreenId = ScreenMain;
    ViewKind = ViewMainStatus;
    Announce(u"閉じる", -1, -1, TRUE);
    RefreshScreen();
}
