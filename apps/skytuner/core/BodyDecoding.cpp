/*
 * Turns a reply body into text in up to three steps: inflate, cut at the first zero byte, convert
 * by the charset. DecodeTextBody and DecodeJsonBody are the entry points, and both choose the
 * charset through BodyCharset and convert through DecodeBodyText. Only the JSON path inflates,
 * through Inflate, which sizes the buffers and runs InflateBody once or twice. Nothing is kept in
 * memory between calls, but the inspection copies and the zlib log are written to device files on
 * the way.
 */
#include "BodyDecoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "codepage.h"
#include "winfile.h"

namespace skytuner {

namespace {

void LogZlib(const char* call, int code)
{
    // snprintf returns the length the whole text would have had, so a cut line reports more than
    // the buffer holds. The length is therefore limited to 159, the characters really stored.
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%s=%d, zError=%s\n", call, code, zError(code));
    if (n > 0)
        AppendDeviceFile(kInflateLogFile, std::string_view(line, std::min<std::size_t>(n, sizeof line - 1)));
}

// A work copy for inspection: one that cannot be written is skipped.
void WriteCopy(const char16_t* path, std::string_view bytes)
{
    ReplaceDeviceFile(path, bytes, false);
}

// Z_BUF_ERROR is left out because it only says that no progress was possible with the given input
// and room; the loop in InflateBody decides what follows.
bool IsZlibFailure(int code)
{
    return code == Z_STREAM_ERROR || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_NEED_DICT;
}

} // namespace

CString BodyCharset(const CString& contentType)
{
    CString type = contentType;
    // Lower-casing lets DecodeBodyText compare exactly: a type ending in "Charset=UTF-8" gives
    // "utf-8". The 8 below is the length of "charset=".
    type.MakeLower();
    const int at = type.Find(u"charset=");
    return at < 0 ? CString(u"utf-8") : type.Mid(at + 8);
}

CString DecodeBodyText(std::string_view bytes, const CString& charset)
{
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    return CString(MbToWide(bytes, charset == u"utf-8" ? CP_UTF8 : CP_ACP));
}

// Keeps counting after the buffer is full, so one failed run tells the caller the exact size for
// the next. Once inflateInit2 has succeeded, each way out goes through inflateEnd, which frees
// zlib's state.
int InflateBody(
    const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output, std::size_t& outputLength)
{
    const std::size_t capacity = outputLength;
    z_stream stream {};
    int code = inflateInit2(&stream, 47); // a 32 KiB window, the zlib or gzip header found by itself
    if (code != Z_OK) {
        LogZlib("inflateInit2", code);
        outputLength = 0;
        return code;
    }
    // avail_in is a 32-bit field, so a longer input is refused rather than cut. An empty input
    // counts as success with no output.
    if (inputLength == 0 || inputLength > UINT32_MAX) {
        inflateEnd(&stream);
        outputLength = 0;
        return inputLength == 0 ? kInflateOk : Z_MEM_ERROR;
    }
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(inputLength);
    std::uint8_t scratch[256];
    std::size_t total = 0;
    for (;;) {
        // Output beyond the buffer is only counted: it runs through the buffer again.
        std::uint8_t* at = total < capacity ? output + total : capacity > 0 ? output : scratch;
        const std::size_t room = total < capacity ? capacity - total
            : capacity > 0                        ? capacity
                                                  : sizeof scratch;
        stream.next_out = at;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(room, UINT32_MAX));
        const uInt offered = stream.avail_out;
        code = inflate(&stream, Z_NO_FLUSH);
        total += offered - stream.avail_out;
        if (IsZlibFailure(code)) {
            inflateEnd(&stream);
            outputLength = 0;
            return code;
        }
        // Checked after each call, this also bounds the time a small body with a huge expansion
        // can take.
        if (total > kMaxInflatedBytes) {
            inflateEnd(&stream);
            outputLength = 0;
            return kInflateTooLarge;
        }
        if (code == Z_STREAM_END) {
            if (stream.avail_in == 0) break;
            // inflateReset leaves next_in and avail_in alone, so decoding goes on at the byte
            // after the finished member, and total keeps adding up over the members.
            if (inflateReset(&stream) != Z_OK) { // the next member
                inflateEnd(&stream);
                outputLength = total;
                return kInflateResetFailed;
            }
            continue;
        }
        if (stream.avail_out > 0) break; // the input is used up
    }
    // With room for 160 bytes and 1000 produced, this gives kInflateOutputTooSmall and a length of
    // 1000. The buffer has then been overwritten from its start and holds no usable text.
    const int result = total > capacity ? kInflateOutputTooSmall : kInflateOk;
    code = inflateEnd(&stream);
    if (code != Z_OK) LogZlib("inflateEnd", code); // zlib has a text for its own codes only
    outputLength = total;
    return result;
}

int DecodeTextBody(std::string_view body, const CString& contentType, CString& text, CString& charset)
{
    const CString found = BodyCharset(contentType);
    if (body.empty()) return 0;
    WriteCopy(kTextCopyFile, body);
    text = DecodeBodyText(body, found);
    charset = found;
    return 0;
}

namespace {

// The inflated body, or false when it does not inflate within the cap.
bool Inflate(std::string_view body, std::string& data)
{
    const auto* input = reinterpret_cast<const std::uint8_t*>(body.data());
    // Guesses sixteenfold growth: a body of 10 bytes gets 160, and one above 2 MiB gets the full
    // 32 MiB.
    std::size_t size = body.size() > kMaxInflatedBytes / 16 ? kMaxInflatedBytes : body.size() * 16;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
    if (!buffer) return false;
    std::size_t length = size;
    int code = InflateBody(input, body.size(), buffer.get(), length);
    if (code == kInflateOutputTooSmall) {
        // The first buffer only counted; the needed size is within the cap.
        size = length + 1;
        buffer.reset(new (std::nothrow) std::uint8_t[size]);
        if (!buffer) return false;
        length = size;
        // The input is decoded again from its beginning. The spare byte leaves output room at the
        // end, so the loop stops without wrapping round to the buffer's start.
        code = InflateBody(input, body.size(), buffer.get(), length);
    }
    if (code != kInflateOk) return false;
    data.assign(reinterpret_cast<const char*>(buffer.get()), length);
    return true;
}

// Splitting by shifts fixes the byte order whatever the processor's: U+3042 becomes 42 30. No byte
// order mark is written.
std::string Utf16LowByteFirst(const CString& text)
{
    std::string bytes;
    bytes.reserve(text.GetLength() * 2);
    for (char16_t c : text.str()) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

} // namespace

int DecodeJsonBody(std::string_view body, const CString& contentType, const CString& contentEncoding,
    CString& text, CString& charset)
{
    const CString found = BodyCharset(contentType);
    CString encoding = contentEncoding;
    encoding.MakeLower();
    if (body.empty()) return 0;

    std::string inflated;
    bool failed = false;
    if (encoding == u"gzip") failed = !Inflate(body, inflated);
    // After a failure the view falls back to the body as received, so the copy shows what could
    // not be inflated. The view may point into inflated, which has to outlive it.
    const std::string_view data = encoding == u"gzip" && !failed ? std::string_view(inflated) : body;
    WriteCopy(kJsonCopyFile, data);
    if (failed)
        text.Empty();
    else
        text = DecodeBodyText(data, found);
    WriteCopy(kJsonTextFile, Utf16LowByteFirst(text));
    charset = found;
    return failed ? kBodyNotInflated : 0;
}

} // namespace skytuner
