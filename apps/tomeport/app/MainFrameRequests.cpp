// The library's requests, one at a time: starting them, their end, the page scrapers with
// their inspection files, and the step that follows each reply.
#include "MainFrame.h"

#include <string>

#include "PageText.h"
#include "codepage.h"
#include "winfile.h"

namespace {

constexpr int kHttpsPort = 443;
constexpr const char16_t* kLoginPath = u"/login/endpoint";
constexpr const char16_t* kSearchPath = u"/cgi-bin/CN1MN1";
constexpr const char16_t* kCancelLabel = u"取り消し";

// The copy of each kind's reply, and what a failure of that kind says (none for kinds whose
// failure says nothing more, or only when the user did not cancel).
struct KindFiles {
    // Null means the kind's reply is not kept; an empty reply is not written either, so an earlier
    // copy stays.
    const char16_t* copy;
    const char16_t* failure;
    // With this set, an error at stage 2 gives only the general error text and not this kind's
    // own.
    bool silentWhenCancelled;
};
// Indexed by RequestKind, so the rows must stand in the order of the kinds' values. A new kind
// needs its row at the matching place, or replies land in another kind's file.
constexpr KindFiles kKinds[] = {
    { u"\\flashdisk\\PROGRAM\\tomeport_login_init.txt", u"ログインできませんでした", false },
    { u"\\flashdisk\\PROGRAM\\tomeport_login.txt", u"ログインできませんでした", false },
    { u"\\flashdisk\\PROGRAM\\tomeport_lib_menu.txt", u"トームポート図書館のメニューを取得できませんでした", false },
    { u"\\flashdisk\\PROGRAM\\tomeport_search_form.txt", u"検索項目を取得できませんでした", false },
    { u"\\flashdisk\\PROGRAM\\tomeport_search_exec.txt", u"検索結果を取得できませんでした", false },
    { nullptr, u"ダウンロードできませんでした", true },
    { u"\\flashdisk\\PROGRAM\\tomeport_description.txt", nullptr, false },
    { u"\\flashdisk\\PROGRAM\\tomeport_onlinereq.txt", u"読み込み失敗", true },
    { u"\\flashdisk\\PROGRAM\\tomeport_onlinereq_s.txt", u"送信できませんでした", true },
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

constexpr const char16_t* kFormListingFile = u"\\flashdisk\\PROGRAM\\tomeport_search_form_test.txt";
constexpr const char16_t* kPostDataFile = u"\\windows\\postdata.txt";
constexpr const char16_t* kResultListingFile = u"\\windows\\tomeport_postdl.txt";
constexpr const char16_t* kRequestListingFile = u"\\windows\\tomeport_postonreq.txt";

// A listing in the multibyte code page.
void WriteAnsiFile(const char16_t* path, const CString& text)
{
    ReplaceDeviceFile(path, WideToMb(text.str(), CP_ACP), false);
}

// A listing as UTF-16 characters.
void WriteWideFile(const char16_t* path, const CString& text)
{
    // Low byte first and no byte order mark: U+0041 is written as 41 00.
    std::string bytes;
    for (char16_t c : text.str()) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    ReplaceDeviceFile(path, bytes, false);
}

} // namespace

// ---- starting ----

bool CMainFrame::StartRequest(int kind, const CString& url, const CString* body, bool toFile)
{
    // One request at a time. The false lets callers keep what they show, since they clear their
    // lists only after a true.
    if (m_transfer) return false;
    RequestKind = kind;
    // Kept beyond the start because several scrapers take it as the address of the page they read.
    RequestUrl = url;
    HttpRequestOptions options;
    options.acceptAnyType = false;
    options.fileModeByFlag = true;
    options.readSize = CHttpRequest::kMaxReadSize;
    options.unquotedNameToEnd = true;
    // Cookies and form bodies never leave in clear.
    options.refuseRedirectToHttp = true;
    // Only a download is saved to a file, with its progress and file-name messages.
    m_transfer = std::make_unique<CHttpSession>(m_hWnd, s_endThreadMessage, RequestUrl, kHttpsPort,
        body ? body->GetString() : nullptr, toFile ? 1 : 0, toFile ? s_recvProgressMessage : 0,
        toFile ? s_fileNameMessage : 0, options);
    UpdateActivity();
    return true;
}

void CMainFrame::RequestLoginPage()
{
    // Tested before the announcement too, so that nothing is announced for a request StartRequest
    // would refuse.
    if (m_transfer) return;
    Announce(u"ログインします", -1, -1, FALSE);
    StartRequest(LoginPage, MemberSite + kLoginPath, nullptr);
}

// The body is never written to a file.
void CMainFrame::PostLogin(const CString& userId, const CString& password)
{
    const CString body = tomeport::LoginBody(userId, password);
    StartRequest(LoginPost, MemberSite + kLoginPath, &body);
}

void CMainFrame::RequestLibraryTop()
{
    StartRequest(LibraryTop, LibrarySite + u"/", nullptr);
}

void CMainFrame::RequestSearchPage(const CString& url)
{
    // The old results go only when the request has really started; a refused one leaves the list
    // as it was.
    if (StartRequest(SearchPage, url, nullptr)) Results.clear();
}

void CMainFrame::SubmitSearchForm(const CString& body)
{
    if (m_transfer) return;
    Announce(SubmitLabel, -1, -1, TRUE);
    // Both kinds post to the same path. The button's label decides how the reply is read: a cancel
    // is expected to bring back a search page, any other label a result list.
    if (!StartRequest(SubmitLabel == kCancelLabel ? SearchPage : ResultPage, LibrarySite + kSearchPath, &body))
        return;
    Results.clear();
    ReplaceDeviceFile(kPostDataFile, WideToMb(body.str() + u"\n", CP_ACP), false);
}

void CMainFrame::RequestResultPage(int page)
{
    // PagerUrl comes from the last result page read, so a result list must have been parsed before
    // this is called.
    if (StartRequest(ResultPage, tomeport::ResultPageUrl(PagerUrl, page), nullptr)) Results.clear();
}

void CMainFrame::RequestDetails(const CString& detailUrl)
{
    if (!StartRequest(DetailsPage, detailUrl, nullptr)) return;
    DetailsText.Empty();
    RequestItems.clear();
}

void CMainFrame::RequestOnlineForm(const CString& actionUrl, const CString& postBody)
{
    // The callers' texts are announced only when the request can start, as in RequestLoginPage.
    if (m_transfer) return;
    Announce(u"読み込み中", -1, -1, FALSE);
    StartRequest(RequestForm, actionUrl, &postBody);
}

void CMainFrame::SendOnlineRequest(const CString& url, const CString& body)
{
    if (m_transfer) return;
    Announce(u"オンラインリクエスト送信", -1, -1, FALSE);
    StartRequest(RequestSend, url, &body);
}

// ---- the end of a request ----

void CMainFrame::EndTransfer()
{
    // A null m_transfer is what marks the window as free for the next request.
    m_transfer.reset();
}

// Takes a finished request through one of three ends: a cancel restores the focus item without a
// message, an error is announced, and a reply goes through RunScraper and then FollowUp.
LRESULT CMainFrame::OnWinInetEndThread(WPARAM, LPARAM)
{
    // An end that comes after a close has already taken the request away.
    if (!m_transfer) return 0;
    // The thread must be over before its error and data are read.
    m_transfer->WaitForThread();
    if (m_transfer->IsCancelled()) {
        EndTransfer();
        ShowFocusItem();
        UpdateActivity();
        return 0;
    }
    // A copy, not a reference into the request: AnnounceRequestFailure destroys the request and
    // still reads the error's stage afterwards.
    const HttpError error = *m_transfer->GetError();
    if (error.stage != 0) {
        AnnounceRequestFailure(error);
        ShowFocusItem();
        UpdateActivity();
        return 0;
    }
    CByteArray data;
    m_transfer->GetData(data);
    // The order matters. The scrapers ask m_transfer for its address, so it must still exist here;
    // FollowUp may start the next request, which StartRequest refuses until EndTransfer has run.
    const int result = RunScraper(
        std::string(reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize())));
    EndTransfer();
    FollowUp(result);
    return 0;
}

