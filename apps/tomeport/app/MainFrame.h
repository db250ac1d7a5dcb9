// Tomeport's main window: the login, library menu, search form, link list, results and
// details screens, the one request that may run, a book's download, unpacking and conversion,
// the menu and the questions, and the settings in bindery.ini.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Announce.h"
#include "BookArchive.h"
#include "ConversionProgress.h"
#include "FrameControls.h"
#include "HttpSession.h"
#include "LibraryPages.h"
#include "ListSelection.h"
#include "TivFrameWnd.h"
#include "afxmt.h"

class CMainFrame : public CTivFrameWnd, public CAnnouncer {
public:
    enum Layer { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2 };
    enum ScreenId {
        LoginScreen = 0,
        LibraryMenuScreen = 1,
        SearchFormScreen = 2,
        LinkListScreen = 3,
        ResultsScreen = 4,
        DetailsScreen = 5,
    };
    // Focus items.
    enum Item {
        ItemSearchTypes = 0,
        ItemLinks = 1,
        ItemResults = 2,
        ItemPages = 3,
        ItemLogin = 4,
        ItemOpen = 5,
        ItemClose = 6,
        ItemDownload = 7,
        ItemDetails = 8,
        ItemNext = 9,
        ItemPrevious = 10,
        ItemGoToPage = 11,
        ItemFormButton = 12,
        ItemUserId = 13,
        ItemPassword = 14,
        ItemSummary = 15,
        ItemDetailsText = 16,
        ItemFormField = 17,
    };
    enum RequestKinds {
        LoginPage = 0,
        LoginPost = 1,
        LibraryTop = 2,
        SearchPage = 3,
        ResultPage = 4,
        DownloadFile = 5,
        DetailsPage = 6,
        RequestForm = 7,
        RequestSend = 8,
    };
    enum Activities { ActivityPage = 0, ActivityDownload = 1, ActivityUnzip = 3, ActivityConvert = 4, ActivitySend = 5 };
    // The buttons, in the order of their items 4 to 12.
    static constexpr int kButtonCount = 9;
    static constexpr int kLinkLevels = 64;
    // One unpacking step (OnUnzipStep).
    static constexpr UINT kUnzipStepMessage = WM_USER + 300;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnClose();
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM cell, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOption(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetEndThread(WPARAM wParam, LPARAM lParam);
    // Downloads, unpacking and conversion (MainFrameDownload.cpp).
    LRESULT OnWinInetFileName(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetRecvProgress(WPARAM percent, LPARAM received);
    LRESULT OnUnzipStep(WPARAM wParam, LPARAM lParam);

    // Output on the edit, only while OutputOn.
    void Announce(const CString& text, int brailleIndex, int brailleMode, BOOL wait) override;
    void ShowBraille(const CString& text, int brailleIndex, int brailleMode);
    void AnnounceBrailleOnly(const CString& text, int position, int mode) override
    {
        ShowBraille(text, position, mode);
    }

    // Presentations of the focus items (MainFrame.cpp).
    void ShowFocusItem();
    void SaveFocusItem();
    void UpdateActivity();
    void ShowTextEdit(const CString& label, const CString& text, BOOL asciiOnly);
    void ShowPasswordEdit(const CString& label, const CString& text);
    void ShowReadOnlyEdit(const CString& label, const CString& text);
    void ShowCheckbox(const CString& label, BOOL on);
    void ShowRadio(const CString& label, BOOL on);
    void ShowDetailsText(const CString& label, const CString& text);
    void ShowSearchTypes();
    void ShowLinks();
    void ShowResults();
    void ShowPageList();
    void ShowSelectList();
    // The folder dialog from startFolder; the folder chosen, or empty.
    CString SelectFile(const CString& startFolder);

    // Requests and their ends (MainFrameRequests.cpp).
    void RequestLoginPage();
    void PostLogin(const CString& userId, const CString& password);
    void RequestLibraryTop();
    void RequestSearchPage(const CString& url);
    void SubmitSearchForm(const CString& body);
    void RequestResultPage(int page);
    void RequestDetails(const CString& detailUrl);
    void RequestOnlineForm(const CString& actionUrl, const CString& postBody);
    void SendOnlineRequest(const CString& url, const CString& body);
    void RequestDownload(const CString& actionUrl, const CString& postBody);

    // After the download (MainFrameDownload.cpp).
    // The conversion's progress callback.
    void ReportPercent(int percent);
    // Yes to "デイジーに変換しますか？": the output folder chosen, then the conversion.
    void ConvertBook();

    // Keys (MainFrameKeys.cpp).
    void OpenMenu();
    void SelectRadio(const CString& name, int index);

    // Settings (MainFrameSettings.cpp).
    // The folder of the running program and bindery.ini in it, as start-up sets them.
    static CString ReadProgramFolder();
    static CString GetSettingsPath();
    void LoadSettings();
    void SaveSettings();

    CTivEdit& Edit() { return m_controls.Edit(); }
    CTivListboxCtrl& ListBox() { return *m_controls.ListBox(); }
    CTivPromptCtrl& Prompt() { return m_controls.Prompt(); }
    CTivMenuCtrl& Menu() { return m_controls.Menu(); }
    CTivFileDialog& FileDialog() { return m_controls.FileDialog(); }
    CTivButtonCtrl& Button(int item) { return m_controls.Button(item - ItemLogin); }
    CHttpSession* Transfer() { return m_transfer.get(); }
    // The form field at FormFieldIndex, or null.
    tomeport::FormField* CurrentField();
    bool HasResultSelection() const;

    int InputLayer = LayerScreen;
    bool OutputOn = true;
    bool EditTyping = false;
    int Screen = LoginScreen;
    int ResultsFrom = SearchFormScreen;
    int Focus = ItemUserId;
    int LoginFocus = ItemUserId;
    int MenuFocus = ItemSearchTypes;
    int ResultsFocus = ItemResults;
    int FormFieldIndex = 0;
    int RequestItemIndex = 0;
    int RequestKind = LoginPage;
    bool Unzipping = false;
    int Activity = ActivityPage;
    bool Ready = true;
    std::vector<CString> SearchUrls;
    std::vector<CString> SearchNames;
    tomeport::HtmlForm CurrentForm;
    std::array<std::vector<CString>, kLinkLevels> LinkUrls;
    std::array<std::vector<CString>, kLinkLevels> LinkTexts;
    int LinkLevel = -1;
    std::vector<tomeport::ResultEntry> Results;
    CString DetailsText;
    std::vector<tomeport::ResultEntry> RequestItems;
    CString PendingRequestUrl;
    CString PendingRequestBody;
    CListSelection SearchTypeSelection;
    CListSelection ResultSelection;
    CListSelection PageSelection;
    std::array<CListSelection, kLinkLevels> LinkSelections;
    int PageCount = 1;
    int CurrentPage = 1;
    CString PagerUrl;
    CString PageInfoText;
    CString RequestUrl;
    CString UserId;
    CString Password;
    bool RememberLogin = false;
    CString SubmitLabel;
    CString SaveFolder;
    CString DaisyFolder;
    CString ProgramFolder;
    CString BookFolder;
    CString DownloadRoot;
    CString WorkFolder;
    CString ArchivePath;
    CString SettingsPath;
    // The two sites' base addresses (bindery.ini, section SITES), read at start.
    CString MemberSite;
    CString LibrarySite;

    // Guards the count of volumes converted, which the conversion's worker writes.
    CCriticalSection ProgressLock;

    static UINT s_endThreadMessage;
    static UINT s_recvProgressMessage;
    static UINT s_fileNameMessage;

    DECLARE_MESSAGE_MAP()

private:
    static bool ReadModuleFolder(CString& folder);

    // Requests.
    bool StartRequest(int kind, const CString& url, const CString* body, bool toFile = false);
    void EndTransfer();
    int RunScraper(const std::string& reply);
    void FollowUp(int result);
    void AnnounceRequestFailure(const HttpError& error);
    int ParseLoginReply(const CString& page);
    int ParseLibraryMenu(const CString& page);
    int ParseSearchPage(const CString& page);
    int ParseSearchResult(const CString& page);
    int ParseDetails(const CString& page);
    int ParseRequestForm(const CString& page);
    int ParseRequestReply(const CString& page);
    int SaveDownloadReply(const std::string& reply);

    // The download's end and the unpacking (MainFrameDownload.cpp).
    void OnDownloadDone();
    void OnUnzipEnd(int result);
    void MoveBookOut();
    void DropUnpacking();

    // Keys.
    void OnMenuKey(UINT key);
    void OnPromptKey(UINT key);
    void OnScreenKey(UINT key);
    bool OnRunningKey(UINT key);
    void OnTypingKey(UINT key);
    bool RunScreenHandler(UINT key);
    void PassToFocusedControl(UINT key);
    void PassToFormField(UINT key);
    bool MoveFocus(UINT key);
    void StepFocus(int direction);
    void StepResultsFocus(int direction);
    void StepDetailsFocus(int direction);
    void StepFormFocus(int direction);
    int& RememberedFocus();
    void Beep();
    void PostClose();

public:
    // Screen commands (MainFrameKeys.cpp); each returns whether it took the key.
    bool CommandLogin();
    bool CommandClose();
    bool CommandOpenSearchEntry();
    bool CommandSubmitForm();
    bool CommandBackToMenu();
    bool CommandOpenLink();
    bool CommandLinkBack();
    bool CommandDownload();
    bool CommandDetails();
    bool CommandGoToPage();
    bool CommandNextPage();
    bool CommandPreviousPage();
    bool CommandResultsBack();
    bool CommandOnlineRequest();
    bool CommandDetailsBack();

private:
    CFrameControls m_controls { kButtonCount, true };
    std::unique_ptr<CHttpSession> m_transfer;
    tomeport::CBookArchive m_unzip { [this](const CString& text) { ShowBraille(text, -1, -1); } };
    CConversionProgress m_conversionProgress;
    bool m_closePending = false; // a close came while the folder dialog ran
};
