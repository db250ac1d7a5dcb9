// The library's one client state: a connection to the game server with its receive and send
// threads, the lobby, and the game in progress. The exports in BoardNetExports.cpp call one
// instance; tests make their own with a clock they drive.
#pragma once

#include "BoardNet.h"
#include "DebugLog.h"
#include "MoveLine.h"
#include "ReceivedCommands.h"
#include "ShogiBoard.h"
#include "TcpClient.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace boardnet {

// Millisecond tick count; differences are taken modulo 2^32.
using TickSource = std::uint32_t (*)();

enum ChallengeStateValue : int {
    kChallengeNone = 0,
    kSuspendedGame = 1,
    kAwaitingResume = 2,
    kResumeChallenged = 3,
    kResumed = 4,
    kResumeFailed = 5,
};

// Result class of SettleGame.
enum GameSettlement : int {
    kSettledOther = 0,
    kOpponentLost = 1,
    kOwnLoss = 2,
    kDraw = 3,
    kOpponentSuspended = 4,
    kOwnSuspended = 5,
};

class BoardNetClient {
public:
    static constexpr int kMaxMoves = 1024;
    static constexpr int kKifuEntryBytes = 16;
    static constexpr std::uint32_t kLoginWaitMs = 5000;
    static constexpr std::uint32_t kHelloIntervalMs = 30000;
    static constexpr std::uint32_t kResumeWaitMs = 90000;
    static constexpr std::uint32_t kResumeChallengeMs = 10000;

    explicit BoardNetClient(TickSource tick = nullptr);
    ~BoardNetClient();
    BoardNetClient(const BoardNetClient&) = delete;
    BoardNetClient& operator=(const BoardNetClient&) = delete;

    // ---- Game interface ----
    void Initialize(NPGameEventCallback callback);
    int Connect(const char* host, int port, const char* user, const char* password);
    int GetJyouken(NPGameConditions* conditions, NPPositionRecord* position);
    int Move(NPPositionRecord* position, int check);
    int End(int type);
    int Pause();
    int GetKifuCount();
    int GetKifu(int index, char* out);
    void Delete();

    // ---- Lobby interface ----
    void BnxInitialize(NPServiceEventCallback callback);
    int GetMyUserInfo(NPMyUserInfo* info);
    int PostGetUserList(int block);
    int PostRegistration(int room, int wait);
    int PostChallenge(const char* name, int resume, int room, int handicapType, int timeIndex);
    int PostChallengeCancel();
    int PostChallengeResponse(int response);
    int PostDraw(const char* name, const char* gameId);
    int PostDrawCancel();
    int PostDrawResponse(int response);
    int PostVictory(const char* gameId, int judged);
    int PostChatMessage(const char* gameId, const char* message, const char* to);
    int PostBye();

    // ---- Game operations (receive thread; NPMove's thread for ApplyMoveLine) ----
    void SetUpGame(std::int32_t gid, const std::string& blackName, const std::string& whiteName,
        const std::string& timeCondition, const std::string& handy, const std::vector<std::string>* kifu);
    void StartNewGame(int handicapType);
    int ApplyMoveLine(std::string_view line);
    bool IsOwnTurn() const;
    int SettleGame(const std::string& reason);
    void CheckOwnTimeout();

    // ---- Seen by tests ----
    int GetChallengeState();
    void SetChallengeState(int value);
    int Remaining(int side);
    int SideToMove() const { return m_sideToMove.load(); }
    bool GameRunning() const { return m_gameRunning.load(); }
    const NPPositionRecord& Position() const { return m_position; }
    const NPGameConditions& Conditions() const { return m_conditions; }
    void SetOwnName(std::string name) { m_ownName = std::move(name); }

private:
    using Handler = void (BoardNetClient::*)();
    static const Handler kHandlers[kServerCommandCount + 1];

    std::uint32_t Now() const { return m_tick(); }
    std::uint32_t SecondsSince(std::uint32_t tick) const;
    bool OnReceiveThread() const;
    static void MarkReceiveThread(const BoardNetClient* owner);
    void StopThreads();
    bool Queue(const std::string& line);
    int QueueOptional(const std::optional<std::string>& line);

