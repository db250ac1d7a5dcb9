// The settings screens 18 to 24: sensors, walking, facility categories, route search, display,
// map matching and the manual map matching's road choice. Each works on the frame's form fields
// and only its confirmation copies them into the settings, saves them and tells the engine.
#include "MainFrame.h"

#include "EngineSeam.h"
#include "ShellRequests.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace {

using namespace setting_bits;

// Runs the settings screens from opening to confirmation or cancel. An opener loads the form
// fields from the settings, sets ScreenId and ViewKind and has RefreshScreen draw the first
// control; from then on the screen's key handler moves the focus, switches values and ends the
// screen. Handlers return 1 for a key they dealt with, even if only by ignoring or refusing it,
// and 0 for one they have no use for. Values shown in a control reach the form through
// StoreControlValue, which therefore has to run before the focus moves or a list's choice is
// applied. Cancelling needs no undo, as the next opening loads the form again.
constexpr UINT kToggleKey = 16;
constexpr UINT kGroupFirstKey = 30;
constexpr UINT kGroupLastKey = 240;
constexpr UINT kGroupUpKeys[] = { 18, 22, 24, 86, 8192 };
constexpr UINT kGroupDownKeys[] = { 48, 144, 208, 212, 16384 };

constexpr const char16_t* kBluetoothText = u"Bluetooth";
constexpr const char16_t* kPhoneText = u"スマートフォン";
constexpr const char16_t* kExternalCompassText = u"AMI603SD";
constexpr const char16_t* kInternalCompassText = u"内蔵コンパス";
constexpr const char16_t* kInternalGpsText = u"内蔵GPS";
constexpr const char16_t* kGpsCourseText = u"GPSから方位を取得";

// The distance stored when automatic rerouting is switched on; 0 means off. A different nonzero
// distance loaded from the settings is replaced by this one after switching off and on again.
constexpr int32_t kAutoRerouteOn = 20;
// Rows 0 to 8, each with the mask bit of its own number; the row for all categories is -1 and
// isn't counted.
constexpr int kCategoryRows = 9;

template <std::size_t N> bool KeyAmong(UINT key, const UINT (&keys)[N])
{
    for (UINT k : keys)
        if (k == key) return true;
    return false;
}

// These keys cancel from any control, unlike KeyConfirm, which cancels only on the cancel or close
// button.
bool IsCancelKey(UINT key)
{
    return key == KeyBack || key == KeyExit;
}

constexpr int kSensorRing[] = { ViewGpsDevices, ViewDeviceList, ViewCompassDevices, ViewCalibrateButton,
    ViewSixteenPoints, ViewSetButton, ViewCancelButton };
constexpr int kCategoryRing[] = { ViewCategoryItem, ViewRadarRanges, ViewSetButton, ViewCloseButton };
constexpr int kRoadChoiceRing[] = { ViewRoadChoice, ViewMatchRunButton, ViewCancelButton };

// The focus moved along a ring: the control's value read back first.
void MoveFocus(CMainFrame& frame, int view)
{
    // Must come before ViewKind changes, because the value belongs to the control that is still
    // focused.
    frame.StoreControlValue();
    frame.ViewKind = view;
    frame.RefreshScreen();
}

void SayAndWait(CMainFrame& frame, const CString& text)
{
    frame.Announce(text, -1, -1, TRUE);
}

// A settings screen shown on its first control; remember: the screen it came from is kept.
void ShowFormScreen(CMainFrame& frame, int screen, int view, bool remember)
{
    // Has to read ScreenId before the next line overwrites it.
    if (remember) frame.PreviousScreenId = frame.ScreenId;
    frame.ScreenId = screen;
    frame.ViewKind = view;
    frame.RefreshScreen();
}

// Goes to the main screen and not to PreviousScreenId. The sensor screen must not end this way,
// since positioning would stay stopped.
void Leave(CMainFrame& frame)
{
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    frame.RefreshScreen();
}

void Refuse()
{
    SendNullMessageBeep(32);
}

// A vertical group's keys moving its line between first and last; at an end the refusal beep.
enum class GroupMove { NotAGroupKey, Moved, AtEnd };

