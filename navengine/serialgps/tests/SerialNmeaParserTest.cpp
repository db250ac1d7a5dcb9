// The serial reader's parser: a table of sentence streams and the reading they leave, and
// a cross-check of long generated logs against pynmea2.
#include "SerialNmeaParser.h"

#include "tivnmea.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace serialgps {

namespace {

std::filesystem::path DataFolder()
{
    return SERIALGPS_TEST_DATA;
}

// A reading whose every field holds a marker, so that a field left alone shows.
NmeaReading MarkedReading()
{
    NmeaReading r;
    r.Fix = { 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7, 8, 9, 10, 11, {} };
    // The slots hold 100 to 131, so a slot that was overwritten, cleared or shifted can be told
    // from one left alone.
    for (int i = 0; i < 32; ++i)
        r.Fix.Prns[i] = 100 + i;
    // SentenceKinds and NewData get no marker; they start as NmeaReading sets them, and a case
    // names them when they are to change.
    r.Course = 12;
    r.MagneticCourse = 13;
    r.SpeedMph = 7;
    return r;
}

// Applies "field=value;..." to the marked reading.
NmeaReading Expected(const std::string& changes)
{
    NmeaReading r = MarkedReading();
    // "-" stands for a stream that must leave the whole reading as it was, the new-data flag
    // included.
    if (changes == "-") return r;
    std::istringstream list(changes);
    std::string item;
    while (std::getline(list, item, ';')) {
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        // The value is converted both ways and the key decides which result is used. Base 0 lets a
        // bit mask be written in hex, so "0x1f" gives 31; a leading zero would make the number
        // octal.
        const double d = std::strtod(value.c_str(), nullptr);
        const auto n = static_cast<int32_t>(std::strtoll(value.c_str(), nullptr, 0));
        // The maps point into the local r, so an assignment through them changes the reading that
        // is returned.
        const std::map<std::string, double*> doubles
            = { { "lat", &r.Fix.Latitude }, { "lon", &r.Fix.Longitude }, { "alt", &r.Fix.Altitude },
                  { "pdop", &r.Fix.Pdop }, { "hdop", &r.Fix.Hdop }, { "vdop", &r.Fix.Vdop } };
        const std::map<std::string, uint8_t*> bytes
            = { { "sats", &r.Fix.SatellitesUsed }, { "quality", &r.Fix.FixQuality },
                  { "maxelev", &r.Fix.MaxElevation }, { "high", &r.Fix.HighSatellites } };
        const std::map<std::string, int32_t*> ints = { { "course", &r.Course },
            { "magcourse", &r.MagneticCourse }, { "kinds", &r.SentenceKinds }, { "new", &r.NewData } };
        if (doubles.count(key)) {
            *doubles.at(key) = d;
        } else if (bytes.count(key)) {
            *bytes.at(key) = static_cast<uint8_t>(n);
        } else if (ints.count(key)) {
            *ints.at(key) = n;
        } else if (key == "speed") {
            // The speed is kept in two places, and one key sets both, so a case fails if the
            // parser updates only one of them.
            r.SpeedMph = r.Fix.Speed = n;
        } else if (key == "prns") {
            // Slots are filled from the first on and the rest keep their markers: "4,5" leaves
            // slot 2 at 102. Slots the parser is to clear must therefore be listed, as 0 or as an
            // empty item.
            std::istringstream prns(value);
            std::string prn;
            for (int i = 0; std::getline(prns, prn, ','); ++i)
                r.Fix.Prns[i] = std::atoi(prn.c_str());
        } else {
            // A misspelt key fails the test; otherwise the change it asks for would silently be
            // left out.
            ADD_FAILURE() << "unknown field " << key;
        }
    }
    return r;
}

// Unescapes a stream: \r \n \\ \xHH and <N*c>.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            // "<3*A>" gives "AAA". This lets a short row hold a stream longer than the parser's
            // 2048-byte buffer.
            const std::size_t star = text.find('*', i), end = text.find('>', i);
            out.append(std::stoul(text.substr(i + 1, star - i - 1)), text[star + 1]);
            // The loop's own increment then steps over the '>'.
            i = end;
        } else if (text[i] != '\\' || i + 1 == text.size()) {
            // A backslash at the very end has nothing to escape and is kept.
            out += text[i];
        } else if (text[++i] == 'x') {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            // Characters other than r and n stand for themselves, so "\\" gives a backslash and
            // "\<" a '<' that starts no repeat.
            out += text[i] == 'r' ? '\r' : text[i] == 'n' ? '\n' : text[i];
        }
    }
    return out;
}

