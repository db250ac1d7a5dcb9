/*
 * Finds the folder of the running program and builds file paths in it. When the module path cannot
 * be read, one function falls back to a fixed folder, the other to the bare file name.
 */
#include "ProgramFilePath.h"

#include "windows.h"

namespace {

bool ReadProgramFolder(CString& folder)
{
    WCHAR modulePath[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, modulePath, MAX_PATH) == 0) return false;
    folder = modulePath;
    int slash = folder.ReverseFind(u'\\');
    // Cut before the last backslash, so callers must add their own separator.
    folder = slash >= 0 ? folder.Left(slash) : CString();
    return true;
}

} // namespace

CString GetRunningProgramFolder()
{
    CString folder;
    return ReadProgramFolder(folder) ? folder : CString(u"\\flashdisk\\program");
}

CString GetProgramFilePath(const CString& fileName)
{
    CString folder;
    if (!ReadProgramFolder(folder)) return fileName;
    CString path;
    path.Format(u"%s\\%s", folder.GetString(), fileName.GetString());
    return path;
}