// Works out the target line first and writes it back only when it lies in range, so a refused key
// changes nothing. There is no wrapping: in a group from -1 to 8, down on 8 gives 9, which beeps
// and returns AtEnd. The first and last keys aim at a valid line and count as Moved even if the
// line is already there.
GroupMove MoveInGroup(UINT key, int& line, int first, int last)
{
    int next = line;
    if (KeyAmong(key, kGroupUpKeys))
        next = line - 1;
    else if (KeyAmong(key, kGroupDownKeys))
        next = line + 1;
    else if (key == kGroupFirstKey)
        next = first;
    else if (key == kGroupLastKey)
        next = last;
    else
        return GroupMove::NotAGroupKey;
    if (next < first || next > last) {
        Refuse();
        return GroupMove::AtEnd;
    }
    line = next;
    return GroupMove::Moved;
}

// A sensor source list: the items the engine offers in order, the item of the current source
// selected; none matching selects the first while its text reads "スマートフォン".
struct SourceItem {
    const char16_t* text;
    // The number kept in GpsSource or CompassSource, which is not the position in the list.
    int source;
    bool offered;
};

// Builds the list and finds the selection in one pass. The index counts only offered items: with
// GPS source 0 current, Bluetooth is at index 1 while the internal GPS is offered and at index 0
// when it is not. A current source that isn't offered counts as no match.
void FillSourceList(std::initializer_list<SourceItem> items, int current, CStringArray& texts,
    int32_t& index, CString& text)
{
    texts.RemoveAll();
    index = 0;
    text = kPhoneText;
    for (const SourceItem& item : items) {
        if (!item.offered) continue;
        if (item.source == current) {
            // Taken before the item is added, so the present size is the position the item is
            // about to get.
            index = static_cast<int32_t>(texts.GetSize());
            text = item.text;
        }
        texts.Add(item.text);
    }
}

// ---- Sensor settings ----

bool SkipsOnSensorRing(const CMainFrame& frame, int view)
{
    // A device can be picked only while Bluetooth is the chosen GPS source.
    if (view == ViewDeviceList) return frame.GpsChoiceText != kBluetoothText;
    // Calibration is for the two real compasses; the phone and the heading taken from GPS have
    // none, so the focus passes over the button.
    if (view == ViewCalibrateButton)
        return frame.CompassChoiceText == kPhoneText || frame.CompassChoiceText == kGpsCourseText;
    return false;
}

// Back to the main screen with positioning started on the sources, changed or not.
void FinishSensorSettings(CMainFrame& frame)
{
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    // OpenSensorSettings stopped positioning, so cancelling has to pass through here as well to
    // start it again.
    frame.StartPositioning(frame.CompassSource, frame.GpsSource);
    frame.RefreshScreen();
}

// Turns the chosen texts back into source numbers. The texts are compared because list positions
// shift with what the engine offers; they must stay the same constants the opener puts in the
// lists. The caller has to run StoreControlValue first.
void ApplySensorSettings(CMainFrame& frame)
{
    if (frame.GpsChoiceText == kBluetoothText) {
        frame.GpsSource = 0;
        const int selection = frame.ListSelection;
        // Without a valid selection, as when no device is known, Bluetooth still becomes the
        // source and the earlier device name stays.
        if (selection >= 0 && selection < frame.BtDevices.Devices.GetSize()) {
            frame.BtDeviceName = frame.BtDevices.Devices[selection].name;
            frame.SaveBtDeviceName();
        }
    } else if (frame.GpsChoiceText == kPhoneText) {
        frame.GpsSource = 1;
    }
    if (frame.GpsChoiceText == kInternalGpsText) frame.GpsSource = 2;

    // A text that matches none of these leaves CompassSource as it was.
    const CString& compass = frame.CompassChoiceText;
    if (compass == kExternalCompassText)
        frame.CompassSource = 0;
    else if (compass == kPhoneText)
        frame.CompassSource = 1;
    else if (compass == kInternalCompassText)
        frame.CompassSource = 2;
    else if (compass == kGpsCourseText)
        frame.CompassSource = 99;
    frame.SixteenPointReading = frame.FormSixteenPoint;
    SayAndWait(frame, u"設定を変更しました");
    FinishSensorSettings(frame);
}

