// The four display families and their frames:
//   types 1, 2          FF FF 02 1E 00 03, then 00 c for each cell (40 or 32 cells)
//   types 3, 4, 5, 10   1B 42 <offset> <cells> c1 ... cN 0D (20, 40, 80, 66 cells), with
//                       optional status cells 1B 42 00 <n> s1 ... sn 0D
//   type 6              FF FF 02 00 01 c1 ... c46
//   types 7, 8, 9       FF FF 31 00 N 00 c1 ... cN after an open frame; type 7 asks the
//                       display for N, 8 has 16 cells, 9 has 24
#pragma once

#include "DisplayKeys.h"
#include "DisplayLink.h"

namespace pgmtlink {

class PairFrameDisplay : public DisplayLink {
public:
    explicit PairFrameDisplay(int type);
    int Print(const char* text, int p1, int p2, int p3) override;

protected:
    int FeedKey(std::uint8_t byte) override;
};

class EscFrameDisplay : public DisplayLink {
public:
    explicit EscFrameDisplay(int type);
    // p3 = 1: the first characters go to the status cells, the rest to the main line.
    int Print(const char* text, int p1, int p2, int p3) override;

protected:
    int FeedKey(std::uint8_t byte) override;

private:
    int m_statusCells;
    std::uint8_t m_offset;
};

class FlatFrameDisplay : public DisplayLink {
public:
    FlatFrameDisplay();
    int Print(const char* text, int p1, int p2, int p3) override;

protected:
    int FeedKey(std::uint8_t byte) override;
};

class SessionFrameDisplay : public DisplayLink {
public:
    explicit SessionFrameDisplay(int type);
    // Sends the open frame; type 7 then asks for its length (up to 25 seconds).
    void Open(int port, int baud) override;
    // Sends the close frame first.
    void Close() override;
    // After a close frame the next print sends no open frame.
    int Print(const char* text, int p1, int p2, int p3) override;
    // Type 7 asks the display again.
    int Length() override;

protected:
    // Key 521 also sends the close frame.
    int FeedKey(std::uint8_t byte) override;

private:
    int SendOpenFrame();
    void SendCloseFrame();
    int QueryLength();

    int m_frameState = 0; // 1 opened at creation, -1 after a close frame
    SwitchKeys m_switches;
};

} // namespace pgmtlink
