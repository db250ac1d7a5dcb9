// Keys by input layer (menu, screen, prompt); on the screen layer by key group first, each a
// table of small actions, then by the screen's control. The menu and its commands.
#include <array>
#include <cstdint>
#include <span>

#include "AirtunerKeys.h"
#include "AreaTables.h"
#include "KeyNameStrings.h"
#include "MainFrame.h"
#include "UrlHandOff.h"

namespace {

using namespace airtuner_keys;
using Action = bool (CMainFrame::*)();

// One row of a key table. Rows are tried from the top and the first match decides, so a row for
// certain screens must stand above the row for any screen with the same key.
struct KeyRule {
    UINT key;
    // Bit n stands for screen n, which limits screen numbers to 0 to 63.
    std::uint64_t screens; // the screens it acts on; 0: any
    // Returns true when the key is used up; false sends it on to the screen's own control.
    Action action;
};

// Builds the screen mask of a row: screens 3 and 5 give 8 | 32 = 40. An empty call does not
// compile, so it can't turn into kAny by accident.
template <class... S> constexpr std::uint64_t On(S... screens)
{
    return ((std::uint64_t { 1 } << screens) | ...);
}
constexpr std::uint64_t kAny = 0;

// Tried before the group's own rows, in the groups that MovesBetweenScreens accepts.
constexpr KeyRule kMoves[] = {
    { NextScreen, kAny, &CMainFrame::NextScreen },
    { PrevScreen, kAny, &CMainFrame::PrevScreen },
};

using F = CMainFrame;
// The last row beeps for Confirm on a screen not named above it; placed higher, it would hide the
// rows below that use Confirm.
constexpr KeyRule kAreaKeys[] = {
    { Confirm, On(F::ListAreas, F::ButtonSelect), &F::ChooseArea },
    { Confirm, On(F::ButtonUpdateArea), &F::UpdateArea },
    { Confirm, On(F::ButtonClose), &F::CloseKey },
    { Close, kAny, &F::CloseKey },
    { Confirm, kAny, &F::BeepKey },
};

// Login and Logout are both listed, but their actions return false when they don't fit the login
// state, and the key then reaches the control.
constexpr KeyRule kStationKeys[] = {
    { Menu, kAny, &F::StationMenu },
    { Notices, kAny, &F::StationNotices },
    { ProgramTable, kAny, &F::StationProgramTable },
    { Close, kAny, &F::CloseKey },
    { AppInfo, kAny, &F::ShowAppInfo },
    { VolumeUp, kAny, &F::VolumeUpKey },
    { VolumeDown, kAny, &F::VolumeDownKey },
    { GpsType, kAny, &F::GpsTypeKey },
    { Logout, kAny, &F::LogoutKey },
    { Login, kAny, &F::LoginKey },
    { Confirm, On(F::ListStations, F::ButtonSelect), &F::PlayStation },
    { Confirm, On(F::ButtonClose), &F::CloseKey },
    { Confirm, On(F::ButtonUpdateArea), &F::UpdateArea },
    { Confirm, On(F::ButtonAreaFree), &F::OpenAreaFree },
};

// Confirm in any of the five date lists does the same as the open button, so the user need not
// move to it.
constexpr KeyRule kDateKeys[] = {
    { Confirm, On(F::ButtonOpen, F::ListYear, F::ListMonth, F::ListDay, F::ListHour, F::ListMinute),
        &F::ProgramsOfChosenDate },
    { Confirm, On(F::ButtonClose), &F::ReturnToA },
    { Close, kAny, &F::ReturnToA },
    { Confirm, kAny, &F::BeepKey },
};

// The programme table pages through the station entries itself.
constexpr KeyRule kProgramKeys[] = {
    { NextScreen, kAny, &F::NextProgramPage },
    { PrevScreen, kAny, &F::PrevProgramPage },
    { Confirm, On(F::ListPrograms), &F::ShowProgramDetail },
    { Confirm, On(F::ButtonClose), &F::ReturnToA },
    { Cancel, kAny, &F::ReturnToA },
    { Close, kAny, &F::ReturnToA },
    { Confirm, kAny, &F::BeepKey },
};

// Leaving goes back to the programme table, not to m_returnA, which still holds the place from
// which the table was opened.
constexpr KeyRule kProgramDetailKeys[] = {
    { Confirm, On(F::ListLinks), &F::OpenDetailLink },
    { Confirm, On(F::ScreenDetail), &F::BeepKey },
    { Confirm, On(F::ButtonClose), &F::BackFromProgramDetail },
    { Cancel, kAny, &F::BackFromProgramDetail },
    { Close, kAny, &F::BackFromProgramDetail },
};

constexpr KeyRule kNoticeListKeys[] = {
    { Confirm, On(F::ListNotices), &F::ShowNoticeDetail },
    { Confirm, On(F::ButtonClose), &F::ReturnToA },
    { Cancel, kAny, &F::ReturnToA },
    { Close, kAny, &F::ReturnToA },
};

// Same screens and links as the programme detail; the tables differ in where they lead back to.
constexpr KeyRule kNoticeDetailKeys[] = {
    { Confirm, On(F::ListLinks), &F::OpenDetailLink },
    { Confirm, On(F::ScreenDetail), &F::BeepKey },
    { Confirm, On(F::ButtonClose), &F::BackFromNoticeDetail },
    { Cancel, kAny, &F::BackFromNoticeDetail },
    { Close, kAny, &F::BackFromNoticeDetail },
};

// The song list has no row of its own, so Confirm there falls to the last row and beeps.
constexpr KeyRule kFeedKeys[] = {
    { Confirm, On(F::ListTopics, F::ListCms, F::ListBanners, F::ListOthers), &F::OpenFeedItem },
    { Confirm, On(F::ButtonClose), &F::ReturnToA },
    { Cancel, kAny, &F::ReturnToA },
    { Close, kAny, &F::ReturnToA },
    { Confirm, kAny, &F::BeepKey },
};

// Confirm on the playing screen itself is swallowed without a sound; its row must stay above the
// last one, which beeps.
constexpr KeyRule kPlayingKeys[] = {
    { Notices, kAny, &F::StationNotices },
    { Menu, kAny, &F::PlayingMenu },
    { ProgramTable, kAny, &F::PlayingProgramTable },
    { AppInfo, kAny, &F::ShowAppInfo },
    { VolumeUp, kAny, &F::VolumeUpKey },
    { VolumeDown, kAny, &F::VolumeDownKey },
    { GpsType, kAny, &F::GpsTypeKey },
    { Logout, kAny, &F::LogoutKey },
    { Login, kAny, &F::LoginKey },
    { Close, kAny, &F::StopPlayingKey },
    { Confirm, On(F::ButtonClose), &F::StopPlayingKey },
    { ReadAgain, kAny, &F::RepeatPlaying },
    { Confirm, On(F::ScreenPlaying), &F::IgnoreKey },
    { Confirm, On(F::ButtonStationInfo), &F::OpenStationFeed },
    { Confirm, kAny, &F::BeepKey },
};

constexpr KeyRule kGpsTypeKeys[] = {
    { Confirm, On(F::ListGpsTypes), &F::ChooseGpsType },
    { Confirm, On(F::ButtonSet, F::ListBtDevices), &F::ApplyGpsType },
    { Confirm, On(F::ButtonCancel), &F::CancelGpsType },
    { Cancel, kAny, &F::CancelGpsType },
    { Close, kAny, &F::CancelGpsType },
};

constexpr KeyRule kAppInfoKeys[] = {
    { Confirm, On(F::ScreenAppInfo, F::ButtonClose), &F::ReturnFromAppInfo },
    { Close, kAny, &F::ReturnFromAppInfo },
    { Confirm, kAny, &F::BeepKey },
};

// From the prefecture list, Close steps back to the regions. That row must come before the Close
// row for any screen, which ends the application instead.
constexpr KeyRule kInitAreaKeys[] = {
    { Close, On(F::ListInitPrefectures), &F::InitRegionList },
    { Cancel, On(F::ListInitPrefectures), &F::InitRegionList },
    { Close, kAny, &F::CloseKey },
    { Confirm, On(F::ButtonClose), &F::CloseKey },
    { Confirm, On(F::ListInitRegions), &F::InitPrefectureList },
    { Confirm, On(F::ButtonSet, F::ListInitPrefectures), &F::SetInitArea },
};

constexpr KeyRule kBtDeviceKeys[] = {
    { Confirm, On(F::ButtonSet, F::ListBtDevices), &F::ChooseBtDevice },
    { Confirm, On(F::ButtonCancel), &F::CancelBtDevice },
    { Cancel, kAny, &F::CancelBtDevice },
    { Close, kAny, &F::CancelBtDevice },
};

// Confirm in either text field sends the login, just as the button does.
constexpr KeyRule kLoginKeys[] = {
    { Confirm, On(F::ScreenUserId, F::ScreenPassword, F::ButtonLogin), &F::SendLogin },
    { Confirm, On(F::ButtonCancel), &F::CancelLogin },
    { Cancel, kAny, &F::CancelLogin },
    { Close, kAny, &F::CancelLogin },
};

// Cancel and Close work in two steps: from the prefectures to the regions, and from there out of
// the group. The rows for the prefecture list must therefore come first.
constexpr KeyRule kAreaFreeKeys[] = {
    { Confirm, On(F::ListFreeRegions), &F::FreePrefectureList },
    { Confirm, On(F::ButtonSelect, F::ListFreePrefectures), &F::ChooseFreeArea },
    { Confirm, On(F::ButtonCancel), &F::CancelAreaFree },
    { Cancel, On(F::ListFreePrefectures), &F::FreeRegionList },
    { Close, On(F::ListFreePrefectures), &F::FreeRegionList },
    { Cancel, kAny, &F::CancelAreaFree },
    { Close, kAny, &F::CancelAreaFree },
};

// The keys and screens of one group. Rows are found by position, with m_nKeyGroup as the index
// into kGroups, so their order must follow the group numbers.
struct GroupRow {
    // A group that fills all seven places, as the date group does, needs no closing 0: the search
    // then stops at the end of the array. Screen number 0 can't be listed.
    std::array<int, 7> screens; // in the order key 112 moves; 0 ends
    std::span<const KeyRule> rules; // none: the keys go to the screen's control
};

// By key group.
constexpr GroupRow kGroups[F::GroupCount] = {
    { { F::ListAreas, F::ButtonSelect, F::ButtonUpdateArea, F::ButtonClose }, kAreaKeys },
    { { F::ListStations, F::ButtonSelect, F::ButtonAreaFree, F::ButtonUpdateArea, F::ButtonClose },
        kStationKeys },
    { { F::ListYear, F::ListMonth, F::ListDay, F::ListHour, F::ListMinute, F::ButtonOpen, F::ButtonClose },
        kDateKeys },
    { { F::ListPrograms, F::ButtonClose }, kProgramKeys },
    { { F::ScreenDetail, F::ListLinks, F::ButtonClose }, kProgramDetailKeys },
    { {}, {} },
    { { F::ListNotices, F::ButtonClose }, kNoticeListKeys },
    { { F::ScreenDetail, F::ListLinks, F::ButtonClose }, kNoticeDetailKeys },
    { { F::ListSongs, F::ListTopics, F::ListCms, F::ListBanners, F::ListOthers, F::ButtonClose }, kFeedKeys },
    { { F::ScreenAppInfo, F::ButtonClose }, kAppInfoKeys },
    { { F::ScreenPlaying, F::ButtonStationInfo, F::ButtonClose }, kPlayingKeys },
    { { F::ListGpsTypes, F::ListBtDevices, F::ButtonSet, F::ButtonCancel }, kGpsTypeKeys },
    { { F::ListInitRegions, F::ListInitPrefectures, F::ButtonSet, F::ButtonClose }, kInitAreaKeys },
    { { F::ListBtDevices, F::ButtonSet, F::ButtonCancel }, kBtDeviceKeys },
    { { F::ScreenUserId, F::ScreenPassword, F::ButtonLogin, F::ButtonCancel }, kLoginKeys },
    { { F::ListFreeRegions, F::ListFreePrefectures, F::ButtonSelect, F::ButtonCancel }, kAreaFreeKeys },
};

// The groups whose handlers move between their screens by the group's order.
constexpr bool MovesBetweenScreens(int group)
{
    // The programme table is left out because its own rows give NextScreen and PrevScreen another
    // meaning; with kMoves tried first, those rows would not be reached.
    return !kGroups[group].rules.empty() && group != F::GroupProgram;
}

bool Matches(const KeyRule& rule, UINT key, int screen)
{
    // The range test comes before the shift, since shifting a 64-bit value by a negative count or
    // by 64 and more is undefined. A row for any screen matches even when the screen number is out
    // of range.
    return rule.key == key
        && (rule.screens == kAny || (screen >= 0 && screen < 64 && (rule.screens >> screen) & 1));
}

} // namespace

