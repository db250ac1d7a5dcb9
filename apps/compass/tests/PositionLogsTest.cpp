// The positioning logs: their names and headers, the buffer written out at its 500th entry, the
// data log's rows read by an RFC 4180 reader, and the track logs read back by gpsbabel.
#include "CompassTestSupport.h"

#include "codepage.h"
#include "tivnmea.h"
#include "tivtest.h"
#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace compass::test {

namespace {

using Lines = std::vector<std::string>;

// In the order of the track log indices: entry i names the file in TrackLogPaths[i], and the table
// of expected points further down is read with the same index.
constexpr const char* kMethods[]
    = { "GPS", "SPDR", "STDR", "SPHB", "STHB", "MM_GPS", "MM_SPDR", "MM_STDR", "MM_SPHB", "MM_STHB", "VRTL" };

// The lines of a device file, decoded from the system code page.
Lines DeviceLines(const CString& path)
{
    // The bytes go from the code page to wide text and on to UTF-8, so they can be compared with
    // the literals here. A line end at the end of the file adds no empty line, but a line break
    // inside a quoted field counts as one.
    const std::string host = DevicePathToHost(path.str());
    Lines lines;
    std::istringstream text(tiv::test::Utf8(MbToWide(tiv::test::ReadHostFile(host), CP_ACP)));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// The local time of the virtual clock as the log names give it.
std::string NameTime()
{
    // Has to be read before the clock moves on from the moment the logs are opened, since the
    // names carry the time to the second.
    SYSTEMTIME t {};
    GetLocalTime(&t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
        t.wMinute, t.wSecond);
    return text;
}

// What a CSV reader that follows RFC 4180 makes of a file: per row its field count and the
// radar text's field, as JSON.
Lines CsvRows(const CString& path)
{
    const std::string python = tiv::test::PythonWith("csv");
    // A made-up row instead of an empty result, so that the comparison fails with the cause in its
    // output.
    if (python.empty()) return { "no python" };
    const std::string script = GetDeviceRoot() + "/csv_rows.py";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before it is run. JSON turns a line break inside a field into \n, which keeps one CSV row on
    // one output line, and r[41] is the 42nd field.
    std::ofstream(script)
        << "import csv, json, sys\n"
           "sys.stdout.reconfigure(encoding='utf-8')\n"
           "for r in csv.reader(open(sys.argv[1], encoding='cp932', newline='')):\n"
           "    print(len(r), json.dumps(r[41] if len(r) > 41 else None, ensure_ascii=False))\n";
    bool ok = false;
    // Error output is joined to the normal output, so a Python failure shows up among the rows
    // that the test compares.
    const std::string out = tiv::test::CommandOutput(
        python + " '" + script + "' '" + DevicePathToHost(path.str()) + "' 2>&1", ok);
    Lines rows;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);)
        rows.push_back(line);
    return rows;
}

class PositionLogsTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        // Source 2 gives file names ending in "_o", which the track log test relies on when it
        // builds the blocked path.
        Frame().RunningCompassSource = 2;
        Frame().DataLogOn = 1;
    }
    void TearDown() override
    {
        // Closes the logs while the window still exists, also when an assertion has ended the test
        // early. After a test that closed them itself this is a second call.
        Frame().CloseLogs();
        Frame().DataLogOn = 0;
        CompassTest::TearDown();
    }

    // A record whose every value is told apart.
    void FillRecords()
    {
        NavData& n = Frame().CurrentNavData;
        // Starts from an empty record, so a field not set below is zero and not a leftover. The
        // differing values make a swapped column visible in the expected row.
        n = NavData {};
        n.ElapsedMs = 123456;
        const int32_t acceleration[3] = { -4, 5, -6 };
        for (int i = 0; i < 3; ++i) {
            n.Magnetometer[i] = i + 1;
            n.Accelerometer[i] = acceleration[i];
        }
        n.StepCount = 7;
        n.Walking = 1;
        // Headings are in hundredths of a degree: 9050 is 90.5. The data log writes the number as
        // it stands, while a track log writes 90.
        n.TrueHeading = 9050;
        n.MagneticHeading = 9800;
        n.Gps = { 35.68986564, 139.69167937, 3.5, 0 };
        n.SpeedDr = { 35.1, 139.1, 1, 0 };
        n.StepDr = { 35.2, 139.2, 2, 0 };
        n.SpeedHybrid = { 35.3, 139.3, 3, 0 };
        n.StepHybrid = { 35.4, 139.4, 4, 0 };
        n.GpsUpdated = 1;
        n.WalkSpeed = 1000;
        n.WalkStride = 650;
        n.Fix.SatellitesUsed = 6;
        n.Fix.FixQuality = 1;
        n.Fix.HighSatellites = 2;
        n.Fix.MaxElevation = 75;
        n.Fix.Pdop = 2.0;
        n.Fix.Hdop = 1.1;
        n.Fix.Vdop = 1.6;
        n.Fix.Altitude = 40.0;
        n.Phone.Altitude = 12.5;
        n.Phone.AltitudeAccuracy = 3.0;
        n.SourceFlags = 1;
        n.MmGps = { 35.5, 139.5, 0, 0 };
        n.MmGpsHeading = 9100;
        // Four tracks 0.01 degrees apart with headings of 100 to 400, which the track logs show as
        // 1 to 4.
        for (int k = 0; k < 4; ++k) {
            n.MmTrack[k] = { 35.6 + 0.01 * k, 139.6 + 0.01 * k, 0.5, 0 };
            n.MmTrackHeading[k] = 100 * (k + 1);
        }
        VwData& v = Frame().VwDataCopy;
        v = VwData {};
        v.ElapsedMs = 500;
        v.Walking = 1;
        v.Heading = 18000;
        v.Latitude = 35.7;
        v.Longitude = 139.7;
        v.Distance = 12.25;
        v.Event = 1;
        v.WalkSpeed = 1200;
    }
};

TEST_F(PositionLogsTest, LoggingWithoutEntriesLeavesTheHeadersUnderNamesOfTheSource)
{
    struct Case {
        int source;
        const char* suffix;
    };
    // The suffix depends on the running compass source; 99 stands for a value other than the three
    // before it and gives "_g".
    const Case cases[] = { { 0, "" }, { 1, "_i" }, { 2, "_o" }, { 99, "_g" } };
    CMainFrame& frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        frame.RunningCompassSource = c.source;
        frame.LogKind = 0;
        const std::string when = NameTime();
        frame.OpenLogs();
        // Writing with an empty buffer must add nothing, so what remains is the header made at
        // opening.
        frame.WriteLogRows();
        frame.CloseLogs();
        EXPECT_EQ(tiv::test::Utf8(frame.DataLogPath.str()),
            "\\My Documents\\WKS_LOG\\WKS_DATALOG_" + when + c.suffix + ".csv");
        const Lines data = DeviceLines(frame.DataLogPath);
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].rfind("時間,地磁気X,", 0), 0u);
        // The header itself has 65 fields, with the radar text's heading in the 42nd.
        EXPECT_EQ(CsvRows(frame.DataLogPath), Lines { "65 \"施設自動案内\"" });

        // The second kind is opened without moving the clock, so its eleven names carry the same
        // time.
        frame.LogKind = 1;
        frame.OpenLogs();
        frame.WriteLogRows();
        frame.CloseLogs();
        for (int i = 0; i < CMainFrame::kTrackLogCount; ++i) {
            EXPECT_EQ(tiv::test::Utf8(frame.TrackLogPaths[i].str()),
                std::string("\\My Documents\\WKS_LOG\\WKS_TRKLOG_") + kMethods[i] + "_" + when + c.suffix
                    + ".trk");
            EXPECT_EQ(DeviceLines(frame.TrackLogPaths[i]),
                (Lines { "I  PCX5 2.09", "U  LAT LON DEG",
                    "M  G WGS 84               121 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00 "
                    "+0.000000e+00",
                    "H  LATITUDE    LONGITUDE    DATE      TIME     ALT" }));
        }
        h.Advance(1000); // the next start's names
    }
}

