/*
 * Builds Bindery's window, hands platform messages to its controls and keeps the two folder paths.
 * The paths come from the settings file into InputFolder and OutputFolder, are shown in one shared
 * edit, are copied back from it by SaveEditText, and are written when the window closes. Focus
 * decides which path the edit stands for, so the text has to be saved before Focus changes or the
 * edit is filled again. A close during the folder dialog is put off until ChooseFolder has
 * returned from it.
 */
#include "MainFrame.h"

#include "EditSetUp.h"
#include "FolderChoice.h"
#include "IniFile.h"
#include "JapaneseTextInput.h"
#include "MainFrameWindow.h"
#include "ProgramFilePath.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "tivshellmsg.h"

namespace {

constexpr const char16_t* kMenuModule = u"BINDERY_MENUU.lng";
constexpr const char16_t* kPromptModule = u"\\windows\\tivwrdJpn.lng";
constexpr const char16_t* kSettingsName = u"bindery.ini";
constexpr const char16_t* kSection = u"SETTING";
constexpr const char16_t* kInputKey = u"INPUT_DIR";
constexpr const char16_t* kOutputKey = u"OUTPUT_DIR";
constexpr const char16_t* kDefaultInput = u"\\flashdisk";
constexpr const char16_t* kDefaultOutput = u"\\flashdisk\\daisy";

} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnKeyMessage)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKeyMessage)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOption)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStop)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

// The base class goes first, because the controls need the window, and -1 makes the creation fail.
// SettingsPath must be set before LoadSettings, and the folders loaded before ShowFocusItem shows
// the first one. The button labels are in the order of items 0 to 3.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    m_controls.Create(this);
    Menu().OpenRes(kMenuModule);
    m_controls.Prompt().OpenRes(kPromptModule);
    m_controls.Attach(m_hWnd, m_hShellWnd);
    m_controls.LabelButtons(
        { u"変換", u"閉じる", u"入力フォルダ選択ダイアログ", u"出力フォルダ選択ダイアログ" });
    ProgramFolder = GetRunningProgramFolder();
    SettingsPath = GetProgramFilePath(kSettingsName);
    LoadSettings();
    Focus = ItemInputFolder;
    InputLayer = LayerScreen;
    ShowFocusItem();
    return 0;
}

void CMainFrame::OnClose()
{
    // The folder dialog runs its loop inside a key handler of this frame: it ends first, and
    // the close comes again once that handler has returned (ChooseFolder).
    if (m_controls.IsCreated() && FileDialog().IsRunning()) {
        // Set before the dialog is ended, so that ChooseFolder finds it when the dialog's loop
        // returns. Nothing is saved on this pass; the repeated close does that.
        m_closePending = true;
        FileDialog().EndDialog(IDCANCEL);
        return;
    }
    SaveSettings();
    CTivFrameWnd::OnClose();
}

// A key missing from the file leaves its folder at the default.
void CMainFrame::LoadSettings()
{
    CIniFile ini(SettingsPath);
    InputFolder = ini.GetString(kSection, kInputKey, kDefaultInput);
    OutputFolder = ini.GetString(kSection, kOutputKey, kDefaultOutput);
}

void CMainFrame::SaveSettings()
{
    CIniFile ini(SettingsPath);
    ini.WriteString(kSection, kInputKey, InputFolder);
    ini.WriteString(kSection, kOutputKey, OutputFolder);
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // Both possible receivers of the text are handed over, and the base class gets the data
    // afterwards in either case.
    HandJapaneseText(*this, FileDialog(), Edit(), wnd, data);
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The message says "off", so its value is inverted: 1 gives OutputOn 0.
    OutputOn = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOption(WPARAM option, LPARAM value)
{
    return ApplyReadingOption(m_controls.ReadingOptions(), option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return HandleReadAll(Edit(), wParam);
}

LRESULT CMainFrame::OnReadStop(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(Edit(), wParam, lParam);
}

// ---- output ----

void CMainFrame::Announce(const CString& text, int position, int mode, BOOL sync)
{
    if (OutputOn) Edit().PlayTts(CString());
    PlayOnEdit(Edit(), OutputOn != 0, text, position, mode, sync, true);
}

// Unlike Announce, it sends no empty PlayTts first, passes false as the last argument and fixes
// sync to FALSE.
void CMainFrame::AnnounceBrailleOnly(const CString& text, int position, int mode)
{
    PlayOnEdit(Edit(), OutputOn != 0, text, position, mode, FALSE, false);
}

void CMainFrame::ReportPercent(int percent)
{
    m_progress.Report(*this, percent);
}

// Returns only when the dialog has ended. With a close pending it drops even a folder that was
// chosen and returns "", so the caller keeps its old path.
CString CMainFrame::ChooseFolder(const CString& startPath)
{
    // The leading :: picks the free function; without it the name would mean this method.
    const CString chosen = ::ChooseFolder(FileDialog(), this, m_hShellWnd, startPath);
    if (!m_closePending) return chosen;
    m_closePending = false;
    // Posted, not sent, so the key handler that opened the dialog can return before the window
    // closes.
    PostMessage(WM_CLOSE);
    return CString();
}

// ---- the focused item ----

void CMainFrame::ShowEdit(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, EditLayout {});
    Edit().SetFocus(label, 1);
}

// Fills the edit from the stored path, which overwrites anything typed there and not yet saved.
// For items 0 to 3, Focus is also the button's index.
void CMainFrame::ShowFocusItem()
{
    if (Focus == ItemInputFolder)
        ShowEdit(u"入力フォルダ", InputFolder);
    else if (Focus == ItemOutputFolder)
        ShowEdit(u"出力フォルダ", OutputFolder);
    else if (Focus >= 0 && Focus < kButtonCount)
        m_controls.Button(Focus).DisplayItem(1);
}

// Does nothing while a button has the focus. Call it while Focus still names the field being left;
// after a move the text would go to the wrong folder or be lost.
void CMainFrame::SaveEditText()
{
    if (Focus == ItemInputFolder)
        InputFolder = Edit().GetText(0);
    else if (Focus == ItemOutputFolder)
        OutputFolder = Edit().GetText(0);
}
