/*
 * Tests how reply bodies become text: the charset rule, the inflation of JSON bodies and the
 * copies left on the device. The decoder tests compare the decoded text and the files written on
 * the way; the last test calls InflateBody directly. Compressed input comes from the gzip program
 * and from zlib, so the results are checked against tools independent of the decoder.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "BodyDecoding.h"
#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

namespace skytuner {
namespace {

// A missing file gives a text of its own, so it cannot pass for the empty file that a failed
// decoding is expected to leave.
std::string DeviceFile(const char16_t* path)
{
    std::string bytes;
    return ReadDeviceFile(path, bytes) ? bytes : std::string("(missing)");
}

// ---- The charset rule ----

TEST(BodyDecoding, CharsetRuleChoosesUtf8OnlyForExactlyUtf8)
{
    // None of these characters is ASCII, so the UTF-8 and code page 932 bytes differ and a wrong
    // choice of charset shows in the text.
    const std::u16string text = u"東京・ニュース";
    const std::string utf8 = WideToMb(text, CP_UTF8);
    const std::string sjis = WideToMb(text, 932);
    struct Row {
        const char16_t* contentType;
        const char16_t* charset;
        std::string body;
        std::u16string text; // as decoded
    };
    const Row rows[] = {
        { u"application/xml; charset=UTF-8", u"utf-8", utf8, text },
        { u"application/json", u"utf-8", utf8, text },
        { u"text/plain; charset=Shift_JIS", u"shift_jis", sjis, text },
        // Only the bare name counts: quoted, or followed by another parameter, it is not UTF-8.
        { u"text/xml; charset=\"utf-8\"", u"\"utf-8\"", utf8, MbToWide(utf8, 932) },
        { u"text/html; charset=utf-8; format=flowed", u"utf-8; format=flowed", utf8, MbToWide(utf8, 932) },
    };
    for (const Row& row : rows) {
        CString decoded, charset;
        EXPECT_EQ(DecodeTextBody(row.body, row.contentType, decoded, charset), 0);
        EXPECT_EQ(charset, CString(row.charset)) << CString(row.contentType);
        EXPECT_EQ(decoded.str(), row.text) << CString(row.contentType);
        // The copy holds the body's bytes before decoding, so it is the same whichever charset was
        // chosen.
        EXPECT_EQ(DeviceFile(kTextCopyFile), row.body);
    }
}

TEST(BodyDecoding, TextStopsAtAZeroByteAndAnEmptyBodyChangesNothing)
{
    CString text = u"before", charset = u"shift_jis";
    // The length 7 keeps the zero byte and "def" in the string; without it the literal would end
    // after "abc". The text stops at the zero, while the copy keeps all seven bytes.
    EXPECT_EQ(DecodeTextBody(std::string("abc\0def", 7), u"text/plain", text, charset), 0);
    EXPECT_EQ(text, CString(u"abc"));
    EXPECT_EQ(DeviceFile(kTextCopyFile), std::string("abc\0def", 7));

    // Values set beforehand show that an empty body returns 0 and leaves both outputs alone, even
    // when the content type names a charset or the encoding is gzip.
    text = u"kept";
    charset = u"kept-too";
    EXPECT_EQ(DecodeTextBody("", u"text/plain; charset=utf-8", text, charset), 0);
    EXPECT_EQ(DecodeJsonBody("", u"application/json", u"gzip", text, charset), 0);
    EXPECT_EQ(text, CString(u"kept"));
    EXPECT_EQ(charset, CString(u"kept-too"));
}

// ---- Inflation ----

std::string Gzip(const std::string& data)
{
    // "-n" keeps name and time out of the header, so equal data gives equal bytes on every run.
    // The "x-gzip" row needs this, as it compresses the same text twice and compares the results.
    const tiv::test::ProcessResult gz = tiv::test::RunProcess({ SKYTUNER_GZIP, "-c", "-n" }, data);
    EXPECT_TRUE(gz.Clean()) << gz.Describe();
    return gz.output;
}

std::string Gunzip(const std::string& data)
{
    const tiv::test::ProcessResult gz = tiv::test::RunProcess({ SKYTUNER_GZIP, "-dc" }, data);
    EXPECT_TRUE(gz.Clean()) << gz.Describe();
    return gz.output;
}

std::string ZlibWrapped(const std::string& data)
{
    // compressBound gives the largest size the result can have; compress then sets the real one,
    // to which the string is cut.
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
        data.size());
    out.resize(size);
    return out;
}

// The ids repeat from 0 to 9 and the titles are all alike, so a long list compresses very well.
std::string GuideJson(int programmes)
{
    std::string json = "{\"list\":{\"n1\":[";
    for (int i = 0; i < programmes; ++i)
        json += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i % 10)
            + "\",\"title\":\"ニュース\"}";
    return json + "]}}";
}

TEST(BodyDecoding, JsonBodiesInflateAsGzipDecompressesThem)
{
    const std::string small = GuideJson(3);
    const std::string large = GuideJson(2000); // compresses far better than 16 to 1
    // Gzip members laid end to end inflate to their data joined together; the empty one at the end
    // adds nothing.
    const std::string members = Gzip(GuideJson(2)) + Gzip(GuideJson(5)) + Gzip("");
    struct Row {
        const char* name;
        std::string body;
        const char16_t* encoding;
        std::string expected; // the data decoded
    };
    const std::vector<Row> rows = {
        { "gzip", Gzip(small), u"gzip", small },
        { "gzip in capitals", Gzip(small), u"GZIP", small },
        { "x-gzip is not inflated", Gzip(small), u"x-gzip", Gzip(small) },
        { "no encoding", small, u"", small },
        { "zlib-wrapped", ZlibWrapped(small), u"gzip", small },
        { "more than 16 times its size", Gzip(large), u"gzip", large },
        { "several members", members, u"gzip", Gunzip(members) },
    };
    // Makes sure that the large row does outgrow a buffer of 16 times the body; if it compressed
    // less well, the row would pass without testing that case.
    ASSERT_GT(large.size(), 16 * Gzip(large).size());
    for (const Row& row : rows) {
        CString text, charset;
        EXPECT_EQ(DecodeJsonBody(row.body, u"application/json", row.encoding, text, charset), 0) << row.name;
        EXPECT_EQ(DeviceFile(kJsonCopyFile), row.expected) << row.name;
        // Without a zero byte find gives npos, and substr then keeps the whole string.
        const std::string zeroCut = row.expected.substr(0, row.expected.find('\0'));
        EXPECT_EQ(text.str(), MbToWide(zeroCut, CP_UTF8)) << row.name;
        const std::string unicode = DeviceFile(kJsonTextFile);
        ASSERT_EQ(unicode.size(), 2 * text.str().size()) << row.name;
        // The text file is UTF-16 with the low byte first and no byte order mark: its size is
        // exactly two bytes a unit, and the first two bytes already form the first character.
        EXPECT_EQ(static_cast<char16_t>(
                      static_cast<unsigned char>(unicode[0]) | static_cast<unsigned char>(unicode[1]) << 8),
            text.str()[0]);
    }
}

TEST(BodyDecoding, BodiesThatDoNotInflateFailWith32)
{
    const std::string json = GuideJson(3);
    std::string broken = Gzip(json);
    broken[2] = 7; // no such compression method
    // A bomb: a small body that inflates beyond 32 MiB.
    const std::string bomb = Gzip(std::string(kMaxInflatedBytes + 1, ' '));
    // The limit itself is still allowed: this body inflates to exactly kMaxInflatedBytes, the bomb
    // to one byte more.
    const std::string atCap = Gzip(std::string(kMaxInflatedBytes, ' '));
    for (const std::string* body : std::initializer_list<const std::string*> { &broken, &bomb }) {
        // The text starts filled to show that a failure clears it, unlike an empty body, which
        // leaves it as it was.
        CString text = u"before", charset;
        EXPECT_EQ(DecodeJsonBody(*body, u"application/json", u"gzip", text, charset), kBodyNotInflated);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(DeviceFile(kJsonCopyFile), *body) << "the copy holds the bytes as received";
        EXPECT_EQ(DeviceFile(kJsonTextFile), "");
    }
    CString text, charset;
    EXPECT_EQ(DecodeJsonBody(atCap, u"application/json", u"gzip", text, charset), 0);
    EXPECT_EQ(text.GetLength(), static_cast<int>(kMaxInflatedBytes));
}

TEST(BodyDecoding, InflateBodyTellsTheSizeNeeded)
{
    const std::string json = GuideJson(50);
    const std::string body = Gzip(json);
    const auto* in = reinterpret_cast<const std::uint8_t*>(body.data());
    std::vector<std::uint8_t> small(100);
    std::size_t length = small.size();
    // With too little room, length comes back as the whole size needed, not the 100 bytes offered,
    // so a second call with a buffer of that size succeeds.
    EXPECT_EQ(InflateBody(in, body.size(), small.data(), length), kInflateOutputTooSmall);
    EXPECT_EQ(length, json.size());
    std::vector<std::uint8_t> exact(length);
    EXPECT_EQ(InflateBody(in, body.size(), exact.data(), length), kInflateOk);
    EXPECT_EQ(std::string(exact.begin(), exact.end()), json);

    length = exact.size();
    EXPECT_EQ(InflateBody(in, 0, exact.data(), length), kInflateOk);
    EXPECT_EQ(length, 0u);
    const std::string garbage = "not compressed at all";
    // length is both input and output: the call before left 0 in it, so the room has to be set
    // again.
    length = exact.size();
    EXPECT_EQ(InflateBody(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size(), exact.data(),
                  length),
        Z_DATA_ERROR);
    EXPECT_EQ(length, 0u);
}

} // namespace
} // namespace skytuner
