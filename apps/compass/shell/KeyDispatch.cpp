// Who gets a braille or cursor-routing key: by input layer the menu, the prompt, or in the screen
// layer the current screen's handler and then the focused control.
#include "MainFrame.h"

#include "ShellRequests.h"

#include <algorithm>

namespace {

// Pairs a screen with the member function that sees its keys first. A handler returns nonzero when
// it has dealt with the key, and 0 to let it go on to the focused control.
struct ScreenHandlerRow {
    int screen;
    int (CMainFrame::*handler)(UINT key, LPARAM value);
};

// One row a screen; a screen without a row passes its keys on to the focused control.
constexpr ScreenHandlerRow kScreenHandlerRows[] = {
    { ScreenMain, &CMainFrame::OnMainScreenKey },
    { ScreenRoutePoints, &CMainFrame::OnRoutePointsKey },
    { ScreenRouteResult, &CMainFrame::OnRouteResultKey },
    { ScreenGpsInfo, &CMainFrame::OnGpsInfoKey },
    { ScreenDeviceChoice, &CMainFrame::OnDeviceChoiceKey },
    { ScreenCurrentMap, &CMainFrame::OnCurrentMapKey },
    { ScreenPointMap, &CMainFrame::OnPointMapKey },
    { ScreenRouteMap, &CMainFrame::OnRouteMapKey },
    // The near, keyword and landmark search screens.
    { ScreenNearSearchResults, &CMainFrame::OnNearSearchKey },
    { ScreenKeywordSearchSetup, &CMainFrame::OnKeywordSearchSetupKey },
    { ScreenKeywordSearchResults, &CMainFrame::OnKeywordSearchKey },
    { ScreenLandmarkSearchResults, &CMainFrame::OnLandmarkSearchKey },
    // The address screens.
    { ScreenFullAddress, &CMainFrame::OnFullAddressKey },
    { ScreenLevelAddress, &CMainFrame::OnLevelAddressKey },
    // The point screens, the city choice, the map moves and the landmark screens.
    { ScreenCityChoice, &CMainFrame::OnCityChoiceKey },
    { ScreenCurrentAddress, &CMainFrame::OnCurrentAddressKey },
    { ScreenCurrentPosition, &CMainFrame::OnCurrentPositionKey },
    { ScreenLandmarkEdit, &CMainFrame::OnLandmarkEditKey },
    { ScreenLandmarkDelete, &CMainFrame::OnLandmarkDeleteKey },
    { ScreenLandmarkList, &CMainFrame::OnLandmarkListKey },
    { ScreenMapPointActions, &CMainFrame::OnMapPointActionKey },
    { ScreenMapPick, &CMainFrame::OnMapPickKey },
    { ScreenMapMove, &CMainFrame::OnMapMoveKey },
    // The calibration, the phone address and the settings screens.
    { ScreenCalibration, &CMainFrame::OnCalibrationKey },
    { ScreenPhoneAddress, &CMainFrame::OnPhoneIpKey },
    { ScreenSensorSettings, &CMainFrame::OnSensorSettingsKey },
    { ScreenWalkingSettings, &CMainFrame::OnWalkingSettingsKey },
    { ScreenCategorySettings, &CMainFrame::OnCategorySettingsKey },
    { ScreenRouteSettings, &CMainFrame::OnRouteSettingsKey },
    { ScreenDisplaySettings, &CMainFrame::OnDisplaySettingsKey },
    { ScreenMatchingSettings, &CMainFrame::OnMapMatchingSettingsKey },
    { ScreenManualMatching, &CMainFrame::OnManualMatchingKey },
    { ScreenVirtualWalkStart, &CMainFrame::OnVirtualWalkStartKey },
    { ScreenVirtualWalking, &CMainFrame::OnVirtualWalkKey },
};

bool IsButtonView(int view)
{
    return view >= ViewFirstButton && view <= ViewLastButton;
}

bool IsListView(int view)
{
    // Holds only while the list views are numbered without a gap; StoreControlValue tests the same
    // range.
    return view >= ViewFacilityOrder && view <= ViewRadarRanges;
}

// The screens that exist only while their search starts.
bool IsSearchStartScreen(int screen)
{
    return screen == ScreenNearSearchStart || screen == ScreenKeywordSearchSetup
        || screen == ScreenLandmarkSearchStart;
}

// A list's own keys, with ten items at a time.
void RouteListKey(CTivListboxCtrl& list, UINT key, LPARAM value)
{
    // The jumps stop at the ends of the list: with 25 items, ten down from 20 goes to 24, and ten
    // up from 4 goes to 0.
    const int current = list.GetCurSel();
    if (key == KeyTenDown) {
        list.SetCurSel(std::min(current + 10, list.GetCount() - 1));
        list.DisplayItem(0);
    } else if (key == KeyTenUp) {
        list.SetCurSel(std::max(current - 10, 0));
        list.DisplayItem(0);
    } else {
        list.OnBrailleKeyProc(key, value);
    }
}

} // namespace

CMainFrame::ScreenKeyHandlers CMainFrame::DefaultScreenHandlers()
{
    // The table's member pointers become callables that take the frame as their first argument. A
    // screen without a row keeps an empty entry, which CallScreenHandler tests for.
    ScreenKeyHandlers handlers;
    for (const ScreenHandlerRow& row : kScreenHandlerRows)
        handlers[row.screen] = row.handler;
    return handlers;
}

