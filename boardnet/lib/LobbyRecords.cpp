/*
 * Turns parsed server objects into the fixed-size records that the host reads. Short code words
 * become indices through table or list lookups, and texts are copied with the limit taken from the
 * target array itself. List and challenge records share one common fill, then each sets its flag
 * by its own rule. OrderUserList sorts indices first and builds the records only at the end.
 */
#include "LobbyRecords.h"

#include "CodeTables.h"
#include "Utf8Text.h"

#include <algorithm>

namespace boardnet {
namespace {

template <std::size_t N> void CopyLobbyText(char (&field)[N], std::string_view text)
{
    CopyUtf8Field(field, N, text);
}

void FillCommonFields(NPUserRecord& out, const UserEntry& in)
{
    CopyLobbyText(out.u, in.u);
    CopyLobbyText(out.a, in.a);
    out.r = in.r;
    out.g = in.g;
    CopyLobbyText(out.o, in.o);
    out.w = in.w;
    out.l = in.l;
    CopyLobbyText(out.t, in.t);
    out.m = in.m;
    const int room = RoomIndexOfCode(in.e);
    // An unknown code leaves the field alone: 0 in a fresh list record, the previous index in a
    // refilled challenge record.
    if (room >= 0) out.room = room;
    const int wait = WaitIndexOfCode(in.s);
    if (wait >= 0) out.wait = wait;
}

int RoomPriority(std::string_view e)
{
    // Higher sorts earlier: T 4, R 3, F 2, L 1. M is not in the list and gets 3 through the
    // fallback, level with R; an unknown word gets 0 like the empty one.
    return IndexOfWord(e, { "", "L", "F", "R", "T" }, e == "M" ? 3 : 0);
}

} // namespace

int IndexOfWord(std::string_view word, std::initializer_list<std::string_view> list, int fallback)
{
    int i = 0;
    for (std::string_view w : list) {
        if (w == word) return i;
        ++i;
    }
    return fallback;
}

std::int8_t StrengthOfWord(std::string_view word)
{
    if (word.empty()) return 0;
    const char last = word.back();
    const int sign = (last == 'D' || last == 'd') ? 1 : (last == 'K' || last == 'k') ? -1 : 0;
    if (sign == 0) return 0;
    int n = 0;
    for (char c : word.substr(0, word.size() - 1)) {
        if (c < '0' || c > '9') break;
        // The cap holds n at 1000, so a long run of digits cannot overflow int; "200K" gives -200,
        // which the clamp below turns into -128.
        n = std::min(n * 10 + (c - '0'), 1000);
    }
    return static_cast<std::int8_t>(std::clamp(sign * n, -128, 127));
}

int RoomIndexOfCode(std::string_view code)
{
    return RoomWords().Find(code);
}

int WaitIndexOfCode(std::string_view code)
{
    return IndexOfWord(code, { "L", "W", "RM", "R!", "RV", "S1", "S2", "15", "30", "P", "E" }, -1);
}

int TimeIndexOfWord(std::string_view word)
{
    const int i = TimeLimitWords().Find(word);
    return i < 0 ? 3 : i;
}

int HandicapTypeOfWord(std::string_view word)
{
    const int i = HandicapWords().Find(word);
    return i < 0 ? 0 : HandicapTypeOfIndex(i);
}

NPUserRecord MakeUserListRecord(const UserEntry& user)
{
    NPUserRecord out {};
    FillCommonFields(out, user);
    out.strength = StrengthOfWord(user.d);
    out.qFlag = user.q == "?" ? 0 : 1;
    return out;
}

void FillChallengeRecord(NPChallengeRecord& record, const ChallengedRecord& challenge)
{
    NPUserRecord& out = record.user;
    FillCommonFields(out, challenge.user);
    out.strength = StrengthOfWord(challenge.user.d);
    // Unlike the list record's 0 or 1, this holds the first byte of q itself, or 0 when q is
    // empty.
    out.qFlag = challenge.user.q.empty() ? 0 : static_cast<std::uint8_t>(challenge.user.q[0]);
    record.resume = challenge.resume ? 1 : 0;
    record.timeIndex = TimeIndexOfWord(challenge.timeCondition);
    record.handicapType = HandicapTypeOfWord(challenge.handy);
}

NPMyUserInfo MakeMyUserInfo(const LoginUser& user)
{
    NPMyUserInfo out {};
    out.uid = user.uid;
    CopyLobbyText(out.name, user.name);
    out.rating = user.rating;
    out.bestRating = user.bestRating;
    CopyLobbyText(out.locality, user.locality);
    out.win = user.record.win;
    out.lose = user.record.lose;
    out.draw = user.record.draw;
    CopyLobbyText(out.lastLogin, user.lastLogin);
    CopyLobbyText(out.title, user.title);
    out.meijin = user.meijin;
    out.yellowCard = user.yellowCard;
    out.judged = user.judged;
    return out;
}

std::vector<NPUserRecord> OrderUserList(const std::vector<UserEntry>& users, std::string_view ownName)
{
    std::vector<std::size_t> order;
    order.reserve(users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (users[i].u != ownName) order.push_back(i);
    }
    // Filled for all users, own name included, so that the indices in order fit both users and
    // priority.
    std::vector<int> priority(users.size());
    for (std::size_t i = 0; i < users.size(); ++i)
        priority[i] = RoomPriority(users[i].e);
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        if (priority[x] != priority[y]) return priority[x] > priority[y];
        if (users[x].r != users[y].r) return users[x].r > users[y].r;
        const int byName = users[x].u.compare(users[y].u);
        if (byName != 0) return byName < 0;
        // Two different entries have different indices and so never compare equal; the unstable
        // std::sort still gives one fixed order.
        return x > y; // the later arrival first
    });
    std::vector<NPUserRecord> out;
    out.reserve(order.size());
    for (std::size_t i : order)
        out.push_back(MakeUserListRecord(users[i]));
    return out;
}

} // namespace boardnet
