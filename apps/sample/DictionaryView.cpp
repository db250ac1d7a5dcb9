// The dictionary view: its keys, lookups, jumps between dictionaries and the lookup history.
#include "BrailleAsciiTable.h"
#include "MainFrame.h"
#include "ShellRequests.h"
#include "TacLex.h"
#include "tivkeycodes.h"

namespace {

using namespace tiv::brlkey;

// 0 is no real chord here, so a row can use it as a wildcard.
constexpr UINT kAnyKey = 0;
constexpr UINT kMainMenu = Space | Dot1 | Dot3 | Dot4; // 58
constexpr UINT kDictionaryBack = Space | Dot1 | Dot5; // 88
// Enter counts 256 and Backspace 1, so the two dictionary keys share dots 1, 4 and 5 (8 + 32 + 64
// = 104) and come to 360 and 105.
constexpr UINT kNextDictionary = Enter | Dot1 | Dot4 | Dot5; // 360
constexpr UINT kPreviousDictionary = Backspace | Dot1 | Dot4 | Dot5; // 105
constexpr UINT kDictionaryFolder = Enter | Dot1 | Dot2 | Dot4; // 300
constexpr UINT kOpenBook = Enter | Dot1 | Dot3 | Dot5; // 330
constexpr UINT kNewBook = Enter | Dot1 | Dot3 | Dot4 | Dot5; // 362
constexpr UINT kSaveHistory = Enter | Dot2 | Dot3 | Dot4; // 294
constexpr UINT kExit = Space | Dot1 | Dot3 | Dot5 | Dot6; // 218
constexpr UINT kHelpBook = Space | Dot1 | Dot2 | Dot5; // 92
constexpr UINT kFirstLine = Space | Dot1 | Dot2 | Dot3; // 30
constexpr UINT kLastLine = Space | Dot4 | Dot5 | Dot6; // 240
constexpr UINT kPreviousWord = Space | Dot1; // 24
constexpr UINT kNextWord = Space | Dot4; // 48
constexpr UINT kRawView = Space | Dot2 | Dot3 | Dot5 | Dot6; // 214
constexpr UINT kEnglishCode = Dot1 | Dot3 | Dot6; // 138
constexpr UINT kTab = Space | Dot4 | Dot5; // 112
constexpr UINT kBackTab = Space | Dot1 | Dot2; // 28
constexpr UINT kRepeat = Space | Dot1 | Dot2 | Dot3 | Dot5; // 94
constexpr UINT kReadLabel = Space | Dot1 | Dot4; // 56
constexpr UINT kDirectEntry = Backspace | Dot1 | Dot4; // 41
constexpr UINT kNo = Dot1 | Dot3 | Dot4 | Dot5; // 106
constexpr UINT kYes = Dot1 | Dot3 | Dot4 | Dot5 | Dot6; // 234

// JumpWord refuses to go deeper from this slot, so its jumps use slots 1 to 9.
constexpr int kLastSlot = 9;
constexpr int kHelpBookNumber = 39;
constexpr UINT kFirstLabelText = 2012;
constexpr UINT kChooseFolderText = 22;

// The display request of each key that moves through a result.
struct ResultKey {
    UINT key;
    int request;
};
// Used while a result is on show. A key that is not listed falls through ResultRequest to the
// later rows, which is how Tab still works there.
constexpr ResultKey kResultRequests[] = {
    { kLastLine, 14 },
    { kPreviousWord, 24 },
    { kNextWord, 23 },
    { Dot1, 26 },
    { Dot4, 25 },
    { Dot2, 28 },
    { Dot5, 27 },
    { Dot3, 30 },
    { Dot6, 29 },
    { Dot2 | Dot3, 32 },
    { Dot5 | Dot6, 31 },
    { ScrollUp, 12 },
    { ScrollDown, 10 },
    { kRawView, 33 },
    { kEnglishCode, 40 },
};

// Dictionaries whose jump words are sent as braille ("7" in front).
bool TakesBrailleWord(int dictionaryNumber)
{
    return dictionaryNumber == 2 || dictionaryNumber == 4 || dictionaryNumber == 30;
}

} // namespace

