/*
 * Cuts a byte stream, in chunks of any size, into NMEA sentences and stores what they say in the
 * shared reading. AddByte collects a sentence, Handle picks the parser by the prefix, and that
 * parser scans the fields first and then stores them through Update, under the lock. The kinds
 * lean on each other: GGA's satellite count decides whether GSA's list is accepted, and that list
 * decides which satellites in GSV count. The order of arrival therefore affects the result.
 */
#include "SerialNmeaParser.h"

#include "NmeaScan.h"

#include <algorithm>

namespace serialgps {

namespace {

// 1000 / 0.53996: knots to metres per hour, as the receivers' makers give it.
constexpr double kMetresPerHourPerKnot = 1851.9890362249057;
// Strictly above: 69 does not count, 70 does.
constexpr int kHighElevation = 69; // above it a satellite counts as high

// ddmm.mmmm (or dddmm.mmmm) to degrees.
double Degrees(double value)
{
    // The last two digits before the point are minutes: 3541.5 is 35 degrees and 41.5 minutes, so
    // 35 + 41.5 / 60 = 35.69167.
    const int64_t degrees = TruncToInt64(value) / 100;
    const double minutes = value - static_cast<double>(degrees * 100);
    return static_cast<double>(degrees) + minutes / 60;
}

double Signed(double value, char hemisphere, char negative)
{
    const double degrees = Degrees(value);
    // Any letter other than the negative one leaves the value positive.
    return hemisphere == negative ? -degrees : degrees;
}

// The position of the n-th comma counted back from the end, or npos.
std::size_t CommaFromEnd(std::string_view s, int n)
{
    for (std::size_t i = s.size(); i-- > 0;)
        if (s[i] == ',' && --n == 0) return i;
    return std::string_view::npos;
}

} // namespace

// One row of the dispatch table. The "GN" and "GP" rows of a kind share a latch, through which the
// first silences the second.
struct CSerialNmeaParser::Handler {
    std::string_view prefix;
    void (CSerialNmeaParser::*parse)(std::string_view);
    bool CSerialNmeaParser::*latch; // null: no talker latch
    bool combined; // the "GN" talker
};

CSerialNmeaParser::CSerialNmeaParser(NmeaReading& reading, CRITICAL_SECTION* lock)
    : m_reading(reading)
    , m_lock(lock)
{
}

// Runs the store under the lock, so a taker sees all its fields or none. The new-data flag is
// raised even when no value changed. With a null lock the store runs unguarded.
template <typename Store> void CSerialNmeaParser::Update(Store store)
{
    if (m_lock) EnterCriticalSection(m_lock);
    store(m_reading);
    m_reading.NewData = 1;
    if (m_lock) LeaveCriticalSection(m_lock);
    m_stored = true;
}

void CSerialNmeaParser::Reset()
{
    // Lets "GP" sentences count again and drops a half-collected sentence. The satellite list and
    // the reading stay as they are.
    m_seenGnGga = m_seenGnVtg = m_seenGnRmc = false;
    m_collecting = false;
    m_fill = 0;
}

void CSerialNmeaParser::Parse(const void* bytes, std::size_t count)
{
    if (!bytes) return;
    const char* p = static_cast<const char*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
        AddByte(p[i]);
}

void CSerialNmeaParser::AddByte(char c)
{
    // A '$' always starts afresh, so a sentence cut off in transit is lost without spoiling the
    // next.
    if (c == '$') {
        m_fill = 0;
        m_collecting = true;
    }
    // Whatever comes before the first '$', or after a dropped sentence, is passed over until the
    // next '$'.
    if (!m_collecting) return;
    // The sentence and its terminating zero must fit; a longer one is dropped.
    if (m_fill + 1 >= kBufferSize) {
        m_collecting = false;
        return;
    }
    m_buffer[m_fill++] = c;
    if (m_fill >= 2 && m_buffer[m_fill - 2] == '\r' && c == '\n') {
        m_collecting = false;
        // Update sets this again; if it is still false after Handle, nothing was stored.
        m_stored = false;
        // The view includes the closing CR and LF and points into the buffer, so it must not be
        // kept beyond this call.
        Handle(std::string_view(m_buffer, m_fill));
        // Any sentence, with a fix or without, tells that the receiver is talking.
        if (!m_stored) Update([](NmeaReading&) {});
    }
}

void CSerialNmeaParser::Handle(std::string_view sentence)
{
    using P = CSerialNmeaParser;
    static const Handler kHandlers[] = {
        { "$GNGGA,", &P::ParseGga, &P::m_seenGnGga, true },
        { "$GPGGA,", &P::ParseGga, &P::m_seenGnGga, false },
        { "$GPGSA,", &P::ParseGsa, nullptr, false },
        { "$GPGSV,", &P::ParseGsv, nullptr, false },
        { "$GNVTG,", &P::ParseVtg, &P::m_seenGnVtg, true },
        { "$GPVTG,", &P::ParseVtg, &P::m_seenGnVtg, false },
        { "$GNRMC,", &P::ParseRmc, &P::m_seenGnRmc, true },
        { "$GPRMC,", &P::ParseRmc, &P::m_seenGnRmc, false },
    };
    for (const Handler& h : kHandlers) {
        if (!sentence.starts_with(h.prefix)) continue;
        // Set even when the sentence tells of no fix: from the first "GN" sentence of a kind, the
        // "GP" ones of that kind are ignored until Reset.
        if (h.latch && h.combined) this->*h.latch = true;
        if (h.latch && !h.combined && this->*h.latch) return;
        // Comes after the latch check, so an ignored "GP" sentence without a fix cannot wipe the
        // fix that "GN" gave.
        if (TellsNoFix(sentence))
            ClearFix();
        else
            (this->*h.parse)(sentence);
        return;
    }
}

// Without a fix no satellite is used and nothing moves; the last position and course stay.
void CSerialNmeaParser::ClearFix()
{
    // With no list, IsUsed turns every satellite away, so a following GSV group reports none.
    m_satellites = 0;
    m_prnCount = 0;
    Update([](NmeaReading& r) {
        r.Fix.SatellitesUsed = 0;
        r.Fix.FixQuality = 0;
        r.SpeedMph = r.Fix.Speed = 0;
    });
}

// The talker ("$GP", "$GN") is passed over: the pattern starts at the kind.
void CSerialNmeaParser::ParseGga(std::string_view s)
{
    double time = 0, lat = 0, lon = 0, hdop = 0, altitude = 0;
    char ns = 0, ew = 0;
    int quality = 0, satellites = 0;
    const std::string_view body = s.substr(3);
    // An empty HDOP field ends this scan early; the second pattern expects the two commas side by
    // side and then needs 8 values instead of 9.
    bool withHdop = NmeaScan(body, "GGA,%lf,%lf,%c,%lf,%c,%d,%d,%lf,%lf",
                        { &time, &lat, &ns, &lon, &ew, &quality, &satellites, &hdop, &altitude })
        == 9;
    if (!withHdop
        && NmeaScan(body, "GGA,%lf,%lf,%c,%lf,%c,%d,%d,,%lf",
               { &time, &lat, &ns, &lon, &ew, &quality, &satellites, &altitude })
            != 8)
        return;
    // Kept for ParseGsa, which checks its own list against this count.
    m_satellites = satellites;
    Update([&](NmeaReading& r) {
        r.SentenceKinds |= kSentenceGga;
        r.Fix.Latitude = Signed(lat, ns, 'S');
        r.Fix.Longitude = Signed(lon, ew, 'W');
        r.Fix.Altitude = altitude;
        r.Fix.SatellitesUsed = static_cast<uint8_t>(satellites);
        r.Fix.FixQuality = static_cast<uint8_t>(quality);
        // Without an HDOP the previous one (usually GSA's) stands: 0 would read as perfect.
        if (withHdop) r.Fix.Hdop = hdop;
    });
}

void CSerialNmeaParser::ParseGsa(std::string_view s)
{
    // The last three fields are PDOP, HDOP and VDOP, so the third comma from the end stands just
    // before PDOP and closes the satellite list.
    const std::size_t dopComma = CommaFromEnd(s, 3);
    if (dopComma == std::string_view::npos) return;

    int32_t prns[kMaxPrns];
    std::size_t count = 0;
    int commas = 0;
    for (std::size_t i = 0; i < dopComma && count < kMaxPrns; ++i) {
        // In "$GPGSA,A,3,04,05," the third comma stands before 04, the first satellite. Empty
        // places in the list give no number and are skipped.
        if (s[i] != ',' || ++commas < 3) continue;
        int prn = 0;
        const std::size_t end = s.find(',', i + 1);
        if (NmeaScan(s.substr(i + 1, end - i - 1), "%d", { &prn }) == 1) prns[count++] = prn;
    }
    // A list that disagrees with GGA is not taken: with 5 satellites there and 4 here, the
    // previous list stays. The sign is checked first because a negative count would turn into a
    // huge one in the cast.
    if (m_satellites >= 0 && count == static_cast<std::size_t>(m_satellites)) {
        std::copy_n(prns, count, m_prns);
        m_prnCount = count;
        Update([&](NmeaReading& r) { std::copy_n(prns, count, r.Fix.Prns); });
    }

    double pdop = 0, hdop = 0, vdop = 0;
    // Stored on its own, so the DOP values count even when the list above was turned down.
    if (NmeaScan(s.substr(dopComma), ",%lf,%lf,%lf*", { &pdop, &hdop, &vdop }) != 3) return;
    Update([&](NmeaReading& r) {
        r.Fix.Pdop = pdop;
        r.Fix.Hdop = hdop;
        r.Fix.Vdop = vdop;
        r.SentenceKinds |= kSentenceGsa;
    });
}

bool CSerialNmeaParser::IsUsed(int prn) const
{
    return std::find(m_prns, m_prns + m_prnCount, prn) != m_prns + m_prnCount;
}

void CSerialNmeaParser::ParseGsv(std::string_view s)
{
    int total = 0, number = 0;
    if (NmeaScan(s, "$GPGSV,%d,%d,", { &total, &number }) != 2) return;
    // A group is spread over several sentences, and the tallies run on through it; its first
    // sentence starts them at zero.
    if (number == 1) {
        m_gsvMaxElevation = 0;
        m_gsvHighCount = 0;
    }
    // A satellite block follows every fourth comma from the fourth on.
    int commas = 0;
    // In "$GPGSV,3,1,11,04,72,120,40,05," the fourth comma stands before satellite 04 and the
    // eighth before 05.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ',' || ++commas % 4 != 0) continue;
        int prn = 0, elevation = 0, azimuth = 0, snr = 0;
        // A block that does not give all four numbers is skipped, whatever its elevation.
        if (NmeaScan(s.substr(i), ",%d,%d,%d,%d", { &prn, &elevation, &azimuth, &snr }) != 4) continue;
        if (!IsUsed(prn)) continue;
        m_gsvMaxElevation = std::max(m_gsvMaxElevation, elevation);
        if (elevation > kHighElevation) ++m_gsvHighCount;
    }
    // Stored with the group's last sentence, so a taker does not see the tallies of half a group.
    if (number != total) return;
    Update([&](NmeaReading& r) {
        r.Fix.MaxElevation = static_cast<uint8_t>(m_gsvMaxElevation);
        r.Fix.HighSatellites = static_cast<uint8_t>(m_gsvHighCount);
        r.SentenceKinds |= kSentenceGsv;
    });
}

