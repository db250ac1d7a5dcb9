// The base of the two radio players' main windows: the members and the operations that the
// players share (controls and output, edit and list set-ups, the date and time lists, the
// download session with its parked requests, the platform notifications, the AAC buffer file
// and the media player). Each player's CMainFrame derives from it and fills in RadioProgram.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "Announce.h"
#include "HttpSession.h"
#include "ListSelection.h"
#include "RadioRecords.h"
#include "RequestQueue.h"
#include "TivFrameWnd.h"
#include "afx.h"
#include "mediaplayer.h"
#include "tivctrl.h"

// The progress text of a request kind, announced when the request starts.
struct RadioStatusText {
    int kind;
    const char16_t* text;
};

// What differs between the players in the shared operations.
struct RadioProgram {
    const char16_t* aacFile; // the AAC buffer file the media player plays
    const char16_t* workFile; // written once before the media player is made
    const char16_t* errorLog; // the program's error log
    int idleKind; // the request mark while nothing runs, and the kind of an empty ring slot
    bool postUtf8; // a POST body goes out in UTF-8, else in the system code page
    bool refuseEmptyUrl; // StartHttpRequest starts nothing for an empty address
    bool keepRequestLog; // StartHttpRequest keeps "URL:...Header:...Post:..." in m_strRequestLog
    std::span<const RadioStatusText> statusTexts;
};

class CRadioFrame : public CTivFrameWnd, public CAnnouncer {
public:
    // Which part takes the braille keys (m_nInputLayer).
    enum Layer { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2 };
    static constexpr int kBusy = 0x4000000; // StartHttpRequest: a session still runs
    static constexpr std::uint64_t kMaxAacBytes = 0x1400000;
    static constexpr int kAacPiece = 256;

    explicit CRadioFrame(const RadioProgram& program);
    // Deletes the controls and the player; a transfer still running is cancelled and waited for.
    ~CRadioFrame() override;

    // ---- controls and output ----
    void CreateControls();
    void AttachControls();
    // Writes the work file, then makes the media player and gives it the shell's and the
    // frame's windows.
    void CreatePlayer();
    // The window's parts at start-up: the controls, the menu texts of the module and the
    // prompt's, the empty button, the edit's modes and the media player.
    void OpenControls(const char16_t* menuModule);
    // Which items each control shows, for the cursor-routing keys.
    struct ItemRanges {
        int lastEdit; // the edit from item 0
        int firstButton, lastButton;
        int firstList, lastList;
    };
    // A cursor-routing key to the menu, the prompt, or on the screen to the control of the item
    // shown.
    void RouteCursorKey(WPARAM cell, LPARAM lParam, const ItemRanges& items);
    // On m_pEdit, nothing at all while output is off.
    void Announce(const CString& text, int position, int mode, BOOL wait) override;
    void AnnounceSpeechOnly(const CString& text, BOOL wait);
    void PlayBrlDsp(const CString& text, int position, int mode);
    void AnnounceBrailleOnly(const CString& text, int position, int mode) override
    {
        PlayBrlDsp(text, position, mode);
    }

    // ---- screens ----
    void ShowEditField(const CString& label, const CString& text, BOOL asciiOnly);
    void ShowPasswordField(const CString& label, const CString& text);
    void SetButtonLabel(const CString& text);
    // The text read-only on the edit; announces label, blank and text at the end of the line.
    void ShowTextView(const CString& label, const CString& text);
    // The file dialog from the start folder; the last path chosen, or empty.
    CString SelectFile(const CString& startFolder);
    // A list screen: the rows under the label, the remembered row selected when there is one.
    void ShowList(
        const CString& label, int mask, std::span<const CString> rows, const CListSelection& selection);
    void ShowYearList();
    void ShowMonthList();
    void ShowDayList();
    void ShowHourList();
    void ShowMinuteList();

    // ---- dates ----
    static int GetDaysInMonth(int year, int month);
    // The selections of the date and time lists from the local time of the time.
    void SplitDateTime(RadioTime time);
    // The time of the date and time selections (a day beyond the month's end is its last day).
    RadioTime GetChosenTime() const;
    // Now on the device clock, and its local year (0 when it cannot be formed).
    static RadioTime CurrentTime();
    static int LocalYear(RadioTime time);
    // The chosen time, the current year and the date and time selections from now.
    void ChooseNow();

    // ---- service answers and settings texts ----
    static CString GetElementText(const CString& text);
    static CString GetHeaderValue(const CString& headers, const CString& name);
    static CString Utf8ToString(const char* utf8);
    static CString EncodeWideBase64(const CString& text);
    static CString DecodeBase64Text(const CString& text);
    CString UrlDecode(const CString& text) const; // in the charset of the last answer
    CString GetStatusText(int kind) const;
    // (v - 10) x 70 hundredths of a decibel for a volume v brought into 0 to 10.
    static long PlayerVolume(int volume);

