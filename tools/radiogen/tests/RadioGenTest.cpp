// The generator's frames and tone against ffmpeg, the test oracle: both decode without an error,
// the frames to silence of the right length, the tone to a sine of its pitch; and the reader
// gives back the numbers the frames carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Adts.h"
#include "Tone.h"
#include "tivtest.h"

namespace {

// The outcome of one ffmpeg run; why describes the run, for the message of a failed assertion.
struct Decoded {
    bool ok = false;
    std::string why;
    std::vector<std::int16_t> samples; // interleaved
};

// ffmpeg decodes the ADTS bytes from its input to 16-bit samples; any decoding error fails.
Decoded DecodeWithFfmpeg(const std::string& adts)
{
    // The format is named because a pipe has no file extension to go by. With -v error only errors
    // reach the error output, which the check below relies on.
    const tiv::test::ProcessResult run
        = tiv::test::RunProcess({ TIV_FFMPEG, "-nostdin", "-v", "error", "-xerror", "-f", "aac", "-i",
                                    "pipe:0", "-f", "s16le", "pipe:1" },
            adts);
    Decoded out;
    // An exit without failure isn't enough: a message on the error output counts as a decoding
    // error too.
    out.ok = run.Clean() && run.errors.empty();
    out.why = run.Describe();
    // Two bytes make a sample. The bytes are copied as they are, so this expects a little-endian
    // host, as s16le is.
    out.samples.resize(run.output.size() / 2);
    std::memcpy(out.samples.data(), run.output.data(), out.samples.size() * 2);
    return out;
}

// One run of the frame test. The first number is unsigned and 32 bits wide, so a case can start
// just below the wrap.
struct FrameCase {
    int rate;
    int channels;
    std::uint32_t first;
    int count;
};

class RadioGenFrames : public testing::TestWithParam<FrameCase> { };

TEST_P(RadioGenFrames, DecodeToSilenceAndGiveTheirNumbersBack)
{
    const FrameCase c = GetParam();
    const std::string adts = radiogen::AdtsFrames(c.rate, c.channels, c.first, c.count);
    ASSERT_FALSE(adts.empty());

    const radiogen::AdtsScan scan = radiogen::ReadAdts(adts);
    EXPECT_EQ(scan.end, adts.size());
    // An ASSERT, since the loop below indexes the frames up to count.
    ASSERT_EQ(scan.frames.size(), static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(scan.frames[i].sampleRate, c.rate);
        EXPECT_EQ(scan.frames[i].channels, c.channels);
        // The sum is unsigned and wraps: from 0xFFFFFFFE four frames carry 4294967294, 4294967295,
        // 0 and 1. It is then widened to the signed type of number, in which a negative value
        // means that a frame has none.
        EXPECT_EQ(scan.frames[i].number, static_cast<std::int64_t>(static_cast<std::uint32_t>(c.first + i)));
    }

    const Decoded decoded = DecodeWithFfmpeg(adts);
    ASSERT_TRUE(decoded.ok) << decoded.why;
    // The samples of all channels are counted together, so 20 stereo frames give 20 * 2 *
    // kSamplesPerFrame.
    EXPECT_EQ(
        decoded.samples.size(), static_cast<std::size_t>(c.count) * radiogen::kSamplesPerFrame * c.channels);
    for (std::int16_t sample : decoded.samples)
        ASSERT_EQ(sample, 0);
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, RadioGenFrames,
    testing::Values(FrameCase { 48000, 2, 0, 20 }, FrameCase { 44100, 2, 7, 3 },
        FrameCase { 24000, 1, 100, 12 }, FrameCase { 8000, 1, 0xFFFFFFFE, 4 }));

TEST(RadioGen, RefusesWhatAdtsCannotCarry)
{
    // 45000 Hz is not among the sampling rates ADTS has an index for. The generator also refuses
    // three channels and a count of zero, each with an empty string.
    EXPECT_TRUE(radiogen::AdtsFrames(45000, 2, 0, 1).empty());
    EXPECT_TRUE(radiogen::AdtsFrames(48000, 3, 0, 1).empty());
    EXPECT_TRUE(radiogen::AdtsFrames(48000, 2, 0, 0).empty());
    // The frame length field has 13 bits and includes the 7 header bytes: 8184 + 7 = 8191 just
    // fits, 8185 does not.
    EXPECT_TRUE(radiogen::AdtsHeader(48000, 2, 8185).empty());
    EXPECT_EQ(radiogen::AdtsHeader(48000, 2, 8184).size(), 7u);
}

// Chunks joined with a cut frame or foreign bytes between them: the reader stops there.
TEST(RadioGen, ReaderStopsWhereTheFramesEnd)
{
    const std::string first = radiogen::AdtsFrames(48000, 2, 1, 3);
    const std::string second = radiogen::AdtsFrames(48000, 2, 4, 2);
    EXPECT_EQ(radiogen::FrameNumbers(first + second), (std::vector<std::uint32_t> { 1, 2, 3, 4, 5 }));

    // Only the last byte is missing, so the first frame of the second chunk still counts: 3 + 1 =
    // 4. Its two frames are equally long, which puts the end at half the chunk.
    const std::string cut = first + second.substr(0, second.size() - 1);
    radiogen::AdtsScan scan = radiogen::ReadAdts(cut);
    EXPECT_EQ(scan.frames.size(), 4u);
    EXPECT_EQ(scan.end, first.size() + second.size() / 2);

    // The reader doesn't search for the next frame: the two whole frames after the foreign bytes
    // stay unread.
    scan = radiogen::ReadAdts(first + "ID3" + second);
    EXPECT_EQ(scan.frames.size(), 3u);
    EXPECT_EQ(scan.end, first.size());
    EXPECT_TRUE(radiogen::ReadAdts("").frames.empty());
}

// The dominant frequency from the zero crossings of the first channel.
double Pitch(
    const std::vector<std::int16_t>& samples, int channels, int rate, std::size_t from, std::size_t to)
{
    // A sine changes sign twice a cycle, hence the division by 2. With 440 Hz at 48000 Hz, 24000
    // frames hold about 440 crossings: 440 / 2 * 48000 / 24000 = 440. The range counts frames, not
    // samples, and must not be empty.
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((samples[(i - 1) * channels] < 0) != (samples[i * channels] < 0)) ++crossings;
    return crossings / 2.0 * rate / static_cast<double>(to - from);
}

TEST(RadioGen, ToneDecodesToItsPitch)
{
    for (const auto& [rate, channels, pitch] : std::vector<std::tuple<int, int, double>> {
             { 48000, 2, 440.0 }, { 44100, 1, radiogen::StationTonePitch(3) } }) {
        std::string error;
        const std::string adts = radiogen::EncodeTone(rate, channels, pitch, 1000, &error);
        ASSERT_FALSE(adts.empty()) << error;
        const radiogen::AdtsScan scan = radiogen::ReadAdts(adts);
        EXPECT_EQ(scan.end, adts.size());
        EXPECT_GE(scan.frames.size(), static_cast<std::size_t>(rate / radiogen::kSamplesPerFrame));
        // Frames of real audio carry no numbers, unlike the silent ones.
        EXPECT_TRUE(radiogen::FrameNumbers(adts).empty());

        const Decoded decoded = DecodeWithFfmpeg(adts);
        ASSERT_TRUE(decoded.ok) << decoded.why;
        const std::size_t frames = decoded.samples.size() / channels;
        ASSERT_GT(frames, static_cast<std::size_t>(rate) * 9 / 10);
        // Measures the middle half only, away from the encoder's start and the padding at the end.
        // The tolerance is 2 %, so 440 Hz may come out 8.8 Hz off.
        EXPECT_NEAR(Pitch(decoded.samples, channels, rate, frames / 4, frames * 3 / 4), pitch, pitch * 0.02);
        // Near-silence could still cross zero at the right rate, so the loudness is checked as
        // well.
        int peak = 0;
        for (std::int16_t s : decoded.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 5000);
    }
    // 30000 Hz lies above half the sampling rate, 24000 Hz, and can't be represented; a tone of no
    // length is refused too.
    EXPECT_TRUE(radiogen::EncodeTone(48000, 2, 30000, 1000).empty());
    EXPECT_TRUE(radiogen::EncodeTone(48000, 2, 440, 0).empty());
}

} // namespace
