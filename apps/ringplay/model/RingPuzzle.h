// The ring puzzle: a ring of glyph cells where touching a cell turns its two
// neighbours; a level is cleared when every cell shows the same glyph.
#pragma once

#include <cstdint>
#include <random>
#include <string>

struct RingLevel {
    std::int8_t cells;
    std::int8_t scrambleTouches;
};

constexpr int kRingLevelCount = 20;
extern const RingLevel RingLevelTable[kRingLevelCount];

struct RingGameParams {
    static constexpr std::int32_t ClearPointsPerLevel = 100;
    static constexpr std::int32_t PointsPerBonusUnit = 25;
    static constexpr std::int32_t StartingTouches = 10;
    static constexpr std::int32_t TouchesAddedPerClear = 5;
    static constexpr std::int32_t PointsPerTouchLeft = 100;
};

struct RingResult {
    std::int32_t clearPoints = 0;
    std::int32_t bonusPoints = 0;
};

class RingPuzzle {
public:
    static constexpr int MaxCells = 32;
    static constexpr char16_t GlyphU = u'\u30A6'; // ウ
    static constexpr char16_t GlyphFu = u'\u30D5'; // フ
    static constexpr char16_t GlyphMe = u'\u30E1'; // メ
    static const char16_t* const RecordNote; // 記録更新

    // What one touch during play led to.
    enum class TouchOutcome { Continue, LevelCleared, GameComplete, GameOver };

    RingPuzzle();

    // Prepares the ring of a level (0 to 19); level 0 also starts a new game.
    // Returns false and changes nothing for a level outside the table.
    bool SetupLevel(int level);
    // Before the first game: every counter 0, no record note, an empty ring.
    // The high score stays.
    void ResetGame();
    // 1 when the index lies in the ring and its neighbours were turned, else 0.
    int TouchCell(int index);
    bool IsSolved() const;
    // Clear and bonus points of the level just cleared; adds to touches left.
    RingResult ScoreLevelClear(int level);

    // One routing key on the game screen: the touch, then either the clear
    // (scoring, high score, game-clear points) or the cost of the touch.
    TouchOutcome PlayTouch(int index);
    // True when the last clear was made with bonus left.
    bool LastClearHadBonus() const { return m_lastClearBonus; }

    // Sets the ring directly (for a restored or prepared position).
    void SetCells(const std::u16string& cells);

    static char16_t NextGlyph(char16_t glyph);

    const char16_t* Cells() const { return m_cells; }
    std::u16string CellText() const { return std::u16string(m_cells, m_cellCount); }
    int CellCount() const { return m_cellCount; }
    char16_t StartGlyph() const { return m_startGlyph; }
    int Level() const { return m_level; }
    std::int32_t Bonus() const { return m_bonus; }
    std::int32_t TouchesLeft() const { return m_touchesLeft; }
    const RingResult& Result(int level) const { return m_results[ClampLevel(level)]; }
    std::int32_t GameClearPoints() const { return m_gameClearPoints; }
    std::int32_t Score() const { return m_score; }
    std::int32_t HighScore() const { return m_highScore; }
    const std::u16string& RecordNoteText() const { return m_recordNote; }

    void SetHighScore(std::int32_t value) { m_highScore = value; }
    // For a game resumed or arranged by the window (and by tests).
    void SetTouchesLeft(std::int32_t value) { m_touchesLeft = value; }
    void SetBonus(std::int32_t value) { m_bonus = value; }
    void SetScore(std::int32_t value) { m_score = value; }

private:
    static int ClampLevel(int level)
    {
        return level < 0 ? 0 : (level >= kRingLevelCount ? kRingLevelCount - 1 : level);
    }
    void RaiseHighScore();
    TouchOutcome ClearLevel();

    char16_t m_cells[MaxCells + 1] = {};
    std::int8_t m_cellCount = 0;
    char16_t m_startGlyph = GlyphU;
    int m_level = 0;
    std::int32_t m_bonus = 0;
    std::int32_t m_touchesLeft = 0;
    RingResult m_results[kRingLevelCount] = {};
    std::int32_t m_gameClearPoints = 0;
    std::int32_t m_score = 0;
    std::int32_t m_highScore = 0;
    std::u16string m_recordNote;
    bool m_lastClearBonus = false;
    std::mt19937 m_random;
};
