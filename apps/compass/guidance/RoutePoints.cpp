// Route points: each keeps the map around it loaded through an engine keep point; the search
// screens set them, and the route points screen orders, deletes and takes them over.
#include "MainFrame.h"

#include "ShellRequests.h"

#include <utility>

namespace {

// Roles of the positions of the route points screen's list.
constexpr BYTE kStartRole = 0;
constexpr BYTE kViaRole = 1;
constexpr BYTE kDestinationRole = 2;

constexpr UINT kKeySearchNow = 334;
constexpr UINT kKeyDelete = 120;
constexpr UINT kKeyMoveUp = 62;
constexpr UINT kKeyMoveDown = 122;

// Screen 27's controls in the order of the next-control key.
constexpr int kRoutePointControls[] = { ViewRoutePoints, 52, 36, 53, 54, ViewSetButton, ViewCancelButton };
constexpr int kSearchButton = 52;
constexpr int kDeleteButton = 36;
constexpr int kUpButton = 53;
constexpr int kDownButton = 54;

// The returned reference points into the given point, so it is good only while that point stays
// where it is.
const CString& TextOf(const PlacePoint& point)
{
    return point.detail.IsEmpty() ? point.name : point.detail;
}

} // namespace

// A handle of 0 means that no keep point is held, so nothing is released. Otherwise the old keep
// point goes first, and the engine writes the new one's handle over it.
void CMainFrame::ReplaceMeshKeepPoint(PlacePoint point, int32_t* handle)
{
    if (*handle != 0) NVE_RemoveMeshKeepPoint(*handle);
    // OnMeshLoad counts this flag as one more announcement of a load. On the main screen a load of
    // kind 1 is then told twice (1 + 0 + 1) rather than once, so the flag must cover just this
    // call.
    KeepPointLoading = 1;
    NVE_SetMeshKeepPoint(point.latitude, point.longitude, handle);
    KeepPointLoading = 0;
}

void CMainFrame::SetRouteStartPoint(const PlacePoint& point)
{
    // The set holds references, so writing through it changes the frame's own members, virtual or
    // real by VirtualMode.
    const RoutePointSet set = RoutePointsInUse();
    set.start = point;
    ReplaceMeshKeepPoint(point, &set.startKeep);
}

void CMainFrame::SetRouteDestinationPoint(const PlacePoint& point)
{
    const RoutePointSet set = RoutePointsInUse();
    set.destination = point;
    ReplaceMeshKeepPoint(point, &set.destinationKeep);
}

void CMainFrame::AddRouteViaPoint(const PlacePoint& point)
{
    const RoutePointSet set = RoutePointsInUse();
    set.vias.Add(point);
    // Starting from 0 keeps the helper from releasing another via point's keep point.
    int32_t handle = 0;
    ReplaceMeshKeepPoint(point, &handle);
    // Added whatever its value, so that viaKeeps[i] still belongs to vias[i].
    set.viaKeeps.Add(handle);
}

void CMainFrame::DeleteRoutePoint()
{
    const int count = static_cast<int>(FormRoutePoints.GetSize());
    const int chosen = FormRoutePointChoice;
    if (chosen < 0 || chosen >= count) return;
    // A copy, because the element that TextOf refers to is removed before the announcement.
    const CString text = TextOf(FormRoutePoints[chosen]);
    const int32_t handle = FormRouteKeepHandles[chosen];
    NVE_RemoveMeshKeepPoint(handle);
    // The point stays in its set until the list is applied, now without a keep point: the
    // engine may give the handle to another point.
    if (handle != 0) {
        // A handle left in the set would make a later ReplaceMeshKeepPoint release a keep point
        // that is no longer this one's. Zero is skipped, as it stands for no keep point.
        const RoutePointSet set = RoutePointsInUse();
        if (set.startKeep == handle) set.startKeep = 0;
        if (set.destinationKeep == handle) set.destinationKeep = 0;
        for (INT_PTR i = 0; i < set.viaKeeps.GetSize(); ++i)
            if (set.viaKeeps[i] == handle) set.viaKeeps[i] = 0;
    }
    // The three lists share one index and must shrink together. The role goes with its point:
    // deleting the first of start, via, destination leaves via, destination.
    FormRouteKeepHandles.RemoveAt(chosen);
    FormRoutePointKinds.RemoveAt(chosen);
    FormRoutePoints.RemoveAt(chosen);
    Announce(text + u"を削除しました", -1, -1, TRUE);
    // The count is from before the removal. With 3 points, deleting index 2 moves the choice to 1,
    // while deleting index 0 leaves it at 0, now the next point. After the only point goes, the
    // choice stays 0 and the range check above refuses another deletion.
    if (count != 1 && chosen >= count - 1) FormRoutePointChoice = count - 2;
}

