// The point screens: the walker's current address (screen 10), current position (screen 11) and
// a point chosen on a braille map (screen 34). Each shows CurrentPoint, which an address answer
// may still be filling, and offers the point actions on it.
#include "MainFrame.h"

#include "PointActions.h"
#include "ShellRequests.h"

#include <iterator>

namespace point_screens {

// The cycle after the point text.
constexpr int kCycle[] = { ViewPointCurrentButton, ViewPointStartButton, ViewPointWaypointButton,
    ViewPointDestinationButton, ViewPointLandmarkButton, ViewPointDetailButton, ViewCloseButton };
constexpr int kCycleSize = static_cast<int>(std::size(kCycle)) + 1;

bool IsActionView(int view)
{
    return view == ViewPointLandmarkButton || (view >= ViewPointCurrentButton && view <= ViewPointDetailButton);
}

// The position of a view in the cycle with the point text first; 0 for a view outside it.
int CyclePosition(int view)
{
    for (int i = 0; i + 1 < kCycleSize; ++i)
        if (kCycle[i] == view) return i + 1;
    return 0;
}

int ViewAt(int position, int pointView)
{
    return position == 0 ? pointView : kCycle[position - 1];
}

// One step along the cycle with the corrections that keep the focus away from the actions while
// the point has no position, and away from an empty point text.
int StepPointFocus(const PlacePoint& point, int pointView, int view, bool forward)
{
    const int position = CyclePosition(view);
    int next = ViewAt((position + (forward ? 1 : kCycleSize - 1)) % kCycleSize, pointView);
    const bool unplaced = point.latitude == 0.0;
    if (forward) {
        if (next == pointView && point.detail.IsEmpty()) next = ViewPointCurrentButton;
        if (unplaced && IsActionView(next)) next = ViewCloseButton;
    } else {
        if (unplaced && IsActionView(next)) next = pointView;
        if (unplaced && point.detail.IsEmpty() && next == pointView) next = ViewCloseButton;
    }
    return next;
}

} // namespace point_screens

void CMainFrame::ReturnToOriginMap(bool redrawLandmarks)
{
    Announce(u"閉じる", -1, -1, TRUE);
    CBrailleMap& map = MapOfScreen(MapOriginScreen);
    MapScreenState& state = MapStateOfScreen(MapOriginScreen);
    if (redrawLandmarks) {
        map.ClearFacilityLayer();
        map.SetCityTable(&CityLocations);
        map.AddLandmarks(UserLandmarks);
    }
    map.Render();
    state.statusCode = -10;
    state.itemIndex = 1000;
    NVE_SetAutoRelease(0);
    ViewKind = ViewBrailleMap;
    ScreenId = MapOriginScreen;
    RefreshScreen();
}

int CMainFrame::OnPointScreenKey(int pointView, UINT key)
{
    using namespace point_screens;
    const int view = ViewKind;
    const bool detailView = view == ViewDetail || view == ViewDetailCloseButton;
    const bool mapPoint = ScreenId == ScreenMapPointActions;
    const auto leave = [&] {
        if (mapPoint)
            ReturnToOriginMap(true);
        else
            CloseSearchScreen();
    };
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        if (detailView)
            ViewKind = view == ViewDetail ? ViewDetailCloseButton : ViewDetail;
        else
            ViewKind = StepPointFocus(CurrentPoint, pointView, view, key == KeyNextControl);
        RefreshScreen();
        return 1;
    }
    if (key == KeyExit || key == KeyBack) {
        if (detailView)
            CloseDetail(false);
        else
            leave();
        return 1;
    }
    const PointActionBinding* binding = nullptr;
    if (key == KeyConfirm) {
        if (detailView) {
            CloseDetail(false);
            return 1;
        }
        if (view == ViewCloseButton) {
            leave();
            return 1;
        }
        binding = FindPointAction(view == pointView ? ViewPointDetailButton : view, 0);
        if (!binding || !(view == pointView || IsActionView(view))) {
            SendNullMessageBeep(32);
            return 1;
        }
    } else {
        if (view != pointView && !IsActionView(view)) return 0;
        binding = FindPointAction(0, key);
        if (!binding || binding->action == PointAction::Detail || binding->action == PointAction::Map) return 0;
    }
    // Before the address answer the point has no position: every action but the detail is
    // refused with the beep.
    switch (binding->action) {
    case PointAction::CurrentPosition: {
        const bool applies = VirtualMode != 2 && VirtualMode != 3
            && (CurrentPoint.latitude != 0 || CurrentPoint.longitude != 0);
        if (applies && mapPoint) {
            CBrailleMap& map = MapOfScreen(MapOriginScreen);
            map.MarkerLatitude = CurrentPoint.latitude;
            map.MarkerLongitude = CurrentPoint.longitude;
        }
        SetAsCurrentPosition(CurrentPoint, pointView);
        break;
    }
    case PointAction::Landmark:
        if (LandmarkLimitReached()) break;
        if (RefuseUnplacedPoint(CurrentPoint)) break;
        RegisterAsLandmark(CurrentPoint);
        break;
    case PointAction::Detail:
        OpenDetail(CurrentPoint.detail);
        break;
    case PointAction::Map:
        SendNullMessageBeep(32);
        break;
    default:
        RunRoutePointAction(binding->action, CurrentPoint, pointView);
        break;
    }
    return 1;
}

int CMainFrame::OnCurrentAddressKey(UINT key, LPARAM)
{
    return OnPointScreenKey(ViewCurrentAddress, key);
}

int CMainFrame::OnCurrentPositionKey(UINT key, LPARAM)
{
    return OnPointScreenKey(ViewCurrentPosition, key);
}

int CMainFrame::OnMapPointActionKey(UINT key, LPARAM)
{
    return OnPointScreenKey(ViewChosenPoint, key);
}
