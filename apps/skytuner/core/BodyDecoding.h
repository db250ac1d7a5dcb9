// Reply bodies of the second radio service turned into text: the charset rule, the JSON
// body's gzip or zlib inflation, and the copies of what arrived that the decoders leave for
// inspection under "\windows". The frame hands over the session's body, content type and
// content encoding; the decoders give the text and the charset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "afx.h"

namespace skytuner {

inline constexpr const char16_t* kTextCopyFile = u"\\windows\\Skytuner_Temp.txt";
inline constexpr const char16_t* kJsonCopyFile = u"\\windows\\Skytuner_Temp3.txt";
inline constexpr const char16_t* kJsonTextFile = u"\\windows\\Skytuner_Temp4.txt";
inline constexpr const char16_t* kInflateLogFile = u"\\flashdisk\\PROGRAM\\Skytuner_Dbg.txt";

// No body inflates beyond this: a larger one fails as one that does not inflate.
inline constexpr std::size_t kMaxInflatedBytes = 32u << 20;

// InflateBody's own results besides zlib's error codes.
inline constexpr int kInflateOk = 0;
inline constexpr int kInflateResetFailed = -100;
inline constexpr int kInflateOutputTooSmall = -200; // the length then holds the size needed
inline constexpr int kInflateTooLarge = -300; // more than kMaxInflatedBytes

// DecodeJsonBody's result when the body did not inflate.
inline constexpr int kBodyNotInflated = 32;

// The charset of a content type: everything after "charset=" in the lower-cased type, or
// "utf-8" when there is none.
CString BodyCharset(const CString& contentType);

// The bytes up to the first zero byte as text: UTF-8 when the charset is exactly "utf-8",
// else the system code page (Shift-JIS).
CString DecodeBodyText(std::string_view bytes, const CString& charset);

// Inflates a zlib or gzip stream (the members of a multi-member gzip body one after the
// other) into the buffer of outputLength bytes; on return outputLength holds the bytes
// produced. 0, kInflateOutputTooSmall (outputLength then the size needed),
// kInflateResetFailed, kInflateTooLarge (outputLength 0), or zlib's error code (outputLength 0).
// zlib's own failures go to the debug log.
int InflateBody(
    const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output, std::size_t& outputLength);

// A text body (XML, plain text, the HLS playlist, anything not JSON): copies a non-empty body
// to kTextCopyFile and decodes it by the charset rule into text, setting charset. An empty body
// leaves both as they were. Returns 0.
int DecodeTextBody(std::string_view body, const CString& contentType, CString& text, CString& charset);

// A JSON body: inflated first when the content encoding is "gzip" (in any letter case); the
// data (inflated, or as received) goes to kJsonCopyFile, the decoded text to kJsonTextFile
// (UTF-16, low byte first). Returns 0, or kBodyNotInflated with text emptied. An empty body
// changes nothing.
int DecodeJsonBody(std::string_view body, const CString& contentType, const CString& contentEncoding,
    CString& text, CString& charset);

} // namespace skytuner
