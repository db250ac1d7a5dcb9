// One open dictionary in one slot of the dictionary engine, with the chain of dictionaries
// opened by jumps below it. The frame keeps the top-level session (slot 0); most operations
// act on the innermost session of the chain, the dictionary on show.
#pragma once

#include <memory>

#include "afxstr.h"

class DicSession {
public:
    static constexpr int kNoDictionary = 35;
    static constexpr const char16_t* kDefaultFolder = u"\\flashdisk\\taclex\\";
    static constexpr const char16_t* kTitleSeparator = u" 33O ";

    // The top-level session: folder and dictionary from the settings file.
    explicit DicSession(int displaySize);
    // A session of its own slot (OpenNested).
    DicSession(int slot, int dictionaryNumber, int displaySize, const CString& folder);
    virtual ~DicSession();
    DicSession(const DicSession&) = delete;
    DicSession& operator=(const DicSession&) = delete;

    // ---- on the innermost session ----
    int Open(int dictionaryNumber);
    int Reopen();
    CString DefaultWord() const { return Innermost().m_defaultWord; }
    CString Prompt() const { return Innermost().m_prompt; }
    int OpenStatus() const { return Innermost().m_openStatus; }
    int DictionaryNumber() const { return Innermost().m_dictionaryNumber; }
    int Slot() const { return Innermost().m_slot; }
    int StepContent(int code);
    int SetEngineDisplaySize(int cells);
    int DisplayWord(const CString& word);
    CString DisplayString(int code);
    CString SearchOnArrow(int code, int from, int to);

    // ---- on the chain ----
    // A nested session of dictionary n one slot below the innermost; 1 when it opened.
    int OpenNested(int dictionaryNumber);
    // Closes everything below this session; its own slot.
    int CloseNested();
    // Closes the innermost level (or this session's own dictionary when nothing is nested);
    // the slot of the level now innermost.
    int CloseInnermost();
    void SetDisplaySize(int cells);
    void SetFolder(const CString& path);
    CString Folder() const { return m_folder; }
    // The prompts of this level and every level below, joined by the separator.
    CString TitlePath() const;

    // ---- catalogue and letters ----
    static CString MenuTitle(int dictionaryNumber);
    static CString ExplanatoryBook(int dictionaryNumber);
    // The dictionary a braille-ASCII letter selects (lower case as upper), or 35.
    int DictionaryForLetter(char16_t letter) const;
    // The dictionary a jump text "__" + letter names, or 35.
    int JumpDictionary(const CString& text) const;

    // ---- settings file ----
    int WriteSettings();
    int ReadSettings();

private:
    void Init(int displaySize, const CString& folder);
    DicSession& Innermost();
    const DicSession& Innermost() const;
    DicSession* ParentOfInnermost();

    std::unique_ptr<DicSession> m_nested;
    int m_slot = 0;
    int m_dictionaryNumber = 1;
    unsigned char m_openStatus = 0;
    CString m_folder;
    CString m_keyMap;
    CString m_defaultWord;
    CString m_prompt;
    int m_displaySize = 18;
};
