// Pagewalk's one window: the page being read, its controls, the running fetch and the lists
// of recent pages, favorites and feed links. Braille keys go to one of five input layers and,
// in the screen layer, to the current screen's key handler and then to the focused item.
//
// The frame's operations are spread over files by what they do: start-up, layers and
// dispatch (MainFrame.cpp, MainFrameDispatch.cpp), output and fields (MainFrameOutput.cpp),
// fetching (MainFrameFetch.cpp), page decoding (MainFrameDecode.cpp), the page screen
// (MainFramePage.cpp) with links and forms (MainFrameForms.cpp), settings and hand-offs
// (MainFrameSettings.cpp), and the parts that the menus, the other screens, the downloads and
// the feeds fill in (MainFrameMenus.cpp, MainFrameScreens.cpp, MainFrameDownloads.cpp,
// MainFrameFeeds.cpp).
#pragma once

#include <memory>

#include "Announce.h"
#include "FeedDocument.h"
#include "HtmlText.h"
#include "HttpSession.h"
#include "ListItem.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

// Who gets braille keys.
enum InputLayerId { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2, LayerHelpMenu = 3, LayerHelpText = 4 };

enum ScreenNumber {
    ScreenUrl = 0,
    ScreenPage = 1,
    ScreenFavorites = 2,
    ScreenFeeds = 3,
    ScreenHistory = 4,
    ScreenFindPage = 5,
    ScreenFindText = 6,
    ScreenText = 7,
    ScreenCount = 8
};

enum FocusItemId {
    ItemUrlEdit = 0,
    ItemOk = 1,
    ItemCancel = 2,
    ItemFavoritesList = 3,
    ItemFeedList = 4,
    ItemHistoryList = 5,
    ItemDelete = 6,
    ItemFindEdit = 7,
    ItemFindOption1 = 8,
    ItemFindOption2 = 9,
    ItemSearch = 10,
    ItemElement = 11,
    ItemTextEdit = 12,
    ItemCount = 13
};

enum PromptKindId { PromptUnzip = 1, PromptPlayMedia = 2, PromptAddFeed = 3, PromptDeleteFavorite = 4 };

// What a fetch is for: a new page, a reload, back or forward in the page history.
enum FetchModeId { FetchNewPage = 0, FetchReload = 1, FetchBack = 2, FetchForward = 3 };

// Texts of the message file.
enum MsgTextId : UINT {
    MsgOk = 1,
    MsgCancel = 2,
    MsgSearch = 3,
    MsgDelete = 4,
    MsgUrl = 5,
    MsgFindWord = 6,
    MsgFindDirection = 7,
    MsgUp = 8,
    MsgDown = 9,
    MsgLetterCase = 10,
    MsgCaseSensitive = 11,
    MsgCaseIgnored = 12,
    MsgAskDelete = 20,
    MsgDeleted = 21,
    MsgFavoritesTop = 22,
    MsgUntitledFavorite = 23,
    MsgFavoriteAdded = 24,
    MsgNoUrl = 25,
    MsgAskUnzip = 30,
    MsgUnzipping = 31,
    MsgUnzipped = 32,
    MsgUnzipFailed = 33,
    MsgFileCount = 34,
    MsgAskAddFeed = 40,
    MsgFeedAdded = 41,
    MsgFeedKnown = 42,
    MsgFeedFound = 43,
    MsgFeedNoUrl = 44,
    MsgUntitledPage = 50,
    MsgSourceSaved = 51,
    MsgTextSaved = 52,
    MsgSaveFailed = 53,
    MsgChooseDownloadFolder = 60,
    MsgDownload = 61,
    MsgDownloading = 62,
    MsgDownloadFailed = 63,
    MsgDownloadDone = 64,
    MsgHeadingLevel = 70,
    MsgEntryField = 71,
    MsgPassword = 72,
    MsgSubmit = 73,
    MsgReset = 74,
    MsgFileChoice = 75,
    MsgBadUrl = 80,
    MsgNoAnswer = 81,
    MsgPageFailed = 82,
    MsgNoContent = 83,
    MsgShowPageText = 90,
    MsgBackToPage = 91,
    MsgFolder = 92,
    MsgHomeSet = 93,
    MsgNotFound = 94,
    MsgHelpClosed = 95,
    MsgReadToEnd = 96,
    MsgLoading = 97,
    MsgAskPlayMedia = 98,
    MsgHistoryNoUrl = 99,
};

