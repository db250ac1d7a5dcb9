/*
 * Turns the area, member and station replies into records and works out which stations to show.
 * ParseAreaReply yields the areas, ParseStationList the stations of one area, and ParseExclusions
 * the stations barred from area-free listening; BuildStationList then combines these for a home
 * and a listening area. The JSON readers share ParseObject and Member and check a value's type
 * before reading it, so an unexpected reply ends in a default result instead of an exception. Area
 * numbers index the station lists, with 0 standing for no known area.
 */
#include "ServiceReplies.h"

#include <algorithm>
#include <exception>
#include <picojson.h>

#include "HtmlEntities.h"
#include "RadioText.h"
#include "ServiceText.h"
#include "TivWinApp.h"
#include "codepage.h"

namespace airtuner {

namespace {

// Limits how many fields are collected from an area line; ParseAreaReply needs the first two.
constexpr int kMaxFields = 3;

// The top-level object of a JSON reply; false when it does not parse or is no object.
bool ParseObject(std::string_view json, picojson::object& object)
{
    picojson::value value;
    std::string error;
    try {
        picojson::parse(value, json.begin(), json.end(), &error);
    } catch (const std::exception&) { // a number beyond double's range
        return false;
    }
    // The type is tested before get, which must not be called for another type. The output object
    // is assigned only on success.
    if (!error.empty() || !value.is<picojson::object>()) return false;
    object = value.get<picojson::object>();
    return true;
}

// The pointer leads into the object and is valid only as long as the object lives unchanged; it is
// null when the name is missing.
const picojson::value* Member(const picojson::object& object, const std::string& name)
{
    auto it = object.find(name);
    return it == object.end() ? nullptr : &it->second;
}

CString Utf8Text(const std::string& utf8)
{
    return radio::Utf8ToString(utf8.c_str());
}

// A JSON number truncated toward zero, kept within int.
int Truncated(double value)
{
    // Both tests are negated so that a NaN, which fails every comparison, is caught here and
    // becomes 0. The limits come before the cast because converting a double outside int's range
    // is undefined: 3e9 gives INT32_MAX, 1.9 gives 1.
    if (!(value > -2147483648.0)) return value < 0 ? INT32_MIN : 0;
    if (!(value < 2147483648.0)) return INT32_MAX;
    return static_cast<int>(value);
}

CString ChildText(const CString& element, const char16_t* tag)
{
    return DecodeHtmlEntities(radio::GetElementText(GetXmlElement(element, tag)));
}

bool HasStation(const std::vector<StationInfo>& stations, const CString& id)
{
    return std::any_of(stations.begin(), stations.end(), [&](const StationInfo& s) { return s.id == id; });
}

const std::vector<StationInfo>& StationsOf(
    const std::array<std::vector<StationInfo>, kAreaSlots>& stationsByArea, int areaNumber)
{
    // A reference is returned, so the empty list must outlive the call; hence the static.
    static const std::vector<StationInfo> kNone;
    return areaNumber >= 0 && areaNumber < kAreaSlots ? stationsByArea[areaNumber] : kNone;
}

} // namespace

AreaReply ParseAreaReply(const CString& body)
{
    AreaReply reply;
    const std::u16string& text = body.str();
    // Each pass needs a CR LF, and start moves 2 on to skip it. An empty line has no fields and is
    // passed over.
    for (std::size_t start = 0, end; (end = text.find(u"\r\n", start)) != std::u16string::npos;
         start = end + 2) {
        const std::u16string_view line(text.data() + start, end - start);
        CString head(line.substr(0, 3));
        if (head.MakeUpper() == u"OUT") {
            reply.outOfArea = true;
            // Areas read from earlier lines stay in the reply beside the flag.
            break;
        }
        std::vector<CString> fields;
        for (std::size_t from = 0, comma;
             fields.size() < kMaxFields && (comma = line.find(u',', from)) != line.npos; from = comma + 1)
            fields.emplace_back(line.substr(from, comma - from));
        // A field counts only when a comma ends it: "JP13,Tokyo,x" gives "JP13" and "Tokyo", while
        // "JP13,Tokyo" gives one field and is skipped.
        if (fields.size() < 2) continue;
        reply.areas.push_back({ fields[1], fields[0], AreaNumberOfId(fields[0]) });
    }
    return reply;
}

bool ParseExclusions(std::string_view json, std::vector<AreaExclusion>& exclusions)
{
    // Cleared before parsing, so a failed call leaves no entries of an earlier list behind.
    exclusions.clear();
    picojson::object top;
    if (!ParseObject(json, top)) return false;
    bool anyObject = false;
    for (int n = 1; n <= 47; ++n) {
        const std::string name = "JP" + std::to_string(n);
        const picojson::value* area = Member(top, name);
        if (!area || !area->is<picojson::object>()) continue;
        // Set before the stations are looked at: a list that excludes nobody returns true with no
        // entries, which the caller can tell from an unusable reply.
        anyObject = true;
        AreaExclusion exclusion;
        // For {"JP13":{"A":1,"B":0}} this keeps A only, giving one entry for JP13. Areas without
        // such a station get no entry.
        for (const auto& [station, value] : area->get<picojson::object>())
            if (value.is<double>() && Truncated(value.get<double>()) == 1)
                exclusion.stationIds.push_back(Utf8Text(station));
        if (exclusion.stationIds.empty()) continue;
        exclusion.areaId = Utf8Text(name);
        exclusions.push_back(std::move(exclusion));
    }
    return anyObject;
}

MemberInfo ParseMember(std::string_view json)
{
    MemberInfo member;
    picojson::object top;
    if (!ParseObject(json, top)) return member;
    if (const picojson::value* session = Member(top, "airtuner_session");
        session && session->is<std::string>())
        member.session = Utf8Text(session->get<std::string>());
    int areaFree = 0;
    if (const picojson::value* value = Member(top, "areafree")) {
        if (value->is<double>())
            areaFree = Truncated(value->get<double>());
        else if (value->is<std::string>())
            areaFree = static_cast<int>(WideStrToLong(Utf8Text(value->get<std::string>()).GetString()));
    }
    // Any nonzero number becomes 1, so 2 and -1 both read as 1, while 0.5 is truncated to 0 first.
    member.areaFree = areaFree != 0 ? 1 : 0;
    return member;
}

CString ErrorMessage(std::string_view json)
{
    picojson::object top;
    if (!ParseObject(json, top)) return CString();
    const picojson::value* message = Member(top, "error_message");
    return message && message->is<std::string>() ? Utf8Text(message->get<std::string>()) : CString();
}

std::vector<StationInfo> ParseStationList(const CString& body)
{
    std::vector<StationInfo> stations;
    const CString list = GetXmlElement(body, u"stations");
    int position = 0;
    for (CString station = GetXmlElement(list, u"station", &position); position >= 0;
         station = GetXmlElement(list, u"station", &position)) {
        StationInfo info;
        info.id = ChildText(station, u"id");
        info.name = ChildText(station, u"name");
        info.asciiName = ChildText(station, u"ascii_name");
        // The mark starts at 0; BuildStationList sets it to 1 on its own copies where the station
        // is not heard at home.
        info.areaFree = 0;
        if (!info.id.IsEmpty() && !info.name.IsEmpty()) stations.push_back(std::move(info));
    }
    return stations;
}

std::vector<StationInfo> BuildStationList(const AreaInfo& home, const AreaInfo& listen,
    const std::array<std::vector<StationInfo>, kAreaSlots>& stationsByArea,
    const std::vector<AreaExclusion>& exclusions)
{
    const std::vector<StationInfo>& homeStations = StationsOf(stationsByArea, home.areaNumber);
    // Also covers two unknown areas: both numbers are 0, and slot 0 is empty.
    if (home.areaNumber == listen.areaNumber) return homeStations;
    auto exclusion = std::find_if(
        exclusions.begin(), exclusions.end(), [&](const AreaExclusion& e) { return e.areaId == listen.id; });
    std::vector<StationInfo> shown;
    // Copies each station, since the mark is changed and the lists are shared input. The home test
    // comes first, so a station heard at home stays even if excluded: with home A, B, listening B,
    // C, D and exclusions B, D, the result is B marked 0 and C marked 1.
    for (StationInfo station : StationsOf(stationsByArea, listen.areaNumber)) {
        if (HasStation(homeStations, station.id)) {
            station.areaFree = 0;
        } else if (exclusion != exclusions.end()
            && std::find(exclusion->stationIds.begin(), exclusion->stationIds.end(), station.id)
                != exclusion->stationIds.end()) {
            continue;
        } else {
            station.areaFree = 1;
        }
        shown.push_back(std::move(station));
    }
    return shown;
}

} // namespace airtuner
