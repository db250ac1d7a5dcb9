/*
 * Writes the commands a client sends to the game server, each as one JSON line. The Make functions
 * chain calls on a temporary JsonLine: the constructor opens the object with the command, each
 * call appends one key, and Finish closes it. Keys appear in the order of the calls, so reordering
 * a chain changes the line sent. Where an argument is an index, its word is looked up in a code
 * table before building starts, and a null word ends the function with no line.
 */
#include "SentCommands.h"

#include "CodeTables.h"
#include "Utf8Text.h"

namespace boardnet {

// Leaves the object open after the command; Finish must supply the closing brace.
JsonLine::JsonLine(std::string_view command)
{
    m_text = "{\"cmd\":";
    AppendJsonString(m_text, command);
}

void JsonLine::Key(std::string_view key)
{
    // The comma can always come first, because the constructor has already written the "cmd" pair.
    m_text.push_back(',');
    AppendJsonString(m_text, key);
    m_text.push_back(':');
}

// Returns the builder itself so that calls can be chained. The value is quoted and escaped, so
// quotes or control characters in a name cannot break the line.
JsonLine& JsonLine::String(std::string_view key, std::string_view utf8)
{
    Key(key);
    AppendJsonString(m_text, utf8);
    return *this;
}

JsonLine& JsonLine::Number(std::string_view key, long long value)
{
    Key(key);
    // Written without quotes, as a JSON number; a negative value keeps its sign.
    m_text += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool value)
{
    Key(key);
    // The word comes from the code table and is appended as it stands, without quotes.
    m_text += BooleanWords().Code(value ? 1 : 0);
    return *this;
}

// Moves the text out rather than copying it, so a builder is good for one line and Finish must be
// the last call on it.
std::string JsonLine::Finish()
{
    m_text += "}\r";
    return std::move(m_text);
}

bool ParseGameIdText(std::string_view text, long long& gid)
{
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Tested after the sign is removed, so "-" alone is refused and the sign does not count
    // towards the length. Eighteen digits reach at most 999999999999999999, which fits a long
    // long, so the loop needs no overflow test.
    if (text.empty() || text.size() > 18) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Reached only when every character was a digit, so gid keeps its old value on failure. "-12"
    // gives -12.
    gid = negative ? -value : value;
    return true;
}

namespace {

// For commands that carry nothing but their name: "BYE" gives {"cmd":"BYE"} and a CR.
std::string Bare(std::string_view command)
{
    return JsonLine(command).Finish();
}

} // namespace

std::string MakeLoginLine(long clientId, std::string_view name, std::string_view digest)
{
    return JsonLine("LOGIN")
        .Number("gcid", clientId)
        .String("name", name)
        .String("pwd", digest)
        .String("dvidKind", "")
        .String("dvid", "")
        .Finish();
}

OptionalLine MakeLoginGuestLine(long clientId, std::string_view name, int strength, std::string_view locality)
{
    const char* word = StrengthWords().Code(strength);
    if (!word) return std::nullopt;
    // The guest mark is added here, so callers pass the plain name: "abc" is sent as "**abc". A
    // name that already has the mark would get it twice.
    std::string guest = "**";
    guest += name;
    return JsonLine("LOGIN_GUEST")
        .Number("gcid", clientId)
        .String("name", guest)
        .String("strength", word)
        .String("locality", locality)
        .String("dvidKind", "")
        .String("dvid", "")
        .Finish();
}

std::string MakeLogoutLine()
{
    return Bare("LOGOUT");
}
std::string MakeHelloLine()
{
    return Bare("HELLO");
}
std::string MakeIAmFineLine()
{
    return Bare("I_AM_FINE");
}
std::string MakeHowAreYouLine()
{
    return Bare("HOW_ARE_YOU");
}
std::string MakeGetNamesLine()
{
    return Bare("GET_NAMES");
}
std::string MakeChallengeCancelLine()
{
    return Bare("CHALLENGE_CANCEL");
}
std::string MakeDrawCancelLine()
{
    return Bare("DRAW_CANCEL");
}
std::string MakeByeLine()
{
    return Bare("BYE");
}

OptionalLine MakeRegistrationLine(int room, int wait)
{
    const char* roomWord = RoomWords().Code(room);
    const char* waitWord = WaitWords().Code(wait);
    // Both words must exist; one bad index is enough to give no line.
    if (!roomWord || !waitWord) return std::nullopt;
    return JsonLine("REGISTRATION").String("room", roomWord).String("wait", waitWord).Finish();
}

OptionalLine MakeChallengeLine(std::string_view name, bool resume, int room, int handicap, int timeLimit)
{
    const char* roomWord = RoomWords().Code(room);
    const char* handyWord = HandicapWords().Code(handicap);
    const char* timeWord = TimeLimitWords().Code(timeLimit);
    // Checked before JsonLine is used, since a null pointer must not reach String, which takes a
    // string_view.
    if (!roomWord || !handyWord || !timeWord) return std::nullopt;
    return JsonLine("CHALLENGE")
        .String("name", name)
        .Bool("resume", resume)
        .String("room", roomWord)
        .String("handy", handyWord)
        .String("time", timeWord)
        .Finish();
}

OptionalLine MakeChallengeResponseLine(bool resume, bool accept, int response)
{
    // The reason is looked up and sent for an acceptance too, so response must be a valid index
    // even when accept is true.
    const char* word = ChallengeResponseWords().Code(response);
    if (!word) return std::nullopt;
    return JsonLine("CHALLENGE_RESPONSE")
        .Bool("resume", resume)
        .Bool("resp", accept)
        .String("ngReason", word)
        .Finish();
}

// The four values travel as one JSON string, not as separate keys. Move 3 with "+7776FU", 12
// seconds used and 588 remaining gives "3,+7776FU,12,588". The CSA text is inserted unchecked, so
// it should hold no comma of its own.
std::string MakeMoveLine(int moveNumber, std::string_view csaText, long secondsUsed, long secondsRemaining)
{
    std::string move = std::to_string(moveNumber);
    move.push_back(',');
    move += csaText;
    move.push_back(',');
    move += std::to_string(secondsUsed);
    move.push_back(',');
    move += std::to_string(secondsRemaining);
    return JsonLine("MOVE").String("move", move).Finish();
}

OptionalLine MakeLoseLine(int reason, long seconds)
{
    // Each reason has its own table per command, so an index meant for LoseReasonWords must not be
    // passed to MakeSuspendLine or the other writers.
    const char* word = LoseReasonWords().Code(reason);
    if (!word) return std::nullopt;
    return JsonLine("LOSE").String("reason", word).Number("time", seconds).Finish();
}

OptionalLine MakeSuspendLine(int reason, long seconds)
{
    const char* word = SuspendReasonWords().Code(reason);
    if (!word) return std::nullopt;
    return JsonLine("SUSPEND").String("reason", word).Number("time", seconds).Finish();
}

std::string MakeDrawLine(std::string_view name, long long gid)
{
    return JsonLine("DRAW").String("name", name).Number("gid", gid).Finish();
}

OptionalLine MakeDrawResponseLine(bool accept, int response)
{
    // As with a challenge response, a valid reason index is needed whether the draw is accepted or
    // refused.
    const char* word = DrawResponseWords().Code(response);
    if (!word) return std::nullopt;
    return JsonLine("DRAW_RESPONSE").Bool("resp", accept).String("ngReason", word).Finish();
}

OptionalLine MakeForceResignLine(int reason)
{
    const char* word = ForceResignWords().Code(reason);
    if (!word) return std::nullopt;
    return JsonLine("FORCE_RESIGN").String("reason", word).Finish();
}

OptionalLine MakeForceDrawLine(int reason)
{
    const char* word = ForceDrawWords().Code(reason);
    if (!word) return std::nullopt;
    return JsonLine("FORCE_DRAW").String("reason", word).Finish();
}

// Colour and judgement are table indexes and are checked together; gid and myName are written as
// given.
OptionalLine MakeVictoryLine(long long gid, std::string_view myName, int colour, int judged)
{
    const char* colourWord = ColourWords().Code(colour);
    const char* judgedWord = VictoryJudgementWords().Code(judged);
    if (!colourWord || !judgedWord) return std::nullopt;
    return JsonLine("VICTORY")
        .Number("gid", gid)
        .String("myName", myName)
        .String("myColor", colourWord)
        .String("judged", judgedWord)
        .Finish();
}

OptionalLine MakeGetUsersLine(int block)
{
    const char* word = UserBlockWords().Code(block);
    if (!word) return std::nullopt;
    return JsonLine("GET_USERS").String("block", word).Finish();
}

std::string MakeMessageLine(long long gid, std::string_view message)
{
    return JsonLine("MESSAGE").Number("gid", gid).String("message", message).Finish();
}

// Differs from MakeMessageLine by the command word and the added "to" key, which comes last.
std::string MakeHotlineLine(long long gid, std::string_view message, std::string_view to)
{
    return JsonLine("HOTLINE").Number("gid", gid).String("message", message).String("to", to).Finish();
}

std::string MakeWatchLine(bool watch, long long gid)
{
    return JsonLine("WATCH").Bool("watch", watch).Number("gid", gid).Finish();
}

// Here gid comes before the flag, while MakeWatchLine puts its flag first.
std::string MakeReqWatchNamesLine(long long gid, bool request)
{
    return JsonLine("REQ_WATCH_NAMES").Number("gid", gid).Bool("req", request).Finish();
}

std::string MakeGetUserLine(std::string_view name)
{
    return JsonLine("GET_USER").String("name", name).Finish();
}

} // namespace boardnet