// The condition and the action both receive the key, so one function can serve several rows, as
// HistoryStep does for both directions. More specific rows have to stand above general ones: Enter
// on the close button of a book jump is tested before Enter on a plain close button.
struct CMainFrame::KeyRow {
    UINT key; // kAnyKey: every key
    Condition when;
    Action act;
};

// Tested in this order; the first row whose key and condition match acts, and a row that
// goes on lets the rows below it see the key too.
const CMainFrame::KeyRow CMainFrame::kDictionaryKeys[] = {
    { kAnyKey, &CMainFrame::EditPromptRunning, &CMainFrame::HandToEditPrompt },
    { kMainMenu, &CMainFrame::Always, &CMainFrame::OpenMainMenu },
    { kDictionaryBack, &CMainFrame::OnResult, &CMainFrame::ClearMarksOnResult },
    { Enter, &CMainFrame::OnWordEntry, &CMainFrame::EnterOnWordEntry },
    { Enter, &CMainFrame::OnResultMarked, &CMainFrame::JumpFromMarks },
    { Enter, &CMainFrame::OnBookJumpCloseButton, &CMainFrame::BackToBook },
    { Enter, &CMainFrame::OnCloseButton, &CMainFrame::EnterOnCloseButton },
    { kAnyKey, &CMainFrame::OnResultBothMarked, &CMainFrame::JumpByChord },
    { kNextDictionary, &CMainFrame::OnWordEntry, &CMainFrame::NextDictionary },
    { kPreviousDictionary, &CMainFrame::OnWordEntry, &CMainFrame::PreviousDictionary },
    { kDictionaryFolder, &CMainFrame::OnWordEntry, &CMainFrame::NewDictionaryFolder },
    { kOpenBook, &CMainFrame::Always, &CMainFrame::OpenBookFromDictionary },
    { kNewBook, &CMainFrame::Always, &CMainFrame::NewBookFromDictionary },
    { kSaveHistory, &CMainFrame::Always, &CMainFrame::SaveHistory },
    { kExit, &CMainFrame::AtTopLevel, &CMainFrame::ExitProgram },
    { kExit, &CMainFrame::InBookJump, &CMainFrame::BackToBook },
    { kExit, &CMainFrame::Always, &CMainFrame::CloseLevel },
    { kHelpBook, &CMainFrame::Always, &CMainFrame::HelpFromDictionary },
    { Space, &CMainFrame::OnResult, &CMainFrame::NextEntry },
    { Backspace, &CMainFrame::OnResult, &CMainFrame::PreviousEntry },
    { kFirstLine, &CMainFrame::OnResult, &CMainFrame::FirstLineOfEntry },
    { kAnyKey, &CMainFrame::OnResult, &CMainFrame::ResultRequest },
    { kPreviousWord, &CMainFrame::OnWordEntry, &CMainFrame::HistoryStep },
    { kNextWord, &CMainFrame::OnWordEntry, &CMainFrame::HistoryStep },
    { kTab, &CMainFrame::OnWordEntry, &CMainFrame::LookUp },
    { kTab, &CMainFrame::OnResult, &CMainFrame::TabFromResult },
    { kTab, &CMainFrame::OnCloseButton, &CMainFrame::ToTitlePath },
    { kTab, &CMainFrame::OnNoDictionary, &CMainFrame::ReopenDictionary },
    { kTab, &CMainFrame::OnTitlePath, &CMainFrame::ToResult },
    { kBackTab, &CMainFrame::OnWordEntry, &CMainFrame::LookUpKeepingWord },
    { kBackTab, &CMainFrame::OnResult, &CMainFrame::BackTabFromResult },
    { kBackTab, &CMainFrame::OnCloseButton, &CMainFrame::ToResult },
    { kBackTab, &CMainFrame::OnNoDictionary, &CMainFrame::ReopenDictionary },
    { kBackTab, &CMainFrame::OnTitlePath, &CMainFrame::ToCloseButton },
    { kTab, &CMainFrame::Always, &CMainFrame::RedrawOnly },
    { kBackTab, &CMainFrame::Always, &CMainFrame::RedrawOnly },
    { ScrollUp, &CMainFrame::OnTitlePath, &CMainFrame::ScrollTitlePath },
    { ScrollDown, &CMainFrame::OnTitlePath, &CMainFrame::ScrollTitlePath },
    { kAnyKey, &CMainFrame::OnTitlePath, &CMainFrame::Ignore },
    { kRepeat, &CMainFrame::OnLabelledScreen, &CMainFrame::LabelForReading },
    { kReadLabel, &CMainFrame::OnLabelledScreen, &CMainFrame::LabelForReading },
    { kAnyKey, &CMainFrame::OnEditScreen, &CMainFrame::HandToEdit },
    { kAnyKey, &CMainFrame::OnButtonScreen, &CMainFrame::HandToButton },
    { kAnyKey, &CMainFrame::Always, &CMainFrame::Ignore },
};