// The calibration of the chosen compass; positioning stays stopped.
void OpenCalibration(CMainFrame& frame)
{
    const CString& compass = frame.CompassChoiceText;
    if (compass == kPhoneText) {
        Refuse();
        return;
    }
    // The heading taken from GPS ends here without a sound; only the phone is refused with a beep.
    if (compass != kExternalCompassText && compass != kInternalCompassText) return;
    // The same numbers CompassSource uses for these two compasses, 0 for the external and 2 for
    // the internal one.
    frame.CalibrationDevice = compass == kExternalCompassText ? 0 : 2;
    frame.CalibrationStep = 0;
    frame.ScreenId = ScreenCalibration;
    frame.ViewKind = ViewMainStatus;
    SayAndWait(frame, u"校正を開始します");
    // Away from the main screen ViewMainStatus draws nothing, so this refresh shows nothing before
    // the list that follows.
    frame.RefreshScreen();
    frame.CalibrationStep = 5;
    if (frame.CalibrationDevice == 0)
        frame.ShowAmiDirList();
    else
        frame.ShowOnHandDirList();
}

// ---- The plain form screens: walking, display and map matching ----

// A ring of controls, a switch on some of them, and an apply from the ones that confirm.
struct FormScreen {
    // The order in which the focus moves; it wraps round at both ends.
    std::span<const int> ring;
    // Views on which KeyConfirm applies the form. On a view left out of here the key is taken but
    // changes nothing.
    std::span<const int> confirming;
    bool (*toggle)(CMainFrame& frame); // key 16 on the focused control; false when unused
    // Copies the form into the settings, saves and informs the engine as needed; the announcement
    // and the return to the main screen are left to OnFormScreenKey.
    void (*apply)(CMainFrame& frame);
};

bool Holds(std::span<const int> views, int view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Handles a key for the walking, display and map matching screens, which differ only in the
// FormScreen passed in. The order of the tests matters: KeyConfirm on the cancel button has to be
// caught before the general confirm below.
int OnFormScreenKey(CMainFrame& frame, UINT key, const FormScreen& screen)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(frame, StepRing(screen.ring, frame.ViewKind, key == KeyNextControl));
        return 1;
    }
    if (key == kToggleKey) {
        // A focused control without a switch gives the key back as unused, with no redraw.
        if (!screen.toggle(frame)) return 0;
        frame.RefreshScreen();
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && frame.ViewKind == ViewCancelButton)) {
        SayAndWait(frame, u"キャンセル");
        Leave(frame);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    if (!Holds(screen.confirming, frame.ViewKind)) return 1;
    // The focused list may hold a choice that is not in the form yet, and the apply reads only the
    // form.
    frame.StoreControlValue();
    screen.apply(frame);
    SayAndWait(frame, u"設定を変更しました");
    Leave(frame);
    return 1;
}

constexpr int kWalkingRing[] = { ViewPositioningModes, ViewSpeedCorrection, ViewStrideCorrection, ViewWalkSpeeds,
    ViewStrides, ViewSetButton, ViewCancelButton };
constexpr int kWalkingConfirming[] = { ViewSpeedCorrection, ViewStrideCorrection, ViewSetButton,
    ViewPositioningModes, ViewWalkSpeeds, ViewStrides };

