// The busy cue: a worker that plays "copy.wav" every five seconds while long work runs on the
// user's thread, so that the cue keeps sounding while that thread is blocked.
//
// Its user makes one on the heap, calls Start, does the work, then Stop, WaitForEnd and Close
// and deletes it. Only the stop event and the sound player are touched by the worker.
#pragma once

#include "afxwin.h"

class CBusySoundThread {
public:
    static constexpr DWORD kPeriodMs = 5000;

    // periodMs: the time between two cues (a test's shorter one).
    explicit CBusySoundThread(DWORD periodMs = kPeriodMs)
        : m_periodMs(periodMs)
    {
    }
    // A worker still running is stopped and waited for.
    ~CBusySoundThread();
    CBusySoundThread(const CBusySoundThread&) = delete;
    CBusySoundThread& operator=(const CBusySoundThread&) = delete;

    // Makes the stop event, unsignalled, and starts the worker. A stop asked for before the
    // worker first waits still ends it, without a sound: the worker never resets the event.
    void Start();
    void Stop();
    // Waits for the worker to end: without a time limit, or at most ms (false when it had not
    // ended by then).
    void WaitForEnd();
    bool WaitForEnd(DWORD ms);
    // Closes the stop event and deletes the worker's thread object.
    void Close();

    static UINT ThreadProc(LPVOID param);

private:
    DWORD m_periodMs;
    CWinThread* m_thread = nullptr;
    HANDLE m_stopEvent = nullptr;
};