// Texts of the menu file: the submenus, the commands they hold, and the help topics.
enum MenuTextId : UINT {
    MenuFile = 1,
    MenuReading = 2,
    MenuShowAndMove = 3,
    MenuMoveAndFind = 4,
    MenuFavorites = 5,
    CmdEnterUrl = 6,
    CmdSaveAsText = 7,
    CmdSaveSource = 8,
    CmdExit = 9,
    CmdReadToHere = 10,
    CmdReadFromHere = 11,
    CmdShowPageText = 12,
    CmdHomePage = 13,
    CmdPageBack = 14,
    CmdPageForward = 15,
    CmdPrevHeading = 16,
    CmdNextHeading = 17,
    CmdPrevText = 18,
    CmdNextText = 19,
    CmdReload = 20,
    CmdHistory = 21,
    CmdFind = 22,
    CmdFindNext = 23,
    CmdFeedList = 24,
    CmdSetHome = 25,
    CmdAddFavorite = 26,
    CmdOpenFavorites = 27,
    CmdBackToPage = 28,
    CmdReadCursor = 29,
    CmdReadLineNumber = 30,
    CmdReadLine = 31,
    CmdPrevParagraph = 32,
    CmdNextParagraph = 33,
    CmdPrevTextPage = 34,
    CmdSentenceEnd = 35,
    CmdNextTextPage = 36,
    HelpBasics = 37,
    HelpReading = 38,
    HelpMoving = 39,
    HelpKeyList = 40,
    HelpForms = 41,
};

// The item in focus on each screen of several items; the page and text screens have one each.
struct ScreenFocus {
    int Url = ItemUrlEdit;
    int Favorites = ItemFavoritesList;
    int Feeds = ItemFeedList;
    int History = ItemHistoryList;
    int Find = ItemFindEdit;
};

// The favorites folders opened one inside another, each with its selection; the entries are
// those of the innermost.
struct FavoritesFolders {
    static constexpr int kLevels = 128;
    CString Path[kLevels];
    int Sel[kLevels] = {};
    int Depth = 0;
    CArray<ListItem> Entries;
};

// A search's word and its two list options.
struct FindEntries {
    CString Text;
    int Option1 = 1;
    int Option2 = 0;
};

// Elements read in one go, first to last; -1 while none are.
struct ElementRange {
    int From = -1;
    int To = -1;
    void Stop() { From = To = -1; }
};

// A cursor in the page text: column and line.
struct TextPosition {
    int X = 0;
    int Y = 0;
};

class CMainFrame : public CTivFrameWnd, public CAnnouncer {
public:
    static constexpr int kFavoritesLevels = FavoritesFolders::kLevels;
    static constexpr int kHistorySize = 10;
    // Read-all steps (posted to the frame) and the platform's notice that reading stopped.
    static constexpr UINT kReadAllStepMessage = 1324;
    static constexpr UINT kReadAllNextMessage = 1325;
    static constexpr UINT kReadInterruptedMessage = 1624;
    static constexpr UINT_PTR RefreshTimerId = 0x50000000;
    // Fetch's answer while another fetch runs.
    static constexpr int kFetchBusy = 0x4000000;
    static constexpr const char16_t* kDefaultHomeUrl = u"http://127.0.0.1:47080/";
    // The home page without a HOME setting: kDefaultHomeUrl, or another address a test names.
    inline static CString DefaultHomeUrl = kDefaultHomeUrl;
    static constexpr const char16_t* kDefaultSaveDir = u"\\flashdisk\\download";
    // The download session's registered messages.
    static UINT s_endThreadMessage;
    static UINT s_recvProgressMessage;
    static UINT s_fileNameMessage;

