/*
 * Checks the text files that a parsed server line leaves behind, byte for byte. A test passes a
 * line to Parse, which runs ParseServerCommand on the shared record set and has the dump written
 * to the test's own folder; ReadDump then fetches the file named after the command. The expected
 * texts pin down field order, CRLF line ends, the colon or equals sign, and the 0 or empty text
 * written for a field that the line left out.
 */
#include "CommandDump.h"

#include "codepage.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace boardnet {
namespace {

// The folder exists under two names: the device path goes to the parser and the host path is used
// to look at the result. SetUp must fill both before Parse, ReadDump or FileCount is called.
class CommandDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps the tests apart, so FileCount cannot pick
        // up a dump from another one.
        m_deviceFolder = u"\\flashdisk\\"
            + MbToWide(::testing::UnitTest::GetInstance()->current_test_info()->name(), CP_UTF8);
        m_folder = DevicePathToHost(m_deviceFolder);
        // Leftovers of an earlier run go first; otherwise ReadDump could return an old dump and
        // FileCount could be above zero before anything was parsed.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    int Parse(const std::string& line) { return ParseServerCommand(m_set, line, m_deviceFolder); }

    std::string ReadDump(const std::string& command) const
    {
        // Binary mode keeps the CRLF pairs intact on hosts that translate line ends. A file that
        // is not there reads as an empty string, the same as an empty file.
        std::ifstream in(m_folder / ("CMD_R_" + command + ".txt"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::size_t FileCount() const
    {
        return static_cast<std::size_t>(std::distance(
            std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()));
    }

    std::u16string m_deviceFolder;
    std::filesystem::path m_folder; // the same folder on the host
    // Lives for one test, so a second Parse in the same test meets the values left by the first.
    CommandRecordSet m_set;
};

TEST_F(CommandDump, KeepsOnlyTheLastLineOfItsCommand)
{
    ASSERT_EQ(Parse(R"({"cmd":"MOVED","gid":1,"move":"1,+7776FU,1,599"})"), kMoved);
    // The second line replaces the file instead of adding to it, and its trailing carriage return
    // does not reach the move text.
    ASSERT_EQ(Parse("{\"cmd\":\"MOVED\",\"gid\":2,\"move\":\"2,-3334FU,5,595\"}\r"), kMoved);
    EXPECT_EQ(ReadDump("MOVED"), "m_Moved.gid=2\r\nm_Moved.move=2,-3334FU,5,595\r\n");
}

TEST_F(CommandDump, LoginResultUsesColonsAndWritesMissingFieldsCleared)
{
    // LOGIN_RESULT is the case here that separates name and value with a colon. Within the record
    // group win is given as 3, while lose and draw are missing and are still written as 0.
    ASSERT_EQ(
        Parse(
            R"({"cmd":"LOGIN_RESULT","result":true,"user":{"uid":9,"name":"taro","record":{"win":3}},"numInDojo":42})"),
        kLoginResult);
    EXPECT_EQ(ReadDump("LOGIN_RESULT"),
        "m_LoginResult.result:1\r\n"
        "m_LoginResult.ngReason:\r\n"
        "m_LoginResult.user.uid:9\r\n"
        "m_LoginResult.user.name:taro\r\n"
        "m_LoginResult.user.rating:0\r\n"
        "m_LoginResult.user.bestRating:0\r\n"
        "m_LoginResult.user.locality:\r\n"
        "m_LoginResult.user.record.win:3\r\n"
        "m_LoginResult.user.record.lose:0\r\n"
        "m_LoginResult.user.record.draw:0\r\n"
        "m_LoginResult.user.lastLogin:\r\n"
        "m_LoginResult.user.title:\r\n"
        "m_LoginResult.user.meijin:0\r\n"
        "m_LoginResult.user.yellowCard:0\r\n"
        "m_LoginResult.user.judged:0\r\n"
        "m_LoginResult.numInDojo:42\r\n");
}

TEST_F(CommandDump, UsersWritesASeparatorBeforeEachEntry)
{
    // An empty user list gives the three head fields and no separator at all.
    ASSERT_EQ(Parse(R"({"cmd":"USERS","block":"B","numInTRoom":2,"numInDojo":7,"user":[]})"), kUsers);
    EXPECT_EQ(ReadDump("USERS"), "m_Users.block=B\r\nm_Users.numInTRoom=2\r\nm_Users.numInDojo=7\r\n");

    // The head fields fall back to empty and 0 although the previous line had set them to B, 2 and
    // 7. Likewise jiro shows r=0, not the 1500 of the entry before.
    ASSERT_EQ(Parse(R"({"cmd":"USERS","user":[{"u":"taro","r":1500,"s":"W"},{"u":"jiro","m":1}]})"), kUsers);
    EXPECT_EQ(ReadDump("USERS"),
        "m_Users.block=\r\nm_Users.numInTRoom=0\r\nm_Users.numInDojo=0\r\n"
        "-----\r\n"
        "m_Users.user[0].u=taro\r\nm_Users.user[0].a=\r\n"
        "m_Users.user[0].d=\r\nm_Users.user[0].r=1500\r\n"
        "m_Users.user[0].q=\r\nm_Users.user[0].e=\r\n"
        "m_Users.user[0].s=W\r\nm_Users.user[0].g=0\r\n"
        "m_Users.user[0].o=\r\nm_Users.user[0].w=0\r\n"
        "m_Users.user[0].l=0\r\nm_Users.user[0].t=\r\n"
        "m_Users.user[0].m=0\r\n"
        "-----\r\n"
        "m_Users.user[1].u=jiro\r\nm_Users.user[1].a=\r\n"
        "m_Users.user[1].d=\r\nm_Users.user[1].r=0\r\n"
        "m_Users.user[1].q=\r\nm_Users.user[1].e=\r\n"
        "m_Users.user[1].s=\r\nm_Users.user[1].g=0\r\n"
        "m_Users.user[1].o=\r\nm_Users.user[1].w=0\r\n"
        "m_Users.user[1].l=0\r\nm_Users.user[1].t=\r\n"
        "m_Users.user[1].m=1\r\n");
}

TEST_F(CommandDump, GameKifuIsNumberedFromZero)
{
    ASSERT_EQ(
        Parse(
            R"({"cmd":"WATCH_RESULT","result":true,"playing":true,"game":{"gid":5,"handy":"HIRATE","kifu":["a","b"]}})"),
        kWatchResult);
    EXPECT_EQ(ReadDump("WATCH_RESULT"),
        "m_WatchResult.result=1\r\n"
        "m_WatchResult.ngReason=\r\n"
        "m_WatchResult.blackExist=0\r\n"
        "m_WatchResult.whiteExist=0\r\n"
        "m_WatchResult.playing=1\r\n"
        "m_WatchResult.game.gid=5\r\n"
        "m_WatchResult.game.room=\r\n"
        "m_WatchResult.game.blackName=\r\n"
        "m_WatchResult.game.whiteName=\r\n"
        "m_WatchResult.game.timeCondition=\r\n"
        "m_WatchResult.game.handy=HIRATE\r\n"
        "m_WatchResult.game.judgeRight=0\r\n"
        "m_WatchResult.game.blackRating=0\r\n"
        "m_WatchResult.game.whiteRating=0\r\n"
        "m_WatchResult.game.blackRemainTime=0\r\n"
        "m_WatchResult.game.whiteRemainTime=0\r\n"
        "m_WatchResult.game.kifu[0]=a\r\n"
        "m_WatchResult.game.kifu[1]=b\r\n");
}

TEST_F(CommandDump, SmallRecordsAndNestedGroups)
{
    // The raw string holds a JSON escape, which the parser turns into a real line feed. The dump
    // writes it unescaped, so one field can span two lines of the file.
    ASSERT_EQ(Parse(R"({"cmd":"MESSAGED","name":"taro","gid":3,"message":"one\ntwo"})"), kMessaged);
    EXPECT_EQ(
        ReadDump("MESSAGED"), "m_Messaged.name=taro\r\nm_Messaged.gid=3\r\nm_Messaged.message=one\ntwo\r\n");
    ASSERT_EQ(Parse(R"({"cmd":"NAMES","numInDojo":4,"names":["a","b"]})"), kNames);
    EXPECT_EQ(ReadDump("NAMES"),
        "m_Names.numInTRoom=0\r\nm_Names.numInDojo=4\r\n"
        "m_Names.names[0]=a\r\nm_Names.names[1]=b\r\n");
    ASSERT_EQ(Parse(R"({"cmd":"USER","user":{"u":"hana"},"watch":{"gid":8}})"), kUser);
    const std::string user = ReadDump("USER");
    // The first 20 characters are exactly the first line: 18 for the field and its value, 2 for
    // CRLF.
    EXPECT_EQ(user.substr(0, 20), "m_User.user.u=hana\r\n");
    // The fields between u and m are not compared here; the search proves that the watch group
    // follows directly after the last user field.
    EXPECT_NE(user.find("m_User.user.m=0\r\nm_User.watch.gid=8\r\nm_User.watch.blackName=\r\n"
                        "m_User.watch.whiteName=\r\n"),
        std::string::npos);
    ASSERT_EQ(Parse(R"({"cmd":"DRAW_CONFIRMATION","conf":false,"ngReason":"CANCEL"})"), kDrawConfirmation);
    EXPECT_EQ(
        ReadDump("DRAW_CONFIRMATION"), "m_DrawConfirmation.conf=0\r\nm_DrawConfirmation.ngReason=CANCEL\r\n");
    ASSERT_EQ(Parse(R"({"cmd":"FORCE_DRAWED","reason":"X"})"), kForceDrawed);
    EXPECT_EQ(ReadDump("FORCE_DRAWED"), "m_ForceDrawed.reason=X\r\n");
}

TEST_F(CommandDump, CommandWithoutRecordWritesOneEmptyLine)
{
    ASSERT_EQ(Parse(R"({"cmd":"REGI_RESUMED_BICCRI"})"), kRegiResumedBiccri);
    // A lone CRLF shows that the file was written, since ReadDump would return an empty string for
    // a missing one.
    EXPECT_EQ(ReadDump("REGI_RESUMED_BICCRI"), "\r\n");
}

TEST_F(CommandDump, UnknownLinesWriteNothing)
{
    // Command names are matched with case, so the lower-case spelling counts as unknown.
    ASSERT_EQ(Parse(R"({"cmd":"moved","gid":1})"), kUnknownCommand);
    ASSERT_EQ(Parse(R"({"gid":1})"), kUnknownCommand);
    ASSERT_EQ(Parse("not json"), kUnknownCommand);
    EXPECT_EQ(FileCount(), 0u);
    EXPECT_EQ(FormatServerCommand(m_set, kUnknownCommand), "");
}

TEST_F(CommandDump, MissingFolderIsHarmless)
{
    const std::u16string missing = m_deviceFolder + u"\\missing";
    // Called directly, without a parse, to show that the dump neither fails on a missing folder
    // nor creates it.
    DumpServerCommand(m_set, kMoved, missing);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
    EXPECT_EQ(OpenDumpFile(missing, "CMD_R_MOVED.txt", "wb"), nullptr);
}

} // namespace
} // namespace boardnet
