/*
 * Checks how words and codes of the server's user entries become the fixed records handed to the
 * host: strength words, one list entry, a challenge and the order of the whole list. The challenge
 * test fills the same record twice, because an unknown code can leave the value of the call
 * before.
 */
#include "LobbyRecords.h"

#include <gtest/gtest.h>

namespace boardnet {
namespace {

TEST(LobbyRecords, StrengthWords)
{
    // D counts up and K down, in either case. The result is held to -128..127, so 999D gives 127;
    // a word that lacks the number or a known letter gives 0.
    const std::pair<const char*, int> cases[] = { { "6D", 6 }, { "1d", 1 }, { "15k", -15 }, { "1K", -1 },
        { "", 0 }, { "D", 0 }, { "?", 0 }, { "999D", 127 }, { "999k", -128 }, { "3x", 0 } };
    for (const auto& [word, strength] : cases)
        EXPECT_EQ(StrengthOfWord(word), strength) << word;
}

TEST(LobbyRecords, UserListEntryFromItsObject)
{
    UserEntry u;
    u.u = "hanako";
    u.a = "Osaka";
    u.d = "2D";
    u.r = 1700;
    u.q = "";
    u.e = "M";
    u.s = "E";
    u.o = std::string(40, 'o'); // longer than its field
    u.m = 3;
    const NPUserRecord r = MakeUserListRecord(u);
    EXPECT_STREQ(r.u, "hanako");
    EXPECT_EQ(r.strength, 2);
    EXPECT_EQ(r.r, 1700);
    EXPECT_EQ(r.qFlag, 1);
    EXPECT_EQ(r.room, 4);
    EXPECT_EQ(r.wait, 10);
    // 40 characters are cut to 31, and the result still ends in a NUL.
    EXPECT_EQ(std::string(r.o), std::string(31, 'o'));
    EXPECT_EQ(r.m, 3);
}

TEST(LobbyRecords, ChallengeKeepsRoomAndWaitOfThePreviousOneForUnknownCodes)
{
    NPChallengeRecord record {};
    ChallengedRecord c;
    c.user.u = "jiro";
    c.user.e = "T";
    c.user.s = "30";
    c.user.q = "Q";
    c.timeCondition = "S2";
    c.handy = "6MAI";
    FillChallengeRecord(record, c);
    EXPECT_EQ(record.user.room, 3);
    EXPECT_EQ(record.user.wait, 8);
    EXPECT_EQ(record.user.qFlag, 'Q');
    EXPECT_EQ(record.timeIndex, 1);
    EXPECT_EQ(record.handicapType, 11);

    // An unknown room code, so the room 3 set by the first call must stay; the unknown handicap
    // below goes back to 0 instead.
    c.user.e = "X";
    c.user.s = "";
    c.user.q = "";
    c.timeCondition = "60";
    c.handy = "8MAI";
    FillChallengeRecord(record, c);
    EXPECT_EQ(record.user.room, 3);
    EXPECT_EQ(record.user.wait, 8);
    EXPECT_EQ(record.user.qFlag, 0);
    EXPECT_EQ(record.timeIndex, 3);
    EXPECT_EQ(record.handicapType, 0);
}

UserEntry User(const char* name, const char* room, int rating, const char* a = "")
{
    UserEntry u;
    u.u = name;
    u.e = room;
    u.r = rating;
    u.a = a;
    return u;
}

// Rooms come in the order T, M, R, F, L and then the unknown "?", so zzz is last in spite of its
// rating of 3000. The own entry, me, is left out. Of the two kiku entries with equal room and
// rating the later one comes first.
TEST(LobbyRecords, UserListOrder)
{
    const std::vector<UserEntry> users { User("ume", "L", 1500), User("me", "T", 2000),
        User("kiku", "T", 1500), User("bara", "R", 1500), User("ayame", "M", 1500), User("zzz", "?", 3000),
        User("kiku", "T", 1500, "second"), User("kikuX", "T", 1500), User("fuji", "F", 1400),
        User("fuji", "F", 1600) };
    const std::vector<NPUserRecord> list = OrderUserList(users, "me");
    std::vector<std::string> names;
    for (const NPUserRecord& r : list)
        names.push_back(std::string(r.u) + (r.a[0] ? "/" + std::string(r.a) : ""));
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "kiku/second", "kiku", "kikuX", "ayame", "bara", "fuji", "fuji", "ume", "zzz" }));
    // The names alone cannot tell the two fuji apart; the one rated 1600 must precede the one
    // rated 1400.
    EXPECT_EQ(list[5].r, 1600);
}

} // namespace
} // namespace boardnet
