/*
 * Feeds NMEA byte streams to CNmeaParser and compares the GpsData record it fills with the
 * expected one. The table test starts each row from a record full of markers, so a field wrongly
 * written or wrongly left alone shows up. Further tests cover the sentence length limit, the
 * record lock and the cutting of a stream into chunks. The last one generates a random log, has a
 * Python script decode it with pynmea2, and compares the two decoders sentence by sentence. The
 * parser keeps a reference to the record, so a test may reset the record between chunks and go on
 * with the same parser.
 */
#include "NmeaParser.h"
#include "tivnmea.h"
#include "tivtest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path DataFolder()
{
    return SATFIX_TEST_DATA;
}

// A record whose every field holds a marker, so that a field left alone shows.
GpsData MarkedRecord()
{
    // sentenceMask and reserved keep the zero from the braces, so the mask a row expects is made
    // up of the sentences in its own stream.
    GpsData r {};
    r.latitude = 1.5;
    r.longitude = 2.5;
    r.altitude = 3.5;
    r.pdop = 4.5;
    r.hdop = 5.5;
    r.vdop = 6.5;
    r.satellitesUsed = 7;
    r.fixQuality = 8;
    r.maxElevation = 9;
    r.highSatellites = 10;
    // The slots hold 100 to 131, all different, so a value put in the wrong slot shows too.
    for (int i = 0; i < 32; ++i)
        r.prns[i] = 100 + i;
    r.course = 11;
    r.magneticCourse = 12;
    r.speed = 13;
    return r;
}

// Applies "field=value;..." to a record.
GpsData Expected(const std::string& changes)
{
    // Starts from the same markers as the record under test, so a row names just the fields its
    // stream changes.
    GpsData r = MarkedRecord();
    // A lone "-" means that nothing changes; without this line it would be taken as a field name
    // and reported as unknown.
    if (changes == "-") return r;
    std::istringstream list(changes);
    std::string item;
    while (std::getline(list, item, ';')) {
        size_t eq = item.find('=');
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        double d = std::strtod(value.c_str(), nullptr);
        // Base 0 takes the notation from the prefix: "0x3D" gives 61, but a leading zero means
        // octal, so "010" gives 8.
        long long n = std::strtoll(value.c_str(), nullptr, 0);
        if (key == "lat")
            r.latitude = d;
        else if (key == "lon")
            r.longitude = d;
        else if (key == "alt")
            r.altitude = d;
        else if (key == "pdop")
            r.pdop = d;
        else if (key == "hdop")
            r.hdop = d;
        else if (key == "vdop")
            r.vdop = d;
        else if (key == "sats")
            r.satellitesUsed = static_cast<uint8_t>(n);
        else if (key == "quality")
            r.fixQuality = static_cast<uint8_t>(n);
        else if (key == "maxelev")
            r.maxElevation = static_cast<uint8_t>(n);
        else if (key == "high")
            r.highSatellites = static_cast<uint8_t>(n);
        else if (key == "course")
            r.course = static_cast<int32_t>(n);
        else if (key == "magcourse")
            r.magneticCourse = static_cast<int32_t>(n);
        else if (key == "speed")
            r.speed = static_cast<int32_t>(n);
        else if (key == "mask")
            r.sentenceMask = static_cast<uint32_t>(n);
        else if (key == "prns") {
            // Numbers go to slots 0 upward and the slots after the last one keep their markers. An
            // empty place counts as 0, so "4,,5" gives 4, 0, 5. A list may hold at most 32
            // entries, the size of the array.
            std::istringstream prns(value);
            std::string prn;
            for (int i = 0; std::getline(prns, prn, ','); ++i)
                r.prns[i] = std::atoi(prn.c_str());
        } else
            ADD_FAILURE() << "unknown field " << key;
    }
    return r;
}

