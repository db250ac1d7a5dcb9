// Commands the game server sends, one JSON object per line, and the records that hold them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace boardnet {

// Index of a received command; kUnknownCommand for anything the client does not understand.
enum ServerCommand : int {
    kLoginResult = 0,
    kRegistrationResult,
    kChallenged,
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
    kUnknownCommand,
};

inline constexpr int kServerCommandCount = kUnknownCommand;

// Wire name of a command ("LOGIN_RESULT" ...), or an empty view outside 0..26.
std::string_view ServerCommandName(int command);

struct LoginUser {
    struct Record {
        std::int32_t win = 0;
        std::int32_t lose = 0;
        std::int32_t draw = 0;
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
};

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
};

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
    std::vector<std::string> kifu;
    void Clear() { *this = GameInfo {}; }
};

struct LoginResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    LoginUser user;
    std::int32_t numInDojo = 0;
    void Clear() { *this = LoginResultRecord {}; }
};

struct RegistrationResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    std::string room;
    std::string wait;
    void Clear() { *this = RegistrationResultRecord {}; }
};

struct ChallengedRecord {
    std::uint8_t resume = 0;
    UserEntry user;
    std::string timeCondition;
    std::string handy;
    void Clear() { *this = ChallengedRecord {}; }
};

// CHALLENGE_CONFIRMATION and DRAW_CONFIRMATION.
struct ConfirmationRecord {
    std::uint8_t conf = 0;
    std::string ngReason;
    void Clear() { *this = ConfirmationRecord {}; }
};

struct StartGameRecord {
    std::int32_t gid = 0;
    std::string blackName;
    std::string whiteName;
    std::int32_t blackRating = 0;
    std::int32_t whiteRating = 0;
    std::string timeCondition;
    std::string handy;
    void Clear() { *this = StartGameRecord {}; }
};

struct RestartGameRecord {
    GameInfo game;
    void Clear() { *this = RestartGameRecord {}; }
};

struct MovedRecord {
    std::int32_t gid = 0;
    std::string move;
    void Clear() { *this = MovedRecord {}; }
};

struct EndGameRecord {
    std::int32_t gid = 0;
    std::string reason;
    std::int32_t time = 0;
    void Clear() { *this = EndGameRecord {}; }
};

struct ByedRecord {
    std::int32_t gid = 0;
    std::string name;
    std::uint8_t down = 0;
    void Clear() { *this = ByedRecord {}; }
};

struct DrawedRecord {
    std::int32_t gid = 0;
    std::string name;
    void Clear() { *this = DrawedRecord {}; }
};

// FORCE_RESIGNED and FORCE_DRAWED.
struct ForcedEndRecord {
    std::string reason;
    void Clear() { *this = ForcedEndRecord {}; }
};

struct VictoryResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    void Clear() { *this = VictoryResultRecord {}; }
};

struct WatchResultRecord {
    std::uint8_t result = 0;
    std::string ngReason;
    std::uint8_t blackExist = 0;
    std::uint8_t whiteExist = 0;
    std::uint8_t playing = 0;
    GameInfo game;
    void Clear() { *this = WatchResultRecord {}; }
};

struct WatchNamesRecord {
    std::int32_t gid = 0;
    std::vector<std::string> names;
    void Clear() { *this = WatchNamesRecord {}; }
};

struct WatchNumRecord {
    std::int32_t gid = 0;
    std::int32_t num = 0;
    void Clear() { *this = WatchNumRecord {}; }
};

struct UsersRecord {
    std::string block;
    std::int32_t numInTRoom = 0;
    std::int32_t numInDojo = 0;
    std::vector<UserEntry> user;
    void Clear() { *this = UsersRecord {}; }
};

struct NamesRecord {
    std::int32_t numInTRoom = 0;
    std::int32_t numInDojo = 0;
    std::vector<std::string> names;
    void Clear() { *this = NamesRecord {}; }
};

struct UserRecord {
    struct Watch {
        std::int32_t gid = 0;
        std::string blackName;
        std::string whiteName;
    };
    UserEntry user;
    Watch watch;
    void Clear() { *this = UserRecord {}; }
};

// MESSAGED and HOTLINED.
struct MessageRecord {
    std::string name;
    std::int32_t gid = 0;
    std::string message;
    void Clear() { *this = MessageRecord {}; }
};

// The last record of each received command; a record changes only when its own command
// arrives.
struct CommandRecordSet {
    LoginResultRecord m_LoginResult;
    RegistrationResultRecord m_RegistrationResult;
    ChallengedRecord m_Challenged;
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
};

// Reads one received line (UTF-8 JSON, possibly still ending in its CR), refills the record
// of its command, writes the command's dump file into dumpFolder and returns the command's
// index; kUnknownCommand (no record changed, nothing written) for a line it cannot use. A
// value read before a syntax error (a cut line) is still used. Never throws.
int ParseServerCommand(CommandRecordSet& set, std::string_view line, const std::filesystem::path& dumpFolder);

} // namespace boardnet
