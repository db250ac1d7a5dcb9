// Feeds: XML pages and the feed parser.
//
// Still to come: until feeds are built an XML page is not shown; the page before stays and
// the beep says so.
#include "MainFrame.h"

void CMainFrame::AttachFeedParser()
{
}

int CMainFrame::HandleXmlPage()
{
    Beep();
    return 0;
}

void CMainFrame::OnAddFeedPromptAnswer(bool)
{
}
