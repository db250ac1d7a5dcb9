// One open dictionary in one of the library's ten slots: its index file, the search key and
// hits of the last search, and the state the entry display works on.
#pragma once

#include "DicIndexFile.h"
#include "SearchKeyConverter.h"
#include "UebConverter.h"

#include "afxstr.h"

#include <memory>
#include <string>

namespace taclex {

class DicIndex {
public:
    static constexpr int kMaxHits = 58;

    DicIndex(const CString& path, int dicNo, int width);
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
};

} // namespace taclex
