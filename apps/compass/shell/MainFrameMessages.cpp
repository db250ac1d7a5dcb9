// The frame's message map, the platform's notifications and the busy cue's timer.
#include "MainFrame.h"

#include "JapaneseTextInput.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "ShellRequests.h"
#include "mmsystem.h"
#include "tivshellmsg.h"

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnKeyMessage)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKeyMessage)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOptions)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStop)
ON_MESSAGE(CMainFrame::kCalibrationStepMessage, OnCalibrationResult)
ON_REGISTERED_MESSAGE(CMainFrame::s_getEstabsEndThreadMessage, OnGetEstabsEndThread)
ON_REGISTERED_MESSAGE(CMainFrame::s_winInetEndThreadMessage, OnWebRequestDone)
ON_REGISTERED_MESSAGE(CMainFrame::s_winInetRecvProgressMessage, OnWinInetRecvProgress)
END_MESSAGE_MAP()

namespace {

// Between two of the timer's cues at least.
constexpr DWORD kTimerCueMs = 5000;

} // namespace

LRESULT CMainFrame::OnOutputOff(WPARAM off, LPARAM)
{
    OutputEnabled = off == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOptions(WPARAM option, LPARAM value)
{
    return ApplyReadingOption({ Edit.get(), Menu.get(), Prompt.get(), FileDialog.get() }, option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM ended, LPARAM)
{
    return Edit ? HandleReadAll(*Edit, ended) : 0;
}

LRESULT CMainFrame::OnReadStop(WPARAM offset, LPARAM value)
{
    return Edit ? HandleReadStop(*Edit, offset, value) : 0;
}

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    if (FileDialog && Edit) {
        // Typed text belongs to the focused edit field or the open file dialog; elsewhere it
        // would land in the output edit and turn up in a field shown later.
        const JPNDATA* text = tiv::JpnDataFrom(data);
        const bool field = GetModalKeyWnd() || (InputLayer == LayerScreen && IsEditFieldView(ViewKind));
        if (text && text->dwInput == 1 && !field)
            SendNullMessageBeep(32);
        else
            HandJapaneseText(*this, *FileDialog, *Edit, wnd, data);
    }
    return CTivFrameWnd::OnCopyData(wnd, data);
}

// While the user's search or a web request runs, "copy.wav" sounds at the first tick and then
// at most every five seconds.
void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kBusyTimerId && (ManualSearchBusy() || WebSession)) {
        const DWORD now = GetTickCount();
        if (now - LastTimerCueTick > kTimerCueMs) {
            sndPlaySoundW(u"copy.wav", SND_ASYNC);
            LastTimerCueTick = now;
        }
    }
    CTivFrameWnd::OnTimer(id);
}
