#include "CommandDump.h"

#include <exception>
#include <string_view>

namespace boardnet {
namespace {

// Appends "member.path<sep>value\r\n" lines; LOGIN_RESULT's lines use ':' in place of '='.
class DumpWriter {
public:
    DumpWriter(std::string& out, std::string_view member, char separator)
        : m_out(out)
        , m_member(member)
        , m_separator(separator)
    {
    }

    void Int(std::string_view path, std::int32_t v) { Line(path, std::to_string(v)); }
    void Text(std::string_view path, std::string_view v) { Line(path, v); }
    void TextList(std::string_view path, const std::vector<std::string>& list)
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            Line(std::string(path) + '[' + std::to_string(i) + ']', list[i]);
        }
    }
    void Raw(std::string_view text) { m_out += text; }

private:
    void Line(std::string_view path, std::string_view v)
    {
        m_out += m_member;
        m_out += '.';
        m_out += path;
        m_out += m_separator;
        m_out += v;
        m_out += "\r\n";
    }

    std::string& m_out;
    std::string_view m_member;
    char m_separator;
};

void Write(DumpWriter& w, const LoginUser& u)
{
    w.Int("user.uid", u.uid);
    w.Text("user.name", u.name);
    w.Int("user.rating", u.rating);
    w.Int("user.bestRating", u.bestRating);
    w.Text("user.locality", u.locality);
    w.Int("user.record.win", u.record.win);
    w.Int("user.record.lose", u.record.lose);
    w.Int("user.record.draw", u.record.draw);
    w.Text("user.lastLogin", u.lastLogin);
    w.Text("user.title", u.title);
    w.Int("user.meijin", u.meijin);
    w.Int("user.yellowCard", u.yellowCard);
    w.Int("user.judged", u.judged);
}

// prefix is "user." or "user[n].".
void Write(DumpWriter& w, const std::string& prefix, const UserEntry& u)
{
    w.Text(prefix + "u", u.u);
    w.Text(prefix + "a", u.a);
    w.Text(prefix + "d", u.d);
    w.Int(prefix + "r", u.r);
    w.Text(prefix + "q", u.q);
    w.Text(prefix + "e", u.e);
    w.Text(prefix + "s", u.s);
    w.Int(prefix + "g", u.g);
    w.Text(prefix + "o", u.o);
    w.Int(prefix + "w", u.w);
    w.Int(prefix + "l", u.l);
    w.Text(prefix + "t", u.t);
    w.Int(prefix + "m", u.m);
}

void Write(DumpWriter& w, const GameInfo& g)
{
    w.Int("game.gid", g.gid);
    w.Text("game.room", g.room);
    w.Text("game.blackName", g.blackName);
    w.Text("game.whiteName", g.whiteName);
    w.Text("game.timeCondition", g.timeCondition);
    w.Text("game.handy", g.handy);
    w.Int("game.judgeRight", g.judgeRight);
    w.Int("game.blackRating", g.blackRating);
    w.Int("game.whiteRating", g.whiteRating);
    w.Int("game.blackRemainTime", g.blackRemainTime);
    w.Int("game.whiteRemainTime", g.whiteRemainTime);
    w.TextList("game.kifu", g.kifu);
}

void WriteConfirmation(std::string& out, std::string_view member, const ConfirmationRecord& r)
{
    DumpWriter w(out, member, '=');
    w.Int("conf", r.conf);
    w.Text("ngReason", r.ngReason);
}

void WriteMessage(std::string& out, std::string_view member, const MessageRecord& r)
{
    DumpWriter w(out, member, '=');
    w.Text("name", r.name);
    w.Int("gid", r.gid);
    w.Text("message", r.message);
}

void WriteForcedEnd(std::string& out, std::string_view member, const ForcedEndRecord& r)
{
    DumpWriter(out, member, '=').Text("reason", r.reason);
}

void WriteUsers(std::string& out, const UsersRecord& r)
{
    DumpWriter w(out, "m_Users", '=');
    w.Text("block", r.block);
    w.Int("numInTRoom", r.numInTRoom);
    w.Int("numInDojo", r.numInDojo);
    for (std::size_t i = 0; i < r.user.size(); ++i) {
        w.Raw("-----\r\n");
        Write(w, "user[" + std::to_string(i) + "].", r.user[i]);
    }
}

