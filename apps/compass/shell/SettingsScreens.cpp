// The settings screens 18 to 24: sensors, walking, facility categories, route search, display,
// map matching and the manual map matching's road choice. Each works on the frame's form fields
// and only its confirmation copies them into the settings, saves them and tells the engine.
#include "MainFrame.h"

#include "EngineSeam.h"
#include "ShellRequests.h"

#include <algorithm>
#include <initializer_list>

namespace {

using namespace setting_bits;

constexpr UINT kToggleKey = 16;
constexpr UINT kGroupFirstKey = 30;
constexpr UINT kGroupLastKey = 240;
constexpr UINT kGroupUpKeys[] = { 18, 22, 24, 86, 8192 };
constexpr UINT kGroupDownKeys[] = { 48, 144, 208, 212, 16384 };

constexpr const char16_t* kBluetooth = u"Bluetooth";
constexpr const char16_t* kPhone = u"スマートフォン";
constexpr const char16_t* kExternalCompass = u"AMI603SD";
constexpr const char16_t* kInternalCompass = u"内蔵コンパス";
constexpr const char16_t* kInternalGps = u"内蔵GPS";
constexpr const char16_t* kGpsCourse = u"GPSから方位を取得";

constexpr int32_t kAutoRerouteOn = 20;
constexpr int kCategoryRows = 9;

bool KeyIn(UINT key, std::initializer_list<UINT> keys)
{
    for (UINT k : keys)
        if (k == key) return true;
    return false;
}

template <std::size_t N> bool KeyIn(UINT key, const UINT (&keys)[N])
{
    for (UINT k : keys)
        if (k == key) return true;
    return false;
}

bool IsCancelKey(UINT key)
{
    return key == KeyBack || key == KeyExit;
}

// The control after the view in the ring (backwards for key 28), passing over the controls to
// skip; from a view outside the ring, the ring's first.
template <class Skip>
int StepRing(std::initializer_list<int> ring, int view, bool forwards, Skip skip)
{
    const int* views = ring.begin();
    const int count = static_cast<int>(ring.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (views[i] == view) at = i;
    if (at < 0) return views[0];
    for (int step = 1; step < count; ++step) {
        const int next = views[(at + (forwards ? step : count - step)) % count];
        if (!skip(next)) return next;
    }
    return view;
}

int StepRing(std::initializer_list<int> ring, int view, bool forwards)
{
    return StepRing(ring, view, forwards, [](int) { return false; });
}

// The focus moved along a ring: the control's value read back first.
void MoveFocus(CMainFrame& frame, int view)
{
    frame.StoreControlValue();
    frame.ViewKind = view;
    frame.RefreshScreen();
}

void Say(CMainFrame& frame, const CString& text)
{
    frame.Announce(text, -1, -1, TRUE);
}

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

// A sensor source list: the items the engine offers in order, the item of the current source
// selected; none matching selects the first while its text reads "スマートフォン".
struct SourceItem {
    const char16_t* text;
    int source;
    bool offered;
};

void FillSourceList(std::initializer_list<SourceItem> items, int current, CStringArray& texts,
    int32_t& index, CString& text)
{
    texts.RemoveAll();
    index = 0;
    text = kPhone;
    for (const SourceItem& item : items) {
        if (!item.offered) continue;
        if (item.source == current) {
            index = static_cast<int32_t>(texts.GetSize());
            text = item.text;
        }
        texts.Add(item.text);
    }
}

// ---- Sensor settings ----

bool SkipsOnSensorRing(const CMainFrame& frame, int view)
{
    if (view == ViewDeviceList) return frame.GpsChoiceText != kBluetooth;
    if (view == ViewCalibrateButton)
        return frame.CompassChoiceText == kPhone || frame.CompassChoiceText == kGpsCourse;
    return false;
}

// Back to the main screen with positioning started on the sources, changed or not.
void FinishSensorSettings(CMainFrame& frame)
{
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    frame.StartPositioning(frame.CompassSource, frame.GpsSource);
    frame.RefreshScreen();
}

void ApplySensorSettings(CMainFrame& frame)
{
    if (frame.GpsChoiceText == kBluetooth) {
        frame.GpsSource = 0;
        const int selection = frame.ListSelection;
        if (selection >= 0 && selection < frame.BtDevices.Devices.GetSize()) {
            frame.BtDeviceName = frame.BtDevices.Devices[selection].name;
            frame.SaveBtDeviceName();
        }
    } else if (frame.GpsChoiceText == kPhone) {
        frame.GpsSource = 1;
    }
    if (frame.GpsChoiceText == kInternalGps) frame.GpsSource = 2;

    const CString& compass = frame.CompassChoiceText;
    if (compass == kExternalCompass)
        frame.CompassSource = 0;
    else if (compass == kPhone)
        frame.CompassSource = 1;
    else if (compass == kInternalCompass)
        frame.CompassSource = 2;
    else if (compass == kGpsCourse)
        frame.CompassSource = 99;
    frame.SixteenPointReading = frame.FormSixteenPoint;
    Say(frame, u"設定を変更しました");
    FinishSensorSettings(frame);
}

// The calibration of the chosen compass; positioning stays stopped.
void OpenCalibration(CMainFrame& frame)
{
    const CString& compass = frame.CompassChoiceText;
    if (compass == kPhone) {
        Refuse();
        return;
    }
    if (compass != kExternalCompass && compass != kInternalCompass) return;
    frame.CalibrationDevice = compass == kExternalCompass ? 0 : 2;
    frame.CalibrationStep = 0;
    frame.ScreenId = ScreenCalibration;
    frame.ViewKind = ViewMainStatus;
    Say(frame, u"校正を開始します");
    frame.RefreshScreen();
    frame.CalibrationStep = 5;
    if (frame.CalibrationDevice == 0)
        frame.ShowAmiDirList();
    else
        frame.ShowOnHandDirList();
}

// ---- Route search settings ----

constexpr int kRouteGroup[] = { ViewUseHighway, ViewPreferStraight, ViewStraightGuide, ViewReverseGuide,
    ViewAutoReroute };
constexpr int kRouteGroupSize = 5;

int RouteGroupIndex(int view)
{
    for (int i = 0; i < kRouteGroupSize; ++i)
        if (kRouteGroup[i] == view) return i;
    return -1;
}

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
    ListSelection = 0;
    for (INT_PTR i = 0; i < BtDevices.Devices.GetSize(); ++i)
        if (BtDevices.Devices[i].name == BtDeviceName) {
            ListSelection = static_cast<int>(i);
            break;
        }
    EngineSeam& engine = Engine();
    FillSourceList({ { kInternalGps, 2, engine.GetGPSAvailable(2) != 0 },
                       { kBluetooth, 0, engine.GetGPSAvailable(0) != 0 },
                       { kPhone, 1, engine.GetGPSAvailable(1) != 0 } },
        GpsSource, GpsChoiceItems, GpsChoiceIndex, GpsChoiceText);
    FillSourceList({ { kInternalCompass, 2, engine.GetSensorAvailable("ONHAND") != 0 },
                       { kExternalCompass, 0, engine.GetSensorAvailable("AMI603SD") != 0 },
                       { kPhone, 1, engine.GetSensorAvailable("IPHONE3GS") != 0 },
                       { kGpsCourse, 99, true } },
        CompassSource, CompassChoiceItems, CompassChoiceIndex, CompassChoiceText);
    FormSixteenPoint = SixteenPointReading;
    StopPositioning();
    ScreenId = ScreenSensorSettings;
    ViewKind = ViewGpsDevices;
    RefreshScreen();
}

void CMainFrame::OpenWalkingSettings()
{
    FormPositioningMode = (WalkDrMode >> 4) & 0xF;
    FormSpeedIndex = (WalkSpeed - 600) / 100;
    FormStrideIndex = (WalkStride - 500) / 50;
    FormCorrectionKind = WalkDrMode & 0xF;
    FormUseMapMatching = (WalkDrMode & kMatchingBit) ? 1 : 0;
    ScreenId = ScreenWalkingSettings;
    ViewKind = ViewPositioningModes;
    RefreshScreen();
}

void CMainFrame::OpenCategorySettings()
{
    FormCategoryCursor = -1;
    FormCategoryMask = AutoSearchCondition.categoryBits;
    FormRadarSize = static_cast<uint32_t>(RadarOffRange[2]) > 49u ? 1 : 0;
    PreviousScreenId = ScreenId;
    ScreenId = ScreenCategorySettings;
    ViewKind = ViewCategoryItem;
    RefreshScreen();
}

void CMainFrame::OpenRouteSettings()
{
    FormRouteSettings = RouteSettings;
    FormAutoReroute = AutoRerouteDistance;
    PreviousScreenId = ScreenId;
    ScreenId = ScreenRouteSettings;
    ViewKind = ViewUseHighway;
    RefreshScreen();
}

void CMainFrame::OpenDisplaySettings()
{
    FormAddressLevel = AddressDisplayLevel;
    FormHeading360 = Heading360Display;
    PreviousScreenId = ScreenId;
    ScreenId = ScreenDisplaySettings;
    ViewKind = ViewAddressLevels;
    RefreshScreen();
}

void CMainFrame::OpenMapMatchingSettings()
{
    FormMmUseRoadAngle = MmUseRoadAngle;
    ScreenId = ScreenMatchingSettings;
    ViewKind = ViewRoadAngleCheck;
    RefreshScreen();
}

// ---- Key handlers ----

int CMainFrame::OnSensorSettingsKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        StoreControlValue();
        ViewKind = StepRing({ ViewGpsDevices, ViewDeviceList, ViewCompassDevices, ViewCalibrateButton,
                                ViewSixteenPoints, ViewSetButton, ViewCancelButton },
            ViewKind, key == KeyNextControl, [this](int view) { return SkipsOnSensorRing(*this, view); });
        RefreshScreen();
        return 1;
    }
    if (key == kToggleKey) {
        if (ViewKind != ViewSixteenPoints) return 0;
        FormSixteenPoint = 1 - FormSixteenPoint;
        RefreshScreen();
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Say(*this, u"キャンセル");
        FinishSensorSettings(*this);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    StoreControlValue();
    switch (ViewKind) {
    case ViewGpsDevices:
        if (GpsChoiceText == kBluetooth) {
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
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing({ ViewPositioningModes, ViewSpeedCorrection, ViewStrideCorrection, ViewWalkSpeeds,
                         ViewStrides, ViewSetButton, ViewCancelButton },
                ViewKind, key == KeyNextControl));
        return 1;
    }
    if (key == kToggleKey) {
        if (ViewKind != ViewSpeedCorrection && ViewKind != ViewStrideCorrection) return 0;
        FormCorrectionKind = ViewKind == ViewSpeedCorrection ? 0 : 1;
        RefreshScreen();
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Say(*this, u"キャンセル");
        Leave(*this);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    if (!KeyIn(static_cast<UINT>(ViewKind),
            { ViewSpeedCorrection, ViewStrideCorrection, ViewSetButton, ViewPositioningModes, ViewWalkSpeeds,
                ViewStrides }))
        return 1;
    StoreControlValue();
    WalkSpeed = 600 + 100 * FormSpeedIndex;
    WalkStride = 500 + 50 * FormStrideIndex;
    WalkDrMode = FormCorrectionKind | (FormPositioningMode << 4) | (FormUseMapMatching << 8);
    SaveWalkDrMode();
    NVE_SetWalkSpeed(WalkSpeed);
    NVE_SetWalkStride(WalkStride);
    Say(*this, u"設定を変更しました");
    Leave(*this);
    return 1;
}

int CMainFrame::OnCategorySettingsKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing({ ViewCategoryItem, ViewRadarRanges, ViewSetButton, ViewCloseButton }, ViewKind,
                key == KeyNextControl));
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCloseButton)) {
        Leave(*this);
        Say(*this, u"閉じる");
        return 1;
    }
    if (key == KeyConfirm) {
        if (ViewKind == ViewCategoryItem) {
            Refuse();
            return 1;
        }
        if (ViewKind != ViewRadarRanges && ViewKind != ViewSetButton) return 1;
        StoreControlValue();
        static constexpr int32_t kOn[2][3] = { { 10, 22, 34 }, { 10, 32, 54 } };
        static constexpr int32_t kOff[2][3] = { { 12, 24, 36 }, { 12, 34, 56 } };
        const int size = FormRadarSize == 0 ? 0 : 1;
        for (int i = 0; i < 3; ++i) {
            RadarOnRange[i] = kOn[size][i];
            RadarOffRange[i] = kOff[size][i];
        }
        Say(*this, u"設定を変更しました");
        if (FormCategoryMask != AutoSearchCondition.categoryBits) {
            AutoSearchCondition.categoryBits = FormCategoryMask;
            LastAutoSearchPosition = GeoPosition();
        }
        SaveRadarSettings();
        Leave(*this);
        return 1;
    }
    if (ViewKind != ViewCategoryItem) return 0;

    int& row = FormCategoryCursor;
    if (key == kToggleKey) {
        if (row < 0) {
            const bool clear = FormCategoryMask != 0;
            FormCategoryMask = clear ? 0 : -1;
            Say(*this, clear ? u"すべてのカテゴリのチェックをはずしました" : u"すべてのカテゴリをチェックしました");
        } else if (row < kCategoryRows) {
            FormCategoryMask ^= 1 << row;
        }
    } else if (KeyIn(key, kGroupUpKeys)) {
        if (row <= -1) {
            Refuse();
            return 1;
        }
        --row;
    } else if (KeyIn(key, kGroupDownKeys)) {
        if (row >= kCategoryRows - 1) {
            Refuse();
            return 1;
        }
        ++row;
    } else if (key == kGroupFirstKey) {
        row = -1;
    } else if (key == kGroupLastKey) {
        row = kCategoryRows - 1;
    } else {
        return 0;
    }
    RefreshScreen();
    return 1;
}

