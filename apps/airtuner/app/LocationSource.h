// Where Airtuner's position comes from: one GPS source of three (0 a Bluetooth receiver, 1 a
// phone on the network, 2 the built-in receiver), chosen by the user. None is offered yet and
// no Bluetooth device is listed: a start fails quietly, and the position stays the one set
// last, which the service's location header carries.
#pragma once

#include "afxstr.h"

class CLocationSource {
public:
    using Callback = void (*)(CLocationSource& source);

    // 1 when the source of that type can be started.
    int IsSourceAvailable(int type) const;
    // The chosen type; 1 when given no place.
    int GetGpsType(int* type) const;
    // 1 for a type above 2; otherwise keeps it and returns 0.
    int SetGpsType(int type);
    int PairedDeviceCount() const { return 0; }
    CString PairedDeviceName(int row) const;

    int SetPosition(double latitude, double longitude, double third);
    // 0 when a source started; non-zero when there is none to start.
    int Start(Callback callback);
    int Stop();

    double Latitude() const { return m_latitude; }
    double Longitude() const { return m_longitude; }

private:
    int m_gpsType = 0;
    double m_latitude = 0;
    double m_longitude = 0;
};
