// Modules: shared libraries through dlopen, text modules parsed as data.
#include "winmodule.h"

#include "codepage.h"
#include "tivlifetime.h"
#include "winfile.h"

#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Module {
    std::string hostPath;
    std::u16string devicePath;
    void* library = nullptr; // dlopen handle, null for a text module
    std::map<UINT, std::u16string> strings;
    int refs = 1;
};

// The running program's pseudo-module, like the image base of a Windows program.
const std::uintptr_t kProgramHandle = 0x00400000;

struct ModuleTable {
    std::mutex mu;
    std::map<std::uintptr_t, std::shared_ptr<Module>> byHandle;
    std::map<std::string, std::uintptr_t> byPath;
    std::uintptr_t next = 0x10000000;
    std::u16string programPath;
    std::shared_ptr<const std::map<UINT, std::u16string>> programStrings;
};

ModuleTable& Table()
{
    static ModuleTable& table = tiv::Immortal<ModuleTable>(); // modules may be freed during exit
    return table;
}

std::u16string DefaultProgramPath()
{
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string name = "program";
    if (n > 0) {
        std::string_view path(exe, static_cast<size_t>(n));
        name = std::string(path.substr(path.find_last_of('/') + 1));
    }
    return u"\\flashdisk\\program\\" + MbToWide(name, CP_UTF8) + u".exe";
}

// Caller holds the table lock.
const std::u16string& ProgramPathLocked(ModuleTable& t)
{
    if (t.programPath.empty()) t.programPath = DefaultProgramPath();
    return t.programPath;
}

char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view suffix)
{
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

bool IsRegularFile(const std::string& host)
{
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Candidate {
    std::string host;
    std::u16string device;
};

// Where a module name may live, in the order they are tried.
std::vector<Candidate> Candidates(std::u16string_view name, bool library)
{
    size_t slash = name.find_last_of(u"\\/");
    std::u16string file(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
    std::u16string onDisk = library ? u"lib" + file.substr(0, file.size() - 4) + u".so" : file;
    std::vector<std::u16string> folders;
    if (slash != std::u16string_view::npos) {
        folders.emplace_back(name.substr(0, slash));
    } else {
        folders.push_back(GetProgramFolder());
        folders.emplace_back(u"\\windows");
    }
    std::vector<Candidate> out;
    for (const auto& folder : folders)
        out.push_back({ ResolveDevicePath(folder + u"\\" + onDisk), folder + u"\\" + file });
    return out;
}

std::u16string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            if (e == 't' || e == 'n' || e == 'r' || e == '\\') {
                out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return MbToWide(out, CP_UTF8);
}

void ParseTextModule(std::string_view data, std::map<UINT, std::u16string>& strings)
{
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    while (!data.empty()) {
        size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::uint64_t id = 0;
        size_t i = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && id <= 0xFFFFFFFFu)
            id = id * 10 + static_cast<unsigned>(line[i++] - '0');
        if (i == 0 || id > 0xFFFFFFFFu || i >= line.size() || line[i] != '\t') continue;
        strings[static_cast<UINT>(id)] = Unescape(line.substr(i + 1));
    }
}

std::shared_ptr<Module> Find(HMODULE module)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mu);
    auto it = t.byHandle.find(reinterpret_cast<std::uintptr_t>(module));
    return it == t.byHandle.end() ? nullptr : it->second;
}

// A string of a module or of the program; null when either is missing. keep holds the
// string's owner alive while the caller copies it.
const std::u16string* FindString(HINSTANCE module, UINT id, std::shared_ptr<const void>& keep)
{
    const std::map<UINT, std::u16string>* strings = nullptr;
    if (!module || reinterpret_cast<std::uintptr_t>(module) == kProgramHandle) {
        ModuleTable& t = Table();
        std::lock_guard lock(t.mu);
        keep = t.programStrings;
        strings = t.programStrings.get();
    } else if (auto m = Find(module)) {
        keep = m;
        strings = &m->strings;
    }
    if (!strings) return nullptr;
    auto it = strings->find(id);
    return it == strings->end() ? nullptr : &it->second;
}

