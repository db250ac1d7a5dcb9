#include "BoardNetClient.h"

#include "CodeTables.h"
#include "codepage.h"
#include "SentCommands.h"
#include "Utf8Text.h"
#include "winfile.h"
#include "winuser.h"

#include <chrono>
#include <cstring>

namespace boardnet {
namespace {

thread_local const BoardNetClient* t_receiveOwner = nullptr;

std::uint32_t SystemTick()
{
    return GetTickCount();
}

} // namespace

void BoardNetClient::MarkReceiveThread(const BoardNetClient* owner)
{
    t_receiveOwner = owner;
}

BoardNetClient::BoardNetClient(TickSource tick)
    : tick_(tick ? tick : &SystemTick)
{
}

BoardNetClient::~BoardNetClient()
{
    if (!OnReceiveThread()) StopThreads();
}

bool BoardNetClient::OnReceiveThread() const
{
    return t_receiveOwner == this;
}

std::uint32_t BoardNetClient::SecondsSince(std::uint32_t tick) const
{
    const std::uint32_t seconds = (Now() - tick) / 1000;
    return seconds < 1 ? 1 : seconds;
}

void BoardNetClient::StopThreads()
{
    stopRequested_ = true;
    if (receiveThread_.joinable()) receiveThread_.join();
}

bool BoardNetClient::Queue(const std::string& line)
{
    tcp_.QueueLine(line); // a full queue drops the line; the caller still reports it handed over
    return true;
}

int BoardNetClient::QueueOptional(const std::optional<std::string>& line)
{
    if (!line) return 0;
    Queue(*line);
    return 1;
}

// ---- Game interface ----

void BoardNetClient::Initialize(NPGameEventCallback callback)
{
    gameCallback_ = callback;
    log_.SetFolder(HostProgramFolder());
    log_.Delete();
    log_.Write("initialize\n");
    // The sent-line log has a fixed place of its own, whatever folder the host runs from.
    tcp_.SetSentLogPath(ResolveDevicePath(u"\\flashdisk\\PROGRAM\\s_log.txt"));
}

int BoardNetClient::Connect(const char* host, int port, const char* user, const char* password)
{
    if (OnReceiveThread()) return 0; // from inside a callback: it would wait for itself
    std::lock_guard lifecycle(lifecycleLock_);
    if (receiveThread_.joinable()) {
        if (receiveRunning_) return 0; // a connection still runs
        receiveThread_.join(); // on its way out after service event 14
    }
    if (host == nullptr || user == nullptr || password == nullptr) return 0;
    if (log_.Folder().empty()) log_.SetFolder(HostProgramFolder());

    receiveRunning_ = false;
    log_.Write("server Connect\n");
    {
        std::lock_guard lock(stateLock_);
        pendingVictoryLine_.clear();
    }
    userName_ = MbToWide(user, CP_UTF8);
    password_ = MbToWide(password, CP_UTF8);

    pendingGame_ = {};
    pendingService_ = {};
    const std::int32_t handicap = conditions_.handicapType;
    conditions_ = {};
    conditions_.ownIsBlack = 1;
    conditions_.secondFlag = 1;
    conditions_.ownMovesFirst = 1;
    conditions_.word2 = 1;
    conditions_.word4 = 4;
    conditions_.handicapType = handicap;
    position_ = {};

    const int opened = tcp_.Connect(host, port & 0xFFFF);
    log_.Write("OpenSocket = " + std::to_string(opened) + "\n");
    if (opened != 0) return 0;

    const std::uint32_t start = Now();
    loginSucceeded_ = false;
    loginFailed_ = false;
    stopRequested_ = false;
    receiveThread_ = std::thread(&BoardNetClient::ReceiveThreadProc, this);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Now() - start > kLoginWaitMs) {
            log_.Write("SERVER Connect TIMEOUT\n");
            break;
        }
        if (!receiveRunning_) continue;
        if (loginSucceeded_) return 1;
        if (loginFailed_) break;
    }
    StopThreads();
    return 0;
}

int BoardNetClient::GetJyouken(NPGameConditions* conditions, NPPositionRecord* position)
{
    if (conditions != nullptr) *conditions = conditions_;
    if (position != nullptr) *position = position_;
    return 1;
}

int BoardNetClient::Move(NPPositionRecord* position, int check)
{
    if (position == nullptr || !IsOwnTurn()) return 0;
    int number;
    std::uint32_t lastTick;
    int side;
    {
        std::lock_guard lock(stateLock_);
        number = moveCount_ + 1;
        lastTick = lastMoveTick_;
        side = sideToMove_;
    }
    const long seconds = SecondsSince(lastTick);
    const std::string text(position->lastMove, strnlen(position->lastMove, sizeof position->lastMove));
    const int result = ApplyMoveLine(std::to_string(number) + "," + text + "," + std::to_string(seconds));
    if (check && result != 0) {
        *position = position_;
        return 0;
    }
    long remaining;
    {
        std::lock_guard lock(stateLock_);
        remaining = remaining_[side];
    }
    *position = position_;
    Queue(MakeMoveLine(number, text, seconds, remaining));
    return 1;
}

