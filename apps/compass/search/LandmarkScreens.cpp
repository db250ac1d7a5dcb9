// The landmark screens: the edit form (screen 15) that registers a new landmark or changes a
// stored one, the list to edit and delete (screen 16), and the list to use (screen 17) whose
// landmarks become the current position, a route point or the braille map's centre.
#include "MainFrame.h"

#include "PointActions.h"
#include "ShellRequests.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

namespace landmark_screens {

constexpr int ViewSaveButton = 35; // "登録"
constexpr int ViewDeleteButton = 36; // "削除"
constexpr int ViewEditButton = 39; // "編集"
// Deletes the selected landmark from any focus of screen 16, not only from the delete button.
constexpr UINT kDeleteKey = 120;

constexpr int kFormCycle[] = { ViewLandmarkName, ViewLandmarkDescription, ViewLandmarkLatitude,
    ViewLandmarkLongitude, ViewSaveButton, ViewCancelButton };
constexpr int kDeleteCycle[] = { ViewLandmarkPage, ViewEditButton, ViewDeleteButton, ViewCloseButton,
    ViewLandmarkOrder };
// The detail view and its close button are not in this ring; OnLandmarkListKey switches between
// those two itself.
constexpr int kUseCycle[] = { ViewLandmarkPage, ViewPointCurrentButton, ViewPointStartButton,
    ViewPointWaypointButton, ViewPointDestinationButton, ViewPointDetailButton, ViewPointMapButton,
    ViewCloseButton, ViewLandmarkOrder };

// A coordinate typed in the form: the whole text (blanks around it aside) a decimal number
// within limit either way.
bool ReadCoordinate(const CString& text, double limit, double& value)
{
    std::string digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        // Full-width digits are refused here as well, and the cast below loses nothing.
        if (c > 0x7F) return false;
        digits += static_cast<char>(c);
    }
    // An empty or blank field is no coordinate; it does not count as zero.
    const std::size_t first = digits.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::size_t last = digits.find_last_not_of(" \t");
    const char* begin = digits.data() + first;
    const char* end = digits.data() + last + 1;
    // from_chars takes a minus but no plus, so a plus is skipped by hand. "+-5" is refused, as it
    // would otherwise read as -5. A lone "+" leaves an empty range, which from_chars reports as an
    // error.
    if (*begin == '+' && ++begin != end && *begin == '-') return false;
    // The fixed format takes no exponent: "1e1" stops after the 1, and the text left over fails
    // the test below.
    const auto [rest, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // The range test also refuses infinities and NaN, which from_chars can read from words.
    return error == std::errc() && rest == end && value >= -limit && value <= limit;
}

// The view of the screen the form returns to.
int FormReturnView(int screen)
{
    // Screens that share a kind of list return to the same view, and a screen not named here
    // returns to the main status view.
    switch (screen) {
    case ScreenNearSearchResults:
    case ScreenKeywordSearchResults:
    case ScreenLandmarkSearchResults:
        return ViewFacilityList;
    case ScreenCityChoice:
        return ViewCityList;
    case ScreenCurrentAddress:
        return ViewCurrentAddress;
    case ScreenCurrentPosition:
        return ViewCurrentPosition;
    case ScreenMapPointActions:
        return ViewChosenPoint;
    case ScreenFullAddress:
        return ViewAddressResult;
    case ScreenLevelAddress:
        return ViewAddressLevelField;
    case ScreenLandmarkDelete:
        return ViewLandmarkPage;
    default:
        return ViewMainStatus;
    }
}

bool IsResultScreen(int screen)
{
    return screen == ScreenNearSearchResults || screen == ScreenKeywordSearchResults
        || screen == ScreenLandmarkSearchResults;
}

// Gives the frame's own list, not a copy, so its lines change when BuildResultLines runs.
CArray<ResultLine>& LinesOfOrder(CMainFrame& frame, int order)
{
    return order == 1 ? frame.ResultLinesByDistance : frame.ResultLinesByDirection;
}

// The result on the selected line of the order shown, as the lines stand before a change.
PlacePoint SelectedResult(CMainFrame& frame)
{
    const int order = frame.EditSortType == 1 ? 1 : 0;
    const CArray<ResultLine>& lines = LinesOfOrder(frame, order);
    const int line = frame.SelectedLine[order];
    // Without a valid selected line an empty place is returned. The result is a copy in any case,
    // so it outlives the rebuilding of ResultList.
    if (line < 0 || line >= lines.GetSize()) return PlacePoint();
    const int index = lines[line].index;
    return index >= 0 && index < frame.ResultList.GetSize() ? frame.ResultList[index] : PlacePoint();
}

// The lines were built anew (the walker may have turned since the search): each order's
// selection goes to the new landmark's line, or without one to the place that was selected.
void StandOnRegistered(CMainFrame& frame, int landmark, const PlacePoint& chosen)
{
    // Each order keeps its own selected line, so both are looked up.
    for (int order = 0; order < 2; ++order) {
        const CArray<ResultLine>& lines = LinesOfOrder(frame, order);
        int found = -1;
        for (INT_PTR line = 0; line < lines.GetSize() && found < 0; ++line)
            if (frame.ResultList[lines[line].index].landmarkIndex == landmark) found = static_cast<int>(line);
        // Runs only if the landmark has no line, for instance because it lies outside the search
        // radius or the list was not rebuilt.
        for (INT_PTR line = 0; line < lines.GetSize() && found < 0; ++line) {
            const PlacePoint& place = frame.ResultList[lines[line].index];
            if (place.latitude == chosen.latitude && place.longitude == chosen.longitude
                && place.name == chosen.name)
                found = static_cast<int>(line);
        }
        // With neither found, the selection keeps its old line number.
        if (found >= 0) frame.SelectedLine[order] = found;
    }
}

} // namespace landmark_screens

