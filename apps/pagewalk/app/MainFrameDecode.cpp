// A fetched page made into the page shown: its charset, the converted element list, feed
// links, meta refresh, history, fragment and the element reading starts at.
#include "MainFrame.h"

#include <algorithm>

#include "HtmlEntities.h"
#include "MetaRefresh.h"
#include "PageCharset.h"
#include "PageForm.h"
#include "PageHistory.h"
#include "codepage.h"
#include "winfile.h"
#include "wininet.h"

namespace {

constexpr const char16_t* kPageCopy = u"\\windows\\Pagewalk_Temp.txt";
constexpr const char16_t* kPageCopyForOthers = u"\\windows\\Pagewalk_Html.txt";
constexpr DWORD kUrlBuffer = 1024;

bool IsShown(const PageElement& e)
{
    return !(e.type & PE_HIDDEN);
}

bool HasControlCharacter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < 0x20 || text[i] == 0x7F) return true;
    return false;
}

// base combined with a reference into url; false when it cannot be.
bool CombineUrl(const CString& base, const CString& reference, CString& url)
{
    WCHAR buffer[kUrlBuffer];
    DWORD length = kUrlBuffer;
    if (!InternetCombineUrlW(base, reference, buffer, &length, 0)) return false;
    url = CString(std::u16string(buffer, length));
    return true;
}

// The first anchor named (by its name or its id) fragment, or -1.
int FindAnchor(const CString& fragment)
{
    for (int i = 0, count = HtmlGetElementCount(); i < count; ++i) {
        const PageElement* e = HtmlGetElement(i);
        if (e->type != PE_ANCHOR) continue;
        if (pagewalk::ElementText(e->name) == fragment || pagewalk::ElementText(e->value) == fragment)
            return i;
    }
    return -1;
}

} // namespace

std::string_view CMainFrame::ReceivePage(CByteArray& body)
{
    Session->GetData(body);
    PageUrl = Session->GetUrl();
    UrlText = PageUrl;
    return std::string_view(
        reinterpret_cast<const char*>(body.GetData()), static_cast<std::size_t>(body.GetSize()));
}

int CMainFrame::DecodePage()
{
    CByteArray body;
    const std::string_view bytes = ReceivePage(body);
    if (bytes.empty()) return 0;

    WritePageCopies(body);
    const CString charset = pagewalk::PageCharsetOf(Session->GetContentType(), bytes);
    const std::string page = pagewalk::BodyToShiftJis(bytes, charset);
    PageElements = HtmlToText(page.c_str());
    PageCharset = charset;
    CollectFeedLinks();
    if (FetchMode == FetchNewPage) {
        if (StartRefresh()) return 0;
        HistoryPush(CStringToMb(RequestUrl, CP_ACP).c_str());
        // A page reached by sending a password in its URL stays out of the settings file.
        if (!FetchCarriesSecret) RecordVisit(RequestUrl);
        FollowFragment();
    }
    if (FetchMode == FetchBack) HistoryBack();
    if (FetchMode == FetchForward) HistoryForward();
    ChooseStartElement();
    return 0;
}

// The body as received, and a copy for other programs; skipped when it cannot be written.
void CMainFrame::WritePageCopies(const CByteArray& body)
{
    const std::string_view bytes(
        reinterpret_cast<const char*>(body.GetData()), static_cast<std::size_t>(body.GetSize()));
    if (ReplaceDeviceFile(kPageCopy, bytes)) CopyFileW(kPageCopy, kPageCopyForOthers, FALSE);
}

void CMainFrame::CollectFeedLinks()
{
    FeedLinks.RemoveAll();
    for (int i = 0, count = HtmlGetElementCount(); i < count; ++i) {
        const PageElement* e = HtmlGetElement(i);
        if (e->type != PE_FEED_LINK) continue;
        CString title = DecodeHtmlEntities(pagewalk::ElementText(e->text));
        title.Trim(u" \r\n");
        FeedLinks.Add(ListItem { title, pagewalk::ElementText(e->href), 0 });
    }
}

// A meta refresh at the end of the list: its target is fetched as soon as the timer fires,
// and the refreshing page goes into no history. True when it starts.
bool CMainFrame::StartRefresh()
{
    const int count = HtmlGetElementCount();
    const PageElement* last = HtmlGetElement(count - 1);
    if (count == 0 || !last || last->type != PE_REFRESH || !last->href) return false;
    CString target = pagewalk::RefreshTarget(pagewalk::ElementText(last->href));
    if (target.IsEmpty()) return false;
    RefreshUrl = target;
    SetTimer(RefreshTimerId, 1);
    CurrentElement = count - 1;
    ElementLine = -1;
    return true;
}

void CMainFrame::FollowFragment()
{
    if (int hash = PageUrl.Find(u'#'); hash >= 0) Fragment = PageUrl.Mid(hash + 1);
    if (!Fragment.IsEmpty()) {
        int anchor = FindAnchor(Fragment);
        PageHistoryNode* node = HistoryCurrent();
        if (anchor >= 0 && node) node->position = anchor;
    }
    Fragment.Empty();
}

// Reading starts at the first shown element from the page history's saved position on.
void CMainFrame::ChooseStartElement()
{
    const int count = HtmlGetElementCount();
    const PageHistoryNode* node = HistoryCurrent();
    CurrentElement = node ? std::max(std::min(node->position, count - 1), 0) : 0;
    ElementLine = -1;
    for (int i = CurrentElement; i < count; ++i) {
        if (IsShown(*HtmlGetElement(i))) {
            CurrentElement = i;
            return;
        }
    }
    Beep();
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == RefreshTimerId) {
        CString url;
        if (!ResolvePageUrl(RefreshUrl, url)) {
            KillTimer(RefreshTimerId);
            Beep();
        } else {
            SchemeAdded = 0;
            // While another fetch runs the timer fires again until this one is taken.
            if (Fetch(url, nullptr, FetchNewPage) != kFetchBusy) KillTimer(RefreshTimerId);
        }
    }
    CTivFrameWnd::OnTimer(id);
}

bool CMainFrame::ResolvePageUrl(const CString& relative, CString& url)
{
    // A target that holds a control character, as written or once decoded, is refused:
    // combining would only hide it behind an escape.
    if (HasControlCharacter(relative) || HasControlCharacter(DecodeHtmlEntities(relative))) return false;
    url = PageUrl;
    if (const char* base = HtmlGetBaseUrl(); base && *base) {
        if (!CombineUrl(url, pagewalk::ElementText(base), url)) return false;
    }
    if (!CombineUrl(url, relative, url)) return false;
    url = DecodeHtmlEntities(url);
    return !HasControlCharacter(url);
}
