// Registry over a settings file in the device root.
#include "winreg.h"

#include "codepage.h"
#include "tivlifetime.h"
#include "winfile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

struct Value {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Key {
    std::u16string path;
    std::vector<Value> values;
    std::vector<std::string> unparsed; // lines we could not read, written back unchanged
};

using KeyMap = std::map<std::u16string, Key>; // by folded path

constexpr std::u16string_view kRoots[]
    = { u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS" };

char16_t FoldKeyChar(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string Folded(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        c = FoldKeyChar(c);
    return out;
}

bool IsRootPath(std::u16string_view path)
{
    for (auto root : kRoots)
        if (Folded(root) == Folded(path)) return true;
    return false;
}

struct FileSignature {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    bool operator==(const FileSignature& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
            && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileSignature SignatureOf(const std::string& path)
{
    FileSignature sig;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return sig;
    sig.exists = true;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtime = st.st_mtim;
    return sig;
}

// ---- text form ----

std::string Escape(std::u16string_view text, bool name)
{
    std::string utf8 = WideToMb(text, CP_UTF8);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '=':
        case '[':
        case ';':
        case '#':
            if (name) out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reads escaped text up to an unescaped stop character (or the end); pos moves past it.
std::u16string Unescape(std::string_view line, size_t& pos, char stop)
{
    std::string out;
    while (pos < line.size() && line[pos] != stop) {
        char c = line[pos++];
        if (c == '\\' && pos < line.size()) {
            char e = line[pos++];
            c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
        out += c;
    }
    return MbToWide(out, CP_UTF8);
}

std::vector<BYTE> TextBytes(std::u16string_view text)
{
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(char16_t), 0);
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
    return bytes;
}

bool ParseHex(std::string_view text, std::vector<BYTE>& out)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (i + 1 >= text.size() || digit(text[i]) < 0 || digit(text[i + 1]) < 0) return false;
        out.push_back(static_cast<BYTE>(digit(text[i]) * 16 + digit(text[i + 1])));
        i += 2;
        if (i < text.size() && text[i++] != ',') return false;
    }
    return true;
}

bool ParseValue(std::string_view line, Value& value)
{
    size_t pos = 0;
    value.name = Unescape(line, pos, '=');
    // No call can name a value with a NUL in it: such a line is kept as it stands.
    if (pos >= line.size() || value.name.find(u'\0') != std::u16string::npos) return false;
    std::string_view rest = line.substr(pos + 1);
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view type = rest.substr(0, colon), data = rest.substr(colon + 1);
    if (type == "sz" || type == "expand_sz") {
        size_t p = 0;
        value.type = type == "sz" ? REG_SZ : REG_EXPAND_SZ;
        value.data = TextBytes(Unescape(data, p, '\0'));
        return true;
    }
    if (type == "dword") {
        if (data.empty() || data.size() > 10) return false;
        std::uint64_t v = 0;
        for (char c : data) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v > 0xFFFFFFFFu) return false;
        auto d = static_cast<DWORD>(v);
        value.type = REG_DWORD;
        value.data.assign(reinterpret_cast<BYTE*>(&d), reinterpret_cast<BYTE*>(&d) + 4);
        return true;
    }
    if (type == "hex") {
        value.type = REG_BINARY;
        return ParseHex(data, value.data);
    }
    if (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')') {
        DWORD t = 0;
        for (char c : type.substr(4, type.size() - 5)) {
            if (c < '0' || c > '9' || t > 0xFFFFFFF) return false;
            t = t * 10 + static_cast<DWORD>(c - '0');
        }
        value.type = t;
        return ParseHex(data, value.data);
    }
    return false;
}

std::string FormatValue(const Value& v)
{
    std::string line = Escape(v.name, true) + "=";
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && v.data.size() % 2 == 0 && v.data.size() >= 2) {
        std::u16string text(v.data.size() / 2, u'\0');
        std::memcpy(text.data(), v.data.data(), v.data.size());
        // Text form only when it reads back byte for byte: one terminator, no inner NUL.
        if (text.back() == 0) {
            text.pop_back();
            if (text.find(u'\0') == std::u16string::npos
                && MbToWide(WideToMb(text, CP_UTF8), CP_UTF8) == text)
                return line + (v.type == REG_SZ ? "sz:" : "expand_sz:") + Escape(text, false);
        }
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        return line + "dword:" + std::to_string(d);
    }
    line += v.type == REG_BINARY ? std::string("hex:") : "hex(" + std::to_string(v.type) + "):";
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < v.data.size(); ++i) {
        if (i) line += ',';
        line += digits[v.data[i] >> 4];
        line += digits[v.data[i] & 15];
    }
    return line;
}

// Adds a key and its missing parents; returns the key.
Key& AddKey(KeyMap& keys, std::u16string_view path)
{
    for (size_t slash = path.find(u'\\'); slash != std::u16string_view::npos;
         slash = path.find(u'\\', slash + 1)) {
        auto parent = path.substr(0, slash);
        auto& k = keys[Folded(parent)];
        if (k.path.empty()) k.path = parent;
    }
    auto& key = keys[Folded(path)];
    if (key.path.empty()) key.path = path;
    return key;
}

void Parse(std::string_view text, KeyMap& keys, std::vector<std::string>& prelude)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Key* current = nullptr;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
            current = &AddKey(keys, MbToWide(line.substr(1, line.size() - 2), CP_UTF8));
            continue;
        }
        Value value;
        bool comment = line.front() == ';' || line.front() == '#';
        if (!current || comment || !ParseValue(line, value)) {
            (current ? current->unparsed : prelude).emplace_back(line);
            continue;
        }
        auto same = std::find_if(current->values.begin(), current->values.end(),
            [&](const Value& v) { return Folded(v.name) == Folded(value.name); });
        if (same != current->values.end())
            *same = std::move(value);
        else
            current->values.push_back(std::move(value));
    }
}

