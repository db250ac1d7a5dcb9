// Commands the game server sends, one JSON object per line, and the records that hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace boardnet {

// Index of a received command; kUnknownCommand for anything the client does not understand.
enum ServerCommand : int {
    // The values index the table of wire names, so the order here must match that table; a command
    // moved or inserted in one place alone would be taken for its neighbour.
    kLoginResult = 0,
    kRegistrationResult,
    kChallenged,
    // Has no record, and neither have kDrawCanceled, kHowAreYoued, kIAmFined and
    // kRegiResumedBiccri. The parser still returns their index and has a dump of one empty line
    // written, but drops whatever else the line held.
    kChallengeCanceled,
    kChallengeConfirmation,
    kStartGame,
    kRestartGame,
    kMoved,
    kEndGame,
    kByed,
    kDrawed,
    kDrawCanceled,
    kDrawConfirmation,
    kHowAreYoued,
    kIAmFined,
    kForceResigned,
    kForceDrawed,
    kRegiResumedBiccri,
    kVictoryResult,
    kWatchResult,
    kWatchNames,
    kWatchNum,
    kUsers,
    kNames,
    kUser,
    kMessaged,
    kHotlined,
    // Must stay last: its value, 27, is also the number of known commands, and it matches no entry
    // in Records().
    kUnknownCommand,
};

inline constexpr int kServerCommandCount = kUnknownCommand;

// Wire name of a command ("LOGIN_RESULT" ...), or an empty view outside 0..26.
std::string_view ServerCommandName(int command);

// One field of a record: its JSON key, which also names it in the dump, and its member. Each
// record lists its fields once, in Fields(), in the order they are read and dumped. The
// member's type says how the field is read: std::uint8_t a bool (0 or 1), std::int32_t an
// int, std::string a text, a vector of texts or of UserEntry a list, and a struct with
// Fields() of its own a nested group.
template <typename Record, typename T> struct Field {
    // Just the pointer is stored, so the key must live as long as the field list; the lists here
    // use literals.
    const char* key;
    // Names a member, not an object: the parser writes through group.*field.member and the dump
    // reads through it, so one list serves both.
    T Record::*member;
};
// Lets a list write Field { "win", &LoginUser::Record::win } and have the record type and the
// member type deduced, so the way a field is read follows from the member's declaration.
template <typename Record, typename T> Field(const char*, T Record::*) -> Field<Record, T>;

// A nested group of fields (a JSON object inside the line's object).
template <typename T>
concept FieldGroup = requires
{
    T::Fields();
};

// The user object inside LOGIN_RESULT. Its own nested group makes paths three deep:
// {"user":{"record":{"win":3}}} fills user.record.win and is dumped as
// "m_LoginResult.user.record.win:3".
struct LoginUser {
    // Needs no Clear() of its own, because assigning a fresh LoginUser resets it with the rest.
    struct Record {
        // JSON numbers are doubles; they are cut toward zero and held to the 32-bit range, so 12.9
        // reads as 12 and 3000000000 as 2147483647.
        std::int32_t win = 0;
        std::int32_t lose = 0;
        std::int32_t draw = 0;
        // A function rather than a data member, because inside a function body the class is
        // complete and its members can be named by pointer.
        static constexpr auto Fields()
        {
            return std::tuple {
                Field { "win", &LoginUser::Record::win },
                Field { "lose", &LoginUser::Record::lose },
                Field { "draw", &LoginUser::Record::draw },
            };
        }
    };
    std::int32_t uid = 0;
    std::string name;
    std::int32_t rating = 0;
    std::int32_t bestRating = 0;
    std::string locality;
    Record record;
    std::string lastLogin;
    std::string title;
    std::int32_t meijin = 0;
    std::int32_t yellowCard = 0;
    std::int32_t judged = 0;
    void Clear() { *this = LoginUser {}; }
    static constexpr auto Fields()
    {
        // A member left out of this list is neither read nor dumped and keeps its cleared value.
        // The order is also the order of the dump's lines.
        return std::tuple {
            Field { "uid", &LoginUser::uid },
            Field { "name", &LoginUser::name },
            Field { "rating", &LoginUser::rating },
            Field { "bestRating", &LoginUser::bestRating },
            Field { "locality", &LoginUser::locality },
            Field { "record", &LoginUser::record },
            Field { "lastLogin", &LoginUser::lastLogin },
            Field { "title", &LoginUser::title },
            Field { "meijin", &LoginUser::meijin },
            Field { "yellowCard", &LoginUser::yellowCard },
            Field { "judged", &LoginUser::judged },
        };
    }
};