    void ReceiveThreadProc();
    void SendThreadProc();
    void DeliverEvents();
    void RunResumeTimers();
    void RaiseGameEvent(int event);
    void RaiseServiceEvent(int event, int code, const void* data, int count);
    void CallServiceDirectly(int event);
    void CopyBoardToPosition();

    // The steps of ApplyMoveLine: is the line the next move, the move applied to the board, the
    // mover's clock after it, and the move entered into the record.
    int CheckMoveNumber(const MoveLineFields& f, MoveTrace& trace);
    int ApplyMoveText(const MoveLineFields& f, MoveTrace& trace);
    std::int32_t RemainingAfter(const MoveLineFields& f);
    void RecordMove(const MoveLineFields& f, std::int32_t remaining);

    void OnLoginResult();
    void OnRegistrationResult();
    void OnChallenged();
    void OnChallengeCanceled();
    void OnChallengeConfirmation();
    void OnStartGame();
    void OnRestartGame();
    void OnMoved();
    void OnEndGame();
    void OnByed();
    void OnDrawed();
    void OnDrawCanceled();
    void OnDrawConfirmation();
    void OnHowAreYoued();
    void OnRegiResumedBiccri();
    void OnVictoryResult();
    void OnUsers();
    void OnMessaged();
    void OnHotlined();
    void RaiseMessageEvent(int event, const MessageRecord& r); // MESSAGED and HOTLINED
    void OnNothing() { }
    void TakeOpponent(const std::string& blackName, const std::string& whiteName);

    TickSource m_tick;
    DebugLog m_log;
    std::mutex m_lifecycleLock; // Connect and Delete, one at a time
    std::mutex m_stateLock;

    std::atomic<NPGameEventCallback> m_gameCallback { nullptr };
    std::atomic<NPServiceEventCallback> m_serviceCallback { nullptr };

    std::thread m_receiveThread;
    std::atomic<bool> m_receiveRunning { false };
    std::atomic<bool> m_loginSucceeded { false };
    std::atomic<bool> m_loginFailed { false };
    std::atomic<bool> m_stopRequested { false };
    std::atomic<bool> m_sendStopRequested { false };
    std::atomic<bool> m_gameRunning { false };

    std::u16string m_userName;
    std::u16string m_password;
    std::string m_pendingVictoryLine; // m_stateLock

    // Game; m_stateLock guards m_moveCount, m_kifu, m_remaining and m_lastMoveTick.
    NPGameConditions m_conditions {};
    NPPositionRecord m_position {};
    int m_moveCount = 0;
    char m_kifu[kMaxMoves][kKifuEntryBytes] {};
    std::int32_t m_remaining[2] {};
    std::atomic<int> m_sideToMove { 0 };
    std::uint32_t m_lastMoveTick = 0;
    bool m_timeoutLoseQueued = false; // receive thread: one lost-on-time line per game

    // Lobby.
    NPMyUserInfo m_myInfo {}; // m_stateLock
    std::string m_ownName; // the login's full user name
    NPChallengeRecord m_challenge {};
    NPMessageRecord m_message {};
    std::vector<NPUserRecord> m_userList;
    int m_challengeState = kChallengeNone; // m_stateLock, with the four below
    std::string m_registeredRoom;
    std::string m_opponentName;
    std::uint32_t m_resumeWaitStart = 0;
    std::uint32_t m_resumeWaitSum = 0;
    std::uint32_t m_challengedAt = 0;

    struct PendingGameEvent {
        int event = 0;
        bool set = false;
    } m_pendingGame;
    struct PendingServiceEvent {
        int event = 0;
        int code = 0;
        const void* data = nullptr;
        int count = 0;
        bool set = false;
    } m_pendingService;

    std::string m_iAmFineLine;
    CommandRecordSet m_records;
    TcpClient m_tcp;
    ShogiBoard m_board;
};

} // namespace boardnet
