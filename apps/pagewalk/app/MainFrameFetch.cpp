// One fetch at a time: starting it, its end, the HTTPS retry of an address typed without a
// scheme, failure texts, and the hand-over of the body by its content type.
#include "MainFrame.h"

#include "PageHistory.h"

namespace {

constexpr int kSessionPort = 443;

// The failure text of each stage: 1 URL not parsed, 3 time-out, 4-7 open, send, read or
// completion; 0 (none) and 2 (cancelled) have none.
UINT ErrorMessageOfStage(int stage)
{
    switch (stage) {
    case 1:
        return MsgBadUrl;
    case 3:
        return MsgNoAnswer;
    case 4:
    case 5:
    case 6:
    case 7:
        return MsgPageFailed;
    default:
        return 0;
    }
}

bool BeginsWith(const CString& text, const char16_t* prefix)
{
    return text.Find(prefix) == 0;
}

constexpr const char16_t* kPageTypes[]
    = { u"text/html", u"text/x-server-parsed-html", u"application/xhtml+xml" };
constexpr const char16_t* kXmlTypes[] = { u"application/xml", u"text/xml" };
// The types a failed fetch does not add message text 63 to.
constexpr const char16_t* kShownTypes[]
    = { u"text/html", u"text/x-server-parsed-html", u"application/xml", u"text/xml" };

template <std::size_t N> bool BeginsWithOneOf(const CString& type, const char16_t* const (&prefixes)[N])
{
    for (const char16_t* prefix : prefixes)
        if (BeginsWith(type, prefix)) return true;
    return false;
}

} // namespace

int CMainFrame::Fetch(CString url, LPCWSTR postBody, int mode)
{
    const bool secret = NextFetchCarriesSecret;
    NextFetchCarriesSecret = false;
    if (Session) return kFetchBusy;
    Fragment.Empty();
    if (mode == FetchNewPage) {
        int hash = url.Find(u'#');
        if (hash >= 0) {
            Fragment = url.Mid(hash + 1);
            url = url.Left(hash);
        }
    }
    Announce(LoadMsgText(MsgLoading), FALSE);
    RequestUrl = url;
    FetchMode = mode;
    FetchCarriesSecret = secret;
    // A later back, forward or reload returns to the place being left.
    if (PageHistoryNode* node = HistoryCurrent()) node->position = CurrentElement;
    Session = std::make_unique<CHttpSession>(m_hWnd, s_endThreadMessage, RequestUrl, kSessionPort, postBody,
        0, s_recvProgressMessage, s_fileNameMessage);
    Ready = Session ? 0 : 1;
    return 0;
}

LRESULT CMainFrame::OnWinInetEndThread(WPARAM, LPARAM)
{
    // An end that arrives after a close has already taken the session away.
    if (!Session) return 0;
    Session->WaitForThread();
    if (!Session->IsCancelled()) {
        const HttpError error = *Session->GetError();
        if (error.stage != 0) {
            if (RetryOverHttps()) return 0;
            AnnounceFetchFailure(error);
        } else {
            DispatchByContentType();
            if (InputLayer != LayerPrompt) {
                ScreenId = ScreenPage;
            }
        }
    }
    Session.reset();
    ShowScreen();
    Ready = Session ? 0 : 1;
    return 0;
}

// The one retry of an address typed without a scheme: over HTTPS, the first failure unsaid.
bool CMainFrame::RetryOverHttps()
{
    if (SchemeAdded != 1) return false;
    SchemeAdded = 0;
    CString url;
    if (BeginsWith(UrlText, u"//"))
        url = u"https:" + UrlText;
    else if (UrlText.Find(u"://", 1) < 0)
        url = u"https://" + UrlText;
    else
        return false;
    Session.reset();
    Fetch(url, nullptr, FetchNewPage);
    Ready = Session ? 0 : 1;
    return true;
}

void CMainFrame::AnnounceFetchFailure(const HttpError& error)
{
    Announce(GetFetchErrorText(), TRUE);
    if (error.stage == 2) return;
    CString type = Session->GetContentType();
    type.MakeLower();
    if (type.IsEmpty())
        Announce(LoadMsgText(MsgNoContent), TRUE);
    else if (!BeginsWithOneOf(type, kShownTypes))
        Announce(LoadMsgText(MsgDownloadFailed), TRUE);
}

void CMainFrame::DispatchByContentType()
{
    CString type = Session->GetContentType();
    type.MakeLower();
    if (BeginsWithOneOf(type, kPageTypes))
        DecodePage();
    else if (BeginsWithOneOf(type, kXmlTypes))
        HandleXmlPage();
    else
        OnDownloadComplete();
}

CString CMainFrame::GetFetchErrorText()
{
    if (!Session) return CString();
    const HttpError error = *Session->GetError();
    CString format = LoadMsgText(ErrorMessageOfStage(error.stage));
    if (format.IsEmpty()) return CString();
    CString text;
    text.Format(format.GetString(), GetWinInetErrorText(error).GetString(), error.code);
    return text;
}
