// Embossers: text lines and page commands by type, the dot buffer, EDEL text, tactile
// graphics on the wire, and the simulated embosser that decodes them (also behind the
// console's "embosser" command).
#include "LinkFixture.h"

#include "BrailleFamily.h"
#include "EdelText.h"
#include "EmbosserConsole.h"
#include "EmbosserLink.h"
#include "SimulatedEmbosser.h"

#include "tivdevice.h"
#include "tivtest.h"

#include <chrono>
#include <thread>

namespace pgmtlink::test {

namespace {

class EmbosserTest : public LinkFixture { };

const std::string kEsc2 = "\x1B\x1B";

std::vector<EmbossedDot> DotsOf(const DotBuffer& dots)
{
    std::vector<EmbossedDot> out;
    // The buffer stores sizes as 1 to 3, while EmbossedDot counts them from 0. Dots come row by
    // row and by x within a row, whatever order they were set in.
    dots.ForEachDot([&](int x, int y, int code) { out.push_back({ x, y, code - 1 }); });
    return out;
}

TEST(DotBufferTest, GridRowsAndSizes)
{
    DotBuffer dots;
    // A cell is 15 dots wide and 33 high, so 32 x 22 cells are 480 x 726 dots, the last of them at
    // (479, 725).
    EXPECT_EQ(dots.SetDot(479, 725, 0), 1) << "the last dot of 32 x 22";
    EXPECT_EQ(dots.SetDot(480, 0, 0), -1);
    EXPECT_EQ(dots.SetDot(0, 726, 0), -1);
    EXPECT_EQ(dots.SetDot(0, 800, 0), -1);
    EXPECT_EQ(dots.SetDot(-1, 0, 0), -1);
    EXPECT_EQ(dots.SetDot(5, 3, 2), 1);
    EXPECT_EQ(dots.SetDot(5, 3, 0), 1);
    EXPECT_EQ(dots.Dot(5, 3), 3) << "a large dot stays large";
    EXPECT_EQ(dots.SetDot(6, 3, 0), 1);
    EXPECT_EQ(dots.SetDot(6, 3, 1), 1);
    EXPECT_EQ(dots.Dot(6, 3), 2) << "a small dot grows";
    // Counts the rows that hold a dot, here 3 and 725, not the rows up to the lowest one.
    EXPECT_EQ(dots.RowsInUse(), 2);
    EXPECT_EQ(DotsOf(dots), (std::vector<EmbossedDot> { { 5, 3, 2 }, { 6, 3, 1 }, { 479, 725, 0 } }));

    // 100 cells are 1500 dots across; 30 cells would be 990 rows, but the grid stops at 792.
    dots.Clear(100, 30);
    EXPECT_EQ(dots.RowsInUse(), 0);
    EXPECT_EQ(dots.SetDot(1499, 791, 0), 1) << "at most 792 rows";
    EXPECT_EQ(dots.SetDot(0, 792, 0), -1);
    // A size of zero or less leaves a grid without dots, so that even (0, 0) is refused.
    dots.Clear(0, 22);
    EXPECT_EQ(dots.SetDot(0, 0, 0), -1);
    dots.Clear(-3, -3);
    EXPECT_EQ(dots.SetDot(0, 0, 0), -1);
}

TEST(EdelTest, PointsFromText)
{
    struct Case {
        const char* what;
        std::string text;
        int points;
        std::vector<EmbossedDot> dots;
    };
    // After the size digit, a point is four characters: two base-26 digits for x, then two for y,
    // with '@' as 0 and 'A' as 1. "AAAA" is 26 + 1 = 27 both ways, and "ZZZZ" is 26 * 26 + 26 =
    // 702, past column 479. The result counts points read, also those dropped. In the last case
    // each two-byte pair is one character, so there is 1 point where bytes would make 2.
    const Case cases[] = {
        { "one small dot", "1AAAA", 1, { { 27, 27, 0 } } },
        { "@ stands for 0", "2@A@A", 1, { { 1, 1, 1 } } },
        { "two large dots", "3@@@@@A@@", 2, { { 0, 0, 2 }, { 1, 0, 2 } } },
        { "points outside the grid are read and dropped", "1ZZZZ!!@A", 2, {} },
        { "the size digit alone", "2", 0, {} },
        { "length 4", "1AAA", 0, {} },
        { "a size digit 4", "4AAAA", 0, {} },
        { "empty", "", 0, {} },
        { "lengths count characters, not bytes", "1\x82\x60\x82\x60\x82\x60\x82\x60", 1, {} },
    };
    for (const Case& c : cases) {
        DotBuffer dots;
        // Placed below the dots of all cases, so that DotsOf lists it last and it can simply be
        // appended to the expected dots.
        ASSERT_EQ(dots.SetDot(400, 700, 2), 1);
        EXPECT_EQ(EdelParse(dots, std::string_view(c.text)), c.points) << c.what;
        std::vector<EmbossedDot> expected = c.dots;
        expected.push_back({ 400, 700, 2 });
        EXPECT_EQ(DotsOf(dots), expected) << c.what << ": points add to what was there";
    }
}

TEST_F(EmbosserTest, TextLinesAndPageCommands)
{
    struct Case {
        int type;
        const char* text;
        int cr, lf, page;
        std::string sent;
    };
    // Types 51, 52 and 56 send a page command with a third of the page value, rounded down: 37
    // gives 12, 299 gives 99. Types 53 to 55 send none. Bytes 0x60 to 0x7F go out 0x20 lower, so
    // '`' becomes '@'; others stay as they are. A CR or LF flag of 2 sends no line end, just as 0
    // does.
    const Case cases[] = {
        { 51, "hello!", 1, 1, 0, kEsc2 + "F00" + kEsc2 + "NHELLO!\r\n" },
        { 52, "a`{~\x7F", 0, 1, 37, kEsc2 + "F12" + kEsc2 + "NA@[^_\n" },
        { 56, "", 1, 0, 299, kEsc2 + "F99" + kEsc2 + "N\r" },
        { 53, "ab", 1, 1, 9, kEsc2 + "NAB\r\n" },
        { 54, "ab", 0, 0, 0, kEsc2 + "NAB" },
        { 55, "\xC1\x01", 2, 2, 0, kEsc2 + "N\xC1\x01" },
    };
    for (const Case& c : cases) {
        Open(c.type);
        const int written = Print(kPort, c.text, c.cr, c.lf, c.page);
        // An embosser's Print returns the length of the text, without commands and line end.
        EXPECT_EQ(written, static_cast<int>(std::string_view(c.text).size())) << c.type << " " << c.text;
        EXPECT_EQ(ShowHex(Sent(c.sent.size())), ShowHex(c.sent)) << c.type << " " << c.text;
        EXPECT_TRUE(Quiet());
    }
    // The last case leaves type 55 open, which sends no page command: 3 bytes of command, 3000 of
    // text and CR LF make 3005.
    const std::string longLine(3000, 'x');
    EXPECT_EQ(Print(kPort, longLine.c_str(), 1, 1, 0), 3000) << "a long line goes out whole";
    EXPECT_EQ(Sent(3005), kEsc2 + "N" + std::string(3000, 'X') + "\r\n");
}

TEST_F(EmbosserTest, GraphicOnTheWire)
{
    Open(51);
    EXPECT_EQ(SetFromEdel(kPort, "1AG@B", 0), 1) << "a small dot at (33, 2)";
    EXPECT_EQ(PrintGraphic(kPort), 1);
    // After the start and the size command comes the dot: x 33 is 32 + 1 and goes out as 0x20 + 1
    // and 0x60 + 1; y 2 goes out as 0x20 and 0x40 + 2. GS, the address 0, 0 and CR end the
    // graphic.
    const std::string one = Hex("1B 1B 47 1B 1B 44 30 21 61 20 42 1D 20 60 20 40 0D");
    EXPECT_EQ(ShowHex(Sent(one.size())), ShowHex(one));

    // Sizes are announced as they change, and set back to small at the end.
    EXPECT_EQ(SetFromEdel(kPort, "3@@@@", 0), 1);
    // With a last argument of 0 the points only collect in the buffer, so the third call prints
    // the dots of all three.
    EXPECT_EQ(SetFromEdel(kPort, "1@A@@", 0), 1);
    EXPECT_EQ(SetFromEdel(kPort, "2@@@A@B@A", 1), 1) << "printed at once";
    const std::string sizes = Hex("1B 1B 47 1B 1B 44 30 1B 1B 44 32 20 60 20 40 1B 1B 44 30 20 61 20 40 "
                                  "1B 1B 44 31 20 60 20 41 20 62 20 41 1B 1B 44 30 1D 20 60 20 40 0D");
    EXPECT_EQ(ShowHex(Sent(sizes.size())), ShowHex(sizes));
    // An empty graphic is still sent, as start, size command and end, and counts as success.
    EXPECT_EQ(PrintGraphic(kPort), 1);
    const std::string empty = Hex("1B 1B 47 1B 1B 44 30 1D 20 60 20 40 0D");
    EXPECT_EQ(ShowHex(Sent(empty.size())), ShowHex(empty)) << "printing emptied the graphic";

    EXPECT_EQ(ClearGraphic(kPort, 2, 1), 1);
    EXPECT_EQ(SetFromEdel(kPort, "1A@@@", 0), 1) << "x 26 is past 2 cells of 15 dots";
    EXPECT_EQ(SetFromEdel(kPort, "1@A@@", 0), 1);
    EXPECT_EQ(ClearGraphic(kPort, 2, 1), 1);
    // Null text is told apart from text that cannot be read: it gives -1, the other 0 points.
    EXPECT_EQ(SetFromEdel(kPort, nullptr, 0), -1);
    EXPECT_EQ(PrintGraphic(kPort), 1);
    EXPECT_EQ(ShowHex(Sent(empty.size())), ShowHex(empty)) << "clearing emptied it";
    EXPECT_TRUE(Quiet());
}

TEST_F(EmbosserTest, GraphicsOnlyOn51And56)
{
    for (int type : { 52, 53, 54, 55, 0, 1 }) {
        Open(type);
        // Drops what opening may have sent, so that Quiet judges the graphics calls alone.
        m_device.Read();
        EXPECT_EQ(PrintGraphic(kPort), -1) << type;
        EXPECT_EQ(SetFromEdel(kPort, "1AAAA", 1), -1) << type;
        EXPECT_EQ(ClearGraphic(kPort, 10, 10), -1) << type;
        EXPECT_TRUE(Quiet()) << type;
    }
    Open(56);
    EXPECT_EQ(SetFromEdel(kPort, "1AAAA", 0), 1);
    // Text that cannot be read must leave the dots already collected in place. Nothing is printed
    // here, so the buffer is looked at directly.
    EXPECT_EQ(SetFromEdel(kPort, "x", 0), 0);
    auto* embosser = dynamic_cast<EmbosserLink*>(DeviceOn(kPort));
    ASSERT_NE(embosser, nullptr);
    EXPECT_EQ(DotsOf(embosser->Dots()), (std::vector<EmbossedDot> { { 27, 27, 0 } }));
}

TEST(EmbosserDecoderTest, LinesAndGraphicsInAnyPieces)
{
    // "plain" has no page command and keeps page 1 from the line before. The lone ESC before "x",
    // the unknown command "Q" and the 0x7F among the addresses are skipped. The dot at (0, 0)
    // comes twice and is kept twice, while the 0, 0 after GS is no dot.
    const std::string stream = kEsc2 + "F01" + kEsc2 + "NAB\r\n" + "plain\n" + "\x1B" + "x\n" + kEsc2 + "Q"
        + kEsc2 + "G" + kEsc2 + "D0" + Hex("21 61 20 42") + kEsc2 + "D2" + Hex("20 60 20 40 7F 20 60 20 40")
        + Hex("1D 20 60 20 40 0D") + kEsc2 + "F12" + kEsc2 + "N\r";
    const std::vector<EmbossedOutput> expected = {
        { false, "AB", 1, {} },
        { false, "plain", 1, {} },
        { false, "x", 1, {} },
        { true, "", -1, { { 33, 2, 0 }, { 0, 0, 2 }, { 0, 0, 2 } } },
        { false, "", 12, {} },
    };
    // Pieces of one byte cut the stream at every place, also inside commands and addresses and
    // between CR and LF, which must still end a single line.
    for (std::size_t piece : { std::size_t(1), std::size_t(3), stream.size() }) {
        EmbosserDecoder decoder;
        std::vector<EmbossedOutput> got;
        for (std::size_t at = 0; at < stream.size(); at += piece)
            decoder.Feed(std::string_view(stream).substr(at, piece),
                [&](const EmbossedOutput& out) { got.push_back(out); });
        ASSERT_EQ(got.size(), expected.size()) << piece;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].graphic, expected[i].graphic) << piece << " " << i;
            EXPECT_EQ(got[i].text, expected[i].text) << piece << " " << i;
            EXPECT_EQ(got[i].page, expected[i].page) << piece << " " << i;
            EXPECT_EQ(got[i].dots, expected[i].dots) << piece << " " << i;
        }
    }
}