    CMainFrame();
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- start-up, shut-down and platform messages (MainFrame.cpp) ----
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnTimer(UINT_PTR id);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOption(WPARAM option, LPARAM value);
    LRESULT OnReadAllMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStopPosition(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadAllNext(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadAllStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecvProgressMessage(WPARAM wParam, LPARAM lParam);

    // ---- layers, screens and items (MainFrameDispatch.cpp) ----
    LRESULT OnKeyMessage(WPARAM key, LPARAM data);
    LRESULT OnCursorKeyMessage(WPARAM cell, LPARAM data);
    void OnScreenKey(UINT key, LPARAM data);
    // The item in focus: the current screen's.
    int FocusItem() const;
    // Redisplays the focused item; only in the screen layer.
    void ShowScreen();
    // Copies the focused control's value into the frame; only in the screen layer.
    void SaveFocusedValue();
    void Beep();

    // ---- output and fields (MainFrameOutput.cpp) ----
    void Announce(const CString& text, BOOL wait);
    void AnnounceBrailleOnly(const CString& text);
    void Announce(const CString& text, int position, int mode, BOOL wait) override;
    void AnnounceBrailleOnly(const CString& text, int position, int mode) override;
    CString LoadMenuText(UINT id) const;
    CString LoadMsgText(UINT id) const;
    CString SelectFile(const CString& initialPath);
    CString SelectFormFile(const CString& initialPath);
    void ShowTextField(const CString& label, const CString& text, BOOL asciiOnly, BOOL wait);
    void ShowPasswordField(const CString& label, const CString& text, BOOL wait);
    void ShowTextLine(const CString& label, const CString& text, BOOL wait);
    void ShowCheckBox(const CString& label, const CString& text, BOOL checked, BOOL wait);
    void ShowRadioButton(const CString& label, const CString& text, BOOL checked, BOOL wait);
    void ShowTextArea(const CString& text, int line, BOOL wait);
    void ShowPageText(const CString& text, int column, int line);
    void ShowSelectField(int elementIndex, BOOL readingAll);
    void ShowElementButton(const CString& label, BOOL readingAll);

    // ---- fetching (MainFrameFetch.cpp) ----
    // 0, or kFetchBusy when a fetch runs already. postBody null: GET.
    int Fetch(CString url, LPCWSTR postBody, int mode);
    LRESULT OnWinInetEndThread(WPARAM wParam, LPARAM lParam);
    CString GetFetchErrorText();

    // ---- page decoding (MainFrameDecode.cpp) ----
    int DecodePage();
    // The absolute URL of a link, form action, feed link or refresh target, against the page
    // and its base URL, entities decoded. False when it cannot be resolved or holds a control
    // character: such a target is not fetched.
    bool ResolvePageUrl(const CString& relative, CString& url);

    // ---- the page screen, links and forms (MainFramePage.cpp, MainFrameForms.cpp) ----
    int OnPageScreenKey(UINT key, LPARAM data);
    void ShowElement(int index, BOOL wait);
    CString BuildFormData(int formIndex, int clickedIndex);
    CString UrlEncodeForPage(const CString& text);

    // ---- settings and hand-offs (MainFrameSettings.cpp) ----
    static CString GetSettingsFilePath();
    void LoadSettings();
    void SaveSettings();
    void RecordVisit(const CString& url);
    CString ReadUrlFile(const CString& path);
    void LoadFileExtensions();
    void PlayMedia(const CString& path);

    // ---- menus, commands, prompts and help (MainFrameMenus.cpp) ----
    void OpenMainMenu();
    void OpenTextMenu();
    void OpenPageHelpMenu();
    void OpenTextHelpMenu();
    void OnMenuKey(UINT key, LPARAM data);
    void OnPromptKey(UINT key, LPARAM data);
    void OnHelpMenuKey(UINT key, LPARAM data);
    void OnHelpTextKey(UINT key, LPARAM data);
    void DoCommand(int command);
    void DoTextCommand(int command);
    int OnTextScreenKey(UINT key, LPARAM data);
    void OpenHelpText(int topic, int screen);
    void FillList(int item);
    // Opens a yes/no prompt; keys then go to OnPromptKey.
    void OpenPrompt(int kind, const CString& question);

    // ---- the URL, list and find screens and the page text (MainFrameScreens.cpp) ----
    int OnUrlScreenKey(UINT key, LPARAM data);
    int OnFavoritesScreenKey(UINT key, LPARAM data);
    int OnFeedsScreenKey(UINT key, LPARAM data);
    int OnHistoryScreenKey(UINT key, LPARAM data);
    int OnFindPageScreenKey(UINT key, LPARAM data);
    int OnFindTextScreenKey(UINT key, LPARAM data);
    int BuildPageText(int index);
    int FindInPage(CString word, int start, int down, int ignoreCase);
    // The line of the hit (its column is 0), or -1 for none.
    int FindInText(CString word, int cursorLine, int down, int ignoreCase);
    int SavePageText(const CString& path);
    // A search from the current element or the text cursor's line, which moves there; no
    // hit gives the beep and message text 94.
    void SearchPage(const CString& word, int down, int ignoreCase);
    void SearchText(const CString& word, int down, int ignoreCase);
    void OpenChosenFavorite();
    void AskToDeleteFavorite();

    // ---- favorites and saving (MainFrameFavorites.cpp) ----
    void LoadFavoritesFolder(const CString& folder);
    // The page's name for a file, with the extension: ".txt", ".html" or ".url".
    CString PageFileName(UINT untitledMessage, const char16_t* extension);
    void SavePage(bool asText);
    void AddFavorite();
    void OpenFavorites();
    void DeleteChosenFavorite();
    int CopyPageSource(const CString& path);

    // ---- downloads (MainFrameDownloads.cpp) and feeds (MainFrameFeeds.cpp) ----
    LRESULT OnWinInetFileNameMessage(WPARAM wParam, LPARAM lParam);
    int OnWinInetFileName(WPARAM wParam, LPARAM lParam);
    void OnDownloadComplete();
    // Makes this frame the one the feed parser's callbacks reach.
    void AttachFeedParser();
    int HandleXmlPage();
    // The prompts' yes actions: unpack the downloaded archive, add the page's feed to the
    // feed list, play the downloaded file. A no does nothing here.
    void OnUnzipPromptAnswer(bool yes);
    void OnAddFeedPromptAnswer(bool yes);
    void OnPlayMediaPromptAnswer(bool yes);
    // SaveDir + "" + DownloadFileName.
    CString DownloadPath() const;

    DECLARE_MESSAGE_MAP()

public:
    // ---- the frame's data, in the MFC manner: read by the handlers of every file above ----
    HMODULE MenuModule = nullptr;
    HMODULE MsgModule = nullptr;
    CStringArray HelpLines;
    int HelpLineIndex = 0;
    std::unique_ptr<CTivMenuCtrl> MenuCtrl;
    std::unique_ptr<CTivFileDialog> FileDialog;
    std::unique_ptr<CTivEdit> OutputEdit;
    std::unique_ptr<CTivButtonCtrl> OkButton;
    std::unique_ptr<CTivButtonCtrl> CancelButton;
    std::unique_ptr<CTivButtonCtrl> DeleteButton;
    std::unique_ptr<CTivButtonCtrl> SearchButton;
    std::unique_ptr<CTivButtonCtrl> ElementButton;
    std::unique_ptr<CTivListboxCtrl> ListBox;
    std::unique_ptr<CTivPromptCtrl> Prompt;
    int InputLayer = LayerScreen;
    int OutputEnabled = 1;
    int EditPassThrough = 0;
    int ScreenId = ScreenPage;
    ScreenFocus Focus;
    int PromptKind = 0;
    // The fetch: its session, whether none runs, its address and mode, and where downloads go.
    std::unique_ptr<CHttpSession> Session;
    int Ready = 1;
    CString RequestUrl;
    int FetchMode = FetchNewPage;
    CString SaveDir;
    CString DownloadFileName;
    // The running fetch sends a password in its URL: its page is not kept in History (which
    // the settings file holds in the clear). Set by the form code for the next fetch.
    bool NextFetchCarriesSecret = false;
    bool FetchCarriesSecret = false;
    // The lists: favorites, recent pages and the page's feed links, with their selections.
    FavoritesFolders Favorites;
    ListItem History[kHistorySize];
    int HistorySel = 0;
    CArray<ListItem> FeedLinks;
    int FeedSel = 0;
    // The find screen's entries, and those of the last search (find next).
    FindEntries Find;
    FindEntries LastFind;
    // The page: its address, parts and elements, the current element and its line.
    CString PageUrl;
    CString HomeUrl;
    CString Fragment;
    CString UrlText;
    CString PageCharset;
    int SchemeAdded = 0;
    CString RefreshUrl;
    PageElement* PageElements = nullptr;
    int CurrentElement = 0;
    int ElementLine = -1;
    ElementRange ReadAll;
    // The page text screen: its text and cursor.
    CString PageText;
    TextPosition TextCursor;
    CStringArray MediaExtensions;
    // The last XML page's feed: what the add-feed prompt registers.
    FeedDocument Feed;
    // Set while WM_CLOSE tears the frame down.
    bool Closing = false;

private:
    void CreateControls();
    void AttachControls();
    void LoadModules();
    void TakeStartArgument(const CString& argument);
    void StopFetch();
    bool RetryOverHttps();
    void AnnounceFetchFailure(const HttpError& error);
    void DispatchByContentType();
    void WritePageCopies(const CByteArray& body);
    void CollectFeedLinks();
    // The fetched body, the page address taken from the session.
    std::string_view ReceivePage(CByteArray& body);
    void ShowXmlAsText(std::string_view bytes);
    bool StartRefresh();
    void FollowFragment();
    void ChooseStartElement();
    bool MoveTextAreaCursor(UINT key);
    int MoveByLine(int direction);
    void GoToElement(int index);
    int SearchElements(int from, int direction, bool (*match)(const PageElement&));
    int OnElementKey(PageElement& element, UINT key);
    int ActivateLink(const PageElement& element);
    int SubmitForm(const PageElement& element);
    int ChooseFormFile(PageElement& element);
    int MoveInSelect(UINT key);
    CString ElementDisplayText(const PageElement& element) const;
    void ShowTextAreaElement(const CString& text, BOOL wait);
    void RunFileDialog(
        const CString& dialogId, const CString& initialPath, bool freeExtension, CString& path);
};
