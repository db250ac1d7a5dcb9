// The location source as the window runs it: started with its announcements (and the one
// fallback to the built-in receiver), its data taken into the position the service is sent,
// stopped; and the GPS type screens.
#include "MainFrame.h"

namespace {

constexpr std::size_t kBtNameBytes = 255; // and the terminating zero
constexpr const char16_t* kBluetoothName = u"Bluetooth";

// The name doubles as the key: ApplyGpsType() finds the type again by comparing the chosen text
// with it, so two entries must not share a name.
struct GpsTypeName {
    int type;
    const char16_t* name;
};
// In the order the list offers them.
constexpr GpsTypeName kGpsTypeNames[] = {
    { CLocationSource::BuiltIn, u"内蔵GPS" },
    { CLocationSource::Bluetooth, kBluetoothName },
    { CLocationSource::Phone, u"iPhone" },
};

} // namespace

// Seeds the position with the last one kept, starts the given source and announces the outcome.
// Returns 0 with m_bLocationOn set, or -1 when already running or when no source could be started.
// A phone or Bluetooth failure goes through FallBackToBuiltIn(), which calls back here with
// BuiltIn; that type has no fallback, so the recursion ends after one step.
int CMainFrame::StartLocation(int type)
{
    if (m_bLocationOn) return -1;
    m_dCurLat = m_dLastLat;
    m_dCurLon = m_dLastLon;
    m_location.SetPosition(m_dCurLat, m_dCurLon, 0);
    m_nGpsTypeInUse = type;
    m_location.SetGpsType(type);
    bool unpaired = false;
    if (type == CLocationSource::Phone) {
        Announce(u"iPhoneに接続中", -1, -1, FALSE);
    } else if (type == CLocationSource::BuiltIn) {
        m_bGpsDataAnnounced = 0;
        Announce(u"内蔵GPSを起動中", -1, -1, FALSE);
    } else if (type == CLocationSource::Bluetooth) {
        const std::string name = CLocationSource::NarrowWithin(m_strBtDevName, kBtNameBytes);
        // An empty device name is passed as null. A failure here is only noted: Start() still
        // runs, and the switch below then falls back whatever Start() returned.
        unpaired = m_location.SelectBtDevice(m_strBtDevName.IsEmpty() ? nullptr : name.c_str()) != 0;
        m_bGpsDataAnnounced = 0;
        Announce(u"Bluetoothデバイスに接続中", -1, -1, FALSE);
    }
    const int result = m_location.Start([this](const CLocationSource& source) { OnLocationData(source); });
    switch (type) {
    case CLocationSource::Phone:
        if (result == CLocationSource::PhoneNotStarted) {
            Announce(u"iPhoneに接続できませんでした", -1, -1, TRUE);
            return FallBackToBuiltIn();
        }
        if (result == CLocationSource::Ok) Announce(u"iPhone GPS に接続しました", -1, -1, TRUE);
        break;
    case CLocationSource::BuiltIn:
        if (result == CLocationSource::GpsStartFailed || result == CLocationSource::NoGpsLibrary) {
            Announce(result == CLocationSource::GpsStartFailed ? u"内蔵GPSが起動できませんでした"
                                                               : u"内蔵GPSの取得に失敗しました",
                -1, -1, TRUE);
            Announce(u"GPS起動エラー", -1, -1, TRUE);
            return -1;
        }
        if (result == CLocationSource::Ok) Announce(u"内蔵GPSを起動しました", -1, -1, TRUE);
        break;
    case CLocationSource::Bluetooth:
        if (unpaired || result == CLocationSource::BtPortNotOpened) {
            Announce(u"Bluetoothデバイスに接続できませんでした", -1, -1, TRUE);
            return FallBackToBuiltIn();
        }
        if (result == CLocationSource::Ok) Announce(u"Bluetooth GPS に接続しました", -1, -1, TRUE);
        break;
    default:
        return -1;
    }
    m_bLocationOn = 1;
    return 0;
}

// Replaces the source in use for this run. StopLocation() keeps the current position as the last
// one, so the new start is seeded with it. m_nGpsType, the user's choice, is not touched, so
// leaving the GPS type screens tries the chosen source again.
int CMainFrame::FallBackToBuiltIn()
{
    if (!m_location.IsSourceAvailable(CLocationSource::BuiltIn)) {
        Announce(u"GPS起動エラー", -1, -1, TRUE);
        return -1;
    }
    StopLocation();
    Announce(u"内蔵GPSを起動します", -1, -1, TRUE);
    return StartLocation(CLocationSource::BuiltIn);
}

