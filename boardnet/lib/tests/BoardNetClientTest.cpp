// The client's threads against a fake game server, on a clock the test drives.
#include "BoardNetClient.h"
#include "EventRecorder.h"
#include "FakeGameServer.h"

#include "winfile.h"
#include "winmodule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace boardnet {
namespace {

using testing::EventRecorder;
using testing::FakeGameServer;

// Runs a BoardNetClient against a fake server on the loopback address and checks both ends: the
// lines the server receives and the events that reach EventRecorder. The fixture gives each test a
// new server and client and an emptied recorder, while the tick counter is a global that no set-up
// resets. Tests that need a session call LogIn first, then push server lines or client calls. The
// client works on its own threads, so a test waits for a line or an event before it reads the
// state that follows from it. Timeouts are reached by moving the counter, with short real sleeps
// only to let threads react.
std::atomic<std::uint32_t> g_now { 0xFFFF0000u }; // near the wrap of the tick counter

std::uint32_t FakeTick()
{
    return g_now.load();
}

// The unsigned sum may wrap: from 0xFFFF0000 only 65536 ms are left, so Advance(90000) lands on
// 24464. The unsigned difference of the two ticks is still 90000, while comparing them directly
// would put the later one first.
void Advance(std::uint32_t ms)
{
    g_now += ms;
}

// Waits (real time, bounded) until the condition holds.
template <typename Pred> bool Eventually(Pred pred)
{
    // 1000 rounds of 5 ms bound the wait at roughly 5 s. The check after the loop catches a
    // condition that came true during the last sleep.
    for (int i = 0; i < 1000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

const char kLoginOk[]
    = R"({"cmd":"LOGIN_RESULT","result":true,"user":{"uid":7,"name":"taro","rating":1500,"record":{"win":3,"lose":2,"draw":1}},"numInDojo":12})";

class Client : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the whole process, so the previous test's events and read mark
        // must go before this client can raise any.
        EventRecorder::Get().Clear();
        client = std::make_unique<BoardNetClient>(&FakeTick);
        client->Initialize(&EventRecorder::OnGame);
        client->BnxInitialize(&EventRecorder::OnService);
    }

    // Runs also after tests that never connected or have already called Delete, so Delete has to
    // accept both cases.
    void TearDown() override { client->Delete(); }

    void LogIn()
    {
        // Connect returns only once the login is answered or times out, so it runs on its own
        // thread while this one plays the server.
        auto connected = std::async(
            std::launch::async, [&] { return client->Connect("127.0.0.1", server.Port(), "taro", "pw"); });
        ASSERT_NE(server.WaitFor(R"("cmd":"LOGIN")"), "");
        server.Send(kLoginOk);
        ASSERT_EQ(connected.get(), 1);
        // Waiting for event 15 also moves the recorder's mark past it, so later waits look only at
        // what follows the login.
        ASSERT_EQ(EventRecorder::Get().WaitFor('s', 15).code, 0);
    }

    // Own side black against jiro, time word given.
    void StartGame(const char* time = "S1", const char* handy = "HIRATE")
    {
        server.Send(
            std::string(
                R"({"cmd":"START_GAME","gid":31,"blackName":"taro","whiteName":"jiro","timeCondition":")")
            + time + R"(","handy":")" + handy + R"("})");
        // Game event 1 tells that the client has taken in START_GAME; without this wait a test
        // could act before the game exists.
        ASSERT_EQ(EventRecorder::Get().WaitFor('g', 1).event, 1);
    }

