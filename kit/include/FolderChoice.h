// The folder dialog ("110") run modally from a program's main frame.
#pragma once

#include "afxwin.h"

class CTivFileDialog;

inline constexpr int kFolderChoiceMaxPath = 600;

// Registers the dialog with the frame, starts it at startFolder (paths of up to 600
// characters) and runs it until the user chooses or cancels. The last path chosen, or empty
// when none was.
CString ChooseFolder(CTivFileDialog& dialog, CWnd* frame, HWND shell, const CString& startFolder);
