// Game set-up, move lines, clocks and the end of a game.
#include "BoardNetClient.h"

#include "LobbyRecords.h"
#include "MoveLine.h"
#include "SentCommands.h"
#include "Utf8Text.h"

#include <cstdio>
#include <cstring>

namespace boardnet {
namespace {

// Takes the size from the array itself, so the limit can't drift from the field.
template <std::size_t N> void CopyText(char (&field)[N], std::string_view text)
{
    CopyUtf8Field(field, N, text);
}

// Times are in seconds; CheckOwnTimeout multiplies them by 1000 to compare with ticks.
struct TimeRule {
    std::string_view word;
    int mainTime;
    int byoyomi;
    int reserveTime;
};

// "S2" has no main time, so StartNewGame starts its clocks from the 60 s reserve.
constexpr TimeRule kTimeRules[] = { { "S1", 60, 30, 0 }, { "S2", 0, 30, 60 }, { "15", 900, 60, 0 } };
constexpr TimeRule kLongTime = { "30", 1800, 60, 0 };

// A word not in the table, "30" included, gets the 1800 s rule.
const TimeRule& TimeRuleOf(std::string_view word)
{
    for (const TimeRule& rule : kTimeRules) {
        if (rule.word == word) return rule;
    }
    return kLongTime;
}

// "%s,T%d" cut to fit the field.
template <std::size_t N> void FormatMoveEntry(char (&field)[N], const std::string& text, int seconds)
{
    // "+7776FU" with 12 s gives "+7776FU,T12"; snprintf terminates the text even when it is cut.
    std::snprintf(field, N, "%s,T%d", text.c_str(), seconds);
}

} // namespace

// Fills the conditions first, because StartNewGame takes the starting clocks from them. The own
// colour comes from comparing names with m_ownName, so the login must have been handled before; a
// name that does not match black's counts as white.
void BoardNetClient::SetUpGame(std::int32_t gid, const std::string& blackName, const std::string& whiteName,
    const std::string& timeCondition, const std::string& handy, const std::vector<std::string>* kifu)
{
    NPGameConditions& c = m_conditions;
    std::snprintf(c.gameId, sizeof c.gameId, "%d", static_cast<int>(gid));
    CopyText(c.blackName, blackName);
    CopyText(c.whiteName, whiteName);
    c.word2 = 1;
    c.word3 = 0;
    c.word4 = 4;
    c.word8 = 0;
    const TimeRule& rule = TimeRuleOf(timeCondition);
    c.mainTime = rule.mainTime;
    c.byoyomi = rule.byoyomi;
    c.reserveTime = rule.reserveTime;
    c.blackMainTime = c.mainTime;
    c.whiteMainTime = c.mainTime;
    c.handicapType = HandicapTypeOfWord(handy);
    c.ownIsBlack = blackName == m_ownName ? 1 : 0;
    // Black starts an even game and white a handicap game: own black with type 0 gives 1, own
    // black with a handicap gives 0, own white with a handicap gives 1.
    c.ownMovesFirst = (c.ownIsBlack == 1) == (c.handicapType == 0) ? 1 : 0;
    c.secondFlag = 0;
    c.word1 = 0;
    StartNewGame(c.handicapType);
    // A resumed game replays its moves through the live path, which rebuilds board, record, turn
    // and clocks together.
    if (kifu != nullptr) {
        for (const std::string& line : *kifu)
            ApplyMoveLine(line); // a refused line stops nothing
    }
}

void BoardNetClient::CopyBoardToPosition()
{
    // Squares run rank by rank: file 1 of rank 1 is index 0, file 7 of rank 6 is 5 * 9 + 6 = 51,
    // file 9 of rank 9 is 80. Each side has seven hand slots.
    for (int rank = 1; rank <= 9; ++rank) {
        for (int file = 1; file <= 9; ++file)
            m_position.board[(rank - 1) * 9 + (file - 1)]
                = static_cast<std::int8_t>(m_board.GetSquare(file, rank));
    }
    for (int side = 0; side < 2; ++side) {
        for (int kind = kPawn; kind <= kBishop; ++kind)
            m_position.hands[side * 7 + kind - 1]
                = static_cast<std::int8_t>(m_board.GetHandCount(side, kind));
    }
}

void BoardNetClient::StartNewGame(int handicapType)
{
    m_board.SetupHandicap(handicapType);
    m_position.lastMove[0] = '\0';
    CopyBoardToPosition();
    // Comes after the copy, which also fills the hands, so a new game shows them empty.
    std::memset(m_position.hands, 0, sizeof m_position.hands);
    // Stays false through set-up and replay; the start and restart handlers set it once everything
    // is in place.
    m_gameRunning = false;
    m_timeoutLoseQueued = false;
    std::lock_guard lock(m_stateLock);
    m_moveCount = 0;
    const std::int32_t start = m_conditions.mainTime != 0 ? m_conditions.mainTime : m_conditions.reserveTime;
    m_remaining[0] = start;
    m_remaining[1] = start;
    // Side 0 is black and 1 is white, who moves first in a handicap game.
    m_sideToMove = handicapType != 0 ? 1 : 0;
    m_position.lastMoveSeconds = 0;
    m_position.endReason = 0;
    m_position.status = 0;
    m_lastMoveTick = Now();
}

// Takes own moves and server lines alike and returns 0 or a refusal code. A line refused for its
// number or length leaves the game untouched. A refused move text still updates the last move, its
// seconds and status 3 in m_position, but not the record, the turn or the clock.
int BoardNetClient::ApplyMoveLine(std::string_view line)
{
    const MoveLineFields f = ScanMoveLine(line);
    MoveTrace trace(line, f);
    const int checked = CheckMoveNumber(f, trace);
    if (checked != 0) {
        trace.Result(checked);
        m_log.Write(trace.Text());
        return checked;
    }
    const int result = ApplyMoveText(f, trace);
    const std::int32_t left = RemainingAfter(f);
    m_position.lastMoveSeconds = f.seconds;
    if (result != 0) {
        m_position.status = 3;
        m_log.Write(trace.Text()); // a refused move's trace ends without its result
        return result;
    }
    m_position.status = 0;
    RecordMove(f, left);
    trace.Point(kTraceApplied);
    trace.Result(0);
    m_log.Write(trace.Text());
    return 0;
}

// With 4 moves recorded just number 5 passes, so a repeated line is not applied twice.
int BoardNetClient::CheckMoveNumber(const MoveLineFields& f, MoveTrace& trace)
{
    if (f.count < 3) {
        trace.Point(kTraceTooFewFields);
        return kMoveLineTooShort;
    }
    trace.Point(kTraceFieldsRead);
    int count;
    {
        std::lock_guard lock(m_stateLock);
        count = m_moveCount;
    }
    if (f.number != count + 1) {
        trace.Point(kTraceNumberNotNext);
        return kMoveNumberNotNext;
    }
    // RecordMove writes m_kifu[m_moveCount] without a check of its own, so a count of 1024 must
    // stop here.
    if (count >= kMaxMoves) return kMoveRecordFull;
    trace.Point(kTraceNumberNext);
    return 0;
}

int BoardNetClient::ApplyMoveText(const MoveLineFields& f, MoveTrace& trace)
{
    int side = 0;
    MoveRecord move;
    int result = DecodeMoveText(m_board, f.text, trace, side, move);
    // Side and move are used just when decoding succeeded. The board is copied out either way, so
    // m_position shows what the board really holds.
    if (result == 0) result = m_board.ApplyCsaMove(side, move, 1);
    trace.Point(kTraceDecoded);
    CopyBoardToPosition();
    FormatMoveEntry(m_position.lastMove, f.text, f.seconds);
    return result;
}

// Computes the mover's new clock without storing it; RecordMove stores it once the move is
// accepted.
std::int32_t BoardNetClient::RemainingAfter(const MoveLineFields& f)
{
    std::int32_t remaining;
    {
        std::lock_guard lock(m_stateLock);
        remaining = m_remaining[m_sideToMove];
    }
    return ChargeClock(remaining, f, m_conditions.mainTime, m_conditions.byoyomi);
}

void BoardNetClient::RecordMove(const MoveLineFields& f, std::int32_t remaining)
{
    // One lock covers entry, count, clock and turn, so GetKifu and Move can't see half a move. The
    // clock is written before the turn flips, or it would go to the wrong side.
    std::lock_guard lock(m_stateLock);
    FormatMoveEntry(m_kifu[m_moveCount], f.text, f.seconds);
    m_moveCount = f.number;
    m_remaining[m_sideToMove] = remaining;
    m_sideToMove = 1 - m_sideToMove;
    m_lastMoveTick = Now();
}

bool BoardNetClient::IsOwnTurn() const
{
    // True for black with side 0 and for white with side 1, where both comparisons are false.
    return (m_conditions.ownIsBlack == 1) == (m_sideToMove == 0);
}

int BoardNetClient::SettleGame(const std::string& reason)
{
    const std::size_t comma = reason.find(',');
    // "BLACK_LOSE,TIMEOUT,x" splits into "BLACK_LOSE" and "TIMEOUT". Without a comma the whole
    // text is the outcome and the cause stays empty.
    const std::string_view outcome = std::string_view(reason).substr(0, comma);
    std::string_view cause;
    if (!outcome.empty() && comma != std::string::npos) {
        cause = std::string_view(reason).substr(comma + 1);
        cause = cause.substr(0, cause.find(','));
    }
    const bool black = m_conditions.ownIsBlack == 1;
    int settlement = kSettledOther;
    if (outcome == "BLACK_LOSE") {
        settlement = black ? kOwnLoss : kOpponentLost;
    } else if (outcome == "WHITE_LOSE") {
        settlement = black ? kOpponentLost : kOwnLoss;
    } else if (outcome == "DRAW") {
        settlement = kDraw;
    } else if (outcome == "BLACK_SUSPENDED") {
        settlement = black ? kOwnSuspended : kOpponentSuspended;
    } else if (outcome == "WHITE_SUSPENDED") {
        settlement = black ? kOpponentSuspended : kOwnSuspended;
    }
    // An unlisted cause leaves endReason as it was, and TROUBLE changes status instead.
    if (cause == "RESIGN") {
        m_position.endReason = 1;
    } else if (cause == "TIMEOUT") {
        m_position.endReason = 6;
    } else if (cause == "FOUL") {
        m_position.endReason = 8;
    } else if (cause == "TROUBLE") {
        m_position.status = 5;
    }
    m_gameRunning = false;
    return settlement;
}

// Polled by the receive loop. It reports the loss once per game and leaves the game running until
// the server's end line arrives.
void BoardNetClient::CheckOwnTimeout()
{
    if (!m_gameRunning || !IsOwnTurn() || m_timeoutLoseQueued) return;
    const int own = m_conditions.ownIsBlack == 1 ? 0 : 1;
    std::int64_t limit;
    std::uint32_t lastTick;
    {
        std::lock_guard lock(m_stateLock);
        // With 60 s left and 30 s byoyomi the limit is 90000 ms, so 90001 ms triggers the line
        // with 90 seconds. The 64-bit type keeps the product from overflowing and the comparison
        // below signed.
        limit = (static_cast<std::int64_t>(m_remaining[own]) + m_conditions.byoyomi) * 1000;
        lastTick = m_lastMoveTick;
    }
    const std::uint32_t elapsed = Now() - lastTick;
    if (elapsed <= limit) return;
    m_timeoutLoseQueued = true;
    const std::uint32_t seconds = elapsed / 1000;
    QueueOptional(MakeLoseLine(1, seconds < 1 ? 1 : seconds));
}

} // namespace boardnet