    // ---- requests ----
    // Starts a session for the address (body: a POST, else a GET; header lines or none):
    // 0 when it started (or, as the program says, an empty address started nothing); kBusy
    // while a session runs.
    int StartHttpRequest(const CString& url, LPCWSTR postBody, LPCWSTR headerBlock);
    // Starts the last request again; kBusy while a session runs.
    int ResendRequest();
    // Parks a request on a ring; a full ring refuses it and the error log says so.
    bool ParkRequest(CRequestQueue& ring, int kind, const CString& url);
    // Takes one parked request, from ring 1, else ring 2, else ring 3; false when all are empty.
    bool TakeParkedRequest(int& kind, CString& url, int& ring);
    // After the end message: waits for the worker and deletes the session.
    void EndSession();
    // On close: cancels a running transfer and waits for its worker before the frame goes.
    void CancelSession();
    // The final response's status code is 200.
    static bool ReplySucceeded(CHttpSession& session);
    // The spoken text of the session's HttpError, empty for stages 0 and 2.
    CString GetHttpErrorText() const;
    // The options of the players' HTTP client.
    HttpRequestOptions HttpOptions(LPCWSTR headerBlock) const;
    // Recomputes m_bKeysAllowed from the request running.
    virtual void UpdateBusyState() = 0;
    // At start-up: no failure counted, no last request, the error log emptied.
    void ForgetRequests();

    // ---- the AAC buffer file ----
    // Creates the file empty ("wb"); FALSE when it cannot be made.
    BOOL CreateAacFile();
    void DeleteAacFile();
    void CloseAacFile();
    void ResetAacFile();
    // Deletes the file and drops the audio waiting for it.
    void ClearAudioBuffer();
    // On close: stops the player, closes and deletes the file, drops the waiting audio.
    void CloseAudio();
    // With whole set, one write and a flush; else 256-byte pieces, each flushed, then the rest.
    void AppendAac(const BYTE* bytes, std::size_t count, BOOL whole);

    // ---- platform notifications ----
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOptions(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnPositionAtReadStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnWinInetRecvProgress(WPARAM wParam, LPARAM lParam);
    // The target file of a download: 0 when set, -1 for none.
    LRESULT OnWinInetFileName(WPARAM wParam, LPARAM lParam);

    static UINT s_endThreadMessage;
    static UINT s_recvProgressMessage;
    static UINT s_fileNameMessage;

    const RadioProgram& m_program;

    // Controls and player (null until made).
    HMODULE m_hMenuModule = nullptr;
    std::unique_ptr<CTivMenuCtrl> m_pMenu;
    std::unique_ptr<CTivFileDialog> m_pFileDialog;
    std::unique_ptr<CTivEdit> m_pEdit;
    std::unique_ptr<CTivEdit> m_pEdit2;
    std::unique_ptr<CTivButtonCtrl> m_pButton;
    std::unique_ptr<CTivListboxCtrl> m_pList;
    std::unique_ptr<CTivPromptCtrl> m_pPrompt;
    std::unique_ptr<CMediaPlayer> m_pPlayer;

    // Input and screen state; until the program sets them, the close keys work.
    int m_nInputLayer = LayerScreen;
    int m_bOutputOn = 1;
    int m_bTextEntry = 0;
    int m_nKeyGroup = 0;
    int m_nScreen = 0;

    // Downloads.
    std::unique_ptr<CHttpSession> m_pSession;
    CString m_strResponseHeaders;
    CString m_strBody;
    int m_nCount = 0;
    CString m_strLastUrl;
    CString m_strLastPost;
    int m_bNoPost = 0;
    CString m_strLastHeader;
    int m_bNoHeader = 0;
    int m_bKeysAllowed = 1;
    CString m_strSessionUrl;
    CString m_strCharset;
    CString m_strSaveDir;
    CString m_strFileName; // the name of the last download
    CString m_strFinalUrl;
    CString m_strRequestUrl;
    int m_bEditAsciiOnly = 0;
    int m_nRequestKind;
    CRequestQueue m_ring1;
    CRequestQueue m_ring2;
    CRequestQueue m_ring3;
    CString m_strRequestLog;

    // Playback.
    FILE* m_pAacFile = nullptr;
    std::uint64_t m_nAacBytes = 0;
    CByteArray m_chunk;
    int m_nChunks = 0;
    int m_nVolume = 10;

    // The date and time lists.
    CListSelection m_selYear;
    CListSelection m_selMonth;
    CListSelection m_selDay;
    CListSelection m_selHour;
    CListSelection m_selMinute;
    RadioTime m_chosenTime = 0;
    std::uint16_t m_nYearNow = 0;

    DECLARE_MESSAGE_MAP()

private:
    void ShowNumberList(const CString& label, int first, int last, const CListSelection& selection);
    void LogRefusedRequest(int kind, const CString& url);
};
