// Wordbook's main window: the search, results, entry, dictionaries, book choice and settings
// screens, the menu and the delete question; the book list and epwingwordbook.ini; searches run
// by the dictionary engine inside this process, and the filters that show their text.
#pragma once

#include <array>
#include <vector>

#include "EntryFilters.h"
#include "FrameControls.h"
#include "LexEngine.h"
#include "ListSelection.h"
#include "TivFrameWnd.h"
#include "WorkFile.h"

// A searchable book: its title in the book list, its dictionary folder and its place in the
// folder's catalog (from 0).
struct BookRecord {
    CString Title;
    CString Path;
    int BookNumber = 0;
};

class CMainFrame : public CTivFrameWnd {
public:
    enum Layer { LayerMenu = 0, LayerScreen = 1, LayerPrompt = 2 };
    enum Screen {
        SearchScreen = 0,
        ResultScreen = 1,
        EntryScreen = 2,
        BookListScreen = 3,
        BookChoiceScreen = 4,
        SettingsScreen = 5,
    };
    static constexpr int kScreenCount = 6;
    // Focus items: the lists 0 to 7 share the list box (4 to 7 also show their value in the
    // edit), 8 to 16 are buttons 1 to 9, 17 to 19 are the edit.
    enum Item {
        ItemBooks = 0,
        ItemNewBooks = 1,
        ItemResults = 2,
        ItemCandidates = 3,
        ItemGaijiReplace = 4,
        ItemGaijiVisible = 5,
        ItemSyllableVisible = 6,
        ItemPhSignsVisible = 7,
        ItemSearch = 8,
        ItemOpen = 9,
        ItemClose = 10,
        ItemDictionaries = 11,
        ItemAdd = 12,
        ItemDelete = 13,
        ItemRegister = 14,
        ItemCancel = 15,
        ItemSettings = 16,
        ItemSearchWord = 17,
        ItemBookTitle = 18,
        ItemEntryText = 19,
    };
    static constexpr int kListCount = 8;
    static constexpr int kButtonCount = 9;
    // Menu command ids.
    enum MenuCommand {
        MenuFile = 1,
        MenuQuit = 2,
        MenuSearchScreen = 3,
        MenuScreens = 4,
        MenuDictionaries = 5,
        MenuOptions = 6,
        MenuSettings = 7,
    };

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnClose();
    LRESULT OnKeyMessage(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKeyMessage(WPARAM cell, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOption(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStop(WPARAM wParam, LPARAM lParam);

    // Output on the edit, only while OutputOn.
    void Announce(const CString& text, int brailleIndex, int brailleMode, BOOL wait);

    // The focused item (MainFrame.cpp).
    void StoreControlValue();
    void RefreshScreen();
    void ShowEditField(const CString& label, const CString& text);
    void ShowOptionValue(const CString& label, const CString& text);
    void ShowTextView(const CString& label, const CString& text);

    // Keys (MainFrameKeys.cpp).
    bool OnSearchScreenKey(UINT key);
    bool OnResultScreenKey(UINT key);
    bool OnEntryScreenKey(UINT key);
    bool OnBookListScreenKey(UINT key);
    bool OnBookChoiceScreenKey(UINT key);
    bool OnSettingsScreenKey(UINT key);
    void OpenMenu();

    // Books and settings (MainFrameBooks.cpp).
    void ProbeDefaultBooks();
    void LoadSettings();
    void SaveSettings();
    // True when the chosen folder gave books to register (screen 4 is then open).
    bool AddDictionary();
    // True when the book chosen was registered (screen 3 is then back); an empty title beeps.
    bool RegisterBook();
    void RemoveBook(int index);
    CString ChooseFolder();

    // Searches (MainFrameSearch.cpp): 0 when the engine ran, -1 when the folder holds no
    // dictionary.
    int RunSearch(const CString& folder, int bookNumber, const CString& word);
    void LoadGaijiReplacements(const CString& folder);
    CString FilterEntryText(const CString& text) const;

    CTivEdit& Edit() { return m_controls.Edit(); }
    CTivListboxCtrl& ListBox() { return *m_controls.ListBox(); }
    CTivPromptCtrl& Prompt() { return m_controls.Prompt(); }
    CTivMenuCtrl& Menu() { return m_controls.Menu(); }
    CTivFileDialog& FileDialog() { return m_controls.FileDialog(); }
    CTivButtonCtrl& Button(int item) { return m_controls.Button(item - ItemSearch); }

    int InputLayer = LayerScreen;
    bool OutputOn = true;
    bool TypingMode = false;
    int ScreenId = SearchScreen;
    int FocusItem = ItemBooks;
    std::array<int, kScreenCount> SavedFocus { ItemBooks, ItemResults, ItemEntryText, ItemBooks,
        ItemBookTitle, ItemGaijiReplace };
    int SettingsReturnScreen = SearchScreen;
    int SettingsReturnItem = ItemGaijiReplace;
    std::array<CListSelection, kListCount> ListSelections;
    CString SearchWord;
    CString EntryText;

    std::vector<BookRecord> BookList;
    int FixedBookCount = 0;
    std::vector<BookRecord> NewBooks;
    std::vector<CString> NewBookTitles;
    CString BrowseFolder;
    // GAIJI_REPLACE, GAIJI_VISIBLE, SYLLABLE_VISIBLE, PH_SIGNS_VISIBLE and LINK_VISIBLE.
    wordbook::DisplayOptions Options;

    std::vector<wordbook::ResultEntry> Results;
    std::vector<wordbook::CandidateEntry> Candidates;
    std::vector<wordbook::GaijiReplacement> GaijiReplacements;

    DECLARE_MESSAGE_MAP()

private:
    void OnMenuKey(UINT key);
    void OnPromptKey(UINT key);
    void OnScreenKey(UINT key);
    bool RunScreenHandler(UINT key);
    void PassToFocusedControl(UINT key);

    // What a screen's key does, after the focused value is stored: most show the focused item
    // again; a close, a beep and a key that finds nothing to do leave the screen as it is.
    enum class After { Refresh, Nothing };
    using Command = After (CMainFrame::*)();
    struct KeyRow {
        UINT key;
        std::uint32_t items; // focus items as bits; 0: any item
        Command command;
    };
    template <std::size_t N> bool RunKeyTable(const KeyRow (&rows)[N], UINT key);

    void ToScreen(int screen, int item);
    void ToSavedItem(int screen);
    void MoveInCycle(int direction);
    void Beep();
    bool HasBook(int index) const;

    // Screen commands (MainFrameKeys.cpp).
    After CmdOpenMenu();
    After CmdClose();
    After CmdNextItem();
    After CmdPreviousItem();
    After CmdNothing();
    After CmdBeep();
    After CmdSearchTyped();
    After CmdDictionaries();
    After CmdToSearchScreen();
    After CmdOpenEntry();
    After CmdSearchCandidate();
    After CmdToResultScreen();
    After CmdAddDictionary();
    After CmdAskDelete();
    After CmdToNewBooks();
    After CmdToBookTitle();
    After CmdRegister();
    After CmdCancelChoice();
    After CmdListToNextButton();
    After CmdListToPreviousButton();
    After CmdToCancelButton();
    After CmdToSettingsButton();
    After CmdToSettingsList();
    After CmdNextOption();
    After CmdPreviousOption();
    After CmdToggleOption();
    After CmdApplySettings();
    After CmdCancelSettings();
    After CmdLeaveSettings();
    // The search of the book that list selection 0 names.
    After SearchWith(const CString& word);
    void OpenSettings();
    void LeaveSettings();

    // The books of a folder (already in the ANSI code page) as the engine lists them, in a
    // buffer that grows when the list needs more.
    std::vector<std::string> ListBooks(const std::string& folder);

    CFrameControls m_controls { kButtonCount, true };
    std::vector<char> m_listBuffer;
    lex::LexSilentConsole m_engineConsole;
};
