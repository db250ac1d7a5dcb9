#include "BookReaders.h"

#include "BackTranslation.h"
#include "ConvertJob.h"
#include "ShiftJis.h"
#include "winfile.h"

#include <cstdint>
#include <cstdio>

namespace daisy {
namespace {

// Braille ASCII by dot bits (dot 1 = bit 0 ... dot 6 = bit 5).
constexpr std::string_view kDotsToAscii
    = " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

constexpr unsigned char kMarkSkipped = 0xF4;
constexpr unsigned char kMarkShort1 = 0xF5;
constexpr unsigned char kMarkShort3 = 0xF7;
constexpr unsigned char kMarkSkipRecord = 0xFC;
constexpr unsigned char kMarkPage = 0xFD;
constexpr unsigned char kMarkText = 0xFE;
constexpr unsigned char kMarkEnd = 0xFF;
constexpr unsigned char kNoState = 0;

constexpr bool IsCell(unsigned char b)
{
    return b >= 0xA0 && b <= 0xDF;
}

// A cell byte is 0xA0 plus the dot bits (header fields also 0x20 plus the dot bits), as the
// book library writes them.
constexpr char CellAscii(unsigned char b)
{
    return kDotsToAscii[static_cast<unsigned char>(b - 0xA0) & 0x3F];
}

struct HeaderField {
    std::size_t offset;
    std::size_t length;
    std::string BookHeader::*field;
};

constexpr HeaderField kHeaderFields[] = {
    { 47, 50, &BookHeader::title },
    { 97, 20, &BookHeader::author },
    { 137, 20, &BookHeader::publisher },
    { 157, 3, &BookHeader::date },
};

// Nothing but one character and blanks after it, or nothing at all.
bool IsPlaceholderTitle(std::string_view title)
{
    if (title.empty()) return true;
    return title.find_first_not_of(' ', SjisCharLength(title, 0)) == std::string_view::npos;
}

// A field ends at its first NUL byte; the blanks that fill the rest of it are no text (the
// book library writes a header without metadata as blanks).
std::string FieldText(std::string_view cells, std::size_t maxBytes)
{
    std::string text = CellsToText(cells.substr(0, cells.find('\0')), maxBytes);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void ReadHeader(std::string_view header, std::string_view fallbackTitle, BookHeader& out)
{
    for (const HeaderField& f : kHeaderFields)
        out.*f.field = FieldText(header.substr(f.offset, f.length), f.length);
    if (IsPlaceholderTitle(out.title)) out.title = CutSjis(fallbackTitle, kMaxJobTitle);
}

// The body's state machine: one byte at a time, lines handed to the sink as they end.
class BodyReader {
public:
    BodyReader(std::string_view body, bool records, LineSink& sink)
        : m_body(body)
        , m_recordsAfterFirstEnd(records)
        , m_sink(sink)
    {
    }

    // 0 at the end mark, 4 when the bytes end first, else the sink's result.
    int Run();

private:
    enum class Step { Go, End, Short };

    bool InRecord() const { return m_inRecords; }
    Step StartRecord();
    int Feed(unsigned char b, bool recordEnded);
    int Examine(unsigned char b);
    int HandOver(int kind);
    void Start(unsigned char state)
    {
        m_state = state;
        m_length = 0;
    }
    int Append(unsigned char b, int kind)
    {
        m_line[m_length++] = CellAscii(b);
        return m_length == kMaxLineCells ? HandOver(kind) : 0;
    }

    std::string_view m_body;
    std::size_t m_pos = 0;
    bool m_recordsAfterFirstEnd; // BES: the first 0xFF starts the records
    bool m_inRecords = false;
    std::uint64_t m_recordLeft = 0;
    bool m_ended = false;
    unsigned char m_state = kNoState;
    std::size_t m_length = 0;
    char m_line[kMaxLineCells + 1];
    LineSink& m_sink;
};

BodyReader::Step BodyReader::StartRecord()
{
    const std::size_t left = m_body.size() - m_pos;
    if (left == 0) return Step::Short;
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(m_body[m_pos + i]));
    };
    if (byte(0) == kMarkEnd && left == 1) return Step::End;
    if (left < 2) return Step::Short;
    std::uint64_t length = byte(0) | byte(1) << 8;
    std::uint64_t lengthBytes = 2;
    if (length == 0) {
        if (left < 6) return Step::Short;
        length = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
        lengthBytes = 6;
    }
    m_pos += lengthBytes;
    m_recordLeft = length > lengthBytes ? length - lengthBytes : 0;
    // A line still open at the end of the last record ends with it.
    Start(kNoState);
    return Step::Go;
}

int BodyReader::Run()
{
    for (;;) {
        if (m_inRecords && m_recordLeft == 0) {
            const Step step = StartRecord();
            if (step == Step::End) return 0;
            if (step == Step::Short) return kPassReadFailed;
            if (m_recordLeft == 0) continue;
        }
        if (m_pos >= m_body.size()) return kPassReadFailed;
        const auto b = static_cast<unsigned char>(m_body[m_pos++]);
        bool recordEnded = false;
        if (m_inRecords) recordEnded = --m_recordLeft == 0;
        if (int result = Feed(b, recordEnded)) return result;
        if (m_ended) return 0;
    }
}

int BodyReader::HandOver(int kind)
{
    m_line[m_length] = '\0';
    const std::size_t length = m_length;
    m_length = 0;
    return m_sink.HandleLine({ m_line, length }, kind);
}

int BodyReader::Feed(unsigned char b, bool recordEnded)
{
    switch (m_state) {
    case kMarkText:
        if (IsCell(b)) return Append(b, kLineText);
        // Inside a record a text line runs on over 0xFE; the record's last byte ends it.
        if (b == kMarkText && !recordEnded) return 0;
        if (int result = HandOver(kLineText)) return result;
        if (b == '\r' || b == '\f') return 0;
        m_state = kNoState;
        return Examine(b);
    case kMarkPage:
        if (IsCell(b)) return Append(b, kLinePage);
        if (int result = HandOver(kLinePage)) return result;
        m_state = kNoState;
        return Examine(b);
    case kMarkShort1:
    case kMarkShort1 + 1:
    case kMarkShort3:
        if (b >= 0xA0 && b <= 0xC5) return Append(b, kLineShort1 + (m_state - kMarkShort1));
        if (int result = HandOver(kLineShort1 + (m_state - kMarkShort1))) return result;
        m_state = kNoState;
        return Examine(b);
    default:
        return Examine(b);
    }
}

int BodyReader::Examine(unsigned char b)
{
    switch (b) {
    case kMarkSkipped:
    case kMarkShort1:
    case kMarkShort1 + 1:
    case kMarkShort3:
    case kMarkPage:
    case kMarkText:
        Start(b);
        return 0;
    case kMarkSkipRecord:
        // Outside a record there is nothing to skip.
        if (m_inRecords) {
            const std::uint64_t left = m_body.size() - m_pos;
            if (m_recordLeft > left) {
                m_pos = m_body.size();
                m_recordLeft = 1; // the bytes end inside the record
            } else {
                m_pos += static_cast<std::size_t>(m_recordLeft);
                m_recordLeft = 0;
            }
        }
        return 0;
    case kMarkEnd:
        if (m_recordsAfterFirstEnd && !m_inRecords) {
            m_inRecords = true;
            m_recordLeft = 0;
            m_state = kNoState;
        } else {
            m_ended = true;
        }
        return 0;
    default:
        return 0;
    }
}

// The book library writes a BET file as 0xFF and page records (length, 0xFD, lines).
bool StartsWithPageRecord(std::string_view body)
{
    if (body.size() < 5 || static_cast<unsigned char>(body[0]) != kMarkEnd) return false;
    const std::size_t length = static_cast<unsigned char>(body[1])
        | static_cast<std::size_t>(static_cast<unsigned char>(body[2])) << 8;
    return length >= 3 && static_cast<unsigned char>(body[3]) == kMarkPage && 1 + length <= body.size();
}

int ReadVolumeFile(
    const std::string& path, int kind, std::string_view fallbackTitle, BookHeader& header, LineSink& sink)
{
    FILE* file = DeviceFopen(path.c_str(), "rb");
    if (!file) return kPassOpenFailed;
    CountBrailleTable();
    std::string bytes;
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, got);
    const bool readFailed = std::ferror(file) != 0;
    const bool closeFailed = std::fclose(file) != 0;
    if (readFailed) return kPassReadFailed;
    const int result = ReadBookBytes(bytes, kind, fallbackTitle, header, sink);
    return result == kPassOk && closeFailed ? kPassOpenFailed : result;
}

} // namespace

