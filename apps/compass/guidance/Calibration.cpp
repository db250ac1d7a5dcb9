// The compass calibration (screen 1), one step at a time: each step armed with its instruction,
// started with ENTER, run by the engine and reported back by kCalibrationStepMessage; and the
// phone sensor's network address (screen 2).
#include "MainFrame.h"

#include "EngineSeam.h"
#include "NarrowText.h"

#include <iterator>

namespace {

// CalibrationStep values; a running step has kRunning added to its armed value.
constexpr int kMenu = 0;
constexpr int kGeomagneticArmed = 1;
constexpr int kAccelerationArmed = 2;
constexpr int kRangeArmed = 3;
// Belongs to screen 2, not to the calibration: the phone's address waits here for its answer,
// sharing CalibrationStep with screen 1.
constexpr int kPhoneConfirm = 4;
constexpr int kHoldingList = 5;
constexpr int kMagneticArmed = 6;
// Greater than each armed value, so a step above 16 is a running one. Acceleration goes from 2 to
// 18 when started and back to 2 when it fails.
constexpr int kRunning = 16;
constexpr int kGeomagneticRunning = kGeomagneticArmed + kRunning;
constexpr int kAccelerationRunning = kAccelerationArmed + kRunning;
constexpr int kRangeRunning = kRangeArmed + kRunning;
constexpr int kHoldingRunning = kHoldingList + kRunning;
constexpr int kMagneticRunning = kMagneticArmed + kRunning;

// Outcomes of kCalibrationStepMessage.
constexpr LPARAM kDone = 0;
constexpr LPARAM kFailed = 1;
constexpr LPARAM kTimedOut = 2;

// The engine's calibration kinds and its callback's statuses.
constexpr int kRangeKind = 0;
constexpr int kGeomagneticKind = 1;
constexpr int kAccelerationKind = 2;
constexpr int kMagneticKind = 3;
constexpr int kStatusDone = 0;
constexpr int kStatusTurn = 1;
constexpr int kStatusTimeOut = 3;

constexpr int kExternalDevice = 0;
constexpr UINT kPhoneAddressBytes = 128;

// The holding styles: the list item's name and the code of each compass.
struct HoldingStyle {
    const char16_t* name;
    int32_t amiCode;
    int32_t onHandCode;
};
// ApplyHoldingStyle uses the list's selected item as an index here, so the rows must keep the
// order of the list's items.
constexpr HoldingStyle kHoldingStyles[] = {
    { u"水平", 22, 1 },
    { u"前掛け", 29, 64 },
    { u"右掛け", 20, 67 },
    { u"左掛け", 12, 66 },
};

// Empty text is passed over, which lets the text functions below return an empty string for a step
// or direction they have no words for.
void Instruct(CMainFrame& frame, const CString& text)
{
    if (!text.IsEmpty()) frame.Announce(text, -1, -1, FALSE);
}

void Report(CMainFrame& frame, const CString& text)
{
    if (!text.IsEmpty()) frame.Announce(text, -1, -1, TRUE);
}

const char16_t* kRangeInstruction = u"磁気レンジの調整を行いますENTERを押してください";
const char16_t* kGeomagneticInstruction = u"地磁気校正を行いますENTERを押した後、機器を上下左右に回転させてください";

const char16_t* AccelerationInstruction(int32_t amiDirection)
{
    // The numbers are the amiCode values of kHoldingStyles: 22 is held level, while 12, 20 and 29
    // are worn upright. MagneticInstruction makes the same split by onHandCode.
    if (amiDirection == 22) return u"加速度校正を行います機器を水平に持ち、ENTERを押してください";
    if (amiDirection == 12 || amiDirection == 20 || amiDirection == 29)
        return u"加速度校正を行います機器を垂直に持ち、ENTERを押してください";
    return u"";
}

const char16_t* MagneticInstruction(int32_t onHandDirection)
{
    if (onHandDirection == 1) return u"磁気校正を行いますENTERを押した後、機器を水平にして時計回りに一周してください";
    if (onHandDirection == 64 || onHandDirection == 66 || onHandDirection == 67)
        return u"磁気校正を行いますENTERを押した後、機器を垂直にして時計回りに一周してください";
    return u"";
}

void Arm(CMainFrame& frame, int step, const CString& instruction)
{
    frame.CalibrationStep = step;
    Instruct(frame, instruction);
}

void ShowHoldingList(CMainFrame& frame)
{
    frame.CalibrationStep = kHoldingList;
    if (frame.CalibrationDevice == kExternalDevice)
        frame.ShowAmiDirList();
    else
        frame.ShowOnHandDirList();
}

// Back to the sensor settings screen on its calibration button.
void BackToSensorSettings(CMainFrame& frame)
{
    frame.ScreenId = ScreenSensorSettings;
    frame.ViewKind = ViewCalibrateButton;
    frame.RefreshScreen();
}

// To the main screen with positioning started again.
void BackToMainScreen(CMainFrame& frame)
{
    frame.PreviousScreenId = frame.ScreenId;
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    frame.StartPositioning(frame.CompassSource, frame.GpsSource);
    frame.RefreshScreen();
}

void PostStep(CMainFrame& frame, LPARAM outcome)
{
    // The step travels with the outcome, so OnCalibrationResult knows which step has ended even if
    // CalibrationStep has changed by the time the message is handled.
    frame.PostMessage(CMainFrame::kCalibrationStepMessage, static_cast<WPARAM>(frame.CalibrationStep), outcome);
}

void OnCalibrationMenuKey(CMainFrame& frame, UINT key)
{
    if (key == KeyExit || key == KeyBack) {
        Instruct(frame, u"校正モード終了センサを起動します");
        BackToMainScreen(frame);
        return;
    }
    // Each step can be entered on its own here, but a finished one leads on to its successor in
    // OnCalibrationResult: starting with acceleration still goes on to the geomagnetic step.
    if (frame.CalibrationDevice == kExternalDevice) {
        if (key == 104)
            ShowHoldingList(frame);
        else if (key == 44)
            Arm(frame, kRangeArmed, kRangeInstruction);
        else if (key == 8)
            Arm(frame, kAccelerationArmed, AccelerationInstruction(frame.AmiDirection));
        else if (key == 42)
            Arm(frame, kGeomagneticArmed, kGeomagneticInstruction);
    } else {
        if (key == 104)
            ShowHoldingList(frame);
        else if (key == 74)
            Arm(frame, kMagneticArmed, MagneticInstruction(frame.OnHandDirection));
    }
}

const char16_t* TimeOutText(int step)
{
    // The range adjustment has no entry: it is started without a callback, and timeouts are
    // reported through that.
    switch (step) {
    case kGeomagneticRunning:
        return u"地磁気校正タイムアウト";
    case kAccelerationRunning:
        return u"加速度校正タイムアウト";
    case kMagneticRunning:
        return u"磁気校正タイムアウト";
    default:
        return u"";
    }
}

const char16_t* ErrorText(int step)
{
    switch (step) {
    case kGeomagneticRunning:
        return u"地磁気校正エラー";
    case kAccelerationRunning:
        return u"加速度校正エラー";
    case kRangeRunning:
        return u"磁気レンジの調整失敗";
    case kMagneticRunning:
        return u"磁気校正エラー";
    default:
        return u"";
    }
}

} // namespace

