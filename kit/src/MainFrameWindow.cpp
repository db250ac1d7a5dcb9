/*
 * Sets the main frame's creation parameters and turns progress messages into a sound and
 * announcements.
 */
#include "MainFrameWindow.h"

#include <atomic>

#include "mmsystem.h"

namespace {

// The last percent announced, one for the whole program.
std::atomic<int> g_lastPercent { -1 };

} // namespace

BOOL MainFramePreCreateWindow(CFrameWnd& frame, CREATESTRUCT& cs)
{
    cs.style = 0;
    cs.dwExStyle = 0;
    if (!frame.CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Set after the base call, so that this class stands whatever the base chose.
    cs.lpszClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
    return TRUE;
}

LRESULT OnWinInetRecvProgress(CAnnouncer& frame, WPARAM wParam, LPARAM lParam, int step)
{
    sndPlaySoundW(u"copy.wav", SND_ASYNC);
    CString text;
    if (wParam == 0) {
        // Here lParam is a byte count; the shift by 20 gives whole megabytes, so 5242880 becomes
        // "5mb".
        text.Format(u"%dmb", static_cast<int>(static_cast<DWORD>(lParam) >> 20));
        frame.AnnounceBrailleOnly(text, -1, -1);
    } else if (wParam == 100) {
        text.Format(u"%d%%", 100);
        frame.Announce(text, -1, -1, TRUE);
    } else {
        // Rounds down to a multiple of step, which must not be zero: 47 with step 10 gives 40. The
        // exchange below keeps a repeated value from being announced again.
        const int percent = static_cast<int>(wParam) / step * step;
        if (percent != 0 && g_lastPercent.exchange(percent) != percent) {
            text.Format(u"%d%%", percent);
            frame.Announce(text, -1, -1, FALSE);
        }
    }
    return 0;
}