class SimulatedEmbosserTest : public testing::Test {
protected:
    // Runs also when an ASSERT ends a test early, so no device stays on port 5 for the next one.
    void TearDown() override { Delete(5); }
};

TEST_F(SimulatedEmbosserTest, RecordsWhatTheLinkEmbosses)
{
    SimulatedEmbosser embosser;
    std::string error;
    // The device end has to be attached before Init opens the port. The name may be in lower case
    // and end in a colon.
    ASSERT_TRUE(embosser.Start("com5:", error)) << error;
    ASSERT_EQ(Init(5, 9600, 51), 0);
    EXPECT_EQ(Print(5, "first", 1, 1, 0), 5);
    EXPECT_EQ(Print(5, " ", 1, 1, 6), 1);
    EXPECT_EQ(SetFromEdel(5, "2AG@B", 1), 1);
    // The embosser reads on its own thread, so the output may come after the calls return. Two
    // lines and one graphic make 3.
    ASSERT_TRUE(embosser.WaitForOutput(3, 5000));
    const std::vector<EmbossedOutput> out = embosser.Output();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].text, "FIRST");
    EXPECT_EQ(out[0].page, 0);
    EXPECT_EQ(out[1].text, " ");
    // Page value 6 went out as page command 02.
    EXPECT_EQ(out[1].page, 2);
    EXPECT_TRUE(out[2].graphic);
    EXPECT_EQ(out[2].dots, (std::vector<EmbossedDot> { { 33, 2, 1 } }));
    // The 9 bytes are the page command (5), ESC ESC "N" (3) and the first letter of the text.
    EXPECT_EQ(embosser.Received().substr(0, 9), kEsc2 + "F00" + kEsc2 + "NF");
    Delete(5);
    embosser.Stop();
    EXPECT_FALSE(embosser.Start("COM10", error));
}

