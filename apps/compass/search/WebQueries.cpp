// The web searches: the local-search web service with its genre lists, the places service and
// the map-feature service, each built from WebSearchCondition; the end of a request, its body
// decoded and read into the genre lists or the result list.
#include "MainFrame.h"

#include "EscapingIniFile.h"
#include "PasswordProtection.h"
#include "ProgramFilePath.h"
#include "codepage.h"
#include "winfile.h"
#include "WebAnswers.h"

#include <cstdio>

namespace {

constexpr const char16_t* kWebServiceSection = u"WEB_SERVICE";

// A protected value's clear text; a plain one is written back protected.
CString ReadProtectedSetting(CEscapedIniFile& ini, const char16_t* key)
{
    const CString stored = ini.GetString(kWebServiceSection, key, CString());
    const CString clear = UnprotectPassword(stored);
    // Only a value that is present and still plain is rewritten. If protecting it yields nothing,
    // the stored value stays as it was, so the setting is not lost.
    if (!stored.IsEmpty() && !IsProtectedPassword(stored)) {
        const CString sealed = ProtectPassword(clear);
        if (!sealed.IsEmpty()) ini.WriteValue(kWebServiceSection, key, sealed);
    }
    return clear;
}

const char16_t* WebFailureText(int kind)
{
    return kind <= kWebGenreLevel2 ? u"ジャンルを取得できませんでした" : u"検索結果を取得できませんでした";
}

CString FormatLatLon(double latitude, double longitude)
{
    char lat[48], lon[48];
    // The format gives six decimals, so a latitude of 35.5 reads 35.500000.
    std::snprintf(lat, sizeof lat, "%lf", latitude);
    std::snprintf(lon, sizeof lon, "%lf", NormalizeAngle(longitude));
    return u"：緯度" + CString(lat) + u",経度" + CString(lon);
}

// The raw answer replaces the temporary file through a new part file, so that a link left
// at either name is replaced, never written through.
void KeepRawAnswer(std::string_view body)
{
    const CString part = CString(kWebTempFile) + u".part";
    DeleteFileW(part);
    // The "x" mode creates the file only if the name is free, which is why the old part file is
    // deleted first. If that deletion failed, the open fails too and the previous answer stays.
    FILE* file = DeviceFopen(std::u16string_view(part.str()), "wbx");
    if (!file) return;
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // The file is closed before the move, and the move runs only after a full write and a clean
    // close. On any failure the part file is deleted and kWebTempFile is not replaced.
    if (std::fclose(file) == 0 && written && MoveFileExW(part, kWebTempFile, MOVEFILE_REPLACE_EXISTING)) return;
    DeleteFileW(part);
}

} // namespace

void CMainFrame::LoadWebServiceSettings()
{
    CEscapedIniFile ini(SettingsFilePath());
    WebServices.localSearchBase = ini.GetString(kWebServiceSection, u"LOCAL_SEARCH_BASE", CString());
    WebServices.genreCodeBase = ini.GetString(kWebServiceSection, u"GENRE_CODE_BASE", CString());
    WebServices.placesBase = ini.GetString(kWebServiceSection, u"PLACES_BASE", CString());
    WebServices.mapFeatureBase = ini.GetString(kWebServiceSection, u"MAP_FEATURE_BASE", CString());
    WebServices.appId = ReadProtectedSetting(ini, u"APP_ID");
    WebServices.placesKey = ReadProtectedSetting(ini, u"PLACES_KEY");
}

// Reads WebRequestKind for its announcements and for the view to return to, so the caller sets the
// kind first. A session that still exists blocks a new one until EndWebRequest resets it.
void CMainFrame::StartWebRequest(const CString& url, const CString* body)
{
    if (WebSession) return;
    if (WebRequestKind > kWebGenreLevel2) Announce(u"読み込み中", 0, 0, FALSE);
    // The URL kept in the member is the masked copy; the session below gets the real one.
    WebRequestUrl = MaskWebSecrets(url, WebServices);
    if (url.IsEmpty()) {
        // No service: the request could not even begin.
        Announce(GetShortHttpErrorText({ 1, 0 }), 0, 0, TRUE);
        Announce(WebFailureText(WebRequestKind), 0, 0, TRUE);
        // A failed genre request returns to the list one level up: kind 2 shows ViewGenreList + 1,
        // kind 1 shows ViewGenreList, and kind 0 shows the search methods.
        if (WebRequestKind <= kWebGenreLevel2) ViewKind = WebRequestKind == 0 ? ViewSearchMethods : ViewGenreList + WebRequestKind - 1;
        return;
    }
    WebSession = std::make_unique<CHttpSession>(m_hWnd, s_winInetEndThreadMessage, url, 80,
        body ? body->GetString() : nullptr, 0, s_winInetRecvProgressMessage, 0, CompassWebRequestOptions());
}

