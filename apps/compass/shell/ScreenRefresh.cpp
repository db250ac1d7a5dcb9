// The current view drawn on the controls.
#include "MainFrame.h"

void CMainFrame::RefreshScreen()
{
}
