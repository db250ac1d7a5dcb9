// Display families on a played port: frames by type, key reports (also split across
// polls), the open and close frames of types 7-9 and the type-7 length query on the
// virtual clock.
#include "LinkFixture.h"

#include <sstream>

namespace pgmtlink::test {

namespace {

const std::string kOpenFrame = Hex("FF FF 20 00 02 00 01 00");
const std::string kCloseFrame = Hex("FF FF 28 00 00 00");
const std::string kLengthQuery = Hex("FF FF 11 00 00 00");

bool IsSessionType(int type)
{
    return type >= 7 && type <= 9;
}

// The data frame of types 7-9 showing "A" on a line of cells.
std::string SessionFrameOfA(int cells)
{
    // The count of cells goes out as two bytes, low byte first with the high byte 0. 16 cells make
    // 6 + 16 = 22 bytes; 0 cells leave the 6 bytes of the head alone.
    std::string frame = Hex("FF FF 31 00") + static_cast<char>(cells) + '\0';
    if (cells > 0) frame += '\x80' + std::string(static_cast<std::size_t>(cells - 1), '\0');
    return frame;
}

std::vector<std::string> Split(const std::string& cell, const std::string& separator)
{
    // Text without the separator comes back as one part, and empty text as one empty part, so the
    // result is never empty.
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t cut; (cut = cell.find(separator, at)) != std::string::npos; at = cut + separator.size())
        parts.push_back(cell.substr(at, cut - at));
    parts.push_back(cell.substr(at));
    return parts;
}

class DisplayTest : public LinkFixture { };

TEST_F(DisplayTest, FramesByType)
{
    for (const auto& row : ReadRows("frames.tsv")) {
        // Columns: type, text, CR flag, LF flag, page and the expected frames, separated by " | ".
        ASSERT_EQ(row.size(), 6u);
        const int type = std::stoi(row[0]);
        const std::string what
            = "type " + row[0] + " \"" + row[1] + "\" " + row[2] + " " + row[3] + " " + row[4];
        std::string expected;
        for (const std::string& frame : Split(row[5], " | "))
            expected += Hex(frame);
        Open(type);
        // The open frame sent by Init is read off first, so that what follows holds only the
        // output of Print.
        if (IsSessionType(type)) {
            EXPECT_EQ(Sent(kOpenFrame.size()), kOpenFrame) << what;
        }
        const int written
            = Print(kPort, RowText(row[1]).c_str(), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4]));
        EXPECT_EQ(ShowHex(Sent(expected.size())), ShowHex(expected)) << what;
        // A display's Print returns the bytes it put on the wire, frames included, not the length
        // of the text.
        EXPECT_EQ(written, static_cast<int>(expected.size())) << what;
        EXPECT_TRUE(Quiet()) << what;
        EXPECT_EQ(Delete(kPort), 1);
        if (IsSessionType(type)) {
            EXPECT_EQ(Sent(kCloseFrame.size()), kCloseFrame) << what;
        }
    }
}

TEST_F(DisplayTest, KeysByType)
{
    for (const auto& row : ReadRows("keys.tsv")) {
        // Columns: type, the bytes that arrive before each poll, and the keys expected, one for
        // each poll. A poll that completes no report gives -1.
        ASSERT_EQ(row.size(), 3u);
        const std::string what = "type " + row[0] + ": " + row[1];
        std::vector<std::string> polls;
        for (const std::string& poll : Split(row[1], " | "))
            polls.push_back(Hex(poll));
        std::vector<int> expected;
        std::istringstream keys(row[2]);
        for (int key; keys >> key;)
            expected.push_back(key);
        Open(std::stoi(row[0]));
        EXPECT_EQ(KeysAfter(polls), expected) << what;
        EXPECT_EQ(CheckBuffer(kPort), -1) << what << ": every byte taken";
        Delete(kPort);
        // Deleting types 7-9 sends a close frame; it is dropped here so that the next row starts
        // with nothing waiting.
        m_device.Read();
    }
}

