// The 37 screens: each is one control (the edit, the button or the list), drawn by number.
#include <ctime>

#include "AreaTables.h"
#include "MainFrame.h"

namespace {

// Indexed by the screen number less ButtonSelect, so the order must follow the screen numbers.
// Screen 11 is index 5, u"設定". The null entry keeps the later labels in step and must not be
// removed.
constexpr const char16_t* kButtonLabels[] = {
    u"選択", // 6
    u"キャンセル", u"開く", u"閉じる",
    nullptr, // 10 is no screen
    u"設定", u"位置情報更新", u"放送局情報", u"ログイン",
    u"エリアフリー", // 15
};

// Makes one row for each item, in the same order, so a row's index in the list is also the item's
// index in its vector.
template <class T, class Text> std::vector<CString> Texts(const std::vector<T>& items, Text text)
{
    std::vector<CString> rows;
    for (const T& item : items)
        rows.push_back(text(item));
    return rows;
}

std::vector<CString> FeedTexts(const std::vector<StationFeedItem>& items)
{
    return Texts(items, [](const StationFeedItem& item) { return item.desc; });
}

// Converts to the device's local time zone. localtime_r writes into the caller's structure, so two
// results can be held at once.
std::tm LocalTime(RadioTime time)
{
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local {};
    localtime_r(&value, &local);
    return local;
}

} // namespace

// Redraws the current screen, and does nothing while another input layer is in front. The screen
// number selects one of three groups by range, which relies on the numbers of each group lying
// together in the enumeration. A number outside the ranges draws nothing.
void CMainFrame::RefreshScreen()
{
    if (m_nInputLayer != LayerScreen) return;
    // Outside the playing key group the player runs at half volume, rounded down: 8 gives 4 and 9
    // also gives 4. m_nVolume itself is not changed, so the full level returns with the next
    // refresh in that group.
    SetPlayerLevel(m_nKeyGroup == GroupPlaying ? m_nVolume : m_nVolume >> 1);
    if (m_nScreen >= ScreenUserId && m_nScreen <= ScreenAppInfo)
        ShowEditScreen();
    else if (m_nScreen >= ButtonSelect && m_nScreen <= ButtonAreaFree)
        ShowButtonScreen();
    else if (m_nScreen >= ListAreas && m_nScreen < ScreenCount)
        ShowListScreen();
}

void CMainFrame::ShowEditScreen()
{
    switch (m_nScreen) {
    case ScreenUserId:
        ShowEditField(u"ユーザーID", m_strUserId, TRUE);
        break;
    case ScreenPassword:
        // Goes through the password field, not the plain edit field that the user id uses.
        ShowPasswordField(u"パスワード", m_strPassword);
        break;
    case ScreenPlaying:
        ShowPlayingScreen();
        break;
    case ScreenDetail:
        ShowTextView(u"詳細:", m_strDetail);
        break;
    case ScreenAppInfo:
        ShowTextView(u"アプリケーション情報:", m_strAppInfo);
        break;
    default:
        break;
    }
}

void CMainFrame::ShowButtonScreen()
{
    // A null label, as for screen 10, leaves the button as it is.
    if (const char16_t* label = kButtonLabels[m_nScreen - ButtonSelect]) SetButtonLabel(label);
}

// Shows the station and programme title. While the title is empty it announces that it is being
// fetched and asks for the current programmes; the title itself appears only when the screen is
// drawn again after m_strProgTitle has been filled.
void CMainFrame::ShowPlayingScreen()
{
    if (m_strProgTitle.IsEmpty()) {
        Announce(u"番組名を取得中", -1, -1, FALSE);
        StartRequest(RequestProgramNow);
        return;
    }
    Announce(m_curStation.name + u": " + m_strProgTitle, -1, -1, FALSE);
}