// The spans refer to the arrays above, which live as long as the program, so the screen
// description can be kept as a constant.
const FormScreen kWalkingScreen { kWalkingRing, kWalkingConfirming,
    [](CMainFrame& frame) {
        if (frame.ViewKind != ViewSpeedCorrection && frame.ViewKind != ViewStrideCorrection) return false;
        // The two corrections exclude each other, so the key picks the focused one instead of
        // flipping it; pressing it twice changes nothing.
        frame.FormCorrectionKind = frame.ViewKind == ViewSpeedCorrection ? 0 : 1;
        return true;
    },
    [](CMainFrame& frame) {
        // Index 3 gives 900, the entry shown as 0.9 m/s; in the next line stride index 4 gives
        // 700, shown as 70 cm.
        frame.WalkSpeed = 600 + 100 * frame.FormSpeedIndex;
        frame.WalkStride = 500 + 50 * frame.FormStrideIndex;
        // One number packs three settings: the correction kind in bits 0 to 3, the positioning
        // mode from bit 4 and map matching at bit 8. Stride (1), hybrid (2) and matching on (1)
        // give 1 + 32 + 256 = 289. ViewMapMatchingCheck isn't on this ring, so the matching flag
        // only passes through.
        frame.WalkDrMode
            = frame.FormCorrectionKind | (frame.FormPositioningMode << 4) | (frame.FormUseMapMatching << 8);
        frame.SaveWalkDrMode();
        NVE_SetWalkSpeed(frame.WalkSpeed);
        NVE_SetWalkStride(frame.WalkStride);
    } };

constexpr int kDisplayRing[] = { ViewAddressLevels, ViewHeading360, ViewSetButton, ViewCancelButton };
constexpr int kDisplayConfirming[] = { ViewAddressLevels, ViewHeading360, ViewSetButton };

const FormScreen kDisplayScreen { kDisplayRing, kDisplayConfirming,
    [](CMainFrame& frame) {
        if (frame.ViewKind != ViewHeading360) return false;
        frame.FormHeading360 = frame.FormHeading360 == 0 ? 1 : 0;
        return true;
    },
    [](CMainFrame& frame) {
        frame.AddressDisplayLevel = frame.FormAddressLevel;
        frame.Heading360Display = frame.FormHeading360;
        frame.SaveDisplaySettings();
    } };

constexpr int kMatchingRing[] = { ViewRoadAngleCheck, ViewSetButton, ViewCancelButton };
constexpr int kMatchingConfirming[] = { ViewRoadAngleCheck, ViewSetButton };

const FormScreen kMatchingScreen { kMatchingRing, kMatchingConfirming,
    [](CMainFrame& frame) {
        if (frame.ViewKind != ViewRoadAngleCheck) return false;
        frame.FormMmUseRoadAngle = frame.FormMmUseRoadAngle == 0 ? 1 : 0;
        return true;
    },
    [](CMainFrame& frame) {
        frame.MmUseRoadAngle = frame.FormMmUseRoadAngle;
        frame.SaveMmUseRoadAngle();
        NVE_SetMMUseRoadAngle(frame.MmUseRoadAngle);
    } };

// ---- Route search settings ----

constexpr int kRouteGroup[] = { ViewUseHighway, ViewPreferStraight, ViewStraightGuide, ViewReverseGuide,
    ViewAutoReroute };
// Has to equal the number of views in kRouteGroup, since it bounds both the search and the last
// line of the group.
constexpr int kRouteGroupSize = 5;

// The view's line in the group, or -1 for a view outside it, which the key handler also uses to
// tell group items from buttons.
int RouteGroupIndex(int view)
{
    for (int i = 0; i < kRouteGroupSize; ++i)
        if (kRouteGroup[i] == view) return i;
    return -1;
}

// Gives the form field of an item that is a plain 0 or 1. Automatic rerouting gets null because
// its field holds a distance, and the caller switches that one itself.
int32_t* RouteCheckField(CMainFrame& frame, int view)
{
    RouteSearchOptions& route = frame.FormRouteSettings;
    switch (view) {
    case ViewUseHighway:
        return &route.UseHighway;
    case ViewPreferStraight:
        return &route.SearchType;
    case ViewStraightGuide:
        return &route.StraightGuide;
    case ViewReverseGuide:
        return &route.ReverseGuide;
    default:
        return nullptr;
    }
}

} // namespace

// ---- Openers ----

