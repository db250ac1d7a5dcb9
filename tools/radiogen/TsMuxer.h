// An MPEG-2 transport-stream muxer (ISO/IEC 13818-1) over ADTS frames, for the sample
// stations' HLS segments and for tests of the demultiplexer: written from the standard
// alone, it shares no code with the suite's demultiplexer.
//
// The stream: a PAT and a PMT, repeated; the audio as PES packets (stream type 0x0F, stream
// id 0xC0) of several ADTS frames each, with a PTS, spanning transport packets, the last
// packet of each filled up by adaptation-field stuffing; a PCR on the audio PID. Options add
// what real streams carry and a demultiplexer must pass over or cope with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Adts.h"

namespace radiogen {

inline constexpr std::size_t kTsPacketBytes = 188;

struct TsMuxOptions {
    int programNumber = 1;
    int pmtPid = 0x1000;
    int audioPid = 0x100;
    int framesPerPes = 4; // ADTS frames in one PES packet
    int tablesEvery = 4; // the PAT and PMT go before every n-th PES packet (and first)
    bool pcr = true; // a PCR in the first packet of each PES packet (the audio PID is the PCR PID)
    bool unboundedPes = false; // PES_packet_length 0
    // A stream listed in the PMT before the audio, with a few PES packets of its own:
    // 0 none, 0x06 private data, 0x1B H.264 video (its PES carry no picture).
    int leadingStreamType = 0;
    int leadingPid = 0x0FF;
    // A second program after the first (and the network PID before both in the PAT); its
    // audio carries the frames in reverse order.
    bool secondProgram = false;
    int nullPacketsEvery = 0; // a null packet after every n packets
    // Bytes of program descriptors in the PMT: more than a packet holds makes the section span
    // packets.
    int pmtDescriptorBytes = 0;
    // The PES header split over two packets: the first carries only its first bytes.
    bool splitPesHeader = false;
    // Stuffing bytes at the end of each PES header (the standard allows at most 32), and an
    // extension with 16 bytes of private data before them.
    int pesHeaderStuffing = 0;
    bool pesPrivateData = false;
    // Audio packets (counted from 0) sent twice in a row, with the same continuity counter.
    std::vector<int> repeatedAudioPackets;
    // Continuity counters and the PES timestamps go on from an earlier segment.
    std::uint8_t firstContinuity = 0;
    std::int64_t firstFrame = 0; // number of frames before these (for the timestamps)
};

// The transport stream of the frames (an empty string for none).
std::string MuxTs(const std::vector<std::string_view>& frames, const TsMuxOptions& options = {});

} // namespace radiogen
