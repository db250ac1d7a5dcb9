// Positioning start and stop: the heading and GPS sources given to the engine, the maps that
// opened, what came up and what failed told to the user, and the fallbacks to the device's own
// GPS and compass.
#include "MainFrame.h"
#include "SourceKinds.h"

#include "EngineSeam.h"
#include "NarrowText.h"

#include "codepage.h"

namespace {

using namespace compass_sources;
using namespace setting_bits;
// The engine's answers met at a start.
constexpr int kBluetoothFailed = 66;
constexpr int kPhoneSilent = 69;
constexpr int kGpsUnreadable = 81;
constexpr int kGpsNotStarted = 82;
// WalkerMapUse.
constexpr int8_t kPedestrianMode = 1;
constexpr int8_t kSidewalkMode = 2;
// The Bluetooth device's name goes to the engine in a buffer of this size.
constexpr std::size_t kDeviceNameBytes = 256;

void SensorUpdateEntry(NavData* data)
{
    if (g_pMainFrame && data) g_pMainFrame->OnSensorUpdate(data);
}

void MeshLoadEntry(int kind)
{
    if (g_pMainFrame) g_pMainFrame->OnMeshLoad(kind);
}

GeoPosition At(const PositionRecord& record)
{
    return { record.Latitude, record.Longitude };
}

} // namespace

const char* CMainFrame::HeadingSourceName(int source)
{
    switch (source) {
    case kExternalCompass:
        return "AMI603SD";
    case kPhoneCompass:
        return "IPHONE3GS";
    case kInternalCompass:
        return "ONHAND";
    case kGpsCourse:
        return "GPS_DATA";
    default:
        return nullptr;
    }
}

int CMainFrame::DrTrackOf(int32_t walkDrMode)
{
    switch (walkDrMode & 0xFF) {
    case 0x10:
        return 0;
    case 0x11:
        return 1;
    case 0x20:
        return 2;
    case 0x21:
        return 3;
    default:
        return -1;
    }
}

CString CMainFrame::NavigationModeText() const
{
    static const char16_t* const kWalkerModes[]
        = { u", 自動車ナビモード", u", 歩行者ナビモード", u", 歩行者歩道ナビモード" };
    CString text = VirtualMode ? u"仮想モード" : u"GPSモード";
    if (WalkerMapUse >= 0 && WalkerMapUse <= kSidewalkMode) text += kWalkerModes[WalkerMapUse];
    return text;
}

int CMainFrame::StartPositioning(int source, int gpsType)
{
    if (PositioningRunning) return -1;
    RunningCompassSource = source;
    RunningGpsSource = gpsType;
    ChooseHeadingSource(source);
    NVE_SetUseGPS(gpsType);
    const bool linkReady = gpsType == kBluetoothGps && ChooseBluetoothGps();
    if (gpsType == kBluetoothGps || gpsType == kInternalGps) GpsReceptionAnnounced = 0;
    GpsDataSeen = 0;
    NVE_SetMapMatching(0);
    MapMatchingOn = 0;
    Announce(u"センサ起動中", -1, -1, FALSE);
    OpenMaps();
    int result = Engine().StartSensor(&SensorUpdateEntry);

    // The GPS side: an error code when it did not come up, and where to go on.
    int gpsError = 0;
    bool reported = false; // straight to the success report
    bool fallBack = false; // to the internal GPS
    switch (gpsType) {
    case kBluetoothGps:
        if (!linkReady || result == kBluetoothFailed) {
            Announce(u"Bluetoothデバイスに接続できませんでした", -1, -1, TRUE);
            gpsError = kBluetoothFailed;
            if (linkReady) result = 0;
            fallBack = true;
        } else if (result == 0) {
            Announce(u"Bluetooth GPS に接続しました", -1, -1, TRUE);
            reported = true;
        }
        break;
    case kPhoneGps:
        if (result == 0) {
            Announce(u"スマートフォンのGPSに接続しました", -1, -1, TRUE);
        } else if (source != kPhoneCompass && result == kPhoneSilent) {
            Announce(u"スマートフォンに接続できませんでした", -1, -1, TRUE);
            gpsError = kPhoneSilent;
            result = 0;
            fallBack = true;
        }
        break;
    case kInternalGps:
        if (result == 0) {
            Announce(u"内蔵GPSを起動しました", -1, -1, TRUE);
            reported = true;
        } else if (result == kGpsNotStarted) {
            Announce(u"内蔵GPSの起動に失敗しました", -1, -1, TRUE);
            gpsError = kGpsNotStarted;
            reported = true;
        } else if (result == kGpsUnreadable) {
            Announce(u"内蔵GPSの取得に失敗しました", -1, -1, TRUE);
            gpsError = kGpsUnreadable;
            reported = true;
        }
        break;
    default:
        break;
    }
    if (fallBack && Engine().GetGPSAvailable(kInternalGps)) {
        StopPositioning();
        Announce(u"内蔵GPSを起動します", -1, -1, TRUE);
        return StartPositioning(source, kInternalGps);
    }
    if (!reported && result != 0) return ReportHeadingFailure(source, gpsType);

    switch (source) {
    case kExternalCompass:
        Announce(u"外付けコンパスを起動しました", -1, -1, TRUE);
        break;
    case kPhoneCompass:
        Announce(u"スマートフォンのコンパスに接続しました", -1, -1, TRUE);
        break;
    case kInternalCompass:
        Announce(u"内蔵コンパスを起動しました", -1, -1, TRUE);
        break;
    case kGpsCourse:
        if (gpsError) {
            Announce(u"起動エラー", -1, -1, FALSE);
            return -1;
        }
        Announce(u"方位はGPSから取得します", -1, -1, TRUE);
        break;
    default:
        break;
    }
    PositioningRunning = 1;
    // Without a GPS, dead reckoning starts from the last position kept.
    if (gpsError) NVE_InitLocation(LastPosition.latitude, LastPosition.longitude, 0);
    if (DataLogOn == 1) OpenLogs();
    LoadMapsAroundWalker();
    return 0;
}