// True when the file need not name the key: the next key in the file lies below it and
// brings it back, with its name as it is, when the file is read.
bool ImpliedByNext(const KeyMap& keys, KeyMap::const_iterator key)
{
    auto next = std::next(key);
    const std::u16string& path = key->second.path;
    return next != keys.end() && next->second.path.size() > path.size()
        && next->second.path.compare(0, path.size(), path) == 0 && next->second.path[path.size()] == u'\\';
}

// A line kept as read, with its line end: one that ends in a CR gets CR LF, so that it reads
// back with that CR.
std::string KeptLine(const std::string& line)
{
    return line + (!line.empty() && line.back() == '\r' ? "\r\n" : "\n");
}

std::string Serialize(const KeyMap& keys, const std::vector<std::string>& prelude)
{
    std::string out;
    for (const auto& line : prelude)
        out += KeptLine(line);
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const Key& key = it->second;
        // Roots always exist and a key with subkeys is implied by them: written only with values.
        if (key.values.empty() && key.unparsed.empty() && (IsRootPath(key.path) || ImpliedByNext(keys, it)))
            continue;
        out += "[" + WideToMb(key.path, CP_UTF8) + "]\n";
        for (const auto& v : key.values)
            out += FormatValue(v) + "\n";
        for (const auto& line : key.unparsed)
            out += KeptLine(line);
        out += "\n";
    }
    return out;
}

// ---- state ----

struct Registry {
    std::mutex mu;
    std::string path;
    FileSignature signature;
    KeyMap keys;
    std::vector<std::string> prelude;
    std::map<std::uintptr_t, std::u16string> handles; // open key -> its path
    std::uintptr_t next = 0x2000;

    // Re-reads the file when it changed (or the device root moved); false when the file
    // is there but cannot be read, so that nothing is written over it. Caller holds mu.
    bool Refresh()
    {
        std::string current = GetRegistryFilePath();
        FileSignature sig = SignatureOf(current);
        if (current == path && sig == signature) return true;
        path = current;
        signature = sig;
        keys.clear();
        prelude.clear();
        if (!sig.exists) return true;
        std::string text;
        if (!ReadHostFile(path, text)) {
            path.clear(); // try again next time
            signature = {};
            return false;
        }
        Parse(text, keys, prelude);
        return true;
    }

    bool Exists(const std::u16string& keyPath) const
    {
        return IsRootPath(keyPath) || keys.count(Folded(keyPath));
    }

    // The path of an open key, or an error code.
    LONG PathOf(HKEY key, std::u16string& out) const
    {
        auto id = reinterpret_cast<std::uintptr_t>(key);
        if (id >= 0x80000000u && id <= 0x80000003u) {
            out = kRoots[id - 0x80000000u];
            return ERROR_SUCCESS;
        }
        auto it = handles.find(id);
        if (it == handles.end()) return ERROR_INVALID_HANDLE;
        out = it->second;
        return Exists(out) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    }

