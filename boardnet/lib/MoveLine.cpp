/*
 * Reads one move line, decodes its move text against the board and works out the mover's clock.
 * ScanMoveLine yields the fields and a count of how many matched; ChargeClock relies on that count
 * to tell a given remaining time from a missing one. DecodeMoveText needs the board as it stands
 * before the move, since it compares the named piece with the one on the from square. It reports
 * its stages to the MoveTrace, whose text grows in memory until the caller takes it.
 */
#include "MoveLine.h"

#include "PieceNames.h"

#include <cstdint>
#include <limits>

namespace boardnet {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ScanInt(std::string_view line, std::size_t& pos, int& out)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) negative = line[pos++] == '-';
    const std::size_t first = pos;
    std::int64_t value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        // Past the 32-bit maximum the value stops growing but digits are still consumed, so pos
        // ends behind the number; one more step from the maximum fits 64 bits.
        if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos == first) return false;
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) value = std::numeric_limits<std::int32_t>::min();
    out = static_cast<int>(value);
    return true;
}

int CsaKindOf(std::string_view name)
{
    for (int kind = 1; kind <= 15; ++kind) {
        const char* csa = PieceCsaName(kind);
        if (csa != nullptr && csa[0] != '\0' && name == csa) return kind;
    }
    return 0;
}

int DigitAt(std::string_view text, std::size_t i)
{
    // A missing character gives -48, so a short text cannot pass for the 0,0 origin of a drop.
    return i < text.size() ? text[i] - '0' : -'0';
}

bool ScanComma(std::string_view line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != ',') return false;
    ++pos;
    return true;
}

} // namespace

MoveLineFields ScanMoveLine(std::string_view line)
{
    MoveLineFields f;
    std::size_t pos = 0;
    if (!ScanInt(line, pos, f.number)) return f;
    f.count = 1;
    if (!ScanComma(line, pos)) return f;
    // Without a further comma find gives npos, and min makes the text run to the line's end.
    // "12,,5" has an empty text and stops with count 1.
    const std::size_t end = std::min(line.find(',', pos), line.size());
    if (end == pos) return f;
    f.text = std::string(line.substr(pos, end - pos));
    pos = end;
    f.count = 2;
    if (!ScanComma(line, pos) || !ScanInt(line, pos, f.seconds)) return f;
    f.count = 3;
    if (!ScanComma(line, pos) || !ScanInt(line, pos, f.rest)) return f;
    f.count = 4;
    return f;
}

MoveTrace::MoveTrace(std::string_view line, const MoveLineFields& fields)
{
    m_text = "-----\nsashite = ";
    m_text += line;
    m_text += "\n";
    Value("iTekazu", fields.number);
    m_text += "strKifu = " + fields.text + "\n";
    Value("iTime", fields.seconds);
    Value("iRest", fields.rest);
    Point(kTraceScanned);
}

void MoveTrace::Point(MoveTracePoint point)
{
    m_text += std::to_string(point) + "\n";
}

void MoveTrace::Value(std::string_view name, int value)
{
    m_text += name;
    m_text += " = " + std::to_string(value) + "\n";
}

int DecodeMoveText(
    const ShogiBoard& board, std::string_view text, MoveTrace& trace, int& side, MoveRecord& move)
{
    trace.Point(kTraceDecoding);
    const int x1 = DigitAt(text, 1), y1 = DigitAt(text, 2);
    const int x2 = DigitAt(text, 3), y2 = DigitAt(text, 4);
    trace.Value("x1", x1);
    trace.Value("y1", y1);
    trace.Value("x2", x2);
    trace.Value("y2", y2);
    const bool fromSquare = ShogiBoard::OnBoard(x1, y1);
    const bool drop = x1 == 0 && y1 == 0;
    if (fromSquare) trace.Point(kTraceFromSquare);
    if (drop) trace.Point(kTraceFromHand);
    trace.Point(kTraceOriginRead);
    const bool toSquare = ShogiBoard::OnBoard(x2, y2);
    if (toSquare) trace.Point(kTraceToSquare);
    trace.Point(kTraceTargetRead);
    if (!(fromSquare || drop) || !toSquare) return kMoveTextInvalid;

    trace.Point(kTraceSquaresValid);
    const int kind = text.size() > 5 ? CsaKindOf(text.substr(5)) : 0;
    if (kind == 0) return kMoveTextInvalid;
    // Any first character but '-' gives side 0. side is set even if the piece check below refuses
    // the text; move is written only on success.
    side = text[0] == '-' ? kWhiteBit : 0;
    int code = kind + side;
    int promote = 0;
    if (fromSquare) {
        const int piece = board.GetSquare(x1, y1);
        if (piece != code) {
            // In "+8822UM" the board still holds the unpromoted piece, so adding the promoted bit
            // must give the named code. The move then carries the unpromoted code with promote 1.
            if ((piece | kPromotedBit) != code) return kMoveTextInvalid;
            code = piece;
            promote = 1;
        }
    }
    move = MoveRecord { static_cast<std::int8_t>(fromSquare ? x1 : 0),
        static_cast<std::int8_t>(fromSquare ? y1 : 0), static_cast<std::int8_t>(x2),
        static_cast<std::int8_t>(y2), static_cast<std::int8_t>(code), static_cast<std::int8_t>(promote) };
    return 0;
}

std::int32_t ChargeClock(
    std::int32_t remaining, const MoveLineFields& fields, std::int32_t mainTime, std::int32_t byoyomi)
{
    std::int32_t left = remaining;
    if (fields.count == 4) {
        left = fields.rest;
    } else if (mainTime != 0) {
        left = static_cast<std::int32_t>(static_cast<std::int64_t>(left) - fields.seconds);
    } else if (fields.seconds > byoyomi) {
        // With 60 remaining, byoyomi 30 and 42 seconds used, 12 come off and 48 stay; a move
        // within the byoyomi costs nothing.
        left = static_cast<std::int32_t>(static_cast<std::int64_t>(left) - (fields.seconds - byoyomi));
    }
    return left < 0 ? 0 : left;
}

} // namespace boardnet