void ExpectSame(const NmeaReading& got, const NmeaReading& want)
{
    const NmeaFix &g = got.Fix, &w = want.Fix;
    // The floating values get a small tolerance because text conversion and arithmetic may round
    // differently; the integer fields below must match exactly.
    for (auto [a, b, name] : { std::tuple { g.Latitude, w.Latitude, "lat" },
             { g.Longitude, w.Longitude, "lon" }, { g.Altitude, w.Altitude, "alt" },
             { g.Pdop, w.Pdop, "pdop" }, { g.Hdop, w.Hdop, "hdop" }, { g.Vdop, w.Vdop, "vdop" } })
        EXPECT_NEAR(a, b, 1e-9) << name;
    EXPECT_EQ(g.Speed, w.Speed);
    EXPECT_EQ(got.SpeedMph, want.SpeedMph);
    EXPECT_EQ(g.SatellitesUsed, w.SatellitesUsed);
    EXPECT_EQ(g.FixQuality, w.FixQuality);
    EXPECT_EQ(g.MaxElevation, w.MaxElevation);
    EXPECT_EQ(g.HighSatellites, w.HighSatellites);
    // The slots past the satellites in use are compared as well, so leftovers of an earlier GSA
    // show.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(g.Prns[i], w.Prns[i]) << "prn " << i;
    EXPECT_EQ(got.Course, want.Course);
    EXPECT_EQ(got.MagneticCourse, want.MagneticCourse);
    EXPECT_EQ(got.SentenceKinds, want.SentenceKinds);
    EXPECT_EQ(got.NewData, want.NewData);
}

// The stream and the expected changes stay in their escaped text form here and are decoded when
// the case runs.
struct SentenceCase {
    std::string name, stream, expected;
};

std::vector<SentenceCase> LoadCases()
{
    std::vector<SentenceCase> cases;
    std::ifstream in(DataFolder() / "nmea_sentences.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        // A new case for each line keeps a short row from inheriting the previous row's fields;
        // what is missing stays empty, and an empty change list means the same as "-".
        SentenceCase c;
        std::getline(fields, c.name, '\t');
        std::getline(fields, c.stream, '\t');
        std::getline(fields, c.expected, '\t');
        cases.push_back(c);
    }
    return cases;
}

TEST(SerialNmeaParser, SentenceTable)
{
    const std::vector<SentenceCase> cases = LoadCases();
    // LoadCases returns an empty list when the file cannot be opened, and the loop would then pass
    // without testing anything.
    ASSERT_GE(cases.size(), 20u);
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own reading and parser, so talker latches and half-collected sentences
        // do not carry over.
        NmeaReading reading = MarkedReading();
        CSerialNmeaParser parser(reading, nullptr);
        // The stream is cut at '|' before it is unescaped, so a bar meant as data must be written
        // "\x7c". Each piece is a separate Parse call on the same parser: "$GPG|GA,..." tests a
        // sentence that arrives in two parts.
        std::istringstream pieces(c.stream);
        std::string piece;
        while (std::getline(pieces, piece, '|')) {
            if (piece == "RESET") {
                parser.Reset();
                continue;
            }
            const std::string bytes = Unescape(piece);
            // The length is passed on, so a "\x00" in the piece reaches the parser as data.
            parser.Parse(bytes.data(), bytes.size());
        }
        ExpectSame(reading, Expected(c.expected));
    }
}

// ---- cross-check ----

using tiv::test::FixedText;
using tiv::test::NmeaSentence;

