// Three small screens: the route search result (28), the GPS information (29) and the choice of
// the Bluetooth GPS receiver (30).
#include "MainFrame.h"

#include "ShellRequests.h"

#include <initializer_list>

namespace {

// Compares by value in list order, so an empty list gives false.
bool IsOneOf(UINT key, std::initializer_list<UINT> keys)
{
    for (UINT k : keys)
        if (key == k) return true;
    return false;
}

// The order in which StepRing moves the focus on the receiver screen; the next-control key steps
// forward, the previous-control key backward.
constexpr int kDeviceChoiceRing[] = { ViewDeviceList, ViewSetButton, ViewCancelButton };

} // namespace

// Returns 1 when the key was used up and 0 when it is left to the caller; the other two handlers
// here do the same.
int CMainFrame::OnRouteResultKey(UINT key, LPARAM)
{
    if (key == KeyPreviousControl || key == KeyNextControl) {
        // Runs before ViewKind changes, while ViewKind still names the control being left.
        StoreControlValue();
        ViewKind = ViewKind == ViewRouteResult ? ViewCloseButton : ViewRouteResult;
        RefreshScreen();
        return 1;
    }
    // Confirm closes from the close button alone; the back and exit keys close from either
    // control.
    if ((key == KeyConfirm && ViewKind == ViewCloseButton) || key == KeyBack || key == KeyExit) {
        ScreenId = ScreenMain;
        ViewKind = ViewMainStatus;
        Announce(u"閉じる", -1, -1, TRUE);
        RefreshScreen();
        return 1;
    }
    if (key == KeyConfirm) {
        SendNullMessageBeep(32);
        return 1;
    }
    return 0;
}

int CMainFrame::OnGpsInfoKey(UINT key, LPARAM)
{
    if (key == KeyPreviousControl || key == KeyNextControl) {
        StoreControlValue();
        ViewKind = ViewKind == ViewGpsInfoLine ? ViewCloseButton : ViewGpsInfoLine;
        RefreshScreen();
        return 1;
    }
    if (key == KeyBack || key == KeyExit || (key == KeyConfirm && ViewKind == ViewCloseButton)) {
        Announce(u"閉じる", -1, -1, TRUE);
        ScreenId = ScreenMain;
        ViewKind = ViewMainStatus;
        RefreshScreen();
        return 1;
    }
    // Confirm on an information line is used up without a sound or a redraw.
    if (key == KeyConfirm) return 1;
    if (ViewKind != ViewGpsInfoLine) return 0;

    const int count = static_cast<int>(GpsInfoLines.GetSize());
    int line = GpsInfoLineIndex;
    if (IsOneOf(key, { 18, 22, 24, 86, 8192 })) {
        if (line <= 0) {
            SendNullMessageBeep(32);
            return 1;
        }
        --line;
    } else if (IsOneOf(key, { 48, 144, 208, 212, 16384 })) {
        if (line + 1 >= count) {
            SendNullMessageBeep(32);
            return 1;
        }
        ++line;
    } else if (key == 30) {
        line = 0;
    } else if (key == 240) {
        // An empty list gives 0, not -1.
        line = count > 0 ? count - 1 : 0;
    } else {
        return 0;
    }
    GpsInfoLineIndex = line;
    RefreshScreen();
    return 1;
}

int CMainFrame::OnDeviceChoiceKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        ViewKind = StepRing(kDeviceChoiceRing, ViewKind, key == KeyNextControl);
        RefreshScreen();
        return 1;
    }
    if (key == KeyBack || key == KeyExit || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Announce(u"キャンセル", -1, -1, TRUE);
    } else if (key == KeyConfirm && (ViewKind == ViewDeviceList || ViewKind == ViewSetButton)) {
        StoreControlValue();
        // With an empty list or an index outside it, the stored receiver name stays as it was and
        // nothing is saved.
        if (ListSelection >= 0 && ListSelection < BtDevices.Devices.GetSize()) {
            BtDeviceName = BtDevices.Devices[ListSelection].name;
            SaveBtDeviceName();
        }
        Announce(u"設定しました", -1, -1, TRUE);
    } else {
        return key == KeyConfirm ? 1 : 0;
    }
    // Setting and cancelling both end here. Positioning starts after a new name has been stored,
    // and it starts on cancel too.
    InputLayer = LayerScreen;
    ScreenId = ScreenMain;
    PreviousScreenId = ScreenMain;
    ViewKind = ViewMainStatus;
    StartPositioning(CompassSource, GpsSource);
    RefreshScreen();
    return 1;
}