TEST_F(SimulatedEmbosserTest, ConsoleCommandNotesEachLine)
{
    // The transcript is shared, so notes left by earlier tests would upset the count below.
    tiv::ClearDeviceTranscript();
    RunEmbosserCommand(" com5 ");
    ASSERT_EQ(Init(5, 9600, 51), 0);
    EXPECT_EQ(Print(5, "hello", 1, 1, 0), 5);
    // Eight characters after the size digit are two points, (27, 27) and (27, 28), hence the "2
    // dots" in the note.
    EXPECT_EQ(SetFromEdel(5, "1AAAAAAAB", 1), 1);
    auto notes = [] {
        std::vector<std::string> out;
        for (const tiv::DeviceEvent& e : tiv::DeviceTranscript())
            if (e.kind == tiv::DeviceEvent::Note) out.push_back(tiv::test::Utf8(e.text));
        return out;
    };
    // Notes appear as the embosser decodes, so they are polled for, in real time and with a bound
    // that turns a missing note into a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (notes().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<std::string> got = notes();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].rfind("embosser: on COM5 (", 0), 0u) << got[0];
    EXPECT_EQ(got[1], "embosser COM5: HELLO");
    EXPECT_EQ(got[2], "embosser COM5: graphic of 2 dots");

    // Cleared again, so that the usage message is the only note left.
    tiv::ClearDeviceTranscript();
    RunEmbosserCommand("COM0");
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0], "embosser: usage: embosser [COM1-COM9]");
}

} // namespace

} // namespace pgmtlink::test
