/*
 * Starts Wordbook with a new main frame and hands that frame out in its own type.
 */
#include "MainApp.h"

#include "MainFrame.h"

BOOL CMainApp::InitInstance()
{
    CTivWinApp::InitInstance();
    return StartMainFrame(new CMainFrame);
}

CMainFrame* CMainApp::Frame() const
{
    // The cast isn't checked, so m_pMainWnd must be a CMainFrame or null.
    return static_cast<CMainFrame*>(m_pMainWnd);
}