// The layer is read once per key: a handler that changes it, such as one opening the menu, affects
// the next key and not the one in hand.
LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM)
{
    const UINT code = static_cast<UINT>(key);
    if (m_nInputLayer == LayerMenu)
        OnMenuKey(code);
    else if (m_nInputLayer == LayerScreen)
        OnScreenKey(code);
    else if (m_nInputLayer == LayerPrompt)
        OnPromptKey(code);
    return 0;
}

// While the menu returns true it keeps the keys. On false the menu is over: Close and Cancel only
// redraw the screen, any other key runs the selected command.
void CMainFrame::OnMenuKey(UINT key)
{
    if (m_pMenu->OnBrailleKey(key)) return;
    // Must come before OnCommand, because the logout command sets the prompt layer; set
    // afterwards, this would take the keys away from the prompt.
    m_nInputLayer = LayerScreen;
    if (key == Close || key == Cancel)
        RefreshScreen();
    else
        OnCommand(m_pMenu->GetSelectID());
}

// As with the menu, true means the prompt still wants keys. Once it is over, only a Yes not ended
// by Cancel or Close, and asked for logout, starts a request; every other outcome redraws the
// screen.
void CMainFrame::OnPromptKey(UINT key)
{
    if (m_pPrompt->OnBrailleKey(key)) return;
    if (key != Cancel && key != Close && m_pPrompt->GetSelectKey() == Yes
        && m_nPromptPurpose == PromptLogout) {
        StartRequest(RequestLogout);
        m_nInputLayer = LayerScreen;
        return;
    }
    m_nInputLayer = LayerScreen;
    RefreshScreen();
}