TEST_F(PositionLogsTest, TheBufferIsWrittenAtItsFiveHundredthEntry)
{
    CMainFrame& frame = Frame();
    frame.LogKind = 0;
    frame.OpenLogs();
    FillRecords();
    // 499 entries leave the file at its header. The 500th writes the whole buffer and sets the
    // count to 0, giving 1 + 500 = 501 lines, and the entry after that waits in memory again.
    for (int i = 0; i < CMainFrame::kLogBufferSize - 1; ++i)
        frame.AppendLogEntry(CString());
    EXPECT_EQ(DeviceLines(frame.DataLogPath).size(), 1u) << "nothing written before";
    EXPECT_EQ(frame.LogCount, CMainFrame::kLogBufferSize - 1);
    frame.AppendLogEntry(CString());
    EXPECT_EQ(frame.LogCount, 0);
    EXPECT_EQ(DeviceLines(frame.DataLogPath).size(), 501u);
    frame.AppendLogEntry(CString());
    EXPECT_EQ(DeviceLines(frame.DataLogPath).size(), 501u);
}

TEST_F(PositionLogsTest, DataRowsKeepTheirSixtyFiveColumns)
{
    CMainFrame& frame = Frame();
    frame.LogKind = 0;
    frame.OpenLogs();
    FillRecords();
    // Four radar texts: empty, plain, one with a comma and quotes, and one with a line break.
    // Unless the last two are quoted and their quotes doubled, they would shift the columns or
    // split the row.
    frame.AppendLogEntry(CString());
    frame.AppendLogEntry(u"東に駅");
    frame.AppendLogEntry(u"東に駅, 北に\"公園\"");
    frame.AppendLogEntry(u"北に駅\n東に公園");
    frame.WriteLogRows();
    frame.CloseLogs();
    const Lines lines = DeviceLines(frame.DataLogPath);
    // The exact number of lines is left open because the line break in the last text splits its
    // row in two. The CSV reader below counts the rows.
    ASSERT_GE(lines.size(), 2u);
    // Positions are padded to three digits before the point and have eight decimals, so 3.5
    // becomes 003.50000000; the phone's values have six decimals and no padding. After 41 fields
    // comes the empty radar text, and 23 more make 65.
    EXPECT_EQ(lines[1],
        "123456,1,2,3,-4,5,-6,7,1,9050"
        ",035.68986564,139.69167937,003.50000000,035.10000000,139.10000000,001.00000000"
        ",035.20000000,139.20000000,002.00000000,035.30000000,139.30000000,003.00000000"
        ",035.40000000,139.40000000,004.00000000,1"
        ",1000,650"
        ",6,1,2,75,002.00000000,001.10000000,001.60000000,040.00000000"
        ",12.500000,3.000000"
        ",1"
        ",9800,9050"
        ","
        ",035.50000000,139.50000000,9100"
        ",035.60000000,139.60000000,000.50000000,035.61000000,139.61000000,000.50000000"
        ",035.62000000,139.62000000,000.50000000,035.63000000,139.63000000,000.50000000"
        ",500,1,18000,035.70000000,139.70000000,012.25000000,1,1200");
    EXPECT_EQ(CsvRows(frame.DataLogPath),
        (Lines { "65 \"施設自動案内\"", "65 \"\"", "65 \"東に駅\"", "65 \"東に駅, 北に\\\"公園\\\"\"",
            "65 \"北に駅\\n東に公園\"" }));
}