// The first step of the place searches: the condition at the walker's position, the result
// lists' selections at their tops.
static GeoPosition PlaceSearchAtWalker(CMainFrame& frame)
{
    // Stores the position in the condition, where the URL builders and later ParseWebResults read
    // it. The result centre is therefore the place the search was made from, even if the walker
    // has moved on by the time the answer arrives.
    const GeoPosition position = frame.WalkerMapPosition();
    frame.WebSearchCondition.latitude = position.latitude;
    frame.WebSearchCondition.longitude = position.longitude;
    frame.SelectedLine[0] = frame.SelectedLine[1] = 0;
    return position;
}

void CMainFrame::RequestYahooLocalSearch()
{
    PlaceSearchAtWalker(*this);
    WebRequestKind = kWebLocalSearch;
    StartWebRequest(BuildLocalSearchUrl(WebServices.localSearchBase, WebServices.appId, WebSearchCondition), nullptr);
}

void CMainFrame::RequestGooglePlacesSearch()
{
    PlaceSearchAtWalker(*this);
    WebRequestKind = kWebPlaces;
    StartWebRequest(BuildPlacesUrl(WebServices.placesBase, WebServices.placesKey, WebSearchCondition), nullptr);
}

void CMainFrame::RequestOverpassSearch()
{
    const GeoPosition position = PlaceSearchAtWalker(*this);
    const int radius = WebSearchCondition.range & kSearchCircle ? WebSearchCondition.range & kSearchRadiusMask : -100;
    // A south of -100 tells BuildOverpassQuery to leave the box out. It stays so without the
    // circle bit, and also with the circle bit and a radius of 0.
    double south = -100, west = -100, north = -100, east = -100;
    if (radius > 0) {
        double dLat = 0, dLon = 0, unused = 0;
        // The first call supplies the half-height of the box and the second its half-width; the
        // other difference of each call is dropped. West or east may pass 180 degrees here, and
        // BuildOverpassQuery wraps them.
        MovePositionByBearing(position.latitude, position.longitude, 0, radius, dLat, unused);
        MovePositionByBearing(position.latitude, position.longitude, 9000, radius, unused, dLon);
        south = position.latitude - dLat;
        north = position.latitude + dLat;
        west = position.longitude - dLon;
        east = position.longitude + dLon;
    }
    const CString query = BuildOverpassQuery(
        static_cast<unsigned>(EditOsmCategory), WebSearchCondition.keyword, south, west, north, east);
    const CString body = OverpassRequestBody(query);
    WebRequestKind = kWebMapFeatures;
    StartWebRequest(WebServiceUrl(WebServices.mapFeatureBase, u"/api/interpreter"), &body);
}

bool CMainFrame::RequestYahooGenreCodes(int level)
{
    if (level < 0 || level > 2) return false;
    // Level 0 is fetched only while its marker is a single blank. Levels 1 and 2 need a chosen
    // parent code and are fetched again when the parent's name differs from the one the list was
    // fetched for.
    if (level == 0 ? GenreListFetchedFor[0] != u" "
                   : EditGenreCodes[level - 1].IsEmpty() || GenreListFetchedFor[level] == EditGenreNames[level - 1])
        return false;
    // The blank marker stays until ParseWebResults has read at least one genre, so a failed or
    // empty answer is requested again next time.
    GenreListFetchedFor[level] = u" ";
    GenreNameLists[level].RemoveAll();
    GenreCodeLists[level].RemoveAll();
    // The first row stands for every genre and has an empty code. Names and codes are added in
    // pairs, so one index serves both lists.
    GenreNameLists[level].Add(u"すべて");
    GenreCodeLists[level].Add(CString());
    WebRequestKind = level;
    StartWebRequest(BuildGenreCodeUrl(WebServices.genreCodeBase, WebServices.appId,
                        level == 0 ? nullptr : &EditGenreCodes[level - 1]),
        nullptr);
    return true;
}

LRESULT CMainFrame::OnWebRequestDone(WPARAM, LPARAM)
{
    // A message of a request the close has already let go.
    if (!WebSession) return 0;
    EndWebRequest();
    RefreshScreen();
    return 0;
}

