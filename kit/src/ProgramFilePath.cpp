#include "ProgramFilePath.h"

#include "windows.h"

CString GetProgramFilePath(const CString& fileName)
{
    WCHAR modulePath[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, modulePath, MAX_PATH) == 0) return fileName;
    CString folder(modulePath);
    int slash = folder.ReverseFind(u'\\');
    folder = slash >= 0 ? folder.Left(slash) : CString();
    CString path;
    path.Format(u"%s\\%s", folder.GetString(), fileName.GetString());
    return path;
}
