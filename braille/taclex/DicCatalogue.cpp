/*
 * Answers questions about a dictionary by its number: its texts, and where its files lie. The
 * constructor copies a constant table into member arrays indexed by that number, and the lookups
 * check the number before they touch an array. Paths are put together from the current folder on
 * each call, so a new folder counts from the next lookup. The book and menu lookups also try the
 * file on disk and give an empty string when it does not open.
 */
#include "DicCatalogue.h"

#include "winfile.h"

namespace taclex {
namespace {

// The two bases are bare file names; folder, separator and extension are added when a path is
// built. The table is sized by kLastDic, so raising that without adding a row leaves null pointers
// in the last one.
struct CatalogueRow {
    const char16_t* title;
    const char16_t* prompt;
    const char16_t* defaultWord;
    const char16_t* indexBase;
    const char16_t* bookBase;
};

// Row n is dictionary n + 1. Prompts end with the dot-5 sign, "1" and a blank.
const CatalogueRow kRows[DicCatalogue::kLastDic] = {
    { u"ジュニア英和辞典", uR"(^?LAFB'"1 )", u"WORD", u"ix_adic", u"mb_adic" },
    { u"英和辞典", uR"(FB'"1 )", u"WORD", u"ix_edic", u"mb_edic" },
    { u"和英辞典", uR"('FB"1 )", uR"(O0"[)", u"ix_jdic", u"mb_jdic" },
    { u"新英和辞典", uR"(\0FB'"1 )", u"WORD", u"ix_nedic", u"mb_nedic" },
    { u"国語辞典", uR"([%"["1 )", uR"(O0"[)", u"ix_kdic", u"mb_kdic" },
    { u"小学新国語辞典", uR"(@W3[%"["1 )", uR"(O0"[)", u"ix_mdic", u"mb_mdic" },
    { u"カタカナ語辞典", uR"(*O*K"["1 )", uR"(O0"[)", u"ix_ndic", u"mb_ndic" },
    { u"四字熟語辞典", uR"(#D"\"1 )", uR"(^?%"[)", u"ix_xdic", u"mb_xdic" },
    { u"敬語辞典", uR"($B"["1 )", uR"($B"[)", u"ix_rdic", u"mb_rdic" },
    { u"古語辞典", uR"(["["1 )", uR"(O0"[)", u"ix_bdic", u"mb_bdic" },
    { u"故事ことわざ辞典", uR"(["\"1 )", uR"([T'":)", u"ix_kkdic", u"mb_kkdic" },
    { u"同音異義語辞典", uR"("T3I0"1 )", uR"(O0"[)", u"ix_kodic", u"mb_kodic" },
    { u"反対語対象語辞典", uR"(U0OB"["1 )", uR"(O0"[)", u"ix_handic", u"mb_handic" },
    { u"コロケーション辞典", uR"(G0"["1 )", uR"(O0"[)", u"ix_codic", u"mb_codic" },
    { u"数え方の辞典", uR"(*"WF*O"1 )", uR"(O0"[)", u"ix_cdic", u"mb_cdic" },
    { u"独和辞典", uR"("T%'"1 )", u"WORT", u"ix_gdic", u"mb_gdic" },
    { u"和独辞典", uR"('"T%"1 )", uR"(O0"[)", u"ix_ddic", u"mb_ddic" },
    { u"仏和辞典", uR"(XN'"1 )", u"PAROLE", u"ix_fdic", u"mb_fdic" },
    { u"和仏辞典", uR"('XN"1 )", uR"(O0"[)", u"ix_udic", u"mb_udic" },
    { u"イ和辞典", uR"(B'"1 )", u"PAROLA", u"ix_idic", u"mb_idic" },
    { u"西和辞典", uR"(]B'"1 )", u"PALABRA", u"ix_sdic", u"mb_sdic" },
    { u"和西辞典", uR"(']B"1 )", uR"(O0"[)", u"ix_tdic", u"mb_tdic" },
    { u"ロ和辞典", uR"(J'"1 )", u"SLOWO", u"ix_rudic", u"mb_rudic" },
    { u"ギリシャ和辞典", uR"("<'"1 )", u"LEX:", u"ix_grdic", u"mb_grdic" },
    { u"ラ和辞典", uR"(E'"1 )", u"VERBUM", u"ix_ldic", u"mb_ldic" },
    { u"エス和辞典", uR"(F?'"1 )", u"VORTO", u"ix_Qdic", u"mb_qdic" },
    { u"簡明エス和辞典", uR"(*0F?'"1 )", u"VORTO", u"ix_qkdic", u"mb_qkdic" },
    { u"和エス辞典", uR"('F?"1 )", uR"(O0"[)", u"ix_odic", u"mb_odic" },
    { u"簡明和エス辞典", uR"(*0'F?"1 )", uR"(O0"[)", u"ix_okdic", u"mb_okdic" },
    { u"英タガ辞典", uR"(FBO"*"1 )", u"WORD", u"ix_etdic", u"mb_etdic" },
    { u"哲学小辞典", uR"(QN@W3"1 )", uR"(>3"[)", u"ix_pdic", u"mb_pdic" },
    { u"心理学辞典", uR"(\0H"1 )", uR"(>3"[)", u"ix_psdic", u"mb_psdic" },
    { u"法律用語辞典", uR"(!3HN"1 )", uR"(>3"[)", u"ix_ydic", u"mb_ydic" },
    { u"新法律学辞典", uR"(\0!3"1 )", uR"(>3"[)", u"ix_zdic", u"mb_zdic" },
};

// The help books, numbers 39 to 41, below the dictionary folder.
const char16_t* const kHelpBooks[]
    = { u"\\help\\manualtx.nab", u"\\help\\manualpg.nab", u"\\help\\manualnew.nab" };
// Numbers 35 to 38 belong to neither range and have no book. ExplanationBookPath counts the help
// books with a literal 3, so a new one needs a change there too.
constexpr int kFirstHelpBook = 39;

// A file below the dictionary folder, with one separator whether or not the folder ends in one.
CString CatalogueFilePath(const CString& folder, const CString& relative)
{
    // The empty test must come first, as an empty folder has no last character to look at. A
    // relative path has to start with its own backslash: "D:\dic" and "D:\dic\" with
    // "\ix_edic.dic" both give "D:\dic\ix_edic.dic".
    const bool folderEnds = !folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\';
    return (folderEnds ? folder.Left(folder.GetLength() - 1) : folder) + relative;
}

} // namespace

DicCatalogue::DicCatalogue(const CString& folder)
    : m_folder(folder)
{
    // Slot 0 and the slots above kLastDic stay empty strings, so dictionary numbers index the
    // arrays without an offset; only the table needs n - 1.
    for (int n = 1; n <= kLastDic; ++n) {
        const CatalogueRow& row = kRows[n - 1];
        m_titles[n] = row.title;
        m_prompts[n] = row.prompt;
        m_defaultWords[n] = row.defaultWord;
        m_indexBases[n] = row.indexBase;
        m_bookBases[n] = row.bookBase;
    }
}

CString DicCatalogue::DicFileName(int dicNo) const
{
    if (!IsValid(dicNo)) return CString();
    return CatalogueFilePath(m_folder, u"\\" + m_indexBases[dicNo] + u".dic");
}

CString DicCatalogue::ExplanationBookPath(int dicNo) const
{
    CString path;
    // Number 2 leads to "\help\mb_edic.nab", and 40 to entry 1 of the help books,
    // "\help\manualpg.nab". Any other number leaves the path empty, which the return turns into ""
    // without trying a file.
    if (IsValid(dicNo))
        path = CatalogueFilePath(m_folder, u"\\help\\" + m_bookBases[dicNo] + u".nab");
    else if (dicNo >= kFirstHelpBook && dicNo < kFirstHelpBook + 3)
        path = CatalogueFilePath(m_folder, kHelpBooks[dicNo - kFirstHelpBook]);
    return !path.IsEmpty() && FileExists(path) ? path : CString();
}

CString DicCatalogue::Prompt(int dicNo) const
{
    return IsValid(dicNo) ? m_prompts[dicNo] : CString();
}

CString DicCatalogue::DefaultWord(int dicNo) const
{
    return IsValid(dicNo) ? m_defaultWords[dicNo] : CString();
}

CString DicCatalogue::MenuTitle(int dicNo) const
{
    // The file is tried at each call, so a title appears or goes with its file and no state needs
    // refreshing.
    return IsValid(dicNo) && FileExists(DicFileName(dicNo)) ? m_titles[dicNo] : CString();
}

// The path goes to the platform whole (not narrowed), so a folder name outside ASCII works.
bool DicCatalogue::FileExists(const CString& path)
{
    // Existing means that it opens for reading here: a file that is there but cannot be opened
    // counts as missing. Failure is INVALID_HANDLE_VALUE, not null.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

} // namespace taclex
