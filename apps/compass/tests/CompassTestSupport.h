// What the navigator's window tests share: the program under the stand-in shell on the
// virtual clock, on the engine library with the simulated devices, and the texts it said.
//
// The engine is one per process: it started at the first test that called it and read its
// settings file then. Each test gives it the values it needs through its setters.
#pragma once

#include "CompassApp.h"
#include "MainFrame.h"

#include "tivharness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compass::test {

// The settings file as the program keeps it.
std::string ReadSettings();
void WriteSettings(const std::string& text);
// Speech texts of the transcript, as UTF-8.
std::vector<std::string> Spoken();
// Braille lines of the transcript.
std::vector<std::string> Shown();
// Sound cues played.
int CuesPlayed(const char16_t* cue);
// Refusal beeps asked of the shell.
int Beeps();
// The transcript as the console prints it; also written to the file that COMPASS_KEEP_TRANSCRIPT
// names, to renew a kept transcript.
std::vector<std::string> PrintedLines();

class CompassTest : public testing::Test {
protected:
    // The engine's sources back to the internal compass and GPS, no paired device, no
    // settings of the program's, the engine's own calls, the chip without its offset.
    void SetUp() override;
    void TearDown() override;

    void Start();
    CMainFrame& Frame() { return *app.Frame(); }
    // Stops positioning and forgets what was said, for tests of the frame's own parts.
    void Quiet();
    // A key through the frame's dispatch, its messages handled; keys pressed in turn and what
    // was said meanwhile.
    void Press(UINT key);
    std::vector<std::string> Say(std::initializer_list<UINT> keys);

    CCompassApp app;
    tiv::ShellHarness h; // 2026-04-01 10:00 in Tokyo; closes the program first
};

} // namespace compass::test
