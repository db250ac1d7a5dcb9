// FeedView's main window: the registered feeds, the headlines of an open feed with the
// unread ones marked, an item's summary, the hand-off of an item's page to the browser, and
// the search of the browser's favorites for the feeds their pages announce.
#pragma once

#include <memory>
#include <string_view>

#include "Announce.h"
#include "FeedEntry.h"
#include "FeedParser.h"
#include "HttpSession.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

struct PageElement;

// The program's one window and the holder of its state. The platform's messages enter through the
// handlers of the message map; keys go on by InputLayer to the menu or to the current screen's key
// table. Downloads run in a CHttpSession whose thread reports back through the three registered
// messages, and the results end in the feed lists below. Several source files implement the class,
// so its members are shared between them.
class CMainFrame : public CTivFrameWnd, public CAnnouncer {
public:
    enum Layer { LayerMenu = 0, LayerScreen = 1 };
    // The numbers carry meaning: 0 to 3 are the lists shown in the shared list box, tested as a
    // range, and 5 to 11 index the button table in ButtonOf. A new value must keep both groups
    // unbroken.
    enum Focus {
        FocusFeeds = 0,
        FocusHeadlines = 1,
        FocusFolder = 2,
        FocusFound = 3,
        FocusSummary = 4,
        FocusOpen = 5,
        FocusClose = 6,
        FocusRegister = 7,
        FocusDelete = 8,
        FocusSearch = 9,
        FocusYes = 10,
        FocusNo = 11,
    };
    enum Screen {
        ScreenFeeds = 0,
        ScreenDeleteConfirm = 1,
        ScreenRegisterConfirm = 2,
        ScreenFavorites = 3,
        ScreenFound = 4,
        ScreenHeadlines = 5,
    };
    // The kind goes with an index into the matching list: FetchPage takes a row of Favorites,
    // FetchFound a row of FoundFeeds.
    enum FetchKind { FetchFeed = 1, FetchPage = 2, FetchFound = 3 };
    enum Notice { NoticeShow = 0, NoticeRebuild = 1, NoticeUnread = 2 };
    enum MenuId { MenuRoot = 1, MenuClose = 2 };
    // Size of the three folder arrays; FolderLevel must stay below it.
    static constexpr int kFolderLevels = 128;
    static constexpr int kMaxReadUrls = 500;
    // Refreshes followed for one opened shortcut: a page that refreshes to itself ends.
    static constexpr int kMaxRefreshes = 5;
    static constexpr int kFetchStarted = 0;
    static constexpr int kFetchNothing = 1;
    static constexpr int kFetchNoEntry = 0x2000000;
    static constexpr int kFetchBusy = 0x4000000;

