/*
 * Reads the programme guide's JSON replies: ReadProgramTitles takes the titles now on air,
 * ReadProgramLists the programmes of each station. Both parse the whole reply first and then walk
 * down through Member, which answers null for a wrong type as well as for a missing name, so an
 * incomplete reply yields fewer or empty entries and no exception. Strings become CString through
 * Wide, and times go through ReadProgramTime.
 */
#include "GuideReplies.h"

#include <cstdio>
#include <exception>
#include <picojson.h>

#include "RadioText.h"

namespace skytuner {

namespace {

// The position in this table is the station index that both readers use.
constexpr const char* kStationKeys[kStationCount] = { "n1", "n2", "n3" };

// The member of an object value, or null when the value is no object or lacks it.
const picojson::value* Member(const picojson::value& value, const char* name)
{
    if (!value.is<picojson::object>()) return nullptr;
    const picojson::object& object = value.get<picojson::object>();
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &it->second;
}

// A string member's text; empty for a missing member or one of another type.
std::string Text(const picojson::value& value, const char* name)
{
    const picojson::value* member = Member(value, name);
    return member && member->is<std::string>() ? member->get<std::string>() : std::string();
}

CString Wide(const std::string& utf8)
{
    return radio::Utf8ToString(utf8.c_str());
}

// picojson reports a syntax error through the string, so an empty one means success. After false,
// root must not be used.
bool Parse(std::string_view utf8, picojson::value& root)
{
    std::string error;
    try {
        picojson::parse(root, utf8.begin(), utf8.end(), &error);
    } catch (const std::exception&) { // a number beyond double's range
        return false;
    }
    return error.empty();
}

ProgramInfo ReadProgram(const picojson::value& element)
{
    ProgramInfo program;
    program.id = Wide(Text(element, "id"));
    const std::string start = Text(element, "start_time");
    // A missing time leaves the field as ProgramInfo initialises it, without passing an empty text
    // to the parser.
    if (!start.empty()) program.start = ReadProgramTime(start);
    const std::string end = Text(element, "end_time");
    if (!end.empty()) program.end = ReadProgramTime(end);
    program.title = Wide(Text(element, "title"));
    program.subTitle = Wide(Text(element, "subtitle"));
    program.info = Wide(Text(element, "content"));
    return program;
}

} // namespace

std::array<CString, kStationCount> ReadProgramTitles(std::string_view utf8)
{
    // Each title keeps its station's slot, so a station without a present programme leaves an
    // empty string there.
    std::array<CString, kStationCount> titles;
    picojson::value root;
    if (!Parse(utf8, root)) return titles;
    const picojson::value* list = Member(root, "nowonair_list");
    for (int i = 0; list && i < kStationCount; ++i) {
        const picojson::value* station = Member(*list, kStationKeys[i]);
        const picojson::value* present = station ? Member(*station, "present") : nullptr;
        if (present) titles[i] = Wide(Text(*present, "title"));
    }
    return titles;
}

std::vector<StationPrograms> ReadProgramLists(std::string_view utf8)
{
    std::vector<StationPrograms> lists;
    picojson::value root;
    if (!Parse(utf8, root)) return lists;
    const picojson::value* list = Member(root, "list");
    for (int i = 0; list && i < kStationCount; ++i) {
        const picojson::value* station = Member(*list, kStationKeys[i]);
        // Stations without an array are left out, so a place in the result is not a station index:
        // with only n1 and n3 present, the two entries carry stations 0 and 2. An empty array
        // still gives an entry.
        if (!station || !station->is<picojson::array>()) continue;
        StationPrograms entry;
        entry.station = i;
        for (const picojson::value& element : station->get<picojson::array>())
            if (element.is<picojson::object>()) entry.programs.push_back(ReadProgram(element));
        lists.push_back(std::move(entry));
    }
    return lists;
}

RadioTime ReadProgramTime(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Scanning stops at the first mismatch and leaves the remaining numbers at 0. Whatever follows
    // the minutes is ignored: a time part of T05:30:00+09:00 gives hour 5 and minute 30, with the
    // offset unread.
    std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d", &year, &month, &day, &hour, &minute);
    return radio::LocalStandardTime(year, month, day, hour, minute);
}

} // namespace skytuner