// Works on the change of bit 0 of running between the previous data and the new. From 1 to 0 the
// loss is spoken and the position stays where it was; while it is 1 the position follows the data.
// The reception notice is given once per start, at the first running data with a nonzero
// FixQuality; the phone returns before it.
void CMainFrame::OnLocationData(const CLocationSource& source)
{
    const LocationData previous = m_lastLocation;
    m_lastLocation = source.Data();
    const bool wasRunning = (previous.running & 1) != 0;
    const bool running = (m_lastLocation.running & 1) != 0;
    if (m_nGpsTypeInUse != CLocationSource::Phone && m_nGpsTypeInUse != CLocationSource::Bluetooth
        && m_nGpsTypeInUse != CLocationSource::BuiltIn)
        return;
    if (wasRunning && !running) {
        AnnounceSpeechOnly(m_nGpsTypeInUse == CLocationSource::Phone ? u"iPhoneとの通信が切断しました"
                : m_nGpsTypeInUse == CLocationSource::Bluetooth ? u"BLUETOOTHとの通信が切断しました"
                                                                : u"内蔵GPSとの通信が切断しました",
            FALSE);
        RefreshScreen();
        if (m_nGpsTypeInUse == CLocationSource::Phone) return;
    } else if (running) {
        m_dCurLat = m_lastLocation.latitude;
        m_dCurLon = m_lastLocation.longitude;
    }
    if (m_nGpsTypeInUse == CLocationSource::Phone) return;
    if (!m_bGpsDataAnnounced && running && m_lastLocation.fix.FixQuality != 0) {
        m_bGpsDataAnnounced = 1;
        Announce(u"GPSデータの受信を開始しました", -1, -1, FALSE);
        RefreshScreen();
    }
}

// Keeps the current position for the next StartLocation(), which copies it back as its starting
// point.
void CMainFrame::StopLocation()
{
    m_dLastLat = m_dCurLat;
    m_dLastLon = m_dCurLon;
    m_bLocationOn = 0;
    m_location.Stop();
}

// ---- the GPS type screens ----

void CMainFrame::OpenGpsTypes()
{
    // A receiver paired while the program runs can be chosen.
    StopLocation();
    // The source was stopped for the rescan and stays off while the lists are open; ApplyGpsType()
    // and CancelGpsType() start it again.
    m_location.RescanDevices();
    m_btDevices.ScanPairedDevices();
    m_selBtDevice.nIndex = 0;
    for (int row = 0; row < PairedDeviceCount(); ++row)
        if (PairedDeviceName(row) == m_strBtDevName) {
            m_selBtDevice.nIndex = row;
            break;
        }
    m_gpsTypeNames.clear();
    m_selGpsType = { 0, u"iPhone" };
    for (const GpsTypeName& entry : kGpsTypeNames) {
        // Unavailable types get no row, so a row number is not an index into kGpsTypeNames.
        // Without a built-in receiver, for example, Bluetooth takes row 0. The size before the
        // append is the row this entry is about to get.
        if (!m_location.IsSourceAvailable(entry.type)) continue;
        if (entry.type == m_nGpsType)
            m_selGpsType = { static_cast<int>(m_gpsTypeNames.size()), CString(entry.name) };
        m_gpsTypeNames.emplace_back(entry.name);
    }
    m_returnB = Here();
    GoTo(GroupGpsType, ListGpsTypes);
}

// Bluetooth needs a second choice, the device, so nothing is applied yet; the other types take
// effect at once.
bool CMainFrame::ChooseGpsType()
{
    if (m_selGpsType.strText == kBluetoothName) {
        GoTo(GroupGpsType, ListBtDevices);
        return true;
    }
    return ApplyGpsType();
}

bool CMainFrame::ApplyGpsType()
{
    for (const GpsTypeName& entry : kGpsTypeNames)
        if (m_selGpsType.strText == entry.name) m_nGpsType = entry.type;
    // The range check keeps the old device name when there are no paired devices or the selection
    // lies outside the list.
    if (m_nGpsType == CLocationSource::Bluetooth && m_selBtDevice.nIndex >= 0
        && m_selBtDevice.nIndex < PairedDeviceCount())
        m_strBtDevName = PairedDeviceName(m_selBtDevice.nIndex);
    Announce(u"設定を変更しました", -1, -1, TRUE);
    m_nKeyGroup = m_returnB.keyGroup;
    m_nScreen = m_returnB.screen;
    StartLocation(m_nGpsType);
    RefreshScreen();
    return true;
}

// m_nGpsType and the device name change only in ApplyGpsType(), so this start brings back the
// earlier choice.
bool CMainFrame::CancelGpsType()
{
    Announce(u"キャンセル", -1, -1, TRUE);
    m_nKeyGroup = m_returnB.keyGroup;
    m_nScreen = m_returnB.screen;
    StartLocation(m_nGpsType);
    RefreshScreen();
    return true;
}
