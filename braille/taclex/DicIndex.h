// One open dictionary in one of the library's ten slots: its index file, the search key and
// hits of the last search, and the entry on show with the line the display shows of it.
#pragma once

#include "DicIndexFile.h"
#include "EntryLayout.h"
#include "SearchKeyConverter.h"
#include "UebConverter.h"

#include "afxstr.h"

#include <cstdint>
#include <memory>
#include <string>

namespace taclex {

// Display state the library shares between all slots.
struct SharedDisplayState {
    bool ueb = true; // English runs shown in UEB (else as stored, in EBAE)
    int browseStarted = 0; // 1 after the first step to a neighbouring word from the hit shown
};

class DicIndex {
public:
    static constexpr int kMaxHits = 58;

    // The shared display state is the library's; null gives the slot one of its own.
    DicIndex(const CString& path, int dicNo, int width, SharedDisplayState* shared = nullptr);
    virtual ~DicIndex();
    DicIndex(const DicIndex&) = delete;
    DicIndex& operator=(const DicIndex&) = delete;

    bool IsOpen() const { return file && file->IsOpen(); }

    // Searches for a typed word: the hit count, 0 when the word leaves no key (hits unchanged).
    int DisplayWord(const CString& word);
    // 20 next hit, 21 previous hit, with wrap-around; other codes change nothing.
    void ContentIn(int code);
    // A width below 10 only reads the width; the width in force.
    int DisplaySize(int newWidth);

    // The search key reduced to the bytes the index holds (33 to 95, small letters made capital).
    static std::string ReduceKey(const CString& key);

    // Executes a display command and gives the line then on show (the heading of the new
    // English code for 40).
    CString DisplayString(int command);
    // 34: the word after the arrow under from or to; 35: the text from `from` through `to`
    // without blanks; 38: "#" when the display moved to the note of the mark at from and to.
    // "" when there is none.
    CString SearchOnArrow(int request, int from, int to);

    // 22 the current hit, 23 the next word of the dictionary, 24 the previous one: loads and
    // prepares the entry and gives its first line.
    CString LoadEntry(int command);
    // Shows a body as the entry: trailing blanks removed, the kind's end mark and preparation,
    // the search key in front in the raw view; gives the first line.
    CString PrepareEntry(CString body);
    // The line that starts at lineStart; sets line and linePos.
    CString LayoutLine();
    // After `text` changed: sets textLength and forgets the lines read of the old text.
    void EntryChanged();
    // Moves the display to the note of the "#" marks at a and b of the line (or back to the
    // mark): "#", or "" when it did not move.
    CString CrossReferenceLine(int a, int b);

    // Preparations of the entry text by kind (they change `text` only).
    void MoveHeadwordNote(int mode);
    void DistributeHeadwordNotes();
    void PrepareHomophoneEntry();
    void PrepareKind4();
    void PrepareKind23();
    void PrepareKind26();

    std::unique_ptr<DicIndexFile> file;
    CString text;
    CString searchKey;
    std::unique_ptr<SearchKeyConverter> keyConverter;
    int width = 0;
    int textLength = 0;
    int lineStart = 0;
    int linePos = 0;
    CString line;
    int displayMode = 0;
    UebConverter uebConverter;
    int lastCommand = 0;
    int current = 0;
    int hitCount = 0;
    int dicNo = 0;
    CString path;

private:
    struct CommandEntry {
        int command;
        void (DicIndex::*run)();
    };
    struct RequestEntry {
        int request;
        CString (DicIndex::*run)(int from, int to);
    };
    static const CommandEntry kCommands[];
    static const RequestEntry kRequests[];

    void NextLine();
    void PreviousLine();
    void FirstLine();
    void LastLine();
    void LoadHit();
    void LoadNextWord();
    void LoadPreviousWord();
    void JumpToMark(int command);
    void SwitchView();
    CString SwitchCode();

    CString TakeBody(int command);
    SearchKeyConverter& KeyConverter();
    std::u16string_view Text() const;
    CString FollowArrow(int from, int to);
    CString MarkedText(int from, int to);

    SharedDisplayState m_ownShared;
    SharedDisplayState& m_shared;
    EntryLayout m_layout;
    std::uint64_t m_textVersion = 0;
};

} // namespace taclex
