/*
 * Answers the requests of a sample radio service from tab-separated tables in the route's folder
 * and from state held in memory. A client gets a token and a key range from AirtunerAuth1, sends
 * that part of the key to AirtunerAuth2 and learns its area, then uses the token for programmes
 * and playlists. The playlist leads to a chunk list that follows the clock, and its chunks are
 * generated on request. Member sessions are issued apart from tokens, and AirtunerAuth2 checks one
 * if it is given. One mutex guards the shared state and isn't recursive, so code holding it must
 * not call a function that locks it.
 */
#include "AirtunerSite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <sstream>

#include "Adts.h"
#include "tivclock.h"

namespace samplesites {

namespace {

namespace fs = std::filesystem;

// Looked up in the route's generatedFolder. AirtunerAuth1 takes its size and AirtunerAuth2 its
// bytes, so the file must stay the same between the two calls.
constexpr const char* kKeyImage = "k20120323_110128_aKovalin.jpg";
constexpr const char* kAppName = "xKovalin";
// A multiple of 3, so its Base64 form is 64 characters without padding.
constexpr std::size_t kKeyStretch = 48;
constexpr double kOutOfAreaKm = 300;
// Two prefectures are about equally near when the second is at most this much farther.
constexpr double kTieKm = 5;
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kXml = "application/xml; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

// The part of the key image that a token's holder must send back, fixed when the token is issued.
// keyChecked turns true at the first right answer and stays so.
struct IssuedToken {
    std::size_t offset;
    std::size_t length;
    bool keyChecked = false;
};

struct MemberAccount {
    std::string mail;
    int areaFree = 0;
};

constexpr int kDefaultChunkFrames = 47;
// Chunk numbers run far below this many digits; longer ones are no chunk (nor an overflow).
constexpr std::size_t kMaxChunkDigits = 12;

// What the handlers share; mu must be held for access to the other members. issued counts tokens
// and member sessions together, so a number is used for only one of them.
struct ServiceState {
    std::mutex mu;
    int issued = 0;
    std::map<std::string, IssuedToken> tokens;
    std::map<std::string, MemberAccount> sessions;
    std::map<std::string, std::string> cookies; // by station: the last chunk-list cookie set
    int chunkFrames = kDefaultChunkFrames;
    int cookiesSet = 0;
};

// Built at the first call, which the language makes thread-safe, and kept until the program ends.
// The caller takes the lock itself.
ServiceState& Service()
{
    static ServiceState state;
    return state;
}

// A file that can't be opened reads as empty, so a missing table has no rows and a missing key
// image has size 0. Nothing is cached: a changed file counts from the next request.
std::string SiteText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Splits a table into rows of tab-separated cells, passing over empty lines and those starting
// with #. An empty cell at the end of a line is lost: "a", tab, "b", tab gives two cells. Rows can
// therefore differ in length, and callers check the size before they index.
std::vector<std::vector<std::string>> TableRows(const fs::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(SiteText(path));
    for (std::string line; std::getline(in, line);) {
        // Files with Windows line endings would otherwise keep a carriage return in the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The query's value of a name, percent-decoded; empty when absent.
std::string QueryParameter(const std::string& target, const std::string& name)
{
    const std::size_t question = target.find('?');
    if (question == std::string::npos) return {};
    std::istringstream in(target.substr(question + 1));
    for (std::string pair; std::getline(in, pair, '&');) {
        const std::size_t equals = pair.find('=');
        // The value runs from the first equals sign to the next &, so it may contain equals signs
        // itself. The first matching pair wins, and a pair without an equals sign is passed over.
        if (equals != std::string::npos && pair.substr(0, equals) == name)
            return PercentDecode(pair.substr(equals + 1));
    }
    return {};
}

std::string Base64(const std::string& bytes)
{
    // Four characters for every three bytes begun, and one for the zero that EVP_EncodeBlock
    // writes after them: 48 bytes need 64 + 1. The resize below cuts that zero off.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The message goes in unescaped, so it must hold no quotes, backslashes or control characters.
std::string JsonError(const std::string& message)
{
    return "{\"error_message\":\"" + message + "\"}";
}

HandlerAnswer Refused(int status, const std::string& why)
{
    return { status, kText, why + "\n" };
}

// "LAT,LON,gps" with six decimals each.
bool ReadLocation(const std::string& text, double& latitude, double& longitude)
{
    // Each width in the format is one less than its buffer, leaving room for the closing zero. The
    // third field takes up to 7 characters, so that a longer word than "gps" is seen and refused.
    char lat[32] = {}, lon[32] = {}, rest[8] = {};
    if (std::sscanf(text.c_str(), "%31[-0-9.],%31[-0-9.],%7s", lat, lon, rest) != 3) return false;
    // Counts what follows the first dot: "35.681236" passes, "35.68" and "35" do not.
    const auto sixDecimals = [](const char* number) {
        const char* dot = std::strchr(number, '.');
        return dot && std::strlen(dot + 1) == 6;
    };
    if (std::string(rest) != "gps" || !sixDecimals(lat) || !sixDecimals(lon)) return false;
    latitude = std::atof(lat);
    longitude = std::atof(lon);
    return true;
}

// Treats the surface as flat, which is close enough over a few hundred kilometres. A degree of
// latitude is 111.32 km, and a degree of longitude shrinks with the cosine of the mean latitude:
// at 35 degrees it is about 91 km.
double DistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kPi = 3.14159265358979323846;
    const double x = (lon2 - lon1) * std::cos((lat1 + lat2) / 2 * kPi / 180);
    const double y = lat2 - lat1;
    return std::sqrt(x * x + y * y) * 111.32;
}

// The area lines for a place: the nearest reference point's prefecture (two when the next is
// about as near), or "OUT".
std::string AreaLines(const Route& route, double latitude, double longitude)
{
    std::vector<std::pair<double, std::string>> near;
    // Cells 2 and 3 hold the reference point's latitude and longitude; cells 0, 1 and 4 make up
    // the answer line.
    for (const auto& row : TableRows(fs::path(route.folder) / "areas.tsv"))
        if (row.size() >= 5)
            near.emplace_back(
                DistanceKm(latitude, longitude, std::atof(row[2].c_str()), std::atof(row[3].c_str())),
                row[0] + "," + row[1] + "," + row[4] + "\r\n");
    // Pairs sort by distance first and then by text, so equal distances still give a fixed order.
    std::sort(near.begin(), near.end());
    if (near.empty() || near[0].first > kOutOfAreaKm) return "OUT\r\n";
    std::string lines = near[0].second;
    // With the nearest point at 10 km, a second at 14 km is added and one at 16 km is not. A third
    // is never considered.
    if (near.size() > 1 && near[1].first - near[0].first <= kTieKm) lines += near[1].second;
    return lines;
}

// Callers hold the lock, since member refers to an entry of the sessions map.
HandlerAnswer MemberAnswer(const std::string& session, const MemberAccount& member)
{
    return { 200, kJson,
        "{\"airtuner_session\":\"" + session + "\",\"areafree\":" + std::to_string(member.areaFree) + "}" };
}

// The last path segment's name without its extension.
std::string PathStem(const std::string& target)
{
    // The query goes first, so that a slash or dot in it doesn't count: "/a/now.xml?x=1.2/3" gives
    // "now". Without a slash rfind returns npos, and npos + 1 is 0, which takes the whole path.
    const std::string path = target.substr(0, target.find('?'));
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

// This server's own address, as the client named it.
std::string OwnBase(const tiv::test::LoopbackRequest& request)
{
    return "http://" + request.Header("Host") + "/airtuner";
}

// Takes the lock and gives it back before returning, so a handler must call it before locking for
// itself.
bool KnownToken(const tiv::test::LoopbackRequest& request)
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    return site.tokens.count(request.Header("X-Airtuner-AuthToken")) != 0;
}

// The local date and time of the platform clock.
std::tm ClockLocalTime()
{
    // The platform clock and not the system's, so that programmes follow the same time as the
    // chunk list.
    const std::time_t now = tiv::ClockWallTime().seconds;
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

// Takes the row by value because it pads its own copy. Cells 1 and 2 are the start and end times,
// which are put after the date.
std::string ProgramXml(std::vector<std::string> row, const std::string& date)
{
    row.resize(7); // empty cells at the end of a line
    return "<prog ft=\"" + date + row[1] + "\" to=\"" + date + row[2] + "\"><title>" + EscapeHtml(row[3])
        + "</title><sub_title>" + EscapeHtml(row[4]) + "</sub_title><desc>" + EscapeHtml(row[5])
        + "</desc><info>" + EscapeHtml(row[6]) + "</info></prog>";
}

} // namespace

HandlerAnswer AirtunerAuth1(const Route& route, const tiv::test::LoopbackRequest& request)
{
    // rfind with position 0 can only match at the start, so this asks for the prefix "KV-".
    if (request.Header("X-Airtuner-App") != kAppName || request.Header("X-Airtuner-App-Version").empty()
        || request.Header("X-Airtuner-User").rfind("KV-", 0) != 0
        || request.Header("X-Airtuner-Device").empty())
        return Refused(403, "unknown application");
    const std::size_t keySize = SiteText(fs::path(route.generatedFolder) / kKeyImage).size();
    // The offset below is taken modulo the size less the stretch, which must be above zero.
    if (keySize <= kKeyStretch) return Refused(500, "no key image");
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    const int number = ++site.issued;
    const std::string token = "AT" + std::to_string(1000 + number) + "f3c9";
    // Spreads the offsets over the image while keeping the stretch inside it. For an image of 1000
    // bytes the modulus is 952: token 1 gets 977 % 952 = 25, token 2 gets 50, and the highest
    // offset, 951, ends at byte 999.
    const std::size_t offset = static_cast<std::size_t>(number) * 977 % (keySize - kKeyStretch);
    site.tokens[token] = { offset, kKeyStretch };
    return { 200, kText, "",
        { "X-Airtuner-AuthToken: " + token, "X-Airtuner-AuthWait: 0",
            "X-Airtuner-KeyOffset: " + std::to_string(offset),
            "X-Airtuner-KeyLength: " + std::to_string(kKeyStretch), "X-Airtuner-AppType: standard" } };
}

// Checks the token, the key, the session and the location in that order, and the first failure
// decides the status. The lock is held throughout, because the iterator points into the tokens
// map.
HandlerAnswer AirtunerAuth2(const Route& route, const tiv::test::LoopbackRequest& request)
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    auto token = site.tokens.find(request.Header("X-Airtuner-AuthToken"));
    if (token == site.tokens.end() || request.Header("X-Airtuner-App-Version").empty())
        return Refused(401, "unknown token");
    // The token's first use carries the key stretch; a later one may only carry it right.
    const std::string partialKey = request.Header("X-Airtuner-PartialKey");
    // A first use without the header compares an empty string with the key and is refused. Once
    // the key has been checked the header may be left out, but if sent it is compared again.
    if (!token->second.keyChecked || !partialKey.empty()) {
        const std::string key = SiteText(fs::path(route.generatedFolder) / kKeyImage);
        if (partialKey != Base64(key.substr(token->second.offset, token->second.length)))
            return Refused(403, "wrong partial key");
        // Set before the session and location checks, so a client refused by those needn't send
        // the key again.
        token->second.keyChecked = true;
    }
    const std::string session = QueryParameter(request.target, "airtuner_session");
    // The session is optional; only one that is given but not known is refused.
    if (!session.empty() && !site.sessions.count(session)) return Refused(401, "unknown session");
    double latitude = 0, longitude = 0;
    if (!ReadLocation(request.Header("X-Airtuner-Location"), latitude, longitude))
        return Refused(400, "no location");
    return { 200, kText, AreaLines(route, latitude, longitude), { "X-Airtuner-AuthToken: " + token->first } };
}

HandlerAnswer AirtunerStations(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string path = request.target.substr(0, request.target.find('?'));
    const std::size_t slash = path.rfind('/');
    // The area is the last path segment without ".xml": "/x/A1.xml" gives "A1". A ".xml" before
    // the last slash belongs to a folder and doesn't count. An area without stations gets an empty
    // list and not an error.
    const std::size_t dot = path.rfind(".xml");
    const std::string area
        = dot == std::string::npos || dot < slash ? "" : path.substr(slash + 1, dot - slash - 1);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stations area_id=\"" + area + "\">\n";
    for (const auto& row : TableRows(fs::path(route.folder) / "stations.tsv"))
        if (row.size() >= 4 && row[0] == area)
            xml += "<station><id>" + row[1] + "</id><name>" + EscapeHtml(row[2]) + "</name><ascii_name>"
                + EscapeHtml(row[3]) + "</ascii_name></station>\n";
    return { 200, kXml, xml + "</stations>\n" };
}

HandlerAnswer AirtunerPrograms(const Route& route, const tiv::test::LoopbackRequest& request)
{
    if (!KnownToken(request)) return Refused(401, "unknown token");
    const std::string area = QueryParameter(request.target, "area_id");
    const std::tm now = ClockLocalTime();
    char today[48] = {};
    std::snprintf(today, sizeof today, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    char clock[32] = {};
    // Four digits with leading zeros, so comparing the strings compares the times.
    std::snprintf(clock, sizeof clock, "%02d%02d", now.tm_hour, now.tm_min);
    // "now" means today's date and the running programme only; with another name the date comes
    // from the query and the station's whole table is listed.
    const bool onAir = PathStem(request.target) == "now";
    const std::string date = onAir ? today : QueryParameter(request.target, "date");
    const auto programs = TableRows(fs::path(route.folder) / "programs.tsv");
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stations>\n";
    for (const auto& station : TableRows(fs::path(route.folder) / "stations.tsv")) {
        if (station.size() < 4 || station[0] != area) continue;
        xml += "<station id=\"" + station[1] + "\"><name>" + EscapeHtml(station[2]) + "</name><progs>";
        // The start belongs to a programme and the end doesn't: at 1000 the one from 0900 to 1000
        // is over and the next has begun, so adjoining programmes never show together.
        for (const auto& row : programs)
            if (row.size() >= 4 && row[0] == station[1] && (!onAir || (row[1] <= clock && clock < row[2])))
                xml += ProgramXml(row, date);
        xml += "</progs></station>\n";
    }
    return { 200, kXml, xml + "</stations>\n" };
}

// Offers two addresses for the station, one for each areafree value. The ampersand in them is
// written as an entity, since the addresses stand in XML text.
HandlerAnswer AirtunerStreams(const Route&, const tiv::test::LoopbackRequest& request)
{
    const std::string station = PathStem(request.target);
    const std::string create = OwnBase(request) + "/v2/playlist/create/" + station;
    return { 200, kXml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urls>\n<url areafree=\"0\"><playlist_create_url>"
            + create
            + "?l=home&amp;t=1</playlist_create_url></url>\n<url areafree=\"1\"><playlist_create_url>"
            + create + "?l=free&amp;t=1</playlist_create_url></url>\n</urls>\n" };
}

// A master playlist with a single variant, whose address AirtunerLive answers.
HandlerAnswer AirtunerPlaylist(const Route&, const tiv::test::LoopbackRequest& request)
{
    if (!KnownToken(request)) return Refused(401, "unknown token");
    const std::string station = PathStem(request.target);
    return { 200, "application/vnd.apple.mpegurl",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=48000\n" + OwnBase(request) + "/v2/live/" + station
            + "/chunklist.m3u8\n" };
}

// Serves both the chunk list and the chunks, told apart by the last path segment; the station is
// the first segment after "/v2/live/", which is 9 characters long.
HandlerAnswer AirtunerLive(const Route&, const tiv::test::LoopbackRequest& request)
{
    const std::string path = request.target.substr(0, request.target.find('?'));
    const std::size_t live = path.find("/v2/live/");
    if (live == std::string::npos) return Refused(404, "no such stream");
    const std::string rest = path.substr(live + 9);
    const std::string station = rest.substr(0, rest.find('/'));
    const std::string name = rest.substr(rest.rfind('/') + 1); // a mirror folder may come before it
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    if (name == "chunklist.m3u8") {
        const std::string cookie = request.Header("Cookie");
        auto last = site.cookies.find(station);
        // A request without a cookie passes, as a first one must. A cookie that is sent has to
        // begin with the last value set for this station; others may follow it in the header.
        if (!cookie.empty() && (last == site.cookies.end() || cookie.rfind(last->second, 0) != 0))
            return Refused(403, "stale cookie");
        const tiv::WallTime wall = tiv::ClockWallTime();
        // Chunk numbers are the wall clock divided by the chunk period, so no counter is kept and
        // lists asked for at the same moment agree. With a period of 2000 ms, 10500 ms would give
        // chunk 5.
        const long long newest
            = (static_cast<long long>(wall.seconds) * 1000 + wall.milliseconds) / kChunkPeriodMs;
        // The window includes the newest chunk, hence the + 1; the limit keeps numbers from going
        // negative near the clock's zero. The media sequence is this same number, so a player can
        // match chunks between two lists.
        const long long first = std::max(newest - kChunkWindow + 1, 0LL);
        std::string list = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:"
            + std::to_string(first) + "\n";
        for (long long n = first; n <= newest; ++n)
            list += "#EXTINF:2.0,\n" + OwnBase(request) + "/v2/live/" + station + "/" + station + "_"
                + std::to_string(n) + ".aac\n";
        // Every list sets a new value, which makes the station's previous cookie stale. The
        // counter is shared by the stations, so no number comes twice before a reset.
        const std::string value = "alc=" + station + std::to_string(++site.cookiesSet);
        site.cookies[station] = value;
        return { 200, "application/vnd.apple.mpegurl", list, { "Set-Cookie: " + value + "; path=/" } };
    }
    const std::string prefix = station + "_";
    // The shortest name has one digit and ".aac" after the prefix, 5 characters. The length is
    // tested before the ending, which counts back from the end.
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5
        || name.compare(name.size() - 4, 4, ".aac") != 0)
        return Refused(404, "no such chunk");
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // std::stoll throws on text that is no number or is too large, so both are ruled out first.
    if (digits.size() > kMaxChunkDigits || digits.find_first_not_of("0123456789") != std::string::npos)
        return Refused(404, "no such chunk");
    const long long number = std::stoll(digits);
    // Frame numbers run on from chunk to chunk: with 47 frames, chunk 10 carries 470 to 516 and
    // chunk 11 starts at 517. The cast keeps the low 32 bits, so the numbers wrap.
    const auto first = static_cast<std::uint32_t>(number * site.chunkFrames);
    return { 200, "audio/aac", radiogen::AdtsFrames(kChunkSampleRate, 1, first, site.chunkFrames) };
}

// Values below 1 become 1, since AdtsFrames gives an empty string for a count of zero. A change
// also moves the first frame number of every chunk after chunk 0, as that is the chunk number
// times this value.
void SetAirtunerChunkFrames(int frames)
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    site.chunkFrames = std::max(frames, 1);
}

int AirtunerChunkFrames()
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    return site.chunkFrames;
}

HandlerAnswer AirtunerLogin(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string mail = QueryParameter(request.target, "mail");
    const std::string password = QueryParameter(request.target, "pass");
    // The table is read without the lock, which is taken only for a match. A row needs three
    // cells, so a member whose third cell is empty isn't found.
    for (const auto& row : TableRows(fs::path(route.folder) / "members.tsv"))
        if (row.size() >= 3 && row[0] == mail && row[1] == password) {
            ServiceState& site = Service();
            std::lock_guard lock(site.mu);
            const std::string session = "MS" + std::to_string(7000 + ++site.issued) + "b2e8";
            // The areafree value is copied at login; a change in the table shows only after the
            // next login.
            site.sessions[session] = { mail, std::atoi(row[2].c_str()) };
            return MemberAnswer(session, site.sessions[session]);
        }
    return { 401, kJson, JsonError("メールアドレスまたはパスワードが違います") };
}

// Gives the session back under the same name, with the value stored at login.
HandlerAnswer AirtunerRefresh(const Route&, const tiv::test::LoopbackRequest& request)
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    const std::string session = QueryParameter(request.target, "airtuner_session");
    auto it = site.sessions.find(session);
    if (it == site.sessions.end()) return { 401, kJson, JsonError("セッションが無効です") };
    return MemberAnswer(session, it->second);
}

HandlerAnswer AirtunerLogout(const Route&, const tiv::test::LoopbackRequest& request)
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    // erase returns how many entries it removed, so a second logout of the same session gets 401.
    if (site.sessions.erase(QueryParameter(request.target, "airtuner_session")) == 0)
        return { 401, kJson, JsonError("セッションが無効です") };
    return { 200, kJson, "{\"result\":\"ok\"}" };
}

// Earlier tokens, sessions and cookies stop being accepted. issued isn't set back, so a token or
// session handed out after a reset never equals one from before it.
void ResetAirtunerSite()
{
    ServiceState& site = Service();
    std::lock_guard lock(site.mu);
    site.tokens.clear();
    site.sessions.clear();
    site.cookies.clear();
    site.cookiesSet = 0;
    site.chunkFrames = kDefaultChunkFrames;
}

} // namespace samplesites
