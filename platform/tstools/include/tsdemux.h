// MPEG-2 transport-stream demultiplexer (ISO/IEC 13818-1) for one audio stream, on bytes in
// memory: the PAT (program 0, the network table, skipped), the first program's PMT, its first
// audio stream (stream type 0x0F ADTS AAC, 0x03 or 0x04 MPEG audio), and that stream's PES
// packets reassembled across transport packets. The payload of each PES packet goes to the sink
// whole once the packet is complete, in stream order.
//
// Damage loses only what it touches: a continuity gap, a packet with the transport error flag,
// a scrambled packet, a lost sync or a PES header that does not add up (one ending in more
// than the 32 stuffing bytes the standard allows, too) drops the PES packet it falls in (with
// a message through tsprint.h) and the demultiplexer goes on at the next PES start. A packet
// repeated with the same continuity counter is dropped as the duplicate it is. Every length
// (adaptation field, PES header, section) is checked within its packet and buffers, and
// nothing past the input is read.
//
// One pass over the input; after the first PES packets nothing is allocated (the pieces of a
// PES payload are pointers into the input, kept in a reused list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tstools {

inline constexpr std::size_t kTsPacketSize = 188;

// Takes the payload of each complete PES packet, in one or more pieces.
class PesSink {
public:
    virtual ~PesSink() = default;
    // One piece; false when it cannot be kept (the demultiplexer then stops).
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    // After the last piece of a PES packet.
    virtual void EndPes() { }
};

enum class DemuxStatus {
    Ok, // at least one byte of audio went to the sink
    NoSync, // no run of transport packets in the input
    NoProgram, // no PAT naming a program, or no PMT of that program
    NoAudioStream, // the first program's PMT lists no audio stream of a known type
    NoAudioData, // the audio stream carried no complete PES payload
    SinkFailed, // the sink refused a piece
};

struct DemuxReport {
    int programNumber = -1;
    int pmtPid = -1;
    int audioPid = -1;
    int streamType = 0;
    std::size_t packets = 0; // transport packets read
    std::size_t pesWritten = 0; // PES packets whose payload went to the sink
    std::size_t pesDropped = 0; // PES packets lost to damage
    std::uint64_t bytesWritten = 0;
    std::size_t syncLosses = 0;
};

class TsDemuxer {
public:
    TsDemuxer();

    // Demultiplexes the whole input. The message prefix starts every message ("ts2es").
    DemuxStatus Run(
        const std::uint8_t* data, std::size_t size, PesSink& sink, const char* messagePrefix = "ts");
    const DemuxReport& Report() const { return m_report; }

private:
    struct PidState {
        int lastCc = -1;
    };
    // A PSI section being collected (PAT and PMT sections are at most 1024 bytes).
    struct Section {
        std::uint8_t bytes[1024];
        std::size_t have = 0;
        std::size_t need = 0; // 0 until the first three bytes are in
        bool active = false;
    };
    struct Slice {
        const std::uint8_t* data;
        std::size_t size;
    };
    enum class PesState { Idle, Header, Payload, Done };

    void Reset();
    void Packet(const std::uint8_t* packet);
    bool ContinuityOk(PidState& pid, int cc, bool discontinuity, bool& duplicate);
    void PsiPayload(Section& section, const std::uint8_t* data, std::size_t size, bool unitStart, bool pat);
    void SectionBytes(Section& section, const std::uint8_t* data, std::size_t size, bool pat);
    void Pat(const std::uint8_t* section, std::size_t size);
    void Pmt(const std::uint8_t* section, std::size_t size);
    void PesPayload(const std::uint8_t* data, std::size_t size, bool unitStart);
    bool PesHeader(const std::uint8_t*& data, std::size_t& size);
    int ParseHeader(const std::uint8_t* header, std::size_t have);
    void AddPayload(const std::uint8_t* data, std::size_t size);
    void EndPes();
    void DropPes(const char* why);
    void LoseSync(std::size_t offset);

    const char* m_prefix = "ts";
    DemuxReport m_report;
    bool m_sinkFailed = false;
    PesSink* m_sink = nullptr;

    PidState m_patPid, m_pmtPidState, m_audioPidState;
    Section m_patSection, m_pmtSection;
    bool m_patSeen = false;
    bool m_pmtSeen = false;

    PesState m_pes = PesState::Idle;
    std::uint8_t m_header[9 + 255];
    std::size_t m_headerHave = 0;
    bool m_lengthKnown = false;
    bool m_discardPayload = false; // a padding stream's PES
    std::size_t m_remaining = 0; // payload bytes still to come when the length is known
    std::vector<Slice> m_slices;
    std::size_t m_pesBytes = 0;
    std::size_t m_pesIndex = 0; // PES packets started, for messages
};

// CRC-32 of MPEG-2 sections (polynomial 0x04C11DB7, no reflection, initial value all ones);
// a whole section including its CRC gives 0.
std::uint32_t Crc32Mpeg(const std::uint8_t* data, std::size_t size);

} // namespace tstools
