#include "MainApp.h"

#include "MainFrame.h"

BOOL CMainApp::InitInstance()
{
    CTivWinApp::InitInstance();
    // The start argument means nothing to Transit.
    return StartMainFrame(new CMainFrame);
}

CMainFrame* CMainApp::Frame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}
