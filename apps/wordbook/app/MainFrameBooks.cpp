// The book list: the books of the two default folders, the registered books of
// epwingwordbook.ini with the display options, and adding, registering and removing books.
#include <algorithm>

#include "CatalogList.h"
#include "FolderChoice.h"
#include "IniFile.h"
#include "MainFrame.h"
#include "ProgramFilePath.h"
#include "codepage.h"

namespace {

// Folders ProbeDefaultBooks looks in at each call. The last part of a path also serves as the
// book's title when its catalog gives none.
constexpr const char16_t* kDefaultFolders[] = { u"\\SD\\epwing\\plus", u"\\SD\\epwing\\wadai" };
// Starting size only: ListBooks enlarges m_listBuffer when a catalog needs more and keeps the
// larger size.
constexpr std::size_t kListBufferBytes = 512;
constexpr const char16_t* kSettingsName = u"epwingwordbook.ini";
constexpr const char16_t* kOptionSection = u"OPTION_SETTING";
constexpr const char16_t* kListSection = u"WORDBOOK_LIST";

// Pads the index to four digits, so TITLE_ and 3 give TITLE_0003. LoadSettings and SaveSettings
// both build their keys here, which keeps the names they read and write the same.
CString NumberedKey(const char16_t* prefix, int i)
{
    CString key;
    key.Format(u"%s%04d", prefix, i);
    return key;
}

CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

struct OptionKey {
    const char16_t* key;
    int wordbook::DisplayOptions::*flag;
    int defaultValue;
};
// One row per display option, shared by loading and saving, so a row added here is read and
// written without further code. The last value applies when the file gives none.
constexpr OptionKey kOptionKeys[] = {
    { u"GAIJI_REPLACE", &wordbook::DisplayOptions::GaijiReplace, 1 },
    { u"GAIJI_VISIBLE", &wordbook::DisplayOptions::GaijiVisible, 0 },
    { u"SYLLABLE_VISIBLE", &wordbook::DisplayOptions::SyllableVisible, 0 },
    { u"PH_SIGNS_VISIBLE", &wordbook::DisplayOptions::PhSignsVisible, 0 },
    { u"LINK_VISIBLE", &wordbook::DisplayOptions::LinkVisible, 0 },
};

} // namespace

// Asks the engine once with the buffer at hand and a second time only if the list did not fit. A
// list needing 700 bytes makes the first call return 700 against 512; the buffer grows to 700 and
// the second call fills it.
std::vector<std::string> CMainFrame::ListBooks(const std::string& folder)
{
    if (m_listBuffer.size() < kListBufferBytes) m_listBuffer.resize(kListBufferBytes);
    int size = static_cast<int>(m_listBuffer.size());
    int needed = LexListBooks(folder.c_str(), m_listBuffer.data(), size);
    if (needed > size) {
        // The larger buffer stays for the next folder.
        m_listBuffer.resize(static_cast<std::size_t>(needed));
        size = needed;
        needed = LexListBooks(folder.c_str(), m_listBuffer.data(), size);
        if (needed > size) return {}; // the catalog grew meanwhile: the buffer is zeroed
    }
    // The needed size counts the closing null, so the text is one byte shorter.
    return wordbook::CatalogLines(
        std::string_view(m_listBuffer.data(), static_cast<std::size_t>(needed - 1)));
}

// Adds one record per default folder that lists a book, however many books it holds. It has to run
// on an empty BookList and before LoadSettings, because the first FixedBookCount entries are taken
// to be these books, which are neither saved nor removed.
void CMainFrame::ProbeDefaultBooks()
{
    FixedBookCount = 0;
    for (const char16_t* folder : kDefaultFolders) {
        const std::vector<std::string> lines = ListBooks(WideToMb(folder, CP_ACP));
        if (lines.empty()) continue;
        CString titles;
        for (const std::string& line : lines) {
            const CString title = wordbook::CatalogTitle(line);
            // Each title gets a slash in front and Mid(1) drops the first one: titles A and B
            // become /A/B, then A/B.
            if (!title.IsEmpty()) titles += u"/" + title;
        }
        const CString path(folder);
        BookRecord book;
        book.Title = titles.IsEmpty() ? path.Mid(path.ReverseFind(u'\\') + 1) : titles.Mid(1);
        book.Path = path;
        book.BookNumber = 0;
        BookList.push_back(book);
        ++FixedBookCount;
    }
}

// Appends the registered books behind those already in BookList. A negative LIST_SIZE adds none,
// since the loop does not start.
void CMainFrame::LoadSettings()
{
    CIniFile ini(GetProgramFilePath(kSettingsName));
    for (const OptionKey& option : kOptionKeys)
        Options.*option.flag = ini.GetInt(kOptionSection, option.key, option.defaultValue);
    // A count past the file's lines cannot name a book of the file; it is held to them.
    const int count
        = std::min(ini.GetInt(kListSection, u"LIST_SIZE", 0), static_cast<int>(ini.Lines().GetSize()));
    for (int i = 0; i < count; ++i) {
        BookRecord book;
        book.Title = ini.GetString(kListSection, NumberedKey(u"TITLE_", i), CString());
        book.Path = ini.GetString(kListSection, NumberedKey(u"PATH_", i), CString());
        book.BookNumber = ini.GetInt(kListSection, NumberedKey(u"BOOKNUM_", i), 0);
        BookList.push_back(book);
    }
}

