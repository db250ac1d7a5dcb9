/*
 * Gathers stream bytes into sentences, picks a handler by prefix and stores the scanned values
 * into the shared record. Handlers scan into locals first and reach the record through Update, so
 * a refused sentence leaves the record as it was. The sentences depend on one another: the
 * satellite count of GGA decides whether the GSA list is taken, and both decide which GSV
 * satellites count as used. A sentence that tells a lost fix goes to ClearFix instead of its
 * handler.
 */
#include "NmeaParser.h"

#include "NmeaScan.h"

#include <algorithm>

namespace {

constexpr int kHighElevation = 70;
constexpr double kKnotsPerKmh = 0.53996;

// ddmm.mmmm (or dddmm.mmmm) to degrees.
double DegreesFromNmea(double value)
{
    // 4807.038 gives 4807 / 100 = 48 degrees; the remaining 7.038 minutes are 0.1173 degrees, so
    // the result is 48.1173.
    int64_t degrees = TruncToInt64(value) / 100;
    double minutes = value - static_cast<double>(degrees * 100);
    return minutes / 60 + static_cast<double>(degrees);
}

double Signed(double degrees, char hemisphere, char negative)
{
    return hemisphere == negative ? -degrees : degrees;
}

struct SentenceHandler {
    std::string_view prefix;
    void (CNmeaParser::*parse)(std::string_view);
};

} // namespace

CNmeaParser::CNmeaParser(GpsData& record, RecordLock* lock)
    : m_record(record)
    , m_lock(lock)
{
}

// One call is one locked step. A handler that spread its stores over two calls would let a reader
// of the record see the state between them.
template <typename Store> void CNmeaParser::Update(Store store)
{
    if (m_lock) m_lock->Enter();
    store(m_record);
    if (m_lock) m_lock->Leave();
}

void CNmeaParser::ParseChunk(const void* bytes, size_t count)
{
    if (!bytes) return;
    const char* p = static_cast<const char*>(bytes);
    for (size_t i = 0; i < count; ++i)
        AddByte(p[i]);
}

void CNmeaParser::AddByte(char c)
{
    // A '$' restarts collection even in mid-sentence, so a sentence cut short is dropped and the
    // next one is kept whole.
    if (c == '$') {
        m_collecting = true;
        m_length = 0;
    }
    if (!m_collecting) return;
    m_buffer[m_length++] = c;
    // Stops as the last free byte is filled, so m_length is below the buffer size at each store.
    // Later bytes are skipped until the next '$'.
    if (m_length >= kSentenceBufferSize) {
        m_collecting = false; // too long for a sentence: dropped
        return;
    }
    // The length test keeps the index from running below 0. A lone LF is collected like other
    // bytes.
    if (m_length >= 2 && m_buffer[m_length - 2] == '\r' && c == '\n') {
        m_collecting = false;
        ++m_sentences;
        // The view includes the '$' and the CR LF, and points into m_buffer, which the next
        // sentence overwrites; handlers must not keep it.
        ProcessSentence(std::string_view(m_buffer, m_length));
    }
}

void CNmeaParser::ProcessSentence(std::string_view sentence)
{
    static const SentenceHandler kHandlers[] = {
        { "$GPGGA,", &CNmeaParser::ParseGga },
        { "$GPGSA,", &CNmeaParser::ParseGsa },
        { "$GPGSV,", &CNmeaParser::ParseGsv },
        { "$GPVTG,", &CNmeaParser::ParseVtg },
        { "$GPRMC,", &CNmeaParser::ParseRmc },
    };
    for (const SentenceHandler& handler : kHandlers) {
        // The prefix includes the comma and the talker, so a "$GNGGA," sentence matches no entry:
        // it is counted but not taken.
        if (!sentence.starts_with(handler.prefix)) continue;
        // Asked before the handler runs, so a sentence without a fix neither moves the position
        // nor sets its mask bit.
        if (TellsNoFix(sentence))
            ClearFix();
        else
            (this->*handler.parse)(sentence);
        return;
    }
}

