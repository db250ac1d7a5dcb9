/*
 * Answers the sample radio service's requests with configuration XML, live HLS playlists and
 * segments, and gzip-encoded guide JSON. No live audio is stored: a playlist works out its window
 * from the clock divided by the segment length, and a segment request builds its stream from the
 * number in its address. The two therefore agree only while the segment length stays the same, and
 * that length is the one piece of changeable state the handlers here share. The guide handlers
 * read programs.tsv again for each request and lay the same daily schedule over the date in
 * question.
 */
#include "SkytunerSite.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>
#include <zlib.h>

#include "Adts.h"
#include "TsMuxer.h"
#include "tivclock.h"

namespace samplesites {

namespace {

namespace chrono = std::chrono;

constexpr const char* kLivePrefix = "/skytuner/live/";
// The position in this array is the station index kept in Programme. Schedule and both guide
// handlers loop to 3, so another key needs those loops changed too.
constexpr const char* kStationKeys[] = { "n1", "n2", "n3" };
constexpr int kMinutesPerDay = 24 * 60;
// Segment numbers run far below this many digits; longer ones are no segment (nor an overflow).
constexpr std::size_t kMaxSegmentDigits = 12;

std::atomic<int> g_segmentMs { kDefaultSegmentMs };

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that holds the placeholder
    // itself is not expanded again. The placeholder must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::int64_t WallMs()
{
    const tiv::WallTime now = tiv::ClockWallTime();
    // The cast comes before the multiplication so that the product is worked out in 64 bits.
    return static_cast<std::int64_t>(now.seconds) * 1000 + now.milliseconds;
}

std::string Gzip(const std::string& data)
{
    z_stream stream {};
    // 15 is the largest window, and the added 16 asks zlib for a gzip header and trailer instead
    // of its own, to match the Content-Encoding that GuideAnswer sends.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst case for this stream's settings, so the single Z_FINISH call
    // below has room to finish; total_out then cuts the string to the real length.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// ---- live stations ----

std::string SegmentTs(std::int64_t sequence)
{
    const int frames = SkytunerFramesPerSegment();
    const std::string adts
        = radiogen::AdtsFrames(kLiveSampleRate, kLiveChannels, SkytunerFirstFrame(sequence), frames);
    radiogen::TsMuxOptions options;
    // The stream's frame count goes on from the segment before, so that consecutive segments join
    // without a jump.
    options.firstFrame = sequence * frames;
    return radiogen::MuxTs(radiogen::SplitAdtsFrames(adts), options);
}

std::string LivePlaylist(
    const Route& route, const tiv::test::LoopbackRequest& request, const std::string& station)
{
    const int segmentMs = SkytunerSegmentMs();
    // The segment still running is left out. At 5000 ms and a clock of 100000 ms the quotient is
    // 20, so 19 is the newest and the window of six lists 14 to 19.
    const std::int64_t newest = WallMs() / segmentMs - 1;
    // The length comes from whole frames, not from the setting: with 1024 samples per frame, 5000
    // ms gives 234 frames or 4.992 s. The target duration is rounded up to 5, as no segment may be
    // longer than it.
    const double seconds = SkytunerFramesPerSegment() * double(radiogen::kSamplesPerFrame) / kLiveSampleRate;
    const bool absolute = station.rfind("r2", 0) == 0;
    const std::string end = station.rfind("fm", 0) == 0 ? "\r\n" : "\n";
    char line[96];
    std::snprintf(line, sizeof line, "#EXT-X-TARGETDURATION:%d", static_cast<int>(std::ceil(seconds)));
    std::string playlist = "#EXTM3U" + end + "#EXT-X-VERSION:3" + end + line + end;
    playlist += "#EXT-X-MEDIA-SEQUENCE:" + std::to_string(newest - kLiveWindow + 1) + end;
    for (std::int64_t sequence = newest - kLiveWindow + 1; sequence <= newest; ++sequence) {
        std::snprintf(line, sizeof line, "#EXTINF:%.3f,", seconds);
        const std::string name = station + "/" + std::to_string(sequence) + ".ts";
        playlist += line + end;
        // The absolute form repeats the Host the client sent, port included, so the segments are
        // fetched from the server that gave the playlist.
        playlist
            += (absolute ? route.scheme + "://" + request.Header("Host") + kLivePrefix + name : name) + end;
    }
    return playlist;
}

// ---- programme guide ----

struct Programme {
    int station = 0;
    int start = 0; // minutes into the day
    int end = 0;
    std::string title, subtitle, content;
};

int Minutes(const std::string& hhmm)
{
    // Text that does not parse counts as 0. Hours are not limited to 23, so "25:00" gives 1500,
    // which GuideTime turns into 01:00 of the next day.
    int hours = 0, minutes = 0;
    std::sscanf(hhmm.c_str(), "%d:%d", &hours, &minutes);
    return hours * 60 + minutes;
}

std::vector<Programme> Schedule(const Route& route)
{
    std::vector<Programme> programmes;
    for (const auto& cells : ReadRouteTable(route, "programs.tsv")) {
        // Short rows and rows with an unknown station key are left out. The rest keep the file's
        // order, which SkytunerNowOnAir relies on for the previous and following programmes.
        if (cells.size() < 6) continue;
        for (int station = 0; station < 3; ++station)
            if (cells[0] == kStationKeys[station])
                programmes.push_back(
                    { station, Minutes(cells[1]), Minutes(cells[2]), cells[3], cells[4], cells[5] });
    }
    return programmes;
}

// "YYYY-MM-DDTHH:MM:00+09:00" of a day and minutes from its start (on into the next days).
std::string GuideTime(chrono::sys_days day, int minutes)
{
    const chrono::year_month_day date { day + chrono::days(minutes / kMinutesPerDay) };
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:00+09:00", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), minutes % kMinutesPerDay / 60,
        minutes % 60);
    return text;
}

std::string ProgrammeJson(const Programme& p, chrono::sys_days day, const std::string& area)
{
    // The last part is the start in minutes, not a clock time: 05:30 gives 0330. The area comes
    // from the request, and snprintf cuts an id longer than 47 characters.
    char id[48];
    std::snprintf(id, sizeof id, "%s-%s-%04d", kStationKeys[p.station], area.c_str(), p.start);
    return "{\"id\":" + JsonText(id) + ",\"start_time\":" + JsonText(GuideTime(day, p.start))
        + ",\"end_time\":" + JsonText(GuideTime(day, p.end)) + ",\"title\":" + JsonText(p.title)
        + ",\"subtitle\":" + JsonText(p.subtitle) + ",\"content\":" + JsonText(p.content) + "}";
}

// The path's part after the given piece, up to the next "/".
std::string PathPart(const std::string& path, const std::string& before)
{
    const std::size_t at = path.find(before);
    if (at == std::string::npos) return {};
    const std::size_t from = at + before.size();
    // Without a further "/" the count is huge and substr stops at the end of the path.
    return path.substr(from, path.find('/', from) - from);
}

HandlerAnswer GuideAnswer(const std::string& json)
{
    return { 200, "application/json", Gzip(json), { "Content-Encoding: gzip" } };
}

std::string RequestPath(const tiv::test::LoopbackRequest& request)
{
    return request.target.substr(0, request.target.find('?'));
}

} // namespace

void SetSkytunerSegmentMs(int ms)
{
    // Zero or less restores the default, so the length stays positive and LivePlaylist can divide
    // by it.
    g_segmentMs = ms > 0 ? ms : kDefaultSegmentMs;
}

int SkytunerSegmentMs()
{
    return g_segmentMs;
}

int SkytunerFramesPerSegment()
{
    // Adding half the divisor rounds to the nearest frame. With 1024 samples per frame, 5000 ms
    // gives 240512000 / 1024000, which is 234.
    const std::int64_t frames = (static_cast<std::int64_t>(SkytunerSegmentMs()) * kLiveSampleRate
                                    + radiogen::kSamplesPerFrame * 500)
        / (radiogen::kSamplesPerFrame * 1000);
    return frames > 0 ? static_cast<int>(frames) : 1;
}

std::uint32_t SkytunerFirstFrame(std::int64_t sequence)
{
    // The product is taken in 64 bits and then reduced to its low 32 bits, so the frame number
    // wraps round for very large sequences.
    return static_cast<std::uint32_t>(sequence * SkytunerFramesPerSegment());
}

HandlerAnswer SkytunerConfig(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string path = RequestPath(request);
    std::string text = ReadRouteFile(route, path.substr(path.rfind('/') + 1));
    // An empty file is answered like a missing one.
    if (text.empty()) return { 404, "text/html; charset=UTF-8", "" };
    const std::string host = request.Header("Host");
    // The placeholders are filled in before EncodeText, while the text is still in the form the
    // search strings have.
    ReplaceAll(text, "@ORIGIN@", route.scheme + "://" + host);
    ReplaceAll(text, "@HOST@", host);
    return { 200, "application/xml", EncodeText(text, route.encoding) };
}

HandlerAnswer SkytunerLive(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string path = RequestPath(request);
    // The prefix is cut off by its length without a comparison, so only paths below kLivePrefix
    // may be routed here.
    const std::string name = path.substr(std::string(kLivePrefix).size());
    if (name.ends_with(".m3u8") && name.find('/') == std::string::npos)
        return { 200, "application/vnd.apple.mpegurl",
            LivePlaylist(route, request, name.substr(0, name.size() - 5)) };
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos && name.ends_with(".ts")) {
        // The 4 stands for the slash and ".ts": "r1-130/7.ts" has 11 characters with the slash at
        // 6, which leaves one digit, "7".
        const std::string digits = name.substr(slash + 1, name.size() - slash - 4);
        // These checks must precede std::stoll, which throws on text without digits and on numbers
        // too large for it.
        if (!digits.empty() && digits.size() <= kMaxSegmentDigits
            && digits.find_first_not_of("0123456789") == std::string::npos)
            return { 200, "video/mp2t", SegmentTs(std::stoll(digits)) };
    }
    return { 404, "text/html; charset=UTF-8", "" };
}