void CMainFrame::AnnounceRequestFailure(const HttpError& error)
{
    // The general text comes first, then the kind's own. A login that fails at stage 2 gives both,
    // a download at stage 2 only the first.
    Announce(GetHttpErrorText(error), -1, -1, TRUE);
    EndTransfer();
    if (RequestKind < 0 || RequestKind >= kKindCount) return;
    const KindFiles& kind = kKinds[RequestKind];
    if (kind.failure && !(kind.silentWhenCancelled && error.stage == 2)) Announce(kind.failure, -1, -1, TRUE);
}

// Keeps a copy of the reply, then hands it to the scraper of the current kind. The result goes to
// FollowUp, where 0 means success for the login, request form and request send kinds.
int CMainFrame::RunScraper(const std::string& reply)
{
    if (RequestKind >= 0 && RequestKind < kKindCount && kKinds[RequestKind].copy && !reply.empty())
        ReplaceDeviceFile(kKinds[RequestKind].copy, reply, false);
    const CString page = tomeport::ReplyText(reply);
    switch (RequestKind) {
    case LoginPost:
        return ParseLoginReply(page);
    case LibraryTop:
        return ParseLibraryMenu(page);
    case SearchPage:
        // A search address can answer with a result list at once. The kind is then changed, so
        // that FollowUp opens the results screen instead of looking for a form or links.
        if (ParseSearchPage(page) != 1) return 0;
        RequestKind = ResultPage;
        // The same reply was already copied under the search form's name; this second copy puts it
        // where result pages are kept.
        if (!reply.empty()) ReplaceDeviceFile(kKinds[ResultPage].copy, reply, false);
        return ParseSearchResult(page);
    case ResultPage:
        return ParseSearchResult(page);
    case DownloadFile:
        // A download takes the raw bytes, not the text made from them.
        return SaveDownloadReply(reply);
    case DetailsPage:
        return ParseDetails(page);
    case RequestForm:
        return ParseRequestForm(page);
    case RequestSend:
        return ParseRequestReply(page);
    // The login page ends here: its content is not parsed, and the 0 lets FollowUp post the login.
    default:
        return 0;
    }
}