int BoardNetClient::End(int type)
{
    const int reason = type == 1 ? 0 : type == 6 ? 1 : (type == 8 || type == 9) ? 2 : -1;
    if (reason < 0) return 1;
    std::uint32_t lastTick;
    {
        std::lock_guard lock(stateLock_);
        lastTick = lastMoveTick_;
    }
    QueueOptional(MakeLoseLine(reason, SecondsSince(lastTick)));
    return 1;
}

int BoardNetClient::Pause()
{
    std::uint32_t lastTick;
    {
        std::lock_guard lock(stateLock_);
        lastTick = lastMoveTick_;
    }
    QueueOptional(MakeSuspendLine(1, SecondsSince(lastTick)));
    return 1;
}

int BoardNetClient::GetKifuCount()
{
    std::lock_guard lock(stateLock_);
    return moveCount_;
}

int BoardNetClient::GetKifu(int index, char* out)
{
    if (out == nullptr) return 0;
    std::lock_guard lock(stateLock_);
    if (index < 0 || index >= moveCount_) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, kifu_[index], kKifuEntryBytes);
    return 1;
}

void BoardNetClient::Delete()
{
    if (OnReceiveThread()) return; // from inside a callback: it would wait for itself
    std::lock_guard lifecycle(lifecycleLock_);
    StopThreads();
}

// ---- Lobby interface ----

void BoardNetClient::BnxInitialize(NPServiceEventCallback callback)
{
    serviceCallback_ = callback;
    SetChallengeState(kChallengeNone);
}

int BoardNetClient::GetMyUserInfo(NPMyUserInfo* info)
{
    std::lock_guard lock(stateLock_);
    if (info == nullptr || myInfo_.uid == 0) return 0;
    *info = myInfo_;
    return 1;
}

int BoardNetClient::PostGetUserList(int block)
{
    return QueueOptional(MakeGetUsersLine(block));
}

int BoardNetClient::PostRegistration(int room, int wait)
{
    if ((room == 0) != (wait == 0)) return 0;
    return QueueOptional(MakeRegistrationLine(room, wait));
}

int BoardNetClient::PostChallenge(const char* name, int resume, int room, int handicapType, int timeIndex)
{
    if (name == nullptr) return 0;
    {
        std::lock_guard lock(stateLock_);
        if (challengeState_ != kChallengeNone && opponentName_ != name) challengeState_ = kChallengeNone;
    }
    const int handicap = HandicapIndexOfType(handicapType);
    if (handicap < 0) return 0;
    return QueueOptional(MakeChallengeLine(name, resume != 0, room, handicap, timeIndex));
}

int BoardNetClient::PostChallengeCancel()
{
    return Queue(MakeChallengeCancelLine());
}

int BoardNetClient::PostChallengeResponse(int response)
{
    return QueueOptional(MakeChallengeResponseLine(false, response == 0, response));
}

int BoardNetClient::PostDraw(const char* name, const char* gameId)
{
    long long gid = 0;
    if (name == nullptr || gameId == nullptr || !ParseGameIdText(gameId, gid)) return 0;
    return Queue(MakeDrawLine(name, gid));
}

int BoardNetClient::PostDrawCancel()
{
    return Queue(MakeDrawCancelLine());
}

int BoardNetClient::PostDrawResponse(int response)
{
    SetChallengeState(kChallengeNone);
    return QueueOptional(MakeDrawResponseLine(response == 0, response));
}

int BoardNetClient::PostVictory(const char* gameId, int judged)
{
    long long gid = 0;
    if (gameId == nullptr || !ParseGameIdText(gameId, gid)) return 0;
    const int colour = conditions_.ownIsBlack ? 0 : 1;
    std::string name;
    {
        std::lock_guard lock(stateLock_);
        name = myInfo_.name;
    }
    const OptionalLine second = MakeVictoryLine(gid, name, colour, judged);
    if (!second) return 0;
    QueueOptional(MakeVictoryLine(gid, name, colour, 0));
    std::lock_guard lock(stateLock_);
    pendingVictoryLine_ = *second;
    return 1;
}

int BoardNetClient::PostChatMessage(const char* gameId, const char* message, const char* to)
{
    long long gid = 0;
    if (gameId == nullptr || message == nullptr || !ParseGameIdText(gameId, gid)) return 0;
    if (to != nullptr) return Queue(MakeHotlineLine(gid, message, WideToMb(MbToWide(to, CP_ACP), CP_UTF8)));
    return Queue(MakeMessageLine(gid, message));
}

int BoardNetClient::PostBye()
{
    return Queue(MakeByeLine());
}

// ---- State seen by tests ----

int BoardNetClient::GetChallengeState()
{
    std::lock_guard lock(stateLock_);
    return challengeState_;
}

void BoardNetClient::SetChallengeState(int value)
{
    std::lock_guard lock(stateLock_);
    challengeState_ = value;
}

int BoardNetClient::Remaining(int side)
{
    std::lock_guard lock(stateLock_);
    return remaining_[side != 0 ? 1 : 0];
}

} // namespace boardnet