TEST_F(DisplayTest, CloseKeyAndCloseFrameLeaveOutTheNextOpenFrame)
{
    Open(8);
    ASSERT_EQ(Sent(kOpenFrame.size()), kOpenFrame);
    const std::string data = SessionFrameOfA(16);
    // Reading this key makes the link send a close frame by itself, before any Delete.
    EXPECT_EQ(KeysAfter({ Hex("F0 00 03 00 02 03 00") }), std::vector<int> { 521 });
    EXPECT_EQ(ShowHex(Sent(kCloseFrame.size())), ShowHex(kCloseFrame));
    EXPECT_EQ(Print(kPort, "A", 0, 0, 0), static_cast<int>(data.size()));
    EXPECT_EQ(ShowHex(Sent(data.size())), ShowHex(data)) << "no open frame after a close frame";
    // Only the first Print after the close frame goes without an open frame; from the second on,
    // each data frame has one in front again.
    EXPECT_EQ(Print(kPort, "A", 0, 0, 0), static_cast<int>((kOpenFrame + data).size()));
    EXPECT_EQ(ShowHex(Sent(kOpenFrame.size() + data.size())), ShowHex(kOpenFrame + data));
    EXPECT_EQ(Length(kPort), 16);
    EXPECT_EQ(Delete(kPort), 1);
    EXPECT_EQ(Sent(kCloseFrame.size()), kCloseFrame);
}

TEST_F(DisplayTest, LengthQueryOfType7)
{
    struct Case {
        const char* what;
        std::string answer; // waiting before the query
        int cells;
        std::uint64_t waitedMs;
        int queries;
    };
    // 25 looks a second apart make 25000 ms, all on the virtual clock, so the test does not really
    // wait. The answer byte is the count of cells: 0x28 is 40, 0x04 is 4.
    const Case cases[] = {
        { "a display that answers at once", Hex("28"), 40, 0, 1 },
        { "no answer: 5 queries, 25 looks a second apart", "", -1, 25000, 5 },
        { "an answer of 8 or less is kept when nothing better comes", Hex("04"), 4, 25000, 5 },
    };
    for (const Case& c : cases) {
        // Delivered before Open because the query is part of opening: the first case finds its
        // answer waiting and no time passes.
        ASSERT_TRUE(m_device.Deliver(c.answer));
        const std::uint64_t before = tiv::ClockNowMs();
        Open(7);
        // The virtual clock moves only by the link's own waits, so the time can be compared
        // exactly.
        EXPECT_EQ(tiv::ClockNowMs() - before, c.waitedMs) << c.what;
        std::string queries;
        for (int i = 0; i < c.queries; ++i)
            queries += kLengthQuery;
        EXPECT_EQ(ShowHex(Sent(kOpenFrame.size() + queries.size())), ShowHex(kOpenFrame + queries)) << c.what;
        EXPECT_TRUE(Quiet()) << c.what;

        // A frame never has a negative count of cells.
        const std::string expected = kOpenFrame + SessionFrameOfA(c.cells < 0 ? 0 : c.cells);
        EXPECT_EQ(Print(kPort, "A", 0, 0, 0), static_cast<int>(expected.size())) << c.what;
        EXPECT_EQ(ShowHex(Sent(expected.size())), ShowHex(expected)) << c.what;

        // Length sends the query again instead of returning the count found at opening, so the
        // answer has to be waiting once more.
        ASSERT_TRUE(m_device.Deliver(c.answer));
        EXPECT_EQ(Length(kPort), c.cells) << c.what << ": asked again";
        EXPECT_EQ(Delete(kPort), 1);
        // Drops the queries of Length and the close frame, which would otherwise mix with the next
        // case.
        m_device.Read();
    }
}

TEST_F(DisplayTest, ReassemblyIsSharedByTheFamilyAcrossDevices)
{
    Open(1);
    // 0x61 alone is half a report, hence -1. It outlives the Delete, and the 0x00 read by the type
    // 2 device completes it to key 201. A test that leaves half a report behind can therefore
    // change the first key of a later one.
    EXPECT_EQ(KeysAfter({ Hex("61") }), std::vector<int> { -1 });
    Delete(kPort);
    Open(2);
    EXPECT_EQ(KeysAfter({ Hex("00") }), std::vector<int> { 201 }) << "the report goes on on the next device";
}

} // namespace

} // namespace pgmtlink::test
