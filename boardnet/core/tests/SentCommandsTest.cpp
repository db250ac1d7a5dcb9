/*
 * Pins down what the client sends and the pieces it is made of. Command lines are compared byte
 * for byte, from the key order to the closing carriage return, and an index outside its word table
 * must give no line at all. The other tests cover what those lines rest on: game id texts, the
 * word tables with their handicap mapping, the login digest, and the cutting and checking of UTF-8
 * text.
 */
#include "CodeTables.h"
#include "LoginDigest.h"
#include "SentCommands.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace boardnet {
namespace {

// The JSON text has 15 characters and the carriage return makes 16; there is no line feed after
// it.
TEST(SentCommands, KeepAliveLineByteForByte)
{
    const std::string hello = MakeHelloLine();
    EXPECT_EQ(hello, std::string("{\"cmd\":\"HELLO\"}\r"));
    EXPECT_EQ(hello.size(), 16u);
}

// Key order is part of the expectation, because the lines are compared as text and not as parsed
// JSON.
TEST(SentCommands, EveryCommandWithItsKeysInOrder)
{
    // expected leaves out the closing carriage return, which the loop adds.
    struct Case {
        std::string line;
        const char* expected;
    };
    // Builders that look up a word by index may give no line, hence the * on their results; it
    // relies on the index being valid. The indices turn into words: strength 20 is 15k, and
    // handicap type 11 is first mapped to index 7, which is 6MAI. The guest name gets ** in front.
    const Case cases[] = {
        { MakeLoginLine(1234567, "taro", "ab12"),
            R"({"cmd":"LOGIN","gcid":1234567,"name":"taro","pwd":"ab12","dvidKind":"","dvid":""})" },
        { *MakeLoginGuestLine(7654321, "guest", 20, "Tokyo"),
            R"({"cmd":"LOGIN_GUEST","gcid":7654321,"name":"**guest","strength":"15k","locality":"Tokyo","dvidKind":"","dvid":""})" },
        { MakeLogoutLine(), R"({"cmd":"LOGOUT"})" },
        { MakeIAmFineLine(), R"({"cmd":"I_AM_FINE"})" },
        { MakeHowAreYouLine(), R"({"cmd":"HOW_ARE_YOU"})" },
        { MakeGetNamesLine(), R"({"cmd":"GET_NAMES"})" },
        { MakeChallengeCancelLine(), R"({"cmd":"CHALLENGE_CANCEL"})" },
        { MakeDrawCancelLine(), R"({"cmd":"DRAW_CANCEL"})" },
        { MakeByeLine(), R"({"cmd":"BYE"})" },
        { *MakeRegistrationLine(0, 0), R"({"cmd":"REGISTRATION","room":"L","wait":"W"})" },
        { *MakeRegistrationLine(1, 1), R"({"cmd":"REGISTRATION","room":"F","wait":"W"})" },
        { *MakeRegistrationLine(2, 3), R"({"cmd":"REGISTRATION","room":"R","wait":"R!"})" },
        { *MakeChallengeLine("hanako", true, 2, HandicapIndexOfType(11), 1),
            R"({"cmd":"CHALLENGE","name":"hanako","resume":true,"room":"R","handy":"6MAI","time":"S2"})" },
        { *MakeChallengeResponseLine(false, true, 0),
            R"({"cmd":"CHALLENGE_RESPONSE","resume":false,"resp":true,"ngReason":"OK"})" },
        { *MakeChallengeResponseLine(false, false, 8),
            R"({"cmd":"CHALLENGE_RESPONSE","resume":false,"resp":false,"ngReason":"FINISHED"})" },
        { MakeMoveLine(12, "+7776FU", 3, 1797), R"({"cmd":"MOVE","move":"12,+7776FU,3,1797"})" },
        { *MakeLoseLine(1, 61), R"({"cmd":"LOSE","reason":"TIMEOUT","time":61})" },
        { *MakeSuspendLine(1, 1), R"({"cmd":"SUSPEND","reason":"BUTTON","time":1})" },
        { MakeDrawLine("hanako", 4711), R"({"cmd":"DRAW","name":"hanako","gid":4711})" },
        { *MakeDrawResponseLine(false, 1), R"({"cmd":"DRAW_RESPONSE","resp":false,"ngReason":"DENIAL"})" },
        { *MakeForceResignLine(2), R"({"cmd":"FORCE_RESIGN","reason":"YOUR_OTEHOCHI"})" },
        { *MakeForceDrawLine(1), R"({"cmd":"FORCE_DRAW","reason":"SENNICHI_TE"})" },
        { *MakeVictoryLine(99, "taro", 1, 0),
            R"({"cmd":"VICTORY","gid":99,"myName":"taro","myColor":"WHITE","judged":"HORYU"})" },
        { *MakeGetUsersLine(5), R"({"cmd":"GET_USERS","block":"MEIJIN"})" },
        { MakeMessageLine(99, "よろしく"), R"({"cmd":"MESSAGE","gid":99,"message":"よろしく"})" },
        { MakeHotlineLine(99, "hi", "hanako"), R"({"cmd":"HOTLINE","gid":99,"message":"hi","to":"hanako"})" },
        { MakeWatchLine(true, 5), R"({"cmd":"WATCH","watch":true,"gid":5})" },
        { MakeReqWatchNamesLine(5, false), R"({"cmd":"REQ_WATCH_NAMES","gid":5,"req":false})" },
        { MakeGetUserLine("taro"), R"({"cmd":"GET_USER","name":"taro"})" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, std::string(c.expected) + "\r");
}

// Most of these indices equal the table's count, the first value past its end: room 5 of 5, wait 9
// of 9, strength 21 of 21. The others are -1, given directly or as the answer for handicap type 2,
// which has no index. So a failed lookup can be passed on and still builds nothing.
TEST(SentCommands, IndicesOutsideTheirTablesBuildNothing)
{
    EXPECT_FALSE(MakeRegistrationLine(5, 0));
    EXPECT_FALSE(MakeRegistrationLine(0, 9));
    EXPECT_FALSE(MakeRegistrationLine(-1, 0));
    EXPECT_FALSE(MakeChallengeLine("x", false, 0, 8, 0));
    EXPECT_FALSE(MakeChallengeLine("x", false, 0, HandicapIndexOfType(2), 0));
    EXPECT_FALSE(MakeChallengeLine("x", false, 0, 0, 4));
    EXPECT_FALSE(MakeChallengeResponseLine(false, true, 9));
    EXPECT_FALSE(MakeLoseLine(5, 1));
    EXPECT_FALSE(MakeSuspendLine(4, 1));
    EXPECT_FALSE(MakeDrawResponseLine(true, 2));
    EXPECT_FALSE(MakeForceResignLine(6));
    EXPECT_FALSE(MakeForceDrawLine(2));
    EXPECT_FALSE(MakeVictoryLine(1, "a", 2, 0));
    EXPECT_FALSE(MakeVictoryLine(1, "a", 0, 3));
    EXPECT_FALSE(MakeGetUsersLine(6));
    EXPECT_FALSE(MakeLoginGuestLine(1, "g", 21, ""));
}

// The carriage return ends a command, so one inside a user's text would split the line in two.
// Escaping turns it into a backslash and the letter r.
TEST(SentCommands, TextsAreEscapedSoTheLineEndsOnce)
{
    const std::string line = MakeMessageLine(1, "say \"hi\"\\\r\n\x01\tend");
    EXPECT_EQ(
        line, "{\"cmd\":\"MESSAGE\",\"gid\":1,\"message\":\"say \\\"hi\\\"\\\\\\r\\n\\u0001\\tend\"}\r");
    // find gives the first carriage return; if that is the last byte, there is no other.
    EXPECT_EQ(line.find('\r'), line.size() - 1);
    // Bytes that are not UTF-8 cannot break the JSON text either.
    EXPECT_EQ(
        MakeGetUserLine("a\xff\xc3"), "{\"cmd\":\"GET_USER\",\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\"}\r");
    // A text is never a key or a command of its own.
    EXPECT_EQ(MakeGetUserLine("\",\"cmd\":\"BYE"),
        "{\"cmd\":\"GET_USER\",\"name\":\"\\\",\\\"cmd\\\":\\\"BYE\"}\r");
}

// Accepts an optional minus sign and decimal digits, with leading zeros, and nothing else: no
// space, no exponent, no trailing letter. The last text has 19 digits and would still fit in a
// long long, so the reader's limit is tighter than the type's.
TEST(SentCommands, GameIdTexts)
{
    struct Case {
        const char* text;
        bool ok;
        long long gid;
    } cases[] = {
        { "4711", true, 4711 },
        { "007", true, 7 },
        { "-3", true, -3 },
        { "", false, 0 },
        { "-", false, 0 },
        { "12a", false, 0 },
        { " 12", false, 0 },
        { "1e5", false, 0 },
        { "1234567890123456789", false, 0 },
    };
    for (const Case& c : cases) {
        // A start value that no accepted text gives, so a reader that forgot to store its result
        // would be noticed.
        long long gid = -99;
        EXPECT_EQ(ParseGameIdText(c.text, gid), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(gid, c.gid) << c.text;
        }
    }
}

// An index ties together the word on the wire and the label on the screen, so adding or moving an
// entry changes what is sent. The counts are also the bounds that the command builders keep to.
TEST(CodeTables, SizesAndWords)
{
    EXPECT_EQ(BooleanWords().Count(), 2);
    EXPECT_EQ(StrengthWords().Count(), 21);
    EXPECT_EQ(RoomWords().Count(), 5);
    EXPECT_EQ(WaitWords().Count(), 9);
    EXPECT_EQ(HandicapWords().Count(), 8);
    EXPECT_EQ(TimeLimitWords().Count(), 4);
    EXPECT_EQ(ChallengeResponseWords().Count(), 9);
    EXPECT_EQ(GameResultWords().Count(), 5);
    EXPECT_EQ(LoseReasonWords().Count(), 5);
    EXPECT_EQ(SuspendReasonWords().Count(), 4);
    EXPECT_EQ(DrawResponseWords().Count(), 2);
    EXPECT_EQ(ForceResignWords().Count(), 6);
    EXPECT_EQ(ForceDrawWords().Count(), 2);
    EXPECT_EQ(ColourWords().Count(), 2);
    EXPECT_EQ(VictoryJudgementWords().Count(), 3);
    EXPECT_EQ(UserBlockWords().Count(), 6);

    EXPECT_STREQ(StrengthWords().Code(6), "1k");
    EXPECT_EQ(std::u16string(StrengthWords().Label(15)), u"十級");
    EXPECT_EQ(std::u16string(WaitWords().Label(1)), u"待ち（持ち時間希望なし）");
    EXPECT_EQ(std::u16string(UserBlockWords().Label(2)), u"上級者(1～5級)");
    // Find goes from word to index and gives -1 for an unknown word; Code and Label give a null
    // pointer outside the table.
    EXPECT_EQ(WaitWords().Find("W"), 0);
    EXPECT_EQ(GameResultWords().Find("WHITE_SUSPENDED"), 4);
    EXPECT_EQ(GameResultWords().Find("NONE"), -1);
    EXPECT_EQ(RoomWords().Code(5), nullptr);
    EXPECT_EQ(RoomWords().Label(-1), nullptr);

    // Board handicap types have gaps, command indices do not: type 3 is index 2, and type 11 is
    // index 7. Both directions must agree for each of the eight.
    const int types[] = { 0, 1, 3, 4, 5, 6, 8, 11 };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(HandicapTypeOfIndex(i), types[i]);
        EXPECT_EQ(HandicapIndexOfType(types[i]), i);
    }
    // Types without a word in the protocol must not fall onto a neighbour's index.
    for (int type : { 2, 7, 9, 10, 12, 13, -1 })
        EXPECT_EQ(HandicapIndexOfType(type), -1);
    EXPECT_EQ(HandicapTypeOfIndex(8), -1);
}

// Expected values are sha256sum of the same UTF-8 text.
TEST(LoginDigest, EqualsSha256OfPrefixLowerNameAndPassword)
{
    EXPECT_EQ(MakeLoginDigest(u"ab", u"Taro", u"Secret1"),
        "8bda3dec8a9f2733a0d1f95aff4022ed434a42366d56a8ddc7a5fa7ff78da8fe");
    // The case of the name makes no difference, while the next check shows that the case of the
    // password does.
    EXPECT_EQ(MakeLoginDigest(u"ab", u"TARO", u"Secret1"), MakeLoginDigest(u"ab", u"taro", u"Secret1"));
    EXPECT_EQ(MakeLoginDigest(u"ab", u"taro", u"SECRET1"),
        "9ec53d996a5da65c045e600284349d61bc19bcfb049109fc4f901bc47143255b");
    // Unicode lower-casing of the name, full-width letters included.
    EXPECT_EQ(MakeLoginDigest(u"ab", u"ＴＡＲＯ", u"pw"),
        "c40f43a2ed8c69ab095671b50cd03e54a5f6872dacd9eb9368e12275107032af");
    EXPECT_EQ(MakeLoginDigest(u"Xy", u"山田", u"Pass"),
        "c26bac8c49333211050c78845f5b0118f353beef7ad0b2179c3c1b6accb760f7");

    // Empty name and password still give a full digest: 32 bytes as 64 lower-case hex digits.
    const std::string d = MakeLoginDigest(u"zz", u"", u"");
    ASSERT_EQ(d.size(), 64u);
    EXPECT_EQ(d.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// One byte of the field is kept for the terminating zero. A field of 3 leaves two bytes for "aあ";
// the second character needs three, so only the a is copied.
TEST(Utf8Text, FieldsAreCutAtCharacterBoundariesAndTerminated)
{
    // field is the size passed to the copy and must stay within the 16 bytes of the buffer below.
    // The text with \xff is split into two literals because b would otherwise be read as a further
    // hex digit.
    struct Case {
        const char* text;
        std::size_t field;
        const char* expected;
    } cases[] = {
        { "abc", 8, "abc" },
        { "abcdefgh", 8, "abcdefg" },
        { "あいう", 8, "あい" }, // 9 bytes; the third character would need byte 8
        { "あいう", 10, "あいう" },
        { "aあ", 3, "a" },
        { "a\xff"
          "b",
            4,
            "a\xff"
            "b" }, // broken bytes are kept one by one
        { "", 1, "" },
    };
    for (const Case& c : cases) {
        char field[16];
        // Filled with X so that a missing terminating zero shows up as a longer text.
        std::memset(field, 'X', sizeof field);
        const std::size_t n = CopyUtf8Field(field, c.field, c.text);
        EXPECT_STREQ(field, c.expected) << c.text;
        EXPECT_EQ(n, std::strlen(c.expected));
    }
    // With size 0 there is no room even for the zero, so the byte must keep its value.
    char untouched = 'X';
    EXPECT_EQ(CopyUtf8Field(&untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched, 'X');

    // A complete three-byte character gives its length; the four sequences after it must give 0,
    // each for a different reason.
    EXPECT_EQ(Utf8SequenceLength("\xe3\x81\x82"), 3u);
    EXPECT_EQ(Utf8SequenceLength("\xc0\x80"), 0u); // overlong
    EXPECT_EQ(Utf8SequenceLength("\xed\xa0\x80"), 0u); // surrogate
    EXPECT_EQ(Utf8SequenceLength("\xf4\x90\x80\x80"), 0u); // beyond U+10FFFF
    EXPECT_EQ(Utf8SequenceLength("\xe3\x81"), 0u); // cut
}

} // namespace
} // namespace boardnet
