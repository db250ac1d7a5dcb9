/*
 * Builds ADTS frames bit by bit and parses them back. Writing runs from AdtsFrames to RawBlock for
 * the payload and then to AdtsHeader, which needs the payload's size first; both fill a BitWriter.
 * Reading runs through ReadAdts, which steps from header to header by the length field and asks
 * FindNumber for the number in each payload; FrameNumbers and SplitAdtsFrames pick from its
 * result. The writer and the reader share kRates and kNumberLead, so a change to either table
 * alters both sides at once.
 */
#include "Adts.h"

#include <array>

namespace radiogen {

namespace {

// The position in this table is the index stored in the header's four-bit rate field, so the order
// is fixed: 44100 is index 4.
constexpr std::array<int, 13> kRates
    = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350 };
constexpr std::size_t kHeaderSize = 7;
constexpr std::size_t kMaxFrameLength = 8191;
constexpr unsigned kProfileLowComplexity = 1; // audio object type 2, minus one

// Syntactic elements of a raw data block.
constexpr unsigned kSingleChannel = 0;
constexpr unsigned kChannelPair = 1;
constexpr unsigned kFill = 6;
constexpr unsigned kEnd = 7;
constexpr unsigned kExtDataElement = 2;
constexpr unsigned kAncillaryData = 0;
constexpr unsigned kSilentGain = 100;

// The extension header, data length and marker that precede a frame's number.
constexpr std::array<std::uint8_t, 6> kNumberLead
    = { (kExtDataElement << 4) | kAncillaryData, 8, 'R', 'G', 'E', 'N' };

int RateIndex(int sampleRate)
{
    for (std::size_t i = 0; i < kRates.size(); ++i)
        if (kRates[i] == sampleRate) return static_cast<int>(i);
    return -1;
}

// Packs values most significant bit first. m_used is 0 both at the start and after a full byte,
// and in either case the next Put opens a new byte.
class BitWriter {
public:
    void Put(std::uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_used == 0) m_bytes.push_back('\0');
            if ((value >> i) & 1u) m_bytes.back() = static_cast<char>(m_bytes.back() | (0x80 >> m_used));
            m_used = (m_used + 1) % 8;
        }
    }
    // Zero bits up to the next byte boundary.
    void Align() { m_used = 0; }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
    int m_used = 0; // bits used in the last byte
};

// One individual channel stream with no scale-factor bands: silence.
void PutSilentChannel(BitWriter& out)
{
    out.Put(kSilentGain, 8); // global_gain
    out.Put(0, 1); // ics_reserved_bit
    out.Put(0, 2); // window_sequence: only long
    out.Put(0, 1); // window_shape
    out.Put(0, 6); // max_sfb
    out.Put(0, 1); // predictor_data_present
    out.Put(0, 3); // pulse, tns and gain control data absent
}

std::string RawBlock(int channels, std::uint32_t number)
{
    BitWriter out;
    if (channels == 1) {
        out.Put(kSingleChannel, 3);
        out.Put(0, 4); // element_instance_tag
        PutSilentChannel(out);
    } else {
        out.Put(kChannelPair, 3);
        out.Put(0, 4);
        out.Put(0, 1); // common_window
        PutSilentChannel(out);
        PutSilentChannel(out);
    }
    out.Put(kFill, 3);
    // Ten bytes: six of the lead and four of the number. The field has four bits and 15 announces
    // an extra length byte, so this plain form holds while the sum stays below 15.
    out.Put(static_cast<std::uint32_t>(kNumberLead.size() + 4), 4); // count
    for (std::uint8_t byte : kNumberLead)
        out.Put(byte, 8);
    out.Put(number, 32);
    out.Put(kEnd, 3);
    // One channel gives 119 bits, padded to 15 bytes; two give 142 bits, padded to 18.
    out.Align();
    return out.Take();
}

// Bit 0 is the top bit of the first byte. The range from bit to bit + count must lie within the
// bytes, so callers settle the size first.
std::uint64_t ReadBits(std::string_view bytes, std::size_t bit, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) {
        const auto byte = static_cast<std::uint8_t>(bytes[bit / 8]);
        value = (value << 1) | ((byte >> (7 - bit % 8)) & 1u);
    }
    return value;
}

