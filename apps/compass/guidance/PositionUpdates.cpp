// The engine's positioning results, and the log files that record them.
#include "MainFrame.h"

void CMainFrame::OnSensorUpdate(const NavData* data)
{
    CurrentNavData = *data;
}

void CMainFrame::OpenLogs()
{
}

void CMainFrame::WriteLogRows()
{
}

void CMainFrame::CloseLogs()
{
}
