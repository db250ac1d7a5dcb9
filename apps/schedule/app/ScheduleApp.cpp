/*
 * Start-up creates the main frame and keeps it in m_pMainWnd, from which Frame fetches it by a
 * cast.
 */
#include "ScheduleApp.h"

#include "MainFrame.h"

BOOL CMainApp::InitInstance()
{
    CTivWinApp::InitInstance();
    SetRegistryKey(u"Local AppWizard-Generated Applications");
    auto* frame = new CMainFrame;
    m_pMainWnd = frame;
    frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    return TRUE;
}

CMainFrame* CMainApp::Frame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}
