// ts2es against ffmpeg: streams that ffmpeg makes from a generated tone, in several
// packetisations, give the elementary stream that ffmpeg's own demultiplexer gives, byte for
// byte; broken copies of them give a message and the surviving PES payloads, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "TsMuxer.h"
#include "TsTestSupport.h"
#include "tivtest.h"
#include "ts2es.h"
#include "tsprint.h"

namespace tstools::test {
namespace {

struct StreamCase {
    // Serves as test name, file stem and key in Made, so it must be unique and hold only letters,
    // digits and underscores, as GoogleTest requires of parameter names.
    const char* name;
    std::vector<std::string> make; // ffmpeg arguments that write the stream (the output path follows)
    std::vector<std::string> map; // which stream ffmpeg's reference takes
    const char* format; // ffmpeg's raw output format of that stream
    // The PMT stream type that the demultiplexer must report for the audio it chose.
    int streamType;
};

const std::vector<std::string> kTone = { "-f", "lavfi", "-i", "sine=frequency=440:duration=3" };
// A different pitch from kTone, so taking the wrong program in two_programs gives different bytes
// instead of passing unnoticed.
const std::vector<std::string> kSecondTone = { "-f", "lavfi", "-i", "sine=frequency=660:duration=3" };
const std::vector<std::string> kVideo = { "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=3" };

std::vector<std::string> Args(std::initializer_list<std::vector<std::string>> parts)
{
    // Joins the groups in the order given. The order matters to ffmpeg: inputs come first, then
    // the options of the output, whose path Made appends last.
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<StreamCase>& Cases()
{
    static const std::vector<StreamCase> cases = {
        { "default", Args({ kTone, { "-c:a", "aac", "-f", "mpegts" } }), { "-map", "0:a:0" }, "adts", 0x0F },
        // One frame or less per PES: most PES packets fit in one transport packet.
        { "small_pes", Args({ kTone, { "-c:a", "aac", "-pes_payload_size", "0", "-f", "mpegts" } }),
            { "-map", "0:a:0" }, "adts", 0x0F },
        // Large PES packets spanning a hundred transport packets.
        { "large_pes", Args({ kTone, { "-c:a", "aac", "-pes_payload_size", "20000", "-f", "mpegts" } }),
            { "-map", "0:a:0" }, "adts", 0x0F },
        // A constant rate: null packets, PCR packets and adaptation-field stuffing.
        { "muxrate", Args({ kTone, { "-c:a", "aac", "-muxrate", "500k", "-f", "mpegts" } }),
            { "-map", "0:a:0" }, "adts", 0x0F },
        { "stereo_48k", Args({ kTone, { "-ac", "2", "-ar", "48000", "-c:a", "aac", "-f", "mpegts" } }),
            { "-map", "0:a:0" }, "adts", 0x0F },
        // The PMT lists a video stream before the audio.
        { "video_first",
            Args({ kVideo, kTone,
                { "-map", "0:v", "-map", "1:a", "-c:v", "mpeg2video", "-c:a", "aac", "-f", "mpegts" } }),
            { "-map", "0:a:0" }, "adts", 0x0F },
        // Two programs; the first in the PAT (7) carries the second tone.
        { "two_programs",
            Args({ kTone, kSecondTone,
                { "-map", "0:a", "-map", "1:a", "-c:a", "aac", "-program", "program_num=7:st=1", "-program",
                    "program_num=3:st=0", "-f", "mpegts" } }),
            { "-map", "0:p:7:a:0" }, "adts", 0x0F },
        // MPEG audio: MPEG-1 (stream type 3) and the MPEG-2 low sampling rates (type 4).
        { "mp2_48k", Args({ kTone, { "-ar", "48000", "-c:a", "mp2", "-f", "mpegts" } }), { "-map", "0:a:0" },
            "mp2", 0x03 },
        { "mp2_24k", Args({ kTone, { "-ar", "24000", "-c:a", "mp2", "-f", "mpegts" } }), { "-map", "0:a:0" },
            "mp2", 0x04 },
    };
    return cases;
}

struct MadeStream {
    std::string ts; // the stream's bytes
    std::string reference; // ffmpeg's elementary stream
};

// Each stream and its reference are made once per run of the tests.
const MadeStream& Made(const StreamCase& c)
{
    // A map keeps its elements in place, so references returned earlier stay valid while later
    // cases are added.
    static std::map<std::string, MadeStream> made;
    auto it = made.find(c.name);
    if (it != made.end()) return it->second;
    const std::string ts = WorkHostPath(std::string(c.name) + ".ts");
    const std::string ref = WorkHostPath(std::string(c.name) + ".ref");
    std::vector<std::string> make = c.make;
    make.push_back(ts);
    const std::string madeError = Ffmpeg(make);
    // EXPECT, because GoogleTest's ASSERT macros need a function that returns void. After a
    // failure the entry is cached all the same, and the callers' own assertions have to stop the
    // test.
    EXPECT_EQ(madeError, "") << c.name;
    std::vector<std::string> reference = { "-i", ts };
    reference.insert(reference.end(), c.map.begin(), c.map.end());
    // Stream copy takes the encoded frames out of the container without encoding them again, which
    // is what makes a comparison byte for byte possible.
    reference.insert(reference.end(), { "-c", "copy", "-f", c.format, ref });
    EXPECT_EQ(Ffmpeg(reference), "") << c.name;
    MadeStream stream { tiv::test::ReadHostFile(ts), tiv::test::ReadHostFile(ref) };
    return made.emplace(c.name, std::move(stream)).first->second;
}

const StreamCase& CaseNamed(const std::string& name)
{
    for (const StreamCase& c : Cases())
        if (name == c.name) return c;
    // A misspelt stream name in the Damages table ends here, and the exception fails the test that
    // asked for it.
    throw std::runtime_error("no case " + name);
}

class FfmpegStreams : public testing::TestWithParam<StreamCase> { };

TEST_P(FfmpegStreams, Ts2esWritesWhatFfmpegWrites)
{
    const StreamCase& c = GetParam();
    // Besides returning the bytes, Made leaves the stream in the work folder as name.ts, where the
    // ts2es run below reads it. It has to come before that run.
    const MadeStream& stream = Made(c);
    // Without this check an empty reference would match an empty output, and the test would pass
    // with nothing compared.
    ASSERT_FALSE(stream.reference.empty());
    const std::string out = std::string(c.name) + ".es";
    ASSERT_EQ(RunTs2es(WorkDevicePath(std::string(c.name) + ".ts"), WorkDevicePath(out)), kTs2esOk);
    const std::string written = tiv::test::ReadHostFile(WorkHostPath(out));
    EXPECT_EQ(written.size(), stream.reference.size());
    // Compared as a bool, so that a failure prints the short message and not two binary streams.
    EXPECT_TRUE(written == stream.reference) << "the elementary streams differ";

    // The command returns only a result code, so the same bytes go through the demultiplexer again
    // to get at its report. An intact stream must show no dropped PES packet and no loss of
    // synchronisation, even where the output is right.
    PesList pes;
    DemuxReport report;
    ASSERT_EQ(Demux(stream.ts, pes, &report), DemuxStatus::Ok);
    EXPECT_EQ(report.streamType, c.streamType);
    EXPECT_EQ(report.pesDropped, 0u);
    EXPECT_EQ(report.syncLosses, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ts2es, FfmpegStreams, testing::ValuesIn(Cases()),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// ---- Streams of the project's own muxer ---------------------------------------------------------

struct MuxerCase {
    const char* name;
    radiogen::TsMuxOptions options;
    // When set, the test demands that ffmpeg's output does differ, so the text also appears in the
    // failure once that stops being true.
    const char* ffmpegDiffers; // why ffmpeg's output is not the reference, or null
};

radiogen::TsMuxOptions With(void (*set)(radiogen::TsMuxOptions&))
{
    // Starts from the muxer's defaults, so a case states only what it changes. The parameter is a
    // plain function pointer, so the lambdas passed in cannot capture anything.
    radiogen::TsMuxOptions options;
    set(options);
    return options;
}

const std::vector<MuxerCase>& MuxerCases()
{
    using Options = radiogen::TsMuxOptions;
    static const std::vector<MuxerCase> cases = {
        { "tables_pcr_four_frames", Options(), nullptr },
        { "one_frame_tables_each", With([](Options& o) { o.framesPerPes = 1, o.tablesEvery = 1; }), nullptr },
        { "pes_spanning_packets", With([](Options& o) { o.framesPerPes = 24; }), nullptr },
        { "unbounded_pes", With([](Options& o) { o.unboundedPes = true, o.framesPerPes = 6; }), nullptr },
        { "null_packets", With([](Options& o) { o.nullPacketsEvery = 3; }), nullptr },
        { "no_pcr", With([](Options& o) { o.pcr = false, o.framesPerPes = 3; }), nullptr },
        { "data_stream_first", With([](Options& o) { o.leadingStreamType = 0x06; }), nullptr },
        { "video_stream_first", With([](Options& o) { o.leadingStreamType = 0x1B; }), nullptr },
        { "second_program", With([](Options& o) { o.secondProgram = true; }), nullptr },
        { "pmt_spanning_packets", With([](Options& o) { o.pmtDescriptorBytes = 420; }), nullptr },
        { "pes_header_split", With([](Options& o) { o.splitPesHeader = true, o.pcr = false; }), nullptr },
        { "pes_header_stuffing", With([](Options& o) {
             o.pesHeaderStuffing = 32, o.pesPrivateData = true, o.splitPesHeader = true, o.pcr = false;
         }),
            nullptr },
        // A packet sent twice with the same continuity counter is the standard's duplicate, and
        // ts2es drops it; ffmpeg reports a continuity error, keeps the PES and writes the
        // repeated payload twice.
        { "repeated_packets", With([](Options& o) {
             o.repeatedAudioPackets = { 3, 40, 41 };
         }),
            "ffmpeg keeps duplicates" },
    };
    return cases;
}

// Three seconds of a tone as ADTS frames.
const std::string& ToneAdts()
{
    // The lambda runs once, on the first call. All muxer cases therefore share the same frames,
    // and the same string serves as input to the muxer and as the expected output.
    static const std::string adts = [] {
        const std::string path = WorkHostPath("tone.aac");
        EXPECT_EQ(Ffmpeg(Args({ kTone, { "-c:a", "aac", "-f", "adts", path } })), "");
        return tiv::test::ReadHostFile(path);
    }();
    return adts;
}

class MuxerStreams : public testing::TestWithParam<MuxerCase> { };

TEST_P(MuxerStreams, Ts2esWritesTheFramesAsFfmpegDoes)
{
    const MuxerCase& c = GetParam();
    // The tone is split into its ADTS frames and muxed again with the case's options. Whatever the
    // packet layout, ts2es must give back exactly the tone's bytes.
    const std::string ts = radiogen::MuxTs(radiogen::SplitAdtsFrames(ToneAdts()), c.options);
    ASSERT_FALSE(ts.empty());
    const std::string in = std::string("mux_") + c.name + ".ts", out = std::string("mux_") + c.name + ".es";
    std::ofstream(WorkHostPath(in), std::ios::binary) << ts;
    ASSERT_EQ(RunTs2es(WorkDevicePath(in), WorkDevicePath(out)), kTs2esOk);
    const std::string written = tiv::test::ReadHostFile(WorkHostPath(out));
    EXPECT_TRUE(written == ToneAdts()) << "the first program's frames, whole and in order";

    const std::string ref = WorkHostPath(std::string("mux_") + c.name + ".ref");
    // Selects the first audio stream of the program by number, for example "0:p:1:a:0" for program
    // 1, so that ffmpeg does not choose for itself when a case has a second program or a leading
    // stream.
    const std::string map = "0:p:" + std::to_string(c.options.programNumber) + ":a:0";
    ASSERT_EQ(Ffmpeg({ "-i", WorkHostPath(in), "-map", map, "-c", "copy", "-f", "adts", ref }), "");
    if (!c.ffmpegDiffers) {
        EXPECT_TRUE(written == tiv::test::ReadHostFile(ref)) << "ffmpeg's output differs";
    } else {
        // The output was already checked against the tone above. This only confirms that the
        // recorded difference still exists, and fails when the exception is no longer needed.
        EXPECT_FALSE(written == tiv::test::ReadHostFile(ref)) << "no longer differs: " << c.ffmpegDiffers;
    }
}

INSTANTIATE_TEST_SUITE_P(Ts2es, MuxerStreams, testing::ValuesIn(MuxerCases()),
    [](const testing::TestParamInfo<MuxerCase>& info) { return std::string(info.param.name); });

// ---- Broken streams --------------------------------------------------------------------------

constexpr std::size_t kPacket = kTsPacketSize;

// Where each PES packet of the audio stream lies: from its first transport packet (index) to
// its last.
struct PesSpan {
    std::size_t first, last;
};

std::vector<PesSpan> AudioPesSpans(const std::string& ts, int audioPid)
{
    std::vector<PesSpan> spans;
    // Counts whole packets only; a partial one at the end is ignored. The index runs over packets
    // of all PIDs, so a span may enclose tables or null packets.
    for (std::size_t i = 0; (i + 1) * kPacket <= ts.size(); ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(ts.data()) + i * kPacket;
        // The PID is 13 bits: the low five of byte 1, then byte 2. With 0x41 and 0x00 that is
        // 0x100, the 0x40 bit being the payload unit start flag.
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        // Packets without a payload (bit 0x10 clear) carry no PES data, so they neither open nor
        // extend a span.
        if (pid != audioPid || !(p[3] & 0x10)) continue;
        // A unit start opens a span and later payload packets stretch it. Audio packets at 4
        // (start), 5, 7 and 9 (start) give {4, 7} and {9, 9}. Continuations before the first start
        // belong to no span.
        if (p[1] & 0x40)
            spans.push_back({ i, i });
        else if (!spans.empty())
            spans.back().last = i;
    }
    return spans;
}

// Indexes of the audio packets: those that start a PES packet and those that go on with one.
std::vector<std::size_t> AudioPackets(const std::string& ts, int audioPid, bool unitStart)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; (i + 1) * kPacket <= ts.size(); ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(ts.data()) + i * kPacket;
        // Unlike AudioPesSpans, this does not look at the payload flag, so a packet holding only
        // an adaptation field counts as a continuation. A damage that needs a payload has to check
        // for it.
        if ((((p[1] & 0x1F) << 8) | p[2]) == audioPid && bool(p[1] & 0x40) == unitStart) found.push_back(i);
    }
    return found;
}

// The reference's PES payloads whose packets none of the damaged packets touch, in order.
std::string Surviving(const std::vector<std::string>& payloads, const std::vector<PesSpan>& spans,
    const std::set<std::size_t>& damaged)
{
    std::string out;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        // Finds the first damaged index not before the span; the span is hit if that index is also
        // not past its end. For span 10 to 14, damage {3, 12} finds 12 and drops payload k, while
        // {3, 20} finds 20 and keeps it. Spans and payloads must correspond one to one.
        auto hit = damaged.lower_bound(spans[k].first);
        if (hit == damaged.end() || *hit > spans[k].last) out += payloads[k];
    }
    return out;
}

// The returned indexes refer to the stream as it was before the damage, since they are compared
// with spans of the intact stream. An empty set means that nothing may be lost.
struct Damage {
    const char* name;
    const char* stream;
    // Breaks the stream; returns the indexes of the packets it damaged.
    std::set<std::size_t> (*apply)(std::string& ts, int audioPid);
};

std::string Cut(std::string& ts, std::size_t index)
{
    std::string packet = ts.substr(index * kPacket, kPacket);
    // Packets behind the removed one move down by one index, so indexes collected before the call
    // no longer fit them.
    ts.erase(index * kPacket, kPacket);
    return packet;
}

const std::vector<Damage>& Damages()
{
    static const std::vector<Damage> damages = {
        { "gap_inside_pes", "large_pes",
            [](std::string& ts, int pid) {
                // Takes a continuation packet, so the PES packet around it has a beginning and an
                // end but a hole in its payload. It must be dropped whole and not written with the
                // hole closed up.
                const std::size_t k = AudioPackets(ts, pid, false)[40];
                Cut(ts, k);
                return std::set<std::size_t> { k };
            } },
        { "gap_at_pes_start", "default",
            [](std::string& ts, int pid) {
                // The missing packet is one that starts a PES packet. The PES packet before it
                // must survive, and the continuations left without their start must not be
                // appended to it.
                const std::size_t k = AudioPackets(ts, pid, true)[5];
                Cut(ts, k);
                return std::set<std::size_t> { k };
            } },
        { "two_gaps", "default",
            [](std::string& ts, int pid) {
                const std::vector<std::size_t> later = AudioPackets(ts, pid, false);
                const std::size_t a = later[10], b = later[30];
                // The later packet goes first. Cutting a first would move the other target to b -
                // 1, and the second cut would remove its neighbour.
                Cut(ts, b);
                Cut(ts, a);
                return std::set<std::size_t> { a, b };
            } },
        { "truncated", "large_pes",
            [](std::string& ts, int pid) {
                const std::vector<std::size_t> later = AudioPackets(ts, pid, false);
                const std::size_t k = later[later.size() / 2];
                const std::size_t packets = ts.size() / kPacket;
                // Leaves 77 bytes of packet k, so the file ends inside a transport packet as well
                // as inside the stream.
                ts.resize(k * kPacket + 77);
                std::set<std::size_t> gone;
                // Everything from the partly kept packet to the old end counts as damaged, which
                // drops the PES packet that was open at the cut and those after it.
                for (std::size_t i = k; i < packets; ++i)
                    gone.insert(i);
                return gone;
            } },
        { "bytes_before_sync", "default",
            [](std::string& ts, int) {
                std::mt19937 random(tiv::test::Seed());
                std::string junk(1000, '\0');
                // The remainder is 0 to 0x46, so no byte here can be the sync byte 0x47 by chance.
                for (char& c : junk)
                    c = static_cast<char>(random() % 0x47); // no sync byte ...
                // Offsets 3 and 191 are one 188-byte packet apart and so look like two packets in
                // a row, but offset 379, where a third would begin, holds no sync byte. The
                // demultiplexer must not settle on this false alignment.
                for (std::size_t at : { 3, 191, 500 }) // ... but a few
                    junk[at] = 0x47;
                ts.insert(0, junk);
                // The stream itself is whole, so every PES payload is expected despite the bytes
                // in front.
                return std::set<std::size_t> {};
            } },
        { "damaged_pes_header", "default",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, true)[7];
                auto* p = reinterpret_cast<std::uint8_t*>(ts.data()) + k * kPacket;
                // The payload follows the 4 header bytes, or, with an adaptation field (bit 0x20),
                // its length byte and contents too. A field length of 7 puts it at offset 12.
                const std::size_t start = (p[3] & 0x20) ? 5 + p[4] : 4;
                // A PES packet begins with 00 00 01; this changes the third byte.
                p[start + 2] = 0x02; // no start code
                return std::set<std::size_t> { k };
            } },
        // A header data length that runs past the header's fields by more than the 32 stuffing
        // bytes the standard allows: the rest of the header would be taken from the audio.
        { "lengthened_pes_header", "default",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, true)[7];
                auto* p = reinterpret_cast<std::uint8_t*>(ts.data()) + k * kPacket;
                const std::size_t start = (p[3] & 0x20) ? 5 + p[4] : 4;
                // Offset 8 of a PES header is its header data length. A header with only a PTS has
                // 5 there, which becomes 200, so the header would end 209 bytes in, beyond the 184
                // bytes that one transport packet can carry. Values above 60 would wrap round in
                // the byte.
                p[start + 8] = static_cast<std::uint8_t>(p[start + 8] + 195);
                return std::set<std::size_t> { k };
            } },
        { "repeated_packet", "large_pes",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, false)[20];
                // The copy goes directly behind the original with the same continuity counter,
                // which makes it a legal duplicate. Its payload must be written once, so no damage
                // is reported.
                ts.insert((k + 1) * kPacket, ts.substr(k * kPacket, kPacket));
                return std::set<std::size_t> {};
            } },
        { "packet_cut_short", "default",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, false)[12];
                // Removes bytes 50 to 149, leaving 88 of the packet's 188, so the following sync
                // byte comes 100 bytes early. Only k is listed: the demultiplexer has to find the
                // alignment again in time to keep the next packet.
                ts.erase(k * kPacket + 50, 100);
                return std::set<std::size_t> { k };
            } },
        { "scrambled_packet", "large_pes",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, false)[30];
                // Sets the upper of the two scrambling control bits, which marks the payload as
                // unreadable while the header and its counter stay as they were.
                ts[k * kPacket + 3] = static_cast<char>(ts[k * kPacket + 3] | 0x80);
                return std::set<std::size_t> { k };
            } },
        { "adaptation_field_too_long", "default",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, true)[9];
                auto* p = reinterpret_cast<std::uint8_t*>(ts.data()) + k * kPacket;
                p[3] |= 0x20;
                // The field starts after its length byte at offset 4, so 184 bytes would end at 5
                // + 184 = 189, one past the packet. The longest that fits is 183.
                p[4] = 184;
                return std::set<std::size_t> { k };
            } },
        // A counter that jumps where the discontinuity indicator says so loses nothing.
        { "announced_discontinuity", "muxrate",
            [](std::string& ts, int pid) {
                // A packet inside a PES packet whose adaptation field has room for the flag.
                auto* p = reinterpret_cast<std::uint8_t*>(ts.data());
                std::vector<std::size_t> inside;
                // Needs both an adaptation field and a payload (0x30), and a field length above 0,
                // because only then does the flags byte at offset 5 exist.
                for (std::size_t k : AudioPackets(ts, pid, false))
                    if ((p[k * kPacket + 3] & 0x30) == 0x30 && p[k * kPacket + 4] > 0) inside.push_back(k);
                // With fewer than three such packets, at() throws and the test fails, where plain
                // indexing would read past the vector.
                const std::size_t from = inside.at(2);
                // The top bit of the adaptation field's flags is the discontinuity indicator.
                p[from * kPacket + 5] |= 0x80;
                for (std::size_t i = from; (i + 1) * kPacket <= ts.size(); ++i) {
                    std::uint8_t* q = p + i * kPacket;
                    // Adds 5 to the four-bit counter and keeps the upper half of the byte: 13
                    // becomes 18, stored as 2. All audio packets from here on shift alike, so the
                    // only jump is at the announced packet.
                    if ((((q[1] & 0x1F) << 8) | q[2]) == pid) q[3] = (q[3] & 0xF0) | ((q[3] + 5) & 0x0F);
                }
                return std::set<std::size_t> {};
            } },
        { "transport_error", "muxrate",
            [](std::string& ts, int pid) {
                const std::size_t k = AudioPackets(ts, pid, true)[3];
                // Sets the transport error indicator, the top bit of byte 1, on a packet that
                // starts a PES packet, so that whole PES packet is expected to be missing.
                ts[k * kPacket + 1] = static_cast<char>(ts[k * kPacket + 1] | 0x80);
                return std::set<std::size_t> { k };
            } },
    };
    return damages;
}

