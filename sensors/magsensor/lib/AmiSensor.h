// The compass chip device: powers the chip through the "AMI1:" driver while sharing the
// system-wide use counter, keeps the parameter block in "\NAND\ami_Sensor_param.pam",
// reads raw samples through the compass algorithm and turns them into CompassData
// records (axis mapping, offsets, steps, tilt-compensated heading).
#pragma once

#include "AmiRecords.h"
#include "LogFile.h"
#include "MagSensor.h"

#include <cstdint>

class CAmiSensor {
public:
    // PowerOn gives up after this many refused starts; Start then returns kChipStartFailed.
    static constexpr int kPowerOnAttempts = 3;
    static constexpr int kChipStartFailed = 3;

    CAmiSensor();
    ~CAmiSensor();
    CAmiSensor(const CAmiSensor&) = delete;
    CAmiSensor& operator=(const CAmiSensor&) = delete;

    int SetSampleTime(unsigned int ms);
    int GetSampleTime(unsigned int* ms) const;
    int SetRingBuffSize(int records);
    int GetRingBuffSize(int* records) const;
    int SetDir(int code);
    int GetDir(int* code) const;

    int Start(int mode, MGS_DataCallback callback);
    int Stop();
    int Restart();

    // One sample into *data; 0 in every case (a failed chip read repeats the last record).
    int GetData(CompassData* data);
    // Fills *result from one sample; false when the raw read failed (result untouched).
    bool ReadResult(AmiResult* result);
    void AdjustOffsets(int x, int y, int z);

    // The field's components along the device's two horizontal axes and the vertical one,
    // the tilt given by the acceleration removed. False for an acceleration that gives no tilt.
    static bool LevelField(
        double ax, double ay, double az, double mx, double my, double mz, double* h1, double* h2, double* v);
    // Radians in (-pi, pi]; false when the acceleration gives no tilt.
    static bool ComputeHeading(
        double ax, double ay, double az, double mx, double my, double mz, double* angle);
    // 1/100 degree from an angle in radians (36000 when it rounds up to a full turn).
    static int HeadingFromAngle(double angle);
    static int CorrectHeading(int heading, int declination);
    void DetectStep(double ax, double ay, double az, int* walking, int* steps);

    CLogFile m_log;
    CString m_logPath;
    int m_offsetX = 0, m_offsetY = 0, m_offsetZ = 0; // chip axes, 0.1 uT
    int m_declination = 0; // the library's, 1/100 degree

    int XSource() const { return m_xSource; }
    int YSource() const { return m_ySource; }
    int ZSource() const { return m_zSource; }

private:
    int PowerOn();
    void PowerOff();
    bool ReadParamFile();
    void WriteParamFile();
    void Log(const char16_t* text);

    unsigned int m_sampleTime = 0;
    int m_ringSize = 0;
    int m_startMode = 2;
    CompassData m_record {};
    int m_dirCode = 6;
    int m_xSource = 2, m_ySource = 1, m_zSource = 0;
    MGS_DataCallback m_callback = nullptr;

    // Step detector.
    int m_phase = 0;
    int m_walking = 0;
    int m_steps = 0;
    uint32_t m_elapsed = 0;
    uint32_t m_lastTick = 0;
    bool m_firstStep = true;
};