void CSerialNmeaParser::ParseVtg(std::string_view s)
{
    double course = 0, magnetic = 0, knots = 0, kmh = 0;
    if (NmeaScan(s.substr(3), "VTG,%lf,T,%lf,M,%lf,N,%lf,K,", { &course, &magnetic, &knots, &kmh }) != 4)
        return;
    Update([&](NmeaReading& r) {
        // Course in hundredths of a degree, 54.75 becoming 5475; speed in metres per hour, 10.25
        // km/h becoming 10250.
        r.Course = TruncToInt32(course * 100);
        r.MagneticCourse = TruncToInt32(magnetic * 100);
        r.SpeedMph = r.Fix.Speed = TruncToInt32(kmh * 1000);
        r.SentenceKinds |= kSentenceVtg;
    });
}

void CSerialNmeaParser::ParseRmc(std::string_view s)
{
    double time = 0, lat = 0, lon = 0, knots = 0, course = 0, variation = 0;
    char status = 0, ns = 0, ew = 0, side = 0;
    int date = 0;
    const std::string_view body = s.substr(3);
    if (NmeaScan(body, "RMC,%lf,%c,%lf,%c,%lf,%c,%lf,%lf,%d,%lf,%c",
            { &time, &status, &lat, &ns, &lon, &ew, &knots, &course, &date, &variation, &side })
        != 11) {
        // Some sentences leave the variation empty. With no side given, the magnetic course below
        // equals the true one.
        side = 0;
        if (NmeaScan(body, "RMC,%lf,%c,%lf,%c,%lf,%c,%lf,%lf,%d,,",
                { &time, &status, &lat, &ns, &lon, &ew, &knots, &course, &date })
            != 9)
            return;
    }
    // An east variation is subtracted, with a full turn added so that the result does not go
    // negative: course 5 and 7 east give 358. A west one is added: 350 and 20 west give 370, which
    // the next line brings to 10.
    double magnetic = side == 'E' ? course + 360 - variation : side == 'W' ? course + variation : course;
    if (magnetic >= 360) magnetic -= 360;
    // Quality, satellite count and altitude are not part of RMC and stay as GGA left them.
    Update([&](NmeaReading& r) {
        r.Fix.Latitude = Signed(lat, ns, 'S');
        r.Fix.Longitude = Signed(lon, ew, 'W');
        r.Course = TruncToInt32(course * 100);
        r.MagneticCourse = TruncToInt32(magnetic * 100);
        // The fraction is cut off, not rounded: 10 knots are 18519.89 and become 18519.
        r.SpeedMph = r.Fix.Speed = TruncToInt32(knots * kMetresPerHourPerKnot);
        r.SentenceKinds |= kSentenceRmc;
    });
}

} // namespace serialgps