class BrokenStreams : public testing::TestWithParam<Damage> { };

TEST_P(BrokenStreams, LoseOnlyThePesPacketsTheyTouch)
{
    const Damage& damage = GetParam();
    const MadeStream& stream = Made(CaseNamed(damage.stream));
    PesList intact;
    DemuxReport report;
    ASSERT_EQ(Demux(stream.ts, intact, &report), DemuxStatus::Ok);
    // Ties the payload list to ffmpeg's output before anything is broken. The expected text is put
    // together from these payloads, so an error in them would otherwise spoil the comparison
    // below.
    ASSERT_EQ(intact.Joined(), stream.reference);
    // Spans come from the intact stream, as do the indexes that apply returns. Surviving needs a
    // payload for each span, which the size check guarantees.
    const std::vector<PesSpan> spans = AudioPesSpans(stream.ts, report.audioPid);
    ASSERT_EQ(spans.size(), intact.payloads.size());

    std::string broken = stream.ts;
    const std::set<std::size_t> damaged = damage.apply(broken, report.audioPid);
    const std::string expected = Surviving(intact.payloads, spans, damaged);

    // Created only after the intact stream has been demultiplexed, so the text holds messages
    // about the broken one alone.
    const CollectedErrors messages;
    const std::string in = std::string(damage.name) + ".ts", out = std::string(damage.name) + ".es";
    std::ofstream(WorkHostPath(in), std::ios::binary) << broken;
    // Damage is not a failure of the tool: it still reports success and tells of the loss through
    // its messages.
    ASSERT_EQ(RunTs2es(WorkDevicePath(in), WorkDevicePath(out)), kTs2esOk) << messages.Text();
    const std::string written = tiv::test::ReadHostFile(WorkHostPath(out));
    EXPECT_TRUE(written == expected) << "written " << written.size() << " bytes, expected "
                                     << expected.size();
    if (!damaged.empty()) {
        EXPECT_NE(messages.Text(), "");
        // Shows that the damage did reach a PES packet. If it had missed, the expected text would
        // be the full reference and the comparison above would prove nothing.
        EXPECT_LT(written.size(), stream.reference.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Ts2es, BrokenStreams, testing::ValuesIn(Damages()),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// ---- Inputs that give no audio -----------------------------------------------------------------

TEST(Ts2esFailures, EndWithTheirResult)
{
    CollectedErrors messages;
    const std::string videoOnly = WorkHostPath("video_only.ts");
    ASSERT_EQ(Ffmpeg(Args({ kVideo, { "-c:v", "mpeg2video", "-f", "mpegts", videoOnly } })), "");
    std::ofstream(WorkHostPath("text.ts"), std::ios::binary) << std::string(5000, 'x');
    // The tables and the first transport packet of a PES packet that goes on far beyond it.
    const std::string& large = Made(CaseNamed("large_pes")).ts;
    PesList pes;
    DemuxReport report;
    ASSERT_EQ(Demux(large, pes, &report), DemuxStatus::Ok);
    // The first packet that starts audio. Keeping the stream up to and including it gives a known
    // program and stream but no finished PES packet, which is a different failure from having no
    // audio stream.
    const std::size_t firstAudio = AudioPackets(large, report.audioPid, true).front();
    std::ofstream(WorkHostPath("cut_pes.ts"), std::ios::binary)
        << large.substr(0, (firstAudio + 1) * kPacket);
    // The row for this file expects a program whose PMT is missing, so it relies on the first two
    // packets of large_pes holding the PAT but not yet the PMT.
    std::ofstream(WorkHostPath("no_pmt.ts"), std::ios::binary) << large.substr(0, 2 * kPacket);
    // A directory under the output's name makes opening it for writing fail.
    std::filesystem::create_directories(WorkHostPath("folder"));

    struct Row {
        const char* input;
        const char* output;
        int result;
        const char* message;
    };
    // The input large_pes.ts is in the work folder because Made wrote it above; missing.ts is
    // deliberately never created.
    const Row rows[] = {
        { "video_only.ts", "a.es", kTs2esNoAudioStream, "has no audio stream" },
        { "missing.ts", "b.es", kTs2esCannotReadInput, "cannot read the input file" },
        { "text.ts", "c.es", kTs2esNoSync, "no transport stream packets" },
        { "cut_pes.ts", "d.es", kTs2esNoAudioData, "no complete PES packet" },
        { "no_pmt.ts", "e.es", kTs2esNoProgram, "no PMT of program" },
        { "large_pes.ts", "folder", kTs2esCannotWriteOutput, "cannot write the output file" },
        { "large_pes.ts", "large_pes.ts", kTs2esBadArguments, "the output file is the input file" },
    };
    for (const Row& row : rows) {
        // Without this a row could pass on the message of the row before it.
        messages.Clear();
        EXPECT_EQ(RunTs2es(WorkDevicePath(row.input), WorkDevicePath(row.output)), row.result) << row.input;
        EXPECT_NE(messages.Text().find(row.message), std::string::npos)
            << row.input << ": " << messages.Text();
        // A failed run must leave no output file behind. Two rows are left out because their
        // output path exists beforehand: the directory, and the input used as its own output.
        if (row.result != kTs2esCannotWriteOutput && std::string(row.input) != row.output) {
            EXPECT_FALSE(std::filesystem::exists(WorkHostPath(row.output))) << row.input;
        }
    }
    messages.Clear();
    // Only one path follows the switch, so the output is missing.
    const char* noOutput[] = { "ts2es", "-audio", "x.ts" };
    EXPECT_EQ(ts2es(3, noOutput), kTs2esBadArguments);
    // Both paths are given here, so the refusal comes from the switch and its value.
    const char* badSwitch[] = { "ts2es", "-err", "file", "x.ts", "y.es" };
    EXPECT_EQ(ts2es(5, badSwitch), kTs2esBadArguments);
    EXPECT_NE(messages.Text().find("usage:"), std::string::npos);
}

} // namespace
} // namespace tstools::test