// Used in three places: as the object in CHALLENGED and in USER and as the element of the USERS
// list. Keys and member names coincide, but it is the keys that must match the wire.
struct UserEntry {
    std::string u;
    std::string a;
    std::string d;
    std::int32_t r = 0;
    std::string q;
    std::string e;
    std::string s;
    std::int32_t g = 0;
    std::string o;
    std::int32_t w = 0;
    std::int32_t l = 0;
    std::string t;
    std::int32_t m = 0;
    void Clear() { *this = UserEntry {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "u", &UserEntry::u },
            Field { "a", &UserEntry::a },
            Field { "d", &UserEntry::d },
            Field { "r", &UserEntry::r },
            Field { "q", &UserEntry::q },
            Field { "e", &UserEntry::e },
            Field { "s", &UserEntry::s },
            Field { "g", &UserEntry::g },
            Field { "o", &UserEntry::o },
            Field { "w", &UserEntry::w },
            Field { "l", &UserEntry::l },
            Field { "t", &UserEntry::t },
            Field { "m", &UserEntry::m },
        };
    }
};

// State of a whole game, shared by RESTART_GAME and WATCH_RESULT. As a nested group it is read
// only if the line's "game" member is an object; otherwise it stays cleared.
struct GameInfo {
    std::int32_t gid = 0;
    std::string room;
    std::string blackName;
    std::string whiteName;
    std::string timeCondition;
    std::string handy;
    std::int32_t judgeRight = 0;
    std::int32_t blackRating = 0;
    std::int32_t whiteRating = 0;
    std::int32_t blackRemainTime = 0;
    std::int32_t whiteRemainTime = 0;
    // Only string elements are kept, in their order. For ["a",7,"b"] the list holds a and b, and
    // the dump numbers them 0 and 1.
    std::vector<std::string> kifu;
    void Clear() { *this = GameInfo {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "gid", &GameInfo::gid },
            Field { "room", &GameInfo::room },
            Field { "blackName", &GameInfo::blackName },
            Field { "whiteName", &GameInfo::whiteName },
            Field { "timeCondition", &GameInfo::timeCondition },
            Field { "handy", &GameInfo::handy },
            Field { "judgeRight", &GameInfo::judgeRight },
            Field { "blackRating", &GameInfo::blackRating },
            Field { "whiteRating", &GameInfo::whiteRating },
            Field { "blackRemainTime", &GameInfo::blackRemainTime },
            Field { "whiteRemainTime", &GameInfo::whiteRemainTime },
            Field { "kifu", &GameInfo::kifu },
        };
    }
};

// After a refusal such as {"result":false,"ngReason":"GUEST_NG"} the user group is cleared, so
// nothing of an earlier successful login remains in the record.
struct LoginResultRecord {
    // Only a JSON true gives 1; false, a missing member and the number 1 all leave 0, so an
    // incomplete line reads as a refusal.
    std::uint8_t result = 0;
    std::string ngReason;
    LoginUser user;
    std::int32_t numInDojo = 0;
    // Called by the parser before each fill. Without it a field absent from the new line would
    // keep the value of the previous one, because reading does not reset a field it cannot find.
    void Clear() { *this = LoginResultRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "result", &LoginResultRecord::result },
            Field { "ngReason", &LoginResultRecord::ngReason },
            Field { "user", &LoginResultRecord::user },
            Field { "numInDojo", &LoginResultRecord::numInDojo },
        };
    }
};

struct RegistrationResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    std::string room;
    std::string wait;
    void Clear() { *this = RegistrationResultRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "result", &RegistrationResultRecord::result },
            Field { "ngReason", &RegistrationResultRecord::ngReason },
            Field { "room", &RegistrationResultRecord::room },
            Field { "wait", &RegistrationResultRecord::wait },
        };
    }
};