void WriteRecord(std::string& out, const CommandRecordSet& s, int command)
{
    switch (command) {
    case kLoginResult: {
        DumpWriter w(out, "m_LoginResult", ':');
        w.Int("result", s.m_LoginResult.result);
        w.Text("ngReason", s.m_LoginResult.ngReason);
        Write(w, s.m_LoginResult.user);
        w.Int("numInDojo", s.m_LoginResult.numInDojo);
        return;
    }
    case kRegistrationResult: {
        DumpWriter w(out, "m_RegistrationResult", '=');
        w.Int("result", s.m_RegistrationResult.result);
        w.Text("ngReason", s.m_RegistrationResult.ngReason);
        w.Text("room", s.m_RegistrationResult.room);
        w.Text("wait", s.m_RegistrationResult.wait);
        return;
    }
    case kChallenged: {
        DumpWriter w(out, "m_Challenged", '=');
        w.Int("resume", s.m_Challenged.resume);
        Write(w, "user.", s.m_Challenged.user);
        w.Text("timeCondition", s.m_Challenged.timeCondition);
        w.Text("handy", s.m_Challenged.handy);
        return;
    }
    case kChallengeConfirmation:
        return WriteConfirmation(out, "m_ChallengeConfirmation", s.m_ChallengeConfirmation);
    case kStartGame: {
        DumpWriter w(out, "m_StartGame", '=');
        w.Int("gid", s.m_StartGame.gid);
        w.Text("blackName", s.m_StartGame.blackName);
        w.Text("whiteName", s.m_StartGame.whiteName);
        w.Int("blackRating", s.m_StartGame.blackRating);
        w.Int("whiteRating", s.m_StartGame.whiteRating);
        w.Text("timeCondition", s.m_StartGame.timeCondition);
        w.Text("handy", s.m_StartGame.handy);
        return;
    }
    case kRestartGame: {
        DumpWriter w(out, "m_RestartGame", '=');
        Write(w, s.m_RestartGame.game);
        return;
    }
    case kMoved: {
        DumpWriter w(out, "m_Moved", '=');
        w.Int("gid", s.m_Moved.gid);
        w.Text("move", s.m_Moved.move);
        return;
    }
    case kEndGame: {
        DumpWriter w(out, "m_EndGame", '=');
        w.Int("gid", s.m_EndGame.gid);
        w.Text("reason", s.m_EndGame.reason);
        w.Int("time", s.m_EndGame.time);
        return;
    }
    case kByed: {
        DumpWriter w(out, "m_Byed", '=');
        w.Int("gid", s.m_Byed.gid);
        w.Text("name", s.m_Byed.name);
        w.Int("down", s.m_Byed.down);
        return;
    }
    case kDrawed: {
        DumpWriter w(out, "m_Drawed", '=');
        w.Int("gid", s.m_Drawed.gid);
        w.Text("name", s.m_Drawed.name);
        return;
    }
    case kDrawConfirmation:
        return WriteConfirmation(out, "m_DrawConfirmation", s.m_DrawConfirmation);
    case kForceResigned:
        return WriteForcedEnd(out, "m_ForceResigned", s.m_ForceResigned);
    case kForceDrawed:
        return WriteForcedEnd(out, "m_ForceDrawed", s.m_ForceDrawed);
    case kVictoryResult: {
        DumpWriter w(out, "m_VictoryResult", '=');
        w.Int("result", s.m_VictoryResult.result);
        w.Text("ngReason", s.m_VictoryResult.ngReason);
        return;
    }
    case kWatchResult: {
        DumpWriter w(out, "m_WatchResult", '=');
        w.Int("result", s.m_WatchResult.result);
        w.Text("ngReason", s.m_WatchResult.ngReason);
        w.Int("blackExist", s.m_WatchResult.blackExist);
        w.Int("whiteExist", s.m_WatchResult.whiteExist);
        w.Int("playing", s.m_WatchResult.playing);
        Write(w, s.m_WatchResult.game);
        return;
    }
    case kWatchNames: {
        DumpWriter w(out, "m_WatchNames", '=');
        w.Int("gid", s.m_WatchNames.gid);
        w.TextList("names", s.m_WatchNames.names);
        return;
    }
    case kWatchNum: {
        DumpWriter w(out, "m_WatchNum", '=');
        w.Int("gid", s.m_WatchNum.gid);
        w.Int("num", s.m_WatchNum.num);
        return;
    }
    case kUsers:
        return WriteUsers(out, s.m_Users);
    case kNames: {
        DumpWriter w(out, "m_Names", '=');
        w.Int("numInTRoom", s.m_Names.numInTRoom);
        w.Int("numInDojo", s.m_Names.numInDojo);
        w.TextList("names", s.m_Names.names);
        return;
    }
    case kUser: {
        DumpWriter w(out, "m_User", '=');
        Write(w, "user.", s.m_User.user);
        w.Int("watch.gid", s.m_User.watch.gid);
        w.Text("watch.blackName", s.m_User.watch.blackName);
        w.Text("watch.whiteName", s.m_User.watch.whiteName);
        return;
    }
    case kMessaged:
        return WriteMessage(out, "m_Messaged", s.m_Messaged);
    case kHotlined:
        return WriteMessage(out, "m_Hotlined", s.m_Hotlined);
    default:
        out += "\r\n";
        return; // a command without a record: one empty line
    }
}

} // namespace

std::string FormatServerCommand(const CommandRecordSet& set, int command)
{
    std::string out;
    if (command >= 0 && command < kServerCommandCount) WriteRecord(out, set, command);
    return out;
}

std::FILE* OpenDumpFile(const std::filesystem::path& folder, const char* fileName, const char* mode)
{
    try {
        return std::fopen((folder / fileName).string().c_str(), mode);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void DumpServerCommand(const CommandRecordSet& set, int command, const std::filesystem::path& folder)
{
    if (command < 0 || command >= kServerCommandCount) return;
    const std::string text = FormatServerCommand(set, command);
    const std::string name = "CMD_R_" + std::string(ServerCommandName(command)) + ".txt";
    std::FILE* file = OpenDumpFile(folder, name.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file); // a failed write is ignored
    std::fclose(file);
}

} // namespace boardnet