void CMainFrame::OnDictionaryViewKey(UINT key, LPARAM)
{
    // Conditions are tested as the loop reaches them, so a row that goes on can change what the
    // rows below see: JumpByChord clears the marks and the key then acts as an ordinary result
    // key. The last row matches everything, so unused keys end there without a redraw.
    for (const KeyRow& row : kDictionaryKeys) {
        if (row.key != kAnyKey && row.key != key) continue;
        if (!(this->*row.when)(key)) continue;
        After after = (this->*row.act)(key);
        if (after == After::GoOn) continue;
        if (after == After::Redraw) RefreshScreen();
        return;
    }
}

// ---- conditions ----

bool CMainFrame::AtTopLevel(UINT) const
{
    return m_dicSession->Slot() == 0;
}

bool CMainFrame::InBookJump(UINT) const
{
    // Slot 1 is the dictionary opened straight from the book. Deeper jumps have higher slots and
    // close one level at a time before this applies.
    return m_viewKind == ViewDictionaryFromBook && m_dicSession->Slot() == 1;
}

bool CMainFrame::OnBookJumpCloseButton(UINT key) const
{
    return OnCloseButton(key) && InBookJump(key);
}

bool CMainFrame::OnLabelledScreen(UINT) const
{
    // These are the states for which LabelForReading picks a label text by state number.
    return (m_dicViewState >= 0 && m_dicViewState <= 4) || m_dicViewState == 6;
}

bool CMainFrame::OnButtonScreen(UINT) const
{
    return m_dicViewState == 7 || m_dicViewState == 8 || m_dicViewState == 11
        || m_dicViewState == DicCloseButton;
}

// ---- actions ----

