/*
 * Checks shogi move texts in both directions: piece and number names, CSA and short move texts
 * read against a board, and kifu notation written, parsed and checked for syntax. Small builders
 * make boards and expected moves, and tables of cases run them through the readers and the
 * formatter. The last test ties the parts together: it builds random legal positions, generates
 * their moves, formats each one and expects the parser to give the same move back. Formatter and
 * parser must be given the same board and the same previous move, because both the origin and the
 * "same square" form depend on them.
 */
#include "KifuNotation.h"
#include "MoveGenerator.h"
#include "MoveText.h"
#include "PieceNames.h"

#include "tivtest.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <random>

namespace boardnet {
namespace {

// One entry of either list that Position takes. For a piece on the board, code includes the colour
// bit.
struct Placement {
    int file, rank, code;
};

// Builds a board that holds just the listed pieces. Starting from Clear keeps other pieces from
// reaching or blocking a square, so a case can show one rule alone, even without kings.
ShogiBoard Position(std::initializer_list<Placement> pieces, std::initializer_list<Placement> hands = {})
{
    ShogiBoard b;
    b.Clear();
    for (const Placement& p : pieces)
        b.SetSquare(p.file, p.rank, p.code);
    for (const Placement& h : hands) // file: side, rank: kind, code: count
        b.SetHandCount(h.file, h.rank, h.code);
    return b;
}

// The even starting position: handicap 0 takes no piece away.
ShogiBoard KifuStart()
{
    ShogiBoard b;
    b.SetupHandicap(0);
    return b;
}

// Makes a move from plain ints; origin 0,0 stands for a drop. The casts are needed because brace
// initialisation does not accept narrowing an int variable to std::int8_t.
MoveRecord KifuMove(int ff, int fr, int tf, int tr, int piece, int promote = 0)
{
    return MoveRecord { static_cast<std::int8_t>(ff), static_cast<std::int8_t>(fr),
        static_cast<std::int8_t>(tf), static_cast<std::int8_t>(tr), static_cast<std::int8_t>(piece),
        static_cast<std::int8_t>(promote) };
}

// Colour bit of side 1 (white) in a piece code: kPawn | W is a white pawn, a bare kPawn a black
// one.
constexpr int W = 16;

TEST(PieceNames, Tables)
{
    // The colour bit does not change a CSA name, and the code for no piece gives an empty text,
    // not a null pointer.
    EXPECT_STREQ(PieceCsaName(kHorse), "UM");
    EXPECT_STREQ(PieceCsaName(kKing | W), "OU");
    EXPECT_STREQ(PieceCsaName(kNoPiece), "");
    EXPECT_EQ(std::u16string(PieceKanjiName(kPromotedKnight)), u"成桂");
    EXPECT_EQ(std::u16string(PieceSingleKanjiName(kPromotedKnight)), u"圭");
    EXPECT_EQ(std::u16string(PieceReading(kLance)), u"ｷｮｳｼｬ");
    EXPECT_EQ(std::u16string(PieceCsaSpacedName(kDragon)), u"R Y");
    // A cell is two characters wide in each case here: a space, or a minus sign for white, then
    // the piece or the mark of an empty square. Boards printed from such cells stay aligned.
    EXPECT_EQ(PieceCellText(kSilver), u" シ");
    EXPECT_EQ(PieceCellText(kSilver | W), u"-シ");
    EXPECT_EQ(PieceCellText(0), u" ー");
    EXPECT_EQ(std::u16string(FileDigitName(7)), u"７");
    EXPECT_EQ(std::u16string(RankKanjiName(9)), u"九");
    // Numbers outside a table give an empty text. Readings go further than the nine files and
    // ranks: 19 still has one, 20 does not.
    EXPECT_EQ(std::u16string(FileDigitName(0)), u"");
    EXPECT_EQ(std::u16string(NumberReading(19)), u"ｼﾞｭｳｷｭｳ");
    EXPECT_EQ(std::u16string(NumberReading(20)), u"");
    EXPECT_EQ(std::u16string(RankKanjiName(-1)), u"");

    // used receives the UTF-16 units taken, so a caller can read on behind the name. 成香 must be
    // matched as one name of two units; 成 alone only begins a name and gives 0.
    std::size_t used = 0;
    EXPECT_EQ(PieceFromKanji(u"成香", &used), kPromotedLance);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(PieceFromKanji(u"竜", &used), kDragon);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(PieceFromKanji(u"王"), kKing);
    EXPECT_EQ(PieceFromKanji(u"成"), 0);
    EXPECT_EQ(PieceFromKanji(u""), 0);
    EXPECT_EQ(PieceFromCsaName("NY"), kPromotedLance);
    EXPECT_EQ(PieceFromCsaName("N"), 0);
}

// The CSA reader compares the text with the board: the sign must match the side, and the named
// piece must fit the one on the from square. Here UM names a horse while a bishop stands on 8,8,
// so the move is a promotion, whereas KA on the same squares is a plain move. RY fails, as a
// bishop does not become a dragon.
TEST(CsaMoveText, ReadAgainstTheBoard)
{
    ShogiBoard b = KifuStart();
    b.SetSquare(7, 7, 0); // opens the bishop's diagonal
    // Origin 00 marks a drop, but 0 in just one coordinate (7066, 6706) is refused. The time after
    // ",T" is optional and reads as 0 when absent; its digits end at the first other character, so
    // T7x gives 7.
    struct Case {
        const char* text;
        int side;
        int result;
        MoveRecord move;
        int seconds;
    } cases[] = {
        { "+6766FU", 0, 0, KifuMove(6, 7, 6, 6, kPawn), 0 }, { "-3334FU", 1, 0, KifuMove(3, 3, 3, 4, kPawn | W), 0 },
        { "+0055KA", 0, 0, KifuMove(0, 0, 5, 5, kBishop), 0 },
        { "-0055KA", 1, 0, KifuMove(0, 0, 5, 5, kBishop | W), 0 },
        { "+8822UM", 0, 0, KifuMove(8, 8, 2, 2, kBishop, 1), 0 },
        { "+8822KA,T15", 0, 0, KifuMove(8, 8, 2, 2, kBishop), 15 },
        { "+6766FU,T7x", 0, 0, KifuMove(6, 7, 6, 6, kPawn), 7 }, { "+8822RY", 0, kBadMoveText, {}, 0 },
        { "+6766KI", 0, kBadMoveText, {}, 0 }, { "+6766F", 0, kBadMoveText, {}, 0 },
        { "+7066FU", 0, kBadMoveText, {}, 0 }, { "+6706FU", 0, kBadMoveText, {}, 0 },
        { "+6766XX", 0, kBadMoveText, {}, 0 }, { "-6766FU", 0, kBadMoveText, {}, 0 },
        { "+3334FU", 1, kBadMoveText, {}, 0 },
        { "+5554FU", 0, kBadMoveText, {}, 0 }, // nothing on the from square
    };
    for (const auto& c : cases) {
        // Start values that no expected result has: a refused text must leave the move as it was,
        // and an accepted one without a time must still set seconds to 0.
        MoveRecord out = KifuMove(9, 9, 9, 9, 9, 9);
        int seconds = -1;
        ASSERT_EQ(ParseCsaMoveText(b, c.side, c.text, out, seconds), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(out, c.move) << c.text;
            EXPECT_EQ(seconds, c.seconds) << c.text;
        } else {
            EXPECT_EQ(out, KifuMove(9, 9, 9, 9, 9, 9)) << c.text;
        }
    }
}

// Short texts name the target first, so 7677 moves from 7,7 to 7,6. Two letters instead of the
// origin make a drop, in either letter case, and a final n promotes a board move but is refused on
// a drop.
TEST(ShortMoveText, TargetFirstThenOriginOrPiece)
{
    const ShogiBoard b = KifuStart();
    // The side may be given as 1 or as the colour bit 16; the lower-case drop uses 16. For a board
    // move the piece code comes from the from square: 2423n is read for side 0 and still gives the
    // white pawn on 2,3. GY is taken as a king here, so this reader does not judge whether a drop
    // is legal.
    struct Case {
        const char* text;
        int side;
        int result;
        MoveRecord move;
    } cases[] = {
        { "7677", 0, 0, KifuMove(7, 7, 7, 6, kPawn) },
        { "55KA", 0, 0, KifuMove(0, 0, 5, 5, kBishop) },
        { "55ka", 16, 0, KifuMove(0, 0, 5, 5, kBishop | W) },
        { "55GY", 0, 0, KifuMove(0, 0, 5, 5, kKing) },
        { "2423n", 0, 0, KifuMove(2, 3, 2, 4, kPawn | W, 1) },
        { "55KAN", 0, kBadMoveText, {} },
        { "767", 0, kBadMoveText, {} },
        { "767711", 0, kBadMoveText, {} },
        { "7677X", 0, kBadMoveText, {} },
        { "0677", 0, kBadMoveText, {} },
        { "7607", 0, kBadMoveText, {} },
        { "55XX", 0, kBadMoveText, {} },
    };
    for (const auto& c : cases) {
        MoveRecord out {};
        ASSERT_EQ(ParseShortMoveText(b, c.side, c.text, out), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(out, c.move) << c.text;
        }
    }
}

// One formatting case: the board before the move, the previous move whose target decides on 同, and
// both expected texts. what only labels a failure.
struct FormatCase {
    const char* what;
    ShogiBoard board;
    MoveRecord previous;
    MoveRecord move;
    const char16_t* display;
    const char16_t* reading;
};

// The formatter writes two texts for a move, one for display and one for reading aloud. Board
// moves here carry piece 0, so the name must come from the from square; a drop carries its own
// piece.
TEST(KifuNotation, FormatWithQualifiersAndPromotion)
{
    const int G = kGold, S = kSilver, N = kKnight, R = kRook, H = kHorse;
    // Qualifiers depend on the rivals that also reach the target. Golds on 6,9 and 4,9 both go up
    // to 5,8, so only the side tells them apart and 4,9 is 右. With golds on 6,8 and 4,9 the
    // motions differ, and 寄 or 上 is enough. Sides are seen by the mover: for white, 6,1 is the
    // right one. A piece that cannot reach the target does not count, such as the lance on 5,9
    // behind the one on 5,8. Promotion words appear when either end lies in the mover's zone, so
    // 4,3 to 4,4 still needs 不成.
    const FormatCase cases[] = {
        { "pawn", KifuStart(), {}, KifuMove(7, 7, 7, 6, 0), u"▲７六歩", u"先手ﾅﾅﾛｸﾌ" },
        { "white pawn", KifuStart(), {}, KifuMove(3, 3, 3, 4, 0), u"△３四歩", u"後手ｻﾝﾖﾝﾌ" },
        { "same square", Position({ { 2, 5, kPawn }, { 2, 4, kPawn | W } }), KifuMove(2, 3, 2, 4, 0),
            KifuMove(2, 5, 2, 4, 0), u"▲同　歩", u"先手どうﾌ" },
        { "same square, long", Position({ { 2, 3, kPromotedSilver }, { 2, 2, kPawn | W } }),
            KifuMove(2, 1, 2, 2, 0), KifuMove(2, 3, 2, 2, 0), u"▲同成銀", u"先手どうﾅﾘｷﾞﾝ" },
        { "same square, promoting", Position({ { 2, 4, kPawn }, { 2, 3, kPawn | W } }), KifuMove(2, 4, 2, 3, 0),
            KifuMove(2, 4, 2, 3, 0, 1), u"▲同歩成", u"先手どうﾌなり " },
        { "gold from the right", Position({ { 6, 9, G }, { 4, 9, G } }), {}, KifuMove(4, 9, 5, 8, 0),
            u"▲５八金右", u"先手ｺﾞﾊﾁｷﾝみぎ " },
        { "gold from the left", Position({ { 6, 9, G }, { 4, 9, G } }), {}, KifuMove(6, 9, 5, 8, 0), u"▲５八金左",
            u"先手ｺﾞﾊﾁｷﾝひだり " },
        { "gold straight up", Position({ { 5, 9, G }, { 4, 9, G } }), {}, KifuMove(5, 9, 5, 8, 0), u"▲５八金直",
            u"先手ｺﾞﾊﾁｷﾝすぐ" },
        { "gold up, other beside", Position({ { 6, 8, G }, { 4, 9, G } }), {}, KifuMove(4, 9, 5, 8, 0),
            u"▲５八金上", u"先手ｺﾞﾊﾁｷﾝあがる " },
        { "gold aside, other below", Position({ { 6, 8, G }, { 4, 9, G } }), {}, KifuMove(6, 8, 5, 8, 0),
            u"▲５八金寄", u"先手ｺﾞﾊﾁｷﾝよる " },
        { "golds on both sides", Position({ { 6, 8, G }, { 4, 8, G } }), {}, KifuMove(6, 8, 5, 8, 0),
            u"▲５八金左", u"先手ｺﾞﾊﾁｷﾝひだり " },
        { "gold back", Position({ { 5, 7, G }, { 4, 9, G } }), {}, KifuMove(5, 7, 5, 8, 0), u"▲５八金引",
            u"先手ｺﾞﾊﾁｷﾝひく " },
        // Three golds: one word names two of them, so the writer adds the other.
        { "gold left and up among three", Position({ { 4, 8, G }, { 5, 7, G }, { 5, 8, G } }), {},
            KifuMove(5, 8, 4, 7, 0), u"▲４七金左上", u"先手ﾖﾝﾅﾅｷﾝひだり あがる " },
        { "gold right and aside among three", Position({ { 6, 8, G }, { 6, 9, G }, { 8, 8, G } }), {},
            KifuMove(6, 8, 7, 8, 0), u"▲７八金右寄", u"先手ﾅﾅﾊﾁｷﾝみぎ よる " },
        { "silver right and back among three", Position({ { 4, 7, S }, { 6, 7, S }, { 4, 9, S } }), {},
            KifuMove(4, 7, 5, 8, 0), u"▲５八銀右引", u"先手ｺﾞﾊﾁｷﾞﾝみぎ ひく " },
        { "white golds", Position({ { 4, 1, G | W }, { 6, 1, G | W } }), {}, KifuMove(6, 1, 5, 2, 0),
            u"△５二金右", u"後手ｺﾞﾆｷﾝみぎ " },
        { "silvers back", Position({ { 6, 7, S }, { 4, 7, S } }), {}, KifuMove(4, 7, 5, 8, 0), u"▲５八銀右",
            u"先手ｺﾞﾊﾁｷﾞﾝみぎ " },
        { "silver back, other below", Position({ { 5, 9, S }, { 4, 7, S } }), {}, KifuMove(4, 7, 5, 8, 0),
            u"▲５八銀引", u"先手ｺﾞﾊﾁｷﾞﾝひく " },
        { "silver up, other above", Position({ { 5, 9, S }, { 4, 7, S } }), {}, KifuMove(5, 9, 5, 8, 0),
            u"▲５八銀上", u"先手ｺﾞﾊﾁｷﾞﾝあがる " },
        { "knights", Position({ { 6, 9, N }, { 4, 9, N } }), {}, KifuMove(4, 9, 5, 7, 0), u"▲５七桂右",
            u"先手ｺﾞﾅﾅｹｲﾏみぎ " },
        { "rook up, other aside", Position({ { 2, 8, R }, { 8, 4, R } }), {}, KifuMove(2, 8, 2, 4, 0),
            u"▲２四飛上", u"先手ﾆﾖﾝﾋｼｬあがる " },
        { "rook aside, other up", Position({ { 2, 8, R }, { 8, 4, R } }), {}, KifuMove(8, 4, 2, 4, 0),
            u"▲２四飛寄", u"先手ﾆﾖﾝﾋｼｬよる " },
        { "rooks both aside", Position({ { 1, 4, R }, { 8, 4, R } }), {}, KifuMove(1, 4, 4, 4, 0), u"▲４四飛右",
            u"先手ﾖﾝﾖﾝﾋｼｬみぎ " },
        { "horses", Position({ { 9, 9, H }, { 1, 9, H } }), {}, KifuMove(1, 9, 5, 5, 0), u"▲５五馬右",
            u"先手ｺﾞｺﾞｳﾏみぎ " },
        { "lances never qualified", Position({ { 5, 9, kLance }, { 5, 8, kLance } }), {}, KifuMove(5, 8, 5, 5, 0),
            u"▲５五香", u"先手ｺﾞｺﾞｷｮｳｼｬ" },
        { "drop beside a gold that reaches", Position({ { 4, 9, G } }, { { 0, G, 1 } }), {},
            KifuMove(0, 0, 5, 8, G), u"▲５八金打", u"先手ｺﾞﾊﾁｷﾝうち" },
        { "drop without another", Position({}, { { 0, G, 1 } }), {}, KifuMove(0, 0, 5, 8, G), u"▲５八金",
            u"先手ｺﾞﾊﾁｷﾝ" },
        { "bishop promotes", Position({ { 8, 8, kBishop }, { 2, 2, kBishop | W } }), {},
            KifuMove(8, 8, 2, 2, 0, 1), u"▲２二角成", u"先手ﾆﾆｶｸなり " },
        { "bishop declines", Position({ { 8, 8, kBishop }, { 2, 2, kBishop | W } }), {}, KifuMove(8, 8, 2, 2, 0),
            u"▲２二角不成", u"先手ﾆﾆｶｸならず " },
        { "silver leaves the zone", Position({ { 4, 3, S } }), {}, KifuMove(4, 3, 4, 4, 0), u"▲４四銀不成",
            u"先手ﾖﾝﾖﾝｷﾞﾝならず " },
        { "white zone", Position({ { 4, 6, S | W } }), {}, KifuMove(4, 6, 4, 7, 0, 1), u"△４七銀成",
            u"後手ﾖﾝﾅﾅｷﾞﾝなり " },
        { "gold in the zone", Position({ { 4, 3, G } }), {}, KifuMove(4, 3, 4, 2, 0), u"▲４二金", u"先手ﾖﾝﾆｷﾝ" },
    };
    for (const FormatCase& c : cases) {
        // Both outputs start with old text to show that they are replaced, not appended to.
        std::u16string display = u"old", reading = u"old";
        ASSERT_EQ(FormatKifuMove(c.board, c.previous, c.move, display, reading), 0) << c.what;
        EXPECT_EQ(display, c.display) << c.what;
        EXPECT_EQ(reading, c.reading) << c.what;
    }

    std::u16string display = u"old", reading = u"old";
    // Three inputs with nothing to write: an empty from square, a drop without a piece, and a
    // target rank of 0. Each gives the error code and leaves the display text alone.
    EXPECT_EQ(FormatKifuMove(KifuStart(), {}, KifuMove(5, 5, 5, 4, 0), display, reading), kNoPieceToFormat);
    EXPECT_EQ(FormatKifuMove(KifuStart(), {}, KifuMove(0, 0, 5, 4, 0), display, reading), kNoPieceToFormat);
    EXPECT_EQ(FormatKifuMove(KifuStart(), {}, KifuMove(7, 7, 7, 0, 0), display, reading), kNoPieceToFormat);
    EXPECT_EQ(display, u"old");
}

// Notation does not name the origin, so the parser looks for pieces of the named kind that reach
// the target and narrows them by the qualifiers. One left is the move, several are an error, and
// none means a drop if the piece can be dropped.
TEST(KifuNotation, ParseFindsTheOrigin)
{
    // One black gold is in hand, so ５八金打 can be a drop although two golds reach 5,8, and １一金 is a
    // drop because neither reaches 1,1.
    const ShogiBoard golds = Position({ { 6, 9, kGold }, { 4, 9, kGold } }, { { 0, kGold, 1 } });
    // For a move to 4,7 the golds on 5,7 and 5,8 both come from the left. 左 alone stays ambiguous;
    // 左上 leaves only 5,8, since 5,7 moves sideways.
    const ShogiBoard threeGolds = Position({ { 4, 8, kGold }, { 5, 7, kGold }, { 5, 8, kGold } });
    const ShogiBoard start = KifuStart();
    // board points to the locals above, so they must outlive the table. ３六歩成 is read as a
    // promotion although 3,6 lies outside black's zone: the parser reports what the text says and
    // leaves that rule to others.
    struct Case {
        const char* what;
        const ShogiBoard* board;
        MoveRecord previous;
        const char16_t* text;
        int result;
        MoveRecord move;
    } cases[] = {
        { "full-width", &start, {}, u"▲７六歩", 0, KifuMove(7, 7, 7, 6, kPawn) },
        { "half-width", &start, {}, u"▲7六歩", 0, KifuMove(7, 7, 7, 6, kPawn) },
        { "kanji numbers", &start, {}, u"▲七六歩", 0, KifuMove(7, 7, 7, 6, kPawn) },
        { "text before the mark", &start, {}, u"1 ▲７六歩", 0, KifuMove(7, 7, 7, 6, kPawn) },
        { "white", &start, {}, u"△３四歩", 0, KifuMove(3, 3, 3, 4, kPawn | W) },
        { "same square", &start, KifuMove(7, 5, 7, 6, 0), u"▲同　歩", 0, KifuMove(7, 7, 7, 6, kPawn) },
        { "gold right", &golds, {}, u"▲５八金右", 0, KifuMove(4, 9, 5, 8, kGold) },
        { "gold left", &golds, {}, u"▲５八金左", 0, KifuMove(6, 9, 5, 8, kGold) },
        { "gold ambiguous", &golds, {}, u"▲５八金", kBadKifuText, {} },
        { "one of three golds", &threeGolds, {}, u"▲４七金左上", 0, KifuMove(5, 8, 4, 7, kGold) },
        { "three golds, one word", &threeGolds, {}, u"▲４七金左", kBadKifuText, {} },
        { "gold drop", &golds, {}, u"▲５八金打", 0, KifuMove(0, 0, 5, 8, kGold) },
        { "no candidate is a drop", &golds, {}, u"▲１一金", 0, KifuMove(0, 0, 1, 1, kGold) },
        { "promotes", &start, {}, u"▲３六歩成", 0, KifuMove(3, 7, 3, 6, kPawn, 1) },
        { "promoted piece cannot drop", &start, {}, u"▲５五龍", kBadKifuText, {} },
        { "king cannot drop", &start, {}, u"▲５五玉", kBadKifuText, {} },
        { "no mark", &start, {}, u"７六歩", kBadKifuText, {} },
        { "no rank", &start, {}, u"▲７歩", kBadKifuText, {} },
        { "same square without a previous move", &start, {}, u"▲同　歩", kBadKifuText, {} },
    };
    for (const auto& c : cases) {
        // A refused text must not touch the caller's move, so the same nines are expected back.
        MoveRecord out = KifuMove(9, 9, 9, 9, 9, 9);
        ASSERT_EQ(ParseKifuMove(*c.board, c.previous, c.text, out), c.result) << c.what;
        EXPECT_EQ(out, c.result == 0 ? c.move : KifuMove(9, 9, 9, 9, 9, 9)) << c.what;
    }
}

// The syntax check sees neither board nor previous move, so 同 is accepted without asking which
// square it means. It wants a mark, a target and a piece, then at most one word of each group: 右上
// combines a side with a motion and passes, while 右左 and 上引 repeat a group and fail.
TEST(KifuNotation, SyntaxCheck)
{
    struct Case {
        const char16_t* text;
        int result;
    } cases[] = {
        { u"△同　銀右", 0 },
        { u"▲７六歩", 0 },
        { u"▲同成銀", 0 },
        { u"▲２二角不成", 0 },
        { u"▲５八金右上", 0 },
        { u"▲７六歩右左", kBadKifuText },
        { u"▲２二角成不成", kBadKifuText },
        { u"▲５八金上引", kBadKifuText },
        { u"▲５八金打打", kBadKifuText },
        { u"▲７六", kBadKifuText },
        { u"▲", kBadKifuText },
        { u"", kBadKifuText },
        { u"▲Ｘ六歩", kBadKifuText },
    };
    // The message gives the row number because a char stream does not print char16_t text as
    // characters.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CheckKifuSyntax(cases[i].text), cases[i].result) << "case " << i;
}

// A random legal position: both kings and every other piece of a set, each on a square where
// the rules let it stand (no unpromoted piece without a further move, one unpromoted pawn of a
// side to a file) or in a hand, with the side not to move out of check. Crowded positions put
// most pieces on the mover's side around one square, where several of one code reach a target.
ShogiBoard RandomPosition(std::mt19937& rng, int sideToMove, bool crowded)
{
    // These 38 pieces and the two kings make up the full set of 40.
    static constexpr int kSet[][2] = { { kRook, 2 }, { kBishop, 2 }, { kGold, 4 }, { kSilver, 4 },
        { kKnight, 4 }, { kLance, 4 }, { kPawn, 18 } };
    // A centre from 3 to 7 keeps the crowded area, two squares to each side of it, within 1 to 9.
    const int centreFile = 3 + static_cast<int>(rng() % 5), centreRank = 3 + static_cast<int>(rng() % 5);
    // Counts the calls of square, which alternate between the file's centre and the rank's. Calls
    // must therefore come in pairs; a single one would swap the two for the rest of the position.
    int axis = 0;
    auto square = [&] {
        const int centre = axis++ % 2 ? centreRank : centreFile;
        return crowded ? centre - 2 + static_cast<int>(rng() % 5) : 1 + static_cast<int>(rng() % 9);
    };
    // Builds whole positions until one passes the check at the end. Nothing is repaired, a failed
    // board is simply dropped.
    for (;;) {
        ShogiBoard b;
        b.Clear();
        b.SetSquare(square(), square(), kKing);
        // Tries again until the square is free, otherwise the second king could overwrite the
        // first.
        for (;;) {
            const int file = square(), rank = square();
            if (b.GetSquare(file, rank) == 0) {
                b.SetSquare(file, rank, kKing | W);
                break;
            }
        }
        for (const auto& [kind, count] : kSet) {
            for (int i = 0; i < count; ++i) {
                // When crowded, three pieces in four go straight to the mover and the fourth is
                // drawn by lot, so about 7 in 8 are the mover's.
                const int side = crowded && rng() % 4 != 0 ? sideToMove : static_cast<int>(rng() % 2);
                // Each piece enters the hand first, because a drop takes it from there. If the
                // chosen square turns out to be taken or forbidden, the piece just stays in the
                // hand.
                b.SetHandCount(side, kind, b.GetHandCount(side, kind) + 1);
                if (rng() % 4 == 0) continue; // stays in the hand
                const int file = square(), rank = square();
                // A promoted piece needs only a free square: the rules on a further move and on
                // two pawns in a file concern unpromoted ones. It is set directly, without a drop,
                // so the hand has to be lowered here.
                if (CanPromote(kind) && rng() % 2 == 0 && b.GetSquare(file, rank) == 0) {
                    b.SetHandCount(side, kind, b.GetHandCount(side, kind) - 1);
                    b.SetSquare(file, rank, (kind | kPromotedBit) | SideColour(side));
                } else if (b.CheckDrop(side, file, rank, kind) == kShogiOk) {
                    b.ApplyDrop(side, file, rank, kind);
                }
            }
        }
        // Asks about the king of the side that is not to move. If it stood in check, the mover
        // could capture it, and the position would not be legal.
        if (b.CheckKingSafe(sideToMove ? 0 : 1) == kShogiOk) return b;
    }
}

// Every legal move of random legal positions reads back from its own notation, also where
// three or more pieces of one code could reach the target.
TEST(KifuNotation, FormatThenParseGivesTheMoveBack)
{
    std::mt19937 rng(tiv::test::Seed());
    MoveRecord moves[kMaxLegalMoves];
    // Counts the moves whose target three or more pieces of one code can reach.
    int crowded = 0;
    for (int round = 0; round < 1500; ++round) {
        // Sides alternate and every third round is uncrowded, so over six rounds each side gets
        // both kinds of position.
        const int side = round % 2;
        const ShogiBoard board = RandomPosition(rng, side, round % 3 != 0);
        // Only the target of the previous move matters here. Left at 0,0 it matches no square, so
        // 同 cannot appear.
        MoveRecord previous {};
        if (rng() % 4 == 0) { // a move to the previous move's square is written 同
            previous.toFile = static_cast<std::int8_t>(1 + rng() % 9);
            previous.toRank = static_cast<std::int8_t>(1 + rng() % 9);
        }
        const int n = GenerateLegalMoves(board, side, moves, kMaxLegalMoves);
        for (int i = 0; i < n; ++i) {
            const MoveRecord& m = moves[i];
            // Piece code with its colour: from the move for a drop, from the board otherwise.
            const int code = m.IsDrop() ? m.piece : board.GetSquare(m.fromFile, m.fromRank);
            MoveRecord reach[ShogiBoard::kMaxMovesTo];
            const int total = board.FindMovesTo(side, m.toFile, m.toRank, reach);
            int same = 0;
            for (int k = 0; k < total; ++k)
                same += reach[k].piece == code;
            // Adds 1 when more than two pieces share the target. These are the cases where one
            // qualifier may not be enough.
            crowded += same > 2;
            std::u16string display, reading;
            ASSERT_EQ(FormatKifuMove(board, previous, m, display, reading), 0);
            // Whatever the formatter writes must also pass the check that knows no board.
            ASSERT_EQ(CheckKifuSyntax(display), 0) << tiv::test::Utf8(display);
            MoveRecord back {};
            MoveRecord expected = m;
            // The parser reports the piece that stood on the from square, so the expected move is
            // given that code whatever the generator stored.
            expected.piece = static_cast<std::int8_t>(code);
            const int r = ParseKifuMove(board, previous, display, back);
            // Compares result and move together, so that one message shows the whole case. The
            // fields are cast to int because std::int8_t would be printed as a character.
            ASSERT_TRUE(r == 0 && back == expected)
                << "round " << round << ": " << tiv::test::Utf8(display) << " for " << int(m.fromFile)
                << int(m.fromRank) << int(m.toFile) << int(m.toRank) << " promote " << int(m.promote)
                << " reads back as " << r << " " << int(back.fromFile) << int(back.fromRank);
        }
    }
    EXPECT_GT(crowded, 0); // the positions do reach the crowded cases
}

} // namespace
} // namespace boardnet