void ExpectRecord(const GpsData& actual, const GpsData& expected)
{
    // Degrees are computed from degrees and minutes, so the last bits may differ from the decimal
    // in the table; the other doubles must match to within rounding of the last place.
    EXPECT_NEAR(actual.latitude, expected.latitude, 1e-12);
    EXPECT_NEAR(actual.longitude, expected.longitude, 1e-12);
    EXPECT_DOUBLE_EQ(actual.altitude, expected.altitude);
    EXPECT_DOUBLE_EQ(actual.pdop, expected.pdop);
    EXPECT_DOUBLE_EQ(actual.hdop, expected.hdop);
    EXPECT_DOUBLE_EQ(actual.vdop, expected.vdop);
    // The plus widens the byte fields to int, so that a failure prints a number and not a
    // character.
    EXPECT_EQ(+actual.satellitesUsed, +expected.satellitesUsed);
    EXPECT_EQ(+actual.fixQuality, +expected.fixQuality);
    EXPECT_EQ(+actual.maxElevation, +expected.maxElevation);
    EXPECT_EQ(+actual.highSatellites, +expected.highSatellites);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(actual.prns[i], expected.prns[i]) << "prn " << i;
    EXPECT_EQ(actual.course, expected.course);
    EXPECT_EQ(actual.magneticCourse, expected.magneticCourse);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.sentenceMask, expected.sentenceMask);
    // Expected() leaves the reserved bytes zero, so a parser that writes into them fails here.
    EXPECT_EQ(std::memcmp(actual.reserved, expected.reserved, sizeof actual.reserved), 0);
}

// Chunks of a stream written with \r \n \t \\ \xHH escapes and '|' between chunks.
std::vector<std::string> Chunks(const std::string& text)
{
    // Begins with one empty chunk, so text without '|' still yields a chunk; "a|" yields "a" and
    // an empty one.
    std::vector<std::string> chunks(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '|') {
            chunks.emplace_back();
        } else if (c == '\\' && i + 1 < text.size()) {
            // Takes the escaped character at once, so "\|" and "\\" give a plain '|' and
            // backslash. A single backslash at the very end of the text is kept as it is.
            char e = text[++i];
            if (e == 'r')
                c = '\r';
            else if (e == 'n')
                c = '\n';
            else if (e == 't')
                c = '\t';
            else if (e == 'x') {
                // Exactly two places are taken: for "\x41B" the code reads 41, gives 'A' and
                // leaves i on the '1', so the loop goes on with 'B'.
                c = static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else
                c = e;
            chunks.back() += c;
        } else {
            chunks.back() += c;
        }
    }
    return chunks;
}

struct NmeaCase {
    std::string name, stream, expect;
};

// Reads one case per line, with tabs between name, stream and expectation; a tab inside a stream
// therefore has to be written as an escape. A file that cannot be opened gives an empty list and
// no error, so callers must check that cases came.
std::vector<NmeaCase> LoadCases()
{
    std::vector<NmeaCase> cases;
    std::ifstream file(DataFolder() / "nmea_cases.tsv");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        NmeaCase c;
        std::istringstream fields(line);
        std::getline(fields, c.name, '\t');
        std::getline(fields, c.stream, '\t');
        std::getline(fields, c.expect, '\t');
        cases.push_back(c);
    }
    return cases;
}

TEST(NmeaParserTest, CasesTable)
{
    std::vector<NmeaCase> cases = LoadCases();
    ASSERT_GT(cases.size(), 10u) << "no cases read from nmea_cases.tsv";
    for (const NmeaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own record and parser, so an unfinished sentence at the end of one
        // stream cannot run into the next.
        GpsData record = MarkedRecord();
        CNmeaParser parser(record);
        for (const std::string& chunk : Chunks(c.stream))
            parser.ParseChunk(chunk.data(), chunk.size());
        ExpectRecord(record, Expected(c.expect));
    }
}

const char kVtg[] = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n";

