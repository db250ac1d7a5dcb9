// Feeds: an XML page is parsed as a feed and offered for the feed list, or shown as text.
#include "MainFrame.h"

#include <algorithm>

#include "FeedList.h"
#include "FeedParser.h"
#include "PageCharset.h"
#include "PageHistory.h"
#include "codepage.h"
#include "winfile.h"

namespace {

constexpr const char16_t* kFeedPageCopy = u"\\windows\\Pagewalk_Temp.txt";
constexpr const char16_t* kXmlCopy = u"\\windows\\Pagewalk_Xml.txt";

} // namespace

void CMainFrame::AttachFeedParser()
{
}

// The body is first saved as the page copy, so saving the source works for XML too. It is then
// tried as a feed: a known one is only announced, a new one opens a question, and anything else is
// shown as text.
int CMainFrame::HandleXmlPage()
{
    CByteArray body;
    // The view points into body, so body must outlive each use of bytes, including the call to
    // ShowXmlAsText.
    const std::string_view bytes = ReceivePage(body);
    if (bytes.empty()) return 0;
    if (ReplaceDeviceFile(kFeedPageCopy, bytes)) CopyFileW(kFeedPageCopy, kXmlCopy, FALSE);

    if (ParseFeed(bytes.data(), bytes.size(), Feed)) {
        // Feed is a member because the answer arrives later: OnAddFeedPromptAnswer registers what
        // is stored here.
        Feed.title = Feed.channel.title;
        Feed.url = PageUrl;
        if (IsFeedRegistered(Feed, FeedListPath())) {
            Announce(LoadMsgText(MsgFeedKnown), TRUE);
            return 0;
        }
        Announce(LoadMsgText(MsgFeedFound), TRUE);
        CString question;
        question.Format(LoadMsgText(MsgAskAddFeed).GetString(), Feed.channel.title.GetString());
        OpenPrompt(PromptAddFeed, question);
        return 0;
    }
    ShowXmlAsText(bytes);
    return 0;
}

// A document that is no feed is read line by line like a plain text page.
void CMainFrame::ShowXmlAsText(std::string_view bytes)
{
    CString charset = pagewalk::CharsetFromContentType(Session->GetContentType());
    // The charset of the HTTP header wins; the XML declaration is consulted only when the header
    // names none.
    if (charset.IsEmpty()) charset = pagewalk::XmlDeclaredCharset(bytes);
    const std::string text = pagewalk::BodyToShiftJis(bytes, charset);
    PageElements = TextToElements(text.c_str());
    PageCharset = charset;
    // Besides collecting, this clears the feed links left from the page before.
    CollectFeedLinks();
    if (FetchMode == FetchNewPage) HistoryPush(CStringToMb(RequestUrl, CP_ACP).c_str());
    if (FetchMode == FetchBack) HistoryBack();
    if (FetchMode == FetchForward) HistoryForward();
    const int count = HtmlGetElementCount();
    const PageHistoryNode* node = HistoryCurrent();
    // The history has moved by now, so the node belongs to this page. A saved position of 40 in a
    // list of 30 becomes 29; an empty list gives -1, which is raised to 0.
    CurrentElement = node ? std::max(std::min(node->position, count - 1), 0) : 0;
    ElementLine = -1;
}

void CMainFrame::OnAddFeedPromptAnswer(bool yes)
{
    if (!yes) return;
    const FeedDocument copy = Feed;
    InputLayer = LayerScreen;
    if (RegisterFeed(copy, FeedListPath()))
        Announce(LoadMsgText(MsgFeedAdded), TRUE);
    else
        Beep();
}
