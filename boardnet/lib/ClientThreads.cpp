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

// Paces both thread loops, and so sets how soon they notice a stop flag.
void SleepTenMs()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

template <std::size_t N> void CopyThreadText(char (&field)[N], std::string_view text)
{
    CopyUtf8Field(field, N, text);
}

// Code of a refusal word: its place in list counted from 1, or fallback.
int ReasonCode(std::string_view word, std::initializer_list<std::string_view> list, int fallback)
{
    // Searching with -1 keeps "not found" apart from the first word: in the login list "DENY"
    // gives 1 and "EXIST" gives 3.
    const int i = IndexOfWord(word, list, -1);
    return i < 0 ? fallback : i + 1;
}

} // namespace

// Indexed by the result of ParseServerCommand, so the order must match the command numbers, with
// the unknown line last. A missing entry would still compile and leave a null handler at the end.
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

// Runs one connection from start to end: it owns the send thread, turns each received line into a
// record, a handler call and a callback, and runs the timers between reads. Host callbacks are
// made on this thread, so a slow callback holds up receiving.
void BoardNetClient::ReceiveThreadProc()
{
    // Must come before the first callback, or Connect and Delete called from it would wait for
    // their own thread.
    MarkReceiveThread(this);
    m_iAmFineLine = MakeIAmFineLine();
    // m_stopRequested was cleared by Connect; clearing it here could lose a stop that came first.
    m_receiveRunning = true;
    // Cleared before the sender starts; the value left from the last connection would end it at
    // once.
    m_sendStopRequested = false;
    std::thread sender(&BoardNetClient::SendThreadProc, this);

    std::string line;
    while (!m_stopRequested) {
        SleepTenMs();
        m_tcp.PollReceive();
        while (!m_stopRequested && m_tcp.ReadLine(line) > 0) {
            m_log.Write("ReadPacket \n" + line + "-----\n");
            const int command = ParseServerCommand(m_records, line, m_log.Folder());
            (this->*kHandlers[command])();
            // Done after each line because there is one pending slot per event kind; the next
            // handler could overwrite an undelivered event or the data it points to.
            DeliverEvents();
        }
        // Runs on each pass, also when no line came, so time limits don't depend on server
        // traffic.
        RunResumeTimers();
        CheckOwnTimeout();
    }

    {
        std::lock_guard lock(m_stateLock);
        m_myInfo.uid = 0;
    }
    m_receiveRunning = false;
    // The sender is stopped and joined before event 14, so when the host hears of the end, the
    // logout has been attempted and the socket closed.
    m_sendStopRequested = true;
    sender.join();
    CallServiceDirectly(14);
}

// Does the sending for the connection: other threads just queue lines, and PumpSend is called
// here. It queues the login itself, then a hello line whenever more than 30000 ms have passed
// since the last.
void BoardNetClient::SendThreadProc()
{
    const std::string hello = MakeHelloLine();
    const ServerSettings server = LoadServerSettings(m_log.Folder());
    const std::string login = MakeLoginLine(server.clientId, WideToMb(m_userName, CP_UTF8),
        MakeLoginDigest(server.digestPrefix, m_userName, m_password));
    const std::string logout = MakeLogoutLine();

    std::uint32_t lastHello = Now();
    m_tcp.QueueLine(login);
    while (!m_sendStopRequested) {
        if (Now() - lastHello > kHelloIntervalMs) {
            lastHello = Now();
            m_tcp.QueueLine(hello);
        }
        SleepTenMs();
        // A nonzero result ends the connection in a chain: the receive loop sees m_stopRequested,
        // leaves, and then sets m_sendStopRequested, which ends this loop.
        if (m_tcp.PumpSend() != 0) m_stopRequested = true;
    }
    m_log.Write("Send Thread Close\n");
    // The receive loop has already left by now, so the socket is not closed under a poll.
    m_tcp.QueueLine(logout);
    m_tcp.PumpSend();
    m_tcp.Close();
}

// Hands over the game event before the service event. Without a callback the event stays pending
// until one is set or a later event replaces it. No lock is held here, so a callback may call
// functions that take m_stateLock.
void BoardNetClient::DeliverEvents()
{
    if (m_pendingGame.set) {
        if (NPGameEventCallback callback = m_gameCallback.load()) {
            m_pendingGame.set = false;
            callback(m_pendingGame.event, &m_position);
        }
    }
    if (m_pendingService.set) {
        if (NPServiceEventCallback callback = m_serviceCallback.load()) {
            m_pendingService.set = false;
            // The data points into the client's own members and a later command overwrites it, so
            // the host must copy what it wants to keep.
            callback(
                m_pendingService.event, m_pendingService.code, m_pendingService.data, m_pendingService.count);
        }
    }
}

