/*
 * Picks the first audio stream of a program from a transport stream held in memory and passes its
 * PES payloads to a sink. Run keeps packet sync and feeds Packet, which routes by PID: the PAT
 * gives the PMT's PID, the PMT gives the audio PID, and from then on only audio packets are read.
 * PesPayload gathers slices of the audio, which EndPes writes once the PES packet is complete and
 * DropPes throws away when it is damaged. The slices refer to the input, so the buffer must stay
 * valid throughout Run. Each Run begins with Reset, so nothing carries over from an earlier input.
 */
#include "tsdemux.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "tsprint.h"

namespace tstools {

namespace {

constexpr std::uint8_t kSyncByte = 0x47;
constexpr int kPatPid = 0x0000;
constexpr int kFirstElementaryPid = 0x0010;
constexpr int kLastElementaryPid = 0x1FFE;
// Sync positions after a candidate that must hold sync bytes too (as far as the input goes).
constexpr int kSyncConfirmations = 4;
// The largest size_t, which cannot be the start of a packet inside a buffer.
constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
// Stuffing bytes a PES header may end with (ISO/IEC 13818-1 2.4.3.7).
constexpr std::size_t kMaxPesStuffing = 32;

// Entry i is the CRC register after the byte i has been shifted through it, top bit first. For i =
// 1 the bit reaches the top after seven shifts, and the eighth turns it into 0x04C11DB7.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

bool IsElementaryPid(int pid)
{
    return pid >= kFirstElementaryPid && pid <= kLastElementaryPid;
}

// Stream types of ISO/IEC 13818-1: 0x0F is AAC with ADTS framing, 0x03 and 0x04 are MPEG-1 and
// MPEG-2 audio. Streams of another type are passed over in the PMT.
bool IsAudioStreamType(int type)
{
    return type == 0x0F || type == 0x03 || type == 0x04;
}

// Stream ids whose PES packets have no optional header: the payload follows the length.
bool HasNoOptionalHeader(std::uint8_t streamId)
{
    switch (streamId) {
    case 0xBC: // program stream map
    case 0xBE: // padding
    case 0xBF: // private stream 2
    case 0xF0: // ECM
    case 0xF1: // EMM
    case 0xF2: // DSM-CC
    case 0xF8: // H.222.1 type E
    case 0xFF: // program stream directory
        return true;
    default:
        return false;
    }
}

// Bytes the optional fields that the flags announce take, beyond the nine fixed header bytes,
// without the extension's own variable part.
std::size_t OptionalFieldBytes(std::uint8_t flags)
{
    std::size_t bytes = 0;
    // The top two bits announce the time stamps: 2 is a PTS of 5 bytes, 3 a PTS and a DTS of 10
    // together. Flags 0x81 thus give 5 + 1 = 6 bytes. ParseHeader has already refused the value 1.
    switch (flags >> 6) {
    case 2:
        bytes += 5;
        break;
    case 3:
        bytes += 10;
        break;
    default:
        break;
    }
    if (flags & 0x20) bytes += 6; // ESCR
    if (flags & 0x10) bytes += 3; // ES rate
    if (flags & 0x08) bytes += 1; // trick mode
    if (flags & 0x04) bytes += 1; // additional copy info
    if (flags & 0x02) bytes += 2; // previous PES CRC
    if (flags & 0x01) bytes += 1; // extension flags
    return bytes;
}

// Bytes of the PES extension's fields after its flags byte, which stands at `at` of the header;
// the header holds `have` bytes and declares `end`. -1 when the fields run past `end`, -2 when
// more bytes are needed.
long ExtensionBytes(const std::uint8_t* header, std::size_t at, std::size_t have, std::size_t end)
{
    const std::uint8_t flags = header[at];
    std::size_t next = at + 1;
    // The length byte at a position: -1 past the header, -2 not come yet.
    const auto lengthAt = [&](std::size_t position) -> long {
        // The end is tested before what has come: a length byte beyond the declared header can
        // never arrive, so waiting for it would be wrong.
        if (position >= end) return -1;
        if (position >= have) return -2;
        return header[position];
    };
    // Fields of fixed size are stepped over without being read, so they need not have come yet;
    // only the two length bytes must be present.
    if (flags & 0x80) next += 16; // private data
    if (flags & 0x40) { // pack header
        const long length = lengthAt(next);
        if (length < 0) return length;
        next += 1 + static_cast<std::size_t>(length);
    }
    if (flags & 0x20) next += 2; // packet sequence counter
    if (flags & 0x10) next += 2; // P-STD buffer
    if (flags & 0x01) { // second extension
        const long length = lengthAt(next);
        if (length < 0) return length;
        // The top bit is a marker and not part of the length. With `at` 14, flags 0x01 and a
        // length byte of 0x81 at 15, next goes from 15 to 17 and the result is 17 - 14 - 1 = 2.
        next += 1 + static_cast<std::size_t>(length & 0x7F);
    }
    if (next > end) return -1;
    return static_cast<long>(next - at - 1);
}

// The first position from `from` on where a run of packets starts: a sync byte with sync
// bytes at the next packet starts that the input reaches.
std::size_t FindSync(const std::uint8_t* data, std::size_t size, std::size_t from)
{
    while (from + kTsPacketSize <= size) {
        // Searches only positions where a whole packet still fits. With 376 bytes and `from` 0
        // that is 189 bytes, so 188 is the last candidate.
        const void* hit = std::memchr(data + from, kSyncByte, size - kTsPacketSize + 1 - from);
        if (!hit) return kNoPosition;
        const std::size_t at = static_cast<const std::uint8_t*>(hit) - data;
        bool run = true;
        for (int k = 1; k <= kSyncConfirmations && run; ++k) {
            const std::size_t next = at + k * kTsPacketSize;
            // Running out of input counts as confirmation, so a file of a single packet is still
            // found.
            if (next >= size) break;
            run = data[next] == kSyncByte;
        }
        if (run) return at;
        // A sync byte value may occur inside a payload, so a failed candidate moves the search on
        // by one byte and not by a packet.
        from = at + 1;
    }
    return kNoPosition;
}

} // namespace

// Most significant bit first, starting from all ones, with no final inversion. Run over a section
// together with its stored CRC the result is 0, which is how Pat and Pmt check theirs.
std::uint32_t Crc32Mpeg(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

TsDemuxer::TsDemuxer()
{
    m_slices.reserve(512);
}

void TsDemuxer::Reset()
{
    m_report = DemuxReport();
    m_sinkFailed = false;
    m_patPid = m_pmtPidState = m_audioPidState = PidState();
    m_patSection.active = m_pmtSection.active = false;
    m_patSeen = m_pmtSeen = false;
    m_pes = PesState::Idle;
    m_headerHave = 0;
    m_slices.clear();
    m_pesBytes = 0;
    m_pesIndex = 0;
}

DemuxStatus TsDemuxer::Run(
    const std::uint8_t* data, std::size_t size, PesSink& sink, const char* messagePrefix)
{
    Reset();
    m_sink = &sink;
    m_prefix = messagePrefix ? messagePrefix : "ts";

    std::size_t pos = data ? FindSync(data, size, 0) : kNoPosition;
    if (pos == kNoPosition) {
        FprintErr("%s: no transport stream packets in the input (%zu bytes)\n", m_prefix, size);
        return DemuxStatus::NoSync;
    }
    if (pos > 0) FprintErr("%s: %zu bytes before the first sync byte skipped\n", m_prefix, pos);

    while (pos + kTsPacketSize <= size && !m_sinkFailed) {
        // The loop condition guarantees a whole packet at pos, so `next >= size` means that it is
        // the last one and nothing follows to confirm it.
        const std::size_t next = pos + kTsPacketSize;
        // A packet is whole when the next one starts where it should; one cut short shows as a
        // sync byte out of place and is not read.
        if (data[pos] == kSyncByte && (next >= size || data[next] == kSyncByte)) {
            Packet(data + pos);
            pos = next;
            continue;
        }
        LoseSync(pos);
        // Starts one byte on, since pos itself may hold a sync byte whose following packet was out
        // of place.
        pos = FindSync(data, size, pos + 1);
        if (pos == kNoPosition) {
            // Marks the rest as used up, so the message about an input that ends inside a packet
            // is not printed as well.
            pos = size;
            break;
        }
    }
    if (m_sinkFailed) return DemuxStatus::SinkFailed;
    if (pos < size) FprintErr("%s: the input ends inside a packet (%zu bytes left)\n", m_prefix, size - pos);

    // A PES packet without a length ends only at the next unit start or here, so the last one
    // counts as complete. One with a length would have ended by itself, so being still open means
    // that bytes are missing.
    if (m_pes == PesState::Payload && !m_lengthKnown)
        EndPes();
    else if (m_pes == PesState::Payload || m_pes == PesState::Header)
        DropPes("cut by the end of the input");
    // Tested again because the EndPes just above may have written, and failed, after the first
    // test.
    if (m_sinkFailed) return DemuxStatus::SinkFailed;

    // Without an audio PID, the furthest step reached picks the answer: a valid PMT without audio,
    // a PAT whose PMT was not found, or no usable PAT.
    if (m_report.audioPid < 0) {
        if (m_pmtSeen) {
            FprintErr("%s: program %d has no audio stream\n", m_prefix, m_report.programNumber);
            return DemuxStatus::NoAudioStream;
        }
        if (m_report.pmtPid >= 0)
            FprintErr("%s: no PMT of program %d\n", m_prefix, m_report.programNumber);
        else
            FprintErr("%s: no PAT naming a program\n", m_prefix);
        return DemuxStatus::NoProgram;
    }
    if (m_report.bytesWritten == 0) {
        FprintErr("%s: no complete PES packet of audio stream PID 0x%04x\n", m_prefix, m_report.audioPid);
        return DemuxStatus::NoAudioData;
    }
    return DemuxStatus::Ok;
}

void TsDemuxer::LoseSync(std::size_t offset)
{
    FprintErr("%s: sync lost at byte %zu\n", m_prefix, offset);
    ++m_report.syncLosses;
    if (m_pes == PesState::Header || m_pes == PesState::Payload) DropPes("sync lost");
    m_pes = PesState::Idle;
    m_patSection.active = m_pmtSection.active = false;
    // Forgets the counters, so the first packet after the lost stretch is accepted with whatever
    // counter it has and no continuity gap is reported on top. The PIDs already found stay in the
    // report.
    m_patPid = m_pmtPidState = m_audioPidState = PidState();
}

bool TsDemuxer::ContinuityOk(PidState& pid, int cc, bool discontinuity, bool& duplicate)
{
    duplicate = false;
    // A negative lastCc means that no packet of this PID has been counted yet, so there is nothing
    // to compare with.
    if (pid.lastCc < 0 || discontinuity) {
        pid.lastCc = cc;
        return true;
    }
    // An unchanged counter means a repeated packet. It is not an error, but the caller must skip
    // it, or its payload would be added twice.
    if (cc == pid.lastCc) {
        duplicate = true;
        return true;
    }
    // The counter has four bits and wraps: after 15 comes (15 + 1) & 0x0F = 0. The new value is
    // kept even after a gap, so one loss is reported once.
    const bool ok = cc == ((pid.lastCc + 1) & 0x0F);
    pid.lastCc = cc;
    return ok;
}

void TsDemuxer::Packet(const std::uint8_t* packet)
{
    ++m_report.packets;
    // A packet marked damaged on the way is not read; the continuity check shows the loss.
    if (packet[1] & 0x80) return;
    const int pid = ((packet[1] & 0x1F) << 8) | packet[2];
    enum { Audio, Pat, Pmt } kind;
    PidState* state;
    // The audio PID is tested first. Once it is known, the next branch ignores the other PIDs, so
    // later tables cannot change the choice in the middle of a run.
    if (pid == m_report.audioPid) {
        kind = Audio;
        state = &m_audioPidState;
    } else if (m_report.audioPid >= 0) {
        return;
    } else if (pid == kPatPid) {
        kind = Pat;
        state = &m_patPid;
    } else if (pid == m_report.pmtPid) {
        kind = Pmt;
        state = &m_pmtPidState;
    } else {
        return;
    }

    const bool unitStart = packet[1] & 0x40;
    const int control = (packet[3] >> 4) & 0x03;
    const int cc = packet[3] & 0x0F;
    if (control == 0) return; // reserved: no payload to read
    std::size_t offset = 4;
    bool discontinuity = false;
    if (control & 0x02) {
        const std::size_t length = packet[4];
        // With a payload the field may take at most 182 bytes, which leaves 188 - 5 - 182 = 1
        // byte; without one it must fill the packet with exactly 183. This keeps offset inside the
        // packet and gives the payload code at least one byte to read.
        if (control == 0x03 ? length > 182 : length != 183) {
            if (kind == Audio) {
                if (m_pes == PesState::Header || m_pes == PesState::Payload)
                    DropPes("bad adaptation field length");
                m_pes = PesState::Idle;
            } else {
                (kind == Pat ? m_patSection : m_pmtSection).active = false;
            }
            return;
        }
        if (length > 0) discontinuity = packet[5] & 0x80;
        offset = 5 + length;
    }
    if (!(control & 0x01)) { // adaptation field only: the counter stays, unless it starts anew here
        if (discontinuity) state->lastCc = cc;
        return;
    }

    bool duplicate = false;
    const bool continuous = ContinuityOk(*state, cc, discontinuity, duplicate);
    // Leaves before any state changes, so a repeated unit start does not end the PES packet that
    // the first copy began.
    if (duplicate) return;
    const std::uint8_t* payload = packet + offset;
    const std::size_t size = kTsPacketSize - offset;

    if (kind != Audio) {
        Section& section = kind == Pat ? m_patSection : m_pmtSection;
        // A section with a hole in it cannot be completed. PsiPayload then waits for the next unit
        // start.
        if (!continuous) section.active = false;
        PsiPayload(section, payload, size, unitStart, kind == Pat);
        return;
    }
    if (!continuous) {
        if (m_pes == PesState::Header || m_pes == PesState::Payload)
            DropPes("continuity gap");
        else
            FprintErr("%s: continuity gap on PID 0x%04x\n", m_prefix, pid);
        // The bytes of this packet are ignored too, unless it has a unit start, from which
        // PesPayload begins afresh.
        m_pes = PesState::Idle;
    }
    // Scrambled payload cannot be parsed as PES. The check comes after the continuity check so
    // that the counter stays in step across such packets.
    if (packet[3] & 0xC0) {
        if (m_pes == PesState::Header || m_pes == PesState::Payload) DropPes("scrambled");
        m_pes = PesState::Idle;
        return;
    }
    PesPayload(payload, size, unitStart);
}

void TsDemuxer::PsiPayload(
    Section& section, const std::uint8_t* data, std::size_t size, bool unitStart, bool pat)
{
    // Without a unit start there is no pointer byte: the payload only continues a section whose
    // beginning was seen.
    if (!unitStart) {
        if (section.active) SectionBytes(section, data, size, pat);
        return;
    }
    const std::size_t pointer = data[0];
    if (1 + pointer > size) {
        section.active = false;
        return;
    }
    // The bytes before the pointed-to start end the section that was being collected.
    if (section.active && pointer > 0) SectionBytes(section, data + 1, pointer, pat);
    section.active = true;
    // Whatever the old section still lacked is given up, since a new one starts at the pointed-to
    // byte.
    section.have = section.need = 0;
    SectionBytes(section, data + 1 + pointer, size - 1 - pointer, pat);
}

void TsDemuxer::SectionBytes(Section& section, const std::uint8_t* data, std::size_t size, bool pat)
{
    while (size > 0 && section.active) {
        // A need of 0 means that the total size is still unknown. The three bytes that hold it may
        // be split over packets, so they are collected first.
        if (section.need == 0) {
            if (section.have == 0 && data[0] == 0xFF) { // stuffing: no further section here
                section.active = false;
                return;
            }
            const std::size_t take = std::min<std::size_t>(3 - section.have, size);
            std::memcpy(section.bytes + section.have, data, take);
            section.have += take;
            data += take;
            size -= take;
            if (section.have < 3) return;
            const std::size_t length = ((section.bytes[1] & 0x0F) << 8) | section.bytes[2];
            // The upper limit keeps the copy inside the buffer. The lower one, five more header
            // bytes and a four-byte CRC, keeps `size - 4` in Pat and Pmt from wrapping.
            if (length > sizeof section.bytes - 3 || length < 9) {
                section.active = false;
                return;
            }
            // The length counts from after itself: the bytes 0xB0 0x0D give 13, so a section of 16
            // bytes, which is a PAT with one program.
            section.need = 3 + length;
            continue;
        }
        const std::size_t take = std::min(section.need - section.have, size);
        std::memcpy(section.bytes + section.have, data, take);
        section.have += take;
        data += take;
        size -= take;
        if (section.have == section.need) {
            if (pat)
                Pat(section.bytes, section.need);
            else
                Pmt(section.bytes, section.need);
            section.have = section.need = 0;
        }
    }
    // A finished section is followed by another only within the same packet.
    if (section.have == 0 && section.need == 0) section.active = false;
}

void TsDemuxer::Pat(const std::uint8_t* section, std::size_t size)
{
    // Accepts only the right table id, the long syntax with a CRC, and a table marked as in force
    // now and not as the next one.
    if (section[0] != 0x00 || !(section[1] & 0x80) || !(section[5] & 0x01)) return;
    if (Crc32Mpeg(section, size) != 0) {
        FprintErr("%s: PAT section with a bad CRC ignored\n", m_prefix);
        return;
    }
    m_patSeen = true;
    // The first program found is kept, so the PMT's PID does not change during a run.
    if (m_report.pmtPid >= 0) return;
    // Entries of four bytes lie between the eight header bytes and the CRC. A section of 16 bytes
    // has one, at 8; one of 12 bytes has none.
    for (std::size_t i = 8; i + 4 <= size - 4; i += 4) {
        const int program = (section[i] << 8) | section[i + 1];
        const int pid = ((section[i + 2] & 0x1F) << 8) | section[i + 3];
        if (program == 0 || !IsElementaryPid(pid)) continue; // the network table, or no PMT
        m_report.programNumber = program;
        m_report.pmtPid = pid;
        return;
    }
}

void TsDemuxer::Pmt(const std::uint8_t* section, std::size_t size)
{
    if (section[0] != 0x02 || !(section[1] & 0x80) || !(section[5] & 0x01)) return;
    const int program = (section[3] << 8) | section[4];
    // Several programs may share one PMT PID, so the section must be that of the program chosen
    // from the PAT.
    if (program != m_report.programNumber) return;
    if (size < 16) return;
    if (Crc32Mpeg(section, size) != 0) {
        FprintErr("%s: PMT section with a bad CRC ignored\n", m_prefix);
        return;
    }
    m_pmtSeen = true;
    const std::size_t end = size - 4;
    // Skips the program's own descriptors. If their length is damaged and passes the end, the loop
    // does not run and the message below reports it.
    std::size_t i = 12 + (((section[10] & 0x0F) << 8) | section[11]);
    // The five bytes 0x0F 0xE1 0x01 0xF0 0x00 read as type 0x0F, PID 0x0101 and no descriptors, so
    // the next entry is five bytes on.
    while (i + 5 <= end) {
        const int type = section[i];
        const int pid = ((section[i + 1] & 0x1F) << 8) | section[i + 2];
        const std::size_t infoLength = ((section[i + 3] & 0x0F) << 8) | section[i + 4];
        if (i + 5 + infoLength > end) break;
        if (IsAudioStreamType(type) && IsElementaryPid(pid) && pid != m_report.pmtPid) {
            m_report.audioPid = pid;
            m_report.streamType = type;
            return;
        }
        i += 5 + infoLength;
    }
    if (i != end) FprintErr("%s: PMT of program %d has a damaged stream list\n", m_prefix, program);
}

void TsDemuxer::PesPayload(const std::uint8_t* data, std::size_t size, bool unitStart)
{
    // A unit start closes whatever is open. Only a packet without a length ends properly this way;
    // one with a length would already be Done, and an unfinished header has no payload to keep.
    if (unitStart) {
        if (m_pes == PesState::Payload && !m_lengthKnown)
            EndPes();
        else if (m_pes == PesState::Payload)
            DropPes("shorter than its length");
        else if (m_pes == PesState::Header)
            DropPes("header cut short");
        m_pes = PesState::Header;
        m_headerHave = 0;
        m_slices.clear();
        m_pesBytes = 0;
        // Counts unit starts on the audio PID from 1, dropped packets included, so the number in a
        // message gives the place in the stream.
        ++m_pesIndex;
    }
    // PesHeader moves data and size past the header, so the rest of the same packet goes on as
    // payload. In the Idle and Done states neither line acts, and bytes up to the next unit start
    // are ignored.
    if (m_pes == PesState::Header && !PesHeader(data, size)) return;
    if (m_pes == PesState::Payload) AddPayload(data, size);
}

// Reads the header from `have` bytes: its size, 0 when more bytes are needed, -1 when damaged.
int TsDemuxer::ParseHeader(const std::uint8_t* header, std::size_t have)
{
    static constexpr std::uint8_t kPrefix[3] = { 0x00, 0x00, 0x01 };
    // Checks as much of the start code as has come, so a wrong beginning is refused without
    // waiting for more bytes.
    for (std::size_t i = 0; i < 3 && i < have; ++i)
        if (header[i] != kPrefix[i]) return -1;
    if (have < 6) return 0;
    const std::uint8_t streamId = header[3];
    const std::size_t length = (header[4] << 8) | header[5];
    std::size_t headerSize = 6;
    std::size_t payload = length;
    if (!HasNoOptionalHeader(streamId)) {
        if (have < 9) return 0;
        const std::size_t dataLength = header[8];
        if ((header[6] & 0xC0) != 0x80) return -1;
        if ((header[7] >> 6) == 1) return -1; // a DTS without a PTS
        std::size_t fields = OptionalFieldBytes(header[7]);
        if (fields > dataLength) return -1;
        // The packet length counts the three bytes after it and the header data, so a smaller
        // value contradicts itself. 0 means that no length is given.
        if (length != 0 && length < 3 + dataLength) return -1;
        headerSize = 9 + dataLength;
        if (header[7] & 0x01) {
            // The extension's flags byte is the last of the fixed fields counted so far, so all of
            // them must have come before it is read.
            if (have < 9 + fields) return 0;
            const long extension = ExtensionBytes(header, 9 + fields - 1, have, headerSize);
            if (extension == -2) return 0;
            if (extension < 0) return -1;
            fields += static_cast<std::size_t>(extension);
        }
        // A longer header is a damaged length, which would take the audio that follows.
        if (dataLength - fields > kMaxPesStuffing) return -1;
        // A length of 264 with 5 header data bytes leaves 264 - 3 - 5 = 256 bytes of payload,
        // after a header of 9 + 5 = 14.
        payload = length != 0 ? length - 3 - dataLength : 0;
    }
    if (have < headerSize) return 0;
    // These are set only once the whole header is there, so a call that returns 0 or -1 leaves
    // them as they were.
    m_lengthKnown = length != 0;
    m_remaining = payload;
    m_discardPayload = streamId == 0xBE;
    return static_cast<int>(headerSize);
}

bool TsDemuxer::PesHeader(const std::uint8_t*& data, std::size_t& size)
{
    const std::size_t before = m_headerHave;
    int headerSize;
    if (before == 0) {
        // The usual case: the header lies whole in one packet and is parsed in place without a
        // copy.
        headerSize = ParseHeader(data, size);
        if (headerSize == 0) { // the header goes on in the next packet
            std::memcpy(m_header, data, size);
            m_headerHave = size;
            return false;
        }
    } else {
        // The header is parsed again from its start each time bytes are added. Payload may be
        // copied along with it, which does no harm, as data itself has not moved yet.
        const std::size_t take = std::min(size, sizeof m_header - before);
        std::memcpy(m_header + before, data, take);
        m_headerHave += take;
        headerSize = ParseHeader(m_header, m_headerHave);
        if (headerSize == 0) return false;
    }
    if (headerSize < 0) {
        DropPes("damaged PES header");
        return false;
    }
    // Only the part of the header in this packet is skipped. With 10 bytes from the packet before
    // and a header of 14, used is 4. It cannot go negative, because ParseHeader answered 0 for the
    // earlier bytes.
    const std::size_t used = static_cast<std::size_t>(headerSize) - before;
    data += used;
    size -= used;
    m_pes = PesState::Payload;
    // A packet announcing no payload is over at once. Waiting for bytes would have it dropped as
    // too short at the next unit start.
    if (m_lengthKnown && m_remaining == 0) EndPes();
    return m_pes == PesState::Payload;
}

void TsDemuxer::AddPayload(const std::uint8_t* data, std::size_t size)
{
    // Bytes beyond the declared length are left out. When the count reaches 0 below, the state
    // becomes Done and the rest up to the next unit start is ignored.
    if (m_lengthKnown && size > m_remaining) size = m_remaining;
    // Padding is not stored, but it still counts towards the length below, so the packet ends
    // where it should.
    if (size > 0 && !m_discardPayload) {
        m_slices.push_back({ data, size });
        m_pesBytes += size;
    }
    if (m_lengthKnown) {
        m_remaining -= size;
        if (m_remaining == 0) EndPes();
    }
}

void TsDemuxer::EndPes()
{
    // An empty or padding packet is neither written nor counted, so the sink does not see it, and
    // a stream of nothing else ends as NoAudioData.
    if (m_pesBytes > 0) {
        for (const Slice& slice : m_slices)
            if (!m_sink->Write(slice.data, slice.size)) {
                // Run reads this flag before taking the next packet and stops. The failed PES
                // packet does not enter the totals, though some of its slices may already have
                // been written.
                m_sinkFailed = true;
                break;
            }
        if (!m_sinkFailed) {
            m_sink->EndPes();
            ++m_report.pesWritten;
            m_report.bytesWritten += m_pesBytes;
        }
    }
    m_slices.clear();
    m_pesBytes = 0;
    m_pes = PesState::Done;
}

void TsDemuxer::DropPes(const char* why)
{
    FprintErr("%s: PES packet %zu of PID 0x%04x dropped: %s\n", m_prefix, m_pesIndex, m_report.audioPid, why);
    ++m_report.pesDropped;
    m_slices.clear();
    m_pesBytes = 0;
    // Idle makes PesPayload ignore the rest of the damaged packet until a new unit start. Nothing
    // of it has reached the sink, since writing happens only in EndPes.
    m_pes = PesState::Idle;
}

} // namespace tstools
