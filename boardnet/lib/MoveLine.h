// A move line "number,CSA text,seconds used[,seconds remaining]": its fields, the decoding of
// its CSA text against the board, the clock it charges, and the trace it leaves in the log.
#pragma once

#include "ShogiBoard.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace boardnet {

// Results of ApplyMoveLine beyond the board's own refusal codes.
enum MoveLineResult : int {
    kMoveTextInvalid = -100,
    kMoveLineTooShort = -101,
    kMoveNumberNotNext = -102,
    kMoveRecordFull = -103, // the record of moves holds kMaxMoves moves
};

struct MoveLineFields {
    int count = 0; // fields read, in order, 0..4
    int number = 0;
    std::string text;
    int seconds = 0;
    int rest = 0;
};

// Reads fields as "%d,%[^,],%d,%d" would, stopping at the first one that does not match;
// numbers beyond the 32-bit range stick at its ends.
MoveLineFields ScanMoveLine(std::string_view line);

// The points a move line passes on its way, written to the debug log as "<n>\n". Readers of
// the log know them by these numbers; 4 stands for two points.
enum MoveTracePoint : int {
    kTraceScanned = 1,
    kTraceTooFewFields = 2,
    kTraceFieldsRead = 3,
    kTraceNumberNotNext = 4,
    kTraceNumberNext = 5,
    kTraceDecoding = 4, // written right after kTraceNumberNext
    kTraceFromSquare = 6,
    kTraceFromHand = 7,
    kTraceOriginRead = 8,
    kTraceToSquare = 9,
    kTraceTargetRead = 10,
    kTraceSquaresValid = 11,
    kTraceDecoded = 12,
    kTraceApplied = 14,
};

// The trace of one move line, collected while the line is handled and written in one piece.
class MoveTrace {
public:
    // Starts with the line, its fields and kTraceScanned.
    MoveTrace(std::string_view line, const MoveLineFields& fields);
    void Point(MoveTracePoint point);
    // "name = value".
    void Value(std::string_view name, int value);
    void Result(int result) { Value("ret", result); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Decodes a CSA move text ("+7776FU", "-0055KA", "+8822UM") against the board: the side (0 or
// kWhiteBit) and the move to hand to ApplyCsaMove. Gives 0, or kMoveTextInvalid when a square
// is not valid, the piece name is not a CSA name, or the named piece is neither the piece on
// the from square nor its promoted form (which makes the move a promotion).
int DecodeMoveText(
    const ShogiBoard& board, std::string_view text, MoveTrace& trace, int& side, MoveRecord& move);

// Seconds left to the mover after the line: its fourth field when it has one; else the time
// used is taken from the main time, or, without main time, only what went beyond the byoyomi.
// Never below 0.
std::int32_t ChargeClock(
    std::int32_t remaining, const MoveLineFields& fields, std::int32_t mainTime, std::int32_t byoyomi);

} // namespace boardnet