// ---- scrapers ----

int CMainFrame::ParseLoginReply(const CString& page)
{
    // A page that offers logging out is taken as proof of being logged in. The 16 keeps FollowUp
    // from going on to the library.
    return page.Find(u"ログアウト") >= 0 ? 0 : 16;
}

int CMainFrame::ParseLibraryMenu(const CString& page)
{
    tomeport::SearchEntries entries = tomeport::ParseLibraryMenu(page, m_transfer->GetUrl());
    SearchUrls = std::move(entries.urls);
    SearchNames = std::move(entries.names);
    return 0;
}

int CMainFrame::ParseSearchPage(const CString& page)
{
    // Emptied first, because an empty field list is how the code below and FollowUp tell that the
    // page had no form.
    CurrentForm = tomeport::HtmlForm();
    if (tomeport::IsResultPage(page)) return 1;
    if (tomeport::ReadFirstForm(page, RequestUrl, CurrentForm)) {
        if (SearchTypeSelection.strText == tomeport::kGeneralSearchName) tomeport::MarkGeneralSearchStops(CurrentForm);
        WriteAnsiFile(kFormListingFile, tomeport::FormListing(CurrentForm));
    }
    // Links are stored one level below the current one, but LinkLevel itself is raised only in
    // FollowUp. With LinkLevel 0 they go to index 1; at the last level, kLinkLevels - 1, they are
    // not stored and FollowUp stays where it is.
    const int level = LinkLevel + 1;
    if (CurrentForm.fields.empty() && level >= 0 && level < kLinkLevels) {
        tomeport::LinkList links = tomeport::ParseLinkList(page, m_transfer->GetUrl());
        LinkUrls[level] = std::move(links.urls);
        LinkTexts[level] = std::move(links.texts);
    }
    return 0;
}

int CMainFrame::ParseSearchResult(const CString& page)
{
    tomeport::ResultPage result = tomeport::ParseSearchResult(page, m_transfer->GetUrl(), RequestUrl);
    Results = std::move(result.results);
    PageCount = result.pageCount;
    CurrentPage = result.currentPage;
    PagerUrl = result.pagerUrl;
    PageInfoText = result.pageInfoText;
    WriteWideFile(kResultListingFile, tomeport::ResultListing(Results));
    return result.result;
}

