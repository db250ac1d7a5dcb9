/*
 * Reads the service's XML and plain-text replies by searching for element names and markers
 * instead of building a tree. In playback, ParseStreamList picks the streams, PlaylistAddress
 * finds the list's address, and repeated NextChunkAddress calls step through the chunk list,
 * sharing a ChunkCursor that carries the search position and the TakenChunks memory from call to
 * call. ParsePrograms, ParseNotices and ParseStationFeed walk repeated elements with
 * ForEachElement and fill records; the first two send their longer texts through RichText, which
 * also collects links. A missing element reads as empty text, so a reply without the expected
 * parts gives empty results.
 */
#include "PlaybackReplies.h"

#include <functional>
#include <string>
#include <string_view>

#include "HtmlEntities.h"
#include "RadioText.h"
#include "ServiceText.h"
#include "StripTags.h"

namespace airtuner {

namespace {

// The decoded inner text of the element's first child of that name.
CString DecodedChildText(const CString& element, const char16_t* tag)
{
    return DecodeHtmlEntities(radio::GetElementText(GetXmlElement(element, tag)));
}

CString DecodedAttribute(const CString& element, const char16_t* name)
{
    return DecodeHtmlEntities(GetXmlAttribute(element, name));
}

// Calls visit with each element of that name in the text, in order.
template <class Visit> void ForEachElement(const CString& text, const char16_t* tag, Visit visit)
{
    // GetXmlElement moves position past each element found and sets it to -1 when there is no
    // further one; that alone ends the loop. The name must be followed by a blank or ">", so a
    // walk over "station" does not stop at the enclosing "stations".
    int position = 0;
    for (CString element = GetXmlElement(text, tag, &position); position >= 0;
         element = GetXmlElement(text, tag, &position))
        visit(element);
}

// The text from `from` up to the LF at or after it, without trailing blanks, CR and LF.
CString LineFrom(const std::u16string& text, std::size_t from, std::size_t lineFeed)
{
    std::size_t end = lineFeed;
    while (end > from && (text[end - 1] == u' ' || text[end - 1] == u'\r' || text[end - 1] == u'\n'))
        --end;
    return CString(std::u16string_view(text).substr(from, end - from));
}

// A number as "%Nd" reads it: blanks skipped, a sign, then digits, at most `width`
// characters with the sign; false when no digit is there.
bool ReadWidthNumber(std::u16string_view text, std::size_t& at, int width, int& value)
{
    // Blanks do not count toward the width, while a sign does: with width 2, "-15" reads as -1 and
    // leaves at on the "5".
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    int used = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
        ++used;
    }
    int digits = 0;
    long number = 0;
    // The width is what splits numbers written without separators: with width 4, "202401021530"
    // gives 2024 and leaves at on the following "0", where the next call goes on.
    for (; used < width && at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++used, ++digits)
        number = number * 10 + (text[at] - u'0');
    if (digits == 0) return false;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

} // namespace

std::vector<StreamEntry> ParseStreamList(const CString& body, int stationAreaFree)
{
    std::vector<StreamEntry> streams;
    const CString list = GetXmlElement(body, u"urls");
    ForEachElement(list, u"url", [&](const CString& url) {
        StreamEntry entry;
        const std::u16string mark = GetXmlAttribute(url, u"areafree").str();
        std::size_t at = 0;
        int value = 0;
        // Eleven characters hold a sign and ten digits, the longest int. An entry without the mark
        // counts as 0, so it is kept for a station whose mark is 0.
        entry.areaFree = ReadWidthNumber(mark, at, 11, value) ? value : 0;
        entry.playlistCreateUrl = DecodedChildText(url, u"playlist_create_url");
        if (!entry.playlistCreateUrl.IsEmpty() && entry.areaFree == stationAreaFree)
            streams.push_back(std::move(entry));
    });
    return streams;
}

CString PlaylistAddress(const CString& body)
{
    const std::u16string& text = body.str();
    const std::size_t start = text.find(u"http");
    if (start == std::u16string::npos) return CString();
    const std::size_t lineFeed = text.find(u'\n', start);
    return LineFrom(text, start, lineFeed == std::u16string::npos ? text.size() : lineFeed);
}

CString NextChunkAddress(const CString& listText, ChunkCursor& cursor)
{
    const std::u16string& text = listText.str();
    std::size_t from = 0;
    // Within the same text the search simply goes on. The caller must set resumeAt to -1 when it
    // brings a new list, since the old offset means nothing there.
    if (cursor.resumeAt >= 0) {
        from = static_cast<std::size_t>(cursor.resumeAt);
    } else if (!cursor.current.IsEmpty()) {
        const std::u16string& current = cursor.current.str();
        std::size_t at = text.find(current);
        if (at == std::u16string::npos) {
            const std::size_t underscore = current.rfind(u'_');
            if (underscore != std::u16string::npos) at = text.find(current.substr(underscore));
        }
        // One character further is enough to miss the "http:" of the current address, so the next
        // match is a later one. When neither search hits, from stays 0 and the taken addresses
        // alone prevent repeats.
        if (at != std::u16string::npos) from = at + 1;
    }
    while (from <= text.size()) {
        const std::size_t start = text.find(u"http:", from);
        if (start == std::u16string::npos) break;
        const std::size_t lineFeed = text.find(u'\n', start);
        // An address without its LF may be cut short. The cursor stays as it was, so the address
        // can still be taken from a later text that has it whole.
        if (lineFeed == std::u16string::npos) break;
        CString address = LineFrom(text, start, lineFeed);
        // Add both tests and records, so an address is returned only the first time. The cursor
        // moves only then; repeats are passed over without touching current or resumeAt.
        if (cursor.taken.Add(address)) {
            cursor.current = address;
            cursor.resumeAt = static_cast<int>(start + 1);
            return address;
        }
        from = start + 1; // a repeat: it was heard already
    }
    return CString();
}

TakenChunks::Digest TakenChunks::DigestOf(const CString& address)
{
    // Two addresses with equal digests count as the same one. std::hash promises equal values only
    // within one run of the program, so digests must not be stored beyond it.
    return static_cast<Digest>(std::hash<std::u16string> {}(address.str()));
}

bool TakenChunks::Add(const CString& address)
{
    const Digest digest = DigestOf(address);
    // try_emplace leaves a held digest and its number alone, so a repeat neither renews its place
    // nor uses up a taking number.
    if (!m_held.try_emplace(digest, m_takings).second) return false;
    m_order.push_back(digest);
    ++m_takings;
    if (m_order.size() > kMemory) {
        // Takings are numbered without gaps and leave m_order only at the front, so the front's
        // number is the count minus the length: at the 65537th taking, 65537 - 65537 = 0.
        const std::uint64_t oldest = m_takings - m_order.size();
        const auto held = m_held.find(m_order.front());
        // The number guards an address forgotten and taken again. If taking 5 was forgotten and
        // came back as taking 9, the map holds 9 when entry 5 reaches the front, and the digest
        // must stay until entry 9 goes.
        if (held != m_held.end() && held->second == oldest) m_held.erase(held);
        m_order.pop_front();
    }
    return true;
}

CString RichText(const CString& text, std::vector<LinkItem>& links)
{
    CString plain = text;
    for (const char16_t* lineBreak : { u"<br>", u"<br/>", u"<br />" }) {
        std::u16string& s = plain.str();
        const std::u16string_view tag(lineBreak);
        // Searching resumes 2 characters on, just behind the CR LF put in. Line breaks are
        // replaced before StripTags runs, which would otherwise remove them with the other tags.
        for (std::size_t at = s.find(tag); at != std::u16string::npos; at = s.find(tag, at + 2))
            s.replace(at, tag.size(), u"\r\n");
    }
    // Links are gathered while the anchors still stand in the text. They are appended, so one
    // vector can collect the links of several texts.
    ForEachElement(plain, u"a", [&](const CString& anchor) {
        LinkItem link;
        link.url = GetXmlAttribute(anchor, u"href");
        link.text = DecodeHtmlEntities(radio::GetElementText(anchor));
        if (!link.url.IsEmpty() && !link.text.IsEmpty()) links.push_back(std::move(link));
    });
    return StripTags(plain);
}

bool ReadProgramTime(const CString& text, RadioTime& time)
{
    const std::u16string_view s(text.str());
    // The widths cut "202401021530" into 2024, 1, 2, 15 and 30. Whatever follows the minutes, such
    // as seconds, is not read.
    constexpr int kWidths[] = { 4, 2, 2, 2, 2 };
    int fields[5] = {};
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i)
        if (!ReadWidthNumber(s, at, kWidths[i], fields[i])) return false;
    const auto [year, month, day, hour, minute] = fields;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0
        || minute > 59)
        return false;
    const RadioTime value = radio::LocalStandardTime(year, month, day, hour, minute);
    if (value == -1) return false;
    // The result is written only here, so time keeps its old value on every failure.
    time = value;
    return true;
}

