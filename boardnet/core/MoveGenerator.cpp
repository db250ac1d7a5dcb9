/*
 * Finds legal moves by proposing candidates generously and letting the board refuse the wrong
 * ones. GenerateLegalMoves walks the side's pieces and then its hand; Collector screens each
 * candidate with CheckMove or CheckDrop, then plays it on a scratch copy before counting it. The
 * geometry here may therefore propose too much but must never propose too little. Perft builds on
 * this to count move sequences recursively.
 */
#include "MoveGenerator.h"

#include <initializer_list>

namespace boardnet {

namespace {

constexpr int kDirs[8][2]
    = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 }, { 1, 1 }, { 1, -1 }, { -1, 1 }, { -1, -1 } };

// Horse and dragon count as sliding in all eight directions, though each really slides in four;
// CheckMove refuses the surplus squares.
constexpr bool Slides(int kind)
{
    return kind == kLance || kind == kRook || kind == kBishop || kind == kDragon || kind == kHorse;
}

MoveRecord Make(int ff, int fr, int tf, int tr, int piece, int promote)
{
    return MoveRecord { static_cast<std::int8_t>(ff), static_cast<std::int8_t>(fr),
        static_cast<std::int8_t>(tf), static_cast<std::int8_t>(tr), static_cast<std::int8_t>(piece),
        static_cast<std::int8_t>(promote) };
}

struct Collector {
    const ShogiBoard& board;
    int side;
    MoveRecord* out;
    int capacity;
    int count = 0;

    // The trial move is made on a copy, so the caller's board stays unchanged. The count goes on
    // rising once out is full, so a result above capacity tells the caller that moves were left
    // out.
    void Try(const MoveRecord& m)
    {
        ShogiBoard scratch(board);
        if (scratch.ApplyCsaMove(side, m, 1) != kShogiOk) return;
        if (count < capacity) out[count] = m;
        ++count;
    }

    // Both promotion choices; the rules refuse the ones that do not apply.
    void TryTarget(int ff, int fr, int tf, int tr, int piece)
    {
        if (board.CheckMove(side, ff, fr, tf, tr, 0) == kShogiOk) Try(Make(ff, fr, tf, tr, piece, 0));
        if (board.CheckMove(side, ff, fr, tf, tr, 1) == kShogiOk) Try(Make(ff, fr, tf, tr, piece, 1));
    }

    void PieceMoves(int file, int rank, int piece)
    {
        const int kind = PieceKindOf(piece);
        // Every kind gets at least one step in all eight directions, whatever it can really do.
        for (const auto& d : kDirs) {
            int f = file + d[0], r = rank + d[1];
            while (ShogiBoard::OnBoard(f, r)) {
                TryTarget(file, rank, f, r, piece);
                // Tested after the square was tried, so a capture on the first occupied square is
                // still proposed.
                if (!Slides(kind) || board.GetSquare(f, r) != 0) break;
                f += d[0];
                r += d[1];
            }
        }
        if (kind == kKnight) {
            // Side 0 moves towards rank 1: from rank 9 its knight lands on rank 7.
            const int r = rank + (side ? 2 : -2);
            for (int df : { -1, 1 })
                if (ShogiBoard::OnBoard(file + df, r)) TryTarget(file, rank, file + df, r, piece);
        }
    }

    void Drops()
    {
        for (int kind = kPawn; kind <= kBishop; ++kind) {
            if (board.GetHandCount(side, kind) < 1) continue;
            for (int file = 1; file <= 9; ++file)
                for (int rank = 1; rank <= 9; ++rank)
                    if (board.CheckDrop(side, file, rank, kind) == kShogiOk)
                        Try(Make(0, 0, file, rank, kind | SideColour(side), 0));
        }
    }
};

} // namespace

int GenerateLegalMoves(const ShogiBoard& board, int side, MoveRecord* out, int capacity)
{
    Collector c { board, side, out, capacity };
    const int colour = SideColour(side);
    for (int file = 1; file <= 9; ++file) {
        for (int rank = 1; rank <= 9; ++rank) {
            const int piece = board.GetSquare(file, rank);
            if (piece != 0 && (piece & kWhiteBit) == colour) c.PieceMoves(file, rank, piece);
        }
    }
    c.Drops();
    return c.count;
}

std::uint64_t Perft(const ShogiBoard& board, int side, int depth)
{
    if (depth <= 0) return 1;
    MoveRecord moves[kMaxLegalMoves];
    const int n = GenerateLegalMoves(board, side, moves, kMaxLegalMoves);
    // The last level needs only the number of moves, which saves playing each one.
    if (depth == 1) return static_cast<std::uint64_t>(n);
    std::uint64_t total = 0;
    const int next = side ? 0 : 1;
    // Both bounds matter, as n may exceed what the array holds.
    for (int i = 0; i < n && i < kMaxLegalMoves; ++i) {
        ShogiBoard child(board);
        child.ApplyCsaMove(side, moves[i], 1);
        total += Perft(child, next, depth - 1);
    }
    return total;
}

} // namespace boardnet
