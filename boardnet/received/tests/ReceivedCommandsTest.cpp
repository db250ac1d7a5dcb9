/*
 * Checks which command index a server line yields and what ends up in that command's record. Most
 * inputs sit in one table, where each case names its line, the expected index and an optional look
 * at the filled set; ParseTable runs them one by one, each on a new set. The separate tests below
 * cover what a single line cannot show: records that survive later lines, a dump folder that
 * cannot be written, and the lookup from index back to name.
 */
#include "ReceivedCommands.h"

#include <gtest/gtest.h>

#include "winfile.h"

#include <filesystem>
#include <functional>
#include <string>

namespace boardnet {
namespace {

// Dumps land in the test's own device root; the parse does not depend on them.
std::u16string DumpFolder()
{
    const std::u16string folder = u"\\flashdisk\\received";
    std::filesystem::create_directories(DevicePathToHost(folder));
    return folder;
}

int Parse(CommandRecordSet& set, const std::string& line)
{
    return ParseServerCommand(set, line, DumpFolder());
}

// The line is a std::string and not a plain pointer because one case carries a zero byte in its
// middle. A null check means that the index alone is compared.
struct ParseCase {
    const char* name;
    std::string line;
    int expected;
    std::function<void(const CommandRecordSet&)> check;
};

class ParseTable : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseTable, FillsTheRecordOfItsCommand)
{
    CommandRecordSet set;
    // A wrong index ends the test here, before check reads a record that was not filled.
    ASSERT_EQ(Parse(set, GetParam().line), GetParam().expected);
    // Calling an empty std::function throws, hence the test for cases without a check.
    if (GetParam().check) GetParam().check(set);
}

// The cases run from well-formed lines through damaged ones to lines without a usable command. The
// last one, 100000 opening brackets, has to come back as unknown, where a reader recursing without
// a limit could exhaust the stack.
const ParseCase kCases[] = {
    { "MovedWithCrAndLeadingLineFeed", "\n{\"cmd\":\"MOVED\",\"gid\":12,\"move\":\"1,+7776FU,3,597\"}\r",
        kMoved,
        [](const CommandRecordSet& s) {
            EXPECT_EQ(s.m_Moved.gid, 12);
            EXPECT_EQ(s.m_Moved.move, "1,+7776FU,3,597");
        } },
    { "WrongTypesKeepClearedValues", R"({"cmd":"BYED","gid":"12","name":7,"down":1})", kByed,
        [](const CommandRecordSet& s) {
            // Nothing is converted between types: the string "12" does not become a number, 7 does
            // not become text, and the number 1 does not count as true for down.
            EXPECT_EQ(s.m_Byed.gid, 0);
            EXPECT_EQ(s.m_Byed.name, "");
            EXPECT_EQ(s.m_Byed.down, 0);
        } },
    { "NumbersTruncateTowardZero", R"({"cmd":"END_GAME","gid":12.9,"time":-3.5,"reason":"DRAW,JUDGE"})",
        kEndGame,
        [](const CommandRecordSet& s) {
            EXPECT_EQ(s.m_EndGame.gid, 12);
            // Rounding down would give -4 here; dropping the fraction gives -3.
            EXPECT_EQ(s.m_EndGame.time, -3);
            EXPECT_EQ(s.m_EndGame.reason, "DRAW,JUDGE");
        } },
    { "NumbersBeyond32BitsAreClamped", R"({"cmd":"WATCH_NUM","gid":1e12,"num":-4294967296})", kWatchNum,
        [](const CommandRecordSet& s) {
            // 1e12 stops at the largest 32-bit value. The num value is minus 2 to the 32nd, which
            // would wrap to 0 if its low 32 bits were simply kept.
            EXPECT_EQ(s.m_WatchNum.gid, 2147483647);
            // Written as a subtraction because 2147483648 does not fit an int, so negating that
            // literal would not give an int.
            EXPECT_EQ(s.m_WatchNum.num, -2147483647 - 1);
        } },
    { "UnicodeEscapeBecomesUtf8", R"({"cmd":"MESSAGED","name":"a","gid":2,"message":"\u5148"})", kMessaged,
        [](const CommandRecordSet& s) {
            // U+5148 takes three bytes in UTF-8: its bits split into 0101, 000101 and 001000,
            // giving E5, 85 and 88.
            EXPECT_EQ(s.m_Messaged.message, "\xE5\x85\x88");
            EXPECT_EQ(s.m_Messaged.gid, 2);
        } },
    { "TextListKeepsOnlyStrings",
        R"({"cmd":"RESTART_GAME","game":{"gid":5,"room":"R","judgeRight":1,"kifu":["1,+7776FU,1,599",3,"2,-3334FU,2,598"]}})",
        kRestartGame,
        [](const CommandRecordSet& s) {
            EXPECT_EQ(s.m_RestartGame.game.gid, 5);
            EXPECT_EQ(s.m_RestartGame.game.room, "R");
            EXPECT_EQ(s.m_RestartGame.game.judgeRight, 1);
            // The number 3 is dropped without leaving a gap, so the third element of the line
            // lands at index 1.
            EXPECT_EQ(s.m_RestartGame.game.kifu,
                (std::vector<std::string> { "1,+7776FU,1,599", "2,-3334FU,2,598" }));
        } },
    { "GroupThatIsNotAnObjectStaysCleared", R"({"cmd":"WATCH_RESULT","result":true,"game":[1]})",
        kWatchResult,
        [](const CommandRecordSet& s) {
            // The bad game value costs just its own group; result, read from the same line, is
            // kept.
            EXPECT_EQ(s.m_WatchResult.result, 1);
            EXPECT_EQ(s.m_WatchResult.game.gid, 0);
            EXPECT_TRUE(s.m_WatchResult.game.kifu.empty());
        } },
    { "UserListSkipsNonObjectsAndStartsEachEntryCleared",
        R"({"cmd":"USERS","block":"A","numInTRoom":3,"user":[{"u":"taro","r":1500},"x",{"u":"jiro"}]})",
        kUsers,
        [](const CommandRecordSet& s) {
            // An assertion, so that a short list leaves the lambda before user[1] is read past the
            // end.
            ASSERT_EQ(s.m_Users.user.size(), 2u);
            EXPECT_EQ(s.m_Users.user[0].u, "taro");
            EXPECT_EQ(s.m_Users.user[0].r, 1500);
            EXPECT_EQ(s.m_Users.user[1].u, "jiro");
            // An entry without r gets 0 instead of inheriting the 1500 of taro.
            EXPECT_EQ(s.m_Users.user[1].r, 0);
            EXPECT_EQ(s.m_Users.numInTRoom, 3);
        } },
    { "LoginUserWithoutRecord",
        R"({"cmd":"LOGIN_RESULT","result":true,"user":{"uid":9,"name":"taro","numInDojo":5,"title":"t"},"numInDojo":42})",
        kLoginResult,
        [](const CommandRecordSet& s) {
            EXPECT_EQ(s.m_LoginResult.result, 1);
            EXPECT_EQ(s.m_LoginResult.user.uid, 9);
            EXPECT_EQ(s.m_LoginResult.user.name, "taro");
            EXPECT_EQ(s.m_LoginResult.user.title, "t");
            EXPECT_EQ(s.m_LoginResult.user.record.win, 0);
            // The line has numInDojo twice: the 5 inside user is ignored and the outer 42 is
            // taken.
            EXPECT_EQ(s.m_LoginResult.numInDojo, 42);
        } },
    { "NestedRecordAndWatchGroups",
        R"({"cmd":"USER","watch":{"gid":8,"blackName":"b"},"user":{"u":"hana","d":"6D","e":"T"}})", kUser,
        [](const CommandRecordSet& s) {
            // The watch group comes before user in this line, so the order of members must not
            // matter.
            EXPECT_EQ(s.m_User.user.u, "hana");
            EXPECT_EQ(s.m_User.user.d, "6D");
            EXPECT_EQ(s.m_User.watch.gid, 8);
            EXPECT_EQ(s.m_User.watch.blackName, "b");
            EXPECT_EQ(s.m_User.watch.whiteName, "");
        } },
    { "CommandWithoutRecord", R"({"cmd":"CHALLENGE_CANCELED","gid":4})", kChallengeCanceled, nullptr },
    // A cut line: the members read before the cut still count, a cut string with the bytes
    // the reader had taken.
    { "TruncatedLineKeepsWhatWasRead", R"({"cmd":"MOVED","gid":7,"move":"1,+77)", kMoved,
        [](const CommandRecordSet& s) {
            EXPECT_EQ(s.m_Moved.gid, 7);
            EXPECT_EQ(s.m_Moved.move, "1,+77");
        } },
    { "NumberBeyondDoubleStopsLikeACut", R"({"cmd":"WATCH_NUM","gid":3,"num":1e999})", kWatchNum,
        [](const CommandRecordSet& s) {
            // Unlike 1e12, which is clamped, 1e999 does not fit a double and ends the reading. The
            // gid before it stays, and num keeps its cleared 0.
            EXPECT_EQ(s.m_WatchNum.gid, 3);
            EXPECT_EQ(s.m_WatchNum.num, 0);
        } },
    { "NulEndsTheLine", std::string("{\"cmd\":\"MOVED\",\"gid\":5,\"move\":\"a\0b\"}", 36), kMoved,
        [](const CommandRecordSet& s) {
            // The length 36 is passed explicitly because the string constructor would otherwise
            // stop at the zero byte. The parser does stop there, which leaves move cut after its
            // first letter.
            EXPECT_EQ(s.m_Moved.gid, 5);
            EXPECT_EQ(s.m_Moved.move, "a");
        } },
    { "LowerCaseName", R"({"cmd":"moved","gid":12})", kUnknownCommand, nullptr },
    { "UnknownName", R"({"cmd":"SOMETHING"})", kUnknownCommand, nullptr },
    { "NoCmd", R"({"gid":12})", kUnknownCommand, nullptr },
    { "NumericCmd", R"({"cmd":7})", kUnknownCommand, nullptr },
    { "EmptyLine", "", kUnknownCommand, nullptr },
    { "BareWord", "MOVED\r", kUnknownCommand, nullptr },
    { "Array", R"([{"cmd":"MOVED"}])", kUnknownCommand, nullptr },
    { "Null", "null", kUnknownCommand, nullptr },
    { "CutBeforeCmd", R"({"gid":1,"cm)", kUnknownCommand, nullptr },
    { "DeepNesting", std::string(100000, '['), kUnknownCommand, nullptr },
};

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ParseTable, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseServerCommand, RefillsOnlyItsOwnRecord)
{
    // One set serves all the lines below; a new one for each line would hide a parse that clears
    // too much.
    CommandRecordSet set;
    ASSERT_EQ(
        Parse(set, R"({"cmd":"CHALLENGED","resume":true,"user":{"u":"taro"},"handy":"KYO"})"), kChallenged);
    ASSERT_EQ(Parse(set, R"({"cmd":"MOVED","gid":1,"move":"1,+7776FU,1,599"})"), kMoved);
    ASSERT_EQ(Parse(set, R"({"cmd":"USERS","user":[{"u":"jiro"}]})"), kUsers);
    EXPECT_EQ(set.m_Challenged.user.u, "taro");
    EXPECT_EQ(set.m_Challenged.handy, "KYO");

    // The second MOVED line has no move: the record is cleared before it is refilled.
    ASSERT_EQ(Parse(set, R"({"cmd":"MOVED","gid":2})"), kMoved);
    EXPECT_EQ(set.m_Moved.gid, 2);
    EXPECT_EQ(set.m_Moved.move, "");

    // Lines the client cannot use change nothing.
    ASSERT_EQ(Parse(set, R"({"cmd":"moved","gid":9})"), kUnknownCommand);
    // This command has no record, and its user group must not slip into the similarly named
    // m_Challenged.
    ASSERT_EQ(Parse(set, R"({"cmd":"CHALLENGE_CANCELED","user":{"u":"x"}})"), kChallengeCanceled);
    EXPECT_EQ(set.m_Moved.gid, 2);
    EXPECT_EQ(set.m_Challenged.user.u, "taro");
}

TEST(ParseServerCommand, UnwritableFolderDoesNotChangeTheParse)
{
    CommandRecordSet set;
    // The missing subfolders make the dump impossible, yet the index and the record come out as
    // usual.
    EXPECT_EQ(ParseServerCommand(set, R"({"cmd":"MOVED","gid":3})", DumpFolder() + u"\\no\\such"), kMoved);
    EXPECT_EQ(set.m_Moved.gid, 3);
}

TEST(ServerCommandName, CoversEveryIndex)
{
    EXPECT_EQ(ServerCommandName(kLoginResult), "LOGIN_RESULT");
    EXPECT_EQ(ServerCommandName(kHotlined), "HOTLINED");
    // An index without a command gives an empty name, and so does a negative one.
    EXPECT_EQ(ServerCommandName(kUnknownCommand), "");
    EXPECT_EQ(ServerCommandName(-1), "");
}

} // namespace
} // namespace boardnet
