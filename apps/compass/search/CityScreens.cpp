// The city choice (screen 9): a city of the city table as a point or on the braille map; and the
// moves of a braille map from its own screens: to a city (screen 36) or to a landmark in list or
// distance order (screen 35).
#include "MainFrame.h"

#include "PointActions.h"
#include "ShellRequests.h"

#include <algorithm>
#include <iterator>

namespace city_screens {

constexpr int ViewMapMoveButton = 56; // "決定"
// The order in which the next and previous control keys walk screen 9: the three lists, the point
// buttons, then close.
constexpr int kCityChoiceCycle[] = { ViewRegionList, ViewCountryList, ViewCityList, ViewPointCurrentButton,
    ViewPointStartButton, ViewPointWaypointButton, ViewPointDestinationButton, ViewPointMapButton,
    ViewCloseButton };
constexpr int kMapMoveCycle[] = { ViewRegionList, ViewCountryList, ViewCityList, ViewMapMoveButton,
    ViewCloseButton };
constexpr int kMapPickCycle[] = { ViewLandmarkPage, ViewMapMoveButton, ViewCloseButton, ViewLandmarkOrder };

// Goes from the city list to the country list and from there to the region list; SharedCityKey
// swallows it on any other focus.
constexpr UINT kOneListUp = 1;

// The lists that have another list above them. The region list is the top one, so exit and back
// pass from there to the screen's own handling.
bool IsCityListStep(int view)
{
    return view == ViewCountryList || view == ViewCityList;
}

// The focuses from which a point action can start. The range test needs the view numbers from the
// current position button to the destination button to be consecutive.
bool IsCityActionFocus(int view)
{
    return view == ViewCityList || (view >= ViewPointCurrentButton && view <= ViewPointDestinationButton)
        || view == ViewPointMapButton;
}

// The keys screens 9 and 36 share: moves, one list up, and stepping down the lists. -1 for a key
// they leave to the screen.
template <std::size_t N> int SharedCityKey(CMainFrame& frame, const int (&cycle)[N], UINT key)
{
    const int view = frame.ViewKind;
    if (key == KeyNextControl || key == KeyPreviousControl) {
        // Runs while ViewKind still names the control being left.
        frame.StoreControlValue();
        frame.ViewKind = StepRing(cycle, view, key == KeyNextControl);
        frame.RefreshScreen();
        return 1;
    }
    if ((key == kOneListUp || key == KeyExit || key == KeyBack) && IsCityListStep(view)) {
        frame.StoreControlValue();
        // Needs the region, country and city list views to be numbered consecutively in that
        // order; the confirm step below relies on the same by adding one.
        frame.ViewKind = view - 1;
        frame.RefreshScreen();
        return 1;
    }
    if (key == kOneListUp) return 1;
    if (key == KeyConfirm && (view == ViewRegionList || view == ViewCountryList)) {
        frame.StoreControlValue();
        frame.ViewKind = view + 1;
        frame.RefreshScreen();
        return 1;
    }
    return -1;
}

} // namespace city_screens

// Follows CityChoice down the levels, testing each index against the list that the level above
// selected. On a bad index it beeps itself, so callers only have to stop. The pointer leads into
// CityLocations and holds only until that table is loaded again.
const NamedPoint* CMainFrame::ChosenCity()
{
    const CArray<CityRegion>& regions = CityLocations.Regions;
    const int32_t region = CityChoice[0];
    const int32_t country = CityChoice[1];
    const int32_t city = CityChoice[2];
    if (region >= 0 && region < regions.GetSize()) {
        const CArray<CityCountry>& countries = regions[region].countries;
        if (country >= 0 && country < countries.GetSize()) {
            const CArray<NamedPoint>& cities = countries[country].cities;
            if (city >= 0 && city < cities.GetSize()) return &cities[city];
        }
    }
    SendNullMessageBeep(32);
    return nullptr;
}

void CMainFrame::ShowPlaceOnBrailleMap(const CString& name, double latitude, double longitude)
{
    Announce(name + u"へ移動します", -1, -1, TRUE);
    OpenCurrentPositionMapAt(latitude, longitude);
}