int CMainFrame::ParseDetails(const CString& page)
{
    tomeport::DetailsPage details = tomeport::ParseDetails(page, RequestUrl);
    DetailsText = details.text;
    RequestItems = std::move(details.requestItems);
    WriteWideFile(kRequestListingFile, tomeport::RequestItemListing(RequestItems));
    return 0;
}

int CMainFrame::ParseRequestForm(const CString& page)
{
    const tomeport::RequestForm form = tomeport::ParseRequestForm(page, RequestUrl);
    PendingRequestUrl = form.url;
    PendingRequestBody = form.body;
    WriteWideFile(kRequestListingFile, tomeport::RequestFormListing(form));
    // Without a body there is nothing to send, and 17 makes FollowUp return to the screen instead
    // of asking.
    return PendingRequestBody.IsEmpty() ? 17 : 0;
}

int CMainFrame::ParseRequestReply(const CString& page)
{
    // The 18 only has to differ from 0: FollowUp then announces the failure.
    return page.Find(u"オンラインリクエストが完了しました。") >= 0 ? 0 : 18;
}

// ---- follow-ups ----

void CMainFrame::FollowUp(int result)
{
    // The request is already gone here, so a step may start the next one. A login runs as a chain
    // through this switch: login page, posted login, library top, menu screen.
    switch (RequestKind) {
    case LoginPage:
        PostLogin(UserId, Password);
        UpdateActivity();
        return;
    case LoginPost:
        if (result != 0) break;
        // Set only after an accepted login, so SaveSettings does not write a user name and
        // password that were refused.
        RememberLogin = true;
        RequestLibraryTop();
        UpdateActivity();
        return;
    case LibraryTop:
        Screen = LibraryMenuScreen;
        MenuFocus = Focus = ItemSearchTypes;
        break;
    case SearchPage:
        // A form wins over links, which ParseSearchPage collects only when there are no fields.
        if (!CurrentForm.fields.empty()) {
            Screen = SearchFormScreen;
            Focus = ItemFormField;
            FormFieldIndex = 0;
            // Focus goes to the first field whose shown is 1; if none has it, index 0 stays.
            for (std::size_t i = 0; i < CurrentForm.fields.size(); ++i)
                if (CurrentForm.fields[i].shown == 1) {
                    FormFieldIndex = static_cast<int>(i);
                    break;
                }
        } else if (LinkLevel + 1 < kLinkLevels) {
            // Now the level matches the slot ParseSearchPage filled. Its selection starts afresh,
            // while the levels above keep theirs.
            ++LinkLevel;
            Screen = LinkListScreen;
            Focus = ItemLinks;
            LinkSelections[LinkLevel] = CListSelection();
        }
        break;
    case ResultPage:
        // Turning pages arrives here with the results already on screen; without the test,
        // ResultsFrom would become the results screen itself.
        if (Screen != ResultsScreen) ResultsFrom = Screen;
        ResultsFocus = Focus = ItemResults;
        Screen = ResultsScreen;
        ResultSelection.nIndex = 0;
        // Pages count from 1 and the selection from 0: page 3 is index 2.
        PageSelection.nIndex = CurrentPage - 1;
        Announce(PageInfoText, -1, -1, TRUE);
        break;
    case DownloadFile:
        // Leaves at once, without the focus and activity updates that end the other steps.
        OnDownloadDone();
        return;
    case DetailsPage:
        Screen = DetailsScreen;
        Focus = ItemDetailsText;
        break;
    case RequestForm:
        if (result != 0) {
            InputLayer = LayerScreen;
            break;
        }
        // Nothing is sent yet: the address and body wait in PendingRequestUrl and
        // PendingRequestBody while the prompt asks.
        InputLayer = LayerPrompt;
        Activity = ActivitySend;
        Prompt().SetPrompt(u"送信しますか？", 1, 1);
        Prompt().SetFocus();
        UpdateActivity();
        break;
    case RequestSend:
        Announce(result == 0 ? u"オンラインリクエストが完了しました" : u"オンラインリクエストに失敗しました", -1, -1, TRUE);
        UpdateActivity();
        InputLayer = LayerScreen;
        break;
    default:
        break;
    }
    ShowFocusItem();
    UpdateActivity();
}