void CMainFrame::EndWebRequest()
{
    // The worker must have ended before its error, content type and data are read here and the
    // session is destroyed.
    WebSession->WaitForThread();
    const int kind = WebRequestKind;
    bool succeeded = false;
    if (!WebSession->IsCancelled()) {
        const HttpError error = *WebSession->GetError();
        if (error.stage != 0) {
            Announce(GetShortHttpErrorText(error), 0, 0, TRUE);
        } else {
            CString type = WebSession->GetContentType();
            type.MakeLower();
            // Parsing comes before the check of the result, because a genre request counts as
            // successful only when its list has grown beyond the first row. A place search needs
            // only an accepted type, so an answer without places is no failure.
            SaveWebBody();
            if (IsAcceptedWebContentType(WideToMb(type.str(), CP_UTF8)))
                succeeded = kind > kWebGenreLevel2 ? kind <= kWebPlaces : GenreCodeLists[kind].GetSize() > 1;
        }
    }
    // A cancelled request also arrives here and is announced with the failure text, but without an
    // HTTP error before it.
    if (!succeeded) {
        Announce(WebFailureText(kind), 0, 0, TRUE);
        if (kind <= kWebGenreLevel2) ViewKind = kind == 0 ? ViewSearchMethods : ViewGenreList + kind - 1;
    }
    WebSession.reset();
}

void CMainFrame::SaveWebBody()
{
    CByteArray data;
    WebSession->GetData(data);
    // The view points into `data`, which has to live until the body is decoded.
    const std::string_view body(reinterpret_cast<const char*>(data.GetData()), static_cast<size_t>(data.GetSize()));
    const std::string type = WideToMb(WebSession->GetContentType().str(), CP_UTF8);
    // An empty body leaves the previously kept answer in place.
    if (!body.empty()) KeepRawAnswer(body);
    // An empty body is an answer without places.
    ParseWebResults(DecodeWebBody(body, type, WebRequestKind), WebRequestKind);
}

void CMainFrame::ParseWebResults(const std::u16string& text, int kind)
{
    if (kind >= kWebGenreLevel0 && kind <= kWebGenreLevel2) {
        const std::vector<WebGenre> genres = ParseWebGenres(text);
        for (const WebGenre& genre : genres) {
            GenreNameLists[kind].Add(genre.name);
            GenreCodeLists[kind].Add(genre.code);
        }
        if (!genres.empty()) GenreListFetchedFor[kind] = kind == 0 ? CString(u"ジャンル") : EditGenreNames[kind - 1];
        return;
    }
    if (kind < kWebLocalSearch || kind > kWebPlaces) return;
    if (kind == kWebMapFeatures) Announce(u"データ処理中", 0, 0, TRUE);
    // The cue sounds while the answer is parsed and its lines are built, and is stopped at the end
    // of this method.
    if (kind == kWebMapFeatures && !BusyCue) {
        BusyCue = std::make_unique<CBusySoundThread>();
        BusyCue->Start();
    }
    // Parsed before the lock is taken, so that NavigationLock is held only while the lists are
    // replaced.
    const std::vector<PlacePoint> places = ParseWebPlaces(text, kind, WebSearchCondition);
    {
        // The list, its two line orders and the centre change under one lock, so a thread that
        // takes the lock does not meet lines whose index belongs to an older list. The lock ends
        // with the block, before the wait for the cue thread.
        CSingleLock lock(&NavigationLock, TRUE);
        ResultList.RemoveAll();
        ResultLinesByDirection.RemoveAll();
        ResultLinesByDistance.RemoveAll();
        ResultCentre = { WebSearchCondition.latitude, WebSearchCondition.longitude };
        for (const PlacePoint& place : places) ResultList.Add(place);
        if (!places.empty()) {
            BuildResultLines();
            if (kind == kWebMapFeatures) {
                for (CArray<ResultLine>* lines : { &ResultLinesByDirection, &ResultLinesByDistance })
                    for (INT_PTR i = 0; i < lines->GetSize(); ++i) {
                        // The two line lists have their own order, so each line finds its place
                        // through its index and not through its position.
                        const PlacePoint& place = ResultList[(*lines)[i].index];
                        (*lines)[i].text += FormatLatLon(place.latitude, place.longitude);
                    }
            }
        }
    }
    if (places.empty()) Announce(u"該当する施設が見つかりませんでした", 0, 0, TRUE);
    if (BusyCue) {
        // The order matters: the event ends the loop, the wait lets the thread finish, and only
        // then may Close free what the thread uses.
        BusyCue->Stop();
        BusyCue->WaitForEnd();
        BusyCue->Close();
        BusyCue.reset();
    }
}
