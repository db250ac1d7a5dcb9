// The positioning logs: every position update buffered, then written as one CSV data log or
// as a text track log (PCX5 2.09) per positioning method under "\My Documents\WKS_LOG".
#include "MainFrame.h"

#include "NarrowText.h"

#include "codepage.h"
#include "tivclock.h"
#include "winfile.h"

#include <ctime>
#include <initializer_list>

namespace {

constexpr const char16_t* kLogParentFolder = u"\\My Documents";
constexpr const char16_t* kLogFolder = u"\\My Documents\\WKS_LOG";
// The radar text goes to the data log in a buffer of this size.
constexpr std::size_t kLogTextBytes = 1024;

// In the system code page when written.
constexpr const char16_t* kDataLogHeader
    = u"時間,地磁気X,地磁気Y,地磁気Z,加速度X,加速度Y,加速度Z,歩数,歩行フラグ,方位"
      u",GPS緯度,GPS経度,GPS精度,歩行速度DR緯度,歩行速度DR経度,歩行速度DR精度,"
      u"歩数DR緯度,歩数DR経度,歩数DR精度,歩行速度ハイブリッド緯度,"
      u"歩行速度ハイブリッド経度,歩行速度ハイブリッド精度,歩数ハイブリッド緯度,"
      u"歩数ハイブリッド経度,歩数ハイブリッド精度,GPS情報更新フラグ"
      u",歩行速度,歩幅"
      u",衛星数,GPSクオリティ,仰角70度以上の衛星数,衛星最大仰角,PDOP,HDOP,VDOP,高度"
      u",iPhone高度,iPhone高度の精度"
      u",通信状態"
      u",磁方位,真方位"
      u",施設自動案内"
      u",MM-GPS緯度,MM-GPS経度,MM-GPS方位,MM-歩行速度DR緯度,MM-歩行速度DR経度,"
      u"MM-歩行速度DR精度,MM-歩数DR緯度,MM-歩数DR経度,MM-歩数DR精度,"
      u"MM-歩行速度ハイブリッド緯度,MM-歩行速度ハイブリッド経度,"
      u"MM-歩行速度ハイブリッド精度,MM-歩数ハイブリッド緯度,"
      u"MM-歩数ハイブリッド経度,MM-歩数ハイブリッド精度"
      u",仮想モード経過時間,仮想歩行フラグ,仮想方位,仮想緯度,仮想経度,仮想移動距離,"
      u"仮想交差点フラグ,仮想移動速度"
      u"\n";

constexpr const char* kTrackLogHeader
    = "I  PCX5 2.09\n"
      "U  LAT LON DEG\n"
      "M  G WGS 84               121 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00\n"
      "H  LATITUDE    LONGITUDE    DATE      TIME     ALT\n";

constexpr const char16_t* kTrackMethodNames[CMainFrame::kTrackLogCount] = { u"GPS", u"SPDR", u"STDR", u"SPHB",
    u"STHB", u"MM_GPS", u"MM_SPDR", u"MM_STDR", u"MM_SPHB", u"MM_STHB", u"VRTL" };

constexpr const char* kMonthNames[12]
    = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };

// The file names' mark of the heading source the positioning runs on.
const char16_t* SourceSuffix(int compassSource)
{
    switch (compassSource) {
    case 99:
        return u"_g";
    case 2:
        return u"_o";
    case 1:
        return u"_i";
    default:
        return u"";
    }
}

std::tm LocalTime(std::time_t seconds)
{
    const std::tm* local = std::localtime(&seconds); // the UI thread only
    return local ? *local : std::tm {};
}

// Year, month, day, hour, minute and second of a file name.
CString TimeInName(const std::tm& t)
{
    CString text;
    text.Format(u"%02d%02d%02d_%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
        t.tm_sec);
    return text;
}