// CalibrationStep tells three states apart: 0 is the menu, a value above 16 is running and
// swallows every key, Exit and Back included, and the armed values between can be started or
// cancelled.
int CMainFrame::OnCalibrationKey(UINT key, LPARAM value)
{
    if (CalibrationStep == kMenu) {
        OnCalibrationMenuKey(*this, key);
        return 1;
    }
    if (CalibrationStep > kRunning) return 1;
    if (key == KeyExit || key == KeyBack) {
        CalibrationStep = kMenu;
        Report(*this, u"キャンセル");
        BackToSensorSettings(*this);
        return 1;
    }
    if (key == KeyConfirm) {
        // Raised before the start call, because PostStep reads CalibrationStep and its running
        // value is what OnCalibrationResult switches on.
        CalibrationStep += kRunning;
        switch (CalibrationStep) {
        case kGeomagneticRunning:
            StartGeomagneticCalibration();
            break;
        case kAccelerationRunning:
            StartAccelerationCalibration();
            break;
        case kRangeRunning:
            StartRangeAdjustment();
            break;
        case kHoldingRunning:
            ApplyHoldingStyle();
            break;
        case kMagneticRunning:
            StartMagneticCalibration();
            break;
        default:
            CalibrationStep = kMenu;
            break;
        }
    }
    // After ENTER the step is 21 and no longer kHoldingList, so the confirming key doesn't reach
    // the list as well.
    if (CalibrationStep == kHoldingList) List->OnBrailleKeyProc(key, value);
    return 1;
}

void CMainFrame::ApplyHoldingStyle()
{
    const int item = List->GetCurSel();
    // With no usable selection the current direction stays as it is and is sent to the engine
    // again.
    const bool known = item >= 0 && item < static_cast<int>(std::size(kHoldingStyles));
    if (CalibrationDevice == kExternalDevice) {
        if (known) AmiDirection = kHoldingStyles[item].amiCode;
        NVE_SetAmiDir(AmiDirection);
    } else {
        if (known) OnHandDirection = kHoldingStyles[item].onHandCode;
        NVE_SetOnHandDir(OnHandDirection);
    }
    CString text;
    text.Format(u"%sに設定しました", known ? kHoldingStyles[item].name : u"");
    Report(*this, text);
    PostStep(*this, kDone);
}

void CMainFrame::StartRangeAdjustment()
{
    Instruct(*this, u"磁気レンジの調整中");
    // No callback is given: the return value is already the outcome, so one of the two messages is
    // posted at once.
    PostStep(*this, Engine().CalibrationStart(kRangeKind, nullptr) != 0 ? kFailed : kDone);
}

void CMainFrame::StartAccelerationCalibration()
{
    // A start that is refused is posted as a failure at once; otherwise the outcome comes later
    // through OnCalibrationProgress. The geomagnetic and magnetic calibrations work the same way.
    if (Engine().CalibrationStart(kAccelerationKind, &CMainFrame::OnCalibrationProgress) != 0)
        PostStep(*this, kFailed);
    else
        Instruct(*this, u"加速度校正中");
}

