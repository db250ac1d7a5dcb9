/*
 * Checks how the next segment to fetch is picked from a playlist text and the line of the segment
 * fetched last. The search resumes after that line, skips tags and blank lines, and starts over
 * when the line has left the playlist.
 */
#include <gtest/gtest.h>

#include "Playlist.h"

namespace skytuner {
namespace {

// The five-line playlist: a header tag, a target-duration tag, segment A, a segment tag, B.
constexpr const char16_t* kFiveLines = u"#EXTM3U\n#EXT-X-TARGETDURATION:5\nA.ts\n#EXTINF:5.0,\nB.ts\n";

TEST(Playlist, NextSegmentFollowsTheLineOfTheLastOne)
{
    struct Row {
        const char* why;
        const char16_t* playlist;
        const char16_t* last;
        const char16_t* next; // null: none
    };
    const Row rows[] = {
        { "nothing fetched yet", kFiveLines, u"", u"A.ts" },
        { "after A", kFiveLines, u"A.ts", u"B.ts" },
        { "after B, the last", kFiveLines, u"B.ts", nullptr },
        { "a last line without its line feed is still arriving", u"#EXTM3U\nA.ts\nB.ts", u"A.ts", nullptr },
        { "the segment received last is no longer listed", u"#EXTM3U\nC.ts\nD.ts\n", u"A.ts", u"C.ts" },
        { "no longer listed, a segment on the first line", u"Z.ts\nC.ts\n", u"A.ts", u"C.ts" },
        { "lines ending in CR LF", u"#EXTM3U\r\n#EXTINF:5,\r\nA.ts\r\nB.ts\r\n", u"A.ts", u"B.ts" },
        { "CR LF, the first", u"#EXTM3U\r\n#EXTINF:5,\r\nA.ts\r\n", u"", u"A.ts" },
        { "a blank line is no segment", u"#EXTM3U\nA.ts\n\nB.ts\n", u"A.ts", u"B.ts" },
        { "a blank CR LF line and blanks", u"#EXTM3U\r\nA.ts\r\n\r\n  \r\nB.ts\r\n", u"A.ts", u"B.ts" },
        { "only tags after it", u"#EXTM3U\nA.ts\n#EXT-X-ENDLIST\n", u"A.ts", nullptr },
        { "absolute lines", u"#EXTM3U\nhttps://h/a/1.ts\nhttps://h/a/2.ts\n", u"https://h/a/1.ts",
            u"https://h/a/2.ts" },
        { "an empty playlist", u"", u"A.ts", nullptr },
    };
    for (const Row& row : rows) {
        // The preset value shows that the output is left untouched when no segment is found.
        CString next = u"unchanged";
        const bool found = FindNextSegment(row.playlist, row.last, next);
        EXPECT_EQ(found, row.next != nullptr) << row.why;
        EXPECT_EQ(next, CString(row.next ? row.next : u"unchanged")) << row.why;
    }
}

} // namespace
} // namespace skytuner