void CMainFrame::OpenSensorSettings()
{
    // Preselects the saved device by name; if it is not among the known devices, the first entry
    // stays selected.
    ListSelection = 0;
    for (INT_PTR i = 0; i < BtDevices.Devices.GetSize(); ++i)
        if (BtDevices.Devices[i].name == BtDeviceName) {
            ListSelection = static_cast<int>(i);
            break;
        }
    // Availability is asked on every opening, so the lists can differ from one time to the next.
    // The GPS-derived heading is offered unconditionally, which keeps the compass list from ever
    // being empty.
    EngineSeam& engine = Engine();
    FillSourceList({ { kInternalGpsText, 2, engine.GetGPSAvailable(2) != 0 },
                       { kBluetoothText, 0, engine.GetGPSAvailable(0) != 0 },
                       { kPhoneText, 1, engine.GetGPSAvailable(1) != 0 } },
        GpsSource, GpsChoiceItems, GpsChoiceIndex, GpsChoiceText);
    FillSourceList({ { kInternalCompassText, 2, engine.GetSensorAvailable("ONHAND") != 0 },
                       { kExternalCompassText, 0, engine.GetSensorAvailable("AMI603SD") != 0 },
                       { kPhoneText, 1, engine.GetSensorAvailable("IPHONE3GS") != 0 },
                       { kGpsCourseText, 99, true } },
        CompassSource, CompassChoiceItems, CompassChoiceIndex, CompassChoiceText);
    FormSixteenPoint = SixteenPointReading;
    // Positioning stays off while the screen is open. Confirming and cancelling both restart it
    // through FinishSensorSettings, while going on to calibration leaves it off.
    StopPositioning();
    ScreenId = ScreenSensorSettings;
    ViewKind = ViewGpsDevices;
    RefreshScreen();
}

void CMainFrame::OpenWalkingSettings()
{
    // Undoes the packing done on confirmation: 289 gives mode 2, correction kind 1 and, by the
    // matching bit, map matching on.
    FormPositioningMode = (WalkDrMode >> 4) & 0xF;
    // The division drops what lies between two steps: a speed of 1250 gives index 6, and
    // confirming then stores 1200.
    FormSpeedIndex = (WalkSpeed - 600) / 100;
    FormStrideIndex = (WalkStride - 500) / 50;
    FormCorrectionKind = WalkDrMode & 0xF;
    FormUseMapMatching = (WalkDrMode & kMatchingBit) ? 1 : 0;
    ShowFormScreen(*this, ScreenWalkingSettings, ViewPositioningModes, false);
}

void CMainFrame::OpenCategorySettings()
{
    // Starts on the row for all categories, above category 0.
    FormCategoryCursor = -1;
    FormCategoryMask = AutoSearchCondition.categoryBits;
    // The radar size isn't stored itself but read from the third off range, which is 36 for small
    // and 56 for large. The unsigned cast makes a negative range count as large.
    FormRadarSize = static_cast<uint32_t>(RadarOffRange[2]) > 49u ? 1 : 0;
    ShowFormScreen(*this, ScreenCategorySettings, ViewCategoryItem, true);
}

void CMainFrame::OpenRouteSettings()
{
    FormRouteSettings = RouteSettings;
    // Copied as a distance, so confirming without touching the item keeps a value other than 20.
    FormAutoReroute = AutoRerouteDistance;
    ShowFormScreen(*this, ScreenRouteSettings, ViewUseHighway, true);
}

void CMainFrame::OpenDisplaySettings()
{
    FormAddressLevel = AddressDisplayLevel;
    FormHeading360 = Heading360Display;
    ShowFormScreen(*this, ScreenDisplaySettings, ViewAddressLevels, true);
}

void CMainFrame::OpenMapMatchingSettings()
{
    FormMmUseRoadAngle = MmUseRoadAngle;
    ShowFormScreen(*this, ScreenMatchingSettings, ViewRoadAngleCheck, false);
}

// ---- Key handlers ----