void CMainFrame::StartGeomagneticCalibration()
{
    if (Engine().CalibrationStart(kGeomagneticKind, &CMainFrame::OnCalibrationProgress) != 0)
        PostStep(*this, kFailed);
    else
        Instruct(*this, u"地磁気校正中");
}

void CMainFrame::StartMagneticCalibration()
{
    if (Engine().CalibrationStart(kMagneticKind, &CMainFrame::OnCalibrationProgress) != 0)
        PostStep(*this, kFailed);
    else
        Instruct(*this, u"磁気校正中");
}

// The engine calls this as a plain function, so the frame comes from g_pMainFrame; without a frame
// the status is dropped. The end of a step is posted rather than handled here, which leaves the
// change of screen to OnCalibrationResult.
void CMainFrame::OnCalibrationProgress(int status)
{
    CMainFrame* frame = g_pMainFrame;
    if (!frame) return;
    if (status == kStatusTimeOut) {
        PostStep(*frame, kTimedOut);
    } else if (status == kStatusDone) {
        PostStep(*frame, kDone);
    } else if (status == kStatusTurn && frame->CalibrationStep == kMagneticRunning) {
        // A turn request is a prompt in the middle of the magnetic step: nothing is posted, so the
        // step keeps running. In any other step the same status counts as a failure.
        const int32_t held = frame->OnHandDirection;
        if (held == 64 || held == 66 || held == 67)
            Instruct(*frame, u"機器を上下逆さまにしてください");
        else if (held == 1)
            Instruct(*frame, u"機器を裏返してください");
    } else {
        PostStep(*frame, kFailed);
    }
}

LRESULT CMainFrame::OnCalibrationResult(WPARAM stepParam, LPARAM outcome)
{
    const int step = static_cast<int>(stepParam);
    // CalibrationStep is lowered only while it is above 16, so a second failure message for the
    // same step, now 2 instead of 18, doesn't lower it again.
    if (outcome == kTimedOut || outcome == kFailed) {
        Report(*this, outcome == kTimedOut ? TimeOutText(step) : ErrorText(step));
        Instruct(*this, u"リトライする場合はENTERを押してください");
        // Armed again, so that ENTER retries the step.
        if (CalibrationStep > kRunning) CalibrationStep -= kRunning;
        return 0;
    }
    if (outcome != kDone) return 0;
    // The menu is the state left behind unless Arm sets the next step. The external device goes
    // through holding, range, acceleration and geomagnetic in turn, the other one through holding
    // and magnetic.
    CalibrationStep = kMenu;
    if (CalibrationDevice == kExternalDevice) {
        switch (step) {
        case kHoldingRunning:
            Arm(*this, kRangeArmed, kRangeInstruction);
            break;
        case kRangeRunning:
            Report(*this, u"磁気レンジの調整完了");
            Arm(*this, kAccelerationArmed, AccelerationInstruction(AmiDirection));
            break;
        case kAccelerationRunning:
            Report(*this, u"加速度校正完了");
            Arm(*this, kGeomagneticArmed, kGeomagneticInstruction);
            break;
        case kGeomagneticRunning:
            Report(*this, u"地磁気校正完了");
            Report(*this, u"校正が完了しました");
            BackToSensorSettings(*this);
            break;
        default:
            break;
        }
    } else if (step == kHoldingRunning) {
        Arm(*this, kMagneticArmed, MagneticInstruction(OnHandDirection));
    } else if (step == kMagneticRunning) {
        Report(*this, u"校正が完了しました");
        BackToSensorSettings(*this);
    }
    return 0;
}

// Works in two stages on one screen. ENTER in the field asks the question and sets kPhoneConfirm;
// the next key is the answer, and the address is stored and sent to the engine only on a second
// ENTER.
int CMainFrame::OnPhoneIpKey(UINT key, LPARAM value)
{
    if (CalibrationStep == kPhoneConfirm) {
        CalibrationStep = kMenu;
        if (key == KeyConfirm) {
            PhoneAddress = PhoneAddressEditText;
            NVE_SetiPhone3GSIP(NarrowWithin(PhoneAddress, kPhoneAddressBytes + 1).c_str());
            Report(*this, u"設定しました");
            BackToMainScreen(*this);
        } else {
            // The question is dropped with the key; the field is shown again.
            RefreshScreen();
        }
        return 1;
    }
    if (key == KeyConfirm) {
        // Comes first, as the question and the later store both read PhoneAddressEditText.
        StoreControlValue();
        CString question;
        question.Format(u"IPアドレスを %s に設定しますか？", PhoneAddressEditText.GetString());
        Instruct(*this, question);
        CalibrationStep = kPhoneConfirm;
    } else if (key == KeyExit || key == KeyBack) {
        Report(*this, u"IPアドレス設定キャンセル");
        BackToMainScreen(*this);
    } else {
        if (key == KeyEditInput) EditInputMode = 1;
        Edit->OnBrailleKey(key, value);
    }
    return 1;
}
