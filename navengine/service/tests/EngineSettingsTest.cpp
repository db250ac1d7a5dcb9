// The engine's settings in WKS_DLL.ini: what start-up reads, and what each setter writes
// back without touching the navigator's keys.
#include "EngineTestSupport.h"

#include "CallerText.h"

#include "tivtest.h"

#include <cstring>
#include <filesystem>
#include <limits>

namespace nve::test {

namespace {

// Counts occurrences anywhere in the text, not whole lines: "WALK_SPEED=" is also found inside
// "VW_WALK_SPEED=". A test that needs the start of a line puts "\n" in front. The searched text
// must not be empty, since the search would then never move on.
int Count(const std::string& text, const std::string& line)
{
    int n = 0;
    for (std::size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size())
        ++n;
    return n;
}

class EngineSettings : public EngineTest { };

TEST_F(EngineSettings, StartUpReadsEveryKeyWithItsDefault)
{
    // Each row is one start-up: its name, the libraries present, the settings text ("-" for no
    // file), then the expected values. Column 5 tells whether the GPS type follows a later choice
    // of sensor.
    for (const auto& row : tiv::test::ReadCaseTable(std::string(NAVENGINE_TEST_DATA) + "/settings_cases.tsv")) {
        ASSERT_EQ(row.size(), 13u) << row[0];
        SCOPED_TRACE(row[0]);
        const std::string& libraries = row[1];
        // A library is kept when the row says "both" or names it; any other word removes both.
        // This and the settings file must be in place before Start, which is when the engine looks
        // at them.
        if (libraries != "both" && libraries != "magsensor") RemoveLibrary("libMagSensor.so");
        if (libraries != "both" && libraries != "satfix") RemoveLibrary("libSatfix.so");
        if (row[2] == "-")
            std::filesystem::remove(SettingsFilePath());
        else
            WriteSettings(row[2]);
        CNavEngineApp& engine = Start();

        // When no sensor can be chosen the getter reports kPartMissing and leaves the caller's
        // buffer as it was, which this text makes visible.
        char sensor[16] = "unchanged";
        EXPECT_EQ(engine.GetUseSensor(sensor), row[3] == "-" ? kPartMissing : kOk);
        EXPECT_EQ(std::string(sensor), row[3] == "-" ? "unchanged" : row[3]);
        int gps = 0, speed = 0, stride = 0, dr = 0, vwSpeed = 0;
        double gpsRadius = 0, drRadius = 0;
        char ip[kAddressBytes];
        EXPECT_EQ(engine.GetUseGps(&gps), kOk);
        EXPECT_EQ(gps, std::stoi(row[4]));
        EXPECT_EQ(engine.GetWalkSpeed(&speed), kOk);
        EXPECT_EQ(speed, std::stoi(row[6]));
        EXPECT_EQ(engine.GetWalkStride(&stride), kOk);
        EXPECT_EQ(stride, std::stoi(row[7]));
        EXPECT_EQ(engine.GetDrAccuracyPercentage(&dr), kOk);
        EXPECT_EQ(dr, std::stoi(row[8]));
        EXPECT_EQ(engine.GetThresholdOfAccuracy(&gpsRadius, &drRadius), kOk);
        EXPECT_EQ(gpsRadius, std::stod(row[9]));
        EXPECT_EQ(drRadius, std::stod(row[10]));
        EXPECT_EQ(engine.GetVwWalkSpeed(&vwSpeed), kOk);
        EXPECT_EQ(vwSpeed, std::stoi(row[11]));
        EXPECT_EQ(engine.GetPhoneAddress(ip), kOk);
        EXPECT_EQ(std::string(ip), row[12]);

        // A GPS type that was not in the file follows the next choice of sensor.
        const bool toPhone = gps != kGpsPhone;
        // Chooses the sensor that belongs to the other GPS type, so that following it would change
        // the value. A phone GPS is tried with GPS_DATA and should become serial; anything else is
        // tried with IPHONE3GS and should become phone. Where the file named a type, it must stay.
        EXPECT_EQ(engine.SetUseSensor(toPhone ? "IPHONE3GS" : "GPS_DATA"), kOk);
        engine.GetUseGps(&gps);
        const int followed = toPhone ? kGpsPhone : kGpsSerial;
        EXPECT_EQ(gps == followed, row[5] == "1");
        // The fixture is reset by hand for every row. Without it a library taken away by one row
        // would still be gone in the next, and renaming it again would throw.
        TearDown();
        SetUp();
    }
}

TEST_F(EngineSettings, SettersWriteOneKeyAndKeepTheNavigatorsLines)
{
    // WALK_SPEED is already present, so its setter has to replace the line rather than add a
    // second one. MAP_MATCHING and LAST_LAT stand in the same section and must survive that.
    const std::string navigator = "[COMPASS_SETTINGS]\nMAP_MATCHING=1\nWALK_SPEED=900\nLAST_LAT=35681200\n"
                                  "[ROUTE_SEARCH_SETTINGS]\nRIGHT_COST=10\n";
    WriteSettings(navigator);
    CNavEngineApp& engine = Start();
    EXPECT_EQ(engine.SetWalkSpeed(800), kOk);
    EXPECT_EQ(engine.SetWalkStride(-5), kOk) << "any value";
    // 29 is a telling value: 0.29 * 100 in doubles is 28.999999999999996, which a plain cast to
    // int would turn into 28.
    EXPECT_EQ(engine.SetDrAccuracyPercentage(29), kOk);
    EXPECT_EQ(engine.SetVwWalkSpeed(3000), kOk);
    EXPECT_EQ(engine.SetUseGps(kGpsSerial), kOk);
    EXPECT_EQ(engine.SetUseSensor("GPS_DATA"), kOk);
    // Equal radii are accepted; only a GPS radius above the DR radius is refused, as the next test
    // shows with 60 and 50.
    EXPECT_EQ(engine.SetThresholdOfAccuracy(50.0, 50.0), kOk);
    EXPECT_EQ(engine.SetPhoneAddress("10.0.0.7"), kOk);

    const std::string text = ReadSettings();
    for (const char* kept :
        { "MAP_MATCHING=1\n", "LAST_LAT=35681200\n", "[ROUTE_SEARCH_SETTINGS]\nRIGHT_COST=10\n" })
        EXPECT_EQ(Count(text, kept), 1) << kept << " in\n" << text;
    for (const char* written : { "WALK_SPEED=800\n", "WALK_STRIDE=-5\n", "DR_ACCUTACY_PERCENTAGE=29\n",
             "VW_WALK_SPEED=3000\n", "GPS_TYPE=0\n", "SENSOR_TYPE=99\n", "GPS_TRUST_RADIUS=50\n",
             "DR_TRUST_RADIUS=50\n", "[IPHONE3GS_SOCKET]\nIP=10.0.0.7\n" })
        EXPECT_EQ(Count(text, written), 1) << written << " in\n" << text;
    EXPECT_EQ(Count(text, "WALK_SPEED="), 2) << "WALK_SPEED and VW_WALK_SPEED, once each";

    int percent = 0;
    EXPECT_EQ(engine.GetDrAccuracyPercentage(&percent), kOk);
    EXPECT_EQ(percent, 29) << "rounded, not truncated";
    // Starting again destroys the first engine, so the engine reference is dead from here on and
    // m_engine has to be used.
    Start();
    EXPECT_EQ(m_engine->GetDrAccuracyPercentage(&percent), kOk);
    EXPECT_EQ(percent, 29) << "and so after a reload";
}

TEST_F(EngineSettings, RefusalsChangeNothing)
{
    CNavEngineApp& engine = Start();
    // Gives the engine known values that differ from the refused ones. The file is read after this
    // call, so the comparison at the end covers only the refused calls.
    ASSERT_EQ(engine.SetThresholdOfAccuracy(40.0, 300.0), kOk);
    const std::string before = ReadSettings();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs cases of its own because every ordered comparison with it is false, so a check
    // such as gps > dr alone would let it through.
    for (auto [gps, dr] :
        { std::pair { 60.0, 50.0 }, { -1.0, 50.0 }, { nan, 50.0 }, { 10.0, nan }, { 10.0, inf } })
        EXPECT_EQ(engine.SetThresholdOfAccuracy(gps, dr), kBadArgument) << gps << " " << dr;
    double gps = 0, dr = 0;
    engine.GetThresholdOfAccuracy(&gps, &dr);
    EXPECT_EQ(gps, 40.0);
    EXPECT_EQ(dr, 300.0);
    EXPECT_EQ(engine.SetUseSensor("AMI603SD"), kBadArgument);
    EXPECT_EQ(engine.SetUseSensor("onhand"), kBadArgument) << "names are exact";
    EXPECT_EQ(engine.SetUseGps(3), kBadArgument);
    EXPECT_EQ(engine.SetUseGps(-1), kBadArgument);
    for (auto* none : { static_cast<int*>(nullptr) }) {
        EXPECT_EQ(engine.GetWalkSpeed(none), kBadArgument);
        EXPECT_EQ(engine.GetWalkStride(none), kBadArgument);
        EXPECT_EQ(engine.GetDrAccuracyPercentage(none), kBadArgument);
        EXPECT_EQ(engine.GetVwWalkSpeed(none), kBadArgument);
    }
    // One missing pointer out of two is enough for a refusal.
    EXPECT_EQ(engine.GetThresholdOfAccuracy(&gps, nullptr), kBadArgument);
    EXPECT_EQ(engine.SetPhoneAddress(nullptr), kBadArgument);
    EXPECT_EQ(ReadSettings(), before);
}

TEST_F(EngineSettings, ThePhoneAddressStaysOneLine)
{
    CNavEngineApp& engine = Start();
    // The value holds line breaks that would otherwise start a new section and a SENSOR_TYPE key
    // in the file. The breaks are dropped and the rest is kept as part of the address, on one
    // line.
    EXPECT_EQ(engine.SetPhoneAddress("1.2.3.4\n[COMPASS_SETTINGS]\r\nSENSOR_TYPE=0"), kOk);
    const std::string text = ReadSettings();
    EXPECT_EQ(Count(text, "\nSENSOR_TYPE"), 0) << text;
    EXPECT_EQ(Count(text, "\nIP=1.2.3.4[COMPASS_SETTINGS]SENSOR_TYPE=0\n"), 1) << text;

    // Kept to 255 characters; handed back whole.
    const std::string japanese = "\x8c\xbb\x8d\xdd\x92\x6e"; // 現在地
    // A hundred times three characters makes 300, over the limit of 255. The limit counts
    // characters, not bytes: each takes two bytes in CP932, so 510 bytes come back and the buffer
    // needs 511 with the NUL.
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += japanese;
    EXPECT_EQ(engine.SetPhoneAddress(longText.c_str()), kOk);
    char out[kAddressBytes];
    std::memset(out, 0x7F, sizeof out);
    EXPECT_EQ(engine.GetPhoneAddress(out), kOk);
    EXPECT_EQ(std::strlen(out), 255u * 2);
    EXPECT_EQ(std::string(out), longText.substr(0, 255 * 2));
}

TEST_F(EngineSettings, HoldingDirectionGoesToTheCompassLibrary)
{
    CNavEngineApp& engine = Start();
    int code = 0;
    EXPECT_EQ(engine.SetOnHandDir(0x21), kOk);
    EXPECT_EQ(engine.GetOnHandDir(&code), kOk);
    EXPECT_EQ(code, 0x21);
    // 0x11 must leave no trace: the file is read after this call and still holds the direction set
    // before it. The file has the code in decimal, 0x21 being 2 * 16 + 1 = 33.
    EXPECT_EQ(engine.SetOnHandDir(0x11), kBadArgument) << "refused by the compass library";
    EXPECT_EQ(Count(ReadSettings(), "[ONHAND_SETTING]\nDIR=33\n"), 1);
    EXPECT_EQ(engine.GetOnHandDir(nullptr), kBadArgument);
    // The compass library stays loaded in this process: back to its usual axes.
    EXPECT_EQ(engine.SetOnHandDir(0x01), kOk);

    // The library is moved away before the new start because a running engine has already looked
    // for it. Without it there is nothing to hold a direction, so both the setter and the getter
    // refuse.
    RemoveLibrary("libMagSensor.so");
    CNavEngineApp& without = Start();
    EXPECT_EQ(without.SetOnHandDir(0x21), kBadArgument);
    EXPECT_EQ(without.GetOnHandDir(&code), kBadArgument);
}

} // namespace

} // namespace nve::test
