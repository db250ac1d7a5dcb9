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
    NPGameConditions& c = conditions_;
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
    c.ownIsBlack = blackName == ownName_ ? 1 : 0;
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
            position_.board[(rank - 1) * 9 + (file - 1)]
                = static_cast<std::int8_t>(board_.GetSquare(file, rank));
    }
    for (int side = 0; side < 2; ++side) {
        for (int kind = kPawn; kind <= kBishop; ++kind)
            position_.hands[side * 7 + kind - 1] = static_cast<std::int8_t>(board_.GetHandCount(side, kind));
    }
}

void BoardNetClient::StartNewGame(int handicapType)
{
    board_.SetupHandicap(handicapType);
    position_.lastMove[0] = '\0';
    CopyBoardToPosition();
    std::memset(position_.hands, 0, sizeof position_.hands);
    gameRunning_ = false;
    timeoutLoseQueued_ = false;
    std::lock_guard lock(stateLock_);
    moveCount_ = 0;
    const std::int32_t start = conditions_.mainTime != 0 ? conditions_.mainTime : conditions_.reserveTime;
    remaining_[0] = start;
    remaining_[1] = start;
    sideToMove_ = handicapType != 0 ? 1 : 0;
    position_.lastMoveSeconds = 0;
    position_.endReason = 0;
    position_.status = 0;
    lastMoveTick_ = Now();
}

int BoardNetClient::ApplyMoveLine(std::string_view line)
{
    const MoveLineFields f = ScanMoveLine(line);
    std::string trace = "-----\nsashite = " + std::string(line) + "\niTekazu = " + std::to_string(f.number)
        + "\nstrKifu = " + f.text + "\niTime = " + std::to_string(f.seconds)
        + "\niRest = " + std::to_string(f.rest) + "\n1\n";
    auto finish = [&](int result) {
        trace += "ret = " + std::to_string(result) + "\n";
        log_.Write(trace);
        return result;
    };
    if (f.count < 3) {
        trace += "2\n";
        return finish(kMoveLineTooShort);
    }
    trace += "3\n";
    int count;
    {
        std::lock_guard lock(stateLock_);
        count = moveCount_;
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
                const int piece = board_.GetSquare(x1, y1);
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
                result = board_.ApplyCsaMove(side, move, 1);
            }
        }
    }
    trace += "12\n";
    CopyBoardToPosition();
    FormatMoveEntry(position_.lastMove, f.text, f.seconds);

    std::int32_t r;
    {
        std::lock_guard lock(stateLock_);
        r = remaining_[sideToMove_];
    }
    if (f.count == 4) {
        r = f.rest;
    } else if (conditions_.mainTime != 0) {
        r = static_cast<std::int32_t>(static_cast<std::int64_t>(r) - f.seconds);
    } else if (f.seconds > conditions_.byoyomi) {
        r = static_cast<std::int32_t>(static_cast<std::int64_t>(r) - (f.seconds - conditions_.byoyomi));
    }
    if (r < 0) r = 0;
    position_.lastMoveSeconds = f.seconds;
    if (result != 0) {
        position_.status = 3;
        log_.Write(trace);
        return result;
    }
    position_.status = 0;
    {
        std::lock_guard lock(stateLock_);
        FormatMoveEntry(kifu_[moveCount_], f.text, f.seconds);
        moveCount_ = f.number;
        remaining_[sideToMove_] = r;
        sideToMove_ = 1 - sideToMove_;
        lastMoveTick_ = Now();
    }
    trace += "14\n";
    return finish(0);
}

bool BoardNetClient::IsOwnTurn() const
{
    return (conditions_.ownIsBlack == 1) == (sideToMove_ == 0);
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
    const bool black = conditions_.ownIsBlack == 1;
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
        position_.endReason = 1;
    } else if (cause == "TIMEOUT") {
        position_.endReason = 6;
    } else if (cause == "FOUL") {
        position_.endReason = 8;
    } else if (cause == "TROUBLE") {
        position_.status = 5;
    }
    gameRunning_ = false;
    return settlement;
}

void BoardNetClient::CheckOwnTimeout()
{
    if (!gameRunning_ || !IsOwnTurn() || timeoutLoseQueued_) return;
    const int own = conditions_.ownIsBlack == 1 ? 0 : 1;
    std::int64_t limit;
    std::uint32_t lastTick;
    {
        std::lock_guard lock(stateLock_);
        limit = (static_cast<std::int64_t>(remaining_[own]) + conditions_.byoyomi) * 1000;
        lastTick = lastMoveTick_;
    }
    const std::uint32_t elapsed = Now() - lastTick;
    if (elapsed <= limit) return;
    timeoutLoseQueued_ = true;
    const std::uint32_t seconds = elapsed / 1000;
    QueueOptional(MakeLoseLine(1, seconds < 1 ? 1 : seconds));
}

} // namespace boardnet