struct ChallengedRecord {
    std::uint8_t resume = 0;
    UserEntry user;
    std::string timeCondition;
    std::string handy;
    void Clear() { *this = ChallengedRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "resume", &ChallengedRecord::resume },
            Field { "user", &ChallengedRecord::user },
            Field { "timeCondition", &ChallengedRecord::timeCondition },
            Field { "handy", &ChallengedRecord::handy },
        };
    }
};

// CHALLENGE_CONFIRMATION and DRAW_CONFIRMATION.
struct ConfirmationRecord {
    std::uint8_t conf = 0;
    std::string ngReason;
    void Clear() { *this = ConfirmationRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "conf", &ConfirmationRecord::conf },
            Field { "ngReason", &ConfirmationRecord::ngReason } };
    }
};

// A line without blackRating and whiteRating is accepted and leaves both at 0, so a 0 here can
// also mean that no rating was sent.
struct StartGameRecord {
    std::int32_t gid = 0;
    std::string blackName;
    std::string whiteName;
    std::int32_t blackRating = 0;
    std::int32_t whiteRating = 0;
    // A text even when it looks like a number: "15" is kept as sent, while a bare 15 would leave
    // the field empty.
    std::string timeCondition;
    std::string handy;
    void Clear() { *this = StartGameRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "gid", &StartGameRecord::gid },
            Field { "blackName", &StartGameRecord::blackName },
            Field { "whiteName", &StartGameRecord::whiteName },
            Field { "blackRating", &StartGameRecord::blackRating },
            Field { "whiteRating", &StartGameRecord::whiteRating },
            Field { "timeCondition", &StartGameRecord::timeCondition },
            Field { "handy", &StartGameRecord::handy },
        };
    }
};

// The fields sit one level down, under "game"; a gid beside it at the top of the line is not read.
struct RestartGameRecord {
    GameInfo game;
    void Clear() { *this = RestartGameRecord {}; }
    static constexpr auto Fields() { return std::tuple { Field { "game", &RestartGameRecord::game } }; }
};

struct MovedRecord {
    std::int32_t gid = 0;
    // The server's move text in one piece, for example "2,-8384FU,12,888"; splitting it at the
    // commas is left to the user of the record.
    std::string move;
    void Clear() { *this = MovedRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "gid", &MovedRecord::gid }, Field { "move", &MovedRecord::move } };
    }
};

struct EndGameRecord {
    std::int32_t gid = 0;
    // May hold more than one word: "BLACK_LOSE,TIMEOUT" arrives as a single text with its comma.
    std::string reason;
    std::int32_t time = 0;
    void Clear() { *this = EndGameRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "gid", &EndGameRecord::gid },
            Field { "reason", &EndGameRecord::reason },
            Field { "time", &EndGameRecord::time },
        };
    }
};

struct ByedRecord {
    std::int32_t gid = 0;
    std::string name;
    std::uint8_t down = 0;
    void Clear() { *this = ByedRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "gid", &ByedRecord::gid },
            Field { "name", &ByedRecord::name },
            Field { "down", &ByedRecord::down },
        };
    }
};

struct DrawedRecord {
    std::int32_t gid = 0;
    std::string name;
    void Clear() { *this = DrawedRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "gid", &DrawedRecord::gid }, Field { "name", &DrawedRecord::name } };
    }
};

// FORCE_RESIGNED and FORCE_DRAWED.
struct ForcedEndRecord {
    std::string reason;
    void Clear() { *this = ForcedEndRecord {}; }
    static constexpr auto Fields() { return std::tuple { Field { "reason", &ForcedEndRecord::reason } }; }
};

struct VictoryResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    void Clear() { *this = VictoryResultRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "result", &VictoryResultRecord::result },
            Field { "ngReason", &VictoryResultRecord::ngReason } };
    }
};

// The parser fills the flags and the game whatever result says, so result has to be checked apart
// from them.
struct WatchResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    std::uint8_t blackExist = 0;
    std::uint8_t whiteExist = 0;
    std::uint8_t playing = 0;
    GameInfo game;
    void Clear() { *this = WatchResultRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "result", &WatchResultRecord::result },
            Field { "ngReason", &WatchResultRecord::ngReason },
            Field { "blackExist", &WatchResultRecord::blackExist },
            Field { "whiteExist", &WatchResultRecord::whiteExist },
            Field { "playing", &WatchResultRecord::playing },
            Field { "game", &WatchResultRecord::game },
        };
    }
};