// The points and their handles change places; the roles stay with the positions.
void CMainFrame::MoveRoutePoint(int by)
{
    const int count = static_cast<int>(FormRoutePoints.GetSize());
    const int chosen = FormRoutePointChoice;
    const int other = chosen + by;
    // A move past either end does nothing; the list does not wrap round.
    if (chosen < 0 || chosen >= count || other < 0 || other >= count) return;
    // With A as start and B as via, moving A down makes B the start and A the via, since the role
    // list is not swapped.
    std::swap(FormRoutePoints[chosen], FormRoutePoints[other]);
    std::swap(FormRouteKeepHandles[chosen], FormRouteKeepHandles[other]);
    // The choice follows the moved point, so that repeated presses carry it further.
    FormRoutePointChoice = other;
}

// Rebuilds the set in use from the screen's lists, with each role deciding where its point and
// handle go. Via points keep their order in the list.
void CMainFrame::ApplyRoutePoints(bool search)
{
    const RoutePointSet set = RoutePointsInUse();
    // The old via points' keep handles are still in the list, or were removed at a deletion.
    set.vias.RemoveAll();
    set.viaKeeps.RemoveAll();
    // A start or destination deleted on the screen has no row in the loop below, so only this
    // clearing takes it out of the set.
    set.start.Clear();
    set.startKeep = 0;
    set.destination.Clear();
    set.destinationKeep = 0;
    for (INT_PTR i = 0; i < FormRoutePoints.GetSize(); ++i) {
        switch (FormRoutePointKinds[i]) {
        case kStartRole:
            set.start = FormRoutePoints[i];
            set.startKeep = FormRouteKeepHandles[i];
            break;
        case kViaRole:
            set.vias.Add(FormRoutePoints[i]);
            set.viaKeeps.Add(FormRouteKeepHandles[i]);
            break;
        case kDestinationRole:
            set.destination = FormRoutePoints[i];
            set.destinationKeep = FormRouteKeepHandles[i];
            break;
        default:
            break;
        }
    }
    ScreenId = ScreenMain;
    ViewKind = ViewMainStatus;
    if (search) {
        RefreshScreen();
        OnMainScreenKey(KeyRouteSearch, 0);
    } else {
        Announce(u"地点設定を変更しました", -1, -1, TRUE);
    }
}

// Shortcut keys and the confirm key on a control are first reduced to one act, then carried out in
// one place: key 334 and confirming control 52 both apply and search. Returns 1 for a key dealt
// with, 0 for one left to others.
int CMainFrame::OnRoutePointsKey(UINT key, LPARAM)
{
    enum class Act { None, Cancel, Apply, ApplyAndSearch, Delete, Up, Down };
    Act act = Act::None;
    switch (key) {
    case KeyExit:
    case KeyBack:
        act = Act::Cancel;
        break;
    case KeyNextControl:
    case KeyPreviousControl:
        // Must come before ViewKind changes, while it still names the control being left.
        StoreControlValue();
        ViewKind = StepRing(kRoutePointControls, ViewKind, key == KeyNextControl);
        RefreshScreen();
        return 1;
    case kKeySearchNow:
        act = Act::ApplyAndSearch;
        break;
    case kKeyDelete:
        act = Act::Delete;
        break;
    case kKeyMoveUp:
        act = Act::Up;
        break;
    case kKeyMoveDown:
        act = Act::Down;
        break;
    case KeyConfirm:
        switch (ViewKind) {
        case ViewRoutePoints:
        case ViewSetButton:
            act = Act::Apply;
            break;
        case kSearchButton:
            act = Act::ApplyAndSearch;
            break;
        case kDeleteButton:
            act = Act::Delete;
            break;
        case kUpButton:
            act = Act::Up;
            break;
        case kDownButton:
            act = Act::Down;
            break;
        case ViewCancelButton:
            act = Act::Cancel;
            break;
        default:
            SendNullMessageBeep(32);
            return 1;
        }
        break;
    default:
        return 0;
    }

    // Leaves before anything is stored or applied, so a changed order in the screen's lists never
    // reaches the set.
    if (act == Act::Cancel) {
        ScreenId = ScreenMain;
        ViewKind = ViewMainStatus;
        Announce(u"キャンセル", -1, -1, TRUE);
        RefreshScreen();
        return 1;
    }
    StoreControlValue();
    switch (act) {
    case Act::Apply:
    case Act::ApplyAndSearch:
        ApplyRoutePoints(act == Act::ApplyAndSearch);
        break;
    case Act::Delete:
        DeleteRoutePoint();
        break;
    case Act::Up:
        MoveRoutePoint(-1);
        break;
    case Act::Down:
        MoveRoutePoint(1);
        break;
    default:
        break;
    }
    RefreshScreen();
    return 1;
}
