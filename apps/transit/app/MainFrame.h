// Transit's main window: the route site's search form shown field by field, the search
// sent as the site's own page would send it, and up to three routes read out of the answer
// as a list of summaries and a detail text each.
#pragma once

#include <memory>

#include "FormQuery.h"
#include "HttpSession.h"
#include "RouteAnswer.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

// The registry value of the route site's start page (HKEY_CURRENT_USER).
inline constexpr const char16_t* kTransitSettingsKey
    = u"Software\\Local AppWizard-Generated Applications\\Transit\\Settings";
inline constexpr const char16_t* kTransitStartPageValue = u"StartPage";
// The sample route site of the project's sample web server, until a user sets a real one.
inline constexpr const char16_t* kTransitDefaultStartPage = u"http://127.0.0.1:47080/transit/";

class CMainFrame : public CTivFrameWnd {
public:
    enum Layer { LayerMenu = 0, LayerScreen = 1 };
    enum Focus { FocusField = 0, FocusClose = 1, FocusRouteList = 2, FocusRouteDetail = 3 };
    enum Screen { ScreenSearch = 0, ScreenCandidates = 1, ScreenRoutes = 2 };
    enum MenuId { MenuRoot = 1, MenuClose = 2 };

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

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
    LRESULT OnWinInetRecvProgress(WPARAM, LPARAM) { return 0; }

    // Speaks and shows a text on the output edit; nothing while output is off.
    void Announce(const CString& text, int position, int mode, BOOL wait);
    void ShowFocusedItem();
    void StoreFieldValue();

    // Requests (0 started, transit::SearchBusy while one runs).
    int LoadStartPage();
    int StartSearch(const HtmlForm& form);
    CString BuildFormQuery(const HtmlForm& form, int button) const;
    CString EncodeFormValue(const CString& value) const;

    // Answers.
    void DecodeResponse();
    int ParseRoutes(RouteTexts& routes);
    void ReadRouteForm();
    HtmlForm FindForm(const CString& page, const CString& action, const CString& name) const;

    // The current form: the candidates on screen 1, the search form otherwise.
    HtmlForm& CurrentForm() { return ScreenId == ScreenCandidates ? CandidateForm : SearchForm; }
    // The current field, or null when the current form has none.
    FormField* CurrentField();
    bool RequestRunning() const { return Session != nullptr; }

    HtmlForm SearchForm;
    HtmlForm CandidateForm;
    std::unique_ptr<CTivEdit> OutputEdit;
    std::unique_ptr<CTivFileDialog> FileDialog;
    std::unique_ptr<CTivButtonCtrl> FormButton;
    std::unique_ptr<CTivButtonCtrl> CloseButton;
    std::unique_ptr<CTivMenuCtrl> MenuCtrl;
    std::unique_ptr<CTivListboxCtrl> ListBox;
    int InputLayer = LayerScreen;
    BOOL OutputOn = 1;
    BOOL EditInputMode = 0;
    RouteTexts Routes;
    BOOL StartPageRead = 0;
    CString StationTexts[6];
    CString RequestUrl;
    int SelectedRoute = 0;
    int FocusItem = FocusClose;
    int ScreenId = ScreenSearch;
    std::unique_ptr<CHttpSession> Session;
    CString PageCharset;
    CString PageText;

    static UINT s_endThreadMessage;
    static UINT s_recvProgressMessage;

    DECLARE_MESSAGE_MAP()

private:
    using KeyHandler = void (CMainFrame::*)(UINT key, LPARAM lParam);
    struct KeyRow {
        UINT key;
        KeyHandler handler;
    };
    static const KeyRow kScreenKeys[];

    void CreateControls();
    void AttachControls();
    CString StartPageAddress() const;
    void StartRequest(const CString& url, LPCWSTR postBody);
    void StopRequest();
    void CloseProgram();
    void Beep() const;

    // Views.
    void ShowTextField(const FormField& field);
    void ShowCheckboxField(const FormField& field);
    void ShowRadioField(const FormField& field);
    void ShowToggleField(int control, const CString& label, const CString& text);
    void ShowButtonField(const FormField& field);
    void ShowSelectField();
    void ShowRouteList();
    void ShowTextView(const CString& title, const CString& text);
    void ShowMenu();

    // Keys.
    void OnMenuKey(UINT key, LPARAM lParam);
    void OnScreenKey(UINT key, LPARAM lParam);
    void KeySearch(UINT key, LPARAM lParam);
    void KeyMenu(UINT key, LPARAM lParam);
    void KeyBack(UINT key, LPARAM lParam);
    void KeyClose(UINT key, LPARAM lParam);
    void KeyNext(UINT key, LPARAM lParam);
    void KeyPrevious(UINT key, LPARAM lParam);
    void KeyRedrawAndPass(UINT key, LPARAM lParam);
    void KeyToggle(UINT key, LPARAM lParam);
    void KeyEnter(UINT key, LPARAM lParam);
    void KeyToControl(UINT key, LPARAM lParam);
    void ReturnToSearchForm();
    void FocusFirstField();
    void AnnounceOutcome(int outcome);
    void NextField();
    void PreviousField();
    void Toggle();

    // Answers.
    void TakeStartPage();
    void TakeSearchAnswer();
};
