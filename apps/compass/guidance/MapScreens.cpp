// The braille map screens' state held by the frame.
#include "MainFrame.h"

void CMainFrame::ResetMapScreenStates()
{
}

void CMainFrame::FollowPositionOnMap(const GeoPosition&)
{
}
