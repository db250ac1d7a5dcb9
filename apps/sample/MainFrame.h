// Sample's one window: the dictionary session, the controls, the device options it changes
// while it runs, and the key handlers of its input layers.
//
// The frame's operations are spread over files by what they do: start-up, options and
// notifications (MainFrame.cpp), the screens and their output (MainFrameScreens.cpp), and the
// dictionary view's keys, lookups and jumps (DictionaryView.cpp), the book view's keys and
// screen (BookView.cpp, BookScreens.cpp), and the book files, printing, dialogs and main menu.
#pragma once

#include <functional>
#include <memory>

#include "BookSession.h"
#include "DicSession.h"
#include "MainMenu.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

class CMainFrame : public CTivFrameWnd {
public:
    // Input layers: which key handler and screen are current.
    enum Layer {
        LayerMenu = 0,
        LayerSpeedList = 1,
        LayerSearch = 2,
        LayerAbout = 4,
        LayerView = 6,
        LayerPrintDialog = 7,
        LayerPageFormat = 13,
        LayerYesNo = 14,
        LayerGoToPage = 15,
    };
    // View kinds of the view layer.
    enum ViewKind {
        ViewBookFile = 9,
        ViewDictionary = 10,
        ViewDictionaryFromBook = 11,
        ViewBookTemporary = 12
    };
    // Screens of the dictionary view.
    enum DicState {
        DicWordEntry = 0,
        DicCloseButton = 14,
        DicResult = 15,
        DicNoDictionary = 16,
        DicTitlePath = 17
    };
    // Items of the book views.
    enum BookItem { BookCloseButton = 14, BookReading = 15, BookAfterTemporary = 18, BookTemporary = 19 };
    // Line requests of the book view (BookSession::DisplayLine).
    enum LineRequest { LineCurrent = 10, LineRaw = 11 };

