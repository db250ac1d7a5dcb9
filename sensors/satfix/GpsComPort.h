// The GPS receiver: its power switch, its serial port and the reader thread that feeds
// the port's bytes to the NMEA parser once a second.
#pragma once

#include "GpsData.h"
#include "NmeaParser.h"

#include "wincomm.h"
#include "winuser.h"

#include <atomic>

class CGpsComPort {
public:
    CGpsComPort();
    virtual ~CGpsComPort();
    CGpsComPort(const CGpsComPort&) = delete;
    CGpsComPort& operator=(const CGpsComPort&) = delete;

    static constexpr int kNoPowerDriver = 256;

    // 1 switches the receiver on, 0 off; 0, or kNoPowerDriver when "HKP1:" is missing.
    int SetPower(int state);
    // Opens "COM2:" at 9600 baud and starts the reader (reopening a port already open).
    BOOL Start();
    // Ends the reader and closes the port; nothing when the port is closed.
    void Stop();
    void SetLocation(double latitude, double longitude);
    // The reader drains the port once a second: a receiver that gave no sentence at this many
    // drains in a row (about three seconds) is silent. Counted in drains, not on the clock, so
    // that a host's clock running ahead of the reader does not make it so.
    static constexpr int kSilentDrains = 3;
    // Copies the record; true while the receiver speaks (a sentence, with or without a fix,
    // came at one of the last kSilentDrains drains or since the last drain began), so that a
    // host tells a silent receiver from a live one. False while no reader runs.
    bool GetData(GpsData* out);

private:
    class Lock : public CNmeaParser::RecordLock {
    public:
        explicit Lock(CRITICAL_SECTION* cs)
            : m_cs(cs)
        {
        }
        void Enter() override { EnterCriticalSection(m_cs); }
        void Leave() override { LeaveCriticalSection(m_cs); }

    private:
        CRITICAL_SECTION* m_cs;
    };

    BOOL OpenPort(LPCWSTR name, DWORD baud);
    void ClosePort();
    void StartReader();
    void StopReader();
    DWORD Read(void* buffer, DWORD size);
    void DrainPort();
    void Silence();
    static DWORD ReaderThread(LPVOID self);
    static DWORD SecondThread(LPVOID self);

    HANDLE m_port = INVALID_HANDLE_VALUE;
    HANDLE m_secondThread = nullptr;
    std::atomic<int> m_open { 0 };
    OVERLAPPED m_readRequest {};
    OVERLAPPED m_writeRequest {};
    GpsData m_record {};
    // Under the lock: drains in a row without a sentence, and the parser's sentence count when
    // the last drain ended. Silent before the first start and after each stop, so a start
    // whose port does not open leaves the receiver silent.
    int m_quietDrains = kSilentDrains;
    uint32_t m_sentencesDrained = 0;

    CRITICAL_SECTION m_lock;
    HANDLE m_readerThread = nullptr;
    HANDLE m_wakeEvent = nullptr;
    std::atomic<int> m_running { 0 };
    HANDLE m_secondWake = nullptr; // ends the second thread's wait at a close
    Lock m_recordLock;
    CNmeaParser m_parser;
};
