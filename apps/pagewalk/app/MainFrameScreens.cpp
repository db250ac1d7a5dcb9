// The URL entry, favorites, feed list, history and find screens, and the page text.
//
// Still to come: until these screens are built (the commands that open them come with the
// menus) their key handlers take every key and do nothing, and the page text is empty.
#include "MainFrame.h"

int CMainFrame::OnUrlScreenKey(UINT, LPARAM)
{
    return 1;
}

int CMainFrame::OnFavoritesScreenKey(UINT, LPARAM)
{
    return 1;
}

int CMainFrame::OnFeedsScreenKey(UINT, LPARAM)
{
    return 1;
}

int CMainFrame::OnHistoryScreenKey(UINT, LPARAM)
{
    return 1;
}

int CMainFrame::OnFindPageScreenKey(UINT, LPARAM)
{
    return 1;
}

int CMainFrame::OnFindTextScreenKey(UINT, LPARAM)
{
    return 1;
}

int CMainFrame::BuildPageText(int)
{
    PageText.Empty();
    return -1;
}
