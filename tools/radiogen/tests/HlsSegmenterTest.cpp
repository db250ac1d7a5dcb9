// The muxer and the segmenter, read back by ffmpeg.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HlsSegmenter.h"
#include "TsMuxer.h"
#include "tivtest.h"

namespace radiogen {
namespace {

// Test files go to a radiogen folder under TIV_DEVICE_ROOT, or under the current directory when
// that is unset. The folder is created on each call, so a caller can write to the path at once.
// The same name gives the same path, and a second write replaces the first.
std::string WorkPath(const std::string& name)
{
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    const std::filesystem::path folder = std::filesystem::path(root ? root : ".") / "radiogen";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Checks with EXPECT and not ASSERT, because a fatal assertion can't stand in a function that
// returns a value. After a failed run the test goes on with whatever output there was.
std::string RunTool(const std::vector<std::string>& argv)
{
    const tiv::test::ProcessResult result = tiv::test::RunProcess(argv, {}, {}, 120);
    EXPECT_TRUE(result.Clean()) << result.Describe();
    return result.output;
}

// Three seconds of a tone as ADTS, made by ffmpeg.
const std::string& Tone()
{
    // A function-local static: ffmpeg encodes the tone at the first call, and later calls share
    // the same bytes.
    static const std::string adts = [] {
        const std::string path = WorkPath("tone.aac");
        RunTool({ RADIOGEN_FFMPEG, "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
            "-i", "sine=frequency=523:duration=3", "-ar", "48000", "-c:a", "aac", "-f", "adts", path });
        return tiv::test::ReadHostFile(path);
    }();
    return adts;
}

// Copies the audio stream without encoding it again, so the result can be compared byte for byte
// with the ADTS that went in. Each call overwrites back.aac, which is read before returning.
std::string FfmpegAdts(const std::string& input)
{
    const std::string out = WorkPath("back.aac");
    RunTool({ RADIOGEN_FFMPEG, "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", input, "-map",
        "0:a:0", "-c", "copy", "-f", "adts", out });
    return tiv::test::ReadHostFile(out);
}

TEST(TsMuxer, FfmpegReadsTheFramesBack)
{
    const std::vector<std::string_view> frames = SplitAdtsFrames(Tone());
    ASSERT_GT(frames.size(), 100u);
    EXPECT_EQ(AdtsSampleRate(frames[0]), 48000);
    const std::string ts = MuxTs(frames);
    ASSERT_EQ(ts.size() % kTsPacketBytes, 0u);
    const std::string path = WorkPath("tone.ts");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // ffmpeg opens it.
    std::ofstream(path, std::ios::binary) << ts;
    EXPECT_TRUE(FfmpegAdts(path) == Tone());
    const std::string probe = RunTool({ RADIOGEN_FFPROBE, "-v", "error", "-show_entries",
        "program=program_num:stream=codec_name,sample_rate", "-of", "compact=p=0:nk=1", path });
    EXPECT_NE(probe.find("aac|48000"), std::string::npos) << probe;
    // Two whole frames and 5 bytes of the third, fewer than the 7 of an ADTS header.
    const std::string cut = Tone().substr(0, frames[0].size() + frames[1].size() + 5);
    EXPECT_EQ(SplitAdtsFrames(cut).size(), 2u) << "a frame cut short is not read";
}

TEST(HlsSegmenter, SegmentsAndPlaylistsCarryTheWholeStream)
{
    HlsOptions options;
    options.segmentSeconds = 1.0;
    options.firstSequence = 40;
    options.namePrefix = "r1-130-";
    const std::vector<HlsSegment> segments = SegmentAdts(Tone(), options);
    // 47 frames of 1024 samples last 1.003 s, while 46 last only 0.981 s. The division below
    // rounds up, since the last segment may be short.
    const std::size_t perSegment = 47; // 1.003 s of frames at 48 kHz
    ASSERT_EQ(segments.size(), (SplitAdtsFrames(Tone()).size() + perSegment - 1) / perSegment);
    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(segments[0].name, "r1-130-40.ts");
    // The tolerance is about half a frame (21 ms a frame): 46 or 48 frames would miss it.
    EXPECT_NEAR(segments[0].seconds, 1.0, 0.011);

    // Two segments from index 1 on, so the media sequence is 40 + 1 = 41. The target duration is
    // 1.003 s rounded up to 2, and a live list has no end tag.
    const std::string live = MediaPlaylist(segments, 1, 2, false);
    EXPECT_EQ(live,
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:41\n"
        "#EXTINF:1.003,\nr1-130-41.ts\n#EXTINF:1.003,\nr1-130-42.ts\n");

    // The playlist names its segments without a folder, so they must lie beside it.
    for (const HlsSegment& segment : segments)
        std::ofstream(WorkPath(segment.name), std::ios::binary) << segment.ts;
    const std::string playlist = WorkPath("whole.m3u8");
    std::ofstream(playlist, std::ios::binary) << MediaPlaylist(segments, 0, segments.size(), true);
    EXPECT_TRUE(FfmpegAdts(playlist) == Tone()) << "the segments hold every frame, in order";
}

} // namespace
} // namespace radiogen