HandlerAnswer SkytunerNowOnAir(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string area = PathPart(RequestPath(request), "/now/4/");
    const std::time_t now = tiv::ClockWallTime().seconds;
    std::tm local {};
    localtime_r(&now, &local);
    const int minute = local.tm_hour * 60 + local.tm_min;
    const chrono::sys_days today = chrono::year_month_day { chrono::year(local.tm_year + 1900),
        chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
        chrono::day(static_cast<unsigned>(local.tm_mday)) };
    const std::vector<Programme> schedule = Schedule(route);
    std::string json = "{\"nowonair_list\":{";
    for (int station = 0; station < 3; ++station) {
        // The pointers lead into schedule, which is const and outlives them.
        std::vector<const Programme*> of;
        for (const Programme& p : schedule)
            if (p.station == station) of.push_back(&p);
        std::size_t on = 0;
        // The end is exclusive, so at the minute one programme ends the next is on. When none
        // matches, the station is written as an empty object.
        while (on < of.size() && !(of[on]->start <= minute && minute < of[on]->end))
            ++on;
        json += std::string(station ? "," : "") + "\"" + kStationKeys[station] + "\":{";
        if (on < of.size()) {
            if (on > 0) json += "\"previous\":" + ProgrammeJson(*of[on - 1], today, area) + ",";
            json += "\"present\":" + ProgrammeJson(*of[on], today, area);
            if (on + 1 < of.size()) json += ",\"following\":" + ProgrammeJson(*of[on + 1], today, area);
        }
        json += "}";
    }
    return GuideAnswer(json + "}}");
}

