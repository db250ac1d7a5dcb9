// LabelVoice's main window: the login, code-entry and result screens, the menu and the
// web-search prompt, the three requests to the product lookup service and LabelVoice.ini.
#pragma once

#include <memory>

#include "FrameControls.h"
#include "HttpSession.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

// The state is split by purpose: InputLayer says who gets the keys, ScreenId and FocusItem what is
// shown, and Idle whether a request is running. The key, display and request methods all work on
// these same members, so the order in which a method changes them matters.
class CMainFrame : public CTivFrameWnd {
public:
    // Decides which handler gets a braille key. ShowFocusedItem and StoreEditText act only in
    // LayerScreen.
    enum Layer { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2 };
    // Also the index into the table of focus cycles, so a new screen needs a row there.
    enum Screen { ScreenLogin = 0, ScreenSearch = 1, ScreenResult = 2 };
    // Items 0 to 3 are buttons and their values are the button indices; from 4 on the items are
    // shown in the edit. A new button has to go below ItemUserId, with kButtonCount raised to
    // match.
    enum Item {
        ItemLogin = 0,
        ItemDemo = 1,
        ItemSearch = 2,
        ItemClose = 3,
        ItemUserId = 4,
        ItemPassword = 5,
        ItemJanCode = 6,
        ItemSummary = 7,
        ItemDetails = 8,
    };
    // The values index the table of failure texts in the request code.
    enum RequestKinds { RequestLogin = 0, RequestDemo = 1, RequestQuery = 2 };
    static constexpr int kButtonCount = 4;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnClose();
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM cell, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOptions(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnPositionAtReadStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetEndThread(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetRecvProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetFileName(WPARAM wParam, LPARAM lParam);

    // Output on the edit; nothing while OutputOn is 0.
    void Announce(const CString& text, int position, int mode, BOOL wait);
    void AnnounceSpeechOnly(const CString& text, BOOL wait);
    void AnnounceBrailleOnly(const CString& text, int position, int mode);

    void ShowEditField(const CString& label, const CString& text, BOOL asciiOnly);
    void ShowPasswordField(const CString& label, const CString& text);
    void ShowReadOnlyLine(const CString& label, const CString& text);
    void ShowTextView(const CString& label, const CString& text);
    void ShowFocusedItem();
    void StoreEditText();
    void ShowMenu();

    // Requests (LabelVoiceRequests.cpp).
    void Login(const CString& userId, const CString& password);
    void StartDemo();
    void RequestLookup(const CString& body);
    // This and ParseLookupAnswer read from the session, so they must run before it is reset.
    BOOL ReadLoginAnswer();
    // Returns 0 when the lookup succeeded.
    int ParseLookupAnswer();
    void OfferWebSearchPrompt();
    void OpenWebSearch();

    void LoadSettings();
    void SaveSettings();

    CTivEdit& Edit() { return m_controls.Edit(); }
    CTivPromptCtrl& Prompt() { return m_controls.Prompt(); }
    CTivMenuCtrl& Menu() { return m_controls.Menu(); }
    // Null while no request is held.
    CHttpSession* Session() { return m_session.get(); }

    int InputLayer = LayerScreen;
    int ScreenId = ScreenLogin;
    int FocusItem = ItemUserId;
    // One remembered focus per screen, reached through RememberedFocus. OnScreenKey loads
    // FocusItem from it before handling a key and writes it back afterwards.
    int LoginFocus = ItemUserId;
    int SearchFocus = ItemJanCode;
    int ResultFocus = ItemSummary;
    BOOL OutputOn = 1;
    // 0 from the start of a request until its outcome has been shown; meanwhile the screens answer
    // only the two closing chords.
    BOOL Idle = 1;
    // Set while direct entry is on and keys go to the edit ahead of the screen's own commands.
    BOOL EditInputMode = 0;
    int RequestKind = RequestLogin;
    // Set together with the web-search prompt, cleared when a new request starts; a yes opens the
    // browser only while it is set.
    BOOL OfferWebSearch = 0;
    // Set by a successful login with the user's own data, but not by the demo, and when the user
    // has the login forgotten.
    BOOL SaveLoginOnClose = 0;
    int SavedBrailleMode = 0;
    CString RequestUrl;
    CString UserId;
    CString Password;
    // Taken from the login answer and sent with each lookup.
    CString AccessKey;
    CString JanCode;
    CString Details;
    CString Summary;

    static UINT s_endThreadMessage;
    static UINT s_recvProgressMessage;
    static UINT s_fileNameMessage;

    DECLARE_MESSAGE_MAP()

private:
    void OnMenuKey(UINT key);
    void OnScreenKey(UINT key);
    void OnPromptKey(UINT key);
    // The bool key handlers return true when they used the key; otherwise it goes on to the next
    // handler and at last to the focused control.
    bool OnCommonKey(UINT key);
    bool OnThisScreenKey(UINT key);
    bool OnLoginScreenKey(UINT key);
    bool OnSearchScreenKey(UINT key);
    bool OnResultScreenKey(UINT key);
    void PassToFocusedControl(UINT key);
    void TypeInComputerBraille(UINT key);
    void MoveFocus(int direction);
    // Returns a reference, so assigning to the result changes the member itself.
    int& RememberedFocus(int screen);
    void SwitchScreen(int screen, int focus);
    void StartNewCode(UINT key);
    void ConfirmOnLogin();
    void ConfirmOnSearch();
    void Beep();
    void PostClose();

    // Starts one request; false when one already runs.
    bool StartRequest(const CString& announcement, int kind, const CString& path, const CString& body);
    CString ServiceSetting(const char16_t* key, const char16_t* defaultValue) const;
    void EndRequest();

    CFrameControls m_controls { kButtonCount, false };
    // Declared after m_controls and therefore destroyed before it.
    std::unique_ptr<CHttpSession> m_session;
    // Starts at -1, which no percentage gives, so the first step is announced.
    int m_lastProgressStep = -1;
};