    static constexpr const char16_t* kMenuModule = u"taclex_menu.lng";
    static constexpr const char16_t* kHistoryPath = u"\\flashdisk\\database\\taclex.hst";
    static constexpr const char16_t* kCloseLabel = u"閉じる";
    // Shell option numbers (message 3524).
    static constexpr int kOptionComBrlDisplay = 6;
    static constexpr int kOptionSoundSignal = 7;
    static constexpr int kOptionBrailleCursor = 18;
    static constexpr int kOptionComputerBrl = 33;
    static constexpr int kOptionWordWrap = 55;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    LRESULT OnBrailleKeyMessage(WPARAM key, LPARAM data);
    LRESULT OnCursorKeyMessage(WPARAM cell, LPARAM data);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOptionChanged(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStopPosition(WPARAM wParam, LPARAM lParam);

    void DispatchKey(UINT key, LPARAM data);
    void OnCursorKey(UINT cell, LPARAM data);

    // ---- screens and output (MainFrameScreens.cpp) ----
    void RefreshScreen();
    void ShowBrailleInput(const CString& label, const CString& text);
    void ShowReadOnlyText(const CString& text);
    CString LoadMenuText(UINT id) const;
    int SetBrailleCursorOption(int value);
    int SetComBrlDisplayOption(int value);
    // Shows the braille text read-only and speaks the spoken one, without waiting.
    void AnnouncePleaseWait();

    // ---- the dictionary view (DictionaryView.cpp) ----
    void OnDictionaryViewKey(UINT key, LPARAM data);
    int DictionaryKeyToNumber(UINT key) const;
    CString JumpWord(int dictionaryNumber);
    int SelectDictionary(int dictionaryNumber);
    int MarkedCellQuery();
    void ChooseDictionaryFolder();
    int RestartDictionary();
    int JumpFromBook(int dictionaryNumber);

    // ---- the book view (BookView.cpp, BookScreens.cpp) ----
    static constexpr const char16_t* kInitialSearchText = u"$0:%\"[";
    void OnBookViewKey(UINT key, LPARAM data);
    int OnBookKey(UINT key);
    void ShowBookView();
    void OpenHelpBook(int number);
    void OpenExplanatoryBook();
    bool CloseTemporaryBook();
    // The braille-ASCII character of a chord's dots 1 to 6; 0 without any of them.
    static char16_t KeyToCharacter(UINT key);
    void ShowSearchDirections();
    void OpenGoToPage();
    void OpenPageFormat();
    // The book session, made again when it is missing; null when it cannot be made.
    BookSession* EnsureBookSession();
    // The redraw and the cursor-routing keys of the book views.
    void ShowBookScreen();
    void OnBookCursorKey(UINT cell, LPARAM data);
    // As ShowReadOnlyText, with the cursor at the column.
    void ShowBookText(const CString& text, int column);
    bool InBookView() const { return m_viewKind == ViewBookFile || m_viewKind == ViewBookTemporary; }

    // ---- the dialog screens (DialogScreens.cpp) ----
    void OnSpeedListKey(UINT key, LPARAM data);
    void OnSearchKey(UINT key, LPARAM data);
    void OnAboutKey(UINT key, LPARAM data);
    void OnPrintDialogKey(UINT key, LPARAM data);
    void OnPageFormatKey(UINT key, LPARAM data);
    void OnYesNoKey(UINT key, LPARAM data);
    void OnGoToPageKey(UINT key, LPARAM data);
    void ShowNumberInput(const CString& label);
    CString AboutText() const;
    static constexpr const char16_t* kAboutSettings = u"\\flashdisk\\program\\Sample.ini";

    // ---- the main menu (MainMenu.cpp, MenuCommands.cpp) ----
    void BuildMainMenu();
    void OnMenuKey(UINT key, LPARAM data);
    void RunMenuCommand(UINT id);

    // ---- book files and printing (BookFiles.cpp) ----
    // CloseCurrentBook's answer when the save before closing failed: the book stays open.
    static constexpr int kCloseSaveFailed = -2;
    void ChooseSavePath(CString startPath);
    void ChooseBookPath(CString startPath);
    static CString WithExtension(const CString& path, const CString& extension);
    void ShowYesNoList(const CString& question, int answers);
    int AskSaveBook(int answers);
    int CloseCurrentBook(int save);
    // The close key and command: a temporary book closes, any other is asked about.
    void CloseBookAsking();
    // Closes every book, asking about those with edits (the menu's close all). False when a
    // book stays open because its save failed.
    void CloseAllBooksToDictionary();
    // Before leaving the book views: the same, and a question left unanswered keeps the books
    // open too (false).
    bool CloseAllBooksBeforeLeaving();
    // Book view keys 330 (open a book) and 294 (save the book).
    void OpenBookFromKey();
    void SaveBookFromKey();
    void OpenBookFromDialog();
    void OpenBookFromHistory(int index);
    void InsertBookFromDialog();
    void SaveCurrentBook();
    void SaveCurrentBookAs(const CString& extension);
    void OpenPrintDialog();
    void ShowSpeedList();
    int PrintPages();
    int YesNoAnswer() const { return m_yesNoAnswer; }
    int SpeedChoice() const { return m_speedChoice; }
    const CString& SavePath() const { return m_savePath; }
    CTivMenuCtrl* Menu() { return m_menu.get(); }

    // ---- state, for the other screens and for tests ----
    int InputLayer() const { return m_inputLayer; }
    int ViewKind() const { return m_viewKind; }
    int DictionaryViewState() const { return m_dicViewState; }
    int DisplayRequest() const { return m_displayRequest; }
    int DisplayWidth() const { return m_displayWidth; }
    const CString& CurrentWord() const { return m_currentWord; }
    int FirstMark() const { return m_marks[0]; }
    int SecondMark() const { return m_marks[1]; }
    bool OutputEnabled() const { return m_outputEnabled; }
    DicSession* Dictionary() { return m_dicSession.get(); }
    CTivEdit* Output() { return m_edit.get(); }
    CTivFileDialog* FileDialog() { return m_fileDialog.get(); }
    BookSession* Book() { return m_bookSession.get(); }
    int BookViewItem() const { return m_bookViewItem; }
    int PreviousViewKind() const { return m_previousViewKind; }
    int LineRequestValue() const { return m_lineRequest; }
    const CString& SearchText() const { return m_searchText; }
    int SearchDirection() const { return m_searchDirection; }
    int LayerItem() const { return m_layerItem; }
    const CString& DialogValue() const { return m_dialogValue; }
    bool DictionaryChoicePending() const { return m_dictionaryChoicePending != 0; }

    DECLARE_MESSAGE_MAP()

private:
    // What a row of the dictionary view's key table does afterwards.
    enum class After { Redraw, NoRedraw, GoOn };
    struct KeyRow;
    using Condition = bool (CMainFrame::*)(UINT key) const;
    using Action = After (CMainFrame::*)(UINT key);
    static const KeyRow kDictionaryKeys[];

    struct SavedOptions {
        int comBrlDisplay, brailleCursor, computerBrl, soundSignal, wordWrap;
    };

    void CreateControls();
    void AttachControls();
    void SaveAndSetOption(int (*get)(), BOOL (*set)(int), int option, int value, int& saved);
    void RestoreOption(BOOL (*set)(int), int option, int value);
    void FixDisplayWidth();
    void ShowDictionaryScreen();
    void ShowCloseButton();
    void ShowReadOnlyAt(const CString& text, int column, bool hideCursor);
    void Beep() const;

    // Conditions of the key table.
    bool Always(UINT) const { return true; }
    bool EditPromptRunning(UINT) const { return m_editPrompt; }
    bool OnWordEntry(UINT) const { return m_dicViewState == DicWordEntry; }
    bool OnResult(UINT) const { return m_dicViewState == DicResult; }
    bool OnResultMarked(UINT) const { return OnResult(0) && m_marks[0] != -1; }
    bool OnResultBothMarked(UINT) const { return OnResult(0) && m_marks[0] != -1 && m_marks[1] != -1; }
    bool OnCloseButton(UINT) const { return m_dicViewState == DicCloseButton; }
    bool OnNoDictionary(UINT) const { return m_dicViewState == DicNoDictionary; }
    bool OnTitlePath(UINT) const { return m_dicViewState == DicTitlePath; }
    bool AtTopLevel(UINT) const;
    bool InBookJump(UINT) const;
    bool OnBookJumpCloseButton(UINT) const;
    bool OnOtherScreen(UINT) const;
    bool OnLabelledScreen(UINT) const;
    bool OnEditScreen(UINT) const { return m_dicViewState <= 6; }
    bool OnButtonScreen(UINT) const;

    // Actions of the key table.
    After HandToEditPrompt(UINT key);
    After OpenMainMenu(UINT key);
    After OpenBookFromDictionary(UINT key);
    After NewBookFromDictionary(UINT key);
    After HelpFromDictionary(UINT key);
    After BackToBook(UINT key);
    After ClearMarksOnResult(UINT key);
    After EnterOnWordEntry(UINT key);
    After JumpFromMarks(UINT key);
    After EnterOnCloseButton(UINT key);
    After JumpByChord(UINT key);
    After NextDictionary(UINT key);
    After PreviousDictionary(UINT key);
    After NewDictionaryFolder(UINT key);
    After SaveHistory(UINT key);
    After ExitProgram(UINT key);
    After CloseLevel(UINT key);
    After NextEntry(UINT key);
    After PreviousEntry(UINT key);
    After FirstLineOfEntry(UINT key);
    After ResultRequest(UINT key);
    After HistoryStep(UINT key);
    After LookUp(UINT key);
    After LookUpKeepingWord(UINT key);
    After TabFromResult(UINT key);
    After BackTabFromResult(UINT key);
    After ToTitlePath(UINT key);
    After ToResult(UINT key);
    After ToCloseButton(UINT key);
    After ReopenDictionary(UINT key);
    After RedrawOnly(UINT key);
    After ScrollTitlePath(UINT key);
    After Ignore(UINT key);
    After LabelForReading(UINT key);
    After HandToEdit(UINT key);
    After HandToButton(UINT key);

    void Lookup(bool setCurrentWord);
    void LookUpJumpText(const CString& text);
    void ClearMarks() { m_marks[0] = m_marks[1] = -1; }
    void StepDictionary(int step);

    // The book view's key table (BookView.cpp).
    struct BookKeyRow;
    using BookAction = After (CMainFrame::*)(UINT key, int code);
    static const BookKeyRow kBookKeys[];
    bool BookEditable(UINT) const;
    bool ChoicePending(UINT) const { return m_dictionaryChoicePending != 0; }
    bool SplitsLine(UINT) const;
    bool Typable(UINT key) const;
    After BookStatusMode(UINT key, int mode);
    After BookChoiceOn(UINT key, int code);
    After BookChoiceLookUp(UINT key, int code);
    After BookChoiceOff(UINT key, int code);
    After BookEdit(UINT key, int code);
    After BookMoveTo(UINT key, int code);
    After BookType(UINT key, int code);
    After BookDelete(UINT key, int code);
    After BookClip(UINT key, int code);
    After BookPasteOver(UINT key, int code);
    After BookMainMenu(UINT key, int code);
    After BookClose(UINT key, int code);
    After BookPrint(UINT key, int code);
    After BookNew(UINT key, int code);
    After BookGoToPage(UINT key, int code);
    After BookFind(UINT key, int code);
    After BookDirections(UINT key, int code);
    After BookOpen(UINT key, int code);
    After BookSave(UINT key, int code);
    After BookHelp(UINT key, int code);
    After BookPageReference(UINT key, int code);
    After BookLastLine(UINT key, int code);
    After BookJumpBack(UINT key, int code);
    After BookLock(UINT key, int code);
    After BookRequest(UINT key, int code);
    After BookScrollFlag(UINT key, int code);
    After BookIgnore(UINT key, int code);
    // The rows of the book view's own keys (218, 112, 28, 256 on the close button).
    bool BookViewOwnKey(UINT key);
    bool LeaveBooks();
    void StepBook(int code);
    CString RawLine();

    // ---- key dispatch by layer, dialog screens, menu and book files ----
    struct LayerKeys;
    static const LayerKeys kLayerKeys[];
    void RouteToDialogItem(int item, UINT cell, LPARAM data);
    void OnDictionaryCursorKey(UINT cell, LPARAM data);
    struct MenuCommand;
    static const MenuCommand kMenuCommands[];
    int DialogNumber(int number) const;
    void SetDialogNumber(int number, int value);
    void StoreNumberItem(int item);
    void LoadNumberItem(int item);
    template <std::size_t N> void MoveNumberItem(const int (&items)[N], int& item, int step);
    void HandToDialogItem(int item, UINT key, LPARAM data);
    void LeaveSearchItem(int item);
    void SearchBook();
    void OpenAbout();
    void ShowDialogButton(CTivButtonCtrl& button, const CString& label);
    void ShowDialogItem(int item);
    void ShowAboutScreen();
    bool MenuShows(sample::MenuWhen when) const;
    void AddHistoryItems(HTIVMENU parent);
    void AddDictionaryItems(HTIVMENU parent);
    // Runs the file dialog in a nested loop; onChoice sees each chosen path, the last is returned.
    CString RunFileDialog(const CString& dialogId, const CString& startPath,
        const std::function<void(const CString&)>& onChoice);
    void RememberBookFolder(const CString& path);
    void WaitForYesNoAnswer();
    // Around every loop that waits for an answer inside a handler.
    void EnterNestedLoop();
    void LeaveNestedLoop();
    bool SaveBookTo(const CString& path);
    bool CloseAllBooks(bool leaving);
    void OpenChosenBook();
    void MenuExit(UINT id);
    void MenuNoDictionary(UINT id);
    void MenuDeleteLookupHistory(UINT id);
    void MenuDictionaryFolder(UINT id);
    void MenuAbout(UINT id);
    void MenuExplanatoryBook(UINT id);
    void MenuClose(UINT id);
    void MenuCloseAll(UINT id);
    void MenuOpen(UINT id);
    void MenuSave(UINT id);
    void MenuEdit(UINT id);
    void MenuCopyLine(UINT id);
    void MenuPage(UINT id);
    void MenuPrint(UINT id);
    void MenuNewBook(UINT id);
    void MenuSpeed(UINT id);
    void MenuInsert(UINT id);
    void MenuSaveAs(UINT id);
    void MenuSearch(UINT id);
    void MenuGoToPage(UINT id);
    void MenuPageFormat(UINT id);
    void MenuPageReference(UINT id);
    void MenuEditable(UINT id);
    void MenuStatusMode(UINT id);
    void MenuHelpBook(UINT id);

    std::unique_ptr<CTivEdit> m_edit;
    std::unique_ptr<CTivMenuCtrl> m_menu;
    std::unique_ptr<CTivFileDialog> m_fileDialog;
    std::unique_ptr<CTivButtonCtrl> m_firstButton;
    std::unique_ptr<CTivListboxCtrl> m_dialogList;
    std::unique_ptr<CTivButtonCtrl> m_confirmButton;
    std::unique_ptr<CTivButtonCtrl> m_closeButton;
    int m_inputLayer = LayerView;
    int m_viewKind = ViewDictionary;
    HMODULE m_menuModule = nullptr;
    bool m_outputEnabled = true;
    bool m_editPrompt = false;
    CString m_entryText;
    int m_dicViewState = DicWordEntry;
    std::unique_ptr<DicSession> m_dicSession;
    int m_marks[2] = { -1, -1 };
    CString m_noDictionaryMessage;
    CString m_pleaseWaitBraille;
    CString m_pleaseWaitSpeech;
    bool m_widthFixed = false;
    int m_displayWidth = 18;
    SavedOptions m_saved {};
    int m_displayRequest = 22;
    CString m_currentWord;

    // The book view's state.
    std::unique_ptr<BookSession> m_bookSession;
    int m_previousViewKind = ViewDictionary;
    int m_bookViewItem = BookReading;
    int m_lineRequest = LineCurrent;
    CString m_searchText = kInitialSearchText;
    int m_searchDirection = 0;
    // The focused item of the dialog layer on show, and the number or text it edits.
    int m_layerItem = 0;
    CString m_dialogValue;
    unsigned char m_dictionaryChoicePending = 0;

    // Book files and printing.
    CString m_savePath;
    CString m_chosenBookPath;
    int m_yesNoAnswer = 0;
    int m_speedChoice = 3;
    int m_aboutMenuValue = -1; // the about item's value
    int m_nestedLoops = 0; // questions and file dialogs waiting for their answer
    bool m_closePending = false; // a close came meanwhile
};