    CMainFrame();
    // Stops a running download and waits for its thread, so destruction can take a moment.
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The handlers from here on are called through the message map, not directly.
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnClose();
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOptions(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnPositionAtReadStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetEndThread(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetRecvProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetFileName(WPARAM wParam, LPARAM lParam);

    // Output on the edit; nothing while output is off.
    void Announce(const CString& text, int position, int mode, BOOL wait) override;
    // Takes no wait flag, since it never waits.
    void AnnounceBrailleOnly(const CString& text, int position, int mode) override;
    void ShowTextView(const CString& label, const CString& text);

    // The feed list file.
    void LoadFeedList();
    void SaveFeedList();

    // Screens.
    void ShowFocusedItem();
    void FillList(int focus);
    void FillFeedList();
    void FillHeadlineList();
    void FillFavoritesList();
    void FillFoundFeedList();
    void SaveListSelection();
    void DeleteFeed(int row);
    void RegisterFoundFeed(int row);
    CString GetFeedLink(int feedIndex, int itemIndex) const;
    void OpenUrlInBrowser(const CString& address);

    // Downloads.
    int StartFetch(int mode, int index);
    int StartDownload(const CString& address);
    int ProcessDownload();
    BOOL ParseFeed(const char* body, std::size_t length, FeedEntry& entry);
    int GetFetchPercent() const;
    void RecordFeedUrl(const CString& address, int state);
    void MarkFetchFailed();
    CString GetHttpErrorText() const;

    // Favorites.
    void ScanFavoritesFolder(const CString& folder);
    // Examines a downloaded page and replaces FoundFeeds. Returns 2 when RefreshUrl is to be
    // followed, otherwise 0.
    int DiscoverFeeds(const char* body, std::size_t length);

    // The session object itself is the sign of a running download, so it must be released when the
    // download ends.
    bool DownloadRunning() const { return Session != nullptr; }

    CArray<FeedEntry> RegisteredFeeds;
    // The rows of the folder now shown, rebuilt by each scan. FolderSel at the current level is an
    // index into it.
    CArray<FavoriteEntry> Favorites;
    // The feeds of the page examined last. Entries that failed or are already registered stay
    // here, but with listRow -1.
    CArray<FeedEntry> FoundFeeds;
    CStringArray FeedUrls;
    CStringArray NonFeedUrls;
    CStringArray ReadUrls;
    BOOL Idle = 1;
    int FetchIndex = 0;
    int FetchMode = 0;
    int HeadlineNotice = NoticeShow;
    // The parse state, reached by the parser's handlers through the program-wide frame.
    FeedParseState ParseState;
    // The controls are null until OnCreate has made them, which is why handlers that can run
    // earlier test the edit first.
    std::unique_ptr<CTivEdit> OutputEdit;
    std::unique_ptr<CTivMenuCtrl> MenuCtrl;
    std::unique_ptr<CTivFileDialog> FileDialog;
    std::unique_ptr<CTivButtonCtrl> OpenButton;
    std::unique_ptr<CTivButtonCtrl> RegisterButton;
    std::unique_ptr<CTivButtonCtrl> DeleteButton;
    std::unique_ptr<CTivButtonCtrl> CloseButton;
    std::unique_ptr<CTivButtonCtrl> SearchButton;
    std::unique_ptr<CTivButtonCtrl> YesButton;
    std::unique_ptr<CTivButtonCtrl> NoButton;
    // One list box serves the feeds, headlines, favorites and found feeds; it is emptied and
    // relabelled when the content changes.
    std::unique_ptr<CTivListboxCtrl> ListBox;
    // Decides whether keys go to the menu or to the screen; set to LayerMenu before the menu runs.
    int InputLayer = LayerScreen;
    BOOL OutputOn = 1;
    BOOL EditInputMode = 0;
    // The three arrays are parallel, one slot per folder depth, so that going back up finds the
    // row left there. Slot 0 is the favorites root.
    CString FolderPath[kFolderLevels];
    int FolderSel[kFolderLevels] = {};
    CString FolderSelText[kFolderLevels];
    // Depth of the folder shown, and the index into the three arrays above.
    int FolderLevel = 0;
    CString FeedListPath;
    // Here and below, -1 means that no row is selected; the text beside it holds the selected
    // row's title.
    int FeedSel = -1;
    CString FeedSelText;
    int FoundSel = -1;
    CString FoundSelText;
    int HeadlineSel = -1;
    CString HeadlineSelText;
    int FocusItem = FocusFeeds;
    int ScreenId = ScreenFeeds;
    // Owned by the frame. It may be destroyed only after its thread has ended, which StopDownload
    // ensures by cancelling and waiting first.
    std::unique_ptr<CHttpSession> Session;
    // Points into the HTML converter's own list, so it is valid only until the converter frees or
    // refills that list. Never delete it.
    PageElement* PageElements = nullptr;
    CString PageCharset;
    // Filled by DiscoverFeeds when it returns 2; otherwise it keeps its former value.
    CString RefreshUrl;
    // The address that relative links of the examined page are resolved against, so it must match
    // the body handed to DiscoverFeeds.
    CString FetchUrl;
    // When progress was last spoken (the platform clock); one frame per program.
    DWORD LastProgressTick = 0;
    // Refreshes followed since the shortcut was opened.
    int RefreshCount = 0;
    // Registered feeds read at start-up, and the addresses the user deleted since: what the
    // browser appended meanwhile is kept at close.
    int LoadedFeedCount = 0;
    CStringArray DeletedUrls;

    // Static because the message map is built once for the class and refers to them. Registering
    // the same name again gives the same id, so a second frame would not change them.
    static UINT s_endThreadMessage;
    static UINT s_recvProgressMessage;
    static UINT s_fileNameMessage;

    DECLARE_MESSAGE_MAP()

private:
    using KeyHandler = bool (CMainFrame::*)(UINT key, LPARAM lParam);
    // Binds one key to one member function.
    struct KeyRow {
        UINT key;
        KeyHandler handler;
    };
    // The count travels with the pointer because the tables below are declared without a size,
    // which is known only where they are defined.
    struct ScreenKeys {
        const KeyRow* rows;
        std::size_t count;
    };
    static const KeyRow kFeedListKeys[];
    static const KeyRow kConfirmKeys[];
    static const KeyRow kFavoritesKeys[];
    static const KeyRow kFoundKeys[];
    static const KeyRow kHeadlineKeys[];

    void CreateControls();
    void AttachControls();
    void ShowMenu();
    void CloseProgram();
    void Beep() const;
    // The button stays owned by the frame; null when the focus is not on a button.
    CTivButtonCtrl* ButtonOf(int focus) const;
    bool FeedSelected() const;
    bool RowSelected(int index) const;
    // The selection and its text are passed by reference, so one routine can serve lists that keep
    // them in different members.
    void FinishList(int& selection, CString& text, BOOL show);
    void BackToFeedList();
    void BackToFavorites();
    void StopDownload();
    void ProgressAnnouncement(int percent);

    // Keys.
    void OnMenuKey(UINT key, LPARAM lParam);
    void OnScreenKey(UINT key, LPARAM lParam);
    bool DispatchScreenKey(UINT key, LPARAM lParam);
    void PassToFocusedControl(UINT key, LPARAM lParam);
    // These handlers share the KeyHandler signature, even where a parameter is not needed, so that
    // a KeyRow can hold any of them.
    bool FeedPrevious(UINT key, LPARAM lParam);
    bool FeedNext(UINT key, LPARAM lParam);
    bool FeedMenu(UINT key, LPARAM lParam);
    bool FeedSearch(UINT key, LPARAM lParam);
    bool FeedDelete(UINT key, LPARAM lParam);
    bool FeedClose(UINT key, LPARAM lParam);
    bool FeedEnter(UINT key, LPARAM lParam);
    bool ConfirmMove(UINT key, LPARAM lParam);
    bool ConfirmCancel(UINT key, LPARAM lParam);
    bool ConfirmYes(UINT key, LPARAM lParam);
    bool ConfirmEnter(UINT key, LPARAM lParam);
    void EndConfirmation();
    bool FavoritesUp(UINT key, LPARAM lParam);
    bool FavoritesMove(UINT key, LPARAM lParam);
    bool FavoritesEnter(UINT key, LPARAM lParam);
    bool BackKey(UINT key, LPARAM lParam);
    bool FoundUp(UINT key, LPARAM lParam);
    bool FoundPrevious(UINT key, LPARAM lParam);
    bool FoundNext(UINT key, LPARAM lParam);
    bool FoundRegister(UINT key, LPARAM lParam);
    bool FoundEnter(UINT key, LPARAM lParam);
    bool HeadlinePrevious(UINT key, LPARAM lParam);
    bool HeadlineNext(UINT key, LPARAM lParam);
    bool HeadlineRedraw(UINT key, LPARAM lParam);
    bool HeadlineEnter(UINT key, LPARAM lParam);
    void OpenHeadline();
    CString MakeAbsolute(const CString& address) const;
};

// The main frame of the running program: the parser's handlers reach the parse state through
// it (their user data is the entry being filled).
extern CMainFrame* g_pMainFrame;

// The attributes come as alternating names and values, ended by a null pointer.
void XMLCALL OnFeedStartElement(void* userData, const XML_Char* name, const XML_Char** attributes);
void XMLCALL OnFeedEndElement(void* userData, const XML_Char* name);
// The text is not terminated, so length must be used. The parser may deliver one element's text in
// several calls; the pieces have to be joined.
void XMLCALL OnFeedCharacterData(void* userData, const XML_Char* text, int length);
