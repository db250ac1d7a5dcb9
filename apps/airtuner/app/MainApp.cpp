#include "MainApp.h"

#include "MainFrame.h"

BOOL CMainApp::InitInstance()
{
    CTivWinApp::InitInstance();
    // A frame that cannot be made ends the program at once (StartMainFrame).
    return StartMainFrame(new CMainFrame);
}

CMainFrame* CMainApp::Frame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}
