/*
 * Runs the folder dialog and returns its last listed path, or an empty string when it lists none.
 */
#include "FolderChoice.h"

#include "tivctrl.h"

CString ChooseFolder(CTivFileDialog& dialog, CWnd* frame, HWND shell, const CString& startFolder)
{
    dialog.SetMainWnd(frame);
    dialog.SetInitDlg(shell, CTivFileDialog::kFolderDialog, 1);
    dialog.SetInitPath(startFolder, kFolderChoiceMaxPath);
    dialog.DoModal();
    CString chosen;
    for (int i = 0; i < dialog.GetSize(); ++i) {
        dialog.SetPos(i);
        chosen = dialog.GetPathName();
    }
    return chosen;
}
