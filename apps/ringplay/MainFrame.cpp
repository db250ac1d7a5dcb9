/*
 * Runs a ring puzzle on a braille display: key and cursor messages become moves in m_puzzle, and
 * the outcome is put out as braille, speech, display text and sound. m_layer decides whether keys
 * go to the quit prompt or to the current screen. Text screens keep their lines in m_lines and
 * their position in m_lineIndex, and EnterScreen fills both before RefreshScreen shows the current
 * line. The game screen has no such lines; its text is built from the puzzle at each refresh.
 * OnCreate has to load the high score and create the controls before anything is shown.
 */
#include "MainFrame.h"

#include <cstdint>

#include <mmsystem.h>

#include "EscapingIniFile.h"
#include "FrameKeys.h"
#include "MainFrameWindow.h"
#include "ProgramFilePath.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "RingFiles.h"
#include "ShellRequests.h"
#include "tivshellmsg.h"
#include "winmodule.h"

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_COPYDATA()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOption)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStop)
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kMenuModule = u"RINGPLAY_MENU.lng";
constexpr const char16_t* kPromptModule = u"\\windows\\tivwrdJpn.lng";
constexpr const char16_t* kSection = u"USER";
constexpr const char16_t* kHighScoreKey = u"HIGHSCORE";

constexpr const char16_t* kWaveButton = u"\\button.wav";
constexpr const char16_t* kWaveStart = u"\\start.wav";
constexpr const char16_t* kWaveClearNormal = u"\\clear_normal.wav";
constexpr const char16_t* kWaveClearGreat = u"\\clear_great.wav";
constexpr const char16_t* kWaveGameOver = u"\\game_over.wav";

constexpr const char16_t* kWordClear = u"クリア";
constexpr const char16_t* kWordBonusClear = u"ボーナスクリア";

// How long the cleared ring stays up before the result screen, in milliseconds. Touch sleeps for
// this time on the window's thread, so keys pressed meanwhile are handled only afterwards.
constexpr DWORD kClearPauseMs = 1500;
// The start glyph follows the ring in the 18th braille cell.
constexpr int kRingFieldWidth = 17;

// Takes a long so that smaller integers are widened to what %ld expects; the format must hold
// exactly that one placeholder.
CString Formatted(const char16_t* format, long value)
{
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The handle is null when the menu module could not be loaded, and then there is nothing to
    // free.
    if (m_menuModule) FreeLibrary(m_menuModule);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes the window creation fail, and none of the controls are created.
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    LoadHighScore();
    CreateControls();
    AttachControls();
    ResetGame();
    m_soundFolder = ringplay::GetSoundFolder();
    // The start lines contain the high score as text, so they are built only after LoadHighScore.
    m_lines[ScreenStart] = StartLines();
    ringplay::WriteRingLog(u"\r\n", true);
    // RefreshScreen shows nothing on another layer, so the layer, the screen and the line index
    // are set before it is called.
    m_layer = LayerScreens;
    m_screen = ScreenStart;
    m_lineIndex[ScreenStart] = 0;
    RefreshScreen();
    return 0;
}

