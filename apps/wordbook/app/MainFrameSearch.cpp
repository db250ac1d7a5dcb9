// A search: one run of the dictionary engine on a book and a word, its work file read back,
// and the dictionary's gaiji replacements for the filters that show the text.
#include "MainFrame.h"
#include "codepage.h"
#include "winfile.h"

namespace {

constexpr const char16_t* kWorkFile = u"\\windows\\epwingwork.dat";

} // namespace

int CMainFrame::RunSearch(const CString& folder, int bookNumber, const CString& word)
{
    Results.clear();
    Candidates.clear();
    const std::string ansiFolder = WideToMb(folder.str(), CP_ACP);
    if (LexListBooks(ansiFolder.c_str(), nullptr, 0) <= 1) return -1;
    const std::string ansiWord = WideToMb(word.str(), CP_ACP);
    DeleteFileW(kWorkFile);
    // The word goes to the engine only as a search word.
    LexSearchToFile(ansiFolder.c_str(), bookNumber, WideToMb(kWorkFile, CP_ACP).c_str(), ansiWord.c_str());
    LoadGaijiReplacements(folder);
    std::string bytes;
    if (!ReadDeviceFile(kWorkFile, bytes)) return 0;
    wordbook::ParseWorkFile(bytes, Results, Candidates);
    return 0;
}

void CMainFrame::LoadGaijiReplacements(const CString& folder)
{
    GaijiReplacements.clear();
    std::string bytes;
    if (ReadDeviceFile((folder + u"\\BrailleGaiji.txt").str(), bytes))
        GaijiReplacements = wordbook::ParseGaijiReplacements(bytes);
}

CString CMainFrame::FilterEntryText(const CString& text) const
{
    return wordbook::FilterEntryText(text, Options, GaijiReplacements);
}
