// NMEA 0183 reader of Satfix: assembles sentences from the receiver's byte stream
// and takes GGA, GSA, GSV, VTG and RMC of the GPS talker into a GpsData record.
// Checksums are not tested. A sentence that tells a lost fix (GGA quality 0, RMC status V, GSA
// mode 1) leaves the position: it clears the satellites used, the fix quality and the speed,
// and nothing else. One parser per receiver; its state lasts across chunks.
#pragma once

#include "GpsData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

class CNmeaParser {
public:
    // Brackets the stores of one sentence, so that a reader of the record never sees
    // half of a sentence's update. The receiver object holds its lock here.
    class RecordLock {
    public:
        virtual ~RecordLock() = default;
        virtual void Enter() = 0;
        virtual void Leave() = 0;
    };

    static constexpr size_t kSentenceBufferSize = 2048; // a sentence has at most 2047 bytes
    static constexpr size_t kMaxPrns = 32;

    // The record and the lock (null: none) must outlive the parser.
    explicit CNmeaParser(GpsData& record, RecordLock* lock = nullptr);

    // Feeds bytes of the stream in order; each sentence is processed as its CR LF arrives.
    void ParseChunk(const void* bytes, size_t count);
    // Sentences completed so far, of any kind and whether taken or not: a receiver without a
    // fix still sends them. Counted before the sentence's stores, so a thread that sees the
    // stores under the record's lock sees the count too.
    uint32_t SentenceCount() const { return m_sentences.load(); }
    // The receiver starts again: a sentence half collected before is dropped, so that the
    // first bytes after the start do not finish it.
    void DropSentence() { m_collecting = false; }

private:
    void AddByte(char c);
    void ProcessSentence(std::string_view sentence);
    void ClearFix();
    void ParseGga(std::string_view sentence);
    void ParseGsa(std::string_view sentence);
    void ParseGsv(std::string_view sentence);
    void ParseVtg(std::string_view sentence);
    void ParseRmc(std::string_view sentence);
    bool IsUsedPrn(int prn) const;
    template <typename Store> void Update(Store store);

    GpsData& m_record;
    RecordLock* m_lock;
    char m_buffer[kSentenceBufferSize];
    size_t m_length = 0;
    bool m_collecting = false;
    std::atomic<uint32_t> m_sentences { 0 };
    int m_satelliteCount = 0; // from the last accepted GGA
    int32_t m_prns[kMaxPrns] = {}; // from the last GSA
    size_t m_prnCount = 0;
    int m_gsvMaxElevation = 0; // running over the current GSV group
    int m_gsvHighCount = 0;
};