int CMainFrame::OnSensorSettingsKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        // The skip test looks at the current choices: going forwards from the GPS list leads to
        // the device list with Bluetooth chosen, and otherwise straight to the compass list.
        ViewKind = StepRing(kSensorRing, ViewKind, key == KeyNextControl, [this](int view) { return SkipsOnSensorRing(*this, view); });
        RefreshScreen();
        return 1;
    }
    if (key == kToggleKey) {
        if (ViewKind != ViewSixteenPoints) return 0;
        // Flips the flag on the understanding that it is 0 or 1.
        FormSixteenPoint = 1 - FormSixteenPoint;
        RefreshScreen();
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        SayAndWait(*this, u"キャンセル");
        FinishSensorSettings(*this);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    StoreControlValue();
    switch (ViewKind) {
    case ViewGpsDevices:
        // Bluetooth still needs a device, so confirming moves to the device list, and confirming
        // there applies the settings. Any other GPS source is applied at once.
        if (GpsChoiceText == kBluetoothText) {
            ViewKind = ViewDeviceList;
            RefreshScreen();
        } else {
            ApplySensorSettings(*this);
        }
        break;
    case ViewCalibrateButton:
        OpenCalibration(*this);
        break;
    case ViewCompassDevices:
    case ViewDeviceList:
    case ViewSixteenPoints:
    case ViewSetButton:
        ApplySensorSettings(*this);
        break;
    default:
        break;
    }
    return 1;
}

int CMainFrame::OnWalkingSettingsKey(UINT key, LPARAM)
{
    return OnFormScreenKey(*this, key, kWalkingScreen);
}

int CMainFrame::OnDisplaySettingsKey(UINT key, LPARAM)
{
    return OnFormScreenKey(*this, key, kDisplayScreen);
}

int CMainFrame::OnMapMatchingSettingsKey(UINT key, LPARAM)
{
    return OnFormScreenKey(*this, key, kMatchingScreen);
}

int CMainFrame::OnCategorySettingsKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing(kCategoryRing, ViewKind, key == KeyNextControl));
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCloseButton)) {
        Leave(*this);
        SayAndWait(*this, u"閉じる");
        return 1;
    }
    if (key == KeyConfirm) {
        // Categories are ticked with the toggle key; confirming works only from the radar list and
        // the set button.
        if (ViewKind == ViewCategoryItem) {
            Refuse();
            return 1;
        }
        if (ViewKind != ViewRadarRanges && ViewKind != ViewSetButton) return 1;
        StoreControlValue();
        // One row per radar size, small then large. Each off value is 2 above its on value, for
        // example 22 and 24. The third off values, 36 and 56, must stay on either side of the 49
        // that OpenCategorySettings uses to recognise the size.
        static constexpr int32_t kOn[2][3] = { { 10, 22, 34 }, { 10, 32, 54 } };
        static constexpr int32_t kOff[2][3] = { { 12, 24, 36 }, { 12, 34, 56 } };
        const int size = FormRadarSize == 0 ? 0 : 1;
        for (int i = 0; i < 3; ++i) {
            RadarOnRange[i] = kOn[size][i];
            RadarOffRange[i] = kOff[size][i];
        }
        SayAndWait(*this, u"設定を変更しました");
        // The last search position is reset only when the categories really differ; a change of
        // radar size alone keeps it.
        if (FormCategoryMask != AutoSearchCondition.categoryBits) {
            AutoSearchCondition.categoryBits = FormCategoryMask;
            LastAutoSearchPosition = GeoPosition();
        }
        SaveRadarSettings();
        Leave(*this);
        return 1;
    }
    // The toggle and group keys below belong to the category item; on the other controls they are
    // unused.
    if (ViewKind != ViewCategoryItem) return 0;

    if (key == kToggleKey) {
        const int row = FormCategoryCursor;
        if (row < 0) {
            // A single ticked category is enough to make this row clear them all; only an empty
            // mask gets ticked. A mask of 4 becomes 0, and the next press makes it -1, which has
            // every bit set.
            const bool clear = FormCategoryMask != 0;
            FormCategoryMask = clear ? 0 : -1;
            SayAndWait(*this, clear ? u"すべてのカテゴリのチェックをはずしました" : u"すべてのカテゴリをチェックしました");
        } else if (row < kCategoryRows) {
            // Flips just this category's bit: on row 3 the mask changes by 8.
            FormCategoryMask ^= 1 << row;
        }
        RefreshScreen();
        return 1;
    }
    // Row -1 is part of the range, so moving up from category 0 reaches the row for all
    // categories.
    const GroupMove move = MoveInGroup(key, FormCategoryCursor, -1, kCategoryRows - 1);
    if (move == GroupMove::Moved) RefreshScreen();
    return move == GroupMove::NotAGroupKey ? 0 : 1;
}

