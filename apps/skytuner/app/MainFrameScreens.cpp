// The items of the screens, how each is drawn, and the handlers of the six key groups.
#include "MainFrame.h"

#include <algorithm>
#include <ctime>
#include <span>

#include "SkytunerKeys.h"

using namespace skytuner_keys;

namespace {

// The rings of items that keys 112 and 28 walk, by key group (the programme lists page
// through the stations instead).
constexpr int kAreaRing[] = { CMainFrame::ListAreas, CMainFrame::ButtonSelect, CMainFrame::ButtonClose };
constexpr int kStationRing[]
    = { CMainFrame::ListStations, CMainFrame::ButtonSelect, CMainFrame::ButtonClose };
// Enter on one of the five lists works like the open button, so the ring need not be walked to its
// end.
constexpr int kDateRing[] = { CMainFrame::ListYear, CMainFrame::ListMonth, CMainFrame::ListDay,
    CMainFrame::ListHour, CMainFrame::ListMinute, CMainFrame::ButtonOpen, CMainFrame::ButtonClose };
constexpr int kDetailRing[] = { CMainFrame::ItemDetail, CMainFrame::ButtonClose }; // no links to visit
constexpr int kPlayingRing[] = { CMainFrame::ItemStatus, CMainFrame::ButtonClose };

// The span only refers to its ring, so the arrays must outlive this table; they are constants of
// the file.
struct ItemRing {
    int group;
    std::span<const int> items;
};
// The programme lists have no row: OnSharedKey then returns false for 112 and 28, and
// OnProgramListKey gets them.
constexpr ItemRing kRings[] = {
    { CMainFrame::GroupArea, kAreaRing },
    { CMainFrame::GroupStation, kStationRing },
    { CMainFrame::GroupDate, kDateRing },
    { CMainFrame::GroupDetail, kDetailRing },
    { CMainFrame::GroupPlaying, kPlayingRing },
};

// The keys of the area, station and playing screens that open the menu or run a command.
struct KeyCommand {
    UINT key;
    UINT command;
};
// These keys run their command directly, with the same effect as the menu entry.
constexpr KeyCommand kKeyCommands[] = {
    { UpdateConfig, CMainFrame::CommandUpdateConfig },
    { VolumeUp, CMainFrame::CommandVolumeUp },
    { VolumeDown, CMainFrame::CommandVolumeDown },
};

// A programme row: the local start "HH:MM" (-1 each when it cannot be formed) and the title.
CString ProgramRow(const ProgramInfo& program)
{
    const std::time_t start = static_cast<std::time_t>(program.start);
    std::tm local {};
    // When the conversion fails, the fields of local are not used and the row begins with -1:-1.
    const bool known = localtime_r(&start, &local) != nullptr;
    CString row;
    row.Format(
        u"%02d:%02d %s", known ? local.tm_hour : -1, known ? local.tm_min : -1, program.title.GetString());
    return row;
}

// The last programme starting at or before the time; -1 when the first starts after it.
int ProgramOnAir(const std::vector<ProgramInfo>& programs, RadioTime time)
{
    int on = -1;
    for (int i = 0; i < static_cast<int>(programs.size()); ++i)
        if (programs[i].start <= time) on = i;
    return on;
}

} // namespace

// ---- drawing ----

void CMainFrame::RefreshScreen()
{
    // Callers may refresh at any moment, for instance when a reply arrives; an open menu or prompt
    // is not drawn over.
    if (m_nInputLayer != LayerScreen) return;
    switch (m_nScreen) {
    case ItemStatus:
        if (!m_strProgTitle.IsEmpty()) {
            Announce(m_strShownStation + u": " + m_strProgTitle, -1, -1, FALSE);
        } else {
            Announce(u"番組名を取得中", -1, -1, FALSE);
            // Drawing the status line without a title is what asks for it. If another download
            // runs, StartRequest parks the request.
            StartRequest(RequestNowOnAir);
        }
        break;
    case ItemDetail:
        ShowTextView(u"詳細:", m_strDetail);
        break;
    case ButtonSelect:
        SetButtonLabel(u"選択");
        break;
    case ButtonOpen:
        SetButtonLabel(u"開く");
        break;
    case ButtonClose:
        SetButtonLabel(u"閉じる");
        break;
    case ListAreas:
        ShowAreaList();
        break;
    case ListStations:
        ShowStationList();
        break;
    case ListPrograms:
        ShowProgramList();
        break;
    case ListYear:
        ShowYearList();
        break;
    case ListMonth:
        ShowMonthList();
        break;
    case ListDay:
        ShowDayList();
        break;
    case ListHour:
        ShowHourList();
        break;
    case ListMinute:
        ShowMinuteList();
        break;
    default:
        break;
    }
}