// Finds the action in one of two ways: confirm looks it up by the focused button, any other key by
// the key itself. Returns 1 for a key dealt with, even by a beep, and 0 for one left to others.
int CMainFrame::OnCityChoiceKey(UINT key, LPARAM)
{
    using namespace city_screens;
    // Asked first, so exit and back reach the closing branch only from the region list or a
    // button; in the lower lists they have already gone up one level.
    const int shared = SharedCityKey(*this, kCityChoiceCycle, key);
    if (shared >= 0) return shared;
    const int view = ViewKind;
    if (key == KeyExit || key == KeyBack) {
        CloseSearchScreen();
        return 1;
    }
    const PointActionBinding* binding = nullptr;
    if (key == KeyConfirm) {
        if (view == ViewCloseButton) {
            CloseSearchScreen();
            return 1;
        }
        // Confirm on the city list names no action, so it beeps, although the action keys do work
        // from there.
        if (!IsCityActionFocus(view) || view == ViewCityList) {
            SendNullMessageBeep(32);
            return 1;
        }
        binding = FindPointAction(view, 0);
    } else {
        if (!IsCityActionFocus(view)) return 0;
        binding = FindPointAction(0, key);
        if (!binding || binding->action == PointAction::Landmark) return 0;
    }
    // Comes before ChosenCity, which reads the selection from CityChoice.
    StoreControlValue();
    const NamedPoint* city = ChosenCity();
    // ChosenCity has already beeped, and the key counts as handled.
    if (!city) return 1;
    PlacePoint place;
    place.name = city->name;
    place.latitude = city->latitude;
    place.longitude = city->longitude;
    if (binding->action == PointAction::Map)
        ShowPlaceOnBrailleMap(place.name, place.latitude, place.longitude);
    else if (!RunRoutePointAction(binding->action, place, ViewCityList))
        SendNullMessageBeep(32);
    return 1;
}

int CMainFrame::OnMapMoveKey(UINT key, LPARAM)
{
    using namespace city_screens;
    const int shared = SharedCityKey(*this, kMapMoveCycle, key);
    if (shared >= 0) return shared;
    const int view = ViewKind;
    if (key == KeyExit || key == KeyBack || (key == KeyConfirm && view == ViewCloseButton)) {
        StoreControlValue();
        ReturnToOriginMap(false);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    // Unlike on screen 9, confirm on the city list acts at once, because moving the map is the
    // only action here.
    if (view != ViewCityList && view != ViewMapMoveButton) {
        SendNullMessageBeep(32);
        return 1;
    }
    StoreControlValue();
    if (const NamedPoint* city = ChosenCity()) MoveMapToCity(MapOriginScreen, *city);
    return 1;
}

int CMainFrame::OnMapPickKey(UINT key, LPARAM)
{
    using namespace city_screens;
    const int view = ViewKind;
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        ViewKind = StepRing(kMapPickCycle, view, key == KeyNextControl);
        RefreshScreen();
        return 1;
    }
    if (key == KeyExit || key == KeyBack || (key == KeyConfirm && view == ViewCloseButton)) {
        StoreControlValue();
        ReturnToOriginMap(false);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    // Confirming the order only takes the focus back to the landmark list; the map stays where it
    // is.
    if (view == ViewLandmarkOrder) {
        StoreControlValue();
        ViewKind = ViewLandmarkPage;
        RefreshScreen();
        return 1;
    }
    if (view != ViewLandmarkPage && view != ViewMapMoveButton) {
        SendNullMessageBeep(32);
        return 1;
    }
    // Any value but 1 means list order, the same reading as in SelectedLandmark, so the emptiness
    // test looks at the list the selection comes from.
    const int order = MapLandmarkOrder == 1 ? 1 : 0;
    if (LandmarkOrderIndex[order].IsEmpty()) {
        SendNullMessageBeep(32);
        return 1;
    }
    StoreControlValue();
    const int k = SelectedLandmark();
    if (k < 0) return 1;
    const UserPoi& landmark = UserLandmarks.Records[k];
    MoveMapToCity(MapOriginScreen, NamedPoint { landmark.name, landmark.latitude, landmark.longitude });
    return 1;
}
