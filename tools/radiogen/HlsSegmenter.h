// HLS for the sample stations: ADTS frames cut into transport-stream segments of about a
// target duration, and media playlists over a window of them (a live playlist slides the
// window on; a whole one ends with "#EXT-X-ENDLIST").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TsMuxer.h"

namespace radiogen {

struct HlsSegment {
    int sequence = 0; // media sequence number
    std::string name; // the playlist's line: "<prefix><sequence>.ts"
    double seconds = 0; // duration of its audio
    std::string ts; // the segment's bytes
};

struct HlsOptions {
    double segmentSeconds = 5.0;
    int firstSequence = 0;
    std::string namePrefix = "segment";
    TsMuxOptions mux; // how each segment is muxed (timestamps go on from segment to segment)
};

// The segments of an ADTS stream; none when it holds no frame.
std::vector<HlsSegment> SegmentAdts(std::string_view adts, const HlsOptions& options = {});

// A media playlist of `count` segments from index `first` of the list (fewer at its end):
// "#EXTM3U", version 3, the target duration (the longest segment, rounded up), the media
// sequence of the first, each segment's "#EXTINF:<seconds>," and name, and with `ended`
// "#EXT-X-ENDLIST". Lines end in a line feed.
std::string MediaPlaylist(
    const std::vector<HlsSegment>& segments, std::size_t first, std::size_t count, bool ended);

} // namespace radiogen
