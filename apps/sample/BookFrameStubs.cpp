// Stand-ins for the book file, printing, dialog and main-menu commands that the book view
// calls, until those commands are built: each does the least that keeps the view usable.
#include "MainFrame.h"

void CMainFrame::BuildMainMenu()
{
    Beep();
}

void CMainFrame::ChooseSavePath(const CString&)
{
    m_savePath.Empty();
}

void CMainFrame::ChooseBookPath(const CString&)
{
    m_chosenBookPath.Empty();
}

int CMainFrame::AskSaveBook(int)
{
    return -1;
}

void CMainFrame::ShowYesNoList(const CString&, int)
{
}

int CMainFrame::CloseCurrentBook(int)
{
    int left = m_bookSession ? m_bookSession->CloseBook() : 0;
    if (left <= 0) m_viewKind = ViewDictionary;
    m_lineRequest = LineCurrent;
    return left;
}

void CMainFrame::OpenPrintDialog()
{
    Beep();
}

void CMainFrame::ShowSpeedList()
{
}

int CMainFrame::PrintPages()
{
    return 0;
}

void CMainFrame::OpenBookFromKey()
{
    Beep();
}

void CMainFrame::SaveBookFromKey()
{
    Beep();
}

bool CMainFrame::CloseAllBooksBeforeLeaving()
{
    while (CloseCurrentBook(0) > 0) { }
    return true;
}
