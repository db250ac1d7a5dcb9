/*
 * Translates shogi moves between MoveRecord and Japanese notation, both as written text and as a
 * spoken reading. Formatting picks the qualifying words by rule, then reads them back through
 * NamedOrigin, the same resolver the parser uses, and tries other words if they would not name the
 * moving piece. Parsing first splits the text into parts without a board, then lets NamedOrigin
 * find the piece, or takes the move as a drop when none can reach the target. Both directions need
 * the position before the move, and the previous move for 同.
 */
#include "KifuNotation.h"

#include "PieceNames.h"

#include <initializer_list>

namespace boardnet {

namespace {

// The lance is left out because QualifyBoardMove returns before asking about it.
constexpr bool IsLinePiece(int kind)
{
    return kind == kRook || kind == kBishop || kind == kDragon || kind == kHorse;
}
constexpr int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Steps toward the mover's front: positive forward, 0 level, negative back.
int Vertical(int side, int fromRank, int toRank)
{
    // Black advances toward rank 1: black from 7 to 6 gives 1, and so does white from 3 to 4.
    return Sign(side ? toRank - fromRank : fromRank - toRank);
}
// Larger is farther to the mover's right (black's right is file 1).
int Rightness(int side, int file)
{
    // Only good for comparing files: for black, file 3 gives -3 and file 5 gives -5, so 3 is
    // farther right.
    return side ? file : -file;
}

// ReadingOf recognises the side words by address, so qualifiers must point at the constants below
// and not at copies.
struct Word {
    const char16_t* text;
    const char16_t* reading;
};
constexpr Word kStraight { u"直", u"すぐ" };
constexpr Word kRight { u"右", u"みぎ " };
constexpr Word kLeft { u"左", u"ひだり " };
constexpr Word kUp { u"上", u"あがる " };
constexpr Word kBack { u"引", u"ひく " };
constexpr Word kAside { u"寄", u"よる " };
constexpr Word kPromote { u"成", u"なり " };
constexpr Word kNoPromote { u"不成", u"ならず " };
constexpr Word kDrop { u"打", u"うち" };

// Null means no word. The horizontal word is written first; 直 travels in that slot although a
// reader takes it as a vertical word.
struct Qualifiers {
    const Word* horizontal = nullptr;
    const Word* vertical = nullptr;
};

const Word* SideWord(bool fromRight)
{
    return fromRight ? &kRight : &kLeft;
}

// Chooses words by rule from the mover's direction and the n other pieces of its code that reach
// the target. A direction no other piece shares is enough by itself; otherwise a side word or 直 is
// used. Pawns, lances and kings get none.
Qualifiers QualifyBoardMove(int side, int kind, const MoveRecord& m, const MoveRecord* others, int n)
{
    Qualifiers q;
    if (n == 0 || kind == kPawn || kind == kLance || kind == kKing) return q;
    const int v = Vertical(side, m.fromRank, m.toRank);
    const int moverRight = Rightness(side, m.fromFile);
    const int targetRight = Rightness(side, m.toFile);
    auto otherWith = [&](int vertical) -> const MoveRecord* {
        for (int i = 0; i < n; ++i)
            if (Vertical(side, others[i].fromRank, others[i].toRank) == vertical) return &others[i];
        return nullptr;
    };

    // Knights only move forward and always come from a neighbouring file, so the side alone tells
    // two apart.
    if (kind == kKnight) {
        q.horizontal = SideWord(moverRight > targetRight);
    } else if (IsLinePiece(kind)) {
        // The side is judged against the other piece, not the target, because one of them may
        // stand on the target's file and 直 is not used here. With black dragons on 5九 and 4六 going
        // to 5五, the first is 左 and the second 右.
        if (const MoveRecord* alike = otherWith(v))
            q.horizontal = SideWord(moverRight > Rightness(side, alike->fromFile));
        else
            q.vertical = v > 0 ? &kUp : v < 0 ? &kBack : &kAside;
    } else if (v > 0) {
        if (otherWith(1))
            q.horizontal = moverRight == targetRight ? &kStraight : SideWord(moverRight > targetRight);
        else
            q.vertical = &kUp;
    } else if (v < 0) {
        // Only silvers can retreat to one square from two places; a gold retreats straight back,
        // so 引 is enough for it.
        if (kind == kSilver && otherWith(-1))
            q.horizontal = SideWord(moverRight > targetRight);
        else
            q.vertical = &kBack;
    } else {
        if (otherWith(0))
            q.horizontal = SideWord(moverRight > targetRight);
        else
            q.vertical = &kAside;
    }
    return q;
}

struct Origin {
    int file;
    int rank;
};

// What a reader takes from the qualifiers of a board move.
struct Reading {
    char16_t vertical = 0; // 直 上 引 寄 打, or 0
    bool right = false;
    bool left = false;
};

// With no qualifier (0) the default accepts any piece. 打 never gets here, since NamedOrigin
// handles it first.
bool Matches(char16_t qualifier, int vertical, bool sameFile)
{
    switch (qualifier) {
    case u'直':
        return vertical > 0 && sameFile;
    case u'上':
        return vertical > 0;
    case u'寄':
        return vertical == 0;
    case u'引':
        return vertical < 0;
    default:
        return true;
    }
}

// Pieces of code that could reach the target and match the vertical qualifier: geometry and a
// clear path decide, not what stands on the target.
int ReachingPieces(
    const ShogiBoard& board, int side, int code, int toFile, int toRank, char16_t vertical, Origin* out)
{
    int n = 0;
    for (int file = 1; file <= 9; ++file) {
        for (int rank = 1; rank <= 9; ++rank) {
            // The target square is skipped because a piece standing there is not moving to it.
            if (board.GetSquare(file, rank) != code || (file == toFile && rank == toRank)) continue;
            const int r = board.CheckMove(side, file, rank, toFile, toRank, 0);
            // Must-promote and own-piece answers still mean that the piece can get there, which is
            // all that is asked here.
            if (r != kShogiOk && r != kMustPromote && r != kOwnPieceOnTarget) continue;
            if (Matches(vertical, Vertical(side, rank, toRank), file == toFile))
                out[n++] = Origin { file, rank };
        }
    }
    return n;
}

// Parsing refuses kAmbiguous but takes kNone as a drop, so the two must stay distinct.
enum class Named { kOne, kNone, kAmbiguous };

// The piece of code that the qualifiers name among those that could reach the target; kNone
// when no piece could, or with 打 (a drop).
Named NamedOrigin(
    const ShogiBoard& board, int side, int code, int toFile, int toRank, const Reading& q, Origin& origin)
{
    Origin candidates[ShogiBoard::kSquares];
    const int n
        = q.vertical == u'打' ? 0 : ReachingPieces(board, side, code, toFile, toRank, q.vertical, candidates);
    if (n == 0) return Named::kNone;
    // A single candidate is accepted whatever side word stands with it.
    if (n == 1) {
        origin = candidates[0];
        return Named::kOne;
    }
    const int kind = PieceKindOf(code);
    if (!q.right && !q.left) return Named::kAmbiguous;
    const bool pickAmongMany = IsGoldLike(kind) || kind == kSilver || kind == kKing;
    // Among three or more pieces, a side word picks the outermost only for gold-like pieces,
    // silvers and kings; other kinds are refused.
    if (n > 2 && !pickAmongMany) return Named::kAmbiguous;
    int best = 0;
    // Finds the piece farthest to the named side. For black golds on files 4, 5 and 6, 右 compares
    // -4, -5 and -6 and takes file 4.
    for (int i = 1; i < n; ++i) {
        const int a = Rightness(side, candidates[i].file), b = Rightness(side, candidates[best].file);
        if (q.right ? a > b : a < b) best = i;
    }
    // Two pieces on the winning file cannot be told apart by side, so the text is refused instead
    // of one being guessed.
    for (int i = 0; i < n; ++i)
        if (i != best && Rightness(side, candidates[i].file) == Rightness(side, candidates[best].file))
            return Named::kAmbiguous;
    origin = candidates[best];
    return Named::kOne;
}

// Converts chosen words into what the parser would extract from them, which lets the formatter
// test its own output. Any word but 右 and 左 counts as vertical, by its first character.
Reading ReadingOf(const Qualifiers& q)
{
    Reading r;
    for (const Word* w : { q.horizontal, q.vertical }) {
        if (w == &kRight)
            r.right = true;
        else if (w == &kLeft)
            r.left = true;
        else if (w)
            r.vertical = w->text[0];
    }
    return r;
}

// The qualifiers the rules chose, unless the reader would take them for another piece (three
// or more pieces could reach the target); then the first of the mover's direction word, its
// side word, or both together that names the mover alone.
Qualifiers NamingQualifiers(const ShogiBoard& board, int side, int code, const MoveRecord& m, Qualifiers q)
{
    auto namesMover = [&](const Qualifiers& c) {
        Origin o {};
        return NamedOrigin(board, side, code, m.toFile, m.toRank, ReadingOf(c), o) == Named::kOne
            && o.file == m.fromFile && o.rank == m.fromRank;
    };
    if (namesMover(q)) return q;
    const int v = Vertical(side, m.fromRank, m.toRank);
    const Word* direction = v > 0 ? &kUp : v < 0 ? &kBack : &kAside;
    // Tried in order, single words before pairs. The first entry is empty unless the move goes
    // straight forward, and the loop skips it then.
    const Qualifiers choices[] = {
        { v > 0 && m.fromFile == m.toFile ? &kStraight : nullptr, nullptr },
        { nullptr, direction },
        { &kRight, nullptr },
        { &kLeft, nullptr },
        { &kRight, direction },
        { &kLeft, direction },
    };
    for (const Qualifiers& c : choices)
        if ((c.horizontal || c.vertical) && namesMover(c)) return c;
    // No combination names the mover alone, so the rule's choice stands, and reading the text back
    // may be refused as ambiguous.
    return q;
}

// Other pieces of the same code that could reach the target, the mover's square marked so that
// it neither counts nor opens a line.
int OthersOfSameCode(const ShogiBoard& marked, int side, int code, int toFile, int toRank, MoveRecord* out)
{
    MoveRecord all[ShogiBoard::kMaxMovesTo];
    const int total = marked.FindMovesTo(side, toFile, toRank, all, ShogiBoard::kMaxMovesTo);
    int n = 0;
    // Both bounds are needed, so a total above the array's size cannot read past it. The code
    // includes the side and the promotion, so a promoted silver is not counted beside a plain one.
    for (int i = 0; i < total && i < ShogiBoard::kMaxMovesTo; ++i)
        if (all[i].piece == code) out[n++] = all[i];
    return n;
}

void Append(std::u16string& display, std::u16string& reading, const Word* w)
{
    if (!w) return;
    display += w->text;
    reading += w->reading;
}

} // namespace

// Writes display and reading only on success; on failure both keep their old contents. The board
// must be the position before the move, because the piece is read from its starting square.
int FormatKifuMove(const ShogiBoard& board, const MoveRecord& previous, const MoveRecord& move,
    std::u16string& display, std::u16string& reading)
{
    if (!ShogiBoard::OnBoard(move.toFile, move.toRank)) return kNoPieceToFormat;
    ShogiBoard copy(board);
    const bool drop = move.IsDrop();
    int piece;
    if (drop) {
        piece = move.piece;
    } else {
        piece = copy.GetSquare(move.fromFile, move.fromRank);
        // The marker keeps the mover's colour bit and still blocks lines. An empty square stays
        // empty and is refused by the next check.
        if (piece != 0) copy.SetSquare(move.fromFile, move.fromRank, kNoPiece | (piece & kWhiteBit));
    }
    if (PieceKindOf(piece) == 0 || PieceKindOf(piece) == kNoPiece) return kNoPieceToFormat;
    const int side = IsWhitePiece(piece) ? 1 : 0;
    const int kind = PieceKindOf(piece);

    std::u16string text = side ? u"△" : u"▲";
    std::u16string spoken = side ? u"後手" : u"先手";
    // The target is known to be on the board here, so a previous record without a real target
    // never matches.
    if (previous.toFile == move.toFile && previous.toRank == move.toRank) {
        text += u"同　";
        spoken += u"どう";
    } else {
        text += FileDigitName(move.toFile);
        text += RankKanjiName(move.toRank);
        spoken += NumberReading(move.toFile);
        spoken += NumberReading(move.toRank);
    }
    text += PieceKanjiName(piece);
    spoken += PieceReading(piece);

    MoveRecord others[ShogiBoard::kMaxMovesTo];
    const int n = OthersOfSameCode(copy, side, piece, move.toFile, move.toRank, others);
    if (drop) {
        // 打 is written only where a piece on the board could make the same move; otherwise the
        // parser takes the text as a drop anyway.
        if (n > 0) Append(text, spoken, &kDrop);
    } else {
        // Takes the original board, not the marked copy: NamedOrigin has to find the mover on its
        // own square.
        const Qualifiers q
            = NamingQualifiers(board, side, piece, move, QualifyBoardMove(side, kind, move, others, n));
        Append(text, spoken, q.horizontal);
        Append(text, spoken, q.vertical);
        // Starting or ending in the far three ranks is enough: black 4四 to 4三 counts, and so does
        // 4三 to 4四. Declining is written out as 不成 in that case.
        const bool inZone
            = side ? (move.fromRank >= 7 || move.toRank >= 7) : (move.fromRank <= 3 || move.toRank <= 3);
        if (CanPromote(kind) && inZone) Append(text, spoken, move.promote ? &kPromote : &kNoPromote);
    }

    if (text.size() > 4) {
        const auto at = text.find(u"同　");
        if (at != std::u16string::npos) text.erase(at + 1, 1);
    }
    display = std::move(text);
    reading = std::move(spoken);
    return kShogiOk;
}

namespace {

// Accepts ASCII digits, full-width digits and kanji numerals; 七 is at position 6 and gives 7. 0
// means not a number, which is unambiguous since files and ranks start at 1.
int NumberOf(char16_t c)
{
    if (c >= u'1' && c <= u'9') return c - u'0';
    if (c >= u'１' && c <= u'９') return c - u'１' + 1;
    static constexpr char16_t kKanji[] = u"一二三四五六七八九";
    for (int i = 0; i < 9; ++i)
        if (kKanji[i] == c) return i + 1;
    return 0;
}

struct KifuParts {
    int side = 0;
    bool sameSquare = false;
    int file = 0;
    int rank = 0;
    int kind = 0;
    char16_t vertical = 0; // 直 上 引 寄 打, or 0
    bool right = false;
    bool left = false;
    bool promote = false;
    bool noPromote = false;
};

int ReadKifu(std::u16string_view text, KifuParts& p)
{
    enum { kStart, kFile, kRank, kPiece, kQualifiers } state = kStart;
    int verticals = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (state) {
        case kStart:
            // Anything before the side mark is passed over.
            if (c == u'▲' || c == u'△') {
                p.side = c == u'△' ? 1 : 0;
                state = kFile;
            }
            break;
        case kFile:
        case kRank:
            if (c == u'同') {
                p.sameSquare = true;
                state = kPiece;
            } else if (const int n = NumberOf(c)) {
                (state == kFile ? p.file : p.rank) = n;
                state = state == kFile ? kRank : kPiece;
            } else {
                return kBadKifuText;
            }
            break;
        case kPiece: {
            std::size_t used = 1;
            // A character that begins no piece name is skipped, which is how the wide space after
            // 同 gets through.
            if (const int kind = PieceFromKanji(text.substr(i), &used)) {
                p.kind = kind;
                // The loop adds one itself, so a two-character name moves on by one extra here.
                i += used - 1;
                state = kQualifiers;
            }
            break;
        }
        case kQualifiers:
            switch (c) {
            case u'直':
            case u'上':
            case u'引':
            case u'寄':
            case u'打':
                p.vertical = c;
                ++verticals;
                break;
            case u'右':
                p.right = true;
                break;
            case u'左':
                p.left = true;
                break;
            case u'成':
                p.promote = true;
                break;
            case u'不':
                p.noPromote = true;
                // Otherwise that 成 would set promote as well, and the check at the end would
                // refuse the text.
                ++i; // the 成 of 不成
                break;
            default:
                break;
            }
            break;
        }
    }
    // The text must have reached a piece, and may not carry two vertical words, both sides, or
    // both promotion words.
    if (state != kQualifiers || verticals > 1 || (p.right && p.left) || (p.promote && p.noPromote))
        return kBadKifuText;
    return kShogiOk;
}

} // namespace