// The frame starts from the engine's record as it stands, so that the first keys have the
// walker's position before the first update comes; the maps around it load now, not at the
// first question about a road.
void CMainFrame::LoadMapsAroundWalker()
{
    NVE_GetData(&CurrentNavData);
    int open = 0;
    NVE_GetMapsOpenFlg(&open);
    const GeoPosition p = WalkerMapPosition();
    if (open == 0 || (p.latitude == 0 && p.longitude == 0)) return;
    // A match at the position reads the meshes that the road queries there need.
    double latitude = p.latitude, longitude = p.longitude;
    NVE_GetMatchingRoadPos(p.latitude, p.longitude, CommandHeading(), &latitude, &longitude);
}

void CMainFrame::ChooseHeadingSource(int source)
{
    if (const char* name = HeadingSourceName(source)) NVE_SetUseSensor(name);
    if (source == kExternalCompass) {
        NVE_SetAmiDir(AmiDirection);
    } else if (source == kInternalCompass) {
        for (int i = 0; i < 16; ++i) {
            HeadingHistory.headings[i] = -1;
            HeadingHistory.sectors[i] = static_cast<int8_t>(255);
        }
        HeadingHistory.next = 0;
        NVE_SetOnHandDir(OnHandDirection);
    }
}

// True when the chosen device's link can be made.
bool CMainFrame::ChooseBluetoothGps()
{
    if (BtDeviceName.IsEmpty()) {
        NVE_SetBlueToothGPS(nullptr);
        return false;
    }
    return NVE_SetBlueToothGPS(NarrowWithin(BtDeviceName, kDeviceNameBytes).c_str()) == 0;
}

// The maps folder for the engine, and the walker mode fitted to the maps that opened.
void CMainFrame::OpenMaps()
{
    ActiveMapsFolder = MapsFolder;
    NVE_SetMapsFolder(WideToMb(MapsFolder.str(), CP_ACP).c_str());
    NVE_SetMeshLoadCallback(&MeshLoadEntry);
    int flags = 0;
    NVE_GetMapsOpenFlg(&flags);
    if (flags == 0) {
        Announce(u"地図がロードできませんでした", -1, -1, TRUE);
    } else if (!(flags & kCarMapOpen) && WalkerMapUse != kSidewalkMode) {
        Announce(u"車道地図がロードできませんでした", -1, -1, TRUE);
        Announce(u"歩行者歩道ナビモードで起動します", -1, -1, TRUE);
        WalkerMapUse = kSidewalkMode;
    } else if (!(flags & kSidewalkMapOpen) && WalkerMapUse == kSidewalkMode) {
        Announce(u"歩道地図がロードできませんでした", -1, -1, TRUE);
        Announce(u"歩行者ナビモードで起動します", -1, -1, TRUE);
        WalkerMapUse = kPedestrianMode;
    }
    SaveWalkerMapUse();
    SetWalkerMode(WalkerMapUse);
    NVE_SetMMUseRoadAngle(MmUseRoadAngle);
}