    HKEY NewHandle(const std::u16string& keyPath)
    {
        std::uintptr_t id = next;
        next += 4;
        handles[id] = keyPath;
        return reinterpret_cast<HKEY>(id);
    }
};

Registry& Reg()
{
    static Registry* reg = &tiv::Immortal<Registry>(); // keys may be closed during exit
    return *reg;
}

// "a\\b\" -> "a\b"; false for names the file cannot hold.
bool NormalizeSubKey(LPCWSTR subKey, std::u16string& out)
{
    out.clear();
    if (!subKey) return true;
    for (std::u16string_view rest(subKey); !rest.empty();) {
        size_t slash = rest.find(u'\\');
        auto part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::u16string_view::npos ? rest.size() : slash + 1);
        if (part.empty()) continue;
        if (part.find_first_of(u"\r\n") != std::u16string_view::npos) return false;
        if (!out.empty()) out += u'\\';
        out += part;
    }
    return true;
}

LONG FullPath(Registry& r, HKEY key, LPCWSTR subKey, std::u16string& out)
{
    std::u16string base, sub;
    if (LONG e = r.PathOf(key, base)) return e;
    if (!NormalizeSubKey(subKey, sub)) return ERROR_INVALID_PARAMETER;
    out = sub.empty() ? base : base + u"\\" + sub;
    return ERROR_SUCCESS;
}

// Runs a change on the newest registry under the file lock and writes it back.
template <class Change> LONG Modify(Change&& change)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    std::string path = GetRegistryFilePath();
    HostFileLock fileLock(path + ".lock");
    if (!fileLock.Locked() || !r.Refresh()) return ERROR_CANTWRITE;
    bool changed = false;
    LONG result = change(r, changed);
    if (result != ERROR_SUCCESS || !changed) return result;
    if (!WriteHostFileAtomically(r.path, Serialize(r.keys, r.prelude))) {
        r.signature = {}; // re-read: the change did not happen
        r.path.clear();
        return ERROR_CANTWRITE;
    }
    r.signature = SignatureOf(r.path);
    return ERROR_SUCCESS;
}

Value* FindValue(Key& key, LPCWSTR name)
{
    std::u16string wanted = Folded(name ? name : u"");
    for (auto& v : key.values)
        if (Folded(v.name) == wanted) return &v;
    return nullptr;
}

