// Downloads: the file a download is written to, and its end.
//
// Still to come: until downloads are built a file download is refused (with the beep) before
// anything is written, so the end announces nothing.
#include "MainFrame.h"

// The download worker waits for the answer; a closing frame refuses at once.
LRESULT CMainFrame::OnWinInetFileNameMessage(WPARAM wParam, LPARAM lParam)
{
    if (m_closing) return -1;
    return OnWinInetFileName(wParam, lParam);
}

int CMainFrame::OnWinInetFileName(WPARAM, LPARAM)
{
    Beep();
    return -1;
}

void CMainFrame::OnDownloadComplete()
{
    Announce(LoadMsgText(64), TRUE);
}

void CMainFrame::OnUnzipPromptAnswer(bool)
{
}