void BoardNetClient::RaiseGameEvent(int event)
{
    m_pendingGame = { event, true };
}

// Just the pointer is stored, and it is read after the handler has returned, so data must point to
// a member and not to a local.
void BoardNetClient::RaiseServiceEvent(int event, int code, const void* data, int count)
{
    m_pendingService = { event, code, data, count, true };
}

// Skips the pending slot, for events that no server line caused. Without a callback the event is
// lost.
void BoardNetClient::CallServiceDirectly(int event)
{
    if (NPServiceEventCallback callback = m_serviceCallback.load()) callback(event, 0, nullptr, 0);
}

// Ends the waiting states of a suspended game. Waiting too long and a failed resume both tell the
// host with event 8.
void BoardNetClient::RunResumeTimers()
{
    bool resumeEnded = false;
    {
        std::lock_guard lock(m_stateLock);
        const std::uint32_t now = Now();
        // The wait is the sum of its stretches: 60000 ms before a challenge and 30001 ms after its
        // cancel make 90001, just over the limit.
        if (m_challengeState == kAwaitingResume
            && (now - m_resumeWaitStart) + m_resumeWaitSum > kResumeWaitMs) {
            m_challengeState = kChallengeNone;
            resumeEnded = true;
        } else if (m_challengeState == kResumeChallenged && now - m_challengedAt > kResumeChallengeMs) {
            // A resume challenge left unanswered for more than 10000 ms lapses without an event.
            m_challengeState = kChallengeNone;
        } else if (m_challengeState == kResumeFailed) {
            m_challengeState = kChallengeNone;
            resumeEnded = true;
        }
    }
    // Called after the lock is released, because the callback may call back into functions that
    // take it.
    if (resumeEnded) CallServiceDirectly(8);
}

// ---- Commands ----

void BoardNetClient::OnLoginResult()
{
    const LoginResultRecord& r = m_records.m_LoginResult;
    int code = 0;
    if (r.result) {
        // SetUpGame later compares this name with black's to find the own colour.
        m_ownName = r.user.name;
        std::lock_guard lock(m_stateLock);
        // Stored before m_loginSucceeded is set, so once Connect returns 1 the user info is there
        // to read.
        m_myInfo = MakeMyUserInfo(r.user);
    } else {
        code = ReasonCode(
            r.ngReason, { "DENY", "MAXUSERS", "EXIST", "MAINTENANCE", "OLD_VERSION", "GUEST_NG" }, 0);
        std::lock_guard lock(m_stateLock);
        m_myInfo.uid = 0;
    }
    (r.result ? m_loginSucceeded : m_loginFailed) = true;
    RaiseServiceEvent(15, code, nullptr, 0);
}

void BoardNetClient::OnRegistrationResult()
{
    const RegistrationResultRecord& r = m_records.m_RegistrationResult;
    int code = 0;
    if (r.result) {
        std::lock_guard lock(m_stateLock);
        // A suspended game is remembered just within one room; registering in another forgets it.
        // In the same room a wait of "R!" starts the resume wait with a fresh clock, and another
        // wait value takes it back to suspended.
        if (r.room != m_registeredRoom) {
            m_challengeState = kChallengeNone;
        } else if (r.wait == "R!" && m_challengeState == kSuspendedGame) {
            m_challengeState = kAwaitingResume;
            m_resumeWaitSum = 0;
            m_resumeWaitStart = Now();
        } else if (r.wait != "R!" && m_challengeState == kAwaitingResume) {
            m_challengeState = kSuspendedGame;
        }
        m_registeredRoom = r.room;
    } else {
        code = ReasonCode(r.ngReason, { "NOTRIGHT", "STATE_NG", "MAINTENANCE", "CLOSED" }, 0);
    }
    RaiseServiceEvent(0, code, nullptr, 0);
}