// Checks the form alone, without a board: text accepted here can still fail in ParseKifuMove, for
// instance when it fits two pieces.
int CheckKifuSyntax(std::u16string_view text)
{
    KifuParts p;
    return ReadKifu(text, p);
}

// Leaves out untouched unless it returns kShogiOk.
int ParseKifuMove(
    const ShogiBoard& board, const MoveRecord& previous, std::u16string_view text, MoveRecord& out)
{
    KifuParts p;
    if (ReadKifu(text, p) != kShogiOk) return kBadKifuText;
    const int toFile = p.sameSquare ? previous.toFile : p.file;
    const int toRank = p.sameSquare ? previous.toRank : p.rank;
    // Also catches 同 after a previous move that has no target on the board.
    if (!ShogiBoard::OnBoard(toFile, toRank)) return kBadKifuText;
    const int side = p.side;
    const int code = p.kind | SideColour(side);

    Origin origin { 0, 0 };
    const Named named
        = NamedOrigin(board, side, code, toFile, toRank, Reading { p.vertical, p.right, p.left }, origin);
    if (named == Named::kAmbiguous) return kBadKifuText;
    // No piece on the board fits, so this must be a drop, and kings and promoted pieces cannot be
    // dropped.
    if (named == Named::kNone && (p.kind == kKing || p.kind >= kPromotedPawn)) return kBadKifuText;

    // For a drop the origin is still 0, 0. Text with neither 成 nor 不成 gives promote 0, the same as
    // 不成.
    out = MoveRecord { static_cast<std::int8_t>(origin.file), static_cast<std::int8_t>(origin.rank),
        static_cast<std::int8_t>(toFile), static_cast<std::int8_t>(toRank), static_cast<std::int8_t>(code),
        static_cast<std::int8_t>(p.promote ? 1 : 0) };
    return kShogiOk;
}

} // namespace boardnet
