/*
 * Carries the host's game and lobby calls to the server connection and reads back the state that
 * the receive thread keeps. Connect resets the last game, opens the socket, starts the receive
 * thread and polls the login flags which that thread sets. A move goes through ApplyMoveLine
 * before its line is queued, while a Post call mostly just builds a line and queues it, so a
 * result of 1 means handed over, not answered. State shared with the receive thread is read under
 * m_stateLock; Connect and Delete exclude each other through m_lifecycleLock, which is taken
 * first.
 */
#include "BoardNetClient.h"

#include "CodeTables.h"
#include "SentCommands.h"
#include "Utf8Text.h"
#include "codepage.h"
#include "winuser.h"

#include <chrono>
#include <cstring>

namespace boardnet {
namespace {

// Each thread has its own copy, null until ReceiveThreadProc marks it, so a call can tell without
// a lock whether it comes from inside a callback of this very client.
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
    : m_tick(tick ? tick : &SystemTick)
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
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x00000F00 is
    // 4096 ms, giving 4. Parts of a second are cut, and 999 ms still counts as 1.
    const std::uint32_t seconds = (Now() - tick) / 1000;
    return seconds < 1 ? 1 : seconds;
}

// Returns after the receive thread has joined the send thread and made its last callback, event
// 14. Don't call it with m_stateLock held: the receive thread takes that lock on its way out, and
// the join would not end.
void BoardNetClient::StopThreads()
{
    m_stopRequested = true;
    if (m_receiveThread.joinable()) m_receiveThread.join();
}

bool BoardNetClient::Queue(const std::string& line)
{
    m_tcp.QueueLine(line); // a full queue drops the line; the caller still reports it handed over
    return true;
}

// An empty optional means the builder made no line from the arguments; the caller then gets 0 and
// nothing is queued.
int BoardNetClient::QueueOptional(const std::optional<std::string>& line)
{
    if (!line) return 0;
    Queue(*line);
    return 1;
}

// ---- Game interface ----

void BoardNetClient::Initialize(NPGameEventCallback callback)
{
    m_gameCallback = callback;
    m_log.SetFolder(HostProgramFolder());
    m_log.Delete();
    m_log.Write("initialize\n");
    // The sent-line log has a fixed place of its own, whatever folder the host runs from.
    m_tcp.SetSentLogPath(u"\\flashdisk\\PROGRAM\\s_log.txt");
}

int BoardNetClient::Connect(const char* host, int port, const char* user, const char* password)
{
    if (OnReceiveThread()) return 0; // from inside a callback: it would wait for itself
    std::lock_guard lifecycle(m_lifecycleLock);
    // A finished thread stays joinable until it is joined, and assigning a new std::thread over a
    // joinable one ends the process.
    if (m_receiveThread.joinable()) {
        if (m_receiveRunning) return 0; // a connection still runs
        m_receiveThread.join(); // on its way out after service event 14
    }
    if (host == nullptr || user == nullptr || password == nullptr) return 0;
    if (m_log.Folder().empty()) m_log.SetFolder(HostProgramFolder());

    m_receiveRunning = false;
    m_log.Write("server Connect\n");
    {
        std::lock_guard lock(m_stateLock);
        // A line kept by PostVictory for the last connection must not go out on this one.
        m_pendingVictoryLine.clear();
    }
    // Both are set before the thread starts, because the send thread reads them without a lock to
    // build the login line.
    m_userName = MbToWide(user, CP_UTF8);
    m_password = MbToWide(password, CP_UTF8);

    // No receive thread exists here, so these need no lock. An undelivered event of the last
    // connection is dropped, and of the conditions just the handicap type is carried over.
    m_pendingGame = {};
    m_pendingService = {};
    const std::int32_t handicap = m_conditions.handicapType;
    m_conditions = {};
    m_conditions.ownIsBlack = 1;
    m_conditions.secondFlag = 1;
    m_conditions.ownMovesFirst = 1;
    m_conditions.word2 = 1;
    m_conditions.word4 = 4;
    m_conditions.handicapType = handicap;
    m_position = {};

    const int opened = m_tcp.Connect(host, port & 0xFFFF);
    m_log.Write("OpenSocket = " + std::to_string(opened) + "\n");
    if (opened != 0) return 0;

    const std::uint32_t start = Now();
    // Cleared before the thread exists, so an old answer is not taken for a new one and a new one
    // is not wiped.
    m_loginSucceeded = false;
    m_loginFailed = false;
    m_stopRequested = false;
    m_receiveThread = std::thread(&BoardNetClient::ReceiveThreadProc, this);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Now() - start > kLoginWaitMs) {
            m_log.Write("SERVER Connect TIMEOUT\n");
            break;
        }
        // The login flags count just while the receive loop runs; if it ends before an answer, the
        // wait goes on to the 5000 ms limit.
        if (!m_receiveRunning) continue;
        if (m_loginSucceeded) return 1;
        if (m_loginFailed) break;
    }
    // Refusal and timeout both end here. On a refusal the receive thread still delivers event 15
    // with its code before it sees the stop.
    StopThreads();
    return 0;
}

int BoardNetClient::GetJyouken(NPGameConditions* conditions, NPPositionRecord* position)
{
    if (conditions != nullptr) *conditions = m_conditions;
    if (position != nullptr) *position = m_position;
    return 1;
}

