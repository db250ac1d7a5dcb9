// ADTS streams of AAC-LC frames for the radio players' tests and sample stations: silent frames
// that carry a sequence number, and a reader that gives the numbers back, so that a test sees
// which frames a file or a chunk holds, in order.
//
// A numbered frame is a 7-byte ADTS header (MPEG-4, no CRC, AAC-LC, one raw data block) and a
// raw data block of: one silent channel element (a single channel element for one channel, a
// channel pair element for two; no scale-factor bands, so every decoder plays silence), a fill
// element whose data element holds "RGEN" and the 32-bit number (big-endian), and the end
// element. It decodes to 1024 samples of silence per channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace radiogen {

inline constexpr int kSamplesPerFrame = 1024;

// True for the sampling rates that ADTS can name (96000, 88200, 64000, 48000, 44100, 32000,
// 24000, 22050, 16000, 12000, 11025, 8000, 7350).
bool IsAdtsRate(int sampleRate);

// The ADTS bytes of `count` silent frames numbered first, first + 1, ... (the number wraps
// after 0xFFFFFFFF). Empty when the rate is not an ADTS rate, channels is not 1 or 2, or
// count is not positive.
std::string AdtsFrames(int sampleRate, int channels, std::uint32_t first, int count);

// The 7-byte ADTS header of an AAC-LC frame whose raw data block has payloadSize bytes; empty
// when the rate, the channel count (1 to 7) or the frame length (at most 8191) cannot be
// written.
std::string AdtsHeader(int sampleRate, int channels, std::size_t payloadSize);

struct AdtsFrame {
    std::size_t offset = 0; // of the header
    std::size_t size = 0; // header and payload
    int sampleRate = 0;
    int channels = 0; // the channel configuration (0: given inside the stream)
    std::int64_t number = -1; // the number the frame carries; -1 for a frame without one
};

struct AdtsScan {
    std::vector<AdtsFrame> frames;
    // Bytes read as whole frames, from the start. Below the size when the bytes after it are
    // not a whole ADTS frame (cut short, or no header there): the reader stops at them.
    std::size_t end = 0;
};

// Reads consecutive ADTS frames from the start of the bytes.
AdtsScan ReadAdts(std::string_view bytes);

// The numbers of the numbered frames, in order (frames without a number are left out).
std::vector<std::uint32_t> FrameNumbers(std::string_view bytes);

// The frames of an ADTS stream, as views into it; reading stops where ReadAdts stops.
std::vector<std::string_view> SplitAdtsFrames(std::string_view adts);

// The sampling rate an ADTS header names; 0 when it names none.
int AdtsSampleRate(std::string_view frame);

} // namespace radiogen
