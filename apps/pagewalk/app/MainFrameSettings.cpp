// Pagewalk.ini, recording a visit, shortcut files, the device's file-type table and the
// hand-offs to the mail program and the media player.
#include "MainFrame.h"

#include "HtmlEntities.h"
#include "IniFile.h"
#include "PageForm.h"
#include "ProgramFilePath.h"
#include "UrlShortcut.h"
#include "VisitHistory.h"
#include "codepage.h"
#include "winfile.h"

namespace {

constexpr const char16_t* kSettingsName = u"Pagewalk.ini";
constexpr const char16_t* kSettingSection = u"SETTING";
constexpr const char16_t* kHistorySection = u"HISTORY";
constexpr const char16_t* kFileTypeTable = u"\\flashdisk\\database\\fileext.ini";
constexpr const char16_t* kMediaProgram = u"TivMedia.exe";

// Fills the entry number into a format holding one %d, so TITLE_%d with i = 0 gives TITLE_0.
CString HistoryKey(const char16_t* format, int i)
{
    CString key;
    key.Format(format, i);
    return key;
}

} // namespace

// LoadSettings and SaveSettings both take the path from here, so they work on the same file.
CString CMainFrame::GetSettingsFilePath()
{
    return GetProgramFilePath(kSettingsName);
}

// A missing key takes the default passed with it. A history slot without one gets an empty
// address, which the history screen announces instead of fetching.
void CMainFrame::LoadSettings()
{
    CIniFile ini(GetSettingsFilePath());
    SaveDir = ini.GetString(kSettingSection, u"SAVE_DIR", kDefaultSaveDir);
    HomeUrl = ini.GetString(kSettingSection, u"HOME", DefaultHomeUrl);
    for (int i = 0; i < kHistorySize; ++i) {
        History[i].title = ini.GetString(kHistorySection, HistoryKey(u"TITLE_%d", i), CString());
        History[i].url = ini.GetString(kHistorySection, HistoryKey(u"URL_%d", i), CString());
    }
}

// The section and key names must match those in LoadSettings, or a saved value will not be found
// at the next load.
void CMainFrame::SaveSettings()
{
    CIniFile ini(GetSettingsFilePath());
    for (int i = 0; i < kHistorySize; ++i) {
        ini.WriteString(kHistorySection, HistoryKey(u"TITLE_%d", i), History[i].title, FALSE);
        ini.WriteString(kHistorySection, HistoryKey(u"URL_%d", i), History[i].url, FALSE);
    }
    ini.WriteString(kSettingSection, u"SAVE_DIR", SaveDir, FALSE);
    ini.WriteString(kSettingSection, u"HOME", HomeUrl, TRUE);
}

// The page just decoded goes to the top of History, under its title or its address.
void CMainFrame::RecordVisit(const CString& url)
{
    // The title comes from the page currently held by the decoder, not from url, so call this
    // before another page replaces it.
    const char* title = HtmlGetTitle();
    CString name = title ? DecodeHtmlEntities(pagewalk::ElementText(title)) : url;
    // The qualification is needed: inside this member the plain name would find the member itself.
    pagewalk::RecordVisit(History, url, name);
}

// An unreadable file gives an empty string.
CString CMainFrame::ReadUrlFile(const CString& path)
{
    std::string bytes;
    if (!ReadDeviceFile(path.str(), bytes)) return CString();
    return MbToCString(pagewalk::UrlOfShortcut(bytes), CP_ACP);
}

void CMainFrame::LoadFileExtensions()
{
    // Cleared before the read, so a second load adds no duplicates and a failed read leaves the
    // list empty.
    MediaExtensions.RemoveAll();
    std::string bytes;
    if (!ReadDeviceFile(kFileTypeTable, bytes)) return;
    for (const CString& extension : pagewalk::MediaExtensionsOf(bytes))
        MediaExtensions.Add(extension);
}

void CMainFrame::PlayMedia(const CString& path)
{
    // An empty path launches nothing.
    if (!path.IsEmpty()) LaunchByShell(path + u";;", kMediaProgram);
}
