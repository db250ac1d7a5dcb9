// The dictionary kinds the library knows, by number 1 to 34, and the paths of their files.
#pragma once

#include "afxstr.h"

namespace taclex {

class DicCatalogue {
public:
    explicit DicCatalogue(const CString& folder);
    virtual ~DicCatalogue() = default;

    static bool IsValid(int dicNo) { return dicNo >= 1 && dicNo <= kLastDic; }

    void SetFolder(const CString& folder) { m_folder = folder; }
    const CString& Folder() const { return m_folder; }

    // "<folder>\<index base>.dic" whether or not it exists; "" for an invalid number.
    CString DicFileName(int dicNo) const;
    // The explanatory book (or help book 39 to 41) when that file exists, else "".
    CString ExplanationBookPath(int dicNo) const;
    CString Prompt(int dicNo) const;
    CString DefaultWord(int dicNo) const;
    // The Japanese title when the dictionary file exists, else "".
    CString MenuTitle(int dicNo) const;

    static bool FileExists(const CString& path);

    static constexpr int kLastDic = 34;

private:
    static constexpr int kEntries = 37;

    CString m_titles[kEntries];
    CString m_prompts[kEntries];
    CString m_defaultWords[kEntries];
    CString m_indexBases[kEntries];
    CString m_bookBases[kEntries];
    CString m_folder;
};

} // namespace taclex
