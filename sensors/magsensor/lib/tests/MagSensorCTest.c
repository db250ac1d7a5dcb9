/* A host written in C: the header compiles as C and every export is called, also with NULL
 * pointers, refused codes, a too-short record buffer and in each state where it is refused. */
#include "MagSensor.h"
#include "tivctest.h"

#include <string.h>

int MagSensorCTest(void);

static int g_records;

static void OnRecord(CompassData* data)
{
    (void)data;
    ++g_records;
}

static void OnStage(int stage)
{
    (void)stage;
}

/* Idle (state 1): getters, setters and their bad arguments. */
static int WhileIdle(void)
{
    int failures = 0;
    unsigned int milliseconds = 0;
    int value = -1;
    CompassData record;

    TIV_CHECK(MGS_GetSampleTime(NULL) == 1);
    TIV_CHECK(MGS_GetRingBuffSize(NULL) == 1);
    TIV_CHECK(MGS_GetMagDec(NULL) == 1);
    TIV_CHECK(MGS_GetDir(NULL) == 1);
    TIV_CHECK(MGS_GetDataNum(NULL) == 1);
    TIV_CHECK(MGS_GetData(NULL, &value) == 1);
    TIV_CHECK(MGS_GetData(&record, NULL) == 1);

    TIV_CHECK(MGS_SetSampleTime(20) == 0);
    TIV_CHECK(MGS_GetSampleTime(&milliseconds) == 0 && milliseconds == 20);
    TIV_CHECK(MGS_SetRingBuffSize(4) == 0);
    TIV_CHECK(MGS_GetRingBuffSize(&value) == 0 && value == 4);
    TIV_CHECK(MGS_SetMagDec(-705) == 0);
    TIV_CHECK(MGS_GetMagDec(&value) == 0 && value == -705);
    TIV_CHECK(MGS_SetMagDecFromLocation(3568, 13976) == 0);
    TIV_CHECK(MGS_GetMagDec(&value) == 0 && value == 691);
    TIV_CHECK(MGS_SetDir(0x66) == 1); /* no source 6 */
    TIV_CHECK(MGS_SetDir(0x01) == 0);
    TIV_CHECK(MGS_GetDir(&value) == 0 && value == 0x01);

    /* Nothing runs: the calls of the other states are refused. */
    TIV_CHECK(MGS_StopSensor() == 2);
    TIV_CHECK(MGS_RestartSensor() == 2);
    TIV_CHECK(MGS_EndSensor() == 2);
    TIV_CHECK(MGS_CalibrationCancel() == 2);
    TIV_CHECK(MGS_StartSensor(3, NULL) == 1);
    TIV_CHECK(MGS_StartSensor(-1, NULL) == 1);
    TIV_CHECK(MGS_StartSensor(1, NULL) == 1);
    TIV_CHECK(MGS_CalibrationStart(NULL) == 1);
    TIV_CHECK(MGS_SetSampleTime(5) == 0);
    TIV_CHECK(MGS_StartSensor(0, NULL) == 1); /* sampling faster than 8 ms */
    TIV_CHECK(MGS_SetSampleTime(20) == 0);
    TIV_CHECK(MGS_SetRingBuffSize(-1) == 0);
    TIV_CHECK(MGS_StartSensor(0, NULL) == 0x20);
    TIV_CHECK(MGS_SetRingBuffSize(4) == 0);
    return failures;
}

/* On demand (mode 2): running, paused, running again, ended. */
static int OnDemand(void)
{
    int failures = 0;
    int count = 0;
    CompassData records[2];

    TIV_CHECK(MGS_StartSensor(2, NULL) == 0);
    TIV_CHECK(MGS_StartSensor(2, NULL) == 2);
    TIV_CHECK(MGS_SetSampleTime(20) == 2);
    TIV_CHECK(MGS_SetRingBuffSize(4) == 2);
    TIV_CHECK(MGS_SetMagDec(0) == 2);
    TIV_CHECK(MGS_SetMagDecFromLocation(0, 0) == 2);
    TIV_CHECK(MGS_SetDir(0x01) == 2);
    TIV_CHECK(MGS_RestartSensor() == 2);
    TIV_CHECK(MGS_CalibrationStart(OnStage) == 2);
    TIV_CHECK(MGS_GetDataNum(&count) == 0 && count == 1);
    count = 0;
    TIV_CHECK(MGS_GetData(records, &count) == 1); /* no room for the sample */
    memset(records, 0x55, sizeof records);
    count = 2;
    TIV_CHECK(MGS_GetData(records, &count) == 0 && count == 1);
    TIV_CHECK(records[0].reserved1[0] == 0 && records[0].reserved2[2] == 0);
    TIV_CHECK(records[1].reserved1[0] == 0x55555555); /* one record only */

    TIV_CHECK(MGS_StopSensor() == 0);
    TIV_CHECK(MGS_StopSensor() == 2);
    TIV_CHECK(MGS_SetSampleTime(20) == 2);
    TIV_CHECK(MGS_SetDir(0x66) == 1);
    TIV_CHECK(MGS_SetDir(0x01) == 0); /* allowed while paused */
    TIV_CHECK(MGS_RestartSensor() == 0);
    TIV_CHECK(MGS_EndSensor() == 0);
    TIV_CHECK(MGS_EndSensor() == 2);
    return failures;
}

/* Ring buffer (mode 0) and callback (mode 1): nothing is sampled before the host's loop runs. */
static int RingAndCallback(void)
{
    int failures = 0;
    int count = 5;
    CompassData record;

    TIV_CHECK(MGS_StartSensor(0, NULL) == 0);
    TIV_CHECK(MGS_GetDataNum(&count) == 0 && count == 0);
    count = 0;
    TIV_CHECK(MGS_GetData(&record, &count) == 0 && count == 0);
    count = 1;
    TIV_CHECK(MGS_GetData(&record, &count) == 0 && count == 0); /* the ring is empty */
    TIV_CHECK(MGS_StopSensor() == 0);
    TIV_CHECK(MGS_EndSensor() == 0); /* ends from paused */

    TIV_CHECK(MGS_StartSensor(1, OnRecord) == 0);
    count = 1;
    TIV_CHECK(MGS_GetData(&record, &count) == 0 && count == 1); /* copies nothing */
    TIV_CHECK(MGS_GetDataNum(&count) == 0 && count == 1);
    TIV_CHECK(MGS_EndSensor() == 0);
    return failures;
}

static int Calibration(void)
{
    int failures = 0;
    TIV_CHECK(MGS_CalibrationStart(OnStage) == 0);
    TIV_CHECK(MGS_CalibrationStart(OnStage) == 2);
    TIV_CHECK(MGS_StartSensor(2, NULL) == 2);
    TIV_CHECK(MGS_SetMagDec(0) == 2);
    TIV_CHECK(MGS_SetDir(0x01) == 2);
    TIV_CHECK(MGS_StopSensor() == 2);
    TIV_CHECK(MGS_RestartSensor() == 2);
    TIV_CHECK(MGS_CalibrationCancel() == 0);
    TIV_CHECK(MGS_CalibrationCancel() == 2);
    return failures;
}

/* The number of failed checks; the library is idle again afterwards. */
int MagSensorCTest(void)
{
    int failures = WhileIdle() + OnDemand() + RingAndCallback() + Calibration();
    return failures + (g_records != 0); /* the host's loop never ran */
}