// The order of the steps matters: the busy check, text entry, saving the selection, the group's
// table, and last the control.
void CMainFrame::OnScreenKey(UINT key)
{
    // With keys locked, the two closing keys still work, so the user can leave during a wait;
    // other keys are dropped.
    if (!m_bKeysAllowed) {
        if (key == Close || key == CloseWhileBusy) PostClose();
        return;
    }
    // During text entry the group tables are bypassed, so a key that is typed can't set off a
    // command such as Confirm or Close.
    if (m_bTextEntry) {
        // Close reaches the edit control as No, while EndsTextEntry below judges the key as it was
        // pressed.
        m_pEdit->OnBrailleKey(key == Close ? No : key);
        if (EndsTextEntry(key)) m_bTextEntry = 0;
        return;
    }
    // Handlers read the saved selections, not the controls, so these must be up to date before any
    // action runs. A move the list makes on this key is picked up at the next one.
    SaveListSelection();
    if (DispatchGroupKey(key)) return;
    PassToControl(key);
}

// Returns whether the key was used up; on false, OnScreenKey hands it to the control.
bool CMainFrame::DispatchGroupKey(UINT key)
{
    // Guards the index into kGroups; without a valid group the key goes to the control.
    if (m_nKeyGroup < 0 || m_nKeyGroup >= GroupCount) return false;
    const GroupRow& group = kGroups[m_nKeyGroup];
    // A move that returns false, as it does for a group with no screens, does not end the search:
    // the group's own rows are still tried.
    if (MovesBetweenScreens(m_nKeyGroup))
        for (const KeyRule& rule : kMoves)
            if (Matches(rule, key, m_nScreen) && (this->*rule.action)()) return true;
    // The first matching row decides, even if its action returns false; later rows for the same
    // key are not tried.
    for (const KeyRule& rule : group.rules)
        if (Matches(rule, key, m_nScreen)) return (this->*rule.action)();
    return false;
}

void CMainFrame::PassToControl(UINT key)
{
    // Picks the control by ranges of screen numbers: text screens first, then buttons, then lists.
    // A new screen must be numbered within the range of its kind, or its keys go to the wrong
    // control.
    if (m_nScreen >= 0 && m_nScreen <= ScreenAppInfo) {
        // Takes effect from the next key on; this key itself still goes to the edit control below.
        if (key == TextEntry) m_bTextEntry = 1;
        m_pEdit->OnBrailleKey(key);
    } else if (m_nScreen >= ButtonSelect && m_nScreen <= ButtonAreaFree) {
        m_pButton->OnBrailleKeyProc(key);
    } else if (m_nScreen >= ListAreas && m_nScreen < ScreenCount) {
        m_pList->OnBrailleKeyProc(key);
    }
}