// Rows follow m_areas one to one, since OnAreaScreenKey uses the row as an index into it.
void CMainFrame::ShowAreaList()
{
    std::vector<CString> rows;
    for (const AreaStreams& area : m_config.m_areas)
        rows.push_back(area.areajp);
    ShowList(u"エリア:", 0, rows, m_selArea);
}

void CMainFrame::ShowStationList()
{
    std::vector<CString> rows;
    for (const LinkItem& station : m_stations)
        rows.push_back(station.text);
    ShowList(u"放送局:", 0, rows, m_selStation);
}

void CMainFrame::ShowProgramList()
{
    constexpr int kNumberMask = 3;
    if (m_programLists.empty()) {
        m_pList->ResetContent();
        m_pList->SetMask(kNumberMask);
        m_pList->SetLabel(u"番組表");
        m_pList->DisplayItem(1);
        return;
    }
    // Paging and a new reply both change the page number, so it is brought into range before it is
    // used as an index.
    m_nProgList = std::clamp(m_nProgList, 0, static_cast<int>(m_programLists.size()) - 1);
    const ProgramList& list = m_programLists[static_cast<std::size_t>(m_nProgList)];
    std::vector<CString> rows;
    for (const ProgramInfo& program : list.programs)
        rows.push_back(ProgramRow(program));
    // The programme on air at the chosen time; none when the first starts later.
    CListSelection onAir;
    onAir.nIndex = ProgramOnAir(list.programs, m_chosenTime);
    ShowList(list.label, kNumberMask, rows, onAir);
    // Saved straight after drawing, so the row the list opens at does not look like a choice of
    // the user's when OnProgramListKey compares.
    m_selProgram.SaveFrom(*m_pList);
}

// The selections follow the controls only when this is called. It goes by m_nScreen, so it must
// run before the item is changed; on a button it saves nothing and the row stored earlier stands.
void CMainFrame::SaveListSelection()
{
    if (m_nInputLayer != LayerScreen) return;
    if (m_nScreen == ItemSearchWord) {
        m_strSearchWord = m_pEdit->GetText();
        return;
    }
    // The order must match the items from ListAreas to ListMinute: ListYear is 14, and 14 - 10 = 4
    // picks m_selYear.
    CListSelection* const selections[] = { &m_selArea, &m_selStation, &m_selProgram, &m_selLink, &m_selYear,
        &m_selMonth, &m_selDay, &m_selHour, &m_selMinute };
    if (m_nScreen >= ListAreas && m_nScreen <= ListMinute)
        selections[m_nScreen - ListAreas]->SaveFrom(*m_pList);
}

bool CMainFrame::OnSharedKey(UINT key)
{
    if (key == NextItem || key == PrevItem) {
        for (const ItemRing& ring : kRings) {
            if (ring.group != m_nKeyGroup) continue;
            const int count = static_cast<int>(ring.items.size());
            const int at = static_cast<int>(
                std::find(ring.items.begin(), ring.items.end(), m_nScreen) - ring.items.begin());
            SaveListSelection();
            // The previous item is reached by adding count - 1, which keeps the sum from going
            // negative. In the date ring of seven, from the year at 0 this gives 6, the close
            // button, and the next key from there gives 7 % 7 = 0. An item outside the ring counts
            // as the first.
            m_nScreen = ring.items[((at == count ? 0 : at) + (key == NextItem ? 1 : count - 1)) % count];
            RefreshScreen();
            return true;
        }
        return false;
    }
    // The date, programme list and detail screens have neither the menu nor the command keys.
    if (m_nKeyGroup != GroupArea && m_nKeyGroup != GroupStation && m_nKeyGroup != GroupPlaying) return false;
    if (key == MainMenu) {
        SaveListSelection();
        ShowMenu();
        return true;
    }
    for (const KeyCommand& row : kKeyCommands)
        if (row.key == key) {
            SaveListSelection();
            // The result is not needed: a volume key leaves the screen as drawn, and the
            // configuration command opens its prompt itself.
            ExecuteCommand(row.command);
            return true;
        }
    return false;
}

