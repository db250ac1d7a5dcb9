// The handle table.
#include "handles.h"
#include "tivlifetime.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// object holds the table's share for any kind; stream is a second, typed share of the same object,
// set for stream handles and null otherwise. onClose may be empty.
struct Entry {
    HandleKind kind;
    std::shared_ptr<void> object;
    std::shared_ptr<HandleStream> stream;
    std::function<void()> onClose;
};

struct Table {
    std::mutex mu;
    std::unordered_map<std::uintptr_t, Entry> entries;
    // Ids go up in steps of 4 (0x1000, 0x1004, ...) and are not handed out again after a close, so
    // a stale handle finds no entry instead of someone else's.
    std::uintptr_t next = 0x1000;
    std::vector<HandleCloser> closers;
};

// Built on first use, so other files' static initialisers may register closers.
Table& GetTable()
{
    static Table& table = tiv::Immortal<Table>(); // handles may close during exit
    return table;
}

HANDLE Add(Entry entry)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mu);
    std::uintptr_t id = t.next;
    t.next += 4;
    t.entries.emplace(id, std::move(entry));
    return reinterpret_cast<HANDLE>(id);
}

} // namespace

HANDLE RegisterHandle(HandleKind kind, std::shared_ptr<void> object, std::function<void()> onClose)
{
    return Add({ kind, std::move(object), nullptr, std::move(onClose) });
}

HANDLE RegisterStreamHandle(
    HandleKind kind, std::shared_ptr<HandleStream> stream, std::function<void()> onClose)
{
    // Taken before the next line moves stream away; both pointers share one object.
    std::shared_ptr<void> object = stream;
    return Add({ kind, std::move(object), std::move(stream), std::move(onClose) });
}

// A handle of another kind gives null, like an unknown one. The returned share keeps the object
// alive if the handle is closed meanwhile.
std::shared_ptr<void> LookupHandle(HANDLE handle, HandleKind kind)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mu);
    auto it = t.entries.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.entries.end() || it->second.kind != kind) return nullptr;
    return it->second.object;
}

std::shared_ptr<HandleStream> LookupStream(HANDLE handle)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mu);
    auto it = t.entries.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.entries.end() ? nullptr : it->second.stream;
}

bool GetHandleKind(HANDLE handle, HandleKind* kind)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mu);
    auto it = t.entries.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.entries.end()) return false;
    if (kind) *kind = it->second.kind;
    return true;
}

bool UnregisterHandle(HANDLE handle)
{
    Entry entry;
    {
        Table& t = GetTable();
        std::lock_guard lock(t.mu);
        auto it = t.entries.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.entries.end()) return false;
        // Moved out and erased under one lock, so when two threads close the same handle only one
        // runs onClose. The object is released after the callback, when entry goes out of scope.
        entry = std::move(it->second);
        t.entries.erase(it);
    }
    // Outside the lock: the callback and the object's destructor may use the table.
    if (entry.onClose) entry.onClose();
    return true;
}

void RegisterHandleCloser(HandleCloser closer)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mu);
    t.closers.push_back(closer);
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle && handle != INVALID_HANDLE_VALUE) {
        if (UnregisterHandle(handle)) return TRUE;
        std::vector<HandleCloser> closers;
        {
            Table& t = GetTable();
            std::lock_guard lock(t.mu);
            // Closers run on a copy without the table lock, because they take locks of their own,
            // as CloseKernelHandle does. The first to return true ends the search.
            closers = t.closers;
        }
        for (HandleCloser closer : closers)
            if (closer(handle)) return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
