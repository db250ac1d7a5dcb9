// The search side's work at each position update: the automatic facility search after a move,
// the address levels that changed, and the facility radar.
#include "MainFrame.h"

void CMainFrame::AutoSearchIfMoved(double, double)
{
}

void CMainFrame::GetChangedAddressText(CString& text, int)
{
    text.Empty();
}

void CMainFrame::UpdateFacilityRadar(CString& text, double, double, int32_t, CArray<PlacePoint>&, int)
{
    text.Empty();
}

void CMainFrame::StartSearchAtCurrentPosition()
{
}
