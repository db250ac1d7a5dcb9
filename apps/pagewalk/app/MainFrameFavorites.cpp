// The favorites folder and saving a page: as text, as its source, or as a shortcut among
// the favorites.
#include "MainFrame.h"

#include "Favorites.h"
#include "FolderPath.h"
#include "HtmlEntities.h"
#include "PageForm.h"
#include "PageHistory.h"
#include "codepage.h"
#include "winfile.h"

namespace {

constexpr const char16_t* kFavoritesFolder = u"\\flashdisk\\favorites\\";
// The same path that WritePageCopies and HandleXmlPage write to. If one changes, the others must
// follow, or CopyPageSource finds no file or an old one.
constexpr const char16_t* kPageCopy = u"\\windows\\Pagewalk_Temp.txt";

} // namespace

void CMainFrame::LoadFavoritesFolder(const CString& folder)
{
    Favorites.Entries.RemoveAll();
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + u"\\*").GetString(), &found);
    // A folder that cannot be read leaves the list empty, since the old entries are already gone.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name(found.cFileName);
        if (name == u"." || name == u"..") continue;
        ListItem entry;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entry.title.Format(LoadMsgText(MsgFolder).GetString(), name.GetString());
            entry.url = folder + u"\\" + name;
            entry.isFolder = 1;
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
            // A pipe or device could keep a read waiting for ever: no shortcut is one.
            continue;
        } else {
            entry.url = ReadUrlFile(folder + u"\\" + name);
            if (entry.url.IsEmpty()) continue;
            // The title keeps the full file name with its extension, because DeleteChosenFavorite
            // builds the path to delete from it.
            entry.title = name;
        }
        pagewalk::InsertFavoriteEntry(Favorites.Entries, entry);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The page's title; without one, its first text, or the given message text when it has none.
CString CMainFrame::PageFileName(UINT untitledMessage, const char16_t* extension)
{
    const char* title = HtmlGetTitle();
    CString name;
    if (title && *title) {
        name = DecodeHtmlEntities(pagewalk::ElementText(title));
    } else {
        // The message text is only the fallback, replaced by the first element text that is not
        // blank. With the texts "\r\n" and " News ", the first trims to nothing and is passed
        // over, and the name becomes News.
        name = LoadMsgText(untitledMessage);
        const int count = HtmlGetElementCount();
        for (int i = 0; i < count; ++i) {
            const PageElement* e = HtmlGetElement(i);
            if (!e || !e->text) continue;
            CString text = DecodeHtmlEntities(pagewalk::ElementText(e->text));
            text.Trim(u" \r\n");
            if (!text.IsEmpty()) {
                name = text;
                break;
            }
        }
    }
    return pagewalk::SaveFileName(name, extension);
}

void CMainFrame::SavePage(bool asText)
{
    const CString name = PageFileName(MsgUntitledPage, asText ? u".txt" : u".html");
    const CString path = SelectFile(SaveDir + u"\\" + name);
    if (path.IsEmpty()) return;
    const int slash = path.ReverseFind(u'\\');
    if (slash >= 0) SaveDir = path.Left(slash);
    // The chosen folder may not exist yet, so it is made before either kind of save tries to write
    // in it.
    CreateDirectoryPath(SaveDir + u"\\");
    const int saved = asText ? SavePageText(path) : CopyPageSource(path);
    Announce(LoadMsgText(saved ? (asText ? MsgTextSaved : MsgSourceSaved) : MsgSaveFailed), TRUE);
}

// Written whole beside the target and renamed over it, as every save here.
int CMainFrame::CopyPageSource(const CString& path)
{
    // The source comes from the copy made when the page arrived, so it keeps the bytes and charset
    // as received and needs no new fetch.
    std::string bytes;
    if (!ReadDeviceFile(kPageCopy, bytes)) return 0;
    return ReplaceDeviceFile(path.str(), bytes) ? 1 : 0;
}

void CMainFrame::AddFavorite()
{
    // The address is that of the current history entry, not UrlText, which the user may have
    // edited since the page was loaded.
    const PageHistoryNode* node = HistoryCurrent();
    if (!node || !node->url || !*node->url) {
        Announce(LoadMsgText(MsgNoUrl), TRUE);
        ShowScreen();
        return;
    }
    CreateDirectoryPath(kFavoritesFolder);
    const CString path = SelectFile(CString(kFavoritesFolder) + PageFileName(MsgUntitledFavorite, u".url"));
    if (!path.IsEmpty()) {
        const std::string shortcut = std::string("[InternetShortcut]\r\nURL=") + node->url + "\r\n";
        Announce(
            LoadMsgText(ReplaceDeviceFile(path.str(), shortcut) ? MsgFavoriteAdded : MsgSaveFailed), TRUE);
    }
    ShowScreen();
}

void CMainFrame::OpenFavorites()
{
    // The screen and its focused item must be set before ShowScreen, which finds what to draw
    // through FocusItem.
    ScreenId = ScreenFavorites;
    Favorites.Depth = 0;
    Focus.Favorites = ItemFavoritesList;
    Favorites.Sel[0] = 0;
    CreateDirectoryPath(kFavoritesFolder);
    ShowScreen();
}

void CMainFrame::DeleteChosenFavorite()
{
    const int d = Favorites.Depth;
    const int s = Favorites.Sel[d];
    if (s < 0 || s >= Favorites.Entries.GetSize()) return;
    DeleteFileW((Favorites.Path[d] + u"\\" + Favorites.Entries[s].title).GetString());
    Favorites.Entries.RemoveAt(s);
    // The folder is read again after the delete, so a file that could not be removed shows up once
    // more.
    LoadFavoritesFolder(Favorites.Path[d]);
    // Deleting the last of three entries leaves selection 2 with a size of 2, so it moves to 1.
    // When the list becomes empty the selection is -1, which the range check above refuses on the
    // next call.
    if (Favorites.Sel[d] >= Favorites.Entries.GetSize())
        Favorites.Sel[d] = static_cast<int>(Favorites.Entries.GetSize()) - 1;
}
