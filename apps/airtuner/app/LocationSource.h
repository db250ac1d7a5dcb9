// Where Airtuner's position comes from: one GPS source of three, chosen by the user and kept
// in the device's settings file "\windows\WKS_DLL.ini": 0 a Bluetooth receiver (the serial
// NMEA reader on "COM6:"), 1 a phone on the network, 2 the built-in receiver (Satfix, loaded
// by name). A window-less timer of the main thread polls the running source once a second,
// finds it lost after ten silent ticks and runs the positioning step, which calls back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "BtSerialPort.h"
#include "NmeaFix.h"
#include "Satfix.h"
#include "SerialGps.h"
#include "afxstr.h"
#include "windows.h"

// What the location object keeps and hands to its callback.
struct LocationData {
    std::uint32_t elapsedMs = 0; // since the position was last set
    double setLatitude = 0;
    double setLongitude = 0;
    double setThird = 0; // the phone's third value when the step set it, else 0
    std::int32_t setWords[2] = {};
    double latitude = 0; // the current position
    double longitude = 0;
    double third = 0;
    double fourth = 0;
    std::int32_t changed = 0; // the last step changed position or fix, or set the position
    serialgps::NmeaFix fix {};
    std::int32_t phone[10] = {}; // the phone's last record, kept only
    std::int32_t running = 0; // bit 0: a source started and not found lost
};

class CLocationSource {
public:
    enum Type { Bluetooth = 0, Phone = 1, BuiltIn = 2 };
    enum Result {
        Ok = 0,
        Refused = 1,
        AlreadyStarted = 255,
        BtPortNotOpened = 66,
        PhoneNotStarted = 69,
        NoGpsLibrary = 81,
        GpsStartFailed = 82,
    };
    using Callback = std::function<void(const CLocationSource&)>;
    static constexpr UINT_PTR kPollTimer = 7;
    static constexpr UINT kPollMs = 1000;
    static constexpr int kSilentTicks = 10;

    // Lists the paired devices, binds Satfix when it loads and reads the settings.
    CLocationSource();
    // Stops a running source and frees Satfix.
    ~CLocationSource();
    CLocationSource(const CLocationSource&) = delete;
    CLocationSource& operator=(const CLocationSource&) = delete;

    // 1 for the Bluetooth receiver and the phone, for the built-in one only with Satfix.
    int IsSourceAvailable(int type) const;
    int GetGpsType(int* type) const;
    // The phone's address in the system code page (at most 1024 bytes).
    int GetPhoneIp(std::string* ip) const;
    // 1 for a type above 2, 81 for the built-in one without Satfix; else keeps the type,
    // writes GPS_TYPE and returns 0.
    int SetGpsType(int type);
    // The first paired device of that name (narrow, at most 512 bytes; null: none); 0 when
    // found, else 1 and the choice stays.
    int SelectBtDevice(const char* name);
    int SetPosition(double latitude, double longitude, double third);
    // 0, or 255, 66, 69, 81, 82.
    int Start(Callback callback);
    int Stop();
    // Reads the paired devices again while no source runs (a receiver paired meanwhile); the
    // device is chosen again by name at the next Bluetooth start.
    void RescanDevices();

    // Text as narrow bytes of the system code page, at most that many, cut at a character
    // boundary.
    static std::string NarrowWithin(const CString& text, std::size_t bytes);

    const LocationData& Data() const { return m_data; }
    const serialgps::CBtSerialPort& BtPort() const { return m_btPort; }
    bool HasSatfix() const { return m_satfix != nullptr; }

private:
    void LoadSettings();
    void ReleaseBtPort();
    void OnPoll();
    void PositioningStep();
    static void PollProc(HWND, UINT, UINT_PTR id, DWORD);

    LocationData m_data;
    int m_gpsType = Bluetooth;
    int m_bSettingsLoaded = 0;
    CString m_strPhoneIp = u"0.0.0.0";
    int m_nDevice = -1;
    int m_bStarted = 0;
    int m_bSerialRunning = 0;
    int m_bPhoneRunning = 0;
    int m_bBuiltInRunning = 0;
    int m_bSerialNew = 0;
    std::uint8_t m_nSerialMisses = 0;
    std::uint8_t m_bBuiltInData = 0;
    std::uint8_t m_nBuiltInMisses = 0;
    int m_bFirstFix = 0;
    int m_nSteps = 0;
    UINT_PTR m_timerId = 0;
    DWORD m_tickSet = 0;
    serialgps::CBtSerialPort m_btPort;
    serialgps::CSerialGps m_serialGps;
    HMODULE m_satfix = nullptr;
    GPP_InitLocationProc m_initLocation = nullptr;
    GPP_StartGPSProc m_startGps = nullptr;
    GPP_EndGPSProc m_endGps = nullptr;
    GPP_GetDataProc m_getData = nullptr;
    Callback m_callback;
};