// A walk of GGA, GSA, VTG and RMC sentences with both talkers, coordinates of varied
// precision and every hemisphere.
std::vector<std::string> GenerateLog(uint32_t seed, int count)
{
    // Both lambdas draw from this one engine, so adding or removing a draw changes what a given
    // seed produces from there on.
    std::mt19937 random(seed);
    auto uniform
        = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::string> log;
    // The talker is chosen once per log. If the two were mixed, the parser would ignore a GP
    // sentence after a GN one of its kind, and the reading would hold older values than the
    // sentence it is compared with.
    const std::string talker = pick(0, 1) ? "GN" : "GP";
    for (int i = 0; i < count; ++i) {
        const int degreesLat = pick(0, 89), degreesLon = pick(0, 179);
        const std::string lat = (degreesLat < 10 ? "0" : "") + std::to_string(degreesLat)
            + (pick(0, 1) ? "0" : "") + FixedText(uniform(0, 9.9999), pick(2, 5));
        // Longitude degrees are padded to three digits, and the minutes start at 10 so that they
        // need no padding: 7 degrees and 42.125 minutes give "00742.125".
        const std::string lon = std::string(degreesLon < 100 ? "0" : "") + (degreesLon < 10 ? "0" : "")
            + std::to_string(degreesLon) + FixedText(uniform(10, 59.9999), pick(2, 5));
        const std::string ns = pick(0, 1) ? "N" : "S", ew = pick(0, 1) ? "E" : "W";
        switch (pick(0, 3)) {
        case 0:
            // Quality 0 is among the draws, so some sentences tell a lost fix although they carry
            // a position.
            log.push_back(NmeaSentence(talker + "GGA,123519.00," + lat + "," + ns + "," + lon + "," + ew + ","
                + std::to_string(pick(0, 2)) + "," + std::to_string(pick(0, 12)) + ","
                + FixedText(uniform(0.5, 9), 1) + "," + FixedText(uniform(-50, 3000), pick(1, 2))
                + ",M,46.9,M,,"));
            break;
        case 1:
            // One draw in five gives mode 1, no fix. The five satellites and seven empty fields
            // make up the twelve slots of a GSA; a wrong number of commas would shift the three
            // dilution values that follow.
            log.push_back(NmeaSentence(std::string("GPGSA,A,") + (pick(0, 4) ? "3" : "1")
                + ",04,05,09,12,24,,,,,,,," + FixedText(uniform(0.5, 20), 1) + ","
                + FixedText(uniform(0.5, 20), 1) + "," + FixedText(uniform(0.5, 20), 1)));
            break;
        case 2:
            // The speeds in knots and in km/h are drawn independently and contradict each other,
            // so a parser that takes another field than the reference tends to be noticed.
            log.push_back(NmeaSentence(talker + "VTG," + FixedText(uniform(0, 359.99), pick(1, 3)) + ",T,"
                + FixedText(uniform(0, 359.99), pick(1, 3)) + ",M," + FixedText(uniform(0, 50), 2) + ",N,"
                + FixedText(uniform(0, 90), pick(1, 3)) + ",K,A"));
            break;
        default:
            // One draw in five has status V. The variation is either a value with its direction or
            // two empty fields, for which the single comma stands.
            log.push_back(NmeaSentence(talker + "RMC,123519.00," + (pick(0, 4) ? "A," : "V,") + lat + "," + ns
                + "," + lon + "," + ew + "," + FixedText(uniform(0, 60), pick(1, 3)) + ","
                + FixedText(uniform(0, 359.99), pick(1, 2)) + ",230394,"
                + (pick(0, 1) ? FixedText(uniform(0, 20), 1) + (pick(0, 1) ? ",E" : ",W")
                              : std::string(","))));
            break;
        }
    }
    return log;
}