std::vector<StationPrograms> ParsePrograms(const CString& body)
{
    std::vector<StationPrograms> stations;
    const CString list = GetXmlElement(body, u"stations");
    ForEachElement(list, u"station", [&](const CString& station) {
        StationPrograms record;
        record.id = DecodedAttribute(station, u"id");
        record.name = DecodedChildText(station, u"name");
        if (!record.id.IsEmpty() && !record.name.IsEmpty())
            ForEachElement(station, u"prog", [&](const CString& prog) {
                ProgramInfo program;
                const CString from = GetXmlAttribute(prog, u"ft");
                const CString to = GetXmlAttribute(prog, u"to");
                // The return ends just this visit: the programme is dropped and the walk goes on
                // with the next one.
                if (from.IsEmpty() || to.IsEmpty() || !ReadProgramTime(from, program.start)
                    || !ReadProgramTime(to, program.end))
                    return;
                program.title = DecodedChildText(prog, u"title");
                program.subTitle = DecodedChildText(prog, u"sub_title");
                // The child text is entity-decoded first, so RichText also sees markup that was
                // escaped in the reply. Reading desc and info in separate statements puts the
                // links of desc before those of info.
                const CString desc = RichText(DecodedChildText(prog, u"desc"), program.links);
                const CString info = RichText(DecodedChildText(prog, u"info"), program.links);
                program.info = desc + u"\r\n" + info;
                record.programs.push_back(std::move(program));
            });
        stations.push_back(std::move(record));
    });
    return stations;
}