void BoardNetClient::OnChallenged()
{
    FillChallengeRecord(m_challenge, m_records.m_Challenged);
    bool refuse = false;
    {
        std::lock_guard lock(m_stateLock);
        if (m_challengeState == kAwaitingResume) {
            // While waiting to resume, a challenge from anyone but the remembered opponent is
            // refused without telling the host.
            if (m_records.m_Challenged.user.u != m_opponentName) {
                refuse = true;
            } else {
                const std::uint32_t now = Now();
                // The challenge pauses the resume clock. If it comes after 20 s, the sum becomes
                // 20000, and after a cancel 70 s of the 90 remain.
                m_resumeWaitSum += now - m_resumeWaitStart;
                m_challengedAt = now;
                m_challengeState = kResumeChallenged;
            }
        }
    }
    // Answered outside the lock, and no event is raised for it.
    if (refuse) {
        PostChallengeResponse(2); // "SUSPENDED_GAME"
        return;
    }
    RaiseServiceEvent(1, 0, &m_challenge, 1);
}

void BoardNetClient::OnChallengeCanceled()
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_challengeState == kResumeChallenged) {
            // Starts a new stretch of waiting; m_resumeWaitSum keeps the time already used.
            m_resumeWaitStart = Now();
            m_challengeState = kAwaitingResume;
        }
    }
    RaiseServiceEvent(2, 0, nullptr, 0);
}

void BoardNetClient::OnChallengeConfirmation()
{
    const ConfirmationRecord& r = m_records.m_ChallengeConfirmation;
    int code = 0;
    std::lock_guard lock(m_stateLock);
    if (r.conf) {
        if (m_challengeState != kChallengeNone) m_challengeState = kResumed;
    } else {
        code = ReasonCode(r.ngReason,
            { "DENIAL", "NOT_EXIST_USER", "STATE", "MYSELF", "REGISTRATION", "MAINTENANCE", "US_ENTRY",
                "US_CHALLENGE", "US_CONFIRMATION", "US_PLAY", "NO_SUSPEND_GAME", "SUSPENDED_GAME",
                "RESERVED_GAME", "CHALLENGING", "BUSY", "ANOTHER_TIMELIMITED", "ANOTHER_HANDICAP",
                "FINISHED" },
            0);
        // Code 1 is "DENIAL". The host first gets event 3 with that code, then RunResumeTimers
        // sees the failed state and sends event 8.
        if (code == 1 && m_challengeState == kAwaitingResume) m_challengeState = kResumeFailed;
    }
    RaiseServiceEvent(3, code, nullptr, 0);
}

void BoardNetClient::TakeOpponent(const std::string& blackName, const std::string& whiteName)
{
    // Relies on SetUpGame having set the own colour, so it must be called after it.
    const std::string& opponent = m_conditions.ownIsBlack ? whiteName : blackName;
    std::lock_guard lock(m_stateLock);
    if (m_challengeState != kChallengeNone) {
        // Compared before m_opponentName is replaced below: the same opponent means the suspended
        // game goes on, another one drops it.
        m_challengeState = opponent == m_opponentName ? kResumed : kChallengeNone;
    }
    m_opponentName = opponent;
}

void BoardNetClient::OnStartGame()
{
    const StartGameRecord& r = m_records.m_StartGame;
    SetUpGame(r.gid, r.blackName, r.whiteName, r.timeCondition, r.handy, nullptr);
    TakeOpponent(r.blackName, r.whiteName);
    // Set after set-up because StartNewGame clears it; from here CheckOwnTimeout may act.
    m_gameRunning = true;
    RaiseGameEvent(1);
}

void BoardNetClient::OnRestartGame()
{
    const GameInfo& g = m_records.m_RestartGame.game;
    SetUpGame(g.gid, g.blackName, g.whiteName, g.timeCondition, g.handy, &g.kifu);
    TakeOpponent(g.blackName, g.whiteName);
    // The old moves are replayed by now, so the own time is checked against the restored clock.
    m_gameRunning = true;
    RaiseGameEvent(6);
}

void BoardNetClient::OnMoved()
{
    // Rule breaches by the opponent are answered with a forced-resign line: -15 sends reason 2,
    // -13 reason 0, and -3 falls in the general range for reason 4. Other codes queue nothing.
    const int result = ApplyMoveLine(m_records.m_Moved.move);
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
    // Raised for refused lines too; status 3 in m_position marks a refused move.
    RaiseGameEvent(2);
}