// Turns the selected line of the order in use into an index into UserLandmarks.Records, or -1 if
// there is none. It also writes the corrected line back to MapLandmarkLine.
int CMainFrame::SelectedLandmark()
{
    const int order = MapLandmarkOrder == 1 ? 1 : 0;
    const CArray<uint16_t>& index = LandmarkOrderIndex[order];
    if (index.IsEmpty()) return -1;
    const int line = std::clamp(MapLandmarkLine[order], 0, static_cast<int>(index.GetSize()) - 1);
    MapLandmarkLine[order] = line;
    const int k = index[line];
    // The order lists are built separately from the records, so an index past the end is answered
    // with -1.
    return k < UserLandmarks.Records.GetSize() ? k : -1;
}

// Returns to the screen the form was opened from. savedPosition is the record number of the saved
// landmark, or -1 after a cancel.
void CMainFrame::LeaveLandmarkForm(int savedPosition)
{
    ScreenId = PreviousScreenId;
    ViewKind = landmark_screens::FormReturnView(ScreenId);
    // Only the list to edit has an order to renew, and only after a save.
    if (ScreenId != ScreenLandmarkDelete || savedPosition < 0) return;
    // The saved coordinates may have changed the distances, so the order is rebuilt before the
    // landmark's line is looked up.
    SortLandmarksByDistance(LandmarkReferencePosition.latitude, LandmarkReferencePosition.longitude);
    const int order = MapLandmarkOrder == 1 ? 1 : 0;
    // The first line is the fallback if the saved landmark is not in the order.
    MapLandmarkLine[order] = 0;
    for (INT_PTR line = 0; line < LandmarkOrderIndex[order].GetSize(); ++line)
        if (LandmarkOrderIndex[order][line] == savedPosition) MapLandmarkLine[order] = static_cast<int32_t>(line);
}

// Checks name, latitude and longitude in that order. The first one that fails is announced and
// gets the focus, and nothing is saved; otherwise the landmark is stored, the result lists follow
// and the form closes.
void CMainFrame::SaveLandmarkForm()
{
    StoreControlValue();
    const LandmarkForm& form = EditedLandmark;
    // An id of -1 marks a new landmark; any other id is the record's index, as set by
    // EditSelectedLandmark.
    const bool stored = form.landmarkId != -1;
    // A stored landmark's coordinate left as it was keeps its stored value exactly.
    const bool latitudeKept = stored && form.latitudeText == EditedLandmarkOriginal.latitudeText;
    const bool longitudeKept = stored && form.longitudeText == EditedLandmarkOriginal.longitudeText;
    // A kept coordinate is never read from its text and stays at -1.0; the kept flags passed to
    // Update mark it as not entered.
    double latitude = -1.0;
    double longitude = -1.0;
    if (form.name.IsEmpty()) {
        Announce(u"ランドマーク名が入力されていません", -1, -1, TRUE);
        ViewKind = ViewLandmarkName;
    } else if (!latitudeKept && !landmark_screens::ReadCoordinate(form.latitudeText, 90, latitude)) {
        Announce(u"緯度が入力されていません", -1, -1, TRUE);
        ViewKind = ViewLandmarkLatitude;
    } else if (!longitudeKept && !landmark_screens::ReadCoordinate(form.longitudeText, 180, longitude)) {
        Announce(u"経度が入力されていません", -1, -1, TRUE);
        ViewKind = ViewLandmarkLongitude;
    } else {
        const bool fromResults = !stored && landmark_screens::IsResultScreen(PreviousScreenId);
        // Has to be taken now, because RefreshLandmarkResults rebuilds the lines and entries it is
        // read from.
        const PlacePoint chosen = fromResults ? landmark_screens::SelectedResult(*this) : PlacePoint();
        int position = -1;
        {
            // The radar and result lists hold record numbers, so the change of the records and the
            // rebuilding of those lists happen under one hold of the lock.
            CSingleLock lock(&NavigationLock, TRUE);
            if (stored)
                position = UserLandmarks.Update(form.landmarkId, form.name, form.description, latitude, longitude,
                    latitudeKept, longitudeKept);
            else
                position = UserLandmarks.Add(form.name, form.description, latitude, longitude);
            RefreshLandmarkResults();
        }
        // Comes after the rebuild, since it looks for the new landmark among the new lines.
        if (fromResults) landmark_screens::StandOnRegistered(*this, position, chosen);
        Announce(stored ? u"変更しました" : u"登録しました", -1, -1, TRUE);
        LeaveLandmarkForm(position);
    }
    // Reached after a refusal as well, to show the field that got the focus.
    RefreshScreen();
}