int CMainFrame::CallScreenHandler(int screen, UINT key, LPARAM value)
{
    // An unknown screen or an empty entry gives 0, the same answer as a handler that did not want
    // the key, so RouteScreenKey carries on.
    if (screen < 0 || screen >= ScreenCount || !ScreenHandlers[screen]) return 0;
    return ScreenHandlers[screen](*this, key, value);
}

CTivButtonCtrl* CMainFrame::ButtonOfView(int view) const
{
    if (!IsButtonView(view)) return nullptr;
    // Two views share the third button, so the detail screen's close view is mapped to the
    // ordinary one before the index is worked out.
    if (view == ViewDetailCloseButton) view = ViewCloseButton;
    // The second close view takes a number but no button, so the views after it are one further
    // from their index: view 35 gives 0, view 50 gives 15 and view 52 gives 52 - 35 - 1 = 16.
    const int index = view < ViewDetailCloseButton ? view - ViewFirstButton : view - ViewFirstButton - 1;
    return Buttons[index].get();
}

LRESULT CMainFrame::OnKeyMessage(WPARAM key, LPARAM value)
{
    const UINT code = static_cast<UINT>(key);
    switch (InputLayer) {
    case LayerMenu:
        OnMenuKey(code, value);
        break;
    case LayerScreen:
        RouteScreenKey(code, value);
        break;
    case LayerPrompt:
        OnPromptKey(code, value);
        break;
    default:
        break;
    }
    return 0;
}

void CMainFrame::RouteScreenKey(UINT key, LPARAM value)
{
    // The order of the tests decides who gets the key: a running search or web request holds back
    // everything else, then come text input, the landmark page, the screen's handler and last the
    // focused control.
    if (ManualSearchBusy()) {
        SendNullMessageBeep(32);
        return;
    }
    if (WebSession) {
        // The close is posted, so it is handled after this key's processing has returned. Other
        // keys are dropped without a sound during the request.
        if (key == KeyExit || key == KeyCloseDuringWeb) PostMessage(WM_CLOSE);
        return;
    }
    if (EditInputMode) {
        // Text input goes straight to the field, so that typed keys do not run the screen's
        // commands. The exit key reaches the field as KeyEndEdit and ends only the input. The mode
        // is dropped after the field has had the key.
        Edit->OnBrailleKey(key == KeyExit ? KeyEndEdit : key, value);
        if (key == KeyExit || key == KeyConfirm || key == KeyYes || key == KeyEndEdit || key == KeyBack)
            EditInputMode = 0;
        return;
    }
    // Asked before the list, which knows only the rows of the page shown, while these keys move
    // through the whole landmark list. A key that is no page key goes on as usual.
    if (ViewKind == ViewLandmarkPage && OnLandmarkPageKey(key)) return;
    if (CallScreenHandler(ScreenId, key, value)) return;
    // Every key is a command on the main screen: one it does not know is refused aloud.
    if (ScreenId == ScreenMain) {
        SendNullMessageBeep(32);
        return;
    }

    if (IsEditFieldView(ViewKind)) {
        // The field gets this key too; from the next key on, the input branch above takes over.
        if (key == KeyEditInput) EditInputMode = 1;
        Edit->OnBrailleKey(key, value);
    } else if (CTivButtonCtrl* button = ButtonOfView(ViewKind)) {
        button->OnBrailleKeyProc(key, value);
    } else if ((ViewKind == ViewFacilityOrder || ViewKind == ViewFacilityList)
        && IsSearchStartScreen(ScreenId)) {
        // Refused while the search is starting. This branch has to precede the list test, whose
        // range takes in both of these views.
        SendNullMessageBeep(32);
    } else if (IsListView(ViewKind)) {
        RouteListKey(*List, key, value);
    }
}

LRESULT CMainFrame::OnCursorKeyMessage(WPARAM cell, LPARAM value)
{
    if (InputLayer == LayerMenu) {
        Menu->OnBrailleCursor(cell, value);
    } else if (InputLayer == LayerPrompt) {
        Prompt->OnBrailleCursor(cell, value);
    } else if (InputLayer == LayerScreen) {
        if (ViewKind == ViewBrailleMap) {
            // Only cells 0 to 30 can be chosen on the map; a higher one is refused and leaves the
            // map state as it was.
            if (cell > 30) {
                SendNullMessageBeep(32);
                return 0;
            }
            MapOfScreen(ScreenId).Render();
            MapScreenState& state = MapStateOfScreen(ScreenId);
            // Compared with the previous cell before that is overwritten: another cell resets the
            // item index, while the same cell pressed again keeps it. The screen is refreshed once
            // both are set.
            if (static_cast<int>(cell) != state.statusCode) state.itemIndex = 1000;
            state.statusCode = static_cast<int>(cell);
            RefreshScreen();
        } else if (ViewKind == ViewMainStatus) {
            // The status line is spoken and shown, never held: nothing to route into.
            SendNullMessageBeep(32);
        } else if (ViewKind > ViewMainStatus && ViewKind <= ViewHeading360) {
            // The main status and the braille map were taken out above, so this range covers the
            // remaining views up to ViewHeading360.
            Edit->OnBrailleCursor(cell, value);
        } else if (CTivButtonCtrl* button = ButtonOfView(ViewKind)) {
            button->OnCursorKeyProc(cell, value);
        } else if (IsListView(ViewKind)) {
            List->OnCursorKeyProc(cell, value);
        }
    }
    return 0;
}