void BoardNetClient::OnEndGame()
{
    const int settlement = SettleGame(m_records.m_EndGame.reason);
    // 5 stands for both kinds of suspension; a finished game replaces it with 7 when the opponent
    // lost, 8 for an own loss or 9 for a draw.
    int event = 5;
    {
        std::lock_guard lock(m_stateLock);
        switch (settlement) {
        case kOpponentLost:
        case kOwnLoss:
        case kDraw:
            m_challengeState = kChallengeNone;
            event = settlement == kOpponentLost ? 7 : settlement == kOwnLoss ? 8 : 9;
            break;
        case kOpponentSuspended:
            // A second suspension right after a resume counts as a failed resume, which
            // RunResumeTimers reports with event 8. Otherwise the game is remembered, except in
            // rooms "L" and "F".
            if (m_challengeState == kResumed) {
                m_challengeState = kResumeFailed;
            } else if (m_registeredRoom != "L" && m_registeredRoom != "F") {
                m_challengeState = kSuspendedGame;
            }
            break;
        case kOwnSuspended:
            m_challengeState = kChallengeNone;
            break;
        default:
            // An unknown outcome raises no event, though SettleGame has already stopped the game.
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
    const DrawedRecord& r = m_records.m_Drawed;
    const char* opponent = m_conditions.ownIsBlack ? m_conditions.whiteName : m_conditions.blackName;
    // A draw offer for another game or from another name is dropped silently.
    if (std::to_string(r.gid) == m_conditions.gameId && r.name == opponent)
        RaiseServiceEvent(5, 0, nullptr, 0);
}

void BoardNetClient::OnDrawCanceled()
{
    RaiseServiceEvent(6, 0, nullptr, 0);
}

void BoardNetClient::OnDrawConfirmation()
{
    const ConfirmationRecord& r = m_records.m_DrawConfirmation;
    int code = 0;
    if (r.conf) {
        SetChallengeState(kChallengeNone);
    } else {
        // An unlisted reason gives 4, one past the three listed words.
        code = ReasonCode(r.ngReason, { "DENIAL", "NOT_EXIST_USER", "CANCEL" }, 4);
    }
    RaiseServiceEvent(7, code, nullptr, 0);
}

void BoardNetClient::OnHowAreYoued()
{
    m_tcp.QueueLine(m_iAmFineLine);
}

void BoardNetClient::OnRegiResumedBiccri()
{
    // The host hears of this just while a suspended game is remembered.
    if (GetChallengeState() == kSuspendedGame) RaiseServiceEvent(13, 0, nullptr, 0);
}

void BoardNetClient::OnVictoryResult()
{
    std::string pending;
    {
        std::lock_guard lock(m_stateLock);
        // Swapping takes the line and empties the slot in one step, so it is sent once. The first
        // result just releases that line; the host gets event 9 for the second.
        pending.swap(m_pendingVictoryLine);
    }
    if (!pending.empty()) {
        m_tcp.QueueLine(pending);
        return;
    }
    const VictoryResultRecord& r = m_records.m_VictoryResult;
    // An unlisted reason shares code 3 with "DB_ERROR".
    const int code = r.result
        ? 0
        : ReasonCode(r.ngReason, { "NOT_EXIST_GAME", "NOTRIGHT", "DB_ERROR", "MAINTENANCE" }, 3);
    RaiseServiceEvent(9, code, nullptr, 0);
}

void BoardNetClient::OnUsers()
{
    // Kept in a member because the event carries a pointer to its elements. An empty list is
    // passed as null with count 0.
    m_userList = OrderUserList(m_records.m_Users.user, m_ownName);
    if (m_userList.empty()) {
        RaiseServiceEvent(10, 0, nullptr, 0);
    } else {
        RaiseServiceEvent(10, 0, m_userList.data(), static_cast<int>(m_userList.size()));
    }
}

void BoardNetClient::OnMessaged()
{
    RaiseMessageEvent(11, m_records.m_Messaged);
}

void BoardNetClient::OnHotlined()
{
    RaiseMessageEvent(12, m_records.m_Hotlined);
}

void BoardNetClient::RaiseMessageEvent(int event, const MessageRecord& r)
{
    // Both message kinds share m_message, which works because each event is delivered before the
    // next line is handled.
    m_message.gid = r.gid;
    CopyThreadText(m_message.name, r.name);
    CopyThreadText(m_message.message, r.message);
    RaiseServiceEvent(event, 0, &m_message, 1);
}

} // namespace boardnet
