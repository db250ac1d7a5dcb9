/*
 * Puts the engine, simulated devices and settings into a known state around each window test,
 * drives the frame by keys, and reads results back from the device transcript. The transcript is
 * shared by the whole process and grows until cleared, so the readers report everything since the
 * last clear. A test calls Start first, as the other frame helpers need a running program, then
 * usually Quiet or Say to begin from an empty transcript.
 */
#include "CompassTestSupport.h"

#include "EngineSeam.h"
#include "PairedDevices.h"

#include "codepage.h"
#include "nmeaplay.h"
#include "phonesim.h"
#include "tivtest.h"
#include "winfile.h"

#include <cstdlib>
#include <fstream>

namespace compass::test {

namespace {

std::string SettingsHostPath()
{
    return DevicePathToHost(u"\\flashdisk\\program\\WKS_DLL.ini");
}

std::vector<std::string> TextsOf(tiv::DeviceEvent::Kind kind)
{
    std::vector<std::string> texts;
    for (const tiv::DeviceEvent& event : tiv::DeviceTranscript())
        if (event.kind == kind) texts.push_back(tiv::test::Utf8(event.text));
    return texts;
}

} // namespace

std::string ReadSettings()
{
    return tiv::test::ReadHostFile(SettingsHostPath());
}

void WriteSettings(const std::string& text)
{
    std::ofstream(SettingsHostPath(), std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Spoken()
{
    return TextsOf(tiv::DeviceEvent::Speech);
}

std::vector<std::string> Shown()
{
    return TextsOf(tiv::DeviceEvent::Braille);
}

int CuesPlayed(const char16_t* cue)
{
    int count = 0;
    for (const tiv::DeviceEvent& event : tiv::DeviceTranscript())
        count += event.kind == tiv::DeviceEvent::Sound && event.text == cue;
    return count;
}

int Beeps()
{
    int count = 0;
    for (const tiv::DeviceEvent& event : tiv::DeviceTranscript())
        count += event.kind == tiv::DeviceEvent::Beep;
    return count;
}

std::vector<std::string> PrintedLines()
{
    const std::vector<std::string> printed = tiv::ShellHarness::ConsoleLines();
    // Without the variable nothing is written; with it, each call overwrites the file.
    if (const char* keep = std::getenv("COMPASS_KEEP_TRANSCRIPT")) {
        std::ofstream out(keep, std::ios::binary);
        for (const std::string& line : printed)
            out << line << "\n";
    }
    return printed;
}

void CompassTest::SetUp()
{
    ResetEngineSeam();
    serialgps::test::ForgetDevices();
    tiv::StopNmeaLog();
    tiv::LosePhone();
    std::ofstream(DevicePathToHost(u"\\flashdisk\\program\\MagSensor.ini"))
        << "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=0\n";
    NVE_SetUseSensor("ONHAND");
    NVE_SetUseGPS(2);
    WriteSettings("");
    // Cleared last, so nothing the steps above put in the transcript counts for the test.
    h.ClearTranscript();
}

void CompassTest::TearDown()
{
    // The program closes before the seam is reset, so it shuts down with the same engine calls the
    // test ran on.
    h.Close();
    tiv::StopNmeaLog();
    ResetEngineSeam();
}

void CompassTest::Start()
{
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(h.Start(app, u"compass"));
    ASSERT_NE(app.Frame(), nullptr);
}

void CompassTest::Quiet()
{
    Frame().StopPositioning();
    // Messages still queued are handled before the clearing, or their texts would show up in the
    // test.
    h.Pump();
    h.ClearTranscript();
}

void CompassTest::Press(UINT key)
{
    Frame().OnKeyMessage(key, 0);
    h.Pump();
}

std::vector<std::string> CompassTest::Say(std::initializer_list<UINT> keys)
{
    // Cleared once, before the first key, so the result holds the texts of all the keys in order.
    h.ClearTranscript();
    for (UINT key : keys)
        Press(key);
    return Spoken();
}

} // namespace compass::test
