// The receive and send threads, and what the client does with each server command.
#include "BoardNetClient.h"
#include "ServerSettings.h"

#include "LobbyRecords.h"
#include "LoginDigest.h"
#include "SentCommands.h"
#include "Utf8Text.h"

#include "codepage.h"

#include <chrono>

namespace boardnet {
namespace {

void SleepTenMs()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

template <std::size_t N> void CopyText(char (&field)[N], std::string_view text)
{
    CopyUtf8Field(field, N, text);
}

// Code of a refusal word: its place in list counted from 1, or fallback.
int ReasonCode(std::string_view word, std::initializer_list<std::string_view> list, int fallback)
{
    const int i = IndexOfWord(word, list, -1);
    return i < 0 ? fallback : i + 1;
}

} // namespace

const BoardNetClient::Handler BoardNetClient::kHandlers[kServerCommandCount + 1] = {
    &BoardNetClient::OnLoginResult, &BoardNetClient::OnRegistrationResult, &BoardNetClient::OnChallenged,
    &BoardNetClient::OnChallengeCanceled, &BoardNetClient::OnChallengeConfirmation,
    &BoardNetClient::OnStartGame, &BoardNetClient::OnRestartGame, &BoardNetClient::OnMoved,
    &BoardNetClient::OnEndGame, &BoardNetClient::OnByed, &BoardNetClient::OnDrawed,
    &BoardNetClient::OnDrawCanceled, &BoardNetClient::OnDrawConfirmation, &BoardNetClient::OnHowAreYoued,
    &BoardNetClient::OnNothing, // I_AM_FINED
    &BoardNetClient::OnNothing, // FORCE_RESIGNED
    &BoardNetClient::OnNothing, // FORCE_DRAWED
    &BoardNetClient::OnRegiResumedBiccri, &BoardNetClient::OnVictoryResult,
    &BoardNetClient::OnNothing, // WATCH_RESULT
    &BoardNetClient::OnNothing, // WATCH_NAMES
    &BoardNetClient::OnNothing, // WATCH_NUM
    &BoardNetClient::OnUsers,
    &BoardNetClient::OnNothing, // NAMES
    &BoardNetClient::OnNothing, // USER
    &BoardNetClient::OnMessaged, &BoardNetClient::OnHotlined,
    &BoardNetClient::OnNothing, // a line the client does not know
};

void BoardNetClient::ReceiveThreadProc()
{
    MarkReceiveThread(this);
    iAmFineLine_ = MakeIAmFineLine();
    // stopRequested_ was cleared by Connect; clearing it here could lose a stop that came first.
    receiveRunning_ = true;
    sendStopRequested_ = false;
    std::thread sender(&BoardNetClient::SendThreadProc, this);

    std::string line;
    while (!stopRequested_) {
        SleepTenMs();
        tcp_.PollReceive();
        while (!stopRequested_ && tcp_.ReadLine(line) > 0) {
            log_.Write("ReadPacket \n" + line + "-----\n");
            const int command = ParseServerCommand(records_, line, log_.Folder());
            (this->*kHandlers[command])();
            DeliverEvents();
        }
        RunResumeTimers();
        CheckOwnTimeout();
    }

    {
        std::lock_guard lock(stateLock_);
        myInfo_.uid = 0;
    }
    receiveRunning_ = false;
    sendStopRequested_ = true;
    sender.join();
    CallServiceDirectly(14);
}

void BoardNetClient::SendThreadProc()
{
    const std::string hello = MakeHelloLine();
    const ServerSettings server = LoadServerSettings(log_.Folder());
    const std::string login = MakeLoginLine(server.clientId, WideToMb(userName_, CP_UTF8),
        MakeLoginDigest(server.digestPrefix, userName_, password_));
    const std::string logout = MakeLogoutLine();

    std::uint32_t lastHello = Now();
    tcp_.QueueLine(login);
    while (!sendStopRequested_) {
        if (Now() - lastHello > kHelloIntervalMs) {
            lastHello = Now();
            tcp_.QueueLine(hello);
        }
        SleepTenMs();
        if (tcp_.PumpSend() != 0) stopRequested_ = true;
    }
    log_.Write("Send Thread Close\n");
    tcp_.QueueLine(logout);
    tcp_.PumpSend();
    tcp_.Close();
}

void BoardNetClient::DeliverEvents()
{
    if (pendingGame_.set) {
        if (NPGameEventCallback callback = gameCallback_.load()) {
            pendingGame_.set = false;
            callback(pendingGame_.event, &position_);
        }
    }
    if (pendingService_.set) {
        if (NPServiceEventCallback callback = serviceCallback_.load()) {
            pendingService_.set = false;
            callback(
                pendingService_.event, pendingService_.code, pendingService_.data, pendingService_.count);
        }
    }
}

void BoardNetClient::RaiseGameEvent(int event)
{
    pendingGame_ = { event, true };
}

void BoardNetClient::RaiseServiceEvent(int event, int code, const void* data, int count)
{
    pendingService_ = { event, code, data, count, true };
}

void BoardNetClient::CallServiceDirectly(int event)
{
    if (NPServiceEventCallback callback = serviceCallback_.load()) callback(event, 0, nullptr, 0);
}

void BoardNetClient::RunResumeTimers()
{
    bool resumeEnded = false;
    {
        std::lock_guard lock(stateLock_);
        const std::uint32_t now = Now();
        if (challengeState_ == kAwaitingResume && (now - resumeWaitStart_) + resumeWaitSum_ > kResumeWaitMs) {
            challengeState_ = kChallengeNone;
            resumeEnded = true;
        } else if (challengeState_ == kResumeChallenged && now - challengedAt_ > kResumeChallengeMs) {
            challengeState_ = kChallengeNone;
        } else if (challengeState_ == kResumeFailed) {
            challengeState_ = kChallengeNone;
            resumeEnded = true;
        }
    }
    if (resumeEnded) CallServiceDirectly(8);
}

// ---- Commands ----

void BoardNetClient::OnLoginResult()
{
    const LoginResultRecord& r = records_.m_LoginResult;
    int code = 0;
    if (r.result) {
        ownName_ = r.user.name;
        std::lock_guard lock(stateLock_);
        myInfo_ = MakeMyUserInfo(r.user);
    } else {
        code = ReasonCode(
            r.ngReason, { "DENY", "MAXUSERS", "EXIST", "MAINTENANCE", "OLD_VERSION", "GUEST_NG" }, 0);
        std::lock_guard lock(stateLock_);
        myInfo_.uid = 0;
    }
    (r.result ? loginSucceeded_ : loginFailed_) = true;
    RaiseServiceEvent(15, code, nullptr, 0);
}

void BoardNetClient::OnRegistrationResult()
{
    const RegistrationResultRecord& r = records_.m_RegistrationResult;
    int code = 0;
    if (r.result) {
        std::lock_guard lock(stateLock_);
        if (r.room != registeredRoom_) {
            challengeState_ = kChallengeNone;
        } else if (r.wait == "R!" && challengeState_ == kSuspendedGame) {
            challengeState_ = kAwaitingResume;
            resumeWaitSum_ = 0;
            resumeWaitStart_ = Now();
        } else if (r.wait != "R!" && challengeState_ == kAwaitingResume) {
            challengeState_ = kSuspendedGame;
        }
        registeredRoom_ = r.room;
    } else {
        code = ReasonCode(r.ngReason, { "NOTRIGHT", "STATE_NG", "MAINTENANCE", "CLOSED" }, 0);
    }
    RaiseServiceEvent(0, code, nullptr, 0);
}

void BoardNetClient::OnChallenged()
{
    FillChallengeRecord(challenge_, records_.m_Challenged);
    bool refuse = false;
    {
        std::lock_guard lock(stateLock_);
        if (challengeState_ == kAwaitingResume) {
            if (records_.m_Challenged.user.u != opponentName_) {
                refuse = true;
            } else {
                const std::uint32_t now = Now();
                resumeWaitSum_ += now - resumeWaitStart_;
                challengedAt_ = now;
                challengeState_ = kResumeChallenged;
            }
        }
    }
    if (refuse) {
        PostChallengeResponse(2); // "SUSPENDED_GAME"
        return;
    }
    RaiseServiceEvent(1, 0, &challenge_, 1);
}

void BoardNetClient::OnChallengeCanceled()
{
    {
        std::lock_guard lock(stateLock_);
        if (challengeState_ == kResumeChallenged) {
            resumeWaitStart_ = Now();
            challengeState_ = kAwaitingResume;
        }
    }
    RaiseServiceEvent(2, 0, nullptr, 0);
}

void BoardNetClient::OnChallengeConfirmation()
{
    const ConfirmationRecord& r = records_.m_ChallengeConfirmation;
    int code = 0;
    std::lock_guard lock(stateLock_);
    if (r.conf) {
        if (challengeState_ != kChallengeNone) challengeState_ = kResumed;
    } else {
        code = ReasonCode(r.ngReason,
            { "DENIAL", "NOT_EXIST_USER", "STATE", "MYSELF", "REGISTRATION", "MAINTENANCE", "US_ENTRY",
                "US_CHALLENGE", "US_CONFIRMATION", "US_PLAY", "NO_SUSPEND_GAME", "SUSPENDED_GAME",
                "RESERVED_GAME", "CHALLENGING", "BUSY", "ANOTHER_TIMELIMITED", "ANOTHER_HANDICAP",
                "FINISHED" },
            0);
        if (code == 1 && challengeState_ == kAwaitingResume) challengeState_ = kResumeFailed;
    }
    RaiseServiceEvent(3, code, nullptr, 0);
}

void BoardNetClient::TakeOpponent(const std::string& blackName, const std::string& whiteName)
{
    const std::string& opponent = conditions_.ownIsBlack ? whiteName : blackName;
    std::lock_guard lock(stateLock_);
    if (challengeState_ != kChallengeNone) {
        challengeState_ = opponent == opponentName_ ? kResumed : kChallengeNone;
    }
    opponentName_ = opponent;
}

void BoardNetClient::OnStartGame()
{
    const StartGameRecord& r = records_.m_StartGame;
    SetUpGame(r.gid, r.blackName, r.whiteName, r.timeCondition, r.handy, nullptr);
    TakeOpponent(r.blackName, r.whiteName);
    gameRunning_ = true;
    RaiseGameEvent(1);
}

void BoardNetClient::OnRestartGame()
{
    const GameInfo& g = records_.m_RestartGame.game;
    SetUpGame(g.gid, g.blackName, g.whiteName, g.timeCondition, g.handy, &g.kifu);
    TakeOpponent(g.blackName, g.whiteName);
    gameRunning_ = true;
    RaiseGameEvent(6);
}

void BoardNetClient::OnMoved()
{
    const int result = ApplyMoveLine(records_.m_Moved.move);
    int reason = -1;
    if (result == -15) {
        reason = 2; // "YOUR_OTEHOCHI"
    } else if (result == -13) {
        reason = 0; // "YOUR_2FU"
    } else if (result == -12 || result == -11 || (result >= -6 && result <= -1)) {
        reason = 4; // "YOUR_HANSOKU"
    } else if (result == -7) {
        reason = 3; // "YOUR_IKIBANASHI"
    }
    if (reason >= 0) QueueOptional(MakeForceResignLine(reason));
    RaiseGameEvent(2);
}

void BoardNetClient::OnEndGame()
{
    const int settlement = SettleGame(records_.m_EndGame.reason);
    int event = 5;
    {
        std::lock_guard lock(stateLock_);
        switch (settlement) {
        case kOpponentLost:
        case kOwnLoss:
        case kDraw:
            challengeState_ = kChallengeNone;
            event = settlement == kOpponentLost ? 7 : settlement == kOwnLoss ? 8 : 9;
            break;
        case kOpponentSuspended:
            if (challengeState_ == kResumed) {
                challengeState_ = kResumeFailed;
            } else if (registeredRoom_ != "L" && registeredRoom_ != "F") {
                challengeState_ = kSuspendedGame;
            }
            break;
        case kOwnSuspended:
            challengeState_ = kChallengeNone;
            break;
        default:
            return;
        }
    }
    RaiseGameEvent(event);
}

void BoardNetClient::OnByed()
{
    RaiseServiceEvent(4, 0, nullptr, 0);
}

void BoardNetClient::OnDrawed()
{
    const DrawedRecord& r = records_.m_Drawed;
    const char* opponent = conditions_.ownIsBlack ? conditions_.whiteName : conditions_.blackName;
    if (std::to_string(r.gid) == conditions_.gameId && r.name == opponent)
        RaiseServiceEvent(5, 0, nullptr, 0);
}

void BoardNetClient::OnDrawCanceled()
{
    RaiseServiceEvent(6, 0, nullptr, 0);
}

void BoardNetClient::OnDrawConfirmation()
{
    const ConfirmationRecord& r = records_.m_DrawConfirmation;
    int code = 0;
    if (r.conf) {
        SetChallengeState(kChallengeNone);
    } else {
        code = ReasonCode(r.ngReason, { "DENIAL", "NOT_EXIST_USER", "CANCEL" }, 4);
    }
    RaiseServiceEvent(7, code, nullptr, 0);
}

void BoardNetClient::OnHowAreYoued()
{
    tcp_.QueueLine(iAmFineLine_);
}

void BoardNetClient::OnRegiResumedBiccri()
{
    if (GetChallengeState() == kSuspendedGame) RaiseServiceEvent(13, 0, nullptr, 0);
}

void BoardNetClient::OnVictoryResult()
{
    std::string pending;
    {
        std::lock_guard lock(stateLock_);
        pending.swap(pendingVictoryLine_);
    }
    if (!pending.empty()) {
        tcp_.QueueLine(pending);
        return;
    }
    const VictoryResultRecord& r = records_.m_VictoryResult;
    const int code = r.result
        ? 0
        : ReasonCode(r.ngReason, { "NOT_EXIST_GAME", "NOTRIGHT", "DB_ERROR", "MAINTENANCE" }, 3);
    RaiseServiceEvent(9, code, nullptr, 0);
}

void BoardNetClient::OnUsers()
{
    userList_ = OrderUserList(records_.m_Users.user, ownName_);
    if (userList_.empty()) {
        RaiseServiceEvent(10, 0, nullptr, 0);
    } else {
        RaiseServiceEvent(10, 0, userList_.data(), static_cast<int>(userList_.size()));
    }
}

void BoardNetClient::OnMessaged()
{
    const MessageRecord& r = records_.m_Messaged;
    message_.gid = r.gid;
    CopyText(message_.name, r.name);
    CopyText(message_.message, r.message);
    RaiseServiceEvent(11, 0, &message_, 1);
}

void BoardNetClient::OnHotlined()
{
    const MessageRecord& r = records_.m_Hotlined;
    message_.gid = r.gid;
    CopyText(message_.name, r.name);
    CopyText(message_.message, r.message);
    RaiseServiceEvent(12, 0, &message_, 1);
}

} // namespace boardnet