CMainFrame::After CMainFrame::HandToEditPrompt(UINT key)
{
    // The exit chord is passed on as the "no" chord, so leaving the program is not possible while
    // the prompt runs; it just answers the prompt.
    m_edit->OnBrailleKey(key == kExit ? kNo : key);
    // These five keys end the prompt; until then the first row of the key table sends it each key.
    if (key == kDictionaryBack || key == kNo || key == kExit || key == kYes || key == Enter) m_editPrompt = false;
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::OpenMainMenu(UINT)
{
    BuildMainMenu();
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::OpenBookFromDictionary(UINT)
{
    BookSession* book = EnsureBookSession();
    // Without a book session there is nothing to open, and the dictionary view is simply drawn
    // again.
    if (!book) return After::Redraw;
    ChooseBookPath(book->Folder());
    if (book->OpenBook(m_chosenBookPath) > 0) {
        AnnouncePleaseWait();
        book->AddHistory(m_chosenBookPath);
        ShowBookView();
    }
    return After::Redraw;
}

CMainFrame::After CMainFrame::NewBookFromDictionary(UINT)
{
    BookSession* book = EnsureBookSession();
    if (book && book->NewBook() > 0) ShowBookView();
    return After::Redraw;
}

CMainFrame::After CMainFrame::HelpFromDictionary(UINT)
{
    OpenHelpBook(kHelpBookNumber);
    return After::Redraw;
}

// Closing the jump made from a book's selection goes back to the book.
CMainFrame::After CMainFrame::BackToBook(UINT)
{
    // Closing comes first because it drops the nested dictionary and leaves the top-level one
    // innermost for the next visit to the dictionary view.
    m_dicSession->CloseInnermost();
    m_viewKind = ViewBookFile;
    m_lineRequest = LineCurrent;
    m_bookViewItem = BookReading;
    return After::Redraw;
}

CMainFrame::After CMainFrame::ClearMarksOnResult(UINT)
{
    ClearMarks();
    m_edit->SetCursor(-1, 0);
    m_displayRequest = 11;
    return After::Redraw;
}

CMainFrame::After CMainFrame::EnterOnWordEntry(UINT key)
{
    // A jump text such as "__k" switches the dictionary at this level and is not looked up as a
    // word; the entry then starts from the new default word.
    int named = m_dicSession->JumpDictionary(m_edit->GetText());
    if (named != DicSession::kNoDictionary) {
        m_dicSession->Open(named);
        m_currentWord = m_dicSession->DefaultWord();
        return After::Redraw;
    }
    Lookup(true);
    // Marks can still be set when a lookup has just put a result on show; Enter then goes straight
    // on to the jump.
    if (m_dicViewState == DicResult && m_marks[0] != -1) return JumpFromMarks(key);
    return After::Redraw;
}

CMainFrame::After CMainFrame::JumpFromMarks(UINT)
{
    // Passing the current dictionary's own number lets JumpWord work with a single mark, which it
    // refuses for another dictionary.
    LookUpJumpText(JumpWord(m_dicSession->DictionaryNumber()));
    return After::Redraw;
}

CMainFrame::After CMainFrame::EnterOnCloseButton(UINT)
{
    // At slot 0 there is no level to go back to, and CloseInnermost would close the top-level
    // dictionary itself.
    if (m_dicSession->Slot() == 0) return After::NoRedraw;
    m_dicSession->CloseInnermost();
    m_displayRequest = 11;
    m_dicViewState = DicResult;
    return After::Redraw;
}

CMainFrame::After CMainFrame::JumpByChord(UINT key)
{
    int n = DictionaryKeyToNumber(key);
    // A chord that names no dictionary cancels the marking but is not lost: the rows below still
    // act on it.
    if (n == DicSession::kNoDictionary) {
        ClearMarks();
        return After::GoOn;
    }
    LookUpJumpText(JumpWord(n));
    return After::Redraw;
}

CMainFrame::After CMainFrame::NextDictionary(UINT)
{
    StepDictionary(1);
    return After::Redraw;
}

CMainFrame::After CMainFrame::PreviousDictionary(UINT)
{
    StepDictionary(-1);
    return After::Redraw;
}

// The next present dictionary in that direction; at most one round, so that a dictionary
// number outside 1 to 34 (from the history file) cannot keep it looking.
void CMainFrame::StepDictionary(int step)
{
    const int start = m_dicSession->DictionaryNumber();
    int candidate = start;
    for (int tries = 0; tries < DicSession::kNoDictionary; ++tries) {
        candidate += step;
        // Both ends wrap within 1 to 34: a step up from 34 gives 35 and becomes 1, a step down
        // from 1 gives 0 and becomes 34. Numbers with an empty menu title are passed over.
        if (candidate >= DicSession::kNoDictionary) candidate = 1;
        if (candidate < 1) candidate = DicSession::kNoDictionary - 1;
        if (candidate == start || !DicSession::MenuTitle(candidate).IsEmpty()) break;
    }
    SelectDictionary(candidate);
}

CMainFrame::After CMainFrame::NewDictionaryFolder(UINT)
{
    // The nested levels go first so that Open(1) acts on the top-level session. Open must follow
    // the folder choice, as SetFolder alone does not reload anything, and the settings are written
    // last to save both the folder and number 1.
    m_dicSession->CloseNested();
    ChooseDictionaryFolder();
    m_dicSession->Open(1);
    m_dicSession->WriteSettings();
    return After::Redraw;
}

CMainFrame::After CMainFrame::SaveHistory(UINT)
{
    TacLex_HistSave(kHistoryPath);
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::ExitProgram(UINT)
{
    SetBrailleCursorOption(1);
    // History and settings are written before the close request. The message is posted, not sent,
    // so this handler returns before the window deals with it.
    TacLex_HistSave(kHistoryPath);
    m_dicSession->WriteSettings();
    PostMessage(WM_CLOSE);
    return After::Redraw;
}

CMainFrame::After CMainFrame::CloseLevel(UINT)
{
    // Reached above slot 0 and outside the first level of a book jump, since the two exit rows
    // before this one take those cases. The settings hold the top-level dictionary, not the level
    // being closed.
    m_dicSession->WriteSettings();
    m_dicSession->CloseInnermost();
    m_displayRequest = 11;
    m_dicViewState = DicResult;
    return After::Redraw;
}

CMainFrame::After CMainFrame::NextEntry(UINT)
{
    ClearMarks();
    // The display request changes only if the engine moved to another entry; at a failed step the
    // same result is drawn again with its marks gone. PreviousEntry works the same way with code
    // 21.
    if (m_dicSession->StepContent(20) == 1) m_displayRequest = 22;
    return After::Redraw;
}

CMainFrame::After CMainFrame::PreviousEntry(UINT)
{
    ClearMarks();
    if (m_dicSession->StepContent(21) == 1) m_displayRequest = 22;
    return After::Redraw;
}

CMainFrame::After CMainFrame::FirstLineOfEntry(UINT)
{
    ClearMarks();
    m_displayRequest = 13;
    return After::Redraw;
}

CMainFrame::After CMainFrame::ResultRequest(UINT key)
{
    for (const ResultKey& r : kResultRequests) {
        if (r.key != key) continue;
        m_displayRequest = r.request;
        return After::Redraw;
    }
    // Going on lets Tab, back-tab and the reading keys reach their own rows.
    return After::GoOn;
}

CMainFrame::After CMainFrame::HistoryStep(UINT key)
{
    // When the history has nothing in that direction the key goes on to the rows below.
    if (!TacLex_HistEnablepop(key == kPreviousWord ? -1 : 1)) return After::GoOn;
    int n = TacLex_HistPopdic();
    // The dictionary is reopened only if the history entry comes from another one. The word from
    // the history is then shown in place of that dictionary's default word.
    if (n != m_dicSession->DictionaryNumber()) m_dicSession->Open(n);
    m_currentWord = TacLex_HistPopword();
    return After::Redraw;
}

CMainFrame::After CMainFrame::LookUp(UINT)
{
    Lookup(true);
    return After::Redraw;
}

CMainFrame::After CMainFrame::LookUpKeepingWord(UINT)
{
    // The word looked up is still kept in m_entryText and the history, but m_currentWord stays as
    // it was before.
    Lookup(false);
    return After::Redraw;
}

CMainFrame::After CMainFrame::TabFromResult(UINT)
{
    ClearMarks();
    // At the top level Tab goes back and forth between word entry and result. In a nested
    // dictionary the circle is result, close button, title path and back to the result; back-tab
    // runs it the other way.
    m_dicViewState = m_dicSession->Slot() == 0 ? DicWordEntry : DicCloseButton;
    return After::Redraw;
}

CMainFrame::After CMainFrame::BackTabFromResult(UINT)
{
    ClearMarks();
    m_dicViewState = m_dicSession->Slot() == 0 ? DicWordEntry : DicTitlePath;
    return After::Redraw;
}

CMainFrame::After CMainFrame::ToTitlePath(UINT)
{
    m_dicViewState = DicTitlePath;
    return After::Redraw;
}

CMainFrame::After CMainFrame::ToResult(UINT)
{
    m_displayRequest = 11;
    m_dicViewState = DicResult;
    return After::Redraw;
}

CMainFrame::After CMainFrame::ToCloseButton(UINT)
{
    m_dicViewState = DicCloseButton;
    return After::Redraw;
}

CMainFrame::After CMainFrame::ReopenDictionary(UINT)
{
    m_dicSession->Reopen();
    return After::Redraw;
}

CMainFrame::After CMainFrame::RedrawOnly(UINT)
{
    return After::Redraw;
}

CMainFrame::After CMainFrame::ScrollTitlePath(UINT key)
{
    m_edit->OnBrailleKey(key);
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::Ignore(UINT)
{
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::LabelForReading(UINT)
{
    // The text number is 2012 plus the view state, so state 3 loads text 2015. The label has to be
    // set before the key goes on to the edit further down, which is why this row stands above
    // HandToEdit and lets the key pass.
    m_edit->SetLabel(LoadMenuText(kFirstLabelText + static_cast<UINT>(m_dicViewState)));
    m_edit->SetControl(m_dicViewState == 6 ? 6 : 4);
    return After::GoOn;
}

CMainFrame::After CMainFrame::HandToEdit(UINT key)
{
    // The flag is set before the edit sees the key, and from the next key on the first row of the
    // table sends everything to the prompt.
    if (key == kDirectEntry) m_editPrompt = true;
    m_edit->OnBrailleKey(key);
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::HandToButton(UINT key)
{
    m_firstButton->OnBrailleKeyProc(key);
    return After::NoRedraw;
}

// ---- lookups and jumps ----

void CMainFrame::Lookup(bool setCurrentWord)
{
    m_entryText = m_edit->GetText();
    AnnouncePleaseWait();
    if (m_entryText.IsEmpty()) return;
    // Both steps must succeed, and the second is not tried if the first fails. On failure the view
    // state, current word and history are untouched, so the user stays where the word was typed.
    if (m_dicSession->DisplayWord(m_entryText) <= 0 || m_dicSession->StepContent(22) != 1) return;
    if (setCurrentWord) m_currentWord = m_entryText;
    m_displayRequest = 22;
    // The push comes after the lookup has succeeded, so words that were not found do not enter the
    // history.
    TacLex_HistPush(m_dicSession->DictionaryNumber(), m_entryText);
    m_dicViewState = DicResult;
}

// A jump's word, looked up in the nested dictionary it opened. Jumps are not in the history.
void CMainFrame::LookUpJumpText(const CString& text)
{
    // An empty text is how JumpWord says that no jump took place, so a refused jump leaves the
    // display request alone.
    if (text.IsEmpty()) return;
    AnnouncePleaseWait();
    if (m_dicSession->DisplayWord(text) > 0 && m_dicSession->StepContent(22) == 1) m_displayRequest = 22;
}

int CMainFrame::DictionaryKeyToNumber(UINT key) const
{
    // Space, Enter and Backspace fall out of the index. Dot 1 alone is key 8: 8 >> 1 gives 4, the
    // table has 'A' at index 4, and the key map makes that dictionary 1 if it has a menu title. A
    // key without dots gives 0 and selects nothing.
    int index = sample::BrailleKeyDotIndex(key);
    if (index == 0) return DicSession::kNoDictionary;
    return m_dicSession->DictionaryForLetter(sample::BrailleAsciiTable[index]);
}

CString CMainFrame::JumpWord(int dictionaryNumber)
{
    if (m_dicSession->Slot() >= kLastSlot) return CString();
    int request = 35;
    // With both marks set, request 35 is used and the target may be another dictionary. With one
    // missing, request 34 works for the current dictionary only; another target returns before the
    // marks are cleared.
    if (m_marks[0] == -1 || m_marks[1] == -1) {
        if (dictionaryNumber != m_dicSession->DictionaryNumber()) return CString();
        request = 34;
    }
    // The text has to be fetched before OpenNested, because SearchOnArrow and DictionaryNumber
    // speak to the innermost session, which afterwards is the new one.
    CString text = m_dicSession->SearchOnArrow(request, m_marks[0], m_marks[1]);
    ClearMarks();
    if (text.IsEmpty()) return text;
    // The "7" depends on both ends of the jump: the target must take braille words and the source
    // must not be dictionary 1.
    if (TakesBrailleWord(dictionaryNumber) && m_dicSession->DictionaryNumber() != 1) text = u"7" + text;
    if (!m_dicSession->OpenNested(dictionaryNumber)) return CString();
    return text;
}

int CMainFrame::SelectDictionary(int dictionaryNumber)
{
    if (InBookView()) {
        JumpFromBook(dictionaryNumber);
        return 1;
    }
    // In a nested level or with a mark set, choosing a dictionary is a jump that keeps the present
    // level open below it; otherwise the new dictionary replaces the current one. The result is 1
    // in each case, whether or not something opened.
    if (m_dicSession->Slot() > 0 || m_marks[0] != -1) {
        LookUpJumpText(JumpWord(dictionaryNumber));
        return 1;
    }
    m_dicSession->Open(dictionaryNumber);
    m_currentWord = m_dicSession->DefaultWord();
    return 1;
}

// A jump from the text selected in a book into dictionary n; 1 when it opened.
int CMainFrame::JumpFromBook(int dictionaryNumber)
{
    if (!m_bookSession || !m_bookSession->HasSelection()) return 0;
    CString text = m_bookSession->SelectedText();
    // The selection is cleared once its text is taken, even if the jump then fails.
    m_bookSession->ClearSelection();
    if (text.IsEmpty()) return 0;
    // Here dictionary 1 gets the "7" too, unlike in JumpWord.
    if (dictionaryNumber == 1 || TakesBrailleWord(dictionaryNumber)) text = u"7" + text;
    // The nested session must be open before the lookup, which goes to the innermost one. The view
    // changes only after that, so a failed open leaves the user in the book.
    if (!m_dicSession->OpenNested(dictionaryNumber)) return 0;
    LookUpJumpText(text);
    m_viewKind = ViewDictionaryFromBook;
    m_dicViewState = DicResult;
    return 1;
}

int CMainFrame::MarkedCellQuery()
{
    // Asks about a single marked cell in dictionary 4. The marks are cleared only when the engine
    // answers "#"; in the other cases they stay and the result is -1.
    if (m_dicSession->DictionaryNumber() != 4 || m_marks[0] != m_marks[1]) return -1;
    if (m_dicSession->SearchOnArrow(38, m_marks[0], m_marks[1]) != u"#") return -1;
    ClearMarks();
    return 1;
}

void CMainFrame::ChooseDictionaryFolder()
{
    if (m_outputEnabled) {
        // Sync is on for the prompt alone and is off again before the dialog starts speaking
        // paths.
        m_edit->SetSync(1);
        m_edit->PlayTts(LoadMenuText(kChooseFolderText));
        m_edit->SetSync(0);
    }
    const CString chosen
        = RunFileDialog(CTivFileDialog::kFolderDialog, m_dicSession->Folder(), [this](const CString& path) {
              if (m_outputEnabled) m_edit->PlayTts(path);
          });
    // A cancelled dialog keeps the folder.
    if (!chosen.IsEmpty()) m_dicSession->SetFolder(chosen);
}

int CMainFrame::RestartDictionary()
{
    // The old session must go first. Assigning directly would build the new session in slot 0 and
    // then destroy the old one, whose destructor deletes that same slot.
    m_dicSession.reset();
    m_dicSession = std::make_unique<DicSession>(m_displayWidth);
    int status = m_dicSession->OpenStatus();
    if (status == 1) {
        m_currentWord = m_dicSession->DefaultWord();
        // Word entry starts with the default word in both fields; after a failed open they keep
        // their old text and the view offers just the no-dictionary state.
        m_entryText = m_currentWord;
        m_dicViewState = DicWordEntry;
    } else {
        m_dicViewState = DicNoDictionary;
    }
    return status;
}