// Copies what the current control holds into the members that the actions read. It runs before
// each dispatch, so Confirm on the password field, for example, sends the text as it stands.
void CMainFrame::SaveListSelection()
{
    if (m_nInputLayer != LayerScreen) return;
    if (m_nScreen == ScreenUserId) m_strUserId = m_pEdit->GetText();
    if (m_nScreen == ScreenPassword) m_strPassword = m_pEdit->GetText();
    // Ties each list screen to the member that keeps its selection. A new list needs a row here,
    // or its actions work with an old position.
    static constexpr std::pair<int, CListSelection CMainFrame::*> kSelections[] = {
        { ListAreas, &CMainFrame::m_selArea },
        { ListStations, &CMainFrame::m_selStation },
        { ListPrograms, &CMainFrame::m_selProgram },
        { ListLinks, &CMainFrame::m_selLink },
        { ListNotices, &CMainFrame::m_selNotice },
        { ListSongs, &CMainFrame::m_selSong },
        { ListTopics, &CMainFrame::m_selTopic },
        { ListCms, &CMainFrame::m_selCm },
        { ListBanners, &CMainFrame::m_selBanner },
        { ListOthers, &CMainFrame::m_selOther },
        { ListYear, &CMainFrame::m_selYear },
        { ListMonth, &CMainFrame::m_selMonth },
        { ListDay, &CMainFrame::m_selDay },
        { ListHour, &CMainFrame::m_selHour },
        { ListMinute, &CMainFrame::m_selMinute },
        { ListGpsTypes, &CMainFrame::m_selGpsType },
        { ListBtDevices, &CMainFrame::m_selBtDevice },
        { ListInitRegions, &CMainFrame::m_selInitRegion },
        { ListInitPrefectures, &CMainFrame::m_selInitPref },
        { ListFreeRegions, &CMainFrame::m_selFreeRegion },
        { ListFreePrefectures, &CMainFrame::m_selFreePref },
    };
    for (const auto& [screen, selection] : kSelections) {
        if (screen != m_nScreen) continue;
        CListSelection& saved = this->*selection;
        // The row before this save, whichever list it is. It must be read before SaveFrom
        // overwrites it, since the steps below compare old and new.
        const int region = saved.nIndex;
        saved.SaveFrom(*m_pList);
        // Another programme chosen: its start decides the row on the other stations' pages.
        if (screen == ListPrograms && saved.nIndex != region && m_nProgDay >= 0
            && m_nProgDay < static_cast<int>(m_programDays.size()) && saved.nIndex >= 0
            && saved.nIndex < static_cast<int>(m_programDays[m_nProgDay].programs.size()))
            m_chosenTime = m_programDays[m_nProgDay].programs[saved.nIndex].start;
        // A region list keeps its prefecture's name; the row follows the region.
        if (screen == ListInitRegions)
            m_selInitPref.nIndex
                = airtuner::KeepPrefecturePosition(region, saved.nIndex, m_selInitPref.nIndex);
        // Same rule for the area-free lists, which keep a selection of their own.
        if (screen == ListFreeRegions)
            m_selFreePref.nIndex
                = airtuner::KeepPrefecturePosition(region, saved.nIndex, m_selFreePref.nIndex);
    }
}

// Fills the menu anew at each opening. The command ids given here come back through GetSelectID in
// OnMenuKey and end in OnCommand, so an entry without a case there does nothing.
void CMainFrame::BuildMainMenu()
{
    using namespace airtuner_menu;
    const CString sp = KeyNameStrings[KEYNAME_SP];
    const CString ent = KeyNameStrings[KEYNAME_ENT];
    // Set before the menu runs, so that its keys reach OnMenuKey.
    m_nInputLayer = LayerMenu;
    m_pMenu->InitPrompt();
    HTIVMENU file = m_pMenu->AddMenu(nullptr, FileMenu, HotF, 1, CString());
    m_pMenu->AddMenu(file, CommandClose, HotZ, 0, sp + u"z");
    HTIVMENU volume = m_pMenu->AddMenu(nullptr, VolumeMenu, HotV, 1, CString());
    m_pMenu->AddMenu(volume, CommandVolumeUp, HotU, 0, sp + u"uscr^^");
    m_pMenu->AddMenu(volume, CommandVolumeDown, HotD, 0, sp + u"dscr^^");
    HTIVMENU info = m_pMenu->AddMenu(nullptr, InfoMenu, HotI, 1, CString());
    m_pMenu->AddMenu(info, CommandProgramTable, HotP, 0, sp + u"p");
    m_pMenu->AddMenu(info, CommandNotices, HotI, 0, sp + u"i");
    m_pMenu->AddMenu(info, CommandAppInfo, HotA, 0, ent + u"a");
    HTIVMENU member = m_pMenu->AddMenu(nullptr, MemberMenu, HotS, 1, CString());
    // Only the entry that fits the login state is added, which is why the menu can't be built once
    // and kept.
    if (IsLoggedIn())
        m_pMenu->AddMenu(member, CommandLogout, HotO, 0, ent + u"o");
    else
        m_pMenu->AddMenu(member, CommandLogin, HotI, 0, ent + u"i");
    HTIVMENU settings = m_pMenu->AddMenu(nullptr, SettingsMenu, HotS, 1, CString());
    m_pMenu->AddMenu(settings, CommandGpsType, HotC, 0, ent + u"c");
    m_pMenu->SetFocus();
    m_pMenu->DoModal();
}

