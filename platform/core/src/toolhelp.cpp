// The process list: the program itself and the platform's stand-in processes.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "handles.h"
#include "kernel_internal.h"
#include "tivlifetime.h"
#include "tlhelp32.h"
#include "winfile.h"
#include "winmodule.h"

namespace {

struct ProcessList {
    std::mutex mu;
    std::map<DWORD, std::u16string> standIns;
    DWORD next = tiv::kernel::kProgramProcessId + 1;
};
ProcessList& Processes()
{
    static ProcessList& list = tiv::Immortal<ProcessList>();
    return list;
}

// Holds its own copy of the list, so processes that start or end later do not disturb a walk in
// progress.
struct Snapshot {
    std::vector<std::pair<DWORD, std::u16string>> entries;
    std::size_t next = 0;
};

std::u16string ProgramExeName()
{
    WCHAR path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string full(path, length);
    std::size_t slash = full.find_last_of(u"\\/");
    return slash == std::u16string::npos ? full : full.substr(slash + 1);
}

// Shared step of the First and Next calls: first rewinds the snapshot, and each success moves it
// on by one. Running off the end is reported as FALSE with ERROR_NO_MORE_FILES, which callers take
// as the normal end of the walk.
BOOL Fill(HANDLE handle, LPPROCESSENTRY32W entry, bool first)
{
    auto snapshot = LookupHandleAs<Snapshot>(handle, HandleKind::Snapshot);
    if (!snapshot || !entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (first) snapshot->next = 0;
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    const auto& [id, name] = snapshot->entries[snapshot->next++];
    // The caller's size is saved because the reset below clears the whole entry.
    DWORD size = entry->dwSize;
    *entry = PROCESSENTRY32W {};
    entry->dwSize = size;
    entry->cntUsage = 1;
    entry->th32ProcessID = id;
    entry->cntThreads = 1;
    // Leaves room for the terminator, which the reset has already put there as zeros. Longer names
    // are cut.
    std::size_t units = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.begin(), units, entry->szExeFile);
    return TRUE;
}

} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    if (!(flags & TH32CS_SNAPPROCESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->entries.emplace_back(tiv::kernel::kProgramProcessId, ProgramExeName());
    ProcessList& list = Processes();
    {
        std::lock_guard lock(list.mu);
        for (const auto& entry : list.standIns)
            snapshot->entries.push_back(entry);
    }
    return RegisterHandle(HandleKind::Snapshot, snapshot);
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    return Fill(snapshot, entry, true);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    return Fill(snapshot, entry, false);
}

BOOL CloseToolhelp32Snapshot(HANDLE snapshot)
{
    // Checks the handle kind first, so this call cannot close a handle of another kind.
    if (!LookupHandle(snapshot, HandleKind::Snapshot)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(snapshot);
}

namespace tiv {

DWORD StartStandInProcess(std::u16string_view exeName)
{
    ProcessList& list = Processes();
    std::lock_guard lock(list.mu);
    DWORD id = list.next++;
    list.standIns.emplace(id, std::u16string(exeName));
    return id;
}

// An unknown id is ignored. Snapshots already taken still list the process.
void EndStandInProcess(DWORD processId)
{
    ProcessList& list = Processes();
    std::lock_guard lock(list.mu);
    list.standIns.erase(processId);
}

bool SetWindowProcess(HWND hwnd, DWORD processId)
{
    return tiv::kernel::SetWindowProcessId(hwnd, processId);
}

} // namespace tiv