HMODULE AddOrShare(std::unique_ptr<Module> loaded)
{
    ModuleTable& t = Table();
    std::unique_lock lock(t.mu);
    auto known = t.byPath.find(loaded->hostPath);
    if (known != t.byPath.end()) { // loaded meanwhile by another thread
        t.byHandle[known->second]->refs++;
        lock.unlock();
        if (loaded->library) ::dlclose(loaded->library);
        return reinterpret_cast<HMODULE>(known->second);
    }
    std::uintptr_t id = t.next;
    t.next += 0x10000;
    t.byPath[loaded->hostPath] = id;
    t.byHandle[id] = std::move(loaded);
    return reinterpret_cast<HMODULE>(id);
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    return LoadLibraryExW(name, nullptr, 0);
}

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD)
{
    std::u16string_view view = name ? std::u16string_view(name) : std::u16string_view();
    bool library = EndsWithNoCase(view, u".dll");
    bool text = EndsWithNoCase(view, u".lng");
    if (!library && !text) {
        SetLastError(view.empty() ? ERROR_INVALID_PARAMETER : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (const auto& candidate : Candidates(view, library)) {
        if (!IsRegularFile(candidate.host)) continue;
        {
            ModuleTable& t = Table();
            std::lock_guard lock(t.mu);
            auto known = t.byPath.find(candidate.host);
            if (known != t.byPath.end()) {
                t.byHandle[known->second]->refs++;
                return reinterpret_cast<HMODULE>(known->second);
            }
        }
        auto module = std::make_unique<Module>();
        module->hostPath = candidate.host;
        module->devicePath = candidate.device;
        if (library) {
            // Outside the table lock: a library's start-up code may load others.
            module->library = ::dlopen(candidate.host.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module->library) {
                SetLastError(ERROR_BAD_EXE_FORMAT);
                return nullptr;
            }
        } else {
            std::string data;
            if (!ReadHostFile(candidate.host, data)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            ParseTextModule(data, module->strings);
        }
        return AddOrShare(std::move(module));
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    std::shared_ptr<Module> gone;
    {
        ModuleTable& t = Table();
        std::lock_guard lock(t.mu);
        auto it = t.byHandle.find(reinterpret_cast<std::uintptr_t>(module));
        if (it == t.byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second->refs > 0) return TRUE;
        gone = it->second;
        t.byPath.erase(gone->hostPath);
        t.byHandle.erase(it);
    }
    if (gone->library) ::dlclose(gone->library);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    auto m = Find(module);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Names only: an ordinal (a small integer in place of the pointer) is never found.
    if (!m->library || !procName || reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = ::dlsym(m->library, procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName)
{
    if (!procName || reinterpret_cast<std::uintptr_t>(procName) < 0x10000)
        return GetProcAddress(module, nullptr);
    std::string name = WideToMb(procName, CP_UTF8);
    return GetProcAddress(module, name.c_str());
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int cch)
{
    if (!buffer || cch < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<const void> keep;
    const std::u16string* text = FindString(module, id, keep);
    if (!text) {
        if (cch > 0) buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    if (cch == 0) {
        // The string lives in the module (or the program table) until it is freed.
        *reinterpret_cast<LPCWSTR*>(buffer) = text->c_str();
        return static_cast<int>(text->size());
    }
    size_t n = std::min(text->size(), static_cast<size_t>(cch - 1));
    std::copy_n(text->data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    if (!name) return reinterpret_cast<HMODULE>(kProgramHandle);
    std::u16string_view wanted(name);
    ModuleTable& t = Table();
    std::lock_guard lock(t.mu);
    for (const auto& [id, module] : t.byHandle) {
        std::u16string_view path(module->devicePath);
        std::u16string_view file = path.substr(path.find_last_of(u'\\') + 1);
        if (EqualNoCase(wanted, path) || EqualNoCase(wanted, file)) return reinterpret_cast<HMODULE>(id);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    std::u16string path;
    if (!module || reinterpret_cast<std::uintptr_t>(module) == kProgramHandle) {
        ModuleTable& t = Table();
        std::lock_guard lock(t.mu);
        path = ProgramPathLocked(t);
    } else if (auto m = Find(module)) {
        path = m->devicePath;
    } else {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() < size) {
        std::copy(path.begin(), path.end(), buffer);
        buffer[path.size()] = 0;
        return static_cast<DWORD>(path.size());
    }
    std::copy_n(path.data(), size - 1, buffer);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

std::u16string LoadModuleText(HINSTANCE module, UINT id)
{
    std::shared_ptr<const void> keep;
    const std::u16string* text = FindString(module, id, keep);
    return text ? *text : std::u16string();
}

void SetModuleFileName(std::u16string_view devicePath)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mu);
    t.programPath = devicePath;
}

std::u16string GetProgramFolder()
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mu);
    const std::u16string& path = ProgramPathLocked(t);
    size_t slash = path.find_last_of(u"\\/");
    if (slash == std::u16string::npos) return u"\\flashdisk\\program";
    return slash == 0 ? std::u16string(u"\\") : path.substr(0, slash);
}

void SetProgramStrings(std::map<UINT, std::u16string> strings)
{
    ModuleTable& t = Table();
    std::lock_guard lock(t.mu);
    t.programStrings = std::make_shared<const std::map<UINT, std::u16string>>(std::move(strings));
}
