#include "MainApp.h"

#include "MainFrame.h"
#include "TsToolMessages.h"

BOOL CMainApp::InitInstance()
{
    CTivWinApp::InitInstance();
    SetRegistryKey(u"Local AppWizard-Generated Applications");
    // The transport-stream tool runs in-process: its messages go nowhere.
    skytuner::InstallTsToolMessages();
    return StartMainFrame(new CMainFrame);
}

CMainFrame* CMainApp::Frame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}
