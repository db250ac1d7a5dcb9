// The device media player (MediaPlayer.dll's CMediaPlayer), playing for real through libmpv.
//
// A program loads an audio file by its device path, starts it and asks whether it still plays.
// The file may grow while it plays: the player follows what is appended and stands once it has
// played everything written and nothing more came for a moment (kMediaIdleMs). Every call also
// goes to the device transcript as a media event: "load PATH", "play", "stop", "volume LEVEL".
//
// The sound goes to the machine's sound output, or nowhere when the environment variable
// TIV_AUDIO_OUTPUT is "null" (every test runs so); without a sound device the player plays to
// nothing and says so once, as a note. Calls come from one thread (the program's main thread).
#pragma once

#include <memory>

#include "windows.h"

// How long a file may stay without new data at its end before the player takes it as ended.
inline constexpr int kMediaIdleMs = 1000;
// The longest hrLoadPlayFile waits for the file to open.
inline constexpr int kMediaLoadWaitMs = 8000;

class CMediaPlayer {
public:
    CMediaPlayer();
    // Stops playing and ends the player's engine with the object.
    ~CMediaPlayer();
    CMediaPlayer(const CMediaPlayer&) = delete;
    CMediaPlayer& operator=(const CMediaPlayer&) = delete;

    // The shell window and the program's window; kept, nothing is sent to them.
    void SetWndHandle(HWND taskWnd, HWND localWnd);
    // Opens the file (a device path) paused, replacing the one before: 0 once it is open and
    // holds audio; non-zero, with nothing loaded, for a missing file, a file without audio, or
    // one that did not open within kMediaLoadWaitMs.
    HRESULT hrLoadPlayFile(LPCWSTR path);
    // Starts the loaded file: 0, and the player plays from then on until the end of what was
    // written or a failure; non-zero with nothing loaded.
    HRESULT hrPlay();
    // Stops and unloads the file; 0.
    HRESULT hrStop();
    // Hundredths of a decibel, 0 full and below it quieter (the programs use -700 to 0); kept
    // for the files that follow. 0.
    HRESULT hrSetVolume(long level);
    BOOL boIsPlaying();
    // True before any load, and from the end of playing (or a stop or failure) on.
    BOOL boIsStopped();

    HWND GetTaskWnd() const { return m_taskWnd; }
    HWND GetLocalWnd() const { return m_localWnd; }

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    HWND m_taskWnd = nullptr;
    HWND m_localWnd = nullptr;
};
