/*
 * Runs the rules of the ring game. SetupLevel scrambles a uniform ring by ordinary touches, so it
 * can be solved again: three touches of one cell cancel out, and two more undo one. PlayTouch then
 * turns the ring and either charges for the touch or passes a solved ring to ClearLevel, which
 * scores with the level and bonus that SetupLevel left. ClearLevel does not move on, so after
 * LevelCleared the caller must set up the next level. Score and touches carry over until level 0
 * is set up.
 */
#include "RingPuzzle.h"

#include <windows.h>

// The row index is the level counted from 0. Cells may not exceed MaxCells, and a row needs at
// least one scramble touch, or the loop in SetupLevel would never end.
const RingLevel RingLevelTable[kRingLevelCount] = {
    { 5, 1 },
    { 5, 1 },
    { 5, 2 },
    { 8, 1 },
    { 8, 2 },
    { 8, 4 },
    { 3, 1 },
    { 5, 4 },
    { 8, 3 },
    { 8, 6 },
    { 12, 2 },
    { 12, 4 },
    { 15, 2 },
    { 15, 8 },
    { 5, 4 },
    { 12, 4 },
    { 15, 5 },
    { 16, 6 },
    { 5, 5 },
    { 16, 20 },
};

const char16_t* const RingPuzzle::RecordNote = u"\u8A18\u9332\u66F4\u65B0";

RingPuzzle::RingPuzzle()
{
    m_random.seed(GetTickCount());
}

char16_t RingPuzzle::NextGlyph(char16_t glyph)
{
    switch (glyph) {
    case GlyphU:
        return GlyphFu;
    case GlyphFu:
        return GlyphMe;
    case GlyphMe:
        return GlyphU;
    default:
        return glyph;
    }
}

bool RingPuzzle::SetupLevel(int level)
{
    if (level < 0 || level >= kRingLevelCount) return false;
    const RingLevel& row = RingLevelTable[level];
    m_cellCount = row.cells;
    const int touches = row.scrambleTouches;

    m_random.seed(GetTickCount());
    static const char16_t glyphs[3] = { GlyphU, GlyphFu, GlyphMe };
    m_startGlyph = glyphs[m_random() % 3];
    // Scramble touches can cancel out, as when every cell is touched once and so turns twice, so
    // the ring is filled and scrambled again until it is unsolved.
    do {
        for (int i = 0; i < m_cellCount; ++i)
            m_cells[i] = m_startGlyph;
        m_cells[m_cellCount] = 0;
        for (int t = 0; t < touches; ++t)
            TouchCell(static_cast<int>(m_random() % static_cast<unsigned>(m_cellCount)));
    } while (IsSolved());

    if (level == 0) {
        m_gameClearPoints = 0;
        m_score = 0;
        m_recordNote.clear();
        m_touchesLeft = RingGameParams::StartingTouches;
    }
    m_level = level;
    // Level 0 with 1 scramble touch gives 0 + 1 + 4 = 5; level 19 with 20 gives 43.
    m_bonus = level + touches + 4;
    return true;
}

void RingPuzzle::ResetGame()
{
    m_cellCount = 0;
    m_cells[0] = 0;
    m_level = 0;
    m_bonus = 0;
    m_touchesLeft = 0;
    m_gameClearPoints = 0;
    m_score = 0;
    m_recordNote.clear();
    m_lastClearBonus = false;
}

int RingPuzzle::TouchCell(int index)
{
    const int n = m_cellCount;
    if (index < 0 || index >= n) return 0;
    // The ring closes at both ends: with 5 cells, touching 0 turns 4 and 1, and touching 4 turns 3
    // and 0.
    const int left = index == 0 ? n - 1 : index - 1;
    const int right = index == n - 1 ? 0 : index + 1;
    m_cells[left] = NextGlyph(m_cells[left]);
    m_cells[right] = NextGlyph(m_cells[right]);
    return 1;
}

// A ring of no cells or one cell counts as solved.
bool RingPuzzle::IsSolved() const
{
    for (int i = 1; i < m_cellCount; ++i)
        if (m_cells[i] != m_cells[0]) return false;
    return true;
}

RingResult RingPuzzle::ScoreLevelClear(int level)
{
    if (level < 0 || level >= kRingLevelCount) return {};
    const RingLevel& row = RingLevelTable[level];
    RingResult result;
    result.clearPoints = RingGameParams::ClearPointsPerLevel * (level + 1);
    // Whole-number division: level 3 with 8 cells and 1 touch adds 9 / 2 + 5 = 9.
    m_touchesLeft += (row.cells + row.scrambleTouches) / 2 + RingGameParams::TouchesAddedPerClear;
    result.bonusPoints = m_bonus > 0 ? m_bonus * RingGameParams::PointsPerBonusUnit : 0;
    m_results[level] = result;
    return result;
}

void RingPuzzle::RaiseHighScore()
{
    // An equal score sets no record. Once set, the note stays until level 0 or ResetGame clears
    // it.
    if (m_score > m_highScore) {
        m_highScore = m_score;
        m_recordNote = RecordNote;
    }
}

RingPuzzle::TouchOutcome RingPuzzle::ClearLevel()
{
    m_lastClearBonus = m_bonus > 0;
    const RingResult result = ScoreLevelClear(m_level);
    m_score += result.clearPoints + result.bonusPoints;
    RaiseHighScore();
    if (m_level + 1 < kRingLevelCount) return TouchOutcome::LevelCleared;
    // Must follow ScoreLevelClear, whose added touches count here too.
    m_gameClearPoints = m_touchesLeft * RingGameParams::PointsPerTouchLeft;
    m_score += m_gameClearPoints;
    RaiseHighScore();
    return TouchOutcome::GameComplete;
}

RingPuzzle::TouchOutcome RingPuzzle::PlayTouch(int index)
{
    TouchCell(index); // a key beyond the ring still counts as a touch
    // Tested before the cost is taken, so the solving touch is free and a clear with one touch
    // left is no game over.
    if (IsSolved()) return ClearLevel();
    if (m_touchesLeft > 0) --m_touchesLeft;
    if (m_bonus > 0) --m_bonus;
    return m_touchesLeft == 0 ? TouchOutcome::GameOver : TouchOutcome::Continue;
}

// Leaves level, bonus, touches and score alone. An empty or overlong ring is ignored; 32 cells
// still fit, as the array has one more place for the closing 0.
void RingPuzzle::SetCells(const std::u16string& cells)
{
    if (cells.empty() || cells.size() > static_cast<size_t>(MaxCells)) return;
    m_cellCount = static_cast<std::int8_t>(cells.size());
    cells.copy(m_cells, cells.size());
    m_cells[m_cellCount] = 0;
}