LONG CopyData(const std::vector<BYTE>& from, LPBYTE data, LPDWORD size)
{
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (!size) return ERROR_SUCCESS;
    auto needed = static_cast<DWORD>(from.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed) std::memcpy(data, from.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

std::vector<const Key*> Children(const KeyMap& keys, const std::u16string& keyPath)
{
    std::vector<const Key*> out;
    std::u16string prefix = Folded(keyPath) + u"\\";
    for (auto it = keys.lower_bound(prefix);
         it != keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->first.find(u'\\', prefix.size()) == std::u16string::npos) out.push_back(&it->second);
    return out;
}

LONG CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD size)
{
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    if (name.size() >= *size) return ERROR_MORE_DATA;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

} // namespace

std::string GetRegistryFilePath()
{
    return ResolveDevicePath(u"\\") + "/registry.ini";
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    r.Refresh();
    std::u16string path;
    if (LONG e = FullPath(r, key, subKey, path)) return e;
    auto it = r.keys.find(Folded(path));
    if (it == r.keys.end() && !IsRootPath(path)) return ERROR_FILE_NOT_FOUND;
    *result = r.NewHandle(it == r.keys.end() ? path : it->second.path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*,
    PHKEY result, LPDWORD disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    LONG rc = Modify([&](Registry& r, bool& changed) -> LONG {
        std::u16string path;
        if (LONG e = FullPath(r, key, subKey, path)) return e;
        changed = !r.Exists(path);
        if (disposition) *disposition = changed ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        std::u16string stored = IsRootPath(path) ? path : AddKey(r.keys, path).path;
        *result = r.NewHandle(stored);
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS && *result) { // the key could not be stored: no handle
        Registry& r = Reg();
        std::lock_guard lock(r.mu);
        r.handles.erase(reinterpret_cast<std::uintptr_t>(*result));
        *result = nullptr;
    }
    return rc;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    r.Refresh();
    std::u16string path;
    if (LONG e = r.PathOf(key, path)) return e;
    auto it = r.keys.find(Folded(path));
    Value* value = it == r.keys.end() ? nullptr : FindValue(it->second, name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    return CopyData(value->data, data, size);
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size) return ERROR_INVALID_PARAMETER;
    if (name && std::u16string_view(name).find_first_of(u"\r\n") != std::u16string_view::npos)
        return ERROR_INVALID_PARAMETER;
    return Modify([&](Registry& r, bool& changed) -> LONG {
        std::u16string path;
        if (LONG e = r.PathOf(key, path)) return e;
        Key& k = AddKey(r.keys, path);
        Value* value = FindValue(k, name);
        if (!value) {
            k.values.push_back({ name ? name : u"", REG_NONE, {} });
            value = &k.values.back();
        }
        value->type = type;
        value->data.assign(data, data + size);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    return Modify([&](Registry& r, bool& changed) -> LONG {
        std::u16string path;
        if (LONG e = r.PathOf(key, path)) return e;
        auto it = r.keys.find(Folded(path));
        Value* value = it == r.keys.end() ? nullptr : FindValue(it->second, name);
        if (!value) return ERROR_FILE_NOT_FOUND;
        auto& values = it->second.values;
        values.erase(values.begin() + (value - values.data()));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    return Modify([&](Registry& r, bool& changed) -> LONG {
        std::u16string path;
        if (LONG e = FullPath(r, key, subKey, path)) return e;
        if (IsRootPath(path)) return ERROR_ACCESS_DENIED;
        std::u16string folded = Folded(path);
        if (!r.keys.count(folded)) return ERROR_FILE_NOT_FOUND;
        r.keys.erase(folded);
        std::u16string prefix = folded + u"\\";
        for (auto it = r.keys.lower_bound(prefix);
             it != r.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
            it = r.keys.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
    LPDWORD classSize, FILETIME* lastWrite)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    r.Refresh();
    std::u16string path;
    if (LONG e = r.PathOf(key, path)) return e;
    auto children = Children(r.keys, path);
    if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
    std::u16string_view child(children[index]->path);
    if (keyClass && classSize && *classSize) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    if (lastWrite) *lastWrite = {};
    return CopyName(child.substr(child.find_last_of(u'\\') + 1), name, nameSize);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
    LPDWORD dataSize)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    r.Refresh();
    std::u16string path;
    if (LONG e = r.PathOf(key, path)) return e;
    auto it = r.keys.find(Folded(path));
    if (it == r.keys.end() || index >= it->second.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = it->second.values[index];
    if (LONG e = CopyName(v.name, name, nameSize)) return e;
    if (type) *type = v.type;
    return CopyData(v.data, data, dataSize);
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
    LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
    LPDWORD securityDescriptor, FILETIME* lastWrite)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    r.Refresh();
    std::u16string path;
    if (LONG e = r.PathOf(key, path)) return e;
    auto children = Children(r.keys, path);
    DWORD longestKey = 0, longestName = 0, longestData = 0, count = 0;
    for (const Key* child : children) {
        std::u16string_view p(child->path);
        longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(p.size() - p.find_last_of(u'\\') - 1));
    }
    auto it = r.keys.find(Folded(path));
    if (it != r.keys.end()) {
        count = static_cast<DWORD>(it->second.values.size());
        for (const auto& v : it->second.values) {
            longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v.name.size()));
            longestData = std::max<DWORD>(longestData, static_cast<DWORD>(v.data.size()));
        }
    }
    if (keyClass && classSize && *classSize) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(children.size());
    if (maxSubKeyLen) *maxSubKeyLen = longestKey;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = count;
    if (maxValueNameLen) *maxValueNameLen = longestName;
    if (maxValueLen) *maxValueLen = longestData;
    if (securityDescriptor) *securityDescriptor = 0;
    if (lastWrite) *lastWrite = {};
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    auto id = reinterpret_cast<std::uintptr_t>(key);
    if (id >= 0x80000000u && id <= 0x80000003u) return ERROR_SUCCESS;
    Registry& r = Reg();
    std::lock_guard lock(r.mu);
    return r.handles.erase(id) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