// A VTG padded with blanks before its checksum to the given length, CR LF included.
std::string PaddedVtg(size_t length)
{
    // The fixed part is 39 characters and CR LF adds 2, so length must be at least 41; below that
    // the unsigned subtraction wraps round.
    std::string s = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,";
    s.append(length - s.size() - 2, ' ');
    return s + "\r\n";
}

TEST(NmeaParserTest, SentenceLengthLimit)
{
    GpsData record {};
    CNmeaParser parser(record);
    std::string longest = PaddedVtg(CNmeaParser::kSentenceBufferSize - 1);
    parser.ParseChunk(longest.data(), longest.size());
    // The course is held in hundredths of a degree: 054.7 becomes 5470.
    EXPECT_EQ(record.course, 5470);

    // Clears the mask left by the accepted sentence, so that a zero below proves the longer one
    // was dropped.
    record = GpsData {};
    std::string tooLong = PaddedVtg(CNmeaParser::kSentenceBufferSize);
    parser.ParseChunk(tooLong.data(), tooLong.size());
    EXPECT_EQ(record.sentenceMask, 0u);

    // A line of many kilobytes without an end is dropped; the next sentence still counts.
    std::string garbage = "$GPGGA," + std::string(100000, 'x') + "\r\n";
    parser.ParseChunk(garbage.data(), garbage.size());
    EXPECT_EQ(record.sentenceMask, 0u);
    // Uses the parser that has just met the endless line, to show that it finds the next '$'
    // again.
    parser.ParseChunk(kVtg, std::strlen(kVtg));
    EXPECT_EQ(record.sentenceMask, uint32_t { kGpsSentenceVtg });
}

TEST(NmeaParserTest, OneLockHoldPerAcceptedSentence)
{
    // depth shows that the lock is neither entered twice nor left without being entered; holds
    // counts how often it was taken.
    struct CountingLock : CNmeaParser::RecordLock {
        int depth = 0, holds = 0;
        void Enter() override
        {
            EXPECT_EQ(depth++, 0);
            ++holds;
        }
        void Leave() override { EXPECT_EQ(--depth, 0); }
    } lock;
    GpsData record {};
    CNmeaParser parser(record, &lock);
    const std::string stream = std::string(kVtg) + "$GPVTG,,T,,M,,N,,K*48\r\n" // ignored
        + "$GPGGA,1,3539.1,N,13944.5,E,1,00,0.9,5.0,M,,M,,*47\r\n"
        + "$GPGSA,A,3,,,,,,,,,,,,,1.0,2.0,3.0*00\r\n" + "$GPGSV,1,1,00*79\r\n"
        + "$GPRMC,1,A,3539.1,N,13944.5,E,1.0,2.0,230394,,*6A\r\n";
    parser.ParseChunk(stream.data(), stream.size());
    // Six sentences go in as one chunk and the VTG with empty fields takes no lock, which leaves
    // five: one hold per accepted sentence, not one per chunk.
    EXPECT_EQ(lock.holds, 5);
    EXPECT_EQ(record.sentenceMask, 0x3Du);
    // A null pointer with a size above zero must be ignored; the check is that the call returns.
    parser.ParseChunk(nullptr, 10);
}

TEST(NmeaParserTest, ByteByByteEqualsWholeStream)
{
    // Joins the streams of all cases and drops their chunk borders, so both parsers get the same
    // bytes and differ just in how these are cut.
    std::string all;
    for (const NmeaCase& c : LoadCases())
        for (const std::string& chunk : Chunks(c.stream))
            all += chunk;
    GpsData whole {}, bytes {};
    CNmeaParser wholeParser(whole), byteParser(bytes);
    wholeParser.ParseChunk(all.data(), all.size());
    for (char c : all)
        byteParser.ParseChunk(&c, 1);
    EXPECT_EQ(std::memcmp(&whole, &bytes, sizeof whole), 0);
    // Guards against two records that are equal because both parsers refused everything.
    EXPECT_EQ(whole.sentenceMask, 0x3Du);
}

// --- Cross-check with an independent decoder on a generated log --------------

