// The library's one application object: the chip device, the sensor states with their
// window-less timer and ring buffer, the calibration and the magnetic declination.
#pragma once

#include "AmiSensor.h"
#include "LogFile.h"
#include "MagSensor.h"
#include "TivWinApp.h"

#include <cstdint>
#include <memory>

// Calls are expected on one thread, the one whose message loop delivers the timer; no member is
// guarded by a lock.
class CMagSensorApp : public CTivWinApp {
public:
    // The values are compared whole, except that calibration is also recognised by its bit 8,
    // which new states must leave clear.
    enum State : int8_t { kIdle = 1, kRunning = 2, kPaused = 4, kCalibrating = 10 };
    static constexpr int kNoMemory = 0x20;

    CMagSensorApp();
    ~CMagSensorApp() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    int SetSampleTime(unsigned int ms);
    int SetRingBuffSize(int records);
    int SetMagDec(int declination);
    int SetMagDecFromLocation(int latitude, int longitude);
    int GetSampleTime(unsigned int* ms);
    int GetRingBuffSize(int* records);
    int GetMagDec(int* declination);
    int SetDir(int code);
    int GetDir(int* code);
    int StartSensor(int mode, MGS_DataCallback callback);
    int StopSensor();
    int RestartSensor();
    int EndSensor();
    int GetDataNum(int* count);
    int GetData(CompassData* records, int* count);
    int CalibrationStart(MGS_CalibCallback callback);
    int CalibrationCancel();

    // 1/100 degree from a position in 1/100 degree.
    static int DeclinationAt(int latitude, int longitude);
    // Sector of a heading (1/100 degree); 36000 is the direction of 0.
    static int SectorOf(int heading);
    static bool IsLevel(const CompassData& sample, bool faceUp);

    void OnTimer(UINT_PTR id);
    int8_t State() const { return m_state; }

    CAmiSensor m_sensor;

private:
    void Log(const char16_t* text);
    void ReadSettings();
    void SaveSettings();
    int RecreateRing();
    void ReleaseRing();
    void Push(const CompassData& record);
    bool Take(CompassData* record);
    bool StartTimer();
    void StopTimer();
    void SampleTick();
    void CalibrationTick();
    void CollectSector(const CompassData& sample);
    void FinishCalibration(const CompassData& faceDown);
    void EndCalibration();

    CLogFile m_log;
    int8_t m_state = kIdle;
    // Outlives EndSensor, so GetData and GetDataNum follow the last successful start even when
    // idle.
    int m_startMode = 2;
    std::unique_ptr<CompassData[]> m_ring;
    // While a ring exists, the count is at most the capacity and the write index equals (read +
    // count) modulo capacity.
    uint32_t m_ringCapacity = 0, m_ringCount = 0, m_ringWrite = 0, m_ringRead = 0;
    CString m_logPath;
    CString m_iniPath;
    // Kept as read from the settings file and written back unchanged, so a 2 stays 2.
    int m_logSwitch = 0;
    // 0 means that no timer is running.
    UINT_PTR m_timerId = 0;

    int m_sectorSeen[24] = {};
    // Entries of tables A and B are valid where m_sectorSeen holds 1.
    CompassData m_tableA[24] = {};
    CompassData m_tableB[24] = {};
    CompassData m_tableC[256] = {};
    // Counts all level face-up samples of stage 1, not just the 256 kept in table C.
    int m_stageOneCount = 0;
    // 0 while sectors are being collected, 1 while waiting for the device to be turned face down.
    uint8_t m_stage = 0;
    uint32_t m_startTick = 0;

    MGS_DataCallback m_dataCallback = nullptr;
    MGS_CalibCallback m_calibCallback = nullptr;
};