std::string CellsToText(std::string_view field, std::size_t maxBytes)
{
    if (field.empty()) return {};
    std::string ascii(field.size(), ' ');
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto b = static_cast<unsigned char>(field[i]);
        if (IsCell(b) || (b >= 0x20 && b <= 0x5F)) ascii[i] = CellAscii(b);
    }
    char text[256];
    TranslationState state;
    BackTranslateLine(ascii.c_str(), text, sizeof text, state);
    return std::string(CutSjis(text, maxBytes));
}

int ReadBookBytes(
    std::string_view bytes, int kind, std::string_view fallbackTitle, BookHeader& header, LineSink& sink)
{
    const std::size_t headerSize = kind == kKindBet ? kBetHeaderSize : kBesHeaderSize;
    if (bytes.size() < headerSize) return kPassReadFailed;
    ReadHeader(bytes.substr(0, headerSize), fallbackTitle, header);
    const std::string_view body = bytes.substr(headerSize);
    const bool records = kind != kKindBet || StartsWithPageRecord(body);
    return BodyReader(body, records, sink).Run();
}

int ReadBesFile(const std::string& path, std::string_view fallbackTitle, BookHeader& header, LineSink& sink)
{
    return ReadVolumeFile(path, kKindBes, fallbackTitle, header, sink);
}

int ReadBetFile(const std::string& path, std::string_view fallbackTitle, BookHeader& header, LineSink& sink)
{
    return ReadVolumeFile(path, kKindBet, fallbackTitle, header, sink);
}

} // namespace daisy