// The number carried by a payload, found at any bit position; -1 when there is none.
std::int64_t FindNumber(std::string_view payload)
{
    constexpr int kLeadBits = static_cast<int>(kNumberLead.size()) * 8;
    constexpr std::uint64_t kMask = (std::uint64_t { 1 } << kLeadBits) - 1;
    std::uint64_t lead = 0;
    for (std::uint8_t byte : kNumberLead)
        lead = (lead << 8) | byte;
    const std::size_t bits = payload.size() * 8;
    std::uint64_t window = 0;
    // Slides a 48-bit window one bit at a time, because the lead is not byte aligned: with one
    // channel it starts at bit 36, with two at bit 59. The bound leaves 32 bits after the current
    // one for the number, and a payload of four bytes or fewer skips the loop.
    for (std::size_t bit = 0; bit + 32 < bits; ++bit) {
        const auto byte = static_cast<std::uint8_t>(payload[bit / 8]);
        window = ((window << 1) | ((byte >> (7 - bit % 8)) & 1u)) & kMask;
        // The lead begins with zero bits, which the initial zero window would supply by itself, so
        // a match counts only after 48 real bits.
        if (bit + 1 >= static_cast<std::size_t>(kLeadBits) && window == lead)
            return static_cast<std::int64_t>(ReadBits(payload, bit + 1, 32));
    }
    return -1;
}

} // namespace

bool IsAdtsRate(int sampleRate)
{
    return RateIndex(sampleRate) >= 0;
}

std::string AdtsHeader(int sampleRate, int channels, std::size_t payloadSize)
{
    const int index = RateIndex(sampleRate);
    const std::size_t length = kHeaderSize + payloadSize;
    // The length field has 13 bits and counts the header too, so the largest payload is 8184
    // bytes.
    if (index < 0 || channels < 1 || channels > 7 || length > kMaxFrameLength) return {};
    BitWriter out;
    out.Put(0xFFF, 12); // syncword
    out.Put(0, 1); // MPEG-4
    out.Put(0, 2); // layer
    out.Put(1, 1); // protection_absent
    out.Put(kProfileLowComplexity, 2);
    out.Put(static_cast<std::uint32_t>(index), 4);
    out.Put(0, 1); // private_bit
    out.Put(static_cast<std::uint32_t>(channels), 3);
    out.Put(0, 4); // original/copy, home, copyright bits
    out.Put(static_cast<std::uint32_t>(length), 13);
    out.Put(0x7FF, 11); // buffer fullness: variable rate
    out.Put(0, 2); // one raw data block
    return out.Take();
}

std::string AdtsFrames(int sampleRate, int channels, std::uint32_t first, int count)
{
    if (!IsAdtsRate(sampleRate) || channels < 1 || channels > 2 || count <= 0) return {};
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string block = RawBlock(channels, first + static_cast<std::uint32_t>(i));
        out += AdtsHeader(sampleRate, channels, block.size());
        out += block;
    }
    return out;
}

AdtsScan ReadAdts(std::string_view bytes)
{
    AdtsScan scan;
    std::size_t at = 0;
    // A length beyond the remaining bytes ends the loop, so at never passes the size and the
    // subtraction cannot wrap.
    while (bytes.size() - at >= kHeaderSize) {
        const std::string_view header = bytes.substr(at, kHeaderSize);
        if (ReadBits(header, 0, 12) != 0xFFF || ReadBits(header, 13, 2) != 0) break;
        const auto rateIndex = static_cast<std::size_t>(ReadBits(header, 18, 4));
        // A clear protection_absent bit means that a two-byte CRC follows the header; it is left
        // out of the search for a number.
        const std::size_t headerSize = ReadBits(header, 15, 1) ? kHeaderSize : kHeaderSize + 2;
        const auto length = static_cast<std::size_t>(ReadBits(header, 30, 13));
        // A length below the header size would make the payload size wrap, and a length of 0 would
        // leave the loop at the same place.
        if (rateIndex >= kRates.size() || length < headerSize || length > bytes.size() - at) break;
        AdtsFrame frame;
        frame.offset = at;
        frame.size = length;
        frame.sampleRate = kRates[rateIndex];
        frame.channels = static_cast<int>(ReadBits(header, 23, 3));
        frame.number = FindNumber(bytes.substr(at + headerSize, length - headerSize));
        scan.frames.push_back(frame);
        at += length;
    }
    scan.end = at;
    return scan;
}

std::vector<std::uint32_t> FrameNumbers(std::string_view bytes)
{
    std::vector<std::uint32_t> numbers;
    for (const AdtsFrame& frame : ReadAdts(bytes).frames)
        if (frame.number >= 0) numbers.push_back(static_cast<std::uint32_t>(frame.number));
    return numbers;
}

std::vector<std::string_view> SplitAdtsFrames(std::string_view adts)
{
    std::vector<std::string_view> frames;
    for (const AdtsFrame& frame : ReadAdts(adts).frames)
        frames.push_back(adts.substr(frame.offset, frame.size));
    return frames;
}

int AdtsSampleRate(std::string_view frame)
{
    if (frame.size() < kHeaderSize) return 0;
    // The sync word is not compared, so the view has to start at a header. Indexes 13 to 15 lie
    // outside the table and give 0.
    const auto index = static_cast<std::size_t>(ReadBits(frame, 18, 4));
    return index < kRates.size() ? kRates[index] : 0;
}

} // namespace radiogen