// Plays the own move through the same path as a server line, then queues it. With check set, a
// refused move is not sent and the result is 0; with check 0 it is sent even if the board refused
// it. With 4 moves recorded, "+7776FU" after 12.3 s becomes "5,+7776FU,12".
int BoardNetClient::Move(NPPositionRecord* position, int check)
{
    if (position == nullptr || !IsOwnTurn()) return 0;
    int number;
    std::uint32_t lastTick;
    int side;
    {
        std::lock_guard lock(m_stateLock);
        number = m_moveCount + 1;
        lastTick = m_lastMoveTick;
        // Kept now because an accepted move flips m_sideToMove, and the clock sent below must be
        // the mover's.
        side = m_sideToMove;
    }
    const long seconds = SecondsSince(lastTick);
    // strnlen stops at the field's size, so a text that fills it without a terminator is not read
    // past its end.
    const std::string text(position->lastMove, strnlen(position->lastMove, sizeof position->lastMove));
    const int result = ApplyMoveLine(std::to_string(number) + "," + text + "," + std::to_string(seconds));
    if (check && result != 0) {
        *position = m_position;
        return 0;
    }
    long remaining;
    {
        std::lock_guard lock(m_stateLock);
        remaining = m_remaining[side];
    }
    *position = m_position;
    Queue(MakeMoveLine(number, text, seconds, remaining));
    return 1;
}

// Types 1, 6 and 8 are the endReason values SettleGame stores for RESIGN, TIMEOUT and FOUL.
// Another type queues nothing yet returns 1. The game itself keeps running here until the server's
// end line is settled.
int BoardNetClient::End(int type)
{
    const int reason = type == 1 ? 0 : type == 6 ? 1 : (type == 8 || type == 9) ? 2 : -1;
    if (reason < 0) return 1;
    std::uint32_t lastTick;
    {
        std::lock_guard lock(m_stateLock);
        lastTick = m_lastMoveTick;
    }
    QueueOptional(MakeLoseLine(reason, SecondsSince(lastTick)));
    return 1;
}

int BoardNetClient::Pause()
{
    std::uint32_t lastTick;
    {
        std::lock_guard lock(m_stateLock);
        lastTick = m_lastMoveTick;
    }
    QueueOptional(MakeSuspendLine(1, SecondsSince(lastTick)));
    return 1;
}

int BoardNetClient::GetKifuCount()
{
    std::lock_guard lock(m_stateLock);
    return m_moveCount;
}

// Index counts from 0, and out must hold kKifuEntryBytes (16) bytes. A bad index writes just an
// empty string.
int BoardNetClient::GetKifu(int index, char* out)
{
    if (out == nullptr) return 0;
    std::lock_guard lock(m_stateLock);
    if (index < 0 || index >= m_moveCount) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, m_kifu[index], kKifuEntryBytes);
    return 1;
}

void BoardNetClient::Delete()
{
    if (OnReceiveThread()) return; // from inside a callback: it would wait for itself
    std::lock_guard lifecycle(m_lifecycleLock);
    StopThreads();
}

// ---- Lobby interface ----

void BoardNetClient::BnxInitialize(NPServiceEventCallback callback)
{
    m_serviceCallback = callback;
    SetChallengeState(kChallengeNone);
}

int BoardNetClient::GetMyUserInfo(NPMyUserInfo* info)
{
    std::lock_guard lock(m_stateLock);
    // A uid of 0 marks that nobody is logged in; the receive thread sets it on a refused login and
    // when it ends.
    if (info == nullptr || m_myInfo.uid == 0) return 0;
    *info = m_myInfo;
    return 1;
}

int BoardNetClient::PostGetUserList(int block)
{
    return QueueOptional(MakeGetUsersLine(block));
}

int BoardNetClient::PostRegistration(int room, int wait)
{
    // Room and wait must be both zero or both nonzero: (0, 0) and (3, 1) pass, (3, 0) is refused.
    if ((room == 0) != (wait == 0)) return 0;
    return QueueOptional(MakeRegistrationLine(room, wait));
}

int BoardNetClient::PostChallenge(const char* name, int resume, int room, int handicapType, int timeIndex)
{
    if (name == nullptr) return 0;
    {
        std::lock_guard lock(m_stateLock);
        // Challenging someone other than the remembered opponent gives up the suspended game with
        // that opponent.
        if (m_challengeState != kChallengeNone && m_opponentName != name) m_challengeState = kChallengeNone;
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

// Victory takes two lines. The one with 0 is queued now; the one with judged waits in
// m_pendingVictoryLine until OnVictoryResult sends it. It is built first, so a judged value that
// yields no line sends neither.
int BoardNetClient::PostVictory(const char* gameId, int judged)
{
    long long gid = 0;
    if (gameId == nullptr || !ParseGameIdText(gameId, gid)) return 0;
    const int colour = m_conditions.ownIsBlack ? 0 : 1;
    std::string name;
    {
        std::lock_guard lock(m_stateLock);
        name = m_myInfo.name;
    }
    const OptionalLine second = MakeVictoryLine(gid, name, colour, judged);
    if (!second) return 0;
    QueueOptional(MakeVictoryLine(gid, name, colour, 0));
    std::lock_guard lock(m_stateLock);
    m_pendingVictoryLine = *second;
    return 1;
}

int BoardNetClient::PostChatMessage(const char* gameId, const char* message, const char* to)
{
    long long gid = 0;
    if (gameId == nullptr || message == nullptr || !ParseGameIdText(gameId, gid)) return 0;
    // The recipient's name comes in the system code page and is converted to UTF-8; the message is
    // passed to the builder as given.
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
    std::lock_guard lock(m_stateLock);
    return m_challengeState;
}

void BoardNetClient::SetChallengeState(int value)
{
    // m_stateLock is not recursive, so a handler already holding it must write m_challengeState
    // directly.
    std::lock_guard lock(m_stateLock);
    m_challengeState = value;
}

int BoardNetClient::Remaining(int side)
{
    std::lock_guard lock(m_stateLock);
    return m_remaining[side != 0 ? 1 : 0];
}

} // namespace boardnet