// Shared by the date screen, the programme lists and a failed download of them, so each way back
// restores the volume halved by the command that opened the date screen.
void CMainFrame::LeaveDateScreen()
{
    SetPlayerVolume(m_nVolume);
    m_nKeyGroup = m_returnA.keyGroup;
    m_nScreen = m_returnA.screen;
    RefreshScreen();
}

// ---- key groups ----

bool CMainFrame::LeavesScreen(UINT key, bool backLeaves) const
{
    return key == Close || (backLeaves && key == Back) || (key == Choose && m_nScreen == ButtonClose);
}

int CMainFrame::OnAreaScreenKey(UINT key, LPARAM)
{
    if (LeavesScreen(key, false)) {
        PostClose();
        return 1;
    }
    if (key != Choose) return 0;
    if ((m_nScreen != ListAreas && m_nScreen != ButtonSelect) || m_config.m_areas.empty()) {
        Beep();
        return 1;
    }
    SaveListSelection();
    // On the select button this is the row saved when the list was left.
    const int i = m_selArea.nIndex;
    if (i < 0 || i >= static_cast<int>(m_config.m_areas.size())) {
        Beep();
        return 1;
    }
    m_curArea = m_config.m_areas[static_cast<std::size_t>(i)];
    // The order is fixed: the row chosen here also indexes the titles on air and the programme
    // lists of the replies.
    m_stations = { { u"第1放送", m_curArea.r1hls }, { u"第2放送", m_curArea.r2hls },
        { u"FM放送", m_curArea.fmhls } };
    m_nScreen = ListStations;
    m_selStation.nIndex = 0;
    m_bStopPlaying = 1;
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupStation;
    RefreshScreen();
    UpdateBusyState();
    return 1;
}

int CMainFrame::OnStationScreenKey(UINT key, LPARAM)
{
    // Saves the row, then copies that station's name and address; false without a valid row, and
    // then the earlier name and address stay.
    const auto chosen = [this] {
        SaveListSelection();
        const int i = m_selStation.nIndex;
        if (i < 0 || i >= static_cast<int>(m_stations.size())) return false;
        m_strStationName = m_stations[static_cast<std::size_t>(i)].text;
        m_strStationUrl = m_stations[static_cast<std::size_t>(i)].url;
        return true;
    };
    if (key == ProgramLists) {
        if (chosen())
            ExecuteCommand(CommandProgramLists);
        else
            Beep();
        return 1;
    }
    if (LeavesScreen(key, false)) {
        SaveListSelection();
        m_nKeyGroup = GroupArea;
        m_nScreen = ListAreas;
        Announce(u"閉じる", -1, -1, TRUE);
        RefreshScreen();
        return 1;
    }
    if (key != Choose) return 0;
    if ((m_nScreen != ListStations && m_nScreen != ButtonSelect) || !chosen()) {
        Beep();
        return 1;
    }
    // Kept apart from m_strStationName, which asking for the programme lists on this screen also
    // overwrites.
    m_strShownStation = m_strStationName;
    // With both titles empty, the status line asks for the new station's title, and the first one
    // to arrive is spoken.
    m_strProgTitle.Empty();
    m_strLastTitle.Empty();
    m_nKeyGroup = GroupPlaying;
    m_nScreen = ItemStatus;
    // Choosing the area set the stop flag; left set, it would make the first tick stop the station
    // just started.
    m_bLoading = m_bStopPlaying = 0;
    m_bNewStation = 1;
    m_bPlaying = 1;
    // Must be set before the request, which takes its address from here. If the request is parked,
    // the address is read again when it is taken up.
    m_strPlaylistUrl = m_strStationUrl;
    StartRequest(RequestPlaylist); // the first tick says that it loads
    return 1;
}

int CMainFrame::OnDateScreenKey(UINT key, LPARAM)
{
    if (LeavesScreen(key, false)) {
        SaveListSelection();
        LeaveDateScreen();
        return 1;
    }
    if (key != Choose) return 0;
    if (m_nScreen == ButtonOpen || (m_nScreen >= ListYear && m_nScreen <= ListMinute)) {
        SaveListSelection();
        m_nProgList = 0;
        // The rows are saved first so that the time can be formed from them. It goes into the
        // request and later decides which programme each list opens at.
        m_chosenTime = GetChosenTime();
        // The date screen stays until the reply, which opens the lists or goes back.
        StartRequest(RequestProgramLists);
    } else {
        Beep();
    }
    return 1;
}