using tiv::test::FixedText;
using tiv::test::NmeaSentence;

// Makes count sentences, going round GGA, GSA, VTG and RMC, so 400 gives 100 of each. Another
// compiler or standard library may turn the same seed into a different log, since the
// distributions and the order of draws within an expression are left to them.
std::vector<std::string> GenerateLog(uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::string> log;
    for (int i = 0; i < count; ++i) {
        // Positions are degrees times 100 plus minutes: 35 degrees 39.1234 minutes is 3539.1234.
        // The bound of 59.9999 keeps the minutes from rounding up to 60 at four decimals.
        std::string lat = FixedText(pick(0, 89) * 100 + uniform(0, 59.9999), 4, 9);
        std::string lon = FixedText(pick(0, 179) * 100 + uniform(0, 59.9999), 4, 10);
        std::string ns = pick(0, 1) ? "N" : "S", ew = pick(0, 1) ? "E" : "W";
        switch (i % 4) {
        case 0:
            log.push_back(NmeaSentence("GPGGA,123519.00," + lat + "," + ns + "," + lon + "," + ew + ","
                + std::to_string(pick(0, 8)) + "," + std::to_string(pick(0, 12)) + ","
                + FixedText(uniform(0.5, 20), 1) + "," + FixedText(uniform(-100, 3000), 1) + ",M,39.3,M,,"));
            break;
        case 1:
            // About one GSA in five reports mode 1, no fix, so the no-fix path is exercised as
            // well.
            log.push_back(NmeaSentence(std::string("GPGSA,A,") + (pick(0, 4) ? "3" : "1")
                + ",04,05,,09,12,,,24,,,,," + FixedText(uniform(0.5, 30), 2) + ","
                + FixedText(uniform(0.5, 30), 2) + "," + FixedText(uniform(0.5, 30), 2)));
            break;
        case 2:
            // The number of decimals varies from one to three, so some values carry a digit beyond
            // the hundredths that the record keeps for courses.
            log.push_back(NmeaSentence("GPVTG," + FixedText(uniform(0, 359.99), pick(1, 3)) + ",T,"
                + FixedText(uniform(0, 359.99), pick(1, 3)) + ",M," + FixedText(uniform(0, 50), 2) + ",N,"
                + FixedText(uniform(0, 90), pick(1, 3)) + ",K,A"));
            break;
        default:
            // About one RMC in five has status V. The variation is given in half of them;
            // otherwise the lone comma leaves both its value and its direction empty.
            log.push_back(NmeaSentence("GPRMC,123519.00," + std::string(pick(0, 4) ? "A," : "V,") + lat + ","
                + ns + "," + lon + "," + ew + "," + FixedText(uniform(0, 60), pick(1, 3)) + ","
                + FixedText(uniform(0, 359.99), pick(1, 2)) + ",230394,"
                + (pick(0, 1) ? FixedText(uniform(0, 20), 1) + (pick(0, 1) ? ",E" : ",W")
                              : std::string(","))));
            break;
        }
    }
    return log;
}

// A sentence that tells no fix: nothing used, nothing moves, the position and course stay.
void ExpectNoFix(const GpsData& record, const GpsData& before)
{
    EXPECT_EQ(record.fixQuality, 0);
    EXPECT_EQ(record.satellitesUsed, 0);
    EXPECT_EQ(record.speed, 0);
    // Compared exactly, because these values must be left untouched and not merely worked out
    // again to something close.
    EXPECT_EQ(record.latitude, before.latitude);
    EXPECT_EQ(record.longitude, before.longitude);
    EXPECT_EQ(record.course, before.course);
}

