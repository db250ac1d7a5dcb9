// The frame's side of the local search worker: the request and the end of its answer.
#include "MainFrame.h"

#include "LocalSearchJob.h"

#include <new>

void CMainFrame::StartFacilitySearch(
    int isUser, int flags, SearchCondition condition, const CString& mapsFolder)
{
    if (isUser == 1) {
        PendingSearchFlags = flags;
        PendingSearch = condition;
    } else {
        AutoSearchFlags = flags;
    }
    if (RunningSearchJob) return;

    RunningSearchKind = isUser;
    {
        CSingleLock lock(&NavigationLock, TRUE);
        (isUser == 1 ? RunningUserSearch : RunningAutoSearch) = condition;
    }
    double latitude = 0;
    double longitude = 0;
    NVE_Convert_WGS2Tokyo(condition.latitude, condition.longitude, &latitude, &longitude);
    auto* job = new (std::nothrow)
        CLocalSearchJob(m_hWnd, s_getEstabsEndThreadMessage, static_cast<UINT>(flags), latitude, longitude,
            condition.range, condition.categoryBits, condition.keyword, mapsFolder, condition.limit);
    // Without a thread no answer comes: as if the job could not be made.
    if (job && !job->IsStarted()) {
        delete job;
        job = nullptr;
    }
    RunningSearchJob = job;
}
