/*
 * Synthesises a sine tone and runs it through libavcodec's AAC encoder. EncodeTone checks its
 * arguments, opens the encoder, then fills one reused frame at a time, sends it and lets Drain
 * collect the packets that are ready; a final null frame flushes the rest. Drain puts an ADTS
 * header in front of each packet. Unique pointers with libav deleters release the context, frame
 * and packet on every return path.
 */
#include "Tone.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "Adts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace radiogen {

namespace {

constexpr double kAmplitude = 0.3;
constexpr double kFadeSeconds = 0.01;
constexpr int kMaxMilliseconds = 60000;
constexpr long kBitRatePerChannel = 64000;

// The libav free functions take the address of a pointer and set it to null; here that is the
// operator's own copy.
struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& reason)
{
    if (error) *error = reason;
    return false;
}

// Takes every packet the encoder has ready and appends it with its ADTS header.
bool Drain(AVCodecContext& context, AVPacket& packet, std::string& out, std::string* error)
{
    for (;;) {
        const int result = avcodec_receive_packet(&context, &packet);
        // EAGAIN means that the encoder wants more input, AVERROR_EOF that the flush is complete;
        // neither is a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return Fail(error, "the encoder failed");
        const std::string header = AdtsHeader(
            context.sample_rate, context.ch_layout.nb_channels, static_cast<std::size_t>(packet.size));
        if (header.empty()) {
            av_packet_unref(&packet);
            return Fail(error, "an encoded frame is too long for ADTS");
        }
        out += header;
        out.append(reinterpret_cast<const char*>(packet.data), static_cast<std::size_t>(packet.size));
        av_packet_unref(&packet);
    }
}

// A linear ramp from 0 at the first sample up to 1, and back to 0 at the last. At 44100 Hz each
// ramp is 441 samples; a tone too short for both peaks below 1 where they meet.
double Envelope(long sample, long total, double rate)
{
    const double fade = kFadeSeconds * rate;
    const double in = static_cast<double>(sample) / fade;
    const double out = static_cast<double>(total - 1 - sample) / fade;
    return std::fmin(1.0, std::fmin(in, out));
}

} // namespace

double StationTonePitch(int station)
{
    // The second modulo brings negative stations into 0 to 11, so -1 gives 11. Station 6 is 880
    // Hz, and station 12 is back at 440 Hz.
    const int step = ((station % 12) + 12) % 12;
    return 440.0 * std::pow(2.0, 2.0 * step / 12.0);
}

std::string EncodeTone(int sampleRate, int channels, double pitchHz, int milliseconds, std::string* error)
{
    // The form !(pitchHz > 0) refuses NaN as well as zero and negative pitches.
    if (!IsAdtsRate(sampleRate) || channels < 1 || channels > 2 || !(pitchHz > 0)
        || pitchHz >= sampleRate / 2.0 || milliseconds < 1 || milliseconds > kMaxMilliseconds) {
        Fail(error, "tone arguments out of range");
        return {};
    }
    // The level is global, so it also applies to other users of libav in the process.
    av_log_set_level(AV_LOG_ERROR); // the encoder's statistics are of no use here
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        Fail(error, "no AAC encoder in libavcodec");
        return {};
    }
    std::unique_ptr<AVCodecContext, ContextFree> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!context || !frame || !packet) {
        Fail(error, "out of memory");
        return {};
    }
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = sampleRate;
    // Within what one frame may hold at low rates (6144 bits a channel).
    context->bit_rate = std::min<long>(kBitRatePerChannel, 4L * sampleRate) * channels;
    context->profile = FF_PROFILE_AAC_LOW;
    av_channel_layout_default(&context->ch_layout, channels);
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        Fail(error, "the AAC encoder refused the format");
        return {};
    }
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = sampleRate;
    // The encoder sets frame_size when it is opened, so the frame can only be sized after
    // avcodec_open2.
    frame->nb_samples = context->frame_size > 0 ? context->frame_size : kSamplesPerFrame;
    if (av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0
        || av_frame_get_buffer(frame.get(), 0) < 0) {
        Fail(error, "out of memory");
        return {};
    }

    // The product is taken in double, since 96000 Hz times 60000 ms does not fit a 32-bit int.
    const long total = static_cast<long>(static_cast<double>(sampleRate) * milliseconds / 1000.0);
    const double step = 2.0 * std::numbers::pi * pitchHz / sampleRate;
    std::string out;
    for (long done = 0; done < total; done += frame->nb_samples) {
        // The encoder may still hold a reference to the buffer sent last; in that case the frame
        // gets a new one before it is overwritten.
        if (av_frame_make_writable(frame.get()) < 0) {
            Fail(error, "out of memory");
            return {};
        }
        for (int i = 0; i < frame->nb_samples; ++i) {
            const long n = done + i;
            // Samples past the total are zero and fill up the last frame: 1 s at 44100 Hz takes 44
            // frames of 1024 samples, the final 956 samples silent.
            const double value
                = n < total ? kAmplitude * Envelope(n, total, sampleRate) * std::sin(step * n) : 0.0;
            for (int c = 0; c < channels; ++c)
                reinterpret_cast<float*>(frame->data[c])[i] = static_cast<float>(value);
        }
        frame->pts = done;
        if (avcodec_send_frame(context.get(), frame.get()) < 0 || !Drain(*context, *packet, out, error)) {
            // A frame that is refused never reaches Drain, so there may be no reason yet; one that
            // Drain gave is kept.
            if (error && error->empty()) *error = "the encoder failed";
            return {};
        }
    }
    // The null frame tells the encoder that the input is over, and it then releases the packets it
    // was holding back.
    if (avcodec_send_frame(context.get(), nullptr) < 0 || !Drain(*context, *packet, out, error)) return {};
    return out;
}

} // namespace radiogen
