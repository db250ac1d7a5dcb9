// The address entry screens: the whole address in one field, and the address level by level.
#include "MainFrame.h"

void CMainFrame::LoadAddressLevel(int)
{
}

void CMainFrame::ShowAddressLevelList(int)
{
}
