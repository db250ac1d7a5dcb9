// The requests to the first radio service: identities, header blocks, addresses, the launcher
// that parks a request while another runs, and the log beacons.
#include <cstdio>
#include <ctime>
#include <vector>

#include "Base64.h"
#include "MainFrame.h"
#include "ModuleText.h"
#include "ServiceText.h"
#include "codepage.h"
#include "netadapter.h"
#include "winfile.h"
#include "winmodule.h"

namespace {

enum class Base { None, Api, Static, Log };
enum class Block { None, A, B, C, Cookie };
// What fills a path's place-holders.
enum class Fill {
    // The path is used as it stands, with nothing to fill in.
    Plain,
    Auth2,
    HomeArea,
    Station,
    ListenArea,
    ListenDate,
    AppName,
    AppAndStation,
    Playlist,
    ChunkList,
    Chunk,
    Beacon,
    Login,
    Session,
    // StartRequest only records the kind and touches no network.
    Idle,
    // StartRequest returns at once, leaving even the current kind as it was.
    Never,
};

// path is a printf-style format for the kinds that fill it, so its place-holders must agree in
// number, type and order with the arguments StartRequest passes for that fill. A row with
// Base::None has an empty path, because its address comes from a member of the frame instead.
struct RequestRow {
    Base base;
    const char16_t* path;
    Block block;
    Fill fill;
    int ring; // where it is parked while a session runs; 0: dropped
};

// By request kind.
constexpr RequestRow kRequests[] = {
    { Base::Api, u"/v2/api/auth1", Block::A, Fill::Plain, 1 },
    { Base::Api, u"/v2/api/auth2", Block::B, Fill::Auth2, 1 },
    { Base::Api, u"/v2/api/auth_check", Block::C, Fill::Plain, 1 },
    { Base::Static, u"/v2/station/list/%s.xml", Block::None, Fill::HomeArea, 1 },
    { Base::Static, u"/v2/station/stream_smh_multi/%s.xml", Block::None, Fill::Station, 1 },
    { Base::None, u"", Block::C, Fill::Playlist, 1 },
    { Base::None, u"", Block::Cookie, Fill::ChunkList, 1 },
    { Base::None, u"", Block::None, Fill::Chunk, 0 },
    { Base::None, u"", Block::None, Fill::Idle, 0 },
    { Base::Api, u"/v2/api/program/now?area_id=%s", Block::C, Fill::ListenArea, 2 },
    { Base::Api, u"/v2/api/program/date?area_id=%s&date=%04d%02d%02d", Block::C, Fill::ListenDate, 2 },
    { Base::Static, u"/v2/appinfo/%s.txt", Block::None, Fill::AppName, 0 },
    { Base::Static, u"/v2/information/%s.xml", Block::None, Fill::ListenArea, 2 },
    { Base::Static, u"/v2/areafeed/%s/%s.xml", Block::None, Fill::Never, 2 },
    { Base::Static, u"/v2/station/feed/%s/%s.xml", Block::None, Fill::AppAndStation, 2 },
    { Base::Static, u"/v2/feed-icon/%dx%d/%s.png", Block::None, Fill::Never, 2 },
    { Base::Log, u"/view.gif", Block::None, Fill::Beacon, 0 },
    { Base::Log, u"/click.gif", Block::None, Fill::Beacon, 0 },
    { Base::Log, u"/access.gif", Block::None, Fill::Beacon, 0 },
    { Base::Api, u"/v4/api/member/login", Block::None, Fill::Login, 1 },
    { Base::Api, u"/v4/api/member/session_refresh", Block::None, Fill::Session, 1 },
    { Base::Api, u"/v4/api/member/logout", Block::None, Fill::Session, 1 },
    { Base::Static, u"/v2/station/region/list-with-all.xml", Block::None, Fill::Plain, 1 },
    { Base::Static, u"/v2/station/exclude_areafree/list.json", Block::None, Fill::Plain, 1 },
    { Base::Static, u"/v2/station/list/%s.xml", Block::None, Fill::ListenArea, 1 },
    { Base::None, u"", Block::None, Fill::Idle, 0 },
};
// Taken from the table itself, so a row added at the end is covered by the bounds check in RowOf.
// RowOf uses the kind directly as an index, so a row put in the middle would shift every kind
// after it.
constexpr int kRequestKinds = static_cast<int>(std::size(kRequests));

constexpr const char16_t* kAppVersion = u"1.0.0";
constexpr const char16_t* kUserPrefix = u"KV-";
constexpr double kDefaultLatitude = 35.7601986;
constexpr double kDefaultLongitude = 139.5702225;
constexpr const char16_t* kInfoModule = u"\\windows\\TivInfojpn.lng";
constexpr const char16_t* kInfoModuleSpare = u"\\nand\\apps\\TivInfojpn.lng";
constexpr UINT kModelText = 12504;

// Gives null for a kind outside the table; callers must test for it before reading the row.
const RequestRow* RowOf(int kind)
{
    return kind >= 0 && kind < kRequestKinds ? &kRequests[kind] : nullptr;
}

// Base::None gives an empty string, so a caller can join it with a path without a special case.
CString BaseOf(const CMainFrame& frame, Base base)
{
    switch (base) {
    case Base::Api:
        return frame.m_strApiBase;
    case Base::Static:
        return frame.m_strStaticBase;
    case Base::Log:
        return frame.m_strLogBase;
    case Base::None:
        break;
    }
    return CString();
}

// For paths with exactly one %s. Paths with more place-holders are formatted in StartRequest.
CString Formatted(const char16_t* path, const CString& value)
{
    CString text;
    text.Format(path, value);
    return text;
}

} // namespace

