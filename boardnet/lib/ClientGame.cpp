// Game set-up, move lines, clocks and the end of a game.
#include "BoardNetClient.h"

#include "LobbyRecords.h"
#include "MoveLine.h"
#include "PieceNames.h"
#include "SentCommands.h"
#include "Utf8Text.h"

#include <cstdio>
#include <cstring>

namespace boardnet {
namespace {

template <std::size_t N> void CopyText(char (&field)[N], std::string_view text)
{
    CopyUtf8Field(field, N, text);
}

struct TimeRule {
    std::string_view word;
    int mainTime;
    int byoyomi;
    int reserveTime;
};

constexpr TimeRule kTimeRules[] = { { "S1", 60, 30, 0 }, { "S2", 0, 30, 60 }, { "15", 900, 60, 0 } };
constexpr TimeRule kLongTime = { "30", 1800, 60, 0 };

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
    std::snprintf(field, N, "%s,T%d", text.c_str(), seconds);
}

int CsaKindOf(std::string_view name)
{
    for (int kind = 1; kind <= 15; ++kind) {
        const char* csa = PieceCsaName(kind);
        if (csa != nullptr && csa[0] != '\0' && name == csa) return kind;
    }
    return 0;
}

int DigitAt(const std::string& text, std::size_t i)
{
    return i < text.size() ? text[i] - '0' : -48;
}

} // namespace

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
    c.ownMovesFirst = (c.ownIsBlack == 1) == (c.handicapType == 0) ? 1 : 0;
    c.secondFlag = 0;
    c.word1 = 0;
    StartNewGame(c.handicapType);
    if (kifu != nullptr) {
        for (const std::string& line : *kifu)
            ApplyMoveLine(line); // a refused line stops nothing
    }
}

void BoardNetClient::CopyBoardToPosition()
{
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
    std::memset(m_position.hands, 0, sizeof m_position.hands);
    m_gameRunning = false;
    m_timeoutLoseQueued = false;
    std::lock_guard lock(m_stateLock);
    m_moveCount = 0;
    const std::int32_t start = m_conditions.mainTime != 0 ? m_conditions.mainTime : m_conditions.reserveTime;
    m_remaining[0] = start;
    m_remaining[1] = start;
    m_sideToMove = handicapType != 0 ? 1 : 0;
    m_position.lastMoveSeconds = 0;
    m_position.endReason = 0;
    m_position.status = 0;
    m_lastMoveTick = Now();
}

int BoardNetClient::ApplyMoveLine(std::string_view line)
{
    const MoveLineFields f = ScanMoveLine(line);
    std::string trace = "-----\nsashite = " + std::string(line) + "\niTekazu = " + std::to_string(f.number)
        + "\nstrKifu = " + f.text + "\niTime = " + std::to_string(f.seconds)
        + "\niRest = " + std::to_string(f.rest) + "\n1\n";
    auto finish = [&](int result) {
        trace += "ret = " + std::to_string(result) + "\n";
        m_log.Write(trace);
        return result;
    };
    if (f.count < 3) {
        trace += "2\n";
        return finish(kMoveLineTooShort);
    }
    trace += "3\n";
    int count;
    {
        std::lock_guard lock(m_stateLock);
        count = m_moveCount;
    }
    if (f.number != count + 1) {
        trace += "4\n";
        return finish(kMoveNumberNotNext);
    }
    if (count >= kMaxMoves) return finish(kMoveRecordFull);

    trace += "5\n4\n";
    const int x1 = DigitAt(f.text, 1), y1 = DigitAt(f.text, 2);
    const int x2 = DigitAt(f.text, 3), y2 = DigitAt(f.text, 4);
    trace += "x1 = " + std::to_string(x1) + "\ny1 = " + std::to_string(y1) + "\nx2 = " + std::to_string(x2)
        + "\ny2 = " + std::to_string(y2) + "\n";
    const bool fromSquare = ShogiBoard::OnBoard(x1, y1);
    const bool drop = x1 == 0 && y1 == 0;
    trace += fromSquare ? "6\n" : drop ? "7\n" : "";
    trace += "8\n";
    const bool toSquare = ShogiBoard::OnBoard(x2, y2);
    if (toSquare) trace += "9\n";
    trace += "10\n";
    int result = kMoveTextInvalid;
    if ((fromSquare || drop) && toSquare) {
        trace += "11\n";
        const int kind = f.text.size() > 5 ? CsaKindOf(std::string_view(f.text).substr(5)) : 0;
        if (kind != 0) {
            const int side = f.text[0] == '-' ? kWhiteBit : 0;
            int code = kind + side;
            int promote = 0;
            bool fits = true;
            if (fromSquare) {
                const int piece = m_board.GetSquare(x1, y1);
                if (piece != code) {
                    fits = (piece | kPromotedBit) == code;
                    if (fits) {
                        code = piece;
                        promote = 1;
                    }
                }
            }
            if (fits) {
                const MoveRecord move { static_cast<std::int8_t>(fromSquare ? x1 : 0),
                    static_cast<std::int8_t>(fromSquare ? y1 : 0), static_cast<std::int8_t>(x2),
                    static_cast<std::int8_t>(y2), static_cast<std::int8_t>(code),
                    static_cast<std::int8_t>(promote) };
                result = m_board.ApplyCsaMove(side, move, 1);
            }
        }
    }
    trace += "12\n";
    CopyBoardToPosition();
    FormatMoveEntry(m_position.lastMove, f.text, f.seconds);

    std::int32_t r;
    {
        std::lock_guard lock(m_stateLock);
        r = m_remaining[m_sideToMove];
    }
    if (f.count == 4) {
        r = f.rest;
    } else if (m_conditions.mainTime != 0) {
        r = static_cast<std::int32_t>(static_cast<std::int64_t>(r) - f.seconds);
    } else if (f.seconds > m_conditions.byoyomi) {
        r = static_cast<std::int32_t>(static_cast<std::int64_t>(r) - (f.seconds - m_conditions.byoyomi));
    }
    if (r < 0) r = 0;
    m_position.lastMoveSeconds = f.seconds;
    if (result != 0) {
        m_position.status = 3;
        m_log.Write(trace);
        return result;
    }
    m_position.status = 0;
    {
        std::lock_guard lock(m_stateLock);
        FormatMoveEntry(m_kifu[m_moveCount], f.text, f.seconds);
        m_moveCount = f.number;
        m_remaining[m_sideToMove] = r;
        m_sideToMove = 1 - m_sideToMove;
        m_lastMoveTick = Now();
    }
    trace += "14\n";
    return finish(0);
}

bool BoardNetClient::IsOwnTurn() const
{
    return (m_conditions.ownIsBlack == 1) == (m_sideToMove == 0);
}

int BoardNetClient::SettleGame(const std::string& reason)
{
    const std::size_t comma = reason.find(',');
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

void BoardNetClient::CheckOwnTimeout()
{
    if (!m_gameRunning || !IsOwnTurn() || m_timeoutLoseQueued) return;
    const int own = m_conditions.ownIsBlack == 1 ? 0 : 1;
    std::int64_t limit;
    std::uint32_t lastTick;
    {
        std::lock_guard lock(m_stateLock);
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
