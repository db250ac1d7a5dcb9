// What the navigator says and shows: all of it through the output edit.
#include "MainFrame.h"

namespace {

// The navigation callbacks' texts wait this long after an Announce.
constexpr DWORD kThrottleMs = 1000;

} // namespace

void CMainFrame::Announce(const CString& text, int position, int mode, BOOL wait)
{
    LastAnnounceTick = GetTickCount();
    if (!OutputEnabled || !Edit) return;
    AnnounceOnEdit(*Edit, true, text, position, mode, wait, true);
    MessageShown = 1;
}

void CMainFrame::AnnounceBrailleOnly(const CString& text, int position, int mode)
{
    if (Edit) AnnounceOnEdit(*Edit, OutputEnabled != 0, text, position, mode, FALSE, false);
}

void CMainFrame::AnnounceSpeechOnly(const CString& text, BOOL wait)
{
    if (!OutputEnabled || !Edit) return;
    if (wait) Edit->SetSync(1);
    Edit->PlayTts(text);
    if (wait) Edit->SetSync(0);
}

bool CMainFrame::ThrottledTextsHeldBack() const
{
    return LastAnnounceTick != 0 && GetTickCount() - LastAnnounceTick < kThrottleMs;
}

int CMainFrame::AnnounceThrottled(const CString& text, int position, int mode, BOOL wait)
{
    if (ThrottledTextsHeldBack()) return 0;
    if (ViewKind == ViewMainStatus) {
        Announce(text, position, mode, wait);
    } else if (ViewKind == ViewBrailleMap) {
        // The map's braille line stays.
        if (OutputEnabled && Edit) Edit->PlayTts(text);
    }
    LastAnnounceTick = 0;
    ++ThrottledTextsPassed;
    return 1;
}