// Runs a command from the menu or from a key; several key actions call it, so both ways behave
// alike.
void CMainFrame::OnCommand(UINT id)
{
    using namespace airtuner_menu;
    switch (id) {
    case CommandClose:
        PostClose();
        break;
    case CommandVolumeUp:
        // Keeps the volume within 0 to 10: 7 becomes 8, 10 stays 10, and a value out of range such
        // as -1 becomes 10.
        SetVolume(m_nVolume < 0 || m_nVolume > 9 ? 10 : m_nVolume + 1);
        break;
    case CommandVolumeDown:
        // 10 becomes 9 and 0 stays 0; a value out of range, such as -1 or 11, becomes 10.
        SetVolume(m_nVolume < 0 || m_nVolume > 10 ? 10 : std::max(m_nVolume - 1, 0));
        break;
    case CommandProgramTable:
        // The time is read once and used for both the year and the split below, so the date lists
        // can't disagree around midnight or New Year.
        m_chosenTime = CurrentTime();
        m_nYearNow = static_cast<std::uint16_t>(LocalYear(m_chosenTime));
        SplitDateTime(m_chosenTime);
        // Here() must be taken before GoTo changes group and screen; otherwise ReturnToA would
        // lead back to the date lists themselves.
        m_returnA = Here();
        GoTo(GroupDate, ListYear);
        break;
    case CommandNotices:
        m_selNotice.nIndex = 0;
        StartRequest(RequestNotices);
        break;
    case CommandAppInfo:
        m_returnA = Here();
        GoTo(GroupAppInfo, ScreenAppInfo);
        break;
    case CommandLogin:
        // Login has a return place of its own, so opening it leaves m_returnA untouched.
        // CancelLogin uses it.
        m_returnC = Here();
        GoTo(GroupLogin, ScreenUserId);
        break;
    case CommandLogout:
        // Sends the following keys to the prompt; the purpose set next tells OnPromptKey what a
        // Yes stands for.
        m_nInputLayer = LayerPrompt;
        m_nPromptPurpose = PromptLogout;
        m_pPrompt->SetPrompt(u"ログアウトしますか？", 1, 0);
        m_pPrompt->SetFocus();
        RefreshScreen();
        break;
    case CommandGpsType:
        OpenGpsTypes();
        break;
    default:
        break;
    }
}

// ---- helpers ----

void CMainFrame::GoTo(int keyGroup, int screen)
{
    // Both members must be set before the redraw. The input layer is not touched, so a caller
    // coming from a menu or prompt has to set it itself.
    m_nKeyGroup = keyGroup;
    m_nScreen = screen;
    RefreshScreen();
}

void CMainFrame::Restore(const ReturnPair& pair)
{
    GoTo(pair.keyGroup, pair.screen);
}

// On false the station passed in is left as it was; StationMenu relies on this and ignores the
// result.
bool CMainFrame::SelectedStation(StationInfo& station) const
{
    const int row = m_selStation.nIndex;
    if (row < 0 || row >= static_cast<int>(m_stationList.size())) return false;
    station = m_stationList[row];
    return true;
}

// Does no limiting of its own; OnCommand keeps the value within 0 to 10 before calling.
void CMainFrame::SetVolume(int volume)
{
    m_nVolume = volume;
    SetPlayerLevel(m_nVolume);
}

// Tells whether a listed screen has a use right now; NextScreen and PrevScreen skip those that
// don't. Screens without a condition here count as present.
bool CMainFrame::ScreenInGroup(int group, int screen) const
{
    if (group == GroupStation && screen == ButtonAreaFree) return m_member.areaFree != 0;
    if ((group == GroupProgramDetail || group == GroupNoticeDetail) && screen == ListLinks)
        return !m_links.empty();
    // Goes by the text of the selected row, so the device list comes and goes with the choice in
    // the list, before that choice is applied.
    if (group == GroupGpsType && screen == ListBtDevices) return m_selGpsType.strText == u"Bluetooth";
    return true;
}

// The stations of the chosen area: fetched when not yet held, else listed at once.
void CMainFrame::StartStationChain()
{
    // The number is checked before it is used as an index. An area with number 0 or out of range
    // counts as not missing, so nothing is requested for it.
    const bool homeEmpty = m_homeArea.areaNumber > 0 && m_homeArea.areaNumber < airtuner::kAreaSlots
        && m_stationsByArea[m_homeArea.areaNumber].empty();
    const bool listenEmpty = m_listenArea.areaNumber > 0 && m_listenArea.areaNumber < airtuner::kAreaSlots
        && m_stationsByArea[m_listenArea.areaNumber].empty();
    if (homeEmpty || listenEmpty) {
        // One request at a time, the home area first; if both lists are missing, only the home one
        // is asked for here.
        StartRequest(homeEmpty ? RequestHomeStations : RequestListenStations);
        UpdateBusyState();
        return;
    }
    BuildStationList();
    // PlayStation clears this flag again when a station is started.
    m_bStopPlaying = 1;
    GoTo(GroupStation, ListStations);
}

// ---- key group actions ----

bool CMainFrame::NextScreen()
{
    const auto& screens = kGroups[m_nKeyGroup].screens;
    const int count = static_cast<int>(std::find(screens.begin(), screens.end(), 0) - screens.begin());
    if (count == 0) return false;
    // A screen not in the order gives at == count, and the remainder below then treats it like the
    // first place: the next one tried is place 1.
    const int at
        = static_cast<int>(std::find(screens.begin(), screens.begin() + count, m_nScreen) - screens.begin());
    // Runs up to count, so the last try is the current screen itself; if no other screen fits,
    // that one is redrawn.
    for (int step = 1; step <= count; ++step) {
        const int next = screens[(at + step) % count];
        if (ScreenInGroup(m_nKeyGroup, next)) {
            GoTo(m_nKeyGroup, next);
            return true;
        }
    }
    return true;
}