// Looks the screen up in two tables. The first holds lists that differ only in label, rows and
// selection; the second names a method for each list that needs work of its own. A new list screen
// must be entered in one of them, or nothing is drawn for it.
void CMainFrame::ShowListScreen()
{
    using Rows = std::vector<CString> (*)(const CMainFrame&);
    // The table is static and shared, so it must not hold anything of one frame. rows is a plain
    // function pointer, which only a lambda without captures converts to, and takes the frame as
    // its argument; selection is a pointer to member, bound to this frame when the list is shown.
    struct ListScreen {
        int screen;
        const char16_t* label;
        Rows rows;
        CListSelection CMainFrame::*selection;
    };
    static const ListScreen kScreens[] = {
        { ListAreas, u"エリア:",
            [](const CMainFrame& f) {
                return Texts(f.m_areas, [](const airtuner::AreaInfo& a) { return a.name; });
            },
            &CMainFrame::m_selArea },
        { ListStations, u"放送局:",
            [](const CMainFrame& f) {
                return Texts(f.m_stationList, [](const StationInfo& s) { return s.name; });
            },
            &CMainFrame::m_selStation },
        { ListLinks, u"リンク:",
            [](const CMainFrame& f) { return Texts(f.m_links, [](const LinkItem& l) { return l.text; }); },
            &CMainFrame::m_selLink },
        { ListNotices, u"お知らせ:",
            [](const CMainFrame& f) {
                return Texts(f.m_notices, [](const airtuner::NoticeInfo& n) { return n.title; });
            },
            &CMainFrame::m_selNotice },
        { ListSongs, u"楽曲:", [](const CMainFrame& f) { return f.m_songs; }, &CMainFrame::m_selSong },
        { ListTopics, u"トピックス:", [](const CMainFrame& f) { return FeedTexts(f.m_topics); },
            &CMainFrame::m_selTopic },
        { ListCms, u"CM:", [](const CMainFrame& f) { return FeedTexts(f.m_cms); }, &CMainFrame::m_selCm },
        { ListBanners, u"バナー:", [](const CMainFrame& f) { return FeedTexts(f.m_banners); },
            &CMainFrame::m_selBanner },
        { ListOthers, u"その他:", [](const CMainFrame& f) { return FeedTexts(f.m_others); },
            &CMainFrame::m_selOther },
        { ListGpsTypes, u"GPSデバイス選択", [](const CMainFrame& f) { return f.m_gpsTypeNames; },
            &CMainFrame::m_selGpsType },
        { ListBtDevices, u"デバイスリスト",
            [](const CMainFrame& f) {
                std::vector<CString> rows;
                // The paired devices are asked for on each draw, not read from a stored list.
                for (int i = 0; i < f.PairedDeviceCount(); ++i)
                    rows.push_back(f.PairedDeviceName(i));
                return rows;
            },
            &CMainFrame::m_selBtDevice },
    };
    // Ends the method at the first match, so the second table is searched only for screens missing
    // from this one.
    for (const ListScreen& list : kScreens)
        if (list.screen == m_nScreen) {
            ShowList(list.label, 0, list.rows(*this), this->*list.selection);
            return;
        }
    using Draw = void (CMainFrame::*)();
    static const std::pair<int, Draw> kDrawn[] = {
        { ListPrograms, &CMainFrame::ShowProgramTable },
        { ListYear, &CMainFrame::ShowYearList },
        { ListMonth, &CMainFrame::ShowMonthList },
        { ListDay, &CMainFrame::ShowDayList },
        { ListHour, &CMainFrame::ShowHourList },
        { ListMinute, &CMainFrame::ShowMinuteList },
        { ListInitRegions, &CMainFrame::ShowAreaRegionList },
        { ListInitPrefectures, &CMainFrame::ShowAreaPrefectureList },
        { ListFreeRegions, &CMainFrame::ShowAreaFreeRegionList },
        { ListFreePrefectures, &CMainFrame::ShowAreaFreePrefectureList },
    };
    for (const auto& [screen, draw] : kDrawn)
        if (screen == m_nScreen) (this->*draw)();
}