HandlerAnswer SkytunerProgramLists(const Route& route, const tiv::test::LoopbackRequest& request)
{
    const std::string path = RequestPath(request);
    const std::string area = PathPart(path, "/list/4/");
    unsigned year = 0, month = 0, dayOfMonth = 0;
    const std::string file = path.substr(path.rfind('/') + 1);
    if (std::sscanf(file.c_str(), "%4u-%2u-%2u.json", &year, &month, &dayOfMonth) != 3)
        return { 404, "text/html; charset=UTF-8", "" };
    const chrono::year_month_day asked { chrono::year(static_cast<int>(year)), chrono::month(month),
        chrono::day(dayOfMonth) };
    // Rejects dates such as 30 February before the conversion to sys_days, which would otherwise
    // give some other day.
    if (!asked.ok()) return { 404, "text/html; charset=UTF-8", "" };
    const chrono::sys_days day { asked };
    const std::vector<Programme> schedule = Schedule(route);
    std::string json = "{\"list\":{";
    for (int station = 0; station < 3; ++station) {
        json += std::string(station ? "," : "") + "\"" + kStationKeys[station] + "\":[";
        bool first = true;
        for (const Programme& p : schedule)
            if (p.station == station) {
                json += (first ? "" : ",") + ProgrammeJson(p, day, area);
                first = false;
            }
        json += "]";
    }
    return GuideAnswer(json + "}}");
}

} // namespace samplesites