int CMainFrame::OnLandmarkEditKey(UINT key, LPARAM)
{
    using namespace landmark_screens;
    const int view = ViewKind;
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        ViewKind = StepRing(kFormCycle, view, key == KeyNextControl);
        RefreshScreen();
        return 1;
    }
    // Nothing typed is stored on this way out, and -1 tells LeaveLandmarkForm that the order and
    // selection can stay.
    if (key == KeyExit || key == KeyBack || (key == KeyConfirm && view == ViewCancelButton)) {
        LeaveLandmarkForm(-1);
        Announce(u"キャンセル", -1, -1, TRUE);
        RefreshScreen();
        return 1;
    }
    if (key != KeyConfirm) return 0;
    // Confirm in any of the four fields saves just as the button does. The range test needs the
    // view numbers from name to longitude to be consecutive.
    if ((view >= ViewLandmarkName && view <= ViewLandmarkLongitude) || view == ViewSaveButton)
        SaveLandmarkForm();
    else
        SendNullMessageBeep(32);
    return 1;
}

// Removes the record and renews everything that refers to records by number before the lock is
// released.
void CMainFrame::DeleteSelectedLandmark()
{
    StoreControlValue();
    // Copied before the record goes, for the announcement. It stays empty when no landmark is
    // selected, which leads to the beep.
    CString name;
    {
        CSingleLock lock(&NavigationLock, TRUE);
        const int k = SelectedLandmark();
        if (k >= 0) {
            name = UserLandmarks.Records[k].name;
            UserLandmarks.Delete(k);
            // The order lists still hold the numbers from before the deletion, so they are rebuilt
            // before anything selects through them again.
            SortLandmarksByDistance(LandmarkReferencePosition.latitude, LandmarkReferencePosition.longitude);
            RefreshLandmarkResults();
        }
    }
    if (name.IsEmpty())
        SendNullMessageBeep(32);
    else
        Announce(name + u"を削除しました", -1, -1, TRUE);
}

// Fills the form from the selected record and switches to screen 15; the caller refreshes the
// screen. With nothing selected it beeps and the screen stays.
void CMainFrame::EditSelectedLandmark()
{
    StoreControlValue();
    CSingleLock lock(&NavigationLock, TRUE);
    const int k = SelectedLandmark();
    if (k < 0) {
        SendNullMessageBeep(32);
        return;
    }
    const UserPoi& landmark = UserLandmarks.Records[k];
    EditedLandmark.name = landmark.name;
    EditedLandmark.description = landmark.description;
    // This writes six decimals, so a stored 35.68123456 appears as 35.681235. Saving the untouched
    // text would round the record, which is why SaveLandmarkForm compares it with the original
    // text.
    EditedLandmark.latitudeText.Format(u"%lf", landmark.latitude);
    EditedLandmark.longitudeText.Format(u"%lf", landmark.longitude);
    EditedLandmark.landmarkId = k;
    // Taken once all fields are filled, as the state against which unchanged coordinates are
    // recognised.
    EditedLandmarkOriginal = EditedLandmark;
    // Makes LeaveLandmarkForm come back to this list, and after a save select the landmark again.
    PreviousScreenId = ScreenLandmarkDelete;
    ScreenId = ScreenLandmarkEdit;
    ViewKind = ViewLandmarkName;
}

