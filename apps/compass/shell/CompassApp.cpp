/*
 * Starts the kit, then a new CMainFrame; Frame() casts m_pMainWnd unchecked.
 */
#include "CompassApp.h"

#include "MainFrame.h"

BOOL CCompassApp::InitInstance()
{
    CTivWinApp::InitInstance();
    return StartMainFrame(new CMainFrame);
}

CMainFrame* CCompassApp::Frame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}
