// Lines the client sends to the game server: one JSON object without blanks, first key "cmd",
// the other keys in their fixed order, ended by a single CR. Texts are UTF-8 and are escaped
// as JSON strings. Writers that take a code-table index give std::nullopt for an index outside
// its table, so that nothing is sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace boardnet {

// Builds one line.
class JsonLine {
public:
    explicit JsonLine(std::string_view command);
    JsonLine& String(std::string_view key, std::string_view utf8);
    JsonLine& Number(std::string_view key, long long value);
    JsonLine& Bool(std::string_view key, bool value);
    // The finished line, "}" and CR appended.
    std::string Finish();

private:
    void Key(std::string_view key);
    std::string m_text;
};

using OptionalLine = std::optional<std::string>;

// A game id given as decimal text (an optional "-" and 1..18 digits, nothing else).
bool ParseGameIdText(std::string_view text, long long& gid);

// clientId: the client program's seven-digit identifier; digest: MakeLoginDigest's text.
std::string MakeLoginLine(long clientId, std::string_view name, std::string_view digest);
// name without the "**" that marks a guest; strength: strength table index.
OptionalLine MakeLoginGuestLine(
    long clientId, std::string_view name, int strength, std::string_view locality);
std::string MakeLogoutLine();
std::string MakeHelloLine();
std::string MakeIAmFineLine();
std::string MakeHowAreYouLine();
std::string MakeGetNamesLine();
std::string MakeChallengeCancelLine();
std::string MakeDrawCancelLine();
std::string MakeByeLine();
OptionalLine MakeRegistrationLine(int room, int wait);
// handicap: handicap table index (HandicapIndexOfType gives it for a board type).
OptionalLine MakeChallengeLine(std::string_view name, bool resume, int room, int handicap, int timeLimit);
OptionalLine MakeChallengeResponseLine(bool resume, bool accept, int response);
// move: "number,CSA text,seconds used,seconds remaining".
std::string MakeMoveLine(int moveNumber, std::string_view csaText, long secondsUsed, long secondsRemaining);
OptionalLine MakeLoseLine(int reason, long seconds);
OptionalLine MakeSuspendLine(int reason, long seconds);
std::string MakeDrawLine(std::string_view name, long long gid);
OptionalLine MakeDrawResponseLine(bool accept, int response);
OptionalLine MakeForceResignLine(int reason);
OptionalLine MakeForceDrawLine(int reason);
OptionalLine MakeVictoryLine(long long gid, std::string_view myName, int colour, int judged);
OptionalLine MakeGetUsersLine(int block);
std::string MakeMessageLine(long long gid, std::string_view message);
std::string MakeHotlineLine(long long gid, std::string_view message, std::string_view to);
std::string MakeWatchLine(bool watch, long long gid);
std::string MakeReqWatchNamesLine(long long gid, bool request);
std::string MakeGetUserLine(std::string_view name);

} // namespace boardnet