// Without a fix no satellite is used and nothing moves; the last position and course stay.
void CNmeaParser::ClearFix()
{
    // With the count at 0, IsUsedPrn refuses all satellites until a GGA brings a new count.
    m_satelliteCount = 0;
    Update([](GpsData& r) {
        r.satellitesUsed = 0;
        r.fixQuality = 0;
        r.speed = 0;
    });
}

void CNmeaParser::ParseGga(std::string_view s)
{
    double time = 0, lat = 0, lon = 0, hdop = 0, altitude = 0;
    char ns = 0, ew = 0;
    int quality = 0, satellites = 0;
    if (NmeaScan(s, "$GPGGA,%lf,%lf,%c,%lf,%c,%d,%d,%lf,%lf",
            { &time, &lat, &ns, &lon, &ew, &quality, &satellites, &hdop, &altitude })
        != 9) {
        hdop = 0;
        // An empty HDOP stops the first scan after seven values; this format expects that gap and
        // yields eight. If the altitude is missing too, the sentence is refused and the satellite
        // count stays.
        if (NmeaScan(s, "$GPGGA,%lf,%lf,%c,%lf,%c,%d,%d,,%lf",
                { &time, &lat, &ns, &lon, &ew, &quality, &satellites, &altitude })
            != 8)
            return;
    }
    lat = Signed(DegreesFromNmea(lat), ns, 'S');
    lon = Signed(DegreesFromNmea(lon), ew, 'W');
    // Kept at full width for comparison in ParseGsa, while the record takes the low 8 bits: 260 is
    // kept here and stored there as 4.
    m_satelliteCount = satellites;
    Update([&](GpsData& r) {
        r.latitude = lat;
        r.longitude = lon;
        r.satellitesUsed = static_cast<uint8_t>(satellites);
        r.fixQuality = static_cast<uint8_t>(quality);
        r.hdop = hdop;
        r.altitude = altitude;
        r.sentenceMask |= kGpsSentenceGga;
    });
}

void CNmeaParser::ParseGsa(std::string_view s)
{
    // The comma before PDOP is the third from the end, searched down to the ninth byte.
    size_t dopComma = 0;
    int found = 0;
    for (size_t i = s.size(); i-- > 8 && found < 3;) {
        if (s[i] == ',' && ++found == 3) dopComma = i;
    }
    if (found < 3) return;

    size_t prnsRead = 0;
    int commas = 0;
    for (size_t i = 0; i < dopComma; ++i) {
        // The first two commas precede the two mode fields; from the third on, a satellite number
        // may follow. Empty fields fail the scan and are passed over.
        if (s[i] != ',' || ++commas < 3) continue;
        int prn = 0;
        if (NmeaScan(s.substr(i), ",%d,", { &prn }) < 1) continue;
        if (prnsRead < kMaxPrns) m_prns[prnsRead] = prn;
        // Counts beyond kMaxPrns as well, so the comparison with the GGA count uses the number
        // listed, not the number kept.
        ++prnsRead;
    }
    m_prnCount = std::min(prnsRead, kMaxPrns);
    // The list is copied when it agrees with GGA: five numbers against a count of 5 are taken,
    // against 8 the record keeps its older list. The DOP values are judged separately.
    bool takePrns = m_satelliteCount >= 0 && prnsRead == static_cast<size_t>(m_satelliteCount);

    double pdop = 0, hdop = 0, vdop = 0;
    bool takeDops = NmeaScan(s.substr(dopComma), ",%lf,%lf,%lf*", { &pdop, &hdop, &vdop }) == 3;
    if (!takePrns && !takeDops) return;
    Update([&](GpsData& r) {
        if (takePrns) std::copy_n(m_prns, m_prnCount, r.prns);
        if (takeDops) {
            r.pdop = pdop;
            r.hdop = hdop;
            r.vdop = vdop;
            r.sentenceMask |= kGpsSentenceGsa;
        }
    });
}

bool CNmeaParser::IsUsedPrn(int prn) const
{
    // Neither count may exceed the numbers held: a count of 8 with five listed searches five, a
    // count of 3 searches the first three, a negative one searches none.
    size_t used = std::min(static_cast<size_t>(std::max(m_satelliteCount, 0)), m_prnCount);
    return std::find(m_prns, m_prns + used, prn) != m_prns + used;
}

