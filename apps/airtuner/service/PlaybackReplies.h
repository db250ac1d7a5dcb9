// The first radio service's replies of the playback chain (stream list, playlist address,
// chunk list) and of the programme, notice and station-feed lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "AirtunerRecords.h"
#include "RadioRecords.h"

namespace airtuner {

// The "url" entries of the "urls" element whose "areafree" (read as a number, 0 when absent
// or unreadable) equals the playing station's mark and whose playlist_create_url is not empty.
std::vector<StreamEntry> ParseStreamList(const CString& body, int stationAreaFree);

// The playlist address: from the first "http" up to the next LF (or the end), without
// trailing blanks, CR and LF; empty when the body holds no "http".
CString PlaylistAddress(const CString& body);

// The chunk addresses taken since the chain started: those of the last kMemory takings that
// were not forgotten. That is far more than any chunk list names, so a list read again from
// its start yields none of the chunks taken. Only a digest of each is kept, so that long
// addresses cost nothing.
class TakenChunks {
public:
    using Digest = std::uint64_t;
    static constexpr std::size_t kMemory = 65536;
    static Digest DigestOf(const CString& address);
    bool Has(const CString& address) const { return m_held.count(DigestOf(address)) != 0; }
    // False when the address was taken already.
    bool Add(const CString& address);
    // The address counts as not taken again.
    void Forget(Digest digest) { m_held.erase(digest); }

private:
    // The takings, oldest first; a forgotten or later taken one stays until its turn to go.
    std::deque<Digest> m_order;
    std::uint64_t m_takings = 0; // number of the next taking
    std::unordered_map<Digest, std::uint64_t> m_held; // each held digest's taking
};

// Where the chunk search of a chunk-list text stands: the address last taken, the position
// just past it in the same text (-1: the text was not searched since it came) and the
// addresses taken before.
struct ChunkCursor {
    CString current;
    int resumeAt = -1;
    TakenChunks taken;
};

// The next chunk address of the chunk-list text after the cursor's current address. A newly
// fetched list (resumeAt -1) is searched from one character after the current address's
// first occurrence, else after its "_" tail's, else from the start; within one text the
// search goes on where the last address ended. The address is the text from the next "http:"
// up to a LF, with trailing blanks and CR removed; a last address without a LF is not taken,
// and neither is an address taken before, wherever a list names it again. Empty when there
// is none; else the cursor moves to it.
CString NextChunkAddress(const CString& listText, ChunkCursor& cursor);

// Markup of programme descriptions and notice bodies: "<br>", "<br/>" and "<br />" become
// CR LF, every "a" element with an href and a text becomes a link (its text entity-decoded,
// the href as written), then every tag is stripped.
CString RichText(const CString& text, std::vector<LinkItem>& links);

// A programme time "YYYYMMDDhhmm" as local standard time (second 0); false when the text
// does not hold five numbers or one is out of range.
bool ReadProgramTime(const CString& text, RadioTime& time);

// The stations of a programme reply in reply order; a station without id or name is listed
// without programmes, and a programme without both times or with a time out of range is left
// out.
std::vector<StationPrograms> ParsePrograms(const CString& body);

// The notices ("info" elements) that have a title.
std::vector<NoticeInfo> ParseNotices(const CString& body);

// A station feed: the station's id and its four sections' items.
struct StationFeed {
    CString id; // undecoded
    std::vector<CString> songs; // music items: title, or title " : " artist
    std::vector<StationFeedItem> topics; // "items"
    std::vector<StationFeedItem> cms; // "cm"
    std::vector<StationFeedItem> banners; // "banner"
    std::vector<StationFeedItem> others; // "extra"
    // The items with a type, in reply order: each is viewed once (a view beacon).
    std::vector<CString> viewed;
};
StationFeed ParseStationFeed(const CString& body);

} // namespace airtuner
