/*
 * Keeps the protocol's code words in constant arrays and hands each out as a CodeTable through an
 * accessor generated by a macro. A word's position in its array is its index, so reordering or
 * inserting pairs changes the numbers callers see. Find turns a received code into an index. The
 * handicap words have a second array beside them, which the last two functions use to translate
 * between table index and board handicap type.
 */
#include "CodeTables.h"

#include <iterator>

namespace boardnet {

namespace {

// The order makes the index equal to the truth value: false is 0, true is 1.
constexpr CodePair kBoolean[] = { { "false", u"" }, { "true", u"" } };

// Strongest first: nD stands at 6 - n and nk at n + 5, so 1D is 5, 1k is 6 and 15k is 20. The
// capital D and small k matter, since Find compares exactly.
constexpr CodePair kStrength[] = { { "6D", u"六段" }, { "5D", u"五段" }, { "4D", u"四段" }, { "3D", u"三段" },
    { "2D", u"二段" }, { "1D", u"一段" }, { "1k", u"一級" }, { "2k", u"二級" }, { "3k", u"三級" },
    { "4k", u"四級" }, { "5k", u"五級" }, { "6k", u"六級" }, { "7k", u"七級" }, { "8k", u"八級" },
    { "9k", u"九級" }, { "10k", u"十級" }, { "11k", u"十一級" }, { "12k", u"十二級" }, { "13k", u"十三級" },
    { "14k", u"十四級" }, { "15k", u"十五級" } };

constexpr CodePair kRoom[] = { { "L", u"休憩室" }, { "F", u"自由対局室" }, { "R", u"レーティング対局室" },
    { "T", u"特別対局室" }, { "M", u"名人戦対局室" } };

// "W" stands here twice with different labels. Find("W") gives 0, so index 1 does not survive a
// trip through its code.
constexpr CodePair kWait[] = { { "W", u"休憩中" }, { "W", u"待ち（持ち時間希望なし）" },
    { "RM", u"再開待ち" }, { "R!", u"再開待!" }, { "RV", u"先約待ち" }, { "S1", u"早指待ち" },
    { "S2", u"早指2待ち" }, { "15", u"15分持ち時間待ち" }, { "30", u"長考待ち" } };

constexpr CodePair kHandicap[] = { { "HIRATE", u"平手" }, { "KYO", u"香落ち" }, { "KAKU", u"角落ち" },
    { "HI", u"飛車落ち" }, { "HIKYO", u"飛香落ち" }, { "2MAI", u"二枚落ち" }, { "4MAI", u"四枚落ち" },
    { "6MAI", u"六枚落ち" } };
// Runs parallel to kHandicap and must keep its length and order; "4MAI" at index 6 is type 8.
// Types 2, 7, 9 and 10 have no word.
constexpr int kHandicapTypes[] = { 0, 1, 3, 4, 5, 6, 8, 11 };

// The same four codes end kWait, but at 5 to 8 instead of 0 to 3, so an index from one table must
// not be used in the other.
constexpr CodePair kTimeLimit[]
    = { { "S1", u"早指" }, { "S2", u"早指2" }, { "15", u"15分" }, { "30", u"長考" } };

// Index 0 is the only acceptance; each later word is a refusal, most with a reason.
constexpr CodePair kChallengeResponse[]
    = { { "OK", u"受諾" }, { "DENIAL", u"断る" }, { "SUSPENDED_GAME", u"中断再開待機中の理由で断る" },
          { "RESERVED_GAME", u"先約の理由で断る" }, { "CHALLENGING", u"他に挑戦中の理由で断る" },
          { "BUSY", u"取り込み中の理由で断る" }, { "ANOTHER_TIMELIMITED", u"別持ち時間希望の理由で断る" },
          { "ANOTHER_HANDICAP", u"別手合割希望の理由で断る" }, { "FINISHED", u"名人戦対局済の理由で断る" } };

constexpr CodePair kGameResult[] = { { "BLACK_LOSE", u"先手敗け" }, { "WHITE_LOSE", u"後手敗け" },
    { "DRAW", u"引分" }, { "BLACK_SUSPENDED", u"先手中断" }, { "WHITE_SUSPENDED", u"後手中断" } };

constexpr CodePair kLoseReason[] = { { "RESIGN", u"投了" }, { "TIMEOUT", u"時間切れ" }, { "FOUL", u"反則" },
    { "NYUGYOKU", u"入玉" }, { "JUDGE", u"判定" } };

constexpr CodePair kSuspendReason[] = { { "TROUBLE", u"PCトラブル" }, { "BUTTON", u"中断ボタン押下" },
    { "CLOSE", u"将棋盤閉じ" }, { "RELAY", u"リレー将棋大会にて自動中断" } };

constexpr CodePair kDrawResponse[] = { { "OK", u"受諾" }, { "DENIAL", u"断る" } };

// The labels all speak of the opponent's side, unlike kGameResult, which names black or white.
constexpr CodePair kForceResign[] = { { "YOUR_2FU", u"相手側が二歩" }, { "YOUR_UCHIFU", u"相手側が打歩詰" },
    { "YOUR_OTEHOCHI", u"相手側が王手放置、王自爆" }, { "YOUR_IKIBANASHI", u"相手側が行き所のない駒" },
    { "YOUR_HANSOKU", u"相手側が反則" }, { "NYUGYOKU_I_WIN", u"入玉にて相手側駒点数足りず" } };

constexpr CodePair kForceDraw[] = { { "NYUGYOKU_DRAW", u"持将棋" }, { "SENNICHI_TE", u"千日手" } };

constexpr CodePair kColour[] = { { "BLACK", u"先手" }, { "WHITE", u"後手" } };

constexpr CodePair kVictoryJudgement[]
    = { { "HORYU", u"保留" }, { "I_WIN", u"自分の勝ち" }, { "NO_GAME", u"無勝負" } };

constexpr CodePair kUserBlock[] = { { "KODAN", u"高段者(五段以上)" }, { "YUDAN", u"有段者" },
    { "JOKYU", u"上級者(1～5級)" }, { "CHUKYU", u"中級者(6級～10級)" }, { "SHOKYU", u"初級者(11級～初心者)" },
    { "MEIJIN", u"名人戦参加者" } };

} // namespace

// Linear scan with an exact, case-sensitive match: "5D" in the strength table gives 1, "5d" gives
// -1. An empty code matches no pair.
int CodeTable::Find(std::string_view code) const
{
    for (int i = 0; i < m_count; ++i)
        if (code == m_pairs[i].code) return i;
    return -1;
}

// The array's length is deduced, so a new pair needs no count changed. The table is a compile-time
// constant that only points at its array, and the returned reference stays valid for the whole
// run.
#define BOARDNET_TABLE(name, pairs)                                                                          \
    const CodeTable& name()                                                                                  \
    {                                                                                                        \
        static constexpr CodeTable table(pairs);                                                             \
        return table;                                                                                        \
    }

BOARDNET_TABLE(BooleanWords, kBoolean)
BOARDNET_TABLE(StrengthWords, kStrength)
BOARDNET_TABLE(RoomWords, kRoom)
BOARDNET_TABLE(WaitWords, kWait)
BOARDNET_TABLE(HandicapWords, kHandicap)
BOARDNET_TABLE(TimeLimitWords, kTimeLimit)
BOARDNET_TABLE(ChallengeResponseWords, kChallengeResponse)
BOARDNET_TABLE(GameResultWords, kGameResult)
BOARDNET_TABLE(LoseReasonWords, kLoseReason)
BOARDNET_TABLE(SuspendReasonWords, kSuspendReason)
BOARDNET_TABLE(DrawResponseWords, kDrawResponse)
BOARDNET_TABLE(ForceResignWords, kForceResign)
BOARDNET_TABLE(ForceDrawWords, kForceDraw)
BOARDNET_TABLE(ColourWords, kColour)
BOARDNET_TABLE(VictoryJudgementWords, kVictoryJudgement)
BOARDNET_TABLE(UserBlockWords, kUserBlock)

#undef BOARDNET_TABLE

int HandicapTypeOfIndex(int index)
{
    // Index 7 gives 11; 8 or a negative index gives -1.
    return (index >= 0 && index < static_cast<int>(std::size(kHandicapTypes))) ? kHandicapTypes[index] : -1;
}

// The types are all different, so this exactly reverses HandicapTypeOfIndex: 8 gives 6, and 2
// gives -1.
int HandicapIndexOfType(int type)
{
    for (int i = 0; i < static_cast<int>(std::size(kHandicapTypes)); ++i)
        if (kHandicapTypes[i] == type) return i;
    return -1;
}

} // namespace boardnet
