#include "ReceivedCommands.h"

#include <array>
#include <exception>
#include <limits>

#include <picojson.h>

#include "CommandDump.h"

namespace boardnet {
namespace {

using picojson::array;
using picojson::object;
using picojson::value;

constexpr std::array<std::string_view, kServerCommandCount> kWireNames = { "LOGIN_RESULT",
    "REGISTRATION_RESULT", "CHALLENGED", "CHALLENGE_CANCELED", "CHALLENGE_CONFIRMATION", "START_GAME",
    "RESTART_GAME", "MOVED", "END_GAME", "BYED", "DRAWED", "DRAW_CANCELED", "DRAW_CONFIRMATION",
    "HOW_ARE_YOUED", "I_AM_FINED", "FORCE_RESIGNED", "FORCE_DRAWED", "REGI_RESUMED_BICCRI", "VICTORY_RESULT",
    "WATCH_RESULT", "WATCH_NAMES", "WATCH_NUM", "USERS", "NAMES", "USER", "MESSAGED", "HOTLINED" };

const value* Member(const object& o, const char* key)
{
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

template <typename T> const T* MemberAs(const object& o, const char* key)
{
    const value* v = Member(o, key);
    return v != nullptr && v->is<T>() ? &v->get<T>() : nullptr;
}

// Truncates toward zero; numbers beyond the 32-bit range stick at its ends.
std::int32_t ClampToInt32(double d)
{
    if (d >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(d);
}

void Read(const object& o, const char* key, std::uint8_t& out)
{
    if (const bool* b = MemberAs<bool>(o, key)) out = *b ? 1 : 0;
}

void Read(const object& o, const char* key, std::int32_t& out)
{
    if (const double* d = MemberAs<double>(o, key)) out = ClampToInt32(*d);
}

void Read(const object& o, const char* key, std::string& out)
{
    if (const std::string* s = MemberAs<std::string>(o, key)) out = *s;
}

void Read(const object& o, const char* key, std::vector<std::string>& out)
{
    const array* a = MemberAs<array>(o, key);
    if (a == nullptr) return;
    for (const value& v : *a) {
        if (v.is<std::string>()) out.push_back(v.get<std::string>());
    }
}

void ReadFields(const object& o, LoginUser::Record& r)
{
    Read(o, "win", r.win);
    Read(o, "lose", r.lose);
    Read(o, "draw", r.draw);
}

void ReadFields(const object& o, LoginUser& u)
{
    Read(o, "uid", u.uid);
    Read(o, "name", u.name);
    Read(o, "rating", u.rating);
    Read(o, "bestRating", u.bestRating);
    Read(o, "locality", u.locality);
    if (const object* r = MemberAs<object>(o, "record")) ReadFields(*r, u.record);
    Read(o, "lastLogin", u.lastLogin);
    Read(o, "title", u.title);
    Read(o, "meijin", u.meijin);
    Read(o, "yellowCard", u.yellowCard);
    Read(o, "judged", u.judged);
}

void ReadFields(const object& o, UserEntry& u)
{
    Read(o, "u", u.u);
    Read(o, "a", u.a);
    Read(o, "d", u.d);
    Read(o, "r", u.r);
    Read(o, "q", u.q);
    Read(o, "e", u.e);
    Read(o, "s", u.s);
    Read(o, "g", u.g);
    Read(o, "o", u.o);
    Read(o, "w", u.w);
    Read(o, "l", u.l);
    Read(o, "t", u.t);
    Read(o, "m", u.m);
}

void ReadFields(const object& o, GameInfo& g)
{
    Read(o, "gid", g.gid);
    Read(o, "room", g.room);
    Read(o, "blackName", g.blackName);
    Read(o, "whiteName", g.whiteName);
    Read(o, "timeCondition", g.timeCondition);
    Read(o, "handy", g.handy);
    Read(o, "judgeRight", g.judgeRight);
    Read(o, "blackRating", g.blackRating);
    Read(o, "whiteRating", g.whiteRating);
    Read(o, "blackRemainTime", g.blackRemainTime);
    Read(o, "whiteRemainTime", g.whiteRemainTime);
    Read(o, "kifu", g.kifu);
}

void ReadFields(const object& o, UserRecord::Watch& w)
{
    Read(o, "gid", w.gid);
    Read(o, "blackName", w.blackName);
    Read(o, "whiteName", w.whiteName);
}

// A nested group is read only when its member is an object.
template <typename Group> void Read(const object& o, const char* key, Group& out)
{
    if (const object* inner = MemberAs<object>(o, key)) ReadFields(*inner, out);
}

void Read(const object& o, const char* key, std::vector<UserEntry>& out)
{
    const array* a = MemberAs<array>(o, key);
    if (a == nullptr) return;
    for (const value& v : *a) {
        if (!v.is<object>()) continue;
        UserEntry entry;
        ReadFields(v.get<object>(), entry);
        out.push_back(std::move(entry));
    }
}

void ReadRecord(const object& o, LoginResultRecord& r)
{
    Read(o, "result", r.result);
    Read(o, "ngReason", r.ngReason);
    Read(o, "user", r.user);
    Read(o, "numInDojo", r.numInDojo);
}

void ReadRecord(const object& o, RegistrationResultRecord& r)
{
    Read(o, "result", r.result);
    Read(o, "ngReason", r.ngReason);
    Read(o, "room", r.room);
    Read(o, "wait", r.wait);
}

void ReadRecord(const object& o, ChallengedRecord& r)
{
    Read(o, "resume", r.resume);
    Read(o, "user", r.user);
    Read(o, "timeCondition", r.timeCondition);
    Read(o, "handy", r.handy);
}

void ReadRecord(const object& o, ConfirmationRecord& r)
{
    Read(o, "conf", r.conf);
    Read(o, "ngReason", r.ngReason);
}

void ReadRecord(const object& o, StartGameRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "blackName", r.blackName);
    Read(o, "whiteName", r.whiteName);
    Read(o, "blackRating", r.blackRating);
    Read(o, "whiteRating", r.whiteRating);
    Read(o, "timeCondition", r.timeCondition);
    Read(o, "handy", r.handy);
}

void ReadRecord(const object& o, RestartGameRecord& r)
{
    Read(o, "game", r.game);
}

void ReadRecord(const object& o, MovedRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "move", r.move);
}

void ReadRecord(const object& o, EndGameRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "reason", r.reason);
    Read(o, "time", r.time);
}

void ReadRecord(const object& o, ByedRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "name", r.name);
    Read(o, "down", r.down);
}

