// The page hand-off to the text browser: a program that wants a page shown writes its address
// into the internet shortcut "\temp\temp_web.url" and asks the shell to start the browser
// with that file as its argument. Mail addresses go to the platform's mail program.
#pragma once

#include <string>

#include "afxwin.h"

inline constexpr const char16_t* kUrlHandOffFile = u"\\temp\\temp_web.url";
inline constexpr const char16_t* kBrowserProgram = u"\\flashdisk\\program\\Pagewalk.exe";
inline constexpr const char16_t* kMailProgram = u"TivMail.exe";

// The shortcut file's bytes: "[InternetShortcut]\r\nURL=", the address exactly as given in
// the multibyte code page (characters it lacks become "?"), then one NUL byte; an address
// holding a NUL is cut there. 25 + n bytes for an address of n bytes.
std::string MakeUrlHandOffBytes(const CString& address);

// Writes the shortcut file (whole, replacing the old one in one step, or not at all), then
// sends the run-program request for the browser from the window `from` to the shell. An empty
// address does nothing. When the file cannot be written no request is sent and the shell
// beeps. True when the request was sent.
bool OpenUrlInBrowser(HWND shell, HWND from, const CString& address);

// Asks the shell to start the mail program with the address (the text after "mailto:");
// nothing for an empty address. True when the request was sent.
bool OpenMailTo(HWND shell, HWND from, const CString& address);
