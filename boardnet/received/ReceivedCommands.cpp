#include "ReceivedCommands.h"

#include "CommandDump.h"

#include <array>
#include <exception>
#include <limits>

#include <picojson.h>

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

// The field rule: a member that is missing or of another JSON type leaves the field cleared.
void ReadValue(const object& o, const char* key, std::uint8_t& out);
void ReadValue(const object& o, const char* key, std::int32_t& out);
void ReadValue(const object& o, const char* key, std::string& out);
void ReadValue(const object& o, const char* key, std::vector<std::string>& out);
void ReadValue(const object& o, const char* key, std::vector<UserEntry>& out);
template <FieldGroup Group> void ReadValue(const object& o, const char* key, Group& out);

template <FieldGroup Group> void ReadGroup(const object& o, Group& group)
{
    std::apply(
        [&](const auto&... field) { (ReadValue(o, field.key, group.*field.member), ...); }, Group::Fields());
}

void ReadValue(const object& o, const char* key, std::uint8_t& out)
{
    if (const bool* b = MemberAs<bool>(o, key)) out = *b ? 1 : 0;
}

void ReadValue(const object& o, const char* key, std::int32_t& out)
{
    if (const double* d = MemberAs<double>(o, key)) out = ClampToInt32(*d);
}

void ReadValue(const object& o, const char* key, std::string& out)
{
    if (const std::string* s = MemberAs<std::string>(o, key)) out = *s;
}

// Only the string elements count.
void ReadValue(const object& o, const char* key, std::vector<std::string>& out)
{
    const array* a = MemberAs<array>(o, key);
    if (a == nullptr) return;
    for (const value& v : *a) {
        if (v.is<std::string>()) out.push_back(v.get<std::string>());
    }
}

// Only the object elements count, each read into a fresh entry.
void ReadValue(const object& o, const char* key, std::vector<UserEntry>& out)
{
    const array* a = MemberAs<array>(o, key);
    if (a == nullptr) return;
    for (const value& v : *a) {
        if (!v.is<object>()) continue;
        UserEntry entry;
        ReadGroup(v.get<object>(), entry);
        out.push_back(std::move(entry));
    }
}

// A nested group is read only when its member is an object.
template <FieldGroup Group> void ReadValue(const object& o, const char* key, Group& out)
{
    if (const object* inner = MemberAs<object>(o, key)) ReadGroup(*inner, out);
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

int ParseServerCommand(CommandRecordSet& set, std::string_view line, std::u16string_view dumpFolder)
{
    try {
        line = line.substr(0, line.find('\0')); // the line ends at its first NUL
        const value v = ReadLineValue(line);
        if (!v.is<object>()) return kUnknownCommand;
        const object& o = v.get<object>();
        const std::string* cmd = MemberAs<std::string>(o, "cmd");
        if (cmd == nullptr) return kUnknownCommand;
        const int command = CommandIndex(*cmd);
        VisitCommandRecord(set, command, [&](const char*, auto& record) {
            record.Clear();
            ReadGroup(o, record);
        });
        DumpServerCommand(set, command, dumpFolder);
        return command;
    } catch (const std::exception&) {
        return kUnknownCommand; // out of memory
    }
}

} // namespace boardnet
