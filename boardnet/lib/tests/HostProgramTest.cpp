// A host program as an outside shogi program would be: it loads libBoardNet.so by file name,
// binds the exports by name and plays against a fake game server on loopback.
#include "BoardNet.h"
#include "EventRecorder.h"
#include "FakeGameServer.h"

#include "tivtest.h"
#include "winfile.h"
#include "winmodule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace boardnet {
namespace {

namespace fs = std::filesystem;
using testing::EventRecorder;
using testing::FakeGameServer;

// Pointers to the library's exports. Their types are taken from the declarations in BoardNet.h, so
// a call through them is checked against the header although the functions are bound at run time.
struct Exports {
    decltype(&NPInitialize) initialize;
    decltype(&NPConnect) connect;
    decltype(&NPGetJyouken) getJyouken;
    decltype(&NPSetup) setup;
    decltype(&NPMove) move;
    decltype(&NPEnd) end;
    decltype(&NPPause) pause;
    decltype(&NPResume) resume;
    decltype(&NPCheckTurn) checkTurn;
    decltype(&NPGetKifuCount) getKifuCount;
    decltype(&NPGetKifu) getKifu;
    decltype(&NPDelete) deleteClient;
    decltype(&NP_BNX_Initialize) bnxInitialize;
    decltype(&NP_BNX_GetMyUserInfo) getMyUserInfo;
    decltype(&NP_BNX_Post_GetUserList) getUserList;
    decltype(&NP_BNX_Post_Registration) registration;
    decltype(&NP_BNX_Post_Challenge) challenge;
    decltype(&NP_BNX_Post_ChallengeCancel) challengeCancel;
    decltype(&NP_BNX_Post_ChallengeResponse) challengeResponse;
    decltype(&NP_BNX_Post_Draw) draw;
    decltype(&NP_BNX_Post_DrawCancel) drawCancel;
    decltype(&NP_BNX_Post_DrawResponse) drawResponse;
    decltype(&NP_BNX_Post_Victory) victory;
    decltype(&NP_BNX_Post_ChatMessage) chatMessage;
    decltype(&NP_BNX_Post_Bye) bye;
};

// Fills one slot of the table. A fatal gtest assertion leaves just the function it stands in, so
// after a missing export the caller goes on to bind the others and each missing name is reported.
template <typename F> void Bind(HMODULE module, F& f, const char* name)
{
    f = reinterpret_cast<F>(GetProcAddress(module, name));
    ASSERT_NE(f, nullptr) << name;
}

// A file that cannot be opened gives an empty string. Binary mode keeps CR LF as written, which
// the dump comparison relies on.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostProgram : public ::testing::Test {
protected:
    // Loaded once: the library stays loaded to the end of the process, as a host keeps it (the
    // platform's process-wide objects inside it are never freed, and a loaded file is never
    // overwritten).
    static void SetUpTestSuite()
    {
        folder = DevicePathToHost(u"\\flashdisk\\program");
        fs::create_directories(folder);
        fs::copy_file(BOARDNET_LIBRARY, folder / "libBoardNet.so", fs::copy_options::overwrite_existing);
        // The host asks for the library by its Windows name, though the file copied above is
        // libBoardNet.so.
        module = LoadLibraryW(u"BoardNet.dll");
        ASSERT_NE(module, nullptr);
        Bind(module, np.initialize, "NPInitialize");
        Bind(module, np.connect, "NPConnect");
        Bind(module, np.getJyouken, "NPGetJyouken");
        Bind(module, np.setup, "NPSetup");
        Bind(module, np.move, "NPMove");
        Bind(module, np.end, "NPEnd");
        Bind(module, np.pause, "NPPause");
        Bind(module, np.resume, "NPResume");
        Bind(module, np.checkTurn, "NPCheckTurn");
        Bind(module, np.getKifuCount, "NPGetKifuCount");
        Bind(module, np.getKifu, "NPGetKifu");
        Bind(module, np.deleteClient, "NPDelete");
        Bind(module, np.bnxInitialize, "NP_BNX_Initialize");
        Bind(module, np.getMyUserInfo, "NP_BNX_GetMyUserInfo");
        Bind(module, np.getUserList, "NP_BNX_Post_GetUserList");
        Bind(module, np.registration, "NP_BNX_Post_Registration");
        Bind(module, np.challenge, "NP_BNX_Post_Challenge");
        Bind(module, np.challengeCancel, "NP_BNX_Post_ChallengeCancel");
        Bind(module, np.challengeResponse, "NP_BNX_Post_ChallengeResponse");
        Bind(module, np.draw, "NP_BNX_Post_Draw");
        Bind(module, np.drawCancel, "NP_BNX_Post_DrawCancel");
        Bind(module, np.drawResponse, "NP_BNX_Post_DrawResponse");
        Bind(module, np.victory, "NP_BNX_Post_Victory");
        Bind(module, np.chatMessage, "NP_BNX_Post_ChatMessage");
        Bind(module, np.bye, "NP_BNX_Post_Bye");
    }