struct WatchNamesRecord {
    std::int32_t gid = 0;
    // A missing list and an empty one both end as an empty vector.
    std::vector<std::string> names;
    void Clear() { *this = WatchNamesRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "gid", &WatchNamesRecord::gid },
            Field { "names", &WatchNamesRecord::names } };
    }
};

struct WatchNumRecord {
    std::int32_t gid = 0;
    std::int32_t num = 0;
    void Clear() { *this = WatchNumRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "gid", &WatchNumRecord::gid }, Field { "num", &WatchNumRecord::num } };
    }
};

struct UsersRecord {
    std::string block;
    std::int32_t numInTRoom = 0;
    std::int32_t numInDojo = 0;
    // Elements that are not objects are skipped and take no index. Each kept one is read into a
    // fresh UserEntry, so with {"u":"jiro","r":1490} followed by {"u":"taro"} the second has r 0,
    // not 1490.
    std::vector<UserEntry> user;
    // Reading appends to the list, so without this reset the users of one USERS line would be
    // added to those of the line before.
    void Clear() { *this = UsersRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "block", &UsersRecord::block },
            Field { "numInTRoom", &UsersRecord::numInTRoom },
            Field { "numInDojo", &UsersRecord::numInDojo },
            Field { "user", &UsersRecord::user },
        };
    }
};

struct NamesRecord {
    std::int32_t numInTRoom = 0;
    std::int32_t numInDojo = 0;
    std::vector<std::string> names;
    void Clear() { *this = NamesRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "numInTRoom", &NamesRecord::numInTRoom },
            Field { "numInDojo", &NamesRecord::numInDojo },
            Field { "names", &NamesRecord::names },
        };
    }
};

struct UserRecord {
    // If the line has no watch object, gid stays 0 and both names stay empty.
    struct Watch {
        std::int32_t gid = 0;
        std::string blackName;
        std::string whiteName;
        static constexpr auto Fields()
        {
            return std::tuple {
                Field { "gid", &UserRecord::Watch::gid },
                Field { "blackName", &UserRecord::Watch::blackName },
                Field { "whiteName", &UserRecord::Watch::whiteName },
            };
        }
    };
    UserEntry user;
    Watch watch;
    void Clear() { *this = UserRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple { Field { "user", &UserRecord::user }, Field { "watch", &UserRecord::watch } };
    }
};

// MESSAGED and HOTLINED.
struct MessageRecord {
    std::string name;
    std::int32_t gid = 0;
    std::string message;
    void Clear() { *this = MessageRecord {}; }
    static constexpr auto Fields()
    {
        return std::tuple {
            Field { "name", &MessageRecord::name },
            Field { "gid", &MessageRecord::gid },
            Field { "message", &MessageRecord::message },
        };
    }
};

// The last record of each received command; a record changes only when its own command
// arrives.
struct CommandRecordSet {
    // Each member's name is repeated as text in Records() and begins its dump lines, so a rename
    // here has to be made there too.
    LoginResultRecord m_LoginResult;
    RegistrationResultRecord m_RegistrationResult;
    ChallengedRecord m_Challenged;
    // Has the same type as m_DrawConfirmation but its own storage, so the answer to a draw offer
    // does not overwrite the answer to a challenge.
    ConfirmationRecord m_ChallengeConfirmation;
    StartGameRecord m_StartGame;
    RestartGameRecord m_RestartGame;
    MovedRecord m_Moved;
    EndGameRecord m_EndGame;
    ByedRecord m_Byed;
    DrawedRecord m_Drawed;
    ConfirmationRecord m_DrawConfirmation;
    ForcedEndRecord m_ForceResigned;
    ForcedEndRecord m_ForceDrawed;
    VictoryResultRecord m_VictoryResult;
    WatchResultRecord m_WatchResult;
    WatchNamesRecord m_WatchNames;
    WatchNumRecord m_WatchNum;
    UsersRecord m_Users;
    NamesRecord m_Names;
    UserRecord m_User;
    MessageRecord m_Messaged;
    MessageRecord m_Hotlined;

    // The record member of each command that has fields, with its name.
    static constexpr auto Records();
};