// The same circle backwards: from the first screen it goes to the last one in use.
bool CMainFrame::PrevScreen()
{
    const auto& screens = kGroups[m_nKeyGroup].screens;
    const int count = static_cast<int>(std::find(screens.begin(), screens.end(), 0) - screens.begin());
    if (count == 0) return false;
    int at
        = static_cast<int>(std::find(screens.begin(), screens.begin() + count, m_nScreen) - screens.begin());
    // A screen not in the order counts as the first, as in NextScreen.
    if (at >= count) at = 0;
    for (int step = 1; step <= count; ++step) {
        // Adding count keeps the value from going negative: with at 0 and count 5, step 1 gives 4
        // and step 5 gives 0 again.
        const int next = screens[(at - step % count + count) % count];
        if (ScreenInGroup(m_nKeyGroup, next)) {
            GoTo(m_nKeyGroup, next);
            return true;
        }
    }
    return true;
}

bool CMainFrame::CloseKey()
{
    PostClose();
    return true;
}

bool CMainFrame::BeepKey()
{
    Beep();
    return true;
}

// Takes the area as the home area and goes on to its stations. A row outside the list uses up the
// key without effect.
bool CMainFrame::ChooseArea()
{
    const int row = m_selArea.nIndex;
    if (row < 0 || row >= static_cast<int>(m_areas.size())) return true;
    // The old row belonged to another area's stations, so the list starts at the top.
    m_selStation.nIndex = 0;
    m_homeArea = m_areas[row];
    // Without area-free membership the listening area follows the home area; with it, the area
    // chosen for listening stays.
    if (m_member.areaFree == 0) m_listenArea = m_homeArea;
    StartStationChain();
    return true;
}

// Forgets the home area and asks for it again. It can be called from the station group too, so it
// first moves to the area group, without a redraw of its own.
bool CMainFrame::UpdateArea()
{
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupArea;
    m_nScreen = ListAreas;
    m_homeArea.id.Empty();
    // Set before the request starts, so that it is in place whenever the answer comes.
    m_nChainPurpose = ChainAreaUpdate;
    // With number 0, StartStationChain would not ask for home stations until an area is set again.
    m_homeArea.areaNumber = 0;
    StartRequest(RequestAuth2);
    UpdateBusyState();
    return true;
}

// Takes over the station under the cursor before the menu opens, since its commands may be about
// that station. With no valid row the earlier one stays.
bool CMainFrame::StationMenu()
{
    SelectedStation(m_curStation);
    BuildMainMenu();
    return true;
}

bool CMainFrame::StationNotices()
{
    OnCommand(airtuner_menu::CommandNotices);
    return true;
}

// Unlike PlayingProgramTable, it first takes the station from the list; on the playing screen
// m_curStation is already the one PlayStation set.
bool CMainFrame::StationProgramTable()
{
    if (!SelectedStation(m_curStation)) {
        Beep();
        return true;
    }
    OnCommand(airtuner_menu::CommandProgramTable);
    return true;
}

bool CMainFrame::ShowAppInfo()
{
    m_returnA = Here();
    GoTo(GroupAppInfo, ScreenAppInfo);
    return true;
}

bool CMainFrame::VolumeUpKey()
{
    OnCommand(airtuner_menu::CommandVolumeUp);
    return true;
}

bool CMainFrame::VolumeDownKey()
{
    OnCommand(airtuner_menu::CommandVolumeDown);
    return true;
}

bool CMainFrame::GpsTypeKey()
{
    OnCommand(airtuner_menu::CommandGpsType);
    return true;
}

bool CMainFrame::LogoutKey()
{
    // Nothing to log out from: the key is left to the control.
    if (!IsLoggedIn()) return false;
    OnCommand(airtuner_menu::CommandLogout);
    return true;
}

bool CMainFrame::LoginKey()
{
    if (IsLoggedIn()) return false;
    m_returnC = Here();
    GoTo(GroupLogin, ScreenUserId);
    return true;
}

// Drops everything left from the previous stream, then asks for the new station's streams. The
// reset must come first, or data of the old station would mix with the new.
bool CMainFrame::PlayStation()
{
    StationInfo station;
    // Checked with a local copy, so a missing row leaves the current station and its playback
    // alone.
    if (!SelectedStation(station)) {
        Beep();
        return true;
    }
    m_curStation = station;
    m_strProgTitle.Empty();
    m_strPrevProgTitle.Empty();
    // Must be read before group and screen change below; StopPlayingKey goes back to this place.
    m_returnD = Here();
    m_nKeyGroup = GroupPlaying;
    m_nScreen = ScreenPlaying;
    m_tickChunkList = GetTickCount();
    m_chunk.RemoveAll();
    m_nChunks = 0;
    ResetAacFile();
    m_nAacBytes = 0;
    m_strChunkListUrl.Empty();
    m_strChunkList.Empty();
    ForgetChunks();
    StopPlayer();
    m_bLoading = m_bStopPlaying = m_bPlaying = m_bJustStarted = m_bStreamStarted = 0;
    StartRequest(RequestStreams);
    return true;
}

