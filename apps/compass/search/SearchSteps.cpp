// The search side's steps of the frame's start and close, and its workers' messages: the
// landmark database, the city table, the radar logs, the local search job and the web request.
#include "MainFrame.h"

#include "MainFrameWindow.h"

void CMainFrame::LoadUserLandmarks()
{
}

void CMainFrame::SaveUserLandmarks()
{
}

void CMainFrame::LoadCityLocations()
{
}

void CMainFrame::OpenRadarLog()
{
}

void CMainFrame::StopSearchJob()
{
}

void CMainFrame::WaitForSearchJob(DWORD)
{
}

LRESULT CMainFrame::OnGetEstabsEndThread(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CMainFrame::OnWebRequestDone(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CMainFrame::OnWinInetRecvProgress(WPARAM percent, LPARAM bytes)
{
    return ::OnWinInetRecvProgress(*this, percent, bytes);
}
