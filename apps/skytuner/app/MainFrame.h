// Skytuner's main window: the player of the second radio service. The user chooses an area
// and one of its three stations, hears the station's live HLS stream (segments demultiplexed
// into a growing AAC file that the media player plays), hears the programme on air and reads
// the programme lists of a chosen day. Screens are key groups of items, each item one control.
#pragma once

#include <string>
#include <vector>

#include "ChannelConfig.h"
#include "RadioFrame.h"

class CMainFrame : public CRadioFrame {
public:
    // Items (m_nScreen): 0 to 2 the edit, 3 to 9 the button, 10 to 20 the list.
    enum Item {
        ItemSearchWord = 0,
        ItemStatus = 1, // the playing screen's status line
        ItemDetail = 2,
        ButtonSelect = 3,
        ButtonOpen = 5,
        ButtonClose = 6,
        LastButton = 9,
        ListAreas = 10,
        ListStations = 11,
        ListPrograms = 12,
        ListLinks = 13,
        ListYear = 14,
        ListMonth = 15,
        ListDay = 16,
        ListHour = 17,
        ListMinute = 18,
        LastItem = 20,
    };
    enum KeyGroup {
        GroupArea = 0,
        GroupStation = 1,
        GroupDate = 2,
        GroupProgramLists = 3,
        GroupDetail = 4,
        GroupPlaying = 6,
    };
    // Request kinds; 4 and 7 are the idle marks (while a station plays, while none does).
    enum Request {
        RequestConfig = 1,
        RequestPlaylist = 2,
        RequestSegment = 3,
        RequestIdlePlaying = 4,
        RequestNowOnAir = 5,
        RequestProgramLists = 6,
        RequestIdle = 7,
    };
    enum Command {
        MenuFile = 10,
        CommandClose = 11,
        MenuVolume = 20,
        CommandVolumeUp = 21,
        CommandVolumeDown = 22,
        MenuInfo = 30,
        CommandProgramLists = 31,
        MenuSettings = 40,
        CommandUpdateConfig = 42,
    };
    static constexpr UINT_PTR kTimerId = 4369;
    static constexpr UINT kTimerPeriodMs = 250;
    static constexpr DWORD kPlaylistPeriodMs = 5000;
    static constexpr DWORD kNowOnAirPeriodMs = 60000;
    static constexpr DWORD kStartGuardMs = 200;
    static constexpr int kSegmentsBeforePlay = 4;
    // The third failure in a row is reported; the two before it are retried.
    static constexpr int kReportedFailure = 3;
    static constexpr const char16_t* kSegmentFile = u"\\windows\\SkytunerTemp.ts";
    static constexpr const char16_t* kAudioFile = u"\\windows\\SkytunerTemp.es";

    // Where the date screen and the programme lists return to.
    struct ReturnPlace {
        int keyGroup = GroupArea;
        int screen = ListAreas;
    };
    // One station's programme list of the chosen day.
    struct ProgramList {
        CString label; // the station's name
        CString unused; // stays empty
        std::vector<ProgramInfo> programs;
    };

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnTimer(UINT_PTR id);
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM cell, LPARAM lParam);
    LRESULT OnWinInetEndThread(WPARAM wParam, LPARAM lParam);

    // ---- window (MainFrame.cpp) ----
    void UpdateBusyState() override;
    void LoadSettings();
    void SaveSettings();
    void Beep();
    void PostClose();
    // The player's volume for a volume of 0 to 10 (brought into that range).
    void SetPlayerVolume(int volume);

    // ---- requests and playback (MainFramePlayback.cpp) ----
    void StartRequest(int kind);
    int RetryLastRequest() { return ResendRequest(); }
    void TakeDeferredRequest();
    CString GetBaseUrl(int kind) const;
    // The segment just received: its audio joins the waiting audio while a station plays.
    int ConvertSegmentToAudio();

    // ---- replies (MainFrameReplies.cpp) ----
    // The body of the finished download, its final address and header block, kept.
    void TakeResponse();

    // ---- screens (MainFrameScreens.cpp) ----
    void RefreshScreen();
    void ShowAreaList();
    void ShowStationList();
    void ShowProgramList();
    void SaveListSelection();

    // ---- keys and commands (MainFrameKeys.cpp) ----
    void OnScreenKey(UINT key, LPARAM lParam);
    void OnMenuKey(UINT key, LPARAM lParam);
    void OnPromptKey(UINT key, LPARAM lParam);
    void ShowMenu();
    int ExecuteCommand(UINT id);
    int OnAreaScreenKey(UINT key, LPARAM lParam);
    int OnStationScreenKey(UINT key, LPARAM lParam);
    int OnDateScreenKey(UINT key, LPARAM lParam);
    int OnProgramListKey(UINT key, LPARAM lParam);
    int OnDetailScreenKey(UINT key, LPARAM lParam);
    int OnPlayingScreenKey(UINT key, LPARAM lParam);

    // Service state.
    int m_bPlaying = 0;
    int m_bStopPlaying = 0;
    CString m_strConfigUrl;
    int m_bUseDefaultParam = 1;
    skytuner::CChannelConfig m_config; // the areas and the two guide address templates
    AreaStreams m_curArea;
    std::vector<LinkItem> m_stations; // the chosen area's three stations: name and playlist
    CString m_strStationName;
    CString m_strStationUrl;
    CString m_strShownStation;
    CString m_strProgTitle;
    CString m_strLastTitle;
    std::vector<ProgramList> m_programLists;
    CString m_strDetail;
    std::vector<LinkItem> m_links;
    CString m_strSearchWord;
    ReturnPlace m_returnA;

    // Playback.
    CString m_strPlaylistUrl;
    CString m_strPlaylist;
    UINT_PTR m_bTimerOn = 0;
    DWORD m_tickPlaylist = 0;
    DWORD m_tickProgramNow = 0;
    CString m_strCurSegment;
    CString m_strNextSegment;
    int m_bLoading = 0;
    int m_bJustStarted = 0;
    DWORD m_tickPlayStart = 0;
    // The player was started and has not been stopped since: a player found stopped is
    // stopped once, not at every tick while the audio gathers again.
    int m_bPlayerStarted = 0;
    // A station was chosen and has not played yet: its start is told even when its first
    // segments came before the first tick, so that no "読み込み中" was said.
    int m_bNewStation = 0;
    std::string m_replyBytes; // the body of the last response

    // Selections.
    CListSelection m_selArea; // its row is the setting AREA
    CListSelection m_selStation;
    int m_nProgList = 0;
    CListSelection m_selProgram;
    CListSelection m_selLink;

    DECLARE_MESSAGE_MAP()

private:
    void StopPlayback();
    // Steps of the timer while a station plays; false when the tick ends there.
    bool FeedPlayer();
    void OnConfigReply(bool succeeded, bool& retried);
    void OnSegmentReply(bool succeeded, bool& chained);
    void OnNowOnAirReply(bool succeeded);
    void OnProgramListsReply(bool succeeded, bool& retried);
    int DecodeResponse(bool& isSegment);
    void AnnounceFailure();
    void LogFailedReply();
    void LeaveDateScreen();
    // The close key (with backLeaves also the back key), and enter on "閉じる".
    bool LeavesScreen(UINT key, bool backLeaves) const;
    // 112 and 28 along the group's ring of items; the menu and the command keys of the area,
    // station and playing screens. False for a key the group answers itself.
    bool OnSharedKey(UINT key);
    int MoveBetweenProgramLists(UINT key);
};