// The radar text as a CSV field: quoted when a comma, a quote or a line break would split it.
std::string CsvTextField(const CString& text)
{
    const std::string narrow = NarrowWithin(text, kLogTextBytes);
    if (narrow.find_first_of(",\"\r\n") == std::string::npos) return narrow;
    std::string quoted = "\"";
    for (char c : narrow) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WritePosition(std::FILE* file, const PositionRecord& p)
{
    std::fprintf(file, ",%012.8lf,%012.8lf,%012.8lf", p.Latitude, p.Longitude, p.Accuracy);
}

void WriteDataRow(std::FILE* file, const CMainFrame::LogEntry& entry)
{
    const NavData& n = entry.nav;
    std::fprintf(file, "%ld,%d,%d,%d,%d,%d,%d,%d,%d,%d", static_cast<long>(n.ElapsedMs), n.Magnetometer[0],
        n.Magnetometer[1], n.Magnetometer[2], n.Accelerometer[0], n.Accelerometer[1], n.Accelerometer[2],
        n.StepCount, n.Walking, n.TrueHeading);
    for (const PositionRecord* p : { &n.Gps, &n.SpeedDr, &n.StepDr, &n.SpeedHybrid, &n.StepHybrid })
        WritePosition(file, *p);
    std::fprintf(file, ",%d", n.GpsUpdated);
    std::fprintf(file, ",%d,%d", n.WalkSpeed, n.WalkStride);
    std::fprintf(file, ",%d,%d,%d,%d,%012.8lf,%012.8lf,%012.8lf,%012.8lf", n.Fix.SatellitesUsed,
        n.Fix.FixQuality, n.Fix.HighSatellites, n.Fix.MaxElevation, n.Fix.Pdop, n.Fix.Hdop, n.Fix.Vdop,
        n.Fix.Altitude);
    std::fprintf(file, ",%lf,%lf", n.Phone.Altitude, n.Phone.AltitudeAccuracy);
    std::fprintf(file, ",%d", n.SourceFlags);
    std::fprintf(file, ",%d,%d", n.MagneticHeading, n.TrueHeading);
    std::fprintf(file, ",%s", CsvTextField(entry.text).c_str());
    std::fprintf(file, ",%012.8lf,%012.8lf,%d", n.MmGps.Latitude, n.MmGps.Longitude, n.MmGpsHeading);
    for (const PositionRecord& p : n.MmTrack)
        WritePosition(file, p);
    const VwData& v = entry.virtualWalk;
    std::fprintf(file, ",%ld,%d,%d,%012.8lf,%012.8lf,%012.8lf,%d,%d\n", static_cast<long>(v.ElapsedMs),
        v.Walking, v.Heading, v.Latitude, v.Longitude, v.Distance, v.Event, v.WalkSpeed);
}

struct TrackPoint {
    double latitude;
    double longitude;
    int32_t heading;
};

// The position and heading of a positioning method in an entry.
TrackPoint TrackPointOf(const CMainFrame::LogEntry& entry, int method)
{
    const NavData& n = entry.nav;
    static constexpr PositionRecord NavData::*kPlain[5]
        = { &NavData::Gps, &NavData::SpeedDr, &NavData::StepDr, &NavData::SpeedHybrid, &NavData::StepHybrid };
    if (method < 5) return { (n.*kPlain[method]).Latitude, (n.*kPlain[method]).Longitude, n.TrueHeading };
    if (method == 5) return { n.MmGps.Latitude, n.MmGps.Longitude, n.MmGpsHeading };
    if (method < 10) {
        const int k = method - 6;
        return { n.MmTrack[k].Latitude, n.MmTrack[k].Longitude, n.MmTrackHeading[k] };
    }
    return { entry.virtualWalk.Latitude, entry.virtualWalk.Longitude, entry.virtualWalk.Heading };
}

void WriteTrackPoint(std::FILE* file, const CMainFrame::LogEntry& entry, int method)
{
    const TrackPoint p = TrackPointOf(entry, method);
    const std::tm t = LocalTime(static_cast<std::time_t>(entry.time));
    std::fprintf(file, "T  N%.7lf E%.7lf %02d-%s-%02d %02d:%02d:%02d %d\n", p.latitude, p.longitude,
        t.tm_mday, kMonthNames[t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0], t.tm_year + 1900, t.tm_hour,
        t.tm_min, t.tm_sec, p.heading / 100);
}

} // namespace

void CMainFrame::AppendLogEntry(const CString& text)
{
    LogEntry& entry = LogBuffer[static_cast<std::size_t>(LogCount)];
    entry.time = static_cast<int64_t>(tiv::ClockWallTime().seconds);
    entry.nav = CurrentNavData;
    entry.virtualWalk = VwDataCopy;
    entry.text = text;
    if (++LogCount < kLogBufferSize) return;
    WriteLogRows();
    LogCount = 0;
}

void CMainFrame::OpenLogs()
{
    CloseLogs();
    CreateDirectoryW(kLogParentFolder, nullptr);
    CreateDirectoryW(kLogFolder, nullptr);
    LogCount = 0;
    const CString when = TimeInName(LocalTime(tiv::ClockWallTime().seconds));
    const char16_t* suffix = SourceSuffix(RunningCompassSource);
    if (LogKind == 0) {
        DataLogPath.Format(u"%s\\WKS_DATALOG_%s%s.csv", kLogFolder, when, suffix);
        DataLogFile = DeviceFopen(std::u16string_view(DataLogPath.str()), "w");
        if (DataLogFile) {
            std::fputs(WideToMb(kDataLogHeader, CP_ACP).c_str(), DataLogFile);
            std::fflush(DataLogFile);
        }
        return;
    }
    for (int i = 0; i < kTrackLogCount; ++i) {
        TrackLogPaths[i].Format(
            u"%s\\WKS_TRKLOG_%s_%s%s.trk", kLogFolder, kTrackMethodNames[i], when, suffix);
        TrackLogFile[i] = DeviceFopen(std::u16string_view(TrackLogPaths[i].str()), "w");
        if (TrackLogFile[i]) {
            std::fputs(kTrackLogHeader, TrackLogFile[i]);
            std::fflush(TrackLogFile[i]);
        }
    }
}

void CMainFrame::WriteLogRows()
{
    if (LogKind == 0) {
        if (!DataLogFile) return;
        for (int i = 0; i < LogCount; ++i)
            WriteDataRow(DataLogFile, LogBuffer[static_cast<std::size_t>(i)]);
        std::fflush(DataLogFile);
        return;
    }
    for (int method = 0; method < kTrackLogCount; ++method) {
        std::FILE* file = TrackLogFile[method];
        if (!file) continue;
        for (int i = 0; i < LogCount; ++i)
            WriteTrackPoint(file, LogBuffer[static_cast<std::size_t>(i)], method);
        std::fflush(file);
    }
}

// Every open log is closed, whichever kind it was opened as.
void CMainFrame::CloseLogs()
{
    if (DataLogFile) std::fclose(DataLogFile);
    DataLogFile = nullptr;
    for (std::FILE*& file : TrackLogFile) {
        if (file) std::fclose(file);
        file = nullptr;
    }
}