TEST_F(PositionLogsTest, TrackLogsGoOnWithoutTheOneThatCannotOpenAndReadBack)
{
    CMainFrame& frame = Frame();
    frame.LogKind = 1;
    const std::string when = NameTime();
    const std::string blocked
        = DevicePathToHost(std::u16string(u"\\My Documents\\WKS_LOG\\WKS_TRKLOG_SPDR_")) + when + "_o.trk";
    // Opening that one file fails because its name is taken by a folder. The name must match
    // exactly, so the time is read before the logs are opened.
    std::filesystem::create_directories(blocked); // a folder where the file would go
    frame.OpenLogs();
    FillRecords();
    SYSTEMTIME t {};
    GetLocalTime(&t);
    frame.AppendLogEntry(CString());
    // Only the GPS latitude changes between the two entries, which tells the second row of the
    // first track from its first.
    frame.CurrentNavData.Gps.Latitude = 35.69;
    frame.AppendLogEntry(CString());
    frame.WriteLogRows();
    frame.CloseLogs();

    char time[64];
    // The month is written out because the virtual clock stands in April. The year's %02d is a
    // minimum width, so all its digits are printed.
    std::snprintf(
        time, sizeof time, "%02d-APR-%02d %02d:%02d:%02d", t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
    struct Point {
        double latitude;
        double longitude;
        const char* heading;
    };
    // Expected values of the first entry in the order of kMethods, rounded to the seven decimals
    // of the format: 35.68986564 becomes 35.6898656. The second is left empty because its file
    // could not be opened.
    const Point points[CMainFrame::kTrackLogCount]
        = { { 35.6898656, 139.6916794, "90" }, {}, { 35.2, 139.2, "90" }, { 35.3, 139.3, "90" },
              { 35.4, 139.4, "90" }, { 35.5, 139.5, "91" }, { 35.6, 139.6, "1" }, { 35.61, 139.61, "2" },
              { 35.62, 139.62, "3" }, { 35.63, 139.63, "4" }, { 35.7, 139.7, "180" } };
    const std::string style = COMPASS_PCX5_STYLE;
    for (int i = 0; i < CMainFrame::kTrackLogCount; ++i) {
        SCOPED_TRACE(kMethods[i]);
        // The folder must still be there, and the remaining tracks are checked as if nothing had
        // failed.
        if (i == 1) {
            EXPECT_TRUE(std::filesystem::is_directory(blocked));
            continue;
        }
        const Lines lines = DeviceLines(frame.TrackLogPaths[i]);
        ASSERT_EQ(lines.size(), 6u);
        char expected[128];
        std::snprintf(expected, sizeof expected, "T  N%.7f E%.7f %s %s", points[i].latitude,
            points[i].longitude, time, points[i].heading);
        EXPECT_EQ(lines[4], expected);

        bool ok = false;
        const std::string track = DevicePathToHost(frame.TrackLogPaths[i].str());
        // The same style is used to read and to write, so the output shows what gpsbabel
        // understood of the file. Its error text is included for the failure message.
        const std::string out = tiv::test::CommandOutput(
            "gpsbabel -i xcsv,style=" + style + " -f '" + track + "' -o xcsv,style=" + style + " -F - 2>&1",
            ok);
        ASSERT_TRUE(ok) << out;
        std::istringstream read(out);
        Lines rows;
        for (std::string row; std::getline(read, row);)
            rows.push_back(row);
        ASSERT_EQ(rows.size(), 6u) << out; // the four header lines read as points at 0, 0
        double latitude = 0, longitude = 0;
        ASSERT_EQ(std::sscanf(rows[4].c_str(), "%lf %lf", &latitude, &longitude), 2) << rows[4];
        // The tolerance is one unit in the seventh decimal, the last digit that the file holds.
        EXPECT_NEAR(latitude, points[i].latitude, 1e-7);
        EXPECT_NEAR(longitude, points[i].longitude, 1e-7);
    }
    EXPECT_EQ(DeviceLines(frame.TrackLogPaths[0])[5].rfind("T  N35.6900000 E139.6916794", 0), 0u);
}

} // namespace

} // namespace compass::test