    void SetUp() override
    {
        // Stops the test before its body calls through unbound pointers when the library did not
        // load.
        ASSERT_NE(module, nullptr);
        // The recorder is shared by the tests, so events of an earlier one must not satisfy this
        // one's waits.
        EventRecorder::Get().Clear();
    }

    // NPConnect on a thread of its own while the server answers the login line.
    int Connect(const char* user, const std::string& answer)
    {
        // NPConnect does not return until the login is answered, so calling it on this thread
        // would leave nobody to send the answer. The captured references stay valid because get()
        // below waits for the call to end.
        auto connected = std::async(
            std::launch::async, [&] { return np.connect("127.0.0.1", server.Port(), user, "secret"); });
        EXPECT_NE(server.WaitFor(std::string(R"("name":")") + user + "\""), "");
        server.Send(answer);
        return connected.get();
    }

    // Each test gets a new server; the statics below outlive the tests because the library is
    // loaded once.
    FakeGameServer server;
    static inline fs::path folder;
    static inline HMODULE module = nullptr;
    static inline Exports np {};
};

TEST_F(HostProgram, PlaysAGameAgainstTheServer)
{
    np.initialize(&EventRecorder::OnGame);
    np.bnxInitialize(&EventRecorder::OnService);
    auto& events = EventRecorder::Get();

    // A guest login the server refuses: answer 15 with code 6, then the end of the connection.
    EXPECT_EQ(Connect("**guest", R"({"cmd":"LOGIN_RESULT","result":false,"ngReason":"GUEST_NG"})"), 0);
    EXPECT_EQ(events.WaitFor('s', 15).code, 6);
    EXPECT_EQ(events.WaitFor('s', 14).event, 14);
    // The refused client still says goodbye: LOGOUT goes out and then the connection is closed.
    EXPECT_NE(server.WaitFor("LOGOUT"), "");
    EXPECT_TRUE(server.WaitForClose());
    NPMyUserInfo me {};
    EXPECT_EQ(np.getMyUserInfo(&me), 0);

    ASSERT_EQ(Connect("taro",
                  R"({"cmd":"LOGIN_RESULT","result":true,"user":{"uid":5,"name":"taro","rating":1510}})"),
        1);
    ASSERT_EQ(np.getMyUserInfo(&me), 1);
    EXPECT_EQ(me.rating, 1510);

    ASSERT_EQ(np.getUserList(1), 1);
    EXPECT_NE(server.WaitFor(R"("cmd":"GET_USERS")"), "");
    server.Send(
        R"({"cmd":"USERS","block":"YUDAN","user":[{"u":"jiro","e":"R","r":1490,"d":"2D"},{"u":"taro","e":"R"}]})");
    const auto users = events.WaitFor('s', 10);
    // The server's list has two entries, but the one for taro, the user logged in, is left out.
    ASSERT_EQ(users.count, 1);
    EXPECT_STREQ(users.users[0].u, "jiro");

    ASSERT_EQ(np.challenge("jiro", 0, 2, 0, 2), 1);
    const std::string challenge = server.WaitFor(R"("cmd":"CHALLENGE")");
    EXPECT_NE(challenge.find(R"("name":"jiro")"), std::string::npos) << challenge;
    server.Send(R"({"cmd":"CHALLENGE_CONFIRMATION","conf":true})");
    EXPECT_EQ(events.WaitFor('s', 3).code, 0);

    server.Send(
        R"({"cmd":"START_GAME","gid":4021,"blackName":"taro","whiteName":"jiro","timeCondition":"15","handy":"HIRATE"})");
    const auto start = events.WaitFor('g', 1);
    EXPECT_EQ(start.event, 1);
    NPGameConditions conditions {};
    NPPositionRecord position {};
    ASSERT_EQ(np.getJyouken(&conditions, &position), 1);
    EXPECT_STREQ(conditions.gameId, "4021");
    // timeCondition "15" stands for minutes: 15 * 60 = 900 seconds.
    EXPECT_EQ(conditions.mainTime, 900);
    // blackName equals the login name, so the own side is black and, in an even game, has the
    // first turn.
    EXPECT_EQ(conditions.ownIsBlack, 1);
    EXPECT_EQ(np.checkTurn(), 1);

    std::strcpy(position.lastMove, "+2726FU");
    ASSERT_EQ(np.move(&position, 1), 1);
    const std::string move = server.WaitFor(R"("cmd":"MOVE")");
    // The line carries move number 1, the move, the 1 second passed to NPMove and the time left,
    // 900 - 1 = 899.
    EXPECT_NE(move.find(R"("move":"1,+2726FU,1,899")"), std::string::npos) << move;
    EXPECT_EQ(np.checkTurn(), 0);
    std::strcpy(position.lastMove, "+2625FU");
    EXPECT_EQ(np.move(&position, 1), 0); // not the own turn

    server.Send(R"({"cmd":"MOVED","gid":4021,"move":"2,-8384FU,12,888"})");
    const auto moved = events.WaitFor('g', 2);
    // From "2,-8384FU,12,888" the host gets the move and the 12 seconds as ",T12"; the move number
    // and the 888 are not part of it.
    EXPECT_STREQ(moved.position.lastMove, "-8384FU,T12");
    // Squares are stored rank by rank: file 8, rank 4 is index 3 * 9 + 7 = 34.
    EXPECT_EQ(moved.position.board[(4 - 1) * 9 + (8 - 1)], 1 + 16);
    // Both sides' moves count, and the refused second move was not recorded.
    EXPECT_EQ(np.getKifuCount(), 2);
    char entry[16];
    ASSERT_EQ(np.getKifu(0, entry), 1);
    EXPECT_STREQ(entry, "+2726FU,T1");

    ASSERT_EQ(np.chatMessage("4021", "よろしく", nullptr), 1);
    EXPECT_NE(server.WaitFor("よろしく"), "");
    server.Send(R"({"cmd":"MESSAGED","name":"jiro","gid":4021,"message":"こちらこそ"})");
    EXPECT_EQ(events.WaitFor('s', 11).message, "こちらこそ");

    // The own clock runs out: the server ends the game on time.
    server.Send(R"({"cmd":"END_GAME","gid":4021,"reason":"BLACK_LOSE,TIMEOUT","time":900})");
    const auto end = events.WaitFor('g', 8);
    EXPECT_EQ(end.position.endReason, 6);

    np.deleteClient();
    EXPECT_NE(server.WaitFor("LOGOUT"), "");
    EXPECT_EQ(events.All().back().kind, 's');
    EXPECT_EQ(events.All().back().event, 14);
    // No callback may reach the host once NPDelete is done: the count taken here must be unchanged
    // 100 ms later.
    const std::size_t seen = events.All().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(events.All().size(), seen);
    EXPECT_EQ(np.getMyUserInfo(&me), 0);

    // The traces land in the host program's folder.
    const std::string log = ReadFile(folder / "log.txt");
    // rfind with position 0 matches only at the start, so the trace must begin with this line.
    EXPECT_EQ(log.rfind("initialize\n", 0), 0u);
    EXPECT_NE(log.find("ReadPacket \n{\"cmd\":\"START_GAME\""), std::string::npos);
    EXPECT_NE(log.find("SERVER"), 0u);
    // The file holds just the last MOVED, one line per field in the record's order; the whole move
    // text is one value.
    EXPECT_EQ(ReadFile(folder / "CMD_R_MOVED.txt"), "m_Moved.gid=4021\r\nm_Moved.move=2,-8384FU,12,888\r\n");
    // The password given to NPConnect must not show up in this trace.
    EXPECT_EQ(ReadFile(folder / "s_log.txt").find("secret"), std::string::npos);
}

