/*
 * Packs ADTS frames into an MPEG transport stream, with the variations that TsMuxOptions asks for.
 * MuxTs builds the PAT and PMT sections once, then groups frames into PES packets and hands tables
 * and PES data to a TsWriter in stream order. In the writer, Section and Pes cut their data to
 * packet size, Packet adds the header and continuity counter, and Emit appends to the output. The
 * counters live in the TsWriter, so one writer must serve a whole call, and they start at 0 in the
 * next.
 */
#include "TsMuxer.h"

#include <algorithm>
#include <map>

namespace radiogen {

namespace {

constexpr int kNullPid = 0x1FFF;
constexpr int kNetworkPid = 0x0010;
// The room after the four-byte packet header, shared by the adaptation field and the payload.
constexpr std::size_t kPayloadBytes = kTsPacketBytes - 4;
constexpr std::int64_t kFirstPts = 126000; // 1.4 s, so that the PCR can run 0.7 s ahead
constexpr std::int64_t kPcrLead = 63000;

// CRC-32 of MPEG-2 sections: polynomial 0x04C11DB7, most significant bit first, start all ones.
std::uint32_t SectionCrc(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void Put16(std::string& out, int value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// table_id, section_length, the id after it (transport stream id or program number), version 0
// current, section 0 of 0, the body and the CRC.
std::string Section(int tableId, int id, const std::string& body)
{
    std::string section;
    section += static_cast<char>(tableId);
    // The length counts what follows it: five bytes of fixed fields, the body and four of CRC. A
    // PAT with one program has a 4-byte body, so the length is 13 and the field 0xB00D.
    Put16(section, 0xB000 | static_cast<int>(5 + body.size() + 4));
    Put16(section, id);
    section += '\xC1';
    section += '\x00';
    section += '\x00';
    section += body;
    // The CRC covers everything from the table_id on, so it is taken once the body is in place.
    const std::uint32_t crc = SectionCrc(section);
    for (int shift = 24; shift >= 0; shift -= 8)
        section += static_cast<char>((crc >> shift) & 0xFF);
    return section;
}

// Spreads the low 33 bits over five bytes in groups of 3, 15 and 15, each closed by a marker bit
// of 1. With prefix 2, 126000 becomes 21 00 07 D8 61.
void PutTimestamp(std::string& out, int prefix, std::int64_t ts)
{
    out += static_cast<char>((prefix << 4) | (((ts >> 30) & 0x07) << 1) | 1);
    Put16(out, static_cast<int>((((ts >> 15) & 0x7FFF) << 1) | 1));
    Put16(out, static_cast<int>(((ts & 0x7FFF) << 1) | 1));
}

// An adaptation field of `size` bytes in all (its length byte included): a PCR when asked,
// the rest stuffing.
std::string Adaptation(std::size_t size, bool pcr, std::int64_t pcrBase)
{
    // Size 0 means no field at all, and size 1 a lone length byte of 0 without flags; they serve
    // packets that are full or one byte short. A PCR needs a size of at least 8: length, flags and
    // six bytes of clock.
    if (size == 0) return std::string();
    std::string field(1, static_cast<char>(size - 1));
    if (size == 1) return field;
    field += static_cast<char>(pcr ? 0x10 : 0x00);
    if (pcr) {
        field += static_cast<char>((pcrBase >> 25) & 0xFF);
        field += static_cast<char>((pcrBase >> 17) & 0xFF);
        field += static_cast<char>((pcrBase >> 9) & 0xFF);
        field += static_cast<char>((pcrBase >> 1) & 0xFF);
        // The last bit of the 33-bit base, six reserved bits set to 1, and the top bit of a 9-bit
        // extension of 0 that ends in the next byte.
        field += static_cast<char>(((pcrBase & 1) << 7) | 0x7E);
        field += '\x00';
    }
    field.resize(size, '\xFF');
    return field;
}

// Keeps references to the output and the options, so both must outlive the writer.
class TsWriter {
public:
    TsWriter(std::string& out, const TsMuxOptions& options)
        : m_out(out)
        , m_options(options)
    {
    }

    // A section from the start of a packet, after a pointer field of 0; the rest of the last
    // packet is stuffing.
    void Section(int pid, const std::string& section)
    {
        const std::string data = '\x00' + section;
        for (std::size_t pos = 0; pos < data.size(); pos += kPayloadBytes) {
            std::string payload = data.substr(pos, kPayloadBytes);
            // Sections are padded behind their data, inside the payload, whereas Pes pads with an
            // adaptation field in front of it.
            payload.resize(kPayloadBytes, '\xFF');
            Packet(pid, pos == 0, std::string(), payload);
        }
    }

    void Pes(int pid, int streamId, std::int64_t pts, std::string_view payload, bool pcr)
    {
        // The explicit length 3 keeps the zero bytes, at which a plain literal would end.
        std::string data = std::string("\x00\x00\x01", 3) + static_cast<char>(streamId);
        const std::size_t stuffing = static_cast<std::size_t>(std::max(m_options.pesHeaderStuffing, 0));
        const std::size_t extension = m_options.pesPrivateData ? 17 : 0;
        // Counts from behind the length field: three bytes of flags and header size, five of PTS,
        // then the optional parts and the payload. A total that does not fit 16 bits is written as
        // 0, meaning unstated.
        const std::size_t length = 8 + extension + stuffing + payload.size();
        Put16(data, m_options.unboundedPes || length > 0xFFFF ? 0 : static_cast<int>(length));
        data += '\x80';
        data += static_cast<char>(extension ? 0x81 : 0x80); // a PTS, and the extension
        // Tells a reader where the payload starts: 5, or 22 with private data, plus the stuffing.
        data += static_cast<char>(5 + extension + stuffing);
        PutTimestamp(data, 0x2, pts);
        if (extension) {
            data += '\x80'; // private data
            for (int i = 0; i < 16; ++i)
                data += static_cast<char>(0x50 + i);
        }
        data.append(stuffing, '\xFF');
        data += payload;
        for (std::size_t pos = 0; pos < data.size();) {
            const bool first = pos == 0;
            const bool withPcr = first && pcr;
            // A PCR takes eight bytes of adaptation field, which leaves 176 of 184 for data. PES
            // data of 200 bytes with a PCR goes out as 176 bytes, then as 24 behind a field of
            // 160.
            std::size_t take = std::min(kPayloadBytes - (withPcr ? 8 : 0), data.size() - pos);
            // Leaves just the start code and stream id in the first packet, so the rest of the PES
            // header falls into the next one.
            if (first && m_options.splitPesHeader) take = std::min<std::size_t>(take, 4);
            Packet(pid, first, Adaptation(kPayloadBytes - take, withPcr, pts - kPcrLead),
                data.substr(pos, take));
            pos += take;
        }
    }

private:
    void Packet(int pid, bool unitStart, const std::string& adaptation, std::string_view payload)
    {
        const int control = (adaptation.empty() ? 0 : 2) | (payload.empty() ? 0 : 1);
        // A new PID starts at 0. The byte wraps at 256, a multiple of 16, so its low four bits
        // stay in step.
        std::uint8_t& next = m_continuity[pid];
        // The counter goes up only with a payload.
        const std::uint8_t cc = payload.empty() ? (next - 1) & 0x0F : next++ & 0x0F;
        std::string packet;
        packet.reserve(kTsPacketBytes);
        packet += '\x47';
        packet += static_cast<char>((unitStart ? 0x40 : 0) | ((pid >> 8) & 0x1F));
        packet += static_cast<char>(pid & 0xFF);
        packet += static_cast<char>((control << 4) | cc);
        packet += adaptation;
        packet += payload;
        Emit(packet);
        if (pid == m_options.audioPid) {
            const auto& repeated = m_options.repeatedAudioPackets;
            // The copy is identical, continuity counter included, as transport streams require of
            // a duplicate packet. Positions count from 0 and leave the copies out.
            if (std::find(repeated.begin(), repeated.end(), m_audioPackets) != repeated.end()) Emit(packet);
            ++m_audioPackets;
        }
    }

    void Emit(const std::string& packet)
    {
        m_out += packet;
        // With 3, a null packet follows the third, sixth and ninth packets. Null packets are not
        // counted themselves, but repeated audio packets are.
        if (m_options.nullPacketsEvery > 0 && ++m_packets % m_options.nullPacketsEvery == 0) {
            std::string null
                = { '\x47', static_cast<char>(kNullPid >> 8), static_cast<char>(kNullPid & 0xFF), '\x10' };
            null.resize(kTsPacketBytes, '\xFF');
            m_out += null;
        }
    }

    std::string& m_out;
    const TsMuxOptions& m_options;
    std::map<int, std::uint8_t> m_continuity;
    int m_audioPackets = 0;
    int m_packets = 0;
};

int SecondAudioPid(const TsMuxOptions& options)
{
    return options.audioPid + 0x100;
}

std::string Pat(const TsMuxOptions& options)
{
    std::string body;
    // Program number 0 is the entry that names the network PID, not a program.
    if (options.secondProgram) {
        Put16(body, 0);
        Put16(body, 0xE000 | kNetworkPid);
    }
    Put16(body, options.programNumber);
    Put16(body, 0xE000 | options.pmtPid);
    if (options.secondProgram) {
        Put16(body, options.programNumber + 1);
        Put16(body, 0xE000 | (options.pmtPid + 1));
    }
    return Section(0x00, 1, body);
}

void PutStream(std::string& body, int type, int pid)
{
    body += static_cast<char>(type);
    Put16(body, 0xE000 | pid);
    Put16(body, 0xF000);
}

std::string Pmt(const TsMuxOptions& options, bool second)
{
    std::string descriptors;
    for (int left = second ? 0 : options.pmtDescriptorBytes; left > 0;) {
        // A descriptor holds at most 255 bytes after its two-byte head, so 300 becomes 257 and 43.
        // A remainder of 1 gives an empty descriptor, which still takes two bytes.
        const int size = std::min(left, 257) - 2; // user-private descriptors of filler
        descriptors += '\xFE';
        descriptors += static_cast<char>(std::max(size, 0));
        descriptors.append(std::max(size, 0), 'd');
        left -= size + 2;
    }
    const int audioPid = second ? SecondAudioPid(options) : options.audioPid;
    std::string body;
    // The first PID in the body names the stream that carries the PCR, here the program's audio.
    Put16(body, 0xE000 | audioPid);
    Put16(body, 0xF000 | static_cast<int>(descriptors.size()));
    body += descriptors;
    // Listed ahead of the audio, so a reader has to find the audio by its type and not by its
    // place.
    if (!second && options.leadingStreamType != 0)
        PutStream(body, options.leadingStreamType, options.leadingPid);
    PutStream(body, 0x0F, audioPid);
    return Section(0x02, options.programNumber + (second ? 1 : 0), body);
}

// What the leading stream carries: an access unit delimiter for video, filler for data.
std::string LeadingPayload(int streamType)
{
    return streamType == 0x1B ? std::string("\x00\x00\x00\x01\x09\xF0", 6) : std::string(24, '\x5A');
}

} // namespace

std::string MuxTs(const std::vector<std::string_view>& frames, const TsMuxOptions& options)
{
    std::string out;
    if (frames.empty()) return out;
    const int rate = AdtsSampleRate(frames.front());
    if (rate == 0) return out;
    // Without the minimum of 1, a value of 0 would keep the loop below from advancing.
    const std::size_t perPes = static_cast<std::size_t>(std::max(options.framesPerPes, 1));
    const int tablesEvery = std::max(options.tablesEvery, 1);
    TsWriter writer(out, options);
    const std::string pat = Pat(options);
    const std::string pmt = Pmt(options, false);
    const std::string secondPmt = options.secondProgram ? Pmt(options, true) : std::string();

    for (std::size_t first = 0, group = 0; first < frames.size(); first += perPes, ++group) {
        // Computed from the frame index each time, so that rounding does not add up: at 44100 Hz a
        // frame lasts 2089.8 ticks, and frame 3 lies 6269 ticks in, not three times 2089.
        const std::int64_t pts = kFirstPts
            + (options.firstFrame + static_cast<std::int64_t>(first)) * kSamplesPerFrame * 90000 / rate;
        // Group 0 matches for any interval, so the tables precede the first audio of every call.
        if (group % tablesEvery == 0) {
            writer.Section(0x0000, pat);
            writer.Section(options.pmtPid, pmt);
            if (options.secondProgram) writer.Section(options.pmtPid + 1, secondPmt);
            if (options.leadingStreamType != 0)
                writer.Pes(options.leadingPid, options.leadingStreamType == 0x1B ? 0xE0 : 0xBD, pts,
                    LeadingPayload(options.leadingStreamType), false);
        }
        const std::size_t count = std::min(perPes, frames.size() - first);
        std::string payload, reversed;
        for (std::size_t i = first; i < first + count; ++i) {
            payload += frames[i];
            // The second program carries the same frames from last to first, so its audio can be
            // told apart. With 10 frames and 4 to a PES packet, its second group holds frames 5,
            // 4, 3 and 2.
            if (options.secondProgram) reversed += frames[frames.size() - 1 - i];
        }
        writer.Pes(options.audioPid, 0xC0, pts, payload, options.pcr);
        // This program's PCR does not depend on options.pcr, which governs the first program
        // alone.
        if (options.secondProgram) writer.Pes(SecondAudioPid(options), 0xC0, pts, reversed, true);
    }
    return out;
}

} // namespace radiogen