// The heading source did not start: once to the internal compass, where there is one.
int CMainFrame::ReportHeadingFailure(int source, int gpsType)
{
    if (source == kExternalCompass) {
        Announce(u"AMI603SDの起動に失敗しました", -1, -1, TRUE);
        if (Engine().GetSensorAvailable("ONHAND")) {
            StopPositioning();
            Announce(u"内蔵コンパスを起動します", -1, -1, TRUE);
            return StartPositioning(kInternalCompass, gpsType);
        }
    } else if (source == kPhoneCompass) {
        Announce(u"スマートフォンに接続できませんでした", -1, -1, TRUE);
        if (Engine().GetSensorAvailable("ONHAND")) {
            StopPositioning();
            if (gpsType == kPhoneGps) {
                Announce(u"内蔵コンパスと内蔵GPSを起動します", -1, -1, TRUE);
                return StartPositioning(kInternalCompass, kInternalGps);
            }
            Announce(u"内蔵コンパスを起動します", -1, -1, TRUE);
            return StartPositioning(kInternalCompass, gpsType);
        }
    } else if (source == kInternalCompass) {
        Announce(u"内蔵コンパスの起動に失敗しました", -1, -1, TRUE);
    }
    Announce(u"コンパス起動エラー", -1, -1, FALSE);
    return -1;
}

void CMainFrame::StopPositioning()
{
    // A stop before any position came keeps the last position rather than take 0, 0.
    const GeoPosition kept = RecordedPosition();
    if (kept.latitude != 0 || kept.longitude != 0) LastPosition = kept;
    PositioningRunning = 0;
    NVE_EndSensor();
    // A receiver no longer running is told as after a loss: no satellites, nothing moving.
    NavData ended {};
    NVE_GetData(&ended);
    CurrentNavData.Fix = ended.Fix;
    CurrentNavData.SourceFlags = ended.SourceFlags;
    if (VirtualMode == 0 && !DirectionText.IsEmpty())
        UpdateDirectionText(CurrentNavData.TrueHeading, false, RunningCompassSource != kGpsCourse);
    LastDirectionIndex = 255;
    LastMovingState = 255;
    SaveLastPosition();
    if (DataLogOn == 1) {
        WriteLogRows();
        CloseLogs();
    }
}

GeoPosition CMainFrame::WalkerMapPosition() const
{
    if (VirtualMode != 0) return { VwDataCopy.Latitude, VwDataCopy.Longitude };
    return RecordedPosition();
}

// The position of the latest record that the walker's mode uses: the extended GPS mode's
// method, the matched GPS position while a route is guided, the GPS position on its road
// with map matching, else the GPS position.
GeoPosition CMainFrame::RecordedPosition() const
{
    static constexpr PositionRecord NavData::*kTracks[4]
        = { &NavData::SpeedDr, &NavData::StepDr, &NavData::SpeedHybrid, &NavData::StepHybrid };
    const NavData& record = CurrentNavData;
    if (ExtendedGpsMode) {
        const int track = DrTrackOf(WalkDrMode);
        if (WalkDrMode & kMatchingBit) return At(track < 0 ? record.MmGps : record.MmTrack[track]);
        return At(track < 0 ? record.Gps : record.*kTracks[track]);
    }
    if (RouteState == 1) return At(record.MmGps);
    GeoPosition position = At(record.Gps);
    if (WalkDrMode & kMatchingBit)
        NVE_GetMatchingRoadPos(record.Gps.Latitude, record.Gps.Longitude, record.TrueHeading,
            &position.latitude, &position.longitude);
    return position;
}

void CMainFrame::OnMeshLoad(int kind)
{
    if (!FrameReady) return;
    if (kind == 2 && ScreenId == ScreenMain) {
        if (ViewKind == ViewMainStatus) MainStatusText = NavigationModeText();
        RefreshScreen();
    }
    if (kind == 1) {
        const int times = (ScreenId == ScreenMain) + (ScreenId == ScreenCurrentMap) + (KeepPointLoading != 0);
        for (int i = 0; i < times; ++i)
            Announce(u"地図を読み込み中", -1, -1, FALSE);
    }
}