void CMainFrame::CreateControls()
{
    m_menu = std::make_unique<CTivMenuCtrl>();
    m_menu->Create(this);
    m_fileDialog = std::make_unique<CTivFileDialog>();
    m_fileDialog->Create(nullptr);
    m_edit = std::make_unique<CTivEdit>();
    m_edit->Create(this);
    for (auto& button : m_buttons) {
        button = std::make_unique<CTivButtonCtrl>();
        button->Create(this);
    }
    m_list = std::make_unique<CTivListboxCtrl>();
    m_list->Create(this);
    m_prompt = std::make_unique<CTivPromptCtrl>();
    m_prompt->Create(this);

    m_menu->OpenRes(kMenuModule);
    // Loaded as data only, so no code of the module runs. The handle is owned by this object until
    // its destructor.
    m_menuModule = LoadLibraryExW(kMenuModule, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    m_prompt->OpenRes(kPromptModule);
}

void CMainFrame::AttachControls()
{
    // Runs after CreateControls, since each pointer is used without a check. The list is written
    // out by hand: a control added there has to be added here too, or it gets neither window.
    CTivCtrlBase* controls[]
        = { m_menu.get(), m_fileDialog.get(), m_edit.get(), m_buttons[0].get(), m_buttons[1].get(),
              m_buttons[2].get(), m_buttons[3].get(), m_buttons[4].get(), m_list.get(), m_prompt.get() };
    for (CTivCtrlBase* control : controls) {
        control->SetLocalWnd(m_hWnd);
        control->SetTaskWnd(m_hShellWnd);
    }
}

void CMainFrame::ResetGame()
{
    m_puzzle.ResetGame();
    for (int& index : m_lineIndex)
        index = 0;
}

// ---- settings ----

void CMainFrame::LoadHighScore()
{
    radio::CIniFile ini(GetProgramFilePath(ringplay::kSettingsName));
    // A missing entry counts as 0. The value is written back at once, so the settings file holds
    // the key from the first start on.
    m_puzzle.SetHighScore(ini.GetInt(kSection, kHighScoreKey, 0));
    SaveHighScore();
}

void CMainFrame::SaveHighScore()
{
    radio::CIniFile ini(GetProgramFilePath(ringplay::kSettingsName));
    ini.WriteString(kSection, kHighScoreKey, Formatted(u"%ld", m_puzzle.HighScore()), TRUE);
}

void CMainFrame::OnClose()
{
    SaveHighScore();
    CTivFrameWnd::OnClose();
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // Only text data with dwInput 1 is passed to a control; the base class gets the message in
    // either case.
    if (const JPNDATA* text = tiv::JpnDataFrom(data); text && text->dwInput == 1) {
        // A registered modal key window means the file dialog is open and takes the text.
        if (GetModalKeyWnd())
            m_fileDialog->OnCopyData(wnd, data);
        else
            m_edit->OnReadJPNEditTXT(text);
    }
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The message says "off", so the flag is its opposite: 0 switches output on, any other value
    // switches it off. Announce and Speak check it.
    m_outputOn = wParam == 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOption(WPARAM option, LPARAM value)
{
    return ApplyReadingOption(
        { m_edit.get(), m_menu.get(), m_prompt.get(), m_fileDialog.get() }, option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return HandleReadAll(*m_edit, wParam);
}

LRESULT CMainFrame::OnReadStop(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(*m_edit, wParam, lParam);
}

// ---- output ----

void CMainFrame::ShowText(const CString& braille, const CString& speech, const CString& display)
{
    // Braille, speech and display each get their own text. The game screen relies on this: it
    // shows the ring in braille and the level on the display, and passes an empty speech text.
    CTivEdit& e = *m_edit;
    e.Empty();
    e.SetMask(0);
    e.SetAsciiOnly(0);
    e.SetMultiLine(0);
    e.SetControl(4);
    e.SetLanguMode(0);
    e.SetReadOnlyMode(0);
    e.SetReadOnlyMode(1);
    e.PlayDsp(display);
    e.SetDsp(0);
    e.PlayBrl(0, CString(), 0);
    e.PlayBrl(-1, braille, -1);
    e.PlayTts(CString());
    e.PlayTts(speech);
    e.SetDsp(1);
}

// Puts a short message in braille and speech without touching m_lines, so a later RefreshScreen
// brings the screen's own text back.
void CMainFrame::Announce(const CString& text, BOOL wait)
{
    if (!m_outputOn) return;
    m_edit->SetAsciiOnly(0);
    m_edit->SetControl(4);
    m_edit->PlayBrl(0, CString(), 0);
    m_edit->PlayBrl(-1, text, -1);
    Speak(text, wait);
}

void CMainFrame::Speak(const CString& text, BOOL wait)
{
    // Checked here as well as in Announce, because StartLevel calls Speak directly.
    if (!m_outputOn) return;
    if (!wait) {
        m_edit->PlayTts(text);
        return;
    }
    // Synchronous speech is switched on only around this text and off again straight after, so
    // that later output doesn't wait as well.
    m_edit->SetSync(1);
    m_edit->PlayTts(CString());
    m_edit->PlayTts(text);
    m_edit->SetSync(0);
}

void CMainFrame::PlayWave(const char16_t* name) const
{
    // Returns at once while the sound plays. A further call replaces a sound still playing, so in
    // Touch the clear or game over sound takes over from the button sound.
    sndPlaySound(m_soundFolder + name, SND_ASYNC);
}

// ---- keys ----

LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM)
{
    // While the prompt is open it gets all braille keys, and the screen below stays as it was.
    if (m_layer == LayerPrompt)
        OnPromptKey(static_cast<UINT>(key));
    else
        OnScreenKey(static_cast<UINT>(key));
    return 0;
}

void CMainFrame::OnScreenKey(UINT key)
{
    struct Binding {
        UINT key;
        KeyAction action;
    };
    static const Binding bindings[] = {
        { tiv::brlkey::Previous, &CMainFrame::PreviousLine },
        { tiv::brlkey::ScrollUp, &CMainFrame::PreviousLine },
        { tiv::brlkey::Next, &CMainFrame::NextLine },
        { tiv::brlkey::ScrollDown, &CMainFrame::NextLine },
        { tiv::brlkey::First, &CMainFrame::FirstLine },
        { tiv::brlkey::Last, &CMainFrame::LastLine },
        // Keys the other programs give a meaning that the game has not: the item keys
        // and enter are refused, the menu key passed over.
        { frame_keys::PrevItem, &CMainFrame::RefuseKey },
        { frame_keys::NextItem, &CMainFrame::RefuseKey },
        { tiv::brlkey::Enter, &CMainFrame::RefuseKey },
        { frame_keys::MainMenu, &CMainFrame::IgnoreKey },
        { tiv::brlkey::Exit, &CMainFrame::Quit },
    };
    // Space is kept out of the table because its effect depends on the screen; the table holds
    // keys whose handler is the same everywhere. A key found in neither does nothing, without a
    // beep.
    if (key == tiv::brlkey::Space) {
        OnSpace();
        return;
    }
    for (const Binding& b : bindings) {
        if (b.key == key) {
            (this->*b.action)();
            return;
        }
    }
}

void CMainFrame::OnSpace()
{
    switch (m_screen) {
    case ScreenStart:
        SpaceOnStart();
        break;
    case ScreenGame:
        SpaceOnGame();
        break;
    case ScreenStatus:
        SpaceOnStatus();
        break;
    case ScreenLevelClear:
        SpaceOnLevelClear();
        break;
    case ScreenGameOver:
    case ScreenAllClear:
        SpaceOnEnd();
        break;
    }
}

void CMainFrame::RefuseKey()
{
    SendNullMessageBeep(kNullMessageBeep);
}

void CMainFrame::PreviousLine()
{
    int& index = m_lineIndex[m_screen];
    // The game screen has no lines to move through, and the first line is a stop: both cases beep
    // and leave the index alone.
    if (m_screen == ScreenGame || index <= 0) {
        RefuseKey();
        return;
    }
    --index;
    RefreshScreen();
}

void CMainFrame::NextLine()
{
    int& index = m_lineIndex[m_screen];
    // The size is converted to int, so an empty list is refused too: 0 + 1 is not below 0. With
    // two lines, index 0 may move on and index 1 is refused.
    if (m_screen == ScreenGame || index + 1 >= static_cast<int>(m_lines[m_screen].size())) {
        RefuseKey();
        return;
    }
    ++index;
    RefreshScreen();
}

void CMainFrame::FirstLine()
{
    // On the game screen this changes nothing but shows the ring again.
    m_lineIndex[m_screen] = 0;
    RefreshScreen();
}

void CMainFrame::LastLine()
{
    const int count = static_cast<int>(m_lines[m_screen].size());
    // The last of three lines has index 2. The game screen and an empty list give 0, so the index
    // never becomes -1.
    m_lineIndex[m_screen] = m_screen == ScreenGame || count == 0 ? 0 : count - 1;
    RefreshScreen();
}

void CMainFrame::Quit()
{
    // The start screen and the all-clear screen close without a question; the others ask first,
    // the game over screen included. WM_CLOSE is posted, so the window closes only after this key
    // has been handled.
    if (m_screen == ScreenStart || m_screen == ScreenAllClear) {
        PostMessage(WM_CLOSE);
        return;
    }
    // From here on keys go to the prompt and RefreshScreen shows nothing. m_screen and its line
    // index are kept, so ReturnToScreens comes back to the same place.
    m_layer = LayerPrompt;
    m_prompt->SetPrompt(u"終了しますか？", 1, 0);
    m_prompt->SetFocus();
}

void CMainFrame::OnPromptKey(UINT key)
{
    // As long as the prompt reports the key as its own, the question stays open; the choice is
    // looked at only after that.
    if (m_prompt->OnBrailleKey(key)) return;
    if (key == tiv::brlkey::Back || key == tiv::brlkey::Exit) {
        // Waits for the speech, because the refresh that follows puts the screen's text in place
        // of this word. Answering no takes the path below and returns without the word.
        Announce(u"キャンセル", TRUE);
        ReturnToScreens();
        return;
    }
    if (m_prompt->GetSelectKey() == tiv::brlkey::Yes) {
        PostMessage(WM_CLOSE);
        return;
    }
    ReturnToScreens();
}

void CMainFrame::ReturnToScreens()
{
    // The layer has to change first, or RefreshScreen would return without showing anything.
    m_layer = LayerScreens;
    RefreshScreen();
}

LRESULT CMainFrame::OnCursorKey(WPARAM cell, LPARAM lParam)
{
    // Cursor keys count as touches only on the game screen; on the text screens they are ignored,
    // so the puzzle can't change behind a status or result.
    if (m_layer == LayerPrompt)
        m_prompt->OnBrailleCursor(cell, lParam);
    else if (m_screen == ScreenGame)
        Touch(cell > static_cast<WPARAM>(INT32_MAX) ? -1 : static_cast<int>(cell));
    return 0;
}

// ---- screens ----

void CMainFrame::SpaceOnStart()
{
    // The screen is set before StartLevel, whose refresh would otherwise show the lines of the
    // start screen.
    m_screen = ScreenGame;
    m_lineIndex[ScreenGame] = 0;
    StartLevel(0);
}

void CMainFrame::SpaceOnGame()
{
    // The status lines are made at this moment and stay correct while shown, since no touch is
    // accepted until the game goes on.
    EnterScreen(ScreenStatus, StatusLines());
}

void CMainFrame::SpaceOnStatus()
{
    m_screen = ScreenGame;
    // Waits until the text has been spoken, as the refresh then replaces its braille with the
    // ring.
    Announce(u"ゲーム再開", TRUE);
    RefreshScreen();
}

void CMainFrame::SpaceOnLevelClear()
{
    m_screen = ScreenGame;
    StartLevel(m_puzzle.Level() + 1);
}

void CMainFrame::SpaceOnEnd()
{
    // Builds the start lines again, so a high score reached in the last game shows there.
    EnterScreen(ScreenStart, StartLines());
}

void CMainFrame::StartLevel(int level)
{
    m_puzzle.SetupLevel(level);
    // The ring is shown first and the level then goes through Speak, which leaves the braille
    // alone; Announce would write its text over the ring. Levels count from 0 in the puzzle and
    // from 1 for the player, so level 0 is spoken as レベル 1.
    RefreshScreen();
    PlayWave(kWaveStart);
    CString text;
    text.Format(u"レベル %d スタート", m_puzzle.Level() + 1);
    Speak(text, FALSE);
}

void CMainFrame::Touch(int cell)
{
    // The move is made before any output, and its outcome alone decides what follows: the ring
    // again, a pause and a result screen, or the game over screen.
    const RingPuzzle::TouchOutcome outcome = m_puzzle.PlayTouch(cell);
    PlayWave(kWaveButton);
    switch (outcome) {
    case RingPuzzle::TouchOutcome::LevelCleared:
    case RingPuzzle::TouchOutcome::GameComplete: {
        // Shows the finished ring during the pause; without this the player would still feel the
        // state before the last touch.
        RefreshScreen();
        const bool bonus = m_puzzle.LastClearHadBonus();
        PlayWave(bonus ? kWaveClearGreat : kWaveClearNormal);
        // Let the clear sound be heard before the result screen speaks.
        Sleep(kClearPauseMs);
        if (outcome == RingPuzzle::TouchOutcome::GameComplete)
            EnterScreen(ScreenAllClear, AllClearLines());
        else
            EnterScreen(ScreenLevelClear, LevelClearLines(bonus ? kWordBonusClear : kWordClear));
        return;
    }
    case RingPuzzle::TouchOutcome::GameOver:
        PlayWave(kWaveGameOver);
        EnterScreen(ScreenGameOver, GameOverLines());
        return;
    case RingPuzzle::TouchOutcome::Continue:
        RefreshScreen();
        return;
    }
}

void CMainFrame::EnterScreen(Screen screen, std::vector<CString> lines)
{
    m_lines[screen] = std::move(lines);
    m_screen = screen;
    // A screen entered again may have fewer lines than before, so the old index can't be kept.
    m_lineIndex[screen] = 0;
    RefreshScreen();
}

void CMainFrame::RefreshScreen()
{
    if (m_layer != LayerScreens) return;
    if (m_screen == ScreenGame) {
        CString display;
        display.Format(u"レベル %d", m_puzzle.Level() + 1);
        const CString ring = RingBrailleText();
        ShowText(ring, CString(), display);
        // The log is written only once the bonus is spent, the same condition under which
        // RingBrailleText adds the start glyph. Each refresh writes a line, so coming back from
        // the status screen logs the same ring again.
        if (m_puzzle.Bonus() < 1) {
            ringplay::WriteRingLog(ring, false);
            ringplay::WriteRingLog(u"\r\n", false);
        }
        return;
    }
    const std::vector<CString>& lines = m_lines[m_screen];
    const int index = m_lineIndex[m_screen];
    // A screen without lines, or an index outside them, leaves the previous output standing.
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    ShowText(lines[index], lines[index], lines[index]);
}

CString CMainFrame::RingBrailleText() const
{
    CString text(m_puzzle.Cells());
    // While a bonus is left, only the ring is shown and the hint is held back.
    if (m_puzzle.Bonus() >= 1) return text;
    // With the bonus spent, the glyph the ring was scrambled from is shown as a hint.
    while (text.GetLength() < kRingFieldWidth)
        text += u' ';
    // Blanks fill the text up to 17 cells, so the glyph always stands clear of a shorter ring: a
    // ring of 12 cells would get five blanks before it.
    text += m_puzzle.StartGlyph();
    return text;
}

CString CMainFrame::ScoreLine() const
{
    CString text;
    text.Format(u"スコア %ld %s", static_cast<long>(m_puzzle.Score()), m_puzzle.RecordNoteText());
    return text;
}

CString CMainFrame::HighScoreLine() const
{
    return Formatted(u"ハイスコア %ld", m_puzzle.HighScore());
}

std::vector<CString> CMainFrame::StartLines() const
{
    return { CString(u"スペースで開始"), HighScoreLine() };
}

std::vector<CString> CMainFrame::StatusLines() const
{
    CString touches;
    touches.Format(u"残り %d ボーナス %d", m_puzzle.TouchesLeft(), m_puzzle.Bonus());
    return { touches, Formatted(u"レベル %ld", m_puzzle.Level() + 1), ScoreLine(), HighScoreLine() };
}

std::vector<CString> CMainFrame::LevelClearLines(const CString& word) const
{
    // Results are looked up by the puzzle's own level number, counted from 0; only the title adds
    // 1.
    const RingResult& result = m_puzzle.Result(m_puzzle.Level());
    CString title;
    title.Format(u"レベル %d %s", m_puzzle.Level() + 1, word);
    return { title, ScoreLine(), Formatted(u"クリア %ld", result.clearPoints),
        Formatted(u"ボーナス %ld", result.bonusPoints) };
}

std::vector<CString> CMainFrame::GameOverLines() const
{
    return { CString(u"ゲームオーバー"), ScoreLine(), HighScoreLine() };
}

std::vector<CString> CMainFrame::AllClearLines() const
{
    // The level is still the last one played here, so the clear and bonus points are those of the
    // final level, while the game clear points come from the puzzle as a whole.
    const RingResult& result = m_puzzle.Result(m_puzzle.Level());
    return { CString(u"全レベルクリア"), ScoreLine(), Formatted(u"クリア %ld", result.clearPoints),
        Formatted(u"ボーナス %ld", result.bonusPoints),
        Formatted(u"ゲームクリア %ld", m_puzzle.GameClearPoints()), HighScoreLine() };
}
