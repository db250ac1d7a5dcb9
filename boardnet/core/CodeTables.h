// Code words of the game server's line protocol: sixteen fixed tables of (wire code, label),
// indexed from 0. Codes are ASCII; labels are Japanese, for people only.
#pragma once

#include <string_view>

namespace boardnet {

struct CodePair {
    const char* code;
    const char16_t* label;
};

class CodeTable {
public:
    template <int N>
    constexpr explicit CodeTable(const CodePair (&pairs)[N])
        : m_pairs(pairs)
        , m_count(N)
    {
    }

    constexpr int Count() const { return m_count; }
    constexpr bool Contains(int index) const { return index >= 0 && index < m_count; }
    // nullptr for an index outside the table.
    const char* Code(int index) const { return Contains(index) ? m_pairs[index].code : nullptr; }
    const char16_t* Label(int index) const { return Contains(index) ? m_pairs[index].label : nullptr; }
    // Index of the first pair with this code, or -1.
    int Find(std::string_view code) const;

private:
    const CodePair* m_pairs;
    int m_count;
};

const CodeTable& BooleanWords(); // "false", "true" (no labels)
const CodeTable& StrengthWords(); // guest strength, user key d
const CodeTable& RoomWords(); // REGISTRATION and CHALLENGE room
const CodeTable& WaitWords(); // REGISTRATION wait
const CodeTable& HandicapWords(); // CHALLENGE handy
const CodeTable& TimeLimitWords(); // CHALLENGE time
const CodeTable& ChallengeResponseWords();
const CodeTable& GameResultWords();
const CodeTable& LoseReasonWords();
const CodeTable& SuspendReasonWords();
const CodeTable& DrawResponseWords();
const CodeTable& ForceResignWords();
const CodeTable& ForceDrawWords();
const CodeTable& ColourWords();
const CodeTable& VictoryJudgementWords();
const CodeTable& UserBlockWords();

// Board handicap type of a handicap-table index (0, 1, 3, 4, 5, 6, 8, 11), or -1 outside.
int HandicapTypeOfIndex(int index);
// Handicap-table index of a board handicap type, or -1 for a type without a handicap word.
int HandicapIndexOfType(int type);

} // namespace boardnet
