// The screen layer's keys, the menu, the configuration question and the commands.
#include "MainFrame.h"

#include "KeyNameStrings.h"
#include "SkytunerKeys.h"

using namespace skytuner_keys;

namespace {

// The chords that choose the menu's entries inside it: f, z, v, u, d, i, p, s.
constexpr UINT HotF = Dot1 | Dot2 | Dot4; // 44
constexpr UINT HotZ = Dot1 | Dot3 | Dot5 | Dot6; // 202
constexpr UINT HotV = Dot1 | Dot2 | Dot3 | Dot6; // 142
constexpr UINT HotU = Dot1 | Dot3 | Dot6; // 138
constexpr UINT HotD = Dot1 | Dot4 | Dot5; // 104
constexpr UINT HotI = Dot2 | Dot4; // 36
constexpr UINT HotP = Dot1 | Dot2 | Dot3 | Dot4; // 46
constexpr UINT HotS = Dot2 | Dot3 | Dot4; // 38
// Each chord is the sum of its dots' bits, so a changed bit stops the build here: u is 8 + 2 + 128
// = 138.
static_assert(HotF == 44 && HotZ == 202 && HotV == 142 && HotU == 138 && HotD == 104 && HotI == 36
    && HotP == 46 && HotS == 38);

using GroupHandler = int (CMainFrame::*)(UINT key, LPARAM lParam);
struct GroupKeys {
    int group;
    GroupHandler handler;
};
// A group without a row here would leave its keys to the control of the current item.
constexpr GroupKeys kGroupKeys[] = {
    { CMainFrame::GroupArea, &CMainFrame::OnAreaScreenKey },
    { CMainFrame::GroupStation, &CMainFrame::OnStationScreenKey },
    { CMainFrame::GroupDate, &CMainFrame::OnDateScreenKey },
    { CMainFrame::GroupProgramLists, &CMainFrame::OnProgramListKey },
    { CMainFrame::GroupDetail, &CMainFrame::OnDetailScreenKey },
    { CMainFrame::GroupPlaying, &CMainFrame::OnPlayingScreenKey },
};

} // namespace

// A key passes down from the shared keys to the group's handler and then to the item's control.
// The first that takes it ends the walk, so a handler must return 0 for keys the control needs,
// such as those that move within a list.
void CMainFrame::OnScreenKey(UINT key, LPARAM lParam)
{
    if (!m_bKeysAllowed) {
        // A blocking request runs: only the close keys act.
        if (key == Close || key == CloseWithEnter) PostClose();
        return;
    }
    // While text is typed, the close key reaches the edit as the end of typing and does not close
    // a screen. The flag is cleared by the key as pressed, not by its substitute.
    if (m_bTextEntry) {
        m_pEdit->OnBrailleKey(key == Close ? EndTyping : key, lParam);
        if (frame_keys::EndsDirectEntry(key)) m_bTextEntry = 0;
        return;
    }
    if (OnSharedKey(key)) return;
    for (const GroupKeys& group : kGroupKeys)
        if (group.group == m_nKeyGroup && (this->*group.handler)(key, lParam)) return;
    if (m_nScreen >= ItemSearchWord && m_nScreen <= ItemDetail) {
        if (key == StartTyping) m_bTextEntry = 1;
        m_pEdit->OnBrailleKey(key, lParam);
    } else if (m_nScreen >= ButtonSelect && m_nScreen <= LastButton) {
        m_pButton->OnBrailleKeyProc(key, lParam);
    } else if (m_nScreen >= ListAreas && m_nScreen <= LastItem) {
        m_pList->OnBrailleKeyProc(key, lParam);
    }
}

void CMainFrame::OnMenuKey(UINT key, LPARAM lParam)
{
    if (m_pMenu->OnBrailleKey(key, lParam)) return;
    // The layer goes back before the command runs, because RefreshScreen draws nothing in another
    // layer and the configuration command sets the prompt layer itself.
    m_nInputLayer = LayerScreen;
    if (key != Close && key != Back && ExecuteCommand(m_pMenu->GetSelectID())) return;
    RefreshScreen();
}

