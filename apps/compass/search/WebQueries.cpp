// The web searches: the local-search web service with its genre lists, the places service and
// the map-feature service, each built from WebSearchCondition.
#include "MainFrame.h"

void CMainFrame::RequestYahooLocalSearch()
{
}

void CMainFrame::RequestGooglePlacesSearch()
{
}

void CMainFrame::RequestOverpassSearch()
{
}

bool CMainFrame::RequestYahooGenreCodes(int)
{
    return false;
}
