/*
 * Turns the last record of a received command into text and rewrites that command's dump file with
 * it. VisitCommandRecord picks the record, and DumpWriter walks its Fields() list, the same list
 * the parser fills it from, so a field added there appears in both. A folder or file that cannot
 * be written is passed over, so it does not disturb the parsing that asks for the dump.
 */
#include "CommandDump.h"

#include "codepage.h"
#include "winfile.h"

#include <exception>

namespace boardnet {
namespace {

// Appends "member.path<separator>value\r\n" lines for the fields of a record.
class DumpWriter {
public:
    // Keeps a reference to the text and a view of the member name, so both must outlive the
    // writer.
    DumpWriter(std::string& out, std::string_view member, char separator)
        : m_out(out)
        , m_member(member)
        , m_separator(separator)
    {
    }

    // Calls the Value overload that fits each field's type; a nested group comes back here with a
    // longer prefix, so win in record in user gets the path "user.record.win".
    template <FieldGroup Group> void Fields(const std::string& prefix, const Group& group)
    {
        std::apply([&](const auto&... field) { (Value(prefix + field.key, group.*field.member), ...); },
            Group::Fields());
    }

private:
    void Value(const std::string& path, std::uint8_t v) { Line(path, std::to_string(v)); }
    void Value(const std::string& path, std::int32_t v) { Line(path, std::to_string(v)); }
    void Value(const std::string& path, const std::string& v) { Line(path, v); }

    // One line per entry, numbered from 0; none for an empty list.
    void Value(const std::string& path, const std::vector<std::string>& list)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            Line(path + '[' + std::to_string(i) + ']', list[i]);
    }

    // Each entry after a separator line, its fields under "path[n].".
    void Value(const std::string& path, const std::vector<UserEntry>& list)
    {
        // Entries of m_Users come out as "m_Users.user[0].u=jiro"; an empty list writes nothing.
        for (std::size_t i = 0; i < list.size(); ++i) {
            m_out += "-----\r\n";
            Fields(path + '[' + std::to_string(i) + "].", list[i]);
        }
    }

    template <FieldGroup Group> void Value(const std::string& path, const Group& group)
    {
        Fields(path + '.', group);
    }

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

} // namespace

std::string FormatServerCommand(const CommandRecordSet& set, int command)
{
    std::string out;
    if (command < 0 || command >= kServerCommandCount) return out;
    // LOGIN_RESULT's lines have always used ':' where the others use '='.
    const char separator = command == kLoginResult ? ':' : '=';
    const bool hasRecord = VisitCommandRecord(set, command, [&](const char* member, const auto& record) {
        DumpWriter(out, member, separator).Fields("", record);
    });
    // Known commands without fields, such as CHALLENGE_CANCELED, still get a file, holding one
    // empty line.
    if (!hasRecord) out = "\r\n";
    return out;
}

std::FILE* OpenDumpFile(std::u16string_view folder, const char* fileName, const char* mode)
{
    // Building the path can throw, for example when memory runs out; the caller sees that as a
    // file that cannot be opened. On success the caller has to close the file.
    try {
        return DeviceFopen(std::u16string(folder) + u'\\' + MbToWide(fileName, CP_UTF8), mode);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void DumpServerCommand(const CommandRecordSet& set, int command, std::u16string_view folder)
{
    if (command < 0 || command >= kServerCommandCount) return;
    const std::string text = FormatServerCommand(set, command);
    const std::string name = "CMD_R_" + std::string(ServerCommandName(command)) + ".txt";
    // Mode wb truncates, so no line of a longer earlier record is left, and it keeps the CR LF as
    // built.
    std::FILE* file = OpenDumpFile(folder, name.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file); // a failed write is ignored
    std::fclose(file);
}

} // namespace boardnet