// Ties a command to its place in CommandRecordSet. T differs between entries, so the table is a
// tuple and is walked entry by entry instead of being indexed by the command.
template <typename T> struct CommandRecord {
    ServerCommand command;
    Field<CommandRecordSet, T> record;
};
template <typename T> CommandRecord(ServerCommand, Field<CommandRecordSet, T>) -> CommandRecord<T>;

// Defined after the class because its entries are CommandRecord objects, which name
// CommandRecordSet themselves. With an auto return type it can be used only below this definition,
// so VisitCommandRecord has to follow it.
constexpr auto CommandRecordSet::Records()
{
    using S = CommandRecordSet;
    // Each command appears at most once. A new command with fields needs its enumerator, wire
    // name, record member and an entry here; without the entry it is recognised but its fields are
    // dropped.
    return std::tuple {
        CommandRecord { kLoginResult, Field { "m_LoginResult", &S::m_LoginResult } },
        CommandRecord { kRegistrationResult, Field { "m_RegistrationResult", &S::m_RegistrationResult } },
        CommandRecord { kChallenged, Field { "m_Challenged", &S::m_Challenged } },
        CommandRecord {
            kChallengeConfirmation, Field { "m_ChallengeConfirmation", &S::m_ChallengeConfirmation } },
        CommandRecord { kStartGame, Field { "m_StartGame", &S::m_StartGame } },
        CommandRecord { kRestartGame, Field { "m_RestartGame", &S::m_RestartGame } },
        CommandRecord { kMoved, Field { "m_Moved", &S::m_Moved } },
        CommandRecord { kEndGame, Field { "m_EndGame", &S::m_EndGame } },
        CommandRecord { kByed, Field { "m_Byed", &S::m_Byed } },
        CommandRecord { kDrawed, Field { "m_Drawed", &S::m_Drawed } },
        CommandRecord { kDrawConfirmation, Field { "m_DrawConfirmation", &S::m_DrawConfirmation } },
        CommandRecord { kForceResigned, Field { "m_ForceResigned", &S::m_ForceResigned } },
        CommandRecord { kForceDrawed, Field { "m_ForceDrawed", &S::m_ForceDrawed } },
        CommandRecord { kVictoryResult, Field { "m_VictoryResult", &S::m_VictoryResult } },
        CommandRecord { kWatchResult, Field { "m_WatchResult", &S::m_WatchResult } },
        CommandRecord { kWatchNames, Field { "m_WatchNames", &S::m_WatchNames } },
        CommandRecord { kWatchNum, Field { "m_WatchNum", &S::m_WatchNum } },
        CommandRecord { kUsers, Field { "m_Users", &S::m_Users } },
        CommandRecord { kNames, Field { "m_Names", &S::m_Names } },
        CommandRecord { kUser, Field { "m_User", &S::m_User } },
        CommandRecord { kMessaged, Field { "m_Messaged", &S::m_Messaged } },
        CommandRecord { kHotlined, Field { "m_Hotlined", &S::m_Hotlined } },
    };
}

// Calls visit(member name, record) with the record of the command in set (const or not);
// false for a command without a record.
template <typename Set, typename Visit> bool VisitCommandRecord(Set& set, int command, Visit&& visit)
{
    // Set is deduced as const for the dump and non-const for the parser, and the record passed on
    // follows it. visit is compiled for every record type in the table, so it has to accept them
    // all, as a generic lambda does.
    return std::apply(
        [&](const auto&... slot) {
            // The comma drops visit's result and yields true, and the || fold stops there: for
            // kMoved the entries up to m_Moved are compared, one visit runs and the later ones are
            // not looked at. An index with no entry, kUnknownCommand included, gives false.
            return (
                (slot.command == command && (visit(slot.record.key, set.*slot.record.member), true)) || ...);
        },
        CommandRecordSet::Records());
}

// Reads one received line (UTF-8 JSON, possibly still ending in its CR), refills the record
// of its command, writes the command's dump file into dumpFolder (a device path) and returns
// the command's index; kUnknownCommand (no record changed, nothing written) for a line it
// cannot use. A value read before a syntax error (a cut line) is still used. Never throws.
int ParseServerCommand(CommandRecordSet& set, std::string_view line, std::u16string_view dumpFolder);

} // namespace boardnet