void ReadRecord(const object& o, DrawedRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "name", r.name);
}

void ReadRecord(const object& o, ForcedEndRecord& r)
{
    Read(o, "reason", r.reason);
}

void ReadRecord(const object& o, VictoryResultRecord& r)
{
    Read(o, "result", r.result);
    Read(o, "ngReason", r.ngReason);
}

void ReadRecord(const object& o, WatchResultRecord& r)
{
    Read(o, "result", r.result);
    Read(o, "ngReason", r.ngReason);
    Read(o, "blackExist", r.blackExist);
    Read(o, "whiteExist", r.whiteExist);
    Read(o, "playing", r.playing);
    Read(o, "game", r.game);
}

void ReadRecord(const object& o, WatchNamesRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "names", r.names);
}

void ReadRecord(const object& o, WatchNumRecord& r)
{
    Read(o, "gid", r.gid);
    Read(o, "num", r.num);
}

void ReadRecord(const object& o, UsersRecord& r)
{
    Read(o, "block", r.block);
    Read(o, "numInTRoom", r.numInTRoom);
    Read(o, "numInDojo", r.numInDojo);
    Read(o, "user", r.user);
}

void ReadRecord(const object& o, NamesRecord& r)
{
    Read(o, "numInTRoom", r.numInTRoom);
    Read(o, "numInDojo", r.numInDojo);
    Read(o, "names", r.names);
}

void ReadRecord(const object& o, UserRecord& r)
{
    Read(o, "user", r.user);
    Read(o, "watch", r.watch);
}

void ReadRecord(const object& o, MessageRecord& r)
{
    Read(o, "name", r.name);
    Read(o, "gid", r.gid);
    Read(o, "message", r.message);
}

template <typename Record> void Refill(const object& o, Record& r)
{
    r.Clear();
    ReadRecord(o, r);
}

void FillRecord(CommandRecordSet& set, int command, const object& o)
{
    switch (command) {
    case kLoginResult:
        return Refill(o, set.m_LoginResult);
    case kRegistrationResult:
        return Refill(o, set.m_RegistrationResult);
    case kChallenged:
        return Refill(o, set.m_Challenged);
    case kChallengeConfirmation:
        return Refill(o, set.m_ChallengeConfirmation);
    case kStartGame:
        return Refill(o, set.m_StartGame);
    case kRestartGame:
        return Refill(o, set.m_RestartGame);
    case kMoved:
        return Refill(o, set.m_Moved);
    case kEndGame:
        return Refill(o, set.m_EndGame);
    case kByed:
        return Refill(o, set.m_Byed);
    case kDrawed:
        return Refill(o, set.m_Drawed);
    case kDrawConfirmation:
        return Refill(o, set.m_DrawConfirmation);
    case kForceResigned:
        return Refill(o, set.m_ForceResigned);
    case kForceDrawed:
        return Refill(o, set.m_ForceDrawed);
    case kVictoryResult:
        return Refill(o, set.m_VictoryResult);
    case kWatchResult:
        return Refill(o, set.m_WatchResult);
    case kWatchNames:
        return Refill(o, set.m_WatchNames);
    case kWatchNum:
        return Refill(o, set.m_WatchNum);
    case kUsers:
        return Refill(o, set.m_Users);
    case kNames:
        return Refill(o, set.m_Names);
    case kUser:
        return Refill(o, set.m_User);
    case kMessaged:
        return Refill(o, set.m_Messaged);
    case kHotlined:
        return Refill(o, set.m_Hotlined);
    default:
        return; // the commands without fields
    }
}

int CommandIndex(const std::string& name)
{
    for (int i = 0; i < kServerCommandCount; ++i) {
        if (kWireNames[i] == name) return i;
    }
    return kUnknownCommand;
}

// Reads the first JSON value of the line; whatever was built before a syntax error stays.
value ReadLineValue(std::string_view line)
{
    value v;
    const char* first = line.data();
    try {
        picojson::parse(v, first, line.data() + line.size());
    } catch (const std::exception&) {
        // A number beyond double range stops the reader like a syntax error.
    }
    return v;
}

} // namespace

std::string_view ServerCommandName(int command)
{
    return command >= 0 && command < kServerCommandCount ? kWireNames[command] : std::string_view {};
}

int ParseServerCommand(CommandRecordSet& set, std::string_view line, const std::filesystem::path& dumpFolder)
{
    try {
        line = line.substr(0, line.find('\0')); // the line ends at its first NUL
        const value v = ReadLineValue(line);
        if (!v.is<object>()) return kUnknownCommand;
        const object& o = v.get<object>();
        const std::string* cmd = MemberAs<std::string>(o, "cmd");
        if (cmd == nullptr) return kUnknownCommand;
        const int command = CommandIndex(*cmd);
        FillRecord(set, command, o);
        DumpServerCommand(set, command, dumpFolder);
        return command;
    } catch (const std::exception&) {
        return kUnknownCommand; // out of memory
    }
}

} // namespace boardnet