void CMainFrame::OnPromptKey(UINT key, LPARAM lParam)
{
    if (m_pPrompt->OnBrailleKey(key, lParam)) return;
    m_nInputLayer = LayerScreen;
    // Only an explicit yes starts the download; every other way out of the question redraws the
    // screen beneath it.
    if (key == Back || key == Close || m_pPrompt->GetSelectKey() != Yes) {
        RefreshScreen();
        return;
    }
    StartRequest(RequestConfig); // its status text is said; the screen follows the reply
}

// The menu is built anew at each opening, since its entries depend on the key group.
void CMainFrame::ShowMenu()
{
    const CString sp = KeyNameStrings[KEYNAME_SP];
    const CString ent = KeyNameStrings[KEYNAME_ENT];
    m_nInputLayer = LayerMenu;
    m_pMenu->InitPrompt();
    HTIVMENU file = m_pMenu->AddMenu(nullptr, MenuFile, HotF, 1, CString());
    m_pMenu->AddMenu(file, CommandClose, HotZ, 0, sp + u"z");
    HTIVMENU volume = m_pMenu->AddMenu(nullptr, MenuVolume, HotV, 1, CString());
    m_pMenu->AddMenu(volume, CommandVolumeUp, HotU, 0, sp + u"uscr^^");
    m_pMenu->AddMenu(volume, CommandVolumeDown, HotD, 0, sp + u"dscr^^");
    // The programme lists belong to a chosen area.
    if (m_nKeyGroup != GroupArea) {
        HTIVMENU info = m_pMenu->AddMenu(nullptr, MenuInfo, HotI, 1, CString());
        m_pMenu->AddMenu(info, CommandProgramLists, HotP, 0, sp + u"p");
    }
    HTIVMENU settings = m_pMenu->AddMenu(nullptr, MenuSettings, HotS, 1, CString());
    // The chord u also raises the volume; the two entries have different parents.
    m_pMenu->AddMenu(settings, CommandUpdateConfig, HotU, 0, ent + u"u");
    m_pMenu->SetFocus();
    m_pMenu->DoModal();
}

// Returns 1 when the command has dealt with the screen or closes the window, and 0 when a caller
// coming from the menu still has to redraw.
int CMainFrame::ExecuteCommand(UINT id)
{
    switch (id) {
    case CommandClose:
        PostClose();
        return 1;
    case CommandVolumeUp:
        // 9 becomes 10 and 10 stays; a volume outside 0 to 10, such as -1, also becomes 10.
        m_nVolume = m_nVolume >= 0 && m_nVolume <= 9 ? m_nVolume + 1 : 10;
        SetPlayerVolume(m_nVolume);
        return 0;
    case CommandVolumeDown:
        // 10 becomes 9, 0 stays 0, and a value out of range starts again from 10.
        m_nVolume = m_nVolume < 0 || m_nVolume > 10 ? 10 : m_nVolume > 0 ? m_nVolume - 1 : 0;
        SetPlayerVolume(m_nVolume);
        return 0;
    case CommandProgramLists:
        ChooseNow();
        // The place must be stored before the group and item are overwritten; LeaveDateScreen
        // reads it.
        m_returnA = { m_nKeyGroup, m_nScreen };
        m_nKeyGroup = GroupDate;
        m_nScreen = ListYear;
        // Volume 7 plays at 3 here. The setting m_nVolume is untouched, so LeaveDateScreen can
        // restore it.
        SetPlayerVolume(m_nVolume >> 1); // half as loud while the day is chosen
        RefreshScreen();
        return 1;
    case CommandUpdateConfig:
        m_nInputLayer = LayerPrompt;
        m_pPrompt->SetPrompt(u"チャンネル情報を再取得しますか？", 1, 0);
        m_pPrompt->SetFocus();
        RefreshScreen(); // draws nothing while the prompt has the keys
        return 1;
    default:
        return 0;
    }
}
