// bindery.ini, shared with Bindery: Tomeport's four values in section SETTING, read at start
// and written at close, and the two sites' addresses in section SITES, only read. The password
// is stored only in its protected form.
#include "IniFile.h"
#include "MainFrame.h"
#include "PasswordProtection.h"

namespace {

constexpr const char16_t* kSettingsName = u"bindery.ini";
constexpr const char16_t* kFallbackSettingsName = u"tomeport.ini";
constexpr const char16_t* kDefaultProgramFolder = u"\\flashdisk\\program";
constexpr int kModulePathBuffer = 520;
constexpr const char16_t* kSection = u"SETTING";
constexpr const char16_t* kSaveDirKey = u"SAVE_DIR";
constexpr const char16_t* kUserIdKey = u"USER_ID";
constexpr const char16_t* kPasswordKey = u"PASSWORD";
constexpr const char16_t* kDaisyDirKey = u"DAISY_DIR";
constexpr const char16_t* kSitesSection = u"SITES";
// The sample sites on this machine, as the seed names them.
constexpr const char16_t* kDefaultMemberSite = u"https://127.0.0.1:47443/tomeport/member";
constexpr const char16_t* kDefaultLibrarySite = u"https://127.0.0.1:47443/tomeport/library";

} // namespace

bool CMainFrame::ReadModuleFolder(CString& folder)
{
    WCHAR path[kModulePathBuffer] = {};
    if (GetModuleFileNameW(nullptr, path, kModulePathBuffer) == 0) return false;
    folder = path;
    const int slash = folder.ReverseFind(u'\\');
    folder = slash >= 0 ? folder.Left(slash) : CString();
    return true;
}

CString CMainFrame::ReadProgramFolder()
{
    CString folder;
    return ReadModuleFolder(folder) ? folder : CString(kDefaultProgramFolder);
}

CString CMainFrame::GetSettingsPath()
{
    CString folder;
    if (!ReadModuleFolder(folder)) return kFallbackSettingsName;
    CString settings;
    settings.Format(u"%s\\%s", folder.GetString(), kSettingsName);
    return settings;
}

void CMainFrame::LoadSettings()
{
    CIniFile ini(SettingsPath);
    SaveFolder = ini.GetString(kSection, kSaveDirKey, u"\\flashdisk\\download");
    UserId = ini.GetString(kSection, kUserIdKey, CString());
    // A value that does not open reads as empty; one an older file holds in the clear is
    // used as it stands and written protected at the next save of the login.
    Password = UnprotectPassword(ini.GetString(kSection, kPasswordKey, CString()));
    DaisyFolder = ini.GetString(kSection, kDaisyDirKey, u"\\flashdisk\\daisy");
    MemberSite = ini.GetString(kSitesSection, u"MEMBER_SITE", kDefaultMemberSite);
    LibrarySite = ini.GetString(kSitesSection, u"LIBRARY_SITE", kDefaultLibrarySite);
}

// Each write rewrites the whole file, so Bindery's keys and every other line stay.
void CMainFrame::SaveSettings()
{
    CIniFile ini(SettingsPath);
    ini.WriteString(kSection, kSaveDirKey, SaveFolder);
    if (RememberLogin) {
        ini.WriteString(kSection, kUserIdKey, UserId);
        ini.WriteString(kSection, kPasswordKey, ProtectPassword(Password));
    }
    ini.WriteString(kSection, kDaisyDirKey, DaisyFolder);
}