// Treats the five route items as a single stop for the focus keys, followed by the set and cancel
// buttons, while the group keys move among the items. The group index is taken once at the start,
// because focus, confirm and toggle all depend on whether an item or a button is focused.
int CMainFrame::OnRouteSettingsKey(UINT key, LPARAM)
{
    const int group = RouteGroupIndex(ViewKind);
    if (key == KeyNextControl || key == KeyPreviousControl) {
        const bool forwards = key == KeyNextControl;
        int next = ViewPreferStraight;
        if (group >= 0) {
            // Remembered so that coming back from the buttons returns to the item that was left.
            FormRouteFocus = ViewKind;
            next = forwards ? ViewSetButton : ViewCancelButton;
        } else if (ViewKind == ViewSetButton || ViewKind == ViewCancelButton) {
            // True for the two steps that lead into the group: forwards from cancel and backwards
            // from set. The other two steps go from one button to the other.
            const bool toGroup = (ViewKind == ViewCancelButton) == forwards;
            next = !toGroup                                ? (forwards ? ViewCancelButton : ViewSetButton)
                : RouteGroupIndex(FormRouteFocus) >= 0 ? FormRouteFocus
                                                           : ViewUseHighway;
        }
        MoveFocus(*this, next);
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        SayAndWait(*this, u"キャンセル");
        Leave(*this);
        return 1;
    }
    if (key == KeyConfirm) {
        // Confirming works from any of the five items as well as from the set button; the cancel
        // button was dealt with above. Toggles write to the form at once, so nothing is read back
        // from a control here.
        if (group < 0 && ViewKind != ViewSetButton) return 1;
        RouteSettings = FormRouteSettings;
        NVE_SetUseHighWay(RouteSettings.UseHighway);
        AutoRerouteDistance = FormAutoReroute;
        SaveRouteSettings();
        SayAndWait(*this, u"設定を変更しました");
        Leave(*this);
        return 1;
    }
    if (group < 0) return 0;

    if (key == kToggleKey) {
        // A null field means automatic rerouting, the one group item left, which switches between
        // 0 and its distance.
        if (int32_t* field = RouteCheckField(*this, ViewKind))
            *field = *field == 0 ? 1 : 0;
        else
            FormAutoReroute = FormAutoReroute == 0 ? kAutoRerouteOn : 0;
        RefreshScreen();
        return 1;
    }
    // Moves a copy, as the position in this group is ViewKind itself and not a separate cursor; it
    // is turned back into a view only after a real move.
    int line = group;
    const GroupMove move = MoveInGroup(key, line, 0, kRouteGroupSize - 1);
    if (move == GroupMove::Moved) {
        ViewKind = kRouteGroup[line];
        RefreshScreen();
    }
    return move == GroupMove::NotAGroupKey ? 0 : 1;
}

int CMainFrame::OnManualMatchingKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing(kRoadChoiceRing, ViewKind, key == KeyNextControl));
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Leave(*this);
        SayAndWait(*this, u"キャンセル");
        return 1;
    }
    if (key != KeyConfirm) return 0;
    if (ViewKind != ViewRoadChoice && ViewKind != ViewMatchRunButton) {
        Refuse();
        return 1;
    }
    StoreControlValue();
    // Limited to the capacity too, so that an index below the count is valid for the candidates.
    const int count = std::min<int32_t>(MatchCandidateCount, kMatchCandidateCapacity);
    // Catches an empty candidate list and a missing selection; the screen stays open for another
    // try.
    if (FormRoadChoice < 0 || FormRoadChoice >= count) {
        Refuse();
        return 1;
    }
    const MatchCandidate& road = MatchCandidates[FormRoadChoice];
    // The engine is given the chosen road's coordinates and not its list index. The text announced
    // next is taken by the same index, so MatchCandidates and MatchCandidateTexts must keep the
    // same order.
    NVE_ManualMapMatchingRun(ManualMatchTrack, road.Latitude, road.Longitude);
    SayAndWait(*this, MatchCandidateTexts[FormRoadChoice] + u"にマッチングしました");
    Leave(*this);
    return 1;
}