TEST(NmeaParserTest, AgreesWithPynmea2OnAGeneratedLog)
{
    std::string python = tiv::test::PythonWith("pynmea2");
    // A missing decoder fails the test instead of skipping it, so a pass means that the comparison
    // really ran.
    if (python.empty()) FAIL() << "no python3 with pynmea2: install the Debian package python3-nmea2";

    std::vector<std::string> log = GenerateLog(tiv::test::Seed(), 400);

    const char* root = std::getenv("TIV_DEVICE_ROOT");
    std::filesystem::path logFile
        = (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path()) / "satfix_cross.nmea";
    {
        // The inner block closes the stream, so the whole log is on disk before the decoder opens
        // it.
        std::ofstream out(logFile, std::ios::binary);
        for (const std::string& s : log)
            out << s;
    }
    // The quotes keep a path with blanks together as one shell argument.
    std::string command
        = python + " '" + (DataFolder() / "nmea_decode.py").string() + "' '" + logFile.string() + "'";
    bool ok = false;
    const std::string decoded = tiv::test::CommandOutput(command, ok);
    ASSERT_TRUE(ok) << "decoder failed";

    std::istringstream lines(decoded);
    GpsData record {};
    // One parser and one record serve the whole log, so each sentence meets the state left by
    // those before it.
    CNmeaParser parser(record);
    for (const std::string& sentence : log) {
        SCOPED_TRACE(sentence);
        std::string line;
        // Lines and sentences are paired by position alone: the script must print exactly one line
        // per sentence, in order.
        ASSERT_TRUE(std::getline(lines, line)) << "decoder gave fewer lines";
        const GpsData before = record;
        parser.ParseChunk(sentence.data(), sentence.size());
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "GGA") {
            double lat, lon, hdop, alt;
            int quality;
            f >> lat >> lon >> quality >> hdop >> alt;
            // Without a fix the decoder's other numbers are not compared; the record must hold
            // what it held before the sentence.
            if (quality == 0) {
                ExpectNoFix(record, before);
                EXPECT_EQ(record.altitude, before.altitude);
                continue;
            }
            // The last digit sent, 0.0001 minute, is about 1.7e-6 degrees, so this tolerance hides
            // rounding but not a wrong digit.
            EXPECT_NEAR(record.latitude, lat, 1e-9);
            EXPECT_NEAR(record.longitude, lon, 1e-9);
            EXPECT_EQ(record.fixQuality, quality);
            EXPECT_EQ(record.hdop, hdop);
            EXPECT_EQ(record.altitude, alt);
        } else if (kind == "GSA") {
            int mode;
            double pdop, hdop, vdop;
            f >> mode >> pdop >> hdop >> vdop;
            if (mode == 1) {
                ExpectNoFix(record, before);
                EXPECT_EQ(record.pdop, before.pdop);
                continue;
            }
            EXPECT_EQ(record.pdop, pdop);
            EXPECT_EQ(record.hdop, hdop);
            EXPECT_EQ(record.vdop, vdop);
        } else if (kind == "VTG") {
            // The script prints whole numbers in the record's own units, so both sides must also
            // cut off fractions in the same way.
            int course, magnetic, speed;
            f >> course >> magnetic >> speed;
            EXPECT_EQ(record.course, course);
            EXPECT_EQ(record.magneticCourse, magnetic);
            EXPECT_EQ(record.speed, speed);
        } else if (kind == "RMC") {
            double lat, lon;
            int course, speed;
            std::string status;
            // The status comes last, so a V line needs its four numbers too; if one failed to
            // read, status would stay empty and the line would be compared as a fix.
            f >> lat >> lon >> course >> speed >> status;
            if (status == "V") {
                ExpectNoFix(record, before);
                continue;
            }
            EXPECT_NEAR(record.latitude, lat, 1e-9);
            EXPECT_NEAR(record.longitude, lon, 1e-9);
            EXPECT_EQ(record.course, course);
            EXPECT_EQ(record.speed, speed);
        } else {
            ADD_FAILURE() << "decoder line: " << line;
        }
    }
    // Lacks the 0x08 that the full 0x3D has, because the log contains no GSV.
    EXPECT_EQ(record.sentenceMask, 0x35u);
}

} // namespace