void CNmeaParser::ParseGsv(std::string_view s)
{
    int total = 0, number = 0;
    if (NmeaScan(s, "$GPGSV,%d,%d,", { &total, &number }) < 2) return;
    // A group spans several messages. The first resets the running values and the last, where
    // number equals total, publishes them.
    if (number == 1) {
        m_gsvMaxElevation = 0;
        m_gsvHighCount = 0;
    }
    // Each satellite block follows every fourth comma.
    int commas = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // In "$GPGSV,2,1,08,01,40,083,46,02," the fourth comma precedes satellite 01 and the
        // eighth satellite 02. A block with an empty field, such as a missing signal strength,
        // yields fewer than four values and is skipped.
        if (s[i] != ',' || ++commas % 4 != 0) continue;
        int prn = 0, elevation = 0, azimuth = 0, snr = 0;
        if (NmeaScan(s.substr(i), ",%d,%d,%d,%d", { &prn, &elevation, &azimuth, &snr }) != 4) continue;
        if (!IsUsedPrn(prn)) continue;
        m_gsvMaxElevation = std::max(m_gsvMaxElevation, elevation);
        if (elevation >= kHighElevation) ++m_gsvHighCount;
    }
    if (number != total) return;
    Update([&](GpsData& r) {
        r.maxElevation = static_cast<uint8_t>(m_gsvMaxElevation);
        r.highSatellites = static_cast<uint8_t>(m_gsvHighCount);
        r.sentenceMask |= kGpsSentenceGsv;
    });
}

void CNmeaParser::ParseVtg(std::string_view s)
{
    double course = 0, magnetic = 0, knots = 0, kmh = 0;
    // An empty field among the four refuses the whole sentence. Knots are scanned just to reach
    // the km/h value: 10.5 is stored as 10500.
    if (NmeaScan(s, "$GPVTG,%lf,T,%lf,M,%lf,N,%lf,K,", { &course, &magnetic, &knots, &kmh }) != 4) return;
    Update([&](GpsData& r) {
        r.course = TruncToInt32(course * 100);
        r.magneticCourse = TruncToInt32(magnetic * 100);
        r.speed = TruncToInt32(kmh * 1000);
        r.sentenceMask |= kGpsSentenceVtg;
    });
}

void CNmeaParser::ParseRmc(std::string_view s)
{
    double time = 0, lat = 0, lon = 0, knots = 0, course = 0, variation = 0;
    char status = 0, ns = 0, ew = 0, variationSide = 0;
    int date = 0;
    if (NmeaScan(s, "$GPRMC,%lf,%c,%lf,%c,%lf,%c,%lf,%lf,%d,%lf,%c",
            { &time, &status, &lat, &ns, &lon, &ew, &knots, &course, &date, &variation, &variationSide })
        != 11) {
        variationSide = 0;
        // Nine values are enough here. Without a variation the side stays 0, and the magnetic
        // course equals the true one.
        if (NmeaScan(s, "$GPRMC,%lf,%c,%lf,%c,%lf,%c,%lf,%lf,%d,,",
                { &time, &status, &lat, &ns, &lon, &ew, &knots, &course, &date })
            != 9)
            return;
    }
    lat = Signed(DegreesFromNmea(lat), ns, 'S');
    lon = Signed(DegreesFromNmea(lon), ew, 'W');
    double magnetic = course;
    if (variationSide == 'E')
        magnetic = course + 360.0 - variation;
    else if (variationSide == 'W')
        magnetic = course + variation;
    if (magnetic >= 360.0) magnetic -= 360.0;
    Update([&](GpsData& r) {
        r.latitude = lat;
        r.longitude = lon;
        r.course = TruncToInt32(course * 100);
        r.magneticCourse = TruncToInt32(magnetic * 100);
        // Knots become 1/1000 km/h: 10 knots give 10000 / 0.53996, stored as 18519.
        r.speed = TruncToInt32(knots * 1000 / kKnotsPerKmh);
        r.sentenceMask |= kGpsSentenceRmc;
    });
}
