// LabelVoice.ini: the stored login. The password is kept only in its protected form.
#include "IniFile.h"
#include "MainFrame.h"
#include "PasswordProtection.h"
#include "ProgramFilePath.h"

namespace {

constexpr const char16_t* kSettingsFileName = u"LabelVoice.ini";
constexpr const char16_t* kSection = u"SETTING";
constexpr const char16_t* kUserIdKey = u"USER_ID";
constexpr const char16_t* kPasswordKey = u"PASSWORD";

} // namespace

void CMainFrame::LoadSettings()
{
    CIniFile ini(GetProgramFilePath(kSettingsFileName));
    UserId = ini.GetString(kSection, kUserIdKey, CString());
    const CString stored = ini.GetString(kSection, kPasswordKey, CString());
    Password = UnprotectPassword(stored);
    // A password that an older file holds in the clear is written back protected at once.
    if (!stored.IsEmpty() && !IsProtectedPassword(stored)) {
        const CString sealed = ProtectPassword(Password);
        if (!sealed.IsEmpty()) ini.WriteString(kSection, kPasswordKey, sealed);
    }
}

void CMainFrame::SaveSettings()
{
    if (!SaveLoginOnClose) return;
    CIniFile ini(GetProgramFilePath(kSettingsFileName));
    ini.WriteString(kSection, kUserIdKey, UserId);
    ini.WriteString(kSection, kPasswordKey, ProtectPassword(Password));
}