int CMainFrame::OnRouteSettingsKey(UINT key, LPARAM)
{
    const int group = RouteGroupIndex(ViewKind);
    if (key == KeyNextControl || key == KeyPreviousControl) {
        const bool forwards = key == KeyNextControl;
        int next = ViewPreferStraight;
        if (group >= 0) {
            FormRouteFocus = ViewKind;
            next = forwards ? ViewSetButton : ViewCancelButton;
        } else if (ViewKind == ViewSetButton || ViewKind == ViewCancelButton) {
            const bool toGroup = (ViewKind == ViewCancelButton) == forwards;
            next = !toGroup                                ? (forwards ? ViewCancelButton : ViewSetButton)
                : RouteGroupIndex(FormRouteFocus) >= 0 ? FormRouteFocus
                                                           : ViewUseHighway;
        }
        MoveFocus(*this, next);
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Say(*this, u"キャンセル");
        Leave(*this);
        return 1;
    }
    if (key == KeyConfirm) {
        if (group < 0 && ViewKind != ViewSetButton) return 1;
        RouteSettings = FormRouteSettings;
        NVE_SetUseHighWay(RouteSettings.UseHighway);
        AutoRerouteDistance = FormAutoReroute;
        SaveRouteSettings();
        Say(*this, u"設定を変更しました");
        Leave(*this);
        return 1;
    }
    if (group < 0) return 0;

    if (key == kToggleKey) {
        if (int32_t* field = RouteCheckField(*this, ViewKind))
            *field = *field == 0 ? 1 : 0;
        else
            FormAutoReroute = FormAutoReroute == 0 ? kAutoRerouteOn : 0;
    } else if (KeyIn(key, kGroupUpKeys)) {
        if (group == 0) {
            Refuse();
            return 1;
        }
        ViewKind = kRouteGroup[group - 1];
    } else if (KeyIn(key, kGroupDownKeys)) {
        if (group == kRouteGroupSize - 1) {
            Refuse();
            return 1;
        }
        ViewKind = kRouteGroup[group + 1];
    } else if (key == kGroupFirstKey) {
        ViewKind = kRouteGroup[0];
    } else if (key == kGroupLastKey) {
        ViewKind = kRouteGroup[kRouteGroupSize - 1];
    } else {
        return 0;
    }
    RefreshScreen();
    return 1;
}

