// The route walk: hand-written route results give the per-point arrays and the files as a
// table; a route searched over the sample town gives a route track that gpsbabel reads back
// and a guidance log that iconv decodes into the guidance list.
#include "RouteTestSupport.h"

#include "CallerText.h"
#include "Geodesy.h"
#include "RouteParts.h"
#include "RoutePointList.h"

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace nve::test {

namespace {

namespace fs = std::filesystem;

class RouteWalk : public RouteTest { };

// Route points at metres east of a place in the Tokyo datum.
constexpr double kLat = 35.6866, kLon = 139.6949;
double East(double metres)
{
    // 20 m make 20 / 90385 = 0.000221 degrees; the divisor is the one Town() uses, and every point
    // of the table shares the latitude kLat.
    return kLon + metres / 90385.0;
}

// The fixed fields are what the walk has to hand back: roadKind 100005 returns as 5, roadNumber 7
// as the attribute and oneWay as 1. A link of -1 stands for no link, as S, E and most N points
// have here.
CRoutePoint Point(char kind, double east, int mesh = 533946, int link = -1, int roads = 0)
{
    CRoutePoint p;
    p.kind = kind;
    p.lat = kLat;
    p.lon = East(east);
    p.mesh = mesh;
    p.link = link;
    p.roads = roads;
    p.oneWay = 1;
    p.roadKind = 100005;
    p.roadNumber = 7;
    p.text = u"道";
    return p;
}

// The arrays hold entries for P and N points alone, while trackLines also counts S, L and E. The
// crossings are indices into the arrays, not into the points.
struct WalkCase {
    const char* name;
    std::vector<CRoutePoint> points;
    std::vector<double> arrayEast; // metres east of each array entry
    std::vector<int32_t> crossings;
    int trackLines;
};

std::vector<WalkCase> Cases()
{
    // In the first row the N at 20 m shares place and link with the P points around it, so the
    // three make entry 1, a crossing because roads is 3. In the third the N at 10 m has link -1
    // and gets an entry of its own beside the P, hence 10, 10, 30; the X and the P after it are
    // left out, so nine points give seven track lines. In the last, Q stops the walk after S, L
    // and P: three lines, one entry.
    return {
        { "an N and a P at one place on one link make one entry",
            { Point('S', 0), Point('L', 1, 533946, 5), Point('P', 1, 533946, 5), Point('P', 20, 533946, 5),
                Point('N', 20, 533946, 5, 3), Point('P', 20, 533946, 5), Point('E', 21) },
            { 1, 20 }, { 1 }, 7 },
        { "a node of two links is no crossing",
            { Point('S', 0), Point('L', 1, 533946, 5), Point('P', 1, 533946, 5),
                Point('N', 20, 533946, -1, 2), Point('L', 20, 533946, 6), Point('P', 30, 533946, 6),
                Point('E', 31) },
            { 1, 20, 30 }, {}, 7 },
        { "a side link's stretch is skipped",
            { Point('S', 0), Point('L', 1, 533946, 5), Point('P', 10, 533946, 5),
                Point('N', 10, 533946, -1, 3), Point('X', 10, 533946, 8), Point('P', 15, 533946, 8),
                Point('L', 10, 533946, 6), Point('P', 30, 533946, 6), Point('E', 31) },
            { 10, 10, 30 }, { 1 }, 7 },
        { "a point of unknown kind ends the walk",
            { Point('S', 0), Point('L', 1, 533946, 5), Point('P', 10, 533946, 5), Point('Q', 12),
                Point('P', 20, 533946, 5), Point('E', 21) },
            { 10 }, {}, 3 },
    };
}

void WriteRoute(const std::vector<CRoutePoint>& points, const char16_t* path)
{
    CRoutePointList list;
    for (const CRoutePoint& p : points)
        list.Add(p);
    // A failed assertion here leaves only this helper; the calling test goes on and fails at its
    // own checks.
    ASSERT_EQ(list.Save(path), 1);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line feed but keeps the carriage return, which is why the expected lines
    // end in \r. A line feed at the end of the text adds no empty line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(RouteWalk, PointsBecomeArrayEntries)
{
    for (const WalkCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        CNavEngineApp& e = Start();
        // The walk reads RouteResult.txt from this folder and writes RouteGuidance beside it, in
        // the folder above, so \SD\maps leads to \SD\RouteGuidance.
        EngineInternals::MapsFolder(e) = u"\\SD\\maps";
        fs::create_directories(HostPath(u"\\SD\\maps"));
        WriteRoute(c.points, u"\\SD\\maps\\RouteResult.txt");
        e.WalkRoute();
        ASSERT_EQ(e.RoutePathLongitudes().size(), c.arrayEast.size());
        for (std::size_t i = 0; i < c.arrayEast.size(); ++i) {
            double lat = 0, lon = 0, height = 0;
            // The route file is in the Tokyo datum and the arrays are in WGS, so the expected
            // longitude takes the same conversion.
            ConvertTokyoToWgs(kLat, East(c.arrayEast[i]), 0, &lat, &lon, &height);
            EXPECT_NEAR(e.RoutePathLongitudes()[i], lon, 2e-6) << i; // the file keeps six decimals
            EXPECT_EQ(e.RoutePathRoadKinds()[i], 5) << "kinds modulo 100000";
            EXPECT_EQ(e.RoutePathAttributes()[i], 7);
            EXPECT_EQ(e.RoutePathOneWays()[i], 1);
        }
        EXPECT_EQ(e.RoutePathCrossings(), c.crossings);
        const std::string track = ReadHostFile(HostPath(u"\\SD\\RouteGuidance\\Route.trk"));
        const std::vector<std::string> lines = Lines(track);
        // Four header lines come before the points, so lines[4] is the first point and lines[5]
        // the second.
        ASSERT_EQ(lines.size(), 4u + static_cast<std::size_t>(c.trackLines));
        EXPECT_EQ(lines[0], "I  PCX5 2.09\r");
        EXPECT_EQ(lines[4].substr(lines[4].rfind(' ')), " 0\r") << "the first line's direction";
        // The direction is the last field, and stoi stops at the carriage return after it. The
        // second point of every row is the L 1 m due east of S, so 90 is expected and 89 accepted.
        const int eastward = std::stoi(lines[5].substr(lines[5].rfind(' ')));
        EXPECT_TRUE(eastward == 89 || eastward == 90) << lines[5];
        Stop();
    }
}

TEST_F(RouteWalk, FilesFollowMakeLogAndTheFolderAboveTheMaps)
{
    const std::vector<CRoutePoint> route = { Point('S', 0), Point('L', 1, 533946, 5),
        Point('P', 1, 533946, 5), Point('P', 1, 533946, 5), Point('P', 20, 533946, 5), Point('E', 25) };
    struct Row {
        int makeLog;
        const char16_t* track;
        const char16_t* log;
    } rows[] = {
        { 0, u"\\SD\\RouteGuidance\\Route.trk", u"\\SD\\RouteGuidance\\Guidance.log" },
        { 1, u"\\SD\\RouteGuidance\\Route20151021082939.trk",
            u"\\SD\\RouteGuidance\\Guidance20151021082939.log" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.makeLog);
        // Takes away the other row's files, so that what is read below was written by this row's
        // walk.
        fs::remove_all(HostPath(u"\\SD\\RouteGuidance"));
        CNavEngineApp& e = Start();
        EngineInternals::MapsFolder(e) = u"\\SD\\maps";
        EngineInternals::Options(e).MakeLog = row.makeLog;
        fs::create_directories(HostPath(u"\\SD\\maps"));
        WriteRoute(route, u"\\SD\\maps\\RouteResult.txt");
        e.WalkRoute();
        const std::vector<std::string> track = Lines(ReadHostFile(HostPath(row.track)));
        // Four header lines and six route points, S and E included.
        ASSERT_EQ(track.size(), 10u);
        EXPECT_EQ(track[4].substr(0, 3), "T  ");
        EXPECT_NE(track[4].find(" 21-OCT-2015 08:29:39 0\r"), std::string::npos) << track[4];
        EXPECT_EQ(track[6].substr(track[6].rfind(' ')), track[5].substr(track[5].rfind(' ')))
            << "a point at the place of the one before keeps its direction";
        // No search ran, so the points have no names.
        ASSERT_EQ(e.GetRouteGuidanceListSize(), 2);
        char line[kTextBytes];
        ASSERT_EQ(e.GetRouteGuidanceList(1, line), kOk);
        // The last P lies at 20 m and E at 25 m, which gives the 5 metres. Entry 0 is the start
        // and the last entry the goal.
        EXPECT_EQ(tiv::test::Utf8(MbToWide(line)), "目的地,は東5メートルです。");
        // The log holds the list's entries with two differences: a space after the first comma and
        // a carriage return at the end of the line.
        const std::vector<std::string> log
            = Lines(tiv::test::Utf8(MbToWide(ReadHostFile(HostPath(row.log)))));
        ASSERT_EQ(log.size(), 2u);
        // rfind from position 0 can match only at the front, so this tests the beginning of the
        // line and leaves distance and direction open.
        EXPECT_EQ(log[0].rfind("出発地, から道路上の出発点は", 0), 0u) << log[0];
        EXPECT_EQ(log[1], "目的地, は東5メートルです。\r");
        Stop();
    }
}

// A start on the road and a goal at the route's end lie 0 m away: no direction is given.
TEST_F(RouteWalk, NoDirectionForNoDistance)
{
    const std::vector<CRoutePoint> route = { Point('S', 0), Point('L', 0, 533946, 5),
        Point('P', 0, 533946, 5), Point('P', 20, 533946, 5), Point('E', 20) };
    CNavEngineApp& e = Start();
    EngineInternals::MapsFolder(e) = u"\\SD\\maps";
    fs::create_directories(HostPath(u"\\SD\\maps"));
    WriteRoute(route, u"\\SD\\maps\\RouteResult.txt");
    e.WalkRoute();
    ASSERT_EQ(e.GetRouteGuidanceListSize(), 2);
    char line[kTextBytes];
    ASSERT_EQ(e.GetRouteGuidanceList(0, line), kOk);
    EXPECT_EQ(tiv::test::Utf8(MbToWide(line)), "出発地,から道路上の出発点は0メートルです。");
    ASSERT_EQ(e.GetRouteGuidanceList(1, line), kOk);
    EXPECT_EQ(tiv::test::Utf8(MbToWide(line)), "目的地,は0メートルです。");
    Stop();
}

TEST_F(RouteWalk, AnUnwritableFolderStillGivesTheList)
{
    CNavEngineApp& e = Start();
    EngineInternals::MapsFolder(e) = u"\\SD\\maps";
    fs::create_directories(HostPath(u"\\SD\\maps"));
    // A plain file under the folder's name keeps the folder from being made, so neither track nor
    // log can be written there, and the walk has to go on without them.
    ReplaceDeviceFile(u"\\SD\\RouteGuidance", "a file where the folder should be");
    WriteRoute({ Point('S', 0), Point('L', 1, 533946, 5), Point('P', 30, 533946, 5), Point('E', 31) },
        u"\\SD\\maps\\RouteResult.txt");
    e.WalkRoute();
    EXPECT_EQ(e.GetRouteGuidanceListSize(), 2) << "the start and goal entries";
    // Only the P at 30 m makes an entry; S, L and E make none.
    EXPECT_EQ(e.RoutePathLatitudes().size(), 1u);
}

TEST_F(RouteWalk, AnUnreadableRouteResultWritesNothing)
{
    CNavEngineApp& e = Start();
    EngineInternals::MapsFolder(e) = u"\\SD\\maps";
    // SetUp has removed \SD and no route is written here, so there is nothing to load. The walk
    // must then stop before it makes the folder or the start and goal entries.
    e.WalkRoute();
    EXPECT_EQ(e.GetRouteGuidanceListSize(), 0);
    EXPECT_FALSE(fs::exists(HostPath(u"\\SD\\RouteGuidance")));
}

// Returns the command's standard output, or an empty string if no pipe opens. The exit status is
// not passed on, so callers judge a command by its output alone.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A route over the town: gpsbabel reads the track back as the walked points, and the
// guidance log, decoded from CP932, holds the guidance list.
TEST_F(RouteWalk, TrackAndLogReadBackByOtherTools)
{
    CNavEngineApp& e = StartOnTown();
    // From 200 m west of the crossing over a via point 200 m east of it to a goal 2400 m south,
    // named start, via and goal.
    ASSERT_EQ(Search(e, { Town(-200, 0), Town(200, 0), Town(200, -2400) }), kOk);
    ASSERT_EQ(g_statuses, std::vector<int> { 1 });
    const std::string track = HostPath(u"\\flashdisk\\RouteGuidance\\Route.trk");
    // This gpsbabel has no PCX5 reader of its own: a style reads the track lines.
    const std::string style = std::string(NAVENGINE_TEST_DATA) + "/pcx5_track.style";
    // The shell joins error output to the rows, so a gpsbabel complaint shows in the failure
    // message of the row count below.
    const std::vector<std::string> rows = Lines(RunCommand(
        "gpsbabel -i xcsv,style=" + style + " -f '" + track + "' -o xcsv,style=" + style + " -F - 2>&1"));
    std::vector<std::pair<double, double>> expected;
    char kind = 0;
    for (const CRoutePoint& p : EngineInternals::RoutePoints(e).Points()) {
        // A P belongs to the stretch opened by the last point of another kind, so kind stays as it
        // is over P points. With X, P, L, P the first two are left out and the walk resumes at L,
        // the rule the side link row of Cases() checks.
        if (p.kind != 'P') kind = p.kind;
        if (kind == 'X') continue;
        double lat = 0, lon = 0, height = 0;
        ConvertTokyoToWgs(p.lat, p.lon, 0, &lat, &lon, &height);
        expected.emplace_back(lat, lon);
    }
    // Four rows precede the points, as many as the track has header lines, so point i is in row i
    // + 4.
    ASSERT_EQ(rows.size(), expected.size() + 4) << rows.front();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        double lat = 0, lon = 0;
        ASSERT_EQ(std::sscanf(rows[i + 4].c_str(), "%lf %lf", &lat, &lon), 2) << rows[i + 4];
        // 1e-7 degrees is about 1 cm, finer than the 2e-6 allowed above, because these points come
        // from the engine's memory and not from the six decimals of a route file.
        EXPECT_NEAR(lat, expected[i].first, 1e-7) << i;
        EXPECT_NEAR(lon, expected[i].second, 1e-7) << i;
    }
    const std::string log = HostPath(u"\\flashdisk\\RouteGuidance\\Guidance.log");
    const std::vector<std::string> decoded = Lines(RunCommand("iconv -f CP932 -t UTF-8 '" + log + "'"));
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(e.GetRouteGuidanceListSize()));
    // Start, goal and at least one entry between them, so the comparison below covers more than
    // the two ends.
    ASSERT_GE(decoded.size(), 3u);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char line[kTextBytes];
        ASSERT_EQ(e.GetRouteGuidanceList(static_cast<int>(i), line), kOk);
        std::string entry = tiv::test::Utf8(MbToWide(line));
        // Turns the list's form into the log's by adding the space after the first comma. Without
        // a comma, npos + 1 wraps to 0 and the space would go to the front.
        entry.insert(entry.find(',') + 1, " ");
        EXPECT_EQ(decoded[i], entry + "\r");
    }
    EXPECT_EQ(decoded.front().rfind("出発地, start", 0), 0u) << decoded.front();
    EXPECT_EQ(decoded.back().rfind("目的地, goalは", 0), 0u) << decoded.back();
}

TEST(RouteWalkPhrase, CrossingTextsSayShortWay)
{
    struct Row {
        std::u16string in, out;
    } rows[] = {
        { u"", u"" },
        { u"右の道のりは", u"右の道は" },
        { u"道のりは道のりは", u"道は道は" },
        { u"道のり", u"道のり" },
    };
    // Taken by reference because ShortenWayPhrase changes the text in place. It shortens each 道のりは
    // to 道は, also twice in one text, and leaves 道のり without the は alone.
    for (Row& row : rows) {
        ShortenWayPhrase(row.in);
        EXPECT_EQ(row.in, row.out);
    }
}

} // namespace

} // namespace nve::test
