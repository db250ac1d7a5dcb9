#include "Favorites.h"

namespace pagewalk {

namespace {

constexpr char16_t kNotInFileNames[] = u":：<＜>＞\\￥/／*＊?？|｜";

// Where a new entry goes: before the first entry of its group or a later group whose title
// compares greater (a folder before any shortcut file).
bool GoesBefore(const ListItem& entry, const ListItem& existing)
{
    if (entry.isFolder && !existing.isFolder) return true;
    if (!entry.isFolder && existing.isFolder) return false;
    return existing.title.CompareNoCase(entry.title) > 0;
}

} // namespace

void InsertFavoriteEntry(CArray<ListItem>& entries, const ListItem& entry)
{
    INT_PTR at = 0;
    while (at < entries.GetSize() && !GoesBefore(entry, entries[at]))
        ++at;
    entries.InsertAt(at, entry);
}

CString SaveFileName(CString name, const char16_t* extension)
{
    for (const char16_t* c = kNotInFileNames; *c; ++c)
        name.Replace(*c, u' ');
    name.Trim(u" \r\n");
    return name + extension;
}

} // namespace pagewalk