int CMainFrame::OnDisplaySettingsKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing({ ViewAddressLevels, ViewHeading360, ViewSetButton, ViewCancelButton }, ViewKind,
                key == KeyNextControl));
        return 1;
    }
    if (key == kToggleKey) {
        if (ViewKind != ViewHeading360) return 0;
        FormHeading360 = FormHeading360 == 0 ? 1 : 0;
        RefreshScreen();
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Say(*this, u"キャンセル");
        Leave(*this);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    if (ViewKind != ViewAddressLevels && ViewKind != ViewHeading360 && ViewKind != ViewSetButton) return 1;
    StoreControlValue();
    AddressDisplayLevel = FormAddressLevel;
    Heading360Display = FormHeading360;
    SaveDisplaySettings();
    Say(*this, u"設定を変更しました");
    Leave(*this);
    return 1;
}

int CMainFrame::OnMapMatchingSettingsKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing({ ViewRoadAngleCheck, ViewSetButton, ViewCancelButton }, ViewKind, key == KeyNextControl));
        return 1;
    }
    if (key == kToggleKey) {
        if (ViewKind != ViewRoadAngleCheck) return 0;
        FormMmUseRoadAngle = FormMmUseRoadAngle == 0 ? 1 : 0;
        RefreshScreen();
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Say(*this, u"キャンセル");
        Leave(*this);
        return 1;
    }
    if (key != KeyConfirm) return 0;
    if (ViewKind != ViewRoadAngleCheck && ViewKind != ViewSetButton) return 1;
    MmUseRoadAngle = FormMmUseRoadAngle;
    SaveMmUseRoadAngle();
    NVE_SetMMUseRoadAngle(MmUseRoadAngle);
    Say(*this, u"設定を変更しました");
    Leave(*this);
    return 1;
}

int CMainFrame::OnManualMatchingKey(UINT key, LPARAM)
{
    if (key == KeyNextControl || key == KeyPreviousControl) {
        MoveFocus(*this,
            StepRing({ ViewRoadChoice, ViewMatchRunButton, ViewCancelButton }, ViewKind, key == KeyNextControl));
        return 1;
    }
    if (IsCancelKey(key) || (key == KeyConfirm && ViewKind == ViewCancelButton)) {
        Leave(*this);
        Say(*this, u"キャンセル");
        return 1;
    }
    if (key != KeyConfirm) return 0;
    if (ViewKind != ViewRoadChoice && ViewKind != ViewMatchRunButton) {
        Refuse();
        return 1;
    }
    StoreControlValue();
    const int count = std::min<int32_t>(MatchCandidateCount, kMatchCandidateCapacity);
    if (FormRoadChoice < 0 || FormRoadChoice >= count) {
        Refuse();
        return 1;
    }
    const MatchCandidate& road = MatchCandidates[FormRoadChoice];
    NVE_ManualMapMatchingRun(ManualMatchTrack, road.Latitude, road.Longitude);
    Say(*this, MatchCandidateTexts[FormRoadChoice] + u"にマッチングしました");
    Leave(*this);
    return 1;
}
