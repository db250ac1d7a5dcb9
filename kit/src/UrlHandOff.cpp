/*
 * Hands web and mail addresses to other programs through the shell's launch request. A web address
 * travels inside a shortcut file, whose path is the launch argument, while a mail address is the
 * argument itself. An empty address launches nothing and returns false.
 */
#include "UrlHandOff.h"

#include "ShellRequests.h"
#include "codepage.h"
#include "winfile.h"

std::string MakeUrlHandOffBytes(const CString& address)
{
    CString text;
    text.Format(u"[InternetShortcut]\r\nURL=%s", address.GetString());
    std::string bytes = WideToMb(text.str(), CP_ACP);
    // The format stops at a NUL in the address, as the device's string calls do.
    bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
    bytes += '\0';
    return bytes;
}

bool OpenUrlInBrowser(HWND shell, HWND from, const CString& address)
{
    if (address.IsEmpty()) return false;
    // The file must be in place before the launch request names it. If the write fails, the user
    // hears a beep and nothing is launched.
    if (!ReplaceDeviceFile(kUrlHandOffFile, MakeUrlHandOffBytes(address))) {
        SendNullMessageBeep(kNullMessageBeep);
        return false;
    }
    SendLaunchRequest(shell, from, kUrlHandOffFile, kBrowserProgram);
    return true;
}

bool OpenMailTo(HWND shell, HWND from, const CString& address)
{
    if (address.IsEmpty()) return false;
    SendLaunchRequest(shell, from, address, kMailProgram);
    return true;
}