// Branches that change the focus, the list or the screen run on to the common refresh at the end;
// closing, beeping and unknown keys return before it.
int CMainFrame::OnLandmarkDeleteKey(UINT key, LPARAM)
{
    using namespace landmark_screens;
    const int view = ViewKind;
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        ViewKind = StepRing(kDeleteCycle, view, key == KeyNextControl);
    } else if (key == kDeleteKey || (key == KeyConfirm && view == ViewDeleteButton)) {
        DeleteSelectedLandmark();
    } else if (key == KeyConfirm && (view == ViewEditButton || view == ViewLandmarkPage)) {
        // Confirm on a landmark in the list opens it for editing, the same as the edit button.
        EditSelectedLandmark();
    } else if (key == KeyExit || key == KeyBack || (key == KeyConfirm && view == ViewCloseButton)) {
        CloseSearchScreen();
        return 1;
    } else if (key == KeyConfirm && view == ViewLandmarkOrder) {
        StoreControlValue();
        ViewKind = ViewLandmarkPage;
    } else if (key == KeyConfirm) {
        SendNullMessageBeep(32);
        return 1;
    } else {
        return 0;
    }
    RefreshScreen();
    return 1;
}

// Serves two states of screen 17: the list with its buttons, and the detail view opened over it.
// As on screen 9, confirm finds the action by the focus and other keys by themselves.
int CMainFrame::OnLandmarkListKey(UINT key, LPARAM)
{
    using namespace landmark_screens;
    const int view = ViewKind;
    const bool detailView = view == ViewDetail || view == ViewDetailCloseButton;
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        // The detail view has just two controls, so next and previous do the same there.
        if (detailView)
            ViewKind = view == ViewDetail ? ViewDetailCloseButton : ViewDetail;
        else
            ViewKind = StepRing(kUseCycle, view, key == KeyNextControl);
        RefreshScreen();
        return 1;
    }
    if (key == KeyExit || key == KeyBack || (key == KeyConfirm && (detailView || view == ViewCloseButton))) {
        // Leaving the detail view only restores the focus from before it; the screen closes on a
        // further exit from the list.
        if (detailView) {
            ViewKind = DetailReturnView;
            RefreshScreen();
        } else {
            CloseSearchScreen();
        }
        return 1;
    }
    if (key == KeyConfirm && view == ViewLandmarkOrder) {
        StoreControlValue();
        ViewKind = ViewLandmarkPage;
        RefreshScreen();
        return 1;
    }
    const PointActionBinding* binding = nullptr;
    if (key == KeyConfirm) {
        // Confirm on a landmark in the list stands for the detail button. The other views are
        // looked up as they are, and one without an action beeps.
        binding = view == ViewLandmarkPage ? FindPointAction(ViewPointDetailButton, 0) : FindPointAction(view, 0);
        if (!binding || binding->action == PointAction::Landmark) {
            SendNullMessageBeep(32);
            return 1;
        }
    } else {
        // Action keys work from the list, the order field and the point buttons. From the close
        // button and the detail view they are left unhandled.
        const bool actionFocus = (view >= ViewPointCurrentButton && view <= ViewPointDetailButton)
            || view == ViewPointMapButton || view == ViewLandmarkOrder || view == ViewLandmarkPage;
        if (!actionFocus) return 0;
        binding = FindPointAction(0, key);
        if (!binding || binding->action == PointAction::Landmark) return 0;
    }
    StoreControlValue();
    const int k = SelectedLandmark();
    // An empty list leaves the place without a position: the actions refuse it with the beep,
    // after the current position's virtual-mode refusals.
    const PlacePoint place = k < 0 ? PlacePoint() : LandmarkPlace(UserLandmarks.Records[k], k);
    if (binding->action == PointAction::Detail) {
        // The answer of an address request opens the detail view; the landmark keeps no address.
        if (k < 0) return 1;
        // A landmark with a description shows it at once; only one without sends the address
        // request.
        if (!place.detail.IsEmpty())
            OpenDetail(place.detail);
        else
            RequestDetailAddress(place);
    } else if (binding->action == PointAction::Map) {
        // The map needs a real position, so an empty list is refused here before the empty place
        // could be used.
        if (k < 0)
            SendNullMessageBeep(32);
        else
            ShowPlaceOnBrailleMap(place.name, place.latitude, place.longitude);
    } else {
        RunRoutePointAction(binding->action, place, ViewLandmarkPage);
    }
    return 1;
}