std::string RunReference(const std::string& python, const std::filesystem::path& logFile)
{
    bool ok = false;
    // The quotes keep a path with spaces in one argument.
    const std::string decoded = tiv::test::CommandOutput(
        python + " '" + (DataFolder() / "nmea_reference.py").string() + "' '" + logFile.string() + "'", ok);
    // A function that returns a value cannot use ASSERT, so the failure is recorded and the
    // output, perhaps cut short, still goes back to the caller.
    if (!ok) ADD_FAILURE() << "the reference decoder failed";
    return decoded;
}

void ExpectNearReference(const NmeaReading& r, const std::string& key, double want)
{
    // The integer fields are widened to double so that one map can serve each key the reference
    // may print.
    const std::map<std::string, double> got = { { "lat", r.Fix.Latitude }, { "lon", r.Fix.Longitude },
        { "alt", r.Fix.Altitude }, { "quality", r.Fix.FixQuality }, { "sats", r.Fix.SatellitesUsed },
        { "hdop", r.Fix.Hdop }, { "pdop", r.Fix.Pdop }, { "vdop", r.Fix.Vdop }, { "course", r.Course },
        { "magcourse", r.MagneticCourse }, { "speed", r.SpeedMph } };
    // This stops before the lookup below, which would throw on an unknown key.
    ASSERT_TRUE(got.count(key)) << key;
    const double value = got.at(key);
    if (key == "lat" || key == "lon") {
        // 1e-7 degree is about a centimetre on the ground.
        EXPECT_NEAR(value, want, 1e-7) << key;
    } else if (key == "course" || key == "magcourse") {
        // The reference value is in hundredths but may still have a fraction: 123.456 degrees come
        // as 12345.6 and 12345 is expected, where rounding would give 12346.
        EXPECT_EQ(value, std::trunc(want)) << key; // 1/100 degree, truncated
    } else if (key == "speed") {
        // The reading holds whole numbers, hence a tolerance of 1; the relative part exceeds that
        // only above 100000.
        EXPECT_NEAR(value, want, std::max(1.0, std::abs(want) * 1e-5)) << key;
    } else {
        EXPECT_NEAR(value, want, 1e-9) << key;
    }
}

TEST(SerialNmeaParser, AgreesWithPynmea2OnGeneratedLogs)
{
    const std::string python = tiv::test::PythonWith("pynmea2");
    // A missing decoder fails the test instead of skipping it, so the cross-check cannot drop out
    // unnoticed.
    if (python.empty()) FAIL() << "no python3 with pynmea2: install the Debian package python3-nmea2";
    const uint32_t seed = tiv::test::Seed();
    for (uint32_t round = 0; round < 3; ++round) {
        const std::vector<std::string> log = GenerateLog(seed + round, 500);
        const char* root = std::getenv("TIV_DEVICE_ROOT");
        const std::filesystem::path logFile
            = (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path())
            / "serialgps_cross.nmea";
        {
            // The inner block closes the stream, so the file is complete before the reference
            // opens it. Binary mode keeps the line ends as generated.
            std::ofstream out(logFile, std::ios::binary);
            for (const std::string& s : log)
                out << s;
        }
        std::istringstream lines(RunReference(python, logFile));
        NmeaReading reading;
        // One parser takes the whole log, so a sentence is also checked against the state left by
        // those before it; a new round starts afresh.
        CSerialNmeaParser parser(reading, nullptr);
        for (const std::string& sentence : log) {
            SCOPED_TRACE(sentence);
            std::string line;
            // The reference prints one line per sentence, and the two are read in step; a missing
            // line would pair later sentences with the wrong values, so the test ends here.
            ASSERT_TRUE(std::getline(lines, line)) << "the reference gave fewer lines";
            parser.Parse(sentence.data(), sentence.size());
            std::istringstream fields(line);
            std::string kind, pair;
            // The kind is read only to get past it. Just the fields named on the line are
            // compared, so a line without pairs checks nothing.
            fields >> kind;
            while (fields >> pair) {
                const std::size_t eq = pair.find('=');
                ExpectNearReference(reading, pair.substr(0, eq), std::stod(pair.substr(eq + 1)));
            }
        }
    }
}

} // namespace

} // namespace serialgps