std::vector<NoticeInfo> ParseNotices(const CString& body)
{
    std::vector<NoticeInfo> notices;
    ForEachElement(body, u"info", [&](const CString& info) {
        NoticeInfo notice;
        notice.category = DecodedAttribute(info, u"category_name");
        notice.title = DecodedChildText(info, u"title");
        notice.date = DecodedChildText(info, u"date");
        notice.body = RichText(DecodedChildText(info, u"body"), notice.links);
        if (!notice.title.IsEmpty()) notices.push_back(std::move(notice));
    });
    return notices;
}

StationFeed ParseStationFeed(const CString& body)
{
    StationFeed feed;
    const CString station = GetXmlElement(body, u"station");
    if (station.IsEmpty()) return feed;
    feed.id = GetXmlAttribute(station, u"id");
    // Pairs each section's element name with the list it fills. Songs and viewed are shared by the
    // sections and therefore grow in the order of this table.
    const std::pair<const char16_t*, std::vector<StationFeedItem>*> sections[] = {
        { u"items", &feed.topics },
        { u"cm", &feed.cms },
        { u"banner", &feed.banners },
        { u"extra", &feed.others },
    };
    for (const auto& [tag, items] : sections) {
        const CString section = GetXmlElement(station, tag);
        if (section.IsEmpty()) continue;
        ForEachElement(section, u"item", [&, items = items](const CString& element) {
            StationFeedItem item;
            item.type = DecodedAttribute(element, u"type");
            item.desc = DecodedAttribute(element, u"desc");
            item.href = DecodedAttribute(element, u"href");
            item.evid = DecodedAttribute(element, u"evid");
            const CString artist = DecodedAttribute(element, u"artist");
            const CString title = DecodedAttribute(element, u"title");
            // Music items go to songs from whichever section they stand in, and never reach the
            // section's list or viewed.
            if (item.type == u"music") {
                if (!title.IsEmpty())
                    feed.songs.push_back(artist.IsEmpty() ? title : title + u" : " + artist);
                return;
            }
            if (item.type.IsEmpty()) return;
            // The evid is copied before the item is moved away on the next line. It is added even
            // when empty, so viewed has one entry for each item stored in the four lists.
            feed.viewed.push_back(item.evid);
            items->push_back(std::move(item));
        });
    }
    return feed;
}

} // namespace airtuner