void CMainFrame::ShowAreaRegionList()
{
    ShowRegionList(u"エリア設定 地方選択 ", m_selInitRegion);
}

void CMainFrame::ShowAreaPrefectureList()
{
    // The selected row of the region list is used directly as the region number. That holds
    // because ShowRegionList writes the regions in number order from 0.
    ShowPrefectureList(u"エリア設定 都道府県選択 ", m_selInitRegion.nIndex, m_selInitPref);
}

void CMainFrame::ShowAreaFreeRegionList()
{
    ShowRegionList(u"エリアフリー 地方選択 ", m_selFreeRegion);
}

void CMainFrame::ShowAreaFreePrefectureList()
{
    ShowPrefectureList(u"エリアフリー 都道府県選択 ", m_selFreeRegion.nIndex, m_selFreePref);
}

// The programmes of one station of the last programme table; the one on air at the chosen
// time is selected.
void CMainFrame::ShowProgramTable()
{
    // With no table loaded, or a day index outside it, an empty list is shown under a general
    // label.
    if (m_nProgDay < 0 || m_nProgDay >= static_cast<int>(m_programDays.size())) {
        ShowList(u"番組表", 0, {}, m_selProgram);
        return;
    }
    const airtuner::StationPrograms& day = m_programDays[m_nProgDay];
    std::vector<CString> rows;
    // Cleared first, so that nothing is selected when every programme starts after the chosen
    // time.
    m_selProgram.nIndex = -1;
    for (const ProgramInfo& program : day.programs) {
        const std::tm start = LocalTime(program.start);
        CString row;
        row.Format(u"%02d:%02d %s", start.tm_hour, start.tm_min, program.title);
        // Each programme that has already started replaces the one before, so the last match wins;
        // this needs the programmes in order of start time. With starts at 9:00, 10:00 and 11:00
        // and a chosen time of 10:30, index 1 remains. The size is read before the row is added,
        // so it is this row's own index.
        if (program.start <= m_chosenTime) m_selProgram.nIndex = static_cast<int>(rows.size());
        rows.push_back(row);
    }
    ShowList(day.name, 0, rows, m_selProgram);
}

// Row n is region n, with row 0 standing for no choice of region.
void CMainFrame::ShowRegionList(const CString& label, CListSelection& selection)
{
    std::vector<CString> rows;
    for (int region = 0; region < airtuner::kRegionCount; ++region)
        rows.push_back(airtuner::RegionName(region));
    ShowList(label, 0, rows, selection);
}

// The prefectures of the region (all for region 0); the one chosen before stays chosen when
// the region holds it, else the first.
void CMainFrame::ShowPrefectureList(const CString& label, int region, CListSelection& selection)
{
    std::vector<CString> rows;
    int chosen = -1;
    for (int row : airtuner::PrefectureRows(region)) {
        // Compared by name because a position means different things in different lists: 神奈川県 is
        // at 8 in the full list but at 1 within region 3. row is a table row, while rows.size() is
        // the position in the list being built.
        if (chosen < 0 && airtuner::PrefectureName(row) == selection.strText)
            chosen = static_cast<int>(rows.size());
        rows.push_back(airtuner::PrefectureName(row));
    }
    if (chosen < 0) {
        chosen = 0;
        // The old name is dropped together with the old position, so it cannot be matched again
        // when another region is shown later.
        selection.strText.Empty();
    }
    selection.nIndex = chosen;
    ShowList(label, 0, rows, selection);
}

// Rebuilds the station rows from the areas, stations and exclusions held now. It does not redraw,
// so a list already on the screen needs a refresh to show them.
void CMainFrame::BuildStationList()
{
    m_stationList = airtuner::BuildStationList(m_homeArea, m_listenArea, m_stationsByArea, m_exclusions);
}