// Opens the region list set to the home area. Both index and name are filled in, because
// ChooseFreeArea looks the prefecture up by name.
bool CMainFrame::OpenAreaFree()
{
    m_selFreeRegion = { airtuner::kFirstChoiceRegion, airtuner::RegionName(airtuner::kFirstChoiceRegion) };
    m_selFreePref = { 0, airtuner::kFirstChoicePrefecture };
    // If the home area is not in the table, the first choices set above remain.
    const int row = airtuner::FindAreaRow(m_homeArea.areaNumber);
    if (row >= 0) {
        const airtuner::PrefectureRow& p = airtuner::PrefectureTable()[row];
        m_selFreeRegion = { p.region, airtuner::RegionName(p.region) };
        m_selFreePref = { p.indexInRegion, airtuner::PrefectureName(row) };
    }
    GoTo(GroupAreaFree, ListFreeRegions);
    return true;
}

bool CMainFrame::ReturnFromAppInfo()
{
    Restore(m_returnA);
    return true;
}

bool CMainFrame::InitPrefectureList()
{
    GoTo(GroupInitArea, ListInitPrefectures);
    return true;
}

bool CMainFrame::InitRegionList()
{
    GoTo(GroupInitArea, ListInitRegions);
    return true;
}

bool CMainFrame::SetInitArea()
{
    // Looked up by name, because the list's index counts within its region and not over the whole
    // table.
    const int row = airtuner::FindPrefectureRow(m_selInitPref.strText);
    // An unknown name keeps the earlier m_nInitArea; the beep below comes only if that one is out
    // of range too.
    if (row >= 0) m_nInitArea = row;
    if (m_nInitArea < 0 || m_nInitArea >= airtuner::kPrefectureCount) {
        Beep();
        return true;
    }
    Announce(u"設定しました", -1, -1, TRUE);
    // The prefecture's coordinates from the table serve as the last known position and are passed
    // to m_location before the start below.
    m_dLastLat = airtuner::PrefectureTable()[m_nInitArea].latitude;
    m_dLastLon = airtuner::PrefectureTable()[m_nInitArea].longitude;
    m_location.SetPosition(m_dLastLat, m_dLastLon, 0);
    // A device is asked for only when the type is 0, no device name is stored and at least one
    // device is paired; in every other case the start goes ahead at once.
    if (m_nGpsType != 0 || !m_strBtDevName.IsEmpty() || PairedDeviceCount() == 0) {
        StartWithLocation();
    } else {
        Announce(u"Bluetooth選択", -1, -1, TRUE);
        m_selBtDevice.nIndex = 0;
        m_nInputLayer = LayerScreen;
        GoTo(GroupBtDevice, ListBtDevices);
    }
    UpdateBusyState();
    return true;
}

bool CMainFrame::ChooseBtDevice()
{
    const int row = m_selBtDevice.nIndex;
    // A row that no longer fits the paired devices leaves the stored name as it is; the start
    // follows either way.
    if (row >= 0 && row < PairedDeviceCount()) m_strBtDevName = PairedDeviceName(row);
    Announce(u"設定しました", -1, -1, TRUE);
    StartWithLocation();
    return true;
}

// Cancelling skips only the choice of a device; the start still goes ahead.
bool CMainFrame::CancelBtDevice()
{
    Announce(u"キャンセル", -1, -1, TRUE);
    StartWithLocation();
    return true;
}

bool CMainFrame::SendLogin()
{
    // SaveListSelection has just copied the field in use, so both values are current when they are
    // taken over for the request.
    m_strSavedUser = m_strUserId;
    m_strSavedPass = m_strPassword;
    StartRequest(RequestLogin);
    UpdateBusyState();
    return true;
}

bool CMainFrame::CancelLogin()
{
    Announce(u"キャンセル", -1, -1, TRUE);
    Restore(m_returnC);
    return true;
}

bool CMainFrame::FreePrefectureList()
{
    GoTo(GroupAreaFree, ListFreePrefectures);
    return true;
}

bool CMainFrame::FreeRegionList()
{
    GoTo(GroupAreaFree, ListFreeRegions);
    return true;
}

// Changes only the listening area; the home area stays as it is.
bool CMainFrame::ChooseFreeArea()
{
    const int row = airtuner::FindPrefectureRow(m_selFreePref.strText);
    // A name not in the table uses up the key and changes nothing.
    if (row < 0) return true;
    const int number = airtuner::PrefectureTable()[row].areaNumber;
    m_selStation.nIndex = 0;
    m_listenArea = { airtuner::PrefectureName(row), airtuner::AreaIdOf(number), number };
    const bool homeEmpty = m_homeArea.areaNumber > 0 && m_homeArea.areaNumber < airtuner::kAreaSlots
        && m_stationsByArea[m_homeArea.areaNumber].empty();
    // The purpose is set only when a list has to be fetched; with both at hand, StartStationChain
    // shows the stations at once and no request follows.
    if (homeEmpty || m_stationsByArea[number].empty()) m_nChainPurpose = ChainAreaFree;
    StartStationChain();
    return true;
}

bool CMainFrame::CancelAreaFree()
{
    Announce(u"キャンセル", -1, -1, TRUE);
    GoTo(GroupStation, ListStations);
    return true;
}

// ---- programmes, notices, feeds and the playing screen ----

bool CMainFrame::ProgramsOfChosenDate()
{
    // The new result is shown from its first page.
    m_nProgDay = 0;
    m_chosenTime = GetChosenTime();
    StartRequest(RequestProgramDate);
    return true;
}

bool CMainFrame::ReturnToA()
{
    Restore(m_returnA);
    return true;
}

// The pages and the close button form a ring: with three entries the order is 0, 1, 2, close
// button, 0.
bool CMainFrame::NextProgramPage()
{
    if (m_nScreen == ButtonClose) {
        m_nProgDay = 0;
        GoTo(GroupProgram, ListPrograms);
    } else if (m_nProgDay + 1 < static_cast<int>(m_programDays.size())) {
        ++m_nProgDay;
        GoTo(GroupProgram, ListPrograms);
    } else {
        GoTo(GroupProgram, ButtonClose);
    }
    return true;
}