void CMainFrame::InitServiceIds()
{
    // m_strApiBase, m_strStaticBase, m_strLogBase, m_strAppName and m_strKeyFile are settings.
    m_strAppVersion = kAppVersion;
    // GetUserId gives an empty string when the adapter cannot be read; the user is then the bare
    // prefix "KV-".
    m_strDeviceUser = kUserPrefix + GetUserId();
    m_strDeviceModel = GetDeviceModel();
    // These coordinates go into the location line of the second authentication unless something
    // sets others before that request is built.
    m_dCurLat = kDefaultLatitude;
    m_dCurLon = kDefaultLongitude;
}

// Makes the user id from the network adapter's six-byte hardware address, asked for through a
// device handle. Bytes 00 1A 2B 03 04 05 give "00-1A-2B-03-04-05". If the device does not open or
// does not answer in full, the result is empty.
CString CMainFrame::GetUserId()
{
    RegisterNetworkAdapterDevice();
    HANDLE adapter
        = CreateFileW(u"PWR1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (adapter == INVALID_HANDLE_VALUE) return CString();
    std::uint8_t mac[6] = {};
    DWORD returned = 0;
    CString text;
    // A shorter answer is refused as well as a failed call, since the bytes it did not fill would
    // still be the zeros from the initialiser and would pass for part of an address.
    if (DeviceIoControl(adapter, kIoctlGetMacAddress, nullptr, 0, mac, sizeof mac, &returned, nullptr)
        && returned == sizeof mac)
        text.Format(u"%.2X-%.2X-%.2X-%.2X-%.2X-%.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    CloseHandle(adapter);
    return text.MakeUpper();
}

// Reads the model name from a string resource of a language module, trying the spare path only
// when the first does not load. With neither module the model is empty, and the header and beacons
// carry an empty value.
CString CMainFrame::GetDeviceModel()
{
    HMODULE module = LoadLibraryW(kInfoModule);
    if (!module) module = LoadLibraryW(kInfoModuleSpare);
    if (!module) return CString();
    // The text is held in a CString of its own before the module is unloaded below.
    const CString model = LoadModuleString(module, kModelText);
    FreeLibrary(module);
    return airtuner::ShortenDeviceModel(model);
}

// Returns length bytes of the key file, starting at offset, as Base64 text. A negative argument, a
// file that does not open and a failed read all give an empty string, for which BuildRequestHeader
// leaves out the key line.
CString CMainFrame::ReadPartialKey(int offset, int length)
{
    if (offset < 0 || length < 0) return CString();
    FILE* file = DeviceFopen(std::u16string_view(m_strKeyFile.str()), "rb");
    if (!file) return CString();
    // Only a stretch that lies inside the file: a short file gives no key.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // The order matters: seeking to the end makes ftell report the file size, and only then does
    // the position move to offset. With offset 100 and length 16 the file must hold at least 116
    // bytes. The && chain stops at the first step that fails.
    const bool read = std::fseek(file, 0, SEEK_END) == 0
        && std::ftell(file) >= static_cast<long>(offset) + length && std::fseek(file, offset, SEEK_SET) == 0
        && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed before the result is tested, so the failure return below does not leak the file.
    std::fclose(file);
    if (!read) return CString();
    // The buffer is sized for the encoded text up front, then cut to the count Encode reports.
    std::string encoded(static_cast<std::size_t>(CBase64::EncodedLength(length)), '\0');
    int written = 0;
    CBase64().Encode(bytes.data(), length, encoded.data(), written);
    encoded.resize(static_cast<std::size_t>(written));
    return CString(MbToWide(encoded, CP_ACP));
}

// Builds the header lines for a kind, empty for a kind without a block or outside the table. It
// changes state: building block B clears m_strPartialKey, so a second call for the same kind gives
// a header without the key. Do not call it just to look at the text.
CString CMainFrame::BuildRequestHeader(int kind)
{
    const RequestRow* row = RowOf(kind);
    CString block;
    switch (row ? row->block : Block::None) {
    case Block::A:
        block.Format(u"%s %s\r\n%s %s\r\n%s %s\r\n%s %s\r\n", u"X-Airtuner-App:", m_strAppName,
            u"X-Airtuner-App-Version:", m_strAppVersion, u"X-Airtuner-User:", m_strDeviceUser,
            u"X-Airtuner-Device:", m_strDeviceModel);
        break;
    case Block::B: {
        CString keyLine;
        // With no key the whole line is left out, not sent with an empty value.
        if (!m_strPartialKey.IsEmpty()) keyLine.Format(u"X-Airtuner-PartialKey: %s\r\n", m_strPartialKey);
        block.Format(u"%s%s %s\r\n%s %s\r\n%s %s,gps", keyLine, u"X-Airtuner-App-Version:", m_strAppVersion,
            u"X-Airtuner-AuthToken:", m_strAuthToken, u"X-Airtuner-Location:",
            airtuner::FormatLocation(m_dCurLat, m_dCurLon));
        m_strPartialKey.Empty(); // the key goes with the first second authentication only
        break;
    }
    case Block::C:
        block.Format(u"X-Airtuner-AuthToken: %s\r\n", m_strAuthToken);
        break;
    case Block::Cookie:
        // No cookie gives an empty block, which StartRequest takes as a sign to pass no header at
        // all.
        if (!m_strCookie.IsEmpty()) block.Format(u"Cookie: %s\r\n", m_strCookie);
        break;
    case Block::None:
        break;
    }
    return block;
}

// Gives the address as far as the table alone can: base and path, with place-holders left
// unfilled. That is complete for the beacon kinds, which SendBeacon extends with a query. For the
// playlist it is the address of the chosen stream; otherwise, and for a stream index out of range,
// it is empty.
CString CMainFrame::GetRequestUrl(int kind) const
{
    const RequestRow* row = RowOf(kind);
    if (!row) return CString();
    if (row->base != Base::None) return BaseOf(*this, row->base) + row->path;
    if (row->fill == Fill::Playlist && m_nStream >= 0 && m_nStream < static_cast<int>(m_streams.size()))
        return m_streams[m_nStream].playlistCreateUrl;
    return CString();
}

// Looks up the row, builds header and address, and hands both to StartHttpRequest. If another
// request is running, this one is parked or dropped according to its ring; otherwise its status
// text is announced and it becomes the current kind.
void CMainFrame::StartRequest(int kind)
{
    const RequestRow* row = RowOf(kind);
    if (!row || row->fill == Fill::Never) return;
    if (row->fill == Fill::Idle) {
        m_nRequestKind = kind;
        return;
    }
    const CString header = BuildRequestHeader(kind);
    const CString base = BaseOf(*this, row->base);
    bool withHeader = row->block != Block::None;
    switch (row->fill) {
    case Fill::Auth2:
        m_strRequestUrl = base + row->path;
        // The session is added only while a member is logged in; without it the plain path is
        // requested.
        if (!m_member.session.IsEmpty()) m_strRequestUrl += u"?airtuner_session=" + m_member.session;
        break;
    case Fill::HomeArea:
        m_strRequestUrl = base + Formatted(row->path, m_homeArea.id);
        break;
    case Fill::Station:
        m_strRequestUrl = base + Formatted(row->path, m_curStation.id);
        break;
    case Fill::ListenArea:
        m_strRequestUrl = base + Formatted(row->path, m_listenArea.id);
        break;
    case Fill::ListenDate: {
        // The chosen time is turned into a date in the device's local time zone. tm_year counts
        // from 1900 and tm_mon from 0, hence the corrections below: 5 March 2024 is held as 124,
        // 2, 5 and gives date=20240305.
        const std::time_t value = static_cast<std::time_t>(m_chosenTime);
        std::tm local {};
        localtime_r(&value, &local);
        CString path;
        path.Format(row->path, m_listenArea.id, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        m_strRequestUrl = base + path;
        break;
    }
    case Fill::AppName:
        m_strRequestUrl = base + Formatted(row->path, m_strAppName);
        break;
    case Fill::AppAndStation: {
        CString path;
        path.Format(row->path, m_strAppName, m_curStation.id);
        m_strRequestUrl = base + path;
        break;
    }
    case Fill::Playlist:
        m_strRequestUrl = GetRequestUrl(kind);
        break;
    case Fill::ChunkList:
        m_strRequestUrl = m_strChunkListUrl;
        // Here the block type is not enough: without a cookie the header is empty, and a null
        // pointer is passed instead of an empty string.
        withHeader = !header.IsEmpty();
        break;
    case Fill::Chunk:
        // Chunk and beacon addresses are complete before the call; they are taken from the frame's
        // members and not from the table.
        m_strRequestUrl = m_chunkCursor.current;
        break;
    case Fill::Beacon:
        m_strRequestUrl = m_strBeaconUrl;
        break;
    case Fill::Login:
        // Set before the two encodings below that read it. It stays in force afterwards, so later
        // session requests and beacons are encoded with it too.
        m_strCharset = u"utf-8";
        m_strRequestUrl = base + row->path + u"?mail=" + airtuner::UrlEncode(m_strSavedUser, m_strCharset)
            + u"&pass=" + airtuner::UrlEncode(m_strSavedPass, m_strCharset);
        break;
    case Fill::Session:
        m_strRequestUrl
            = base + row->path + u"?airtuner_session=" + airtuner::UrlEncode(m_member.session, m_strCharset);
        break;
    // Idle and Never have already returned above, so only Plain gets this far.
    case Fill::Plain:
    case Fill::Idle:
    case Fill::Never:
        m_strRequestUrl = base + row->path;
        break;
    }
    // When busy, the kind is parked with the address as filled in now, and m_nRequestKind goes on
    // naming the running request. Ring 0 matches neither test below, so such a request is simply
    // lost.
    if (StartHttpRequest(m_strRequestUrl, nullptr, withHeader ? header.GetString() : nullptr) == kBusy) {
        if (row->ring == 1) ParkRequest(m_ring1, kind, m_strRequestUrl);
        if (row->ring == 2) ParkRequest(m_ring2, kind, m_strRequestUrl);
        return;
    }
    const CString status = GetStatusText(kind);
    if (!status.IsEmpty()) Announce(status, -1, -1, TRUE);
    // A request whose address is still empty starts nothing: the launcher stays idle.
    m_nRequestKind = m_pSession ? kind : IdleKind();
    UpdateBusyState();
}

// Writes the beacon's full address and parks it in the third ring; nothing is sent from here. An
// empty station or value, or a kind that is not a beacon, is ignored without notice.
void CMainFrame::SendBeacon(int kind, const CString& stationId, const CString& value)
{
    if (stationId.IsEmpty() || value.IsEmpty()) return;
    if (kind != RequestViewBeacon && kind != RequestClickBeacon && kind != RequestAccessBeacon) return;
    // An access beacon reports an address under "uri"; the view and click beacons report their
    // value under "ad_id".
    const CString key = kind == RequestAccessBeacon ? u"uri" : u"ad_id";
    const CString url = GetRequestUrl(kind) + u"?" + key + u"=" + airtuner::UrlEncode(value, m_strCharset)
        + u"&station_id=" + stationId + u"&area_id=" + m_listenArea.id + u"&app_id=" + m_strAppName + u"&uid="
        + m_strDeviceUser + u"&device=" + m_strDeviceValue + u"&device_name=" + m_strDeviceModel;
    ParkRequest(m_ring3, kind, url);
}