TEST_F(HostProgram, ExportsRefuseBadArguments)
{
    np.initialize(nullptr);
    np.bnxInitialize(nullptr);
    EXPECT_EQ(np.connect(nullptr, server.Port(), "a", "b"), 0);
    EXPECT_EQ(np.move(nullptr, 1), 0);
    EXPECT_EQ(np.getKifu(0, nullptr), 0);
    // Null outputs are accepted here: the call still returns 1.
    EXPECT_EQ(np.getJyouken(nullptr, nullptr), 1);
    EXPECT_EQ(np.getMyUserInfo(nullptr), 0);
    EXPECT_EQ(np.draw(nullptr, "1"), 0);
    EXPECT_EQ(np.draw("jiro", "12a"), 0);
    EXPECT_EQ(np.victory(nullptr, 0), 0);
    EXPECT_EQ(np.chatMessage("1", nullptr, nullptr), 0);
    EXPECT_EQ(np.challenge(nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(np.getUserList(99), 0);
    EXPECT_EQ(np.challengeResponse(9), 0);
    EXPECT_EQ(np.drawResponse(-1), 0);
    // These four report success even with no connection and no game.
    EXPECT_EQ(np.setup(), 1);
    EXPECT_EQ(np.resume(), 1);
    EXPECT_EQ(np.end(6), 1);
    EXPECT_EQ(np.pause(), 1);
    np.deleteClient(); // without a connection
}

// A host that ends with the connection open: the library's exit step, run from a static
// destructor, logs out and closes the connection, and writes its last trace line, while the
// platform beneath it is still whole.
TEST_F(HostProgram, HostEndingWhileConnectedExitsCleanly)
{
    // The child process blocks in its login until this thread answers, so it is run from another
    // thread. The port is copied, not reached through the fixture.
    auto run = std::async(std::launch::async, [port = server.Port()] {
        return tiv::test::RunProcess({ BOARDNET_EXIT_HOST, std::to_string(port) });
    });
    EXPECT_NE(server.WaitFor(R"("name":"taro")"), "");
    server.Send(R"({"cmd":"LOGIN_RESULT","result":true,"user":{"uid":5,"name":"taro","rating":1510}})");
    tiv::test::ProcessResult result = run.get();
    // Fatal, because the checks below mean little if the child did not end cleanly; its main
    // returns 2, 3 or 4 when a step up to the login fails.
    ASSERT_TRUE(result.Clean()) << result.Describe();
    EXPECT_EQ(result.output, "connected\n");
    // The child's main does not log out itself, so this line comes from the library's exit step.
    EXPECT_NE(server.WaitFor("LOGOUT"), "");
    EXPECT_TRUE(server.WaitForClose());
    EXPECT_EQ(tiv::test::LastLine(ReadFile(folder / "log.txt")), "Send Thread Close");
}

} // namespace
} // namespace boardnet