// The same ring backwards: from entry 0 to the close button, and from there to the last entry.
bool CMainFrame::PrevProgramPage()
{
    if (m_nScreen == ButtonClose) {
        // The cast to int comes before the subtraction, so an empty list gives -1, which max turns
        // into 0, and not a huge unsigned number.
        m_nProgDay = std::max(static_cast<int>(m_programDays.size()) - 1, 0);
        GoTo(GroupProgram, ListPrograms);
    } else if (m_nProgDay > 0) {
        --m_nProgDay;
        GoTo(GroupProgram, ListPrograms);
    } else {
        GoTo(GroupProgram, ButtonClose);
    }
    return true;
}

// Copies text and links into members that the notice detail uses as well, so OpenDetailLink and
// the link list serve both.
bool CMainFrame::ShowProgramDetail()
{
    if (m_nProgDay < 0 || m_nProgDay >= static_cast<int>(m_programDays.size())) return true;
    const std::vector<ProgramInfo>& programs = m_programDays[m_nProgDay].programs;
    const int row = m_selProgram.nIndex;
    if (row < 0 || row >= static_cast<int>(programs.size())) return true;
    m_strDetail = programs[row].info;
    m_links = programs[row].links;
    // The old row belonged to another set of links. Links and row are set before GoTo, which draws
    // from the new state.
    m_selLink.nIndex = 0;
    GoTo(GroupProgramDetail, ScreenDetail);
    return true;
}

bool CMainFrame::OpenDetailLink()
{
    const int row = m_selLink.nIndex;
    if (row >= 0 && row < static_cast<int>(m_links.size())) OpenLink(m_links[row].url);
    return true;
}

void CMainFrame::OpenLink(const CString& url)
{
    // The prefix has seven characters, so Mid(7) leaves just what follows it.
    if (url.str().starts_with(u"mailto:"))
        OpenMailTo(m_hShellWnd, m_hWnd, url.Mid(7));
    else
        OpenUrlInBrowser(m_hShellWnd, m_hWnd, url);
}

bool CMainFrame::BackFromProgramDetail()
{
    // m_nProgDay is unchanged, so the user comes back to the page they left.
    GoTo(GroupProgram, ListPrograms);
    return true;
}

bool CMainFrame::BackFromNoticeDetail()
{
    GoTo(GroupNoticeList, ListNotices);
    return true;
}

bool CMainFrame::ShowNoticeDetail()
{
    const int row = m_selNotice.nIndex;
    if (row < 0 || row >= static_cast<int>(m_notices.size())) return true;
    m_strDetail = m_notices[row].body;
    m_links = m_notices[row].links;
    m_selLink.nIndex = 0;
    GoTo(GroupNoticeDetail, ScreenDetail);
    return true;
}

// Finds the list for the current screen, reports the click, then opens the link.
bool CMainFrame::OpenFeedItem()
{
    // Ties each feed list to its entries and its saved row; songs are missing because Confirm does
    // not open them.
    static constexpr std::pair<int,
        std::pair<std::vector<StationFeedItem> CMainFrame::*, CListSelection CMainFrame::*>>
        kLists[] = {
            { ListTopics, { &CMainFrame::m_topics, &CMainFrame::m_selTopic } },
            { ListCms, { &CMainFrame::m_cms, &CMainFrame::m_selCm } },
            { ListBanners, { &CMainFrame::m_banners, &CMainFrame::m_selBanner } },
            { ListOthers, { &CMainFrame::m_others, &CMainFrame::m_selOther } },
        };
    for (const auto& [screen, list] : kLists) {
        if (screen != m_nScreen) continue;
        const std::vector<StationFeedItem>& items = this->*list.first;
        const int row = (this->*list.second).nIndex;
        // An entry without a link uses up the key, and nothing is sent or opened.
        if (row < 0 || row >= static_cast<int>(items.size()) || items[row].href.IsEmpty()) return true;
        // A copy, so the calls below don't depend on the list staying unchanged.
        const StationFeedItem item = items[row];
        SendBeacon(RequestClickBeacon, m_strFeedRef, item.evid);
        // Mail links send only the click beacon, not the access beacon.
        if (!item.href.str().starts_with(u"mailto:"))
            SendBeacon(RequestAccessBeacon, m_strFeedRef, item.href);
        OpenLink(item.href);
    }
    return true;
}

bool CMainFrame::PlayingMenu()
{
    BuildMainMenu();
    return true;
}

bool CMainFrame::PlayingProgramTable()
{
    OnCommand(airtuner_menu::CommandProgramTable);
    return true;
}

// While m_bPlaying is set, it only raises the stop flag and stays on the screen; otherwise it goes
// straight back to the place PlayStation saved.
bool CMainFrame::StopPlayingKey()
{
    m_bStopPlaying = 1;
    if (m_bPlaying) return true;
    m_nInputLayer = LayerScreen;
    Restore(m_returnD);
    return true;
}

bool CMainFrame::RepeatPlaying()
{
    RefreshScreen();
    return true;
}

// Returns true, so Confirm neither beeps nor reaches the control.
bool CMainFrame::IgnoreKey()
{
    return true;
}

bool CMainFrame::OpenStationFeed()
{
    // Feed and notice lists start at the top, since the old rows may belong to another station's
    // entries.
    for (CListSelection* selection :
        { &m_selSong, &m_selTopic, &m_selCm, &m_selBanner, &m_selOther, &m_selNotice })
        selection->nIndex = 0;
    StartRequest(RequestStationFeed);
    return true;
}
