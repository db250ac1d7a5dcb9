// Device options: the stand-in for the device's ReadOption.dll.
//
// Options are integers kept in "<device root>/options.ini" (UTF-8, section [OPTIONS], one
// "KEY=value" line each, keys below). Several processes share the file: each Set is one
// read-modify-write under an advisory lock (flock on "options.ini.lock") and replaces the
// file atomically, so readers always see a whole file. A missing file, key or unreadable
// value gives the option's default. Lines the calls do not know are kept.
//
// Callers bracket their option calls with RegOptionOpen and RegOptionClose, as on the
// device; the calls also work outside such a bracket. No lock is held between them, so a
// caller may send messages (3524) to the shell while its bracket is open.
// Every Set returns TRUE, or FALSE when the file could not be written.
#pragma once

#include "windows.h"

#include <string>
#include <string_view>

BOOL RegOptionOpen();
BOOL RegOptionClose();

// Alarm status, ON_ALARM_STATUS (default 1).
int GetOnAlarmStatus();
BOOL SetOnAlarmStatus(int value);
// Voice output, VOICE_OUTPUT (default 0: programs speak their own texts).
int GetVoiceOutput();
BOOL SetVoiceOutput(int value);
// Warning messages, WARNING_MESSAGE (default 0).
int GetWarningMessage();
BOOL SetWarningMessage(int value);
// Computer braille mode, COMPUTER_BRL_MODE (default 0); shell option number 33.
int GetComputerBrlMode();
BOOL SetComputerBrlMode(int value);
// COM braille display, COM_BRL_DISPLAY (default 1); shell option number 6.
int GetComBrlDisplay();
BOOL SetComBrlDisplay(int value);
// Braille cursor display, BRAILLE_CURSOR_DISPLAY (default 1); shell option number 18.
int GetBrailleCursorDisplay();
BOOL SetBrailleCursorDisplay(int value);
// Sound signal, SOUND_SIGNAL (default 1); shell option number 7.
int GetSoundSignal();
BOOL SetSoundSignal(int value);
// Word wrap, WORD_WRAP_MODE (default 1); shell option number 55.
int GetWordWrapMode();
BOOL SetWordWrapMode(int value);
// Users of the compass chip, COMPASS_SENSOR_COUNT (default 0, never below 0). Prefer the
// atomic Increment/Decrement: a Get followed by a Set can lose another process's change.
int GetCompassSensorCount();
BOOL SetCompassSensorCount(int value);
int IncrementCompassSensorCount(); // the new count
int DecrementCompassSensorCount(); // the new count, at least 0
// GPS at start-up, GPS_INITIAL_MODE (default 1; 0 means the user switched GPS off).
int GetGPSInitialMode();
BOOL SetGPSInitialMode(int value);

// ---- C++ helpers ----

// Any option by its key; the default when it is missing or unreadable.
int GetDeviceOption(std::string_view key, int defaultValue);
bool SetDeviceOption(std::string_view key, int value);
// Adds delta to an option in one locked step, never going below floor; a missing option
// starts from defaultValue. Returns the new value (the old one when the file cannot be written).
int AdjustOption(std::string_view key, int delta, int floor, int defaultValue = 0);
// The host path of the options file.
std::string GetOptionsFilePath();