// Every key written rewrites the file; keys of a longer list written before stay.
void CMainFrame::SaveSettings()
{
    CIniFile ini(GetProgramFilePath(kSettingsName));
    for (const OptionKey& option : kOptionKeys)
        ini.WriteString(kOptionSection, option.key, Number(Options.*option.flag));
    // The fixed books are left out, and the keys count from 0 again. With 2 fixed books and 5 in
    // all, 3 are written, and TITLE_0000 belongs to BookList[2].
    const int count = static_cast<int>(BookList.size()) - FixedBookCount;
    ini.WriteString(kListSection, u"LIST_SIZE", Number(count));
    for (int i = 0; i < count; ++i) {
        const BookRecord& book = BookList[static_cast<std::size_t>(FixedBookCount + i)];
        ini.WriteString(kListSection, NumberedKey(u"TITLE_", i), book.Title);
        ini.WriteString(kListSection, NumberedKey(u"PATH_", i), book.Path);
        ini.WriteString(kListSection, NumberedKey(u"BOOKNUM_", i), Number(book.BookNumber));
    }
}

bool CMainFrame::AddDictionary()
{
    Announce(u"辞書フォルダを選択してください", -1, -1, TRUE);
    // Emptied before the folder is chosen, so a cancelled choice also leaves no books of an
    // earlier folder behind.
    NewBooks.clear();
    NewBookTitles.clear();
    const CString folder = ChooseFolder();
    if (folder.IsEmpty()) return false;
    // The engine takes the folder in the ANSI code page, while the record keeps the wide string.
    const std::string ansiFolder = WideToMb(folder.str(), CP_ACP);
    const std::vector<std::string> lines = ListBooks(ansiFolder);
    if (lines.empty()) return false;
    // A book the engine cannot search is passed over, and keeps its catalog number.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (LexCheckBook(ansiFolder.c_str(), i) == 0) continue;
        const CString title = wordbook::CatalogTitle(lines[static_cast<std::size_t>(i)]);
        if (title.IsEmpty()) continue;
        // Both lists grow together and share their index, which RegisterBook relies on. The
        // catalog number may differ from that index: if book 1 of 0 to 2 cannot be searched, entry
        // 1 holds catalog number 2.
        NewBooks.push_back({ title, folder, i });
        NewBookTitles.push_back(title);
    }
    if (NewBooks.empty()) {
        Announce(u"ブックが取得出来ませんでした", -1, -1, TRUE);
        return false;
    }
    ListSelections[ItemNewBooks].nIndex = 0;
    // With a single book there is nothing to choose, so focus goes straight to its title.
    ToScreen(BookChoiceScreen, NewBooks.size() == 1 ? ItemBookTitle : ItemNewBooks);
    return true;
}

// Joins the title in NewBookTitles with the folder and catalog number in NewBooks. The book goes
// to the end of BookList, behind the fixed ones, so FixedBookCount stays right.
bool CMainFrame::RegisterBook()
{
    const int k = ListSelections[ItemNewBooks].nIndex;
    if (k < 0 || k >= static_cast<int>(NewBookTitles.size())) return false;
    if (NewBookTitles[k].IsEmpty()) {
        Beep();
        return false;
    }
    BookRecord book = NewBooks[static_cast<std::size_t>(k)];
    book.Title = NewBookTitles[k];
    BookList.push_back(book);
    Announce(u"登録しました", -1, -1, TRUE);
    ToSavedItem(BookListScreen);
    return true;
}

void CMainFrame::RemoveBook(int index)
{
    // Fixed books are refused here too, so FixedBookCount need not change when a book goes.
    if (index < FixedBookCount || !HasBook(index)) return;
    BookList.erase(BookList.begin() + index);
    int& selected = ListSelections[ItemBooks].nIndex;
    // Keeps the selection inside the shortened list: with the last of 4 books removed, 3 becomes
    // 2. An emptied list gives -1, which HasBook rejects.
    if (selected >= static_cast<int>(BookList.size())) selected = static_cast<int>(BookList.size()) - 1;
}

CString CMainFrame::ChooseFolder()
{
    // The leading :: is needed, as the member of the same name would otherwise hide the free
    // function. An empty answer leaves BrowseFolder as it was, so the next choice is given the
    // last folder chosen.
    const CString chosen = ::ChooseFolder(FileDialog(), this, m_hShellWnd, BrowseFolder);
    if (!chosen.IsEmpty()) BrowseFolder = chosen;
    return chosen;
}
