/*
 * Turns an ADTS stream into muxed segments and writes playlists that refer to them. SegmentAdts
 * splits the stream into frames, groups them by count and has MuxTs wrap each group; MediaPlaylist
 * then reads the sequence, name and seconds of the results. The rate of the first frame is taken
 * for the whole stream.
 */
#include "HlsSegmenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radiogen {

std::vector<HlsSegment> SegmentAdts(std::string_view adts, const HlsOptions& options)
{
    std::vector<HlsSegment> segments;
    const std::vector<std::string_view> frames = SplitAdtsFrames(adts);
    if (frames.empty()) return segments;
    const int rate = AdtsSampleRate(frames.front());
    if (rate == 0) return segments;
    const double frameSeconds = static_cast<double>(kSamplesPerFrame) / rate;
    // Rounds to whole frames: 5 s at 44100 Hz is 215.3 frames, so 215, or 4.992 s. The minimum of
    // 1 keeps the loop below moving when the target is shorter than half a frame.
    const std::size_t perSegment = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(options.segmentSeconds / frameSeconds)));
    for (std::size_t first = 0; first < frames.size(); first += perSegment) {
        const std::size_t count = std::min(perSegment, frames.size() - first);
        TsMuxOptions mux = options.mux;
        // MuxTs derives timestamps from the frame index, so without this offset each segment would
        // start again at the same time.
        mux.firstFrame = options.mux.firstFrame + static_cast<std::int64_t>(first);
        HlsSegment segment;
        segment.sequence = options.firstSequence + static_cast<int>(segments.size());
        segment.name = options.namePrefix + std::to_string(segment.sequence) + ".ts";
        segment.seconds = count * frameSeconds;
        segment.ts = MuxTs(
            std::vector<std::string_view>(frames.begin() + first, frames.begin() + first + count), mux);
        segments.push_back(std::move(segment));
    }
    return segments;
}

std::string MediaPlaylist(
    const std::vector<HlsSegment>& segments, std::size_t first, std::size_t count, bool ended)
{
    first = std::min(first, segments.size());
    // Limiting count before the addition avoids an overflow when a huge count asks for everything
    // left.
    const std::size_t end = first + std::min(count, segments.size() - first);
    // An empty window leaves this at 0, and the target duration with it.
    double longest = 0;
    for (std::size_t i = first; i < end; ++i)
        longest = std::max(longest, segments[i].seconds);
    std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n";
    playlist += "#EXT-X-TARGETDURATION:" + std::to_string(static_cast<int>(std::ceil(longest))) + "\n";
    playlist += "#EXT-X-MEDIA-SEQUENCE:"
        + std::to_string(first < segments.size() ? segments[first].sequence : 0) + "\n";
    for (std::size_t i = first; i < end; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "#EXTINF:%.3f,\n", segments[i].seconds);
        playlist += line + segments[i].name + "\n";
    }
    if (ended) playlist += "#EXT-X-ENDLIST\n";
    return playlist;
}

} // namespace radiogen