    // A game against jiro suspended by his side in room "R", then the own registration "R!".
    void AwaitResume()
    {
        server.Send(R"({"cmd":"REGISTRATION_RESULT","result":true,"room":"R","wait":"W"})");
        EventRecorder::Get().WaitFor('s', 0);
        StartGame();
        // Taro has black, so WHITE_SUSPENDED is the opponent's doing, which leads to
        // kSuspendedGame. The registration with "R!" then moves the client on to kAwaitingResume.
        server.Send(R"({"cmd":"END_GAME","gid":31,"reason":"WHITE_SUSPENDED,CLOSE","time":0})");
        EventRecorder::Get().WaitFor('g', 5);
        ASSERT_EQ(client->GetChallengeState(), kSuspendedGame);
        server.Send(R"({"cmd":"REGISTRATION_RESULT","result":true,"room":"R","wait":"R!"})");
        EventRecorder::Get().WaitFor('s', 0);
        ASSERT_EQ(client->GetChallengeState(), kAwaitingResume);
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order.
    FakeGameServer server;
    std::unique_ptr<BoardNetClient> client;
};

TEST_F(Client, LoginAnswerFillsOwnUserAndLogoutEndsWithEvent14)
{
    LogIn();
    NPMyUserInfo info {};
    ASSERT_EQ(client->GetMyUserInfo(&info), 1);
    EXPECT_EQ(info.uid, 7);
    EXPECT_STREQ(info.name, "taro");
    EXPECT_EQ(info.win, 3);
    EXPECT_EQ(info.draw, 1);
    const std::string login = server.Received().front();
    EXPECT_NE(login.find(R"("name":"taro")"), std::string::npos);
    EXPECT_EQ(login.find(R"("pwd":"pw")"), std::string::npos); // a digest, not the password

    // Logs out ahead of TearDown so the effects can be checked: the LOGOUT line, event 14 as the
    // last event recorded, and no user information afterwards.
    client->Delete();
    EXPECT_NE(server.WaitFor(R"({"cmd":"LOGOUT"})"), "");
    EXPECT_EQ(EventRecorder::Get().WaitFor('s', 14).event, 14);
    EXPECT_EQ(EventRecorder::Get().All().back().event, 14);
    EXPECT_EQ(client->GetMyUserInfo(&info), 0);
}

TEST_F(Client, UnansweredLoginTimesOutAfterFiveSeconds)
{
    auto connected = std::async(
        std::launch::async, [&] { return client->Connect("127.0.0.1", server.Port(), "taro", "pw"); });
    ASSERT_NE(server.WaitFor(R"("cmd":"LOGIN")"), "");
    Advance(4990);
    // The fake clock stands at 4990 ms, short of the limit; the 100 ms of real time give Connect a
    // chance to return too early. The next step makes 5010 ms.
    EXPECT_EQ(connected.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    Advance(20);
    EXPECT_EQ(connected.get(), 0);
    EXPECT_EQ(EventRecorder::Get().WaitFor('s', 14).event, 14);
    NPMyUserInfo info {};
    EXPECT_EQ(client->GetMyUserInfo(&info), 0);
}

TEST_F(Client, KeepAliveAndItsAnswer)
{
    LogIn();
    server.Send(R"({"cmd":"HOW_ARE_YOUED"})");
    EXPECT_EQ(server.WaitFor("I_AM_FINE"), R"({"cmd":"I_AM_FINE"})");
    // One question gets one answer. The line matched just above does not count here.
    EXPECT_TRUE(server.NoLineWithin("I_AM_FINE", 200));
    // One millisecond past 30 s brings a HELLO that no server line asked for.
    Advance(30001);
    EXPECT_EQ(server.WaitFor("HELLO"), R"({"cmd":"HELLO"})");
}

TEST_F(Client, OwnTimeOutIsClaimedOncePerGame)
{
    LogIn();
    StartGame("S1"); // 60 s main time, 30 s byoyomi; black moves first
    // Exactly 60 + 30 s used is not yet a loss. Another 1500 ms make 91.5 s, which the claim
    // carries as 91 whole seconds.
    Advance(90000);
    EXPECT_TRUE(server.NoLineWithin("LOSE", 100));
    Advance(1500);
    const std::string lose = server.WaitFor(R"("cmd":"LOSE")");
    EXPECT_NE(lose.find("TIMEOUT"), std::string::npos) << lose;
    EXPECT_NE(lose.find("91"), std::string::npos) << lose;
    Advance(5000);
    EXPECT_TRUE(server.NoLineWithin(R"("cmd":"LOSE")", 200));

    // Black is the own side, so this confirms the claimed loss: event 8, end reason 6, and the
    // game no longer runs.
    server.Send(R"({"cmd":"END_GAME","gid":31,"reason":"BLACK_LOSE,TIMEOUT","time":0})");
    const auto end = EventRecorder::Get().WaitFor('g', 8);
    EXPECT_EQ(end.position.endReason, 6);
    EXPECT_FALSE(client->GameRunning());
}

TEST_F(Client, MovesBothWaysKeepClocksAndRecord)
{
    LogIn();
    StartGame("15");
    Advance(3000);
    NPPositionRecord own {};
    std::strcpy(own.lastMove, "+7776FU");
    // The record is both input and output: Move appends the time used to lastMove, here T3 for the
    // 3000 ms. The line sent carries move number, move, seconds used and seconds left, 900 - 3 =
    // 897.
    ASSERT_EQ(client->Move(&own, 1), 1);
    EXPECT_STREQ(own.lastMove, "+7776FU,T3");
    const std::string sent = server.WaitFor(R"("cmd":"MOVE")");
    EXPECT_NE(sent.find("1,+7776FU,3,897"), std::string::npos) << sent;
    EXPECT_EQ(client->Move(&own, 1), 0); // not the own turn

    server.Send(R"({"cmd":"MOVED","gid":31,"move":"2,-3334FU,5,880"})");
    const auto moved = EventRecorder::Get().WaitFor('g', 2);
    EXPECT_STREQ(moved.position.lastMove, "-3334FU,T5");
    EXPECT_EQ(moved.position.status, 0);
    // The server's fourth field sets the clock: 880, not the 895 that 900 - 5 would give.
    EXPECT_EQ(client->Remaining(1), 880);
    EXPECT_EQ(client->GetKifuCount(), 2);
    char entry[16];
    ASSERT_EQ(client->GetKifu(1, entry), 1);
    EXPECT_STREQ(entry, "-3334FU,T5");

    // An opponent's pawn dropped beside its own pawn is refused and answered.
    server.Send(R"({"cmd":"MOVED","gid":31,"move":"3,-0035FU,1"})"); // no pawn in hand
    // A refused move still raises event 2, but with status 3 instead of 0, and the client answers
    // the server with FORCE_RESIGN.
    EXPECT_EQ(EventRecorder::Get().WaitFor('g', 2).position.status, 3);
    EXPECT_NE(server.WaitFor("FORCE_RESIGN"), "");
}

TEST_F(Client, ResumeWaitsAddUpAcrossAChallenge)
{
    LogIn();
    AwaitResume();

    // Anyone but the suspended game's opponent is refused at once, without an event.
    server.Send(R"({"cmd":"CHALLENGED","resume":false,"user":{"u":"saburo"}})");
    const std::string refusal = server.WaitFor("CHALLENGE_RESPONSE");
    EXPECT_NE(refusal.find(R"("resp":false)"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("SUSPENDED_GAME"), std::string::npos) << refusal;

    // The wait for a resume lasts 90 s in all. These 60 s still count after the cancelled
    // challenge: 60000 + 29999 = 89999 ms keeps waiting, and 2 ms more end it with event 8.
    Advance(60000);
    server.Send(
        R"({"cmd":"CHALLENGED","resume":true,"user":{"u":"jiro","e":"R","s":"R!"},"timeCondition":"15","handy":"KYO"})");
    const auto challenge = EventRecorder::Get().WaitFor('s', 1);
    // Saburo's challenge came first, so an event for it would have been the one matched here,
    // under his name.
    EXPECT_STREQ(challenge.challenge.user.u, "jiro");
    EXPECT_EQ(challenge.challenge.resume, 1);
    EXPECT_EQ(challenge.challenge.timeIndex, 2);
    EXPECT_EQ(challenge.challenge.handicapType, 1);
    EXPECT_EQ(challenge.challenge.user.wait, 3);
    EXPECT_EQ(client->GetChallengeState(), kResumeChallenged);
    EXPECT_EQ(EventRecorder::Get().CountAfterMark('s', 1), 0); // saburo raised nothing

    server.Send(R"({"cmd":"CHALLENGE_CANCELED"})");
    EventRecorder::Get().WaitFor('s', 2);
    EXPECT_EQ(client->GetChallengeState(), kAwaitingResume);
    Advance(29999);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client->GetChallengeState(), kAwaitingResume);
    Advance(2);
    EXPECT_EQ(EventRecorder::Get().WaitFor('s', 8).event, 8);
    EXPECT_EQ(client->GetChallengeState(), kChallengeNone);
}

TEST_F(Client, ResumeChallengeLapsesAfterTenSeconds)
{
    LogIn();
    AwaitResume();
    // No "resume" field is sent: a challenge from the suspended game's opponent is enough to reach
    // kResumeChallenged.
    server.Send(R"({"cmd":"CHALLENGED","user":{"u":"jiro"}})");
    EventRecorder::Get().WaitFor('s', 1);
    EXPECT_EQ(client->GetChallengeState(), kResumeChallenged);
    Advance(10001);
    EXPECT_TRUE(Eventually([&] { return client->GetChallengeState() == kChallengeNone; }));
    // A lapsed challenge ends in kChallengeNone without event 8, unlike the wait that runs out in
    // the test above.
    EXPECT_EQ(EventRecorder::Get().CountAfterMark('s', 8), 0);
}

TEST_F(Client, VictoryClaimSendsItsSecondLineOnTheFirstAnswer)
{
    LogIn();
    StartGame();
    ASSERT_EQ(client->PostVictory("31", 2), 1);
    // Called before the first answer arrives, so only the line still held back changes: I_WIN goes
    // out after VICTORY_RESULT, and no NO_GAME line may ever be seen.
    ASSERT_EQ(client->PostVictory("31", 1), 1); // replaces the pending line
    EXPECT_NE(server.WaitFor("HORYU"), "");
    EXPECT_TRUE(server.NoLineWithin("I_WIN", 100));
    server.Send(R"({"cmd":"VICTORY_RESULT","result":true})");
    EXPECT_EQ(server.WaitFor("I_WIN"),
        R"({"cmd":"VICTORY","gid":31,"myName":"taro","myColor":"BLACK","judged":"I_WIN"})");
    server.Send(R"({"cmd":"VICTORY_RESULT","result":false,"ngReason":"MAINTENANCE"})");
    EXPECT_EQ(EventRecorder::Get().WaitFor('s', 9).code, 4);
    EXPECT_EQ(EventRecorder::Get().All().back().event, 9);
    for (const std::string& line : server.Received())
        EXPECT_EQ(line.find("NO_GAME"), std::string::npos) << line;
    // The game id must be a number to its last character, and 3 is not an accepted claim.
    EXPECT_EQ(client->PostVictory("31x", 1), 0);
    EXPECT_EQ(client->PostVictory("31", 3), 0);
}

TEST_F(Client, LobbyCommandsReachTheHost)
{
    LogIn();
    server.Send(R"({"cmd":"USERS","user":[{"u":"ume","e":"L","r":1600},{"u":"taro","e":"T","r":9999},)"
                R"({"u":"sakura","e":"R","r":1500,"q":"?"},{"u":"kiku","e":"T","r":1500,"d":"3D"}]})");
    const auto users = EventRecorder::Get().WaitFor('s', 10);
    // Four users come in but taro, the own user, is left out, so the count is 3. The others are
    // expected in the reverse of the order received.
    ASSERT_EQ(users.count, 3);
    ASSERT_EQ(users.users.size(), 3u);
    EXPECT_STREQ(users.users[0].u, "kiku");
    EXPECT_EQ(users.users[0].strength, 3);
    EXPECT_EQ(users.users[0].room, 3);
    EXPECT_STREQ(users.users[1].u, "sakura");
    EXPECT_EQ(users.users[1].qFlag, 0);
    EXPECT_STREQ(users.users[2].u, "ume");
    EXPECT_EQ(users.users[2].qFlag, 1);

    // An empty list still raises event 10, with count 0, so the host learns that nobody is left.
    server.Send(R"({"cmd":"USERS","user":[]})");
    const auto empty = EventRecorder::Get().WaitFor('s', 10);
    EXPECT_EQ(empty.count, 0);

    server.Send(R"({"cmd":"HOTLINED","name":"kiku","gid":8,"message":"\u5148\u624b"})");
    const auto hot = EventRecorder::Get().WaitFor('s', 12);
    EXPECT_EQ(hot.messageGid, 8);
    EXPECT_EQ(hot.messageName, "kiku");
    EXPECT_EQ(hot.message, "\xE5\x85\x88\xE6\x89\x8B");

    StartGame();
    // The first line has another game's id and the second a name that is not the opponent's; only
    // the third may raise event 5. A further one would show in the count below.
    server.Send(R"({"cmd":"DRAWED","gid":30,"name":"jiro"})");
    server.Send(R"({"cmd":"DRAWED","gid":31,"name":"kiku"})");
    server.Send(R"({"cmd":"DRAWED","gid":31,"name":"jiro"})");
    EXPECT_EQ(EventRecorder::Get().WaitFor('s', 5).event, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(EventRecorder::Get().CountAfterMark('s', 5), 0);
}

// A host program outside the suite's program folder: its traces go beside it, the sent-line
// log still to the program folder.
TEST_F(Client, TracesGoBesideTheHostAndSentLinesToTheProgramFolder)
{
    namespace fs = std::filesystem;
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // The module name is process-wide, so it is saved here and put back as soon as Initialize has
    // run. The login trace is still expected beside the host, so its folder must be settled during
    // Initialize.
    WCHAR previous[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, previous, MAX_PATH);
    const fs::path hostFolder = DevicePathToHost(u"\\SD\\shogi");
    const fs::path programFolder = DevicePathToHost(u"\\flashdisk\\program");
    fs::create_directories(hostFolder);
    fs::create_directories(programFolder);
    // A log left by an earlier run would hide whether this one begins with "connect".
    fs::remove(programFolder / "s_log.txt");
    SetModuleFileName(u"\\SD\\shogi\\Host.exe");
    client->Initialize(&EventRecorder::OnGame);
    SetModuleFileName(reinterpret_cast<const char16_t*>(previous));
    LogIn();
    client->Delete();

    EXPECT_EQ(read(hostFolder / "log.txt").rfind("initialize\n", 0), 0u);
    EXPECT_NE(read(hostFolder / "CMD_R_LOGIN_RESULT.txt"), "");
    const std::string sent = read(programFolder / "s_log.txt");
    EXPECT_EQ(sent.rfind("connect", 0), 0u) << sent;
    EXPECT_NE(sent.find(R"("cmd":"LOGIN")"), std::string::npos) << sent;
    EXPECT_FALSE(fs::exists(hostFolder / "s_log.txt"));
}

// Callbacks that call back into NPConnect or NPDelete.
BoardNetClient* g_reentered = nullptr;
// Starts at -1 so that a refusal, 0, can be told from a callback that has not run yet.
std::atomic<int> g_reentryResult { -1 };

// Calls in from within the login event. Delete must leave the connection standing, which the later
// I_AM_FINE shows, and Connect must return 0.
void ReenteringService(int event, int, const void*, int)
{
    if (event == 15 && g_reentered != nullptr) {
        g_reentered->Delete();
        g_reentryResult = g_reentered->Connect("127.0.0.1", 1, "x", "y");
    }
}

TEST_F(Client, CallingInFromACallbackIsRefused)
{
    g_reentered = client.get();
    client->BnxInitialize(&ReenteringService);
    // LogIn cannot be used here: it waits for event 15 in the recorder, which the callback set
    // above has replaced.
    auto connected = std::async(
        std::launch::async, [&] { return client->Connect("127.0.0.1", server.Port(), "taro", "pw"); });
    ASSERT_NE(server.WaitFor(R"("cmd":"LOGIN")"), "");
    server.Send(kLoginOk);
    EXPECT_EQ(connected.get(), 1);
    EXPECT_TRUE(Eventually([] { return g_reentryResult.load() == 0; }));
    // A second connection while one runs is refused too.
    EXPECT_EQ(client->Connect("127.0.0.1", server.Port(), "taro", "pw"), 0);
    server.Send(R"({"cmd":"HOW_ARE_YOUED"})");
    EXPECT_NE(server.WaitFor("I_AM_FINE"), ""); // still connected
    g_reentered = nullptr;
}

// Nothing here logs in, so a result of 1 means that the arguments were accepted, not that the
// server got a line.
TEST_F(Client, RegistrationAndChallengeArgumentsAreChecked)
{
    EXPECT_EQ(client->PostRegistration(0, 0), 1);
    EXPECT_EQ(client->PostRegistration(2, 5), 1);
    EXPECT_EQ(client->PostRegistration(0, 3), 0);
    EXPECT_EQ(client->PostRegistration(2, 0), 0);
    for (int type : { 2, 7, 12 })
        EXPECT_EQ(client->PostChallenge("jiro", 0, 1, type, 0), 0) << type;
    EXPECT_EQ(client->PostChallenge("jiro", 0, 1, 11, 0), 1);
    EXPECT_EQ(client->End(2), 1);
    // Filled beforehand to show that a failed GetKifu empties the buffer instead of leaving old
    // text.
    char entry[16] = "x";
    EXPECT_EQ(client->GetKifu(-1, entry), 0);
    EXPECT_STREQ(entry, "");
    EXPECT_EQ(client->GetKifu(client->GetKifuCount(), entry), 0);
}

} // namespace
} // namespace boardnet
