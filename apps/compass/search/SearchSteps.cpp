// The search side's steps of the frame's start and close, and its workers' messages: the
// landmark database, the city table, the radar logs, the local search job and the web request.
#include "MainFrame.h"

#include "LocalSearchJob.h"
#include "MainFrameWindow.h"
#include "ProgramFilePath.h"

void CMainFrame::LoadUserLandmarks()
{
    UserLandmarks.Load();
}

void CMainFrame::SaveUserLandmarks()
{
    UserLandmarks.Save();
}

void CMainFrame::LoadCityLocations()
{
    CityLocations.Load(GetProgramFilePath(u"CityLocation.csv"));
}

// A search job cannot be cut short: the close waits for it (WaitForSearchJob).
void CMainFrame::StopSearchJob()
{
}

// A job that has not ended within ms is left to its thread rather than freed under it.
void CMainFrame::WaitForSearchJob(DWORD ms)
{
    if (!RunningSearchJob) return;
    if (RunningSearchJob->WaitForEnd(ms)) delete RunningSearchJob;
    RunningSearchJob = nullptr;
}

LRESULT CMainFrame::OnGetEstabsEndThread(WPARAM, LPARAM)
{
    // A message of a job the close has already let go.
    if (!RunningSearchJob) return 0;
    RunningSearchJob->WaitForEnd();
    OnEstabsSearchDone();
    delete RunningSearchJob;
    RunningSearchJob = nullptr;
    if (PendingSearchFlags != 0) {
        PendingSearch.isVirtual = VirtualMode != 0 ? 1 : 0;
        StartFacilitySearch(1, PendingSearchFlags, PendingSearch, ActiveMapsFolder);
    }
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