// The lists and the close button form one ring. With three lists, the next key goes 0, 1, 2, close
// button, 0, and the previous key goes the other way.
int CMainFrame::MoveBetweenProgramLists(UINT key)
{
    const int last = static_cast<int>(m_programLists.size()) - 1;
    SaveListSelection();
    if (m_nScreen == ListPrograms) {
        const bool beyond = key == NextItem ? m_nProgList >= last : m_nProgList <= 0;
        if (beyond)
            m_nScreen = ButtonClose;
        else
            m_nProgList += key == NextItem ? 1 : -1;
    } else if (m_nScreen == ButtonClose) {
        m_nScreen = ListPrograms;
        // From the button the walk enters at the first list going forward and at the last going
        // back.
        m_nProgList = key == NextItem ? 0 : last;
    }
    RefreshScreen();
    return 1;
}

int CMainFrame::OnProgramListKey(UINT key, LPARAM)
{
    if (m_nScreen == ListPrograms && !m_programLists.empty()) {
        // A programme chosen in one station's list sets the time the next list opens at.
        const int before = m_selProgram.nIndex;
        // A key that moves the list acts after this handler has returned, so the move is noticed
        // here at the following key, whichever that is. If the row now stands on a programme
        // starting at 09:00, the next station opens at what it has on air at 09:00.
        m_selProgram.SaveFrom(*m_pList);
        const std::vector<ProgramInfo>& programs
            = m_programLists[static_cast<std::size_t>(m_nProgList)].programs;
        const int now = m_selProgram.nIndex;
        if (now != before && now >= 0 && now < static_cast<int>(programs.size()))
            m_chosenTime = programs[static_cast<std::size_t>(now)].start;
    }
    if (key == NextItem || key == PrevItem) return MoveBetweenProgramLists(key);
    if (LeavesScreen(key, true)) {
        SaveListSelection();
        // Leaves past the date screen, straight to the place it was opened from.
        LeaveDateScreen();
        return 1;
    }
    if (key != Choose) return 0;
    if (m_nScreen != ListPrograms || m_programLists.empty()) {
        Beep();
        return 1;
    }
    SaveListSelection();
    const std::vector<ProgramInfo>& programs = m_programLists[static_cast<std::size_t>(m_nProgList)].programs;
    const int i = m_selProgram.nIndex;
    if (i < 0 || i >= static_cast<int>(programs.size())) {
        Beep();
        return 1;
    }
    // Text and links are copied out, so the detail screen does not depend on the lists staying
    // loaded.
    m_strDetail = programs[static_cast<std::size_t>(i)].info;
    m_links = programs[static_cast<std::size_t>(i)].links;
    m_selLink.nIndex = 0;
    m_nKeyGroup = GroupDetail;
    m_nScreen = ItemDetail;
    RefreshScreen();
    return 1;
}

int CMainFrame::OnDetailScreenKey(UINT key, LPARAM)
{
    if (LeavesScreen(key, true)) {
        SaveListSelection();
        // The list is drawn again from m_chosenTime, which follows the row the user moved to, so
        // it opens around the programme just read.
        m_nScreen = ListPrograms;
        m_nKeyGroup = GroupProgramLists;
        RefreshScreen();
        return 1;
    }
    if (key != Choose) return 0;
    Beep(); // the text itself
    return 1;
}

int CMainFrame::OnPlayingScreenKey(UINT key, LPARAM)
{
    if (key == ProgramLists) {
        SaveListSelection();
        ExecuteCommand(CommandProgramLists);
        return 1;
    }
    if (key == SayAgain) {
        SaveListSelection();
        RefreshScreen();
        return 1;
    }
    if (LeavesScreen(key, false)) {
        SaveListSelection();
        // The group and item stay unchanged until then, so StopPlayback sees the playing group and
        // announces the stop.
        m_bStopPlaying = 1; // the next tick stops, says so and goes back to the stations
        return 1;
    }
    // Enter on the close button was caught above; on the status line it is taken without a sound.
    if (key != Choose) return 0;
    if (m_nScreen != ItemStatus) Beep();
    return 1;
}
